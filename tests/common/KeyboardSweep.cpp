#include "KeyboardSweep.h"
#include "KeyboardSweepNames.h"
#include "KeyboardSweepPopups.h"

#include "common/KeyboardSweepOrder.h"
#include "common/TestSupport.h"
#include "vorq_ui_base/ClickableCard.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/FocusMark.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFocusFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

#include <cxxabi.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace testsupport {

namespace {

// A control a sweep leaves out, with the reason: `window` a pattern of the window's name
// (its golden's) or class, `control` one of its "Class#objectName".
struct Exempt
{
    const char* window;
    const char* control;
    const char* reason;
};

const Exempt kExempt[] = {
    // Qt's calendar keeps its month and year buttons off the Tab ring: Page Up and Page Down
    // (with Ctrl, the year) change the month from the days the arrows walk.
    {"^date_picker", "^(QToolButton#qt_calendar_|QPrevNextCalButton#qt_calendar_)",
     "the days' Page Up and Page Down change the month and the year"},
    // The title bar's window buttons are the pointer's way to what Escape and the window
    // manager's keys (Alt+F4, its minimise and maximise) do; as Tab stops they would take the
    // keyboard first in the windows they open.
    {"^(title_bar|download_manager|viewer_picture|viewer_error)", "^QPushButton#(MinBtn|MaxBtn|RestoreBtn|CloseBtn)$",
     "Escape and the window manager's keys do what they do"},
    // The login window's title buttons take no keyboard focus, as designed: Ctrl+P opens the
    // settings (the tip names the key), Escape closes the window and the window manager
    // minimises it.
    {"^login_", "^QPushButton#(settingButton|minButton|closeButton)$",
     "their keys: Ctrl+P, Escape, the window manager's"},
    // The list of remembered accounts opens by Down in the account field; its arrow is the
    // pointer's. The Caps Lock notice goes by itself once Caps Lock is off.
    {"^login_", "^QPushButton#(popUsersButton|status_close_button)$",
     "Down in the field opens the list; the notice goes when Caps Lock does"},
    // The new-feature notice comes by itself beside the left bar and, as designed, never takes
    // the keyboard from where the agent types; it closes by its own countdown.
    {"^new_features", "^vorq::PushButton#(closeBtn|confirmBtn|cancleBtn)$",
     "a notice that never takes the keyboard and closes by itself"},
};

// Handlers of the widget library's own that keep the rule: each class's keys do what its
// pointer does, as its own tests hold.
const char* const kKeptHandlers[] = {
    // The card: the pointer's release (or the press a design asks for) and Space and Return
    // click alike (ClickableCardTest).
    "vorq::ClickableCard::",
    // Not clickable, the presence pill lets its keys go by as its pointer's (ControlKeysTest).
    "vorq::StateSwitchWidget::key",
    // Return and Space on a row do what its click does, the Menu key opens its menu (TreeTest).
    "vorq::TreeWidget::",
    // Its release signal comes on Space and Return too; Return may be the dialog's
    // (ControlKeysTest).
    "vorq::PushButton::",
    // A left-bar button clicks on Return as on Space, and the arrows walk the column
    // without opening a page, where a grouped button's would open each (LeftBarKeysTest).
    "vorq::LeftbarButton::key",
    // An emoji cell is the card; its right release and the Menu key ask for the face's
    // menu, its press in edit mode starts the drag, the delete badge's release deletes
    // (EmojiPickerTest, InputToolsKeysTest).
    "vorq::EmojiItem::",
    // A group tab is the card, selected on the press by design; its right press and the
    // Menu key open the group's menu (EmojiTabBarTest).
    "vorq::EmojiTabButton::",
    // Its clicks are the push button's; its own handlers animate them (InteractiveButtonTest).
    "vorq::InteractiveButtonBase::",
    // The crop frame's drag moves and sizes it, as its arrows and + and - do (CroppingTest).
    "vorq::CutImg::",
    // Double clicks tell a signal no window listens to: the label or box is no control by them.
    "vorq::Label::mouseDoubleClickEvent",
    "vorq::CheckBox::mouseDoubleClickEvent",
    // A click on the selector opens its list as Space on its arrow, its focus proxy, does
    // (ControlKeysTest).
    "vorq::ComboBoxWidget::mouseReleaseEvent",
    // A group's header toggles on the release as on Space and Return at its arrow, its focus
    // proxy (NavigationTest).
    "vorq::GroupTitleWidget::mouse",
    // The overlay over a page that holds the page's input while its widget is open: its press
    // and keys go nowhere on purpose, the widget it hosts is the control.
    "TabMask::",
    // The picture's release only puts the arrow cursor back after a pan by drag; the keys
    // scroll it (Up, Down, Page Up, Page Down) and its bar's buttons zoom and turn it.
    "media::GraphicsView::mouseReleaseEvent",
    // A tab item drags on the pointer; its click is the card's.
    "vorq::TabItem::mouse",
    // A browser tab's right press opens its menu, as the Menu key and Shift+F10 do; the left
    // press is the card's.
    "vorq::BrowserTabButton::",
    // A figure of the data strip that opens something takes Tab and opens on Space and Return as
    // on the press; a figure of the sort dialog is dragged.
    "vorq::DataLabel::",
    // The presence rows take Tab, the arrows walk them, Return and Space choose as the release
    // does, Right and Left fold the reasons (UserStateSwitchTest).
    "vorq::UserStateItemWidget::",
    "vorq::SuspendItemWidget::",
    // A to-do editor's field opens its popup on the release as Space on its arrow, its focus
    // proxy, does (TodoDialogsTest).
    "vorq::SelectorField::mouseReleaseEvent",
    // The navigation items' release clicks as Space and Return at its icon, its focus proxy,
    // do (NavigationTest).
    "vorq::NavWidget::mouseReleaseEvent",
};

int g_presses = 0;

// Around a control, where the focus mark may lie.
int ringRoom()
{
    return vorq::DpiTool::scaleDefault(4);
}

// Reads the implementation a widget's class gives a virtual handler of QWidget.
struct Peek : QWidget
{
    using Handler = void (QWidget::*)(QMouseEvent*);
    using KeyHandler = void (QWidget::*)(QKeyEvent*);
    static Handler press() { return &Peek::mousePressEvent; }
    static Handler release() { return &Peek::mouseReleaseEvent; }
    static Handler doubleClick() { return &Peek::mouseDoubleClickEvent; }
    static KeyHandler keyPress() { return &Peek::keyPressEvent; }
    static KeyHandler keyRelease() { return &Peek::keyReleaseEvent; }
};

// The function a virtual member pointer calls on this widget (the Itanium C++ ABI: an odd
// first word is one plus the offset of its slot in the object's table).
template <typename Member>
void* implementation(const QWidget* widget, Member member)
{
    static_assert(sizeof(Member) == 2 * sizeof(std::uintptr_t), "a member pointer of two words");
    std::uintptr_t words[2];
    std::memcpy(words, &member, sizeof words);
    if (!(words[0] & 1))
        return reinterpret_cast<void*>(words[0]);
    void* const* table = *reinterpret_cast<void* const* const*>(widget);
    return table[(words[0] - 1) / sizeof(void*)];
}

// Whose the function is: empty for Qt's own, else the name the dynamic linker gives it
// ("vorq::Label::mouseDoubleClickEvent(QMouseEvent*)") or the library it lies in.
QString ownerOf(void* function)
{
    Dl_info info;
    if (!dladdr(function, &info) || !info.dli_fname)
        return QStringLiteral("an unknown handler");
    const QByteArray file(info.dli_fname);
    if (file.contains("libQt5"))
        return QString();
    if (info.dli_sname && info.dli_saddr == function) {
        int status = 0;
        char* readable = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        const QString name = status == 0 && readable ? QString::fromLatin1(readable) : QString::fromLatin1(info.dli_sname);
        std::free(readable);
        return name;
    }
    return QStringLiteral("a handler of ") + QString::fromLocal8Bit(file.mid(file.lastIndexOf('/') + 1));
}

// A handler the linker does not name (a class its library keeps to itself) counts as that of
// the first class of the widget's that the list keeps.
bool kept(const QString& handler, const QWidget* widget)
{
    const bool unnamed = handler.startsWith(QLatin1String("a handler of "));
    for (const char* prefix : kKeptHandlers) {
        const QString keptPrefix = QString::fromLatin1(prefix);
        if (handler.startsWith(keptPrefix))
            return true;
        if (!unnamed)
            continue;
        const QString keptClass = keptPrefix.left(keptPrefix.lastIndexOf(QLatin1String("::")));
        for (const QMetaObject* type = widget->metaObject(); type; type = type->superClass()) {
            if (QLatin1String(type->className()) == keptClass)
                return true;
        }
    }
    return false;
}

// The handlers of the pointer (and, for `keys`, of the keys) the widget's classes give it
// beyond Qt's; without the kept ones unless `withKept`.
QStringList ownHandlers(const QWidget* widget, bool keys, bool withKept = false)
{
    QStringList found;
    const auto check = [&](void* function) {
        const QString owner = ownerOf(function);
        if (!owner.isEmpty() && (withKept || !kept(owner, widget)) && !found.contains(owner))
            found << owner;
    };
    check(implementation(widget, Peek::press()));
    check(implementation(widget, Peek::release()));
    check(implementation(widget, Peek::doubleClick()));
    if (keys) {
        check(implementation(widget, Peek::keyPress()));
        check(implementation(widget, Peek::keyRelease()));
    }
    return found;
}

enum class Kind
{
    Button,
    View,
    Link,
    Field,
    QtControl,
    Own,
};

struct Control
{
    QPointer<QWidget> widget;
    Kind kind;
    // Why it answers the pointer, for a widget of its own.
    QString handlers;
};

QString controlName(const QWidget* widget)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text();
    else if (const auto* label = qobject_cast<const QLabel*>(widget))
        text = QString(label->text()).remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    if (text.isEmpty())
        text = widget->accessibleName();
    if (text.isEmpty())
        text = widget->toolTip();
    QString line = QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('#') + widget->objectName();
    if (!text.isEmpty())
        line += QStringLiteral(" \"") + text.left(40) + QLatin1Char('"');
    return line;
}

bool underTransparent(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* up = widget; up && up != window; up = up->parentWidget()) {
        if (up->testAttribute(Qt::WA_TransparentForMouseEvents))
            return true;
    }
    return window->testAttribute(Qt::WA_TransparentForMouseEvents);
}

// Inside a view's rows (an index widget) or a web page's own widgets: the view or the page
// answers for them.
bool insideViewOrPage(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(up) || up->inherits("QWebEngineView"))
            return true;
    }
    return false;
}

// Whether a control of its own (a card over an avatar) takes the pointer at its middle.
bool coveredByControl(const QWidget* widget)
{
    const QPoint middle = widget->rect().center();
    for (const QAbstractButton* child : widget->findChildren<QAbstractButton*>()) {
        if (child->isVisible() && !child->testAttribute(Qt::WA_TransparentForMouseEvents)
            && QRect(child->mapTo(widget, QPoint(0, 0)), child->size()).contains(middle))
            return true;
    }
    return false;
}

// Whether a reader hears the control's name: its text, its accessible name, or the label it
// is the buddy of (Qt's own rules, through the interface the reader is given).
bool readerName(QWidget* widget)
{
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(widget);
    return reader && !reader->text(QAccessible::Name).trimmed().isEmpty();
}

bool linked(const QLabel* label)
{
    const QString text = label->text();
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    return rich && text.contains(QLatin1String("<a "), Qt::CaseInsensitive)
           && (label->textInteractionFlags() & Qt::LinksAccessibleByMouse);
}

QList<Control> controlsUnder(QWidget* root, QWidget* window)
{
    QList<Control> controls;
    QList<QWidget*> widgets{root};
    widgets += root->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (!widget->isVisible() || !widget->isEnabled() || widget->window() != window || widget->width() <= 0
            || widget->height() <= 0
            || qobject_cast<QFocusFrame*>(widget) || underTransparent(widget, window)
            || insideViewOrPage(widget, window) || widget->inherits("QWebEngineView"))
            continue;
        if (widget == window && !qobject_cast<QAbstractButton*>(widget) && !qobject_cast<QAbstractItemView*>(widget))
            continue;
        if (qobject_cast<QScrollBar*>(widget) || qobject_cast<QAbstractSlider*>(widget))
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            controls << Control{button, Kind::Button, ownHandlers(button, true).join(QLatin1String(", "))};
        } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
            if (view->model() && view->model()->rowCount(view->rootIndex()) > 0)
                controls << Control{view, Kind::View, ownHandlers(view, true).join(QLatin1String(", "))};
        } else if (auto* label = qobject_cast<QLabel*>(widget); label && linked(label)) {
            controls << Control{label, Kind::Link, QString()};
        } else if ((qobject_cast<QLineEdit*>(widget) && !static_cast<QLineEdit*>(widget)->isReadOnly())
                   || (qobject_cast<QTextEdit*>(widget) && !static_cast<QTextEdit*>(widget)->isReadOnly())
                   || (qobject_cast<QPlainTextEdit*>(widget) && !static_cast<QPlainTextEdit*>(widget)->isReadOnly())
                   || qobject_cast<QAbstractSpinBox*>(widget)) {
            controls << Control{widget, Kind::Field, QString()};
        } else if (qobject_cast<QComboBox*>(widget) || qobject_cast<QTabBar*>(widget)) {
            controls << Control{widget, Kind::QtControl, QString()};
        } else {
            QStringList handlers = ownHandlers(widget, false);
            if (widget->testAttribute(Qt::WA_SetCursor) && widget->cursor().shape() == Qt::PointingHandCursor
                && !coveredByControl(widget))
                handlers << QStringLiteral("its pointing hand");
            if (!handlers.isEmpty())
                controls << Control{widget, Kind::Own, handlers.join(QLatin1String(", "))};
            // A kept class is a control while it takes the keyboard (itself or by its proxy).
            else if (!ownHandlers(widget, false, true).isEmpty()
                     && ((widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy()))
                controls << Control{widget, Kind::QtControl, QString()};
        }
    }
    return controls;
}

// The window's pixels over a place, at the window's resolution.
QImage pictureOf(QWidget* window, const QRect& place)
{
    return window->grab(place).toImage().convertToFormat(QImage::Format_ARGB32);
}

int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (std::abs(qRed(p[x]) - qRed(q[x])) > 8 || std::abs(qGreen(p[x]) - qGreen(q[x])) > 8
                || std::abs(qBlue(p[x]) - qBlue(q[x])) > 8)
                ++count;
        }
    }
    return count;
}

QRect placeOf(QWidget* window, QWidget* widget)
{
    const int room = ringRoom();
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()).adjusted(-room, -room, room, room) & window->rect();
}

// What the keyboard is on, followed through focus proxies.
QWidget* stopOf(QWidget* widget)
{
    QWidget* stop = widget;
    for (int guard = 0; stop && stop->focusProxy() && guard < 8; ++guard)
        stop = stop->focusProxy();
    return stop;
}

bool reachedBy(const Control& control, const QSet<QWidget*>& visited)
{
    // Through its focus proxy: the proxy's group counts as its own.
    QWidget* widget = stopOf(control.widget);
    if (visited.contains(control.widget) || visited.contains(widget))
        return true;
    if (auto* card = qobject_cast<vorq::ClickableCard*>(widget); card && card->cardGroup()) {
        for (vorq::ClickableCard* other : card->cardGroup()->cards()) {
            if (visited.contains(other))
                return true;
        }
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // The arrows walk an exclusive group, whose checked button Tab reaches.
        if (button->group() && button->group()->exclusive()) {
            for (QAbstractButton* other : button->group()->buttons()) {
                if (visited.contains(other))
                    return true;
            }
        } else if (button->autoExclusive() && button->parentWidget()) {
            for (QAbstractButton* other : button->parentWidget()->findChildren<QAbstractButton*>(
                     QString(), Qt::FindDirectChildrenOnly)) {
                if (other->autoExclusive() && visited.contains(other))
                    return true;
            }
        }
    }
    return false;
}

// The keyboard's control in the window now.
QWidget* keyboardIn(QWidget* window)
{
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == window ? focus : nullptr;
}

bool takesKeyboard(QWidget* window)
{
    if (QApplication::activeWindow() == window || QApplication::activePopupWidget() == window)
        return true;
    const auto active = [window] {
        return QApplication::activeWindow() == window || QApplication::activePopupWidget() == window;
    };
    window->activateWindow();
    if (pumpUntil(active, 1000))
        return true;
    // A tool window the platform leaves inactive: as the window manager gives it the keyboard.
    QApplication::setActiveWindow(window);
    return pumpUntil(active, 1000);
}

// The web page a widget is the engine's part of, or null.
QWidget* pageOf(QWidget* widget, QWidget* window)
{
    for (QWidget* up = widget; up && up != window; up = up->parentWidget()) {
        if (up->inherits("QWebEngineView"))
            return up;
    }
    return nullptr;
}

// The first control Tab reaches after everything of `area`.
QWidget* stopAfter(QWidget* window, QWidget* area)
{
    QWidget* next = area;
    for (int guard = 0; guard < 2000; ++guard) {
        next = next->nextInFocusChain();
        if (!next || next == area)
            return nullptr;
        if (next->window() == window && next != window && !area->isAncestorOf(next)
            && (next->focusPolicy() & Qt::TabFocus) && !next->focusProxy() && next->isVisible() && next->isEnabled())
            return next;
    }
    return nullptr;
}

// Whether Tab would have another stop than `stop` in the window.
bool anotherStop(QWidget* window, QWidget* stop)
{
    for (QWidget* next = stop->nextInFocusChain(); next && next != stop; next = next->nextInFocusChain()) {
        if (next->window() == window && next != window && (next->focusPolicy() & Qt::TabFocus)
            && !next->focusProxy() && next->isVisible() && next->isEnabled())
            return true;
    }
    return false;
}

void pressTab(QWidget* at)
{
    ++g_presses;
    QTest::keyClick(at, Qt::Key_Tab);
}

// As the state was before the sweep: the keyboard where it was, the pointer's mode if the
// last press had been the pointer's.
class Restore
{
public:
    Restore()
        : m_active(QApplication::activeWindow())
        , m_focus(QApplication::focusWidget())
        , m_keyboard(vorq::FocusMark::keyboardInput())
    {
    }
    ~Restore()
    {
        if (m_active && m_active != QApplication::activeWindow())
            m_active->activateWindow();
        if (m_focus)
            m_focus->setFocus(Qt::OtherFocusReason);
        if (!m_keyboard) {
            QWidget nobody;
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&nobody, &press);
        }
    }

private:
    QPointer<QWidget> m_active;
    QPointer<QWidget> m_focus;
    bool m_keyboard;
};

} // namespace

int keyboardSweepPresses()
{
    return g_presses;
}

QStringList keyboardFaults(QWidget* root, const QString& name)
{
    if (!root || !root->isVisible())
        return {};
    QWidget* window = root->window();
    const QString windowName = name.isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : name;
    const QList<Control> controls = controlsUnder(root, window);
    QStringList faults;
    const auto fault = [&](QWidget* widget, const QString& what) {
        faults << windowName + QStringLiteral(": ") + controlName(widget) + QStringLiteral(" ") + what;
    };

    faults << keyboardOrderFaults(root, windowName);

    // The walk: Tab from the window itself round to where it began.
    Restore restore;
    const bool keyboard = takesKeyboard(window);
    QList<QPointer<QWidget>> stops;
    QList<QImage> marked;
    QList<QRect> places;
    QSet<QWidget*> visited;
    QStringList walkFaults;
    const bool windowIsStop = (window->focusPolicy() & Qt::TabFocus) && !window->focusProxy();
    if (!keyboard) {
        walkFaults << windowName + QStringLiteral(": the window does not take the keyboard");
    } else if (windowIsStop || anotherStop(window, window)) {
        if (QWidget* focus = keyboardIn(window))
            focus->clearFocus();
        // Round the whole window, whatever part of it is swept.
        int stopsOfWindow = 0;
        for (QWidget* widget : window->findChildren<QWidget*>())
            stopsOfWindow += (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() ? 1 : 0;
        const int most = 2 * stopsOfWindow + 40;
        QWidget* at = window;
        // A window that is itself a control (a list alone) is its own first stop.
        if (windowIsStop) {
            window->setFocus(Qt::TabFocusReason);
            visited.insert(window);
            stops << window;
            places << placeOf(window, window);
            marked << pictureOf(window, places.last());
        }
        for (int press = 0; press < most; ++press) {
            pressTab(at);
            // A date field's Tab walks its sections, a label's its links, before it leaves.
            for (int inner = 0; inner < 6 && at != window && keyboardIn(window) == at; ++inner)
                pressTab(at);
            if (!window->isVisible()) {
                walkFaults << windowName + QStringLiteral(": the window closed on a Tab");
                break;
            }
            QWidget* now = keyboardIn(window);
            // A page walks its own elements (its keys are the page's, held by its own tests):
            // the walk goes on from the control after it, as Tab from the page's last does.
            if (QWidget* page = now ? pageOf(now, window) : nullptr) {
                visited.insert(now);
                visited.insert(page);
                if (QWidget* after = stopAfter(window, page)) {
                    after->setFocus(Qt::TabFocusReason);
                    now = keyboardIn(window);
                }
            }
            if (!now) {
                walkFaults << windowName + QStringLiteral(": a Tab from ") + (at == window ? windowName : controlName(at))
                                  + QStringLiteral(" took the keyboard out of the window");
                break;
            }
            // What the last stop looks like without the keyboard.
            if (!stops.isEmpty() && stops.last() && stops.last() != now) {
                const int index = stops.size() - 1;
                const int changed = differingPixels(marked.at(index), pictureOf(window, places.at(index)));
                if (changed < 8)
                    walkFaults << windowName + QStringLiteral(": ") + controlName(stops.last())
                                      + QStringLiteral(" shows no focus mark (") + QString::number(changed)
                                      + QStringLiteral(" pixels differ)");
            }
            if (visited.contains(now)) {
                if (now == at && anotherStop(window, now))
                    walkFaults << windowName + QStringLiteral(": Tab stays in ") + controlName(now);
                break;
            }
            visited.insert(now);
            stops << now;
            places << placeOf(window, now);
            marked << pictureOf(window, places.last());
            at = now;
        }
    }
    faults << walkFaults;
    faults << readerNameFaults(windowName, stops);
    faults << popupFaults(window, windowName, stops);

    for (const Control& control : controls) {
        QWidget* widget = control.widget;
        if (!widget)
            continue;
        if (!reachedBy(control, visited) && keyboard)
            fault(widget, QStringLiteral("is no Tab stop, nor an arrow stop of a group that is one"));
        // The library's card is held to a name by its rule (a button has its text, Qt's fields
        // and views their labels: the reader's own cases hold those).
        if (qobject_cast<const vorq::ClickableCard*>(widget) && !readerName(widget))
            fault(widget, QStringLiteral("tells a reader no name (a text, an accessible name or a label's buddy)"));
        switch (control.kind) {
        case Kind::Button:
        case Kind::View:
            if (!control.handlers.isEmpty())
                fault(widget, QStringLiteral("handles the pointer or the keys by ") + control.handlers
                                  + QStringLiteral(", not as a button or the library's card: its keys may not do what its click does"));
            break;
        case Kind::Own:
            fault(widget, QStringLiteral("answers the pointer by ") + control.handlers
                              + QStringLiteral(" and is no control of the keyboard (make it a ClickableCard)"));
            break;
        case Kind::Link:
            if (!(static_cast<QLabel*>(widget)->textInteractionFlags() & Qt::LinksAccessibleByKeyboard))
                fault(widget, QStringLiteral("holds a link no key opens"));
            break;
        case Kind::Field:
        case Kind::QtControl:
            break;
        }
    }

    // Exempt controls, and entries that name nothing of the window.
    QStringList kept;
    QList<QWidget*> everyWidget{window};
    everyWidget += window->findChildren<QWidget*>();
    for (const Exempt& exempt : kExempt) {
        // An entry of no window holds in every window; one of a window must name a widget of it.
        const bool everyWindow = !*exempt.window;
        const QRegularExpression windowPattern(QString::fromLatin1(exempt.window));
        if (!everyWindow && !windowPattern.match(windowName).hasMatch()
            && !windowPattern.match(QString::fromLatin1(window->metaObject()->className())).hasMatch())
            continue;
        const QRegularExpression controlPattern(QString::fromLatin1(exempt.control));
        bool names = false;
        for (QWidget* widget : everyWidget)
            names = names || controlPattern.match(controlSelector(widget)).hasMatch();
        if (!names && !everyWindow)
            faults << windowName + QStringLiteral(": the sweep's exempt entry ") + exempt.control
                          + QStringLiteral(" names none of its widgets");
        faults.erase(std::remove_if(faults.begin(), faults.end(),
                                    [&](const QString& line) {
                                        const int at = line.indexOf(QLatin1String(": "));
                                        const QString rest = line.mid(at + 2);
                                        return controlPattern.match(rest.section(QLatin1Char(' '), 0, 0)).hasMatch();
                                    }),
                     faults.end());
    }
    return faults;
}

QString controlSelector(const QWidget* widget)
{
    return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('#') + widget->objectName();
}

} // namespace testsupport
