#include "KeyboardSweep.h"
#include "KeyboardSweepNames.h"
#include "KeyboardSweepPopups.h"

#include "common/KeyboardSweepOrder.h"
#include "common/PointerMode.h"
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
#include <QDialog>
#include <QDrag>
#include <QFocusFrame>
#include <QHash>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <cxxabi.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

// Qt's hook for its test library's signal dumper: told every signal before its receivers.
struct QSignalSpyCallbackSet
{
    using BeginCallback = void (*)(QObject* caller, int signalOrMethodIndex, void** argv);
    using EndCallback = void (*)(QObject* caller, int signalOrMethodIndex);
    BeginCallback signal_begin_callback;
    BeginCallback slot_begin_callback;
    EndCallback signal_end_callback;
    EndCallback slot_end_callback;
};
void qt_register_signal_spy_callbacks(QSignalSpyCallbackSet* callback_set);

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
    // A browser tab's close button is its pointer's: the keyboard closes a tab by its menu
    // (the Menu key or Shift+F10 on the tab, which the close button hands the keyboard to).
    {"", "^vorq::PushButton#TabButtonCloseBtn$", "the tab's menu closes it"},
};

// Buttons whose Return is kept from them on purpose: Space alone presses them.
const Exempt kNoReturn[] = {
    // The text message's confirm sends the message: Return, typed in the message's box, must
    // never send it (DialogTest.EnterDisabledKeepsReturnFromTheConfirmButton).
    {"^sms_dialog", "^vorq::PushButton#confirmBtn$", "Return never sends the message"},
    // A figure moves by Ctrl and the arrows; Return in the dialog is its Save, as from any
    // of its stops.
    {"^data_sort", "^vorq::DataLabel#", "Return is the dialog's Save"},
    // The crop frame moves by the arrows and grows by + and -; Return there is the dialog's
    // Confirm (PersonalDataTest.ReturnInTheCropFrameSendsTheCrop).
    {"^avatar_crop", "^vorq::CutImg#", "Return is the dialog's Confirm"},
};

// Controls the sweep reaches but does not press, with the reason: what a press does there
// stays beyond the window, where no undo of the sweep or the case's fixture gives it back, and
// the later cases of the window show it. A window pressed puts back what its presses store
// through its case's fixture (the agent's presence under the session title, the marks of what
// it has seen: the quick cards' reminder, the new features' states).
const Exempt kUnpressed[] = {
    // The goldens' check that a button given no focus is found (GoldenMutations.h) sweeps the
    // window twice for reach alone and holds the button it names between the sweeps; the
    // golden's own sweep presses that window.
    {"^(as made|mutated)$", ".", "swept for reach alone"},
};

// Pointer handlers the sweep does not press, each with what the keys do instead. Every other
// control is pressed: its click, Space and Return must do alike.
const char* const kKeptHandlers[] = {
    // The sweep presses no view's rows: Return and Space on a row do what its click does, the
    // Menu key opens its menu (TreeTest).
    "vorq::TreeWidget::",
    // Double clicks tell a signal no window listens to: the label or box is no control by them.
    "vorq::Label::mouseDoubleClickEvent",
    "vorq::CheckBox::mouseDoubleClickEvent",
    // The overlay over a page that holds the page's input while its widget is open: its press
    // and keys go nowhere on purpose, the widget it hosts is the control.
    "TabMask::",
    // The picture's release only puts the arrow cursor back after a pan by drag; the keys
    // scroll it (Up, Down, Page Up, Page Down) and its bar's buttons zoom and turn it.
    "media::GraphicsView::mouseReleaseEvent",
};

// What of a click is a drag's (the press that picks up, the release that drops, the picture
// that follows the pointer): left out when its keys are held to its click. Where the click
// showed it, the sweep presses `keys` and then `back`, and requires the control to move and
// come back; a drag no key does names what is not yet worked by keys.
struct Drag
{
    // A pattern of the control's "Class#objectName".
    const char* control;
    // A pattern of the drag's signals and windows among a click's effects.
    const char* parts;
    // As QKeySequence reads them; empty for none.
    const char* keys;
    const char* back;
    const char* reason;
};

const Drag kDrags[] = {
    {"^vorq::CutImg#", "^sigMouseRelease\\(", "Right", "Left", "the crop frame's drag moves it as its arrows do (CroppingTest)"},
    {"^vorq::DataLabel#", "^sigDrag\\(", "Ctrl+Right", "Ctrl+Left",
     "a figure of the sort dialog takes the place after the next by Ctrl+Right as by its drag"},
    {"^vorq::(MA)?TabItem#", "^sigItemRelease\\(", "", "", "not yet worked by keys: moving a tab along its bar"},
    {"^vorq::EmojiItem#", "^sigDrag\\(", "", "", "not yet worked by keys: moving a custom emoji in the edit mode"},
    {"^vorq::BrowserTabButton#", "^(SigButtonPressed\\(|vorq::BrowserTabMoveProxy#)", "", "",
     "not yet worked by keys: moving a browser tab along its bar"},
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

// Whether an entry of the list leaves the control out in this window.
template <size_t N>
bool listed(const Exempt (&list)[N], const QString& windowName, const QWidget* window, const QWidget* widget)
{
    for (const Exempt& exempt : list) {
        const QRegularExpression windowPattern(QString::fromLatin1(exempt.window));
        if (*exempt.window && !windowPattern.match(windowName).hasMatch()
            && !windowPattern.match(QString::fromLatin1(window->metaObject()->className())).hasMatch())
            continue;
        // The control alone, or under its parent ("Parent#name > Class#name") where its own
        // selector is a bare one many controls share.
        const QRegularExpression control(QString::fromLatin1(exempt.control));
        if (control.match(controlSelector(widget)).hasMatch()
            || (widget->parentWidget()
                && control.match(controlSelector(widget->parentWidget()) + QStringLiteral(" > ") + controlSelector(widget))
                       .hasMatch()))
            return true;
    }
    return false;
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
            controls << Control{button, Kind::Button, QString()};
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
        if (!m_keyboard)
            pointerMode();
    }

private:
    QPointer<QWidget> m_active;
    QPointer<QWidget> m_focus;
    bool m_keyboard;
};

// The press of a control: what a click does, then what Space and Return do, seen through
// the widget and the window (its signals, the windows and popups it opens, its check, the
// pages of the window's stacks, where the keyboard goes), each undone before the next.

// The signals of the controls being pressed, told by Qt's hook before any receiver runs.
QSet<QObject*> g_heardFrom;
QStringList g_heard;

QMetaMethod signalAt(const QMetaObject* type, int signalIndex)
{
    for (int method = 0, signal = 0; method < type->methodCount(); ++method) {
        const QMetaMethod candidate = type->method(method);
        if (candidate.methodType() != QMetaMethod::Signal)
            continue;
        if (signal++ == signalIndex)
            return candidate;
    }
    return QMetaMethod();
}

QString argumentText(int type, void* value)
{
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QString:
        return QVariant(type, value).toString();
    default:
        return QStringLiteral("...");
    }
}

void heardSignal(QObject* caller, int signalIndex, void** argv)
{
    if (!qApp || QThread::currentThread() != qApp->thread() || !g_heardFrom.contains(caller))
        return;
    const QMetaMethod signal = signalAt(caller->metaObject(), signalIndex);
    // QObject's and QWidget's own (a title, a context menu asked by the pointer) say nothing of a click.
    if (!signal.isValid() || signal.methodIndex() < QWidget::staticMetaObject.methodCount())
        return;
    QStringList arguments;
    for (int i = 0; i < signal.parameterCount(); ++i)
        arguments << argumentText(signal.parameterType(i), argv[i + 1]);
    g_heard << QString::fromLatin1(signal.name()) + QLatin1Char('(') + arguments.join(QLatin1Char(',')) + QLatin1Char(')');
}

class Listening
{
public:
    explicit Listening(const QList<QObject*>& sources)
    {
        g_heard.clear();
        for (QObject* source : sources)
            g_heardFrom.insert(source);
        // Set once and never taken away: Qt reads the hook twice as a signal goes out, so one
        // cleared in between crashes a signal of another thread (the stand-in's sockets);
        // the hook hears the main thread's listed sources only.
        static QSignalSpyCallbackSet hooks{heardSignal, nullptr, nullptr, nullptr};
        static const bool registered = (qt_register_signal_spy_callbacks(&hooks), true);
        Q_UNUSED(registered)
    }
    ~Listening() { g_heardFrom.clear(); }
};

enum class Press
{
    Click,
    Space,
    Return,
};

QString pressName(Press press)
{
    switch (press) {
    case Press::Click:
        return QStringLiteral("its click");
    case Press::Space:
        return QStringLiteral("Space");
    case Press::Return:
        return QStringLiteral("Return");
    }
    return QString();
}

struct Effects
{
    QStringList heard;
    QStringList opened;
    QString check;
    QStringList pages;
    QString keyboard;
    bool windowClosed = false;
    bool controlGone = false;

    // Whether a key's effects (these) are the click's: every signal the click told comes on
    // the key too (a key may tell more, as a card's clicked where the pointer's handler acts
    // alone), and the rest is alike.
    bool doesWhat(const Effects& click) const
    {
        QStringList left = heard;
        for (const QString& signal : click.heard) {
            if (!left.removeOne(signal))
                return false;
        }
        return opened == click.opened && check == click.check && pages == click.pages && keyboard == click.keyboard
               && windowClosed == click.windowClosed;
    }
    bool nothing() const { return text() == QLatin1String("nothing"); }
    QString text() const
    {
        QStringList parts;
        if (!heard.isEmpty())
            parts << QStringLiteral("signals ") + heard.join(QLatin1Char(' '));
        if (!opened.isEmpty())
            parts << QStringLiteral("opens ") + opened.join(QLatin1String(", "));
        if (!check.isEmpty())
            parts << check;
        if (!pages.isEmpty())
            parts << QStringLiteral("turns ") + pages.join(QLatin1String(", "));
        if (!keyboard.isEmpty())
            parts << QStringLiteral("sends the keyboard to ") + keyboard;
        if (windowClosed)
            parts << QStringLiteral("closes the window");
        return parts.isEmpty() ? QStringLiteral("nothing") : parts.join(QLatin1String("; "));
    }
};

// The window as it is before a press, to tell and undo what the press did.
struct Scene
{
    QList<QPointer<QWidget>> windows;
    QList<QPair<QPointer<QStackedWidget>, int>> pages;
    QHash<const QStackedWidget*, int> pageCounts;
    // The checks of the window's buttons: what the press checked or unchecked, be it the
    // control or another of its group (a tab, a radio).
    QList<QPair<QPointer<QAbstractButton>, bool>> checks;
    // Maximised or not: a title bar's button pressed turns it.
    Qt::WindowStates state;

    explicit Scene(QWidget* window)
        : state(window->windowState())
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible())
                windows << top;
        }
        for (QStackedWidget* stack : window->findChildren<QStackedWidget*>()) {
            pages << qMakePair(QPointer<QStackedWidget>(stack), stack->currentIndex());
            pageCounts.insert(stack, stack->count());
        }
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (button->isCheckable())
                checks << qMakePair(QPointer<QAbstractButton>(button), button->isChecked());
        }
    }

    bool had(QWidget* top) const
    {
        for (const QPointer<QWidget>& known : windows) {
            if (known == top)
                return true;
        }
        return false;
    }

    // The windows and popups shown since, but the swept one: a tip is no effect of a click,
    // and a toast is a passing word that goes by itself, often on a server's late answer.
    QList<QWidget*> newWindows(QWidget* window) const
    {
        QList<QWidget*> found;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top != window && top->isVisible() && !had(top) && !top->inherits("QTipLabel")
                && !top->inherits("vorq::Toast"))
                found << top;
        }
        return found;
    }
};

// Closes what a press opens, from inside the nested loop of a dialog or menu it runs, and
// ends a drag the press starts; each window closed is told once.
class Closer : public QObject
{
public:
    Closer(const Scene& scene, QWidget* window)
        : m_scene(scene)
        , m_window(window)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { closeNew(); });
        m_timer.start(10);
    }

    void closeNew()
    {
        for (QDrag* drag : m_window->findChildren<QDrag*>()) {
            if (!m_cancelled.contains(drag)) {
                m_cancelled.insert(drag);
                QDrag::cancel();
            }
        }
        for (int round = 0; round < 4; ++round) {
            const QList<QWidget*> found = m_scene.newWindows(m_window);
            if (found.isEmpty())
                return;
            for (QWidget* top : found) {
                const QString name = controlSelector(top);
                if (!opened.contains(name))
                    opened << name;
                QPointer<QWidget> guard(top);
                if (auto* dialog = qobject_cast<QDialog*>(top))
                    dialog->reject();
                else
                    top->close();
                if (guard && guard->isVisible())
                    guard->hide();
            }
        }
    }

    QStringList opened;

private:
    const Scene& m_scene;
    QWidget* m_window;
    QTimer m_timer;
    QSet<QDrag*> m_cancelled;
};

// While pressed, the window is not deleted by what closes it: the sweep shows it again.
class KeepAlive : public QObject
{
public:
    explicit KeepAlive(QWidget* window)
        : m_window(window)
    {
        window->installEventFilter(this);
    }
    ~KeepAlive() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return watched == m_window && event->type() == QEvent::DeferredDelete;
    }

private:
    QPointer<QWidget> m_window;
};

// What a press does within `ms` (a nested loop it runs goes on inside).
void settle(int ms)
{
    QApplication::processEvents();
    pumpFor(ms);
}

void give(QWidget* window, QWidget* stop)
{
    if (!window->isVisible())
        window->show();
    // The sweep found it takes the keyboard: as the window manager gives it back.
    if (QApplication::activeWindow() != window && QApplication::activePopupWidget() != window) {
        window->activateWindow();
        if (QApplication::activeWindow() != window)
            QApplication::setActiveWindow(window);
    }
    if (stop && stop->isVisible() && QApplication::focusWidget() != stop)
        stop->setFocus(Qt::TabFocusReason);
}

// Undoes what a press did to the window, so that the next press meets it as it was.
void undo(QWidget* window, QWidget* control, QWidget* keyStop, const Scene& scene, Closer& closer)
{
    const QPointer<QWidget> stop(keyStop);
    closer.closeNew();
    give(window, stop);
    // As the agent would: the button checked before is pressed again (a tab, a radio, the
    // control itself), then what still differs is set without a word.
    const auto differ = [&scene] {
        QList<QPair<QAbstractButton*, bool>> found;
        for (const auto& check : scene.checks) {
            if (check.first && check.first->isChecked() != check.second)
                found << qMakePair(check.first.data(), check.second);
        }
        return found;
    };
    // The ones checked before first: pressing the control again may check it once more.
    for (bool wasChecked : {true, false}) {
        for (const auto& check : differ()) {
            if (check.second == wasChecked && check.first->isChecked() != check.second
                && (wasChecked || check.first == control)) {
                check.first->click();
                settle(0);
                closer.closeNew();
            }
        }
    }
    for (const auto& check : differ()) {
        QAbstractButton* button = check.first;
        QButtonGroup* group = button->group();
        const bool groupExclusive = group && group->exclusive();
        const bool autoExclusive = button->autoExclusive();
        const QSignalBlocker quiet(button);
        if (group)
            group->setExclusive(false);
        button->setAutoExclusive(false);
        button->setChecked(check.second);
        button->setAutoExclusive(autoExclusive);
        if (group)
            group->setExclusive(groupExclusive);
    }
    // A page the press turned goes back: a toggle turns it again on the next press.
    for (const auto& page : scene.pages) {
        if (page.first && page.first->currentIndex() != page.second)
            page.first->setCurrentIndex(page.second);
    }
    if (window->windowState() != scene.state)
        window->setWindowState(scene.state);
    give(window, stop);
    settle(0);
    closer.closeNew();
}

// Where the pointer clicks: a check box's or radio's mark, which takes the click wherever its
// text ends, else the middle.
QPoint clickPoint(const QWidget* control)
{
    if (control->inherits("QCheckBox") || control->inherits("QRadioButton")) {
        const int side = std::min(control->width(), control->height());
        return QPoint(side / 2, control->height() / 2);
    }
    return control->rect().center();
}

// One press: first what came late of the presses before (a server's answer) is let come and
// closed, as against `before`, the windows as they were before them; then the press, and
// what it did within `ms`.
Effects pressOnce(QWidget* window, QWidget* control, QWidget* keyStop, Press press, const Scene& before, int ms)
{
    Effects effects;
    // The press may take the focus proxy away with what it rebuilds.
    const QPointer<QWidget> stop(keyStop);
    settle(ms);
    Closer(before, window).closeNew();
    give(window, stop);
    const Scene scene(window);
    Closer closer(scene, window);
    settle(0);
    const QPointer<QWidget> alive(control);
    if (!stop) {
        effects.controlGone = true;
        return effects;
    }
    {
        // The control's own signals, where the keys are its own: a click on a control whose
        // keys go to its focus proxy (a selector's arrow, a swatch's radio) and those keys
        // reach what they do by other signals, so there its effects on the window are held.
        Listening listening(stop == control ? QList<QObject*>{control} : QList<QObject*>{});
        switch (press) {
        case Press::Click:
            QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, clickPoint(control));
            break;
        case Press::Space:
            QTest::keyClick(stop, Qt::Key_Space);
            break;
        case Press::Return:
            QTest::keyClick(stop, Qt::Key_Return);
            break;
        }
        settle(ms);
        effects.heard = g_heard;
        // Told in the order of the handlers, which the pointer and the keys may run apart.
        std::sort(effects.heard.begin(), effects.heard.end());
    }
    closer.closeNew();
    effects.opened = closer.opened;
    if (!alive || !stop) {
        effects.controlGone = true;
        return effects;
    }
    QStringList checks;
    for (const auto& check : scene.checks) {
        if (check.first && check.first->isChecked() != check.second)
            checks << (check.first == control ? QStringLiteral("it") : controlName(check.first));
    }
    if (!checks.isEmpty())
        effects.check = QStringLiteral("turns the check of ") + checks.join(QLatin1String(", "));
    // A page the press added (a new tab's) is "a new page", whichever press added it.
    for (const auto& page : scene.pages) {
        if (page.first && page.first->currentIndex() != page.second)
            effects.pages << controlSelector(page.first) + QStringLiteral(" to ")
                                 + (page.first->currentIndex() >= before.pageCounts.value(page.first)
                                        ? QStringLiteral("a new page")
                                        : QStringLiteral("page ") + QString::number(page.first->currentIndex()));
    }
    effects.windowClosed = !window->isVisible();
    if (!effects.windowClosed)
        give(window, nullptr);
    QWidget* focus = QApplication::focusWidget();
    if (!effects.windowClosed && focus != stop && focus != control)
        effects.keyboard = !focus ? QStringLiteral("nowhere") : focus->window() == window ? controlSelector(focus) : QStringLiteral("another window");
    undo(window, control, stop, scene, closer);
    return effects;
}

// Return is pressed on what takes it by Qt's rule or the library's: not on what a reader is
// told is a check box or a radio (a switch too), whose Return is the dialog's.
bool takesReturn(QWidget* control)
{
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(control);
    return !reader || (reader->role() != QAccessible::CheckBox && reader->role() != QAccessible::RadioButton);
}

// Takes out of the effects what the drag's parts are; true when there were any.
bool withoutDrag(Effects& effects, const Drag& drag)
{
    const QRegularExpression parts(QString::fromLatin1(drag.parts));
    const auto dragged = [&](const QString& part) { return parts.match(part).hasMatch(); };
    const int before = effects.heard.size() + effects.opened.size();
    effects.heard.erase(std::remove_if(effects.heard.begin(), effects.heard.end(), dragged), effects.heard.end());
    effects.opened.erase(std::remove_if(effects.opened.begin(), effects.opened.end(), dragged), effects.opened.end());
    return effects.heard.size() + effects.opened.size() != before;
}

// Where the control is in its window.
QRect placeInWindow(const QWidget* control, const QWidget* window)
{
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

// The drag's keys: the control moves by `keys` and comes back by `back`.
QStringList dragKeyFaults(QWidget* window, QWidget* control, QWidget* keyStop, const Drag& drag)
{
    const QPointer<QWidget> stop(keyStop);
    const QKeySequence keys(QString::fromLatin1(drag.keys));
    const QKeySequence back(QString::fromLatin1(drag.back));
    const auto press = [&](const QKeySequence& sequence) {
        give(window, stop);
        if (!stop)
            return;
        const int key = sequence[0];
        QTest::keyClick(stop, Qt::Key(key & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
        settle(0);
    };
    const QPointer<QWidget> alive(control);
    const QRect before = placeInWindow(control, window);
    // At the last place the keys move it nowhere: there `back` goes first.
    for (const auto& [there, again] : {std::make_pair(keys, back), std::make_pair(back, keys)}) {
        press(there);
        if (!alive)
            return {};
        if (placeInWindow(control, window) == before)
            continue;
        press(again);
        if (alive && placeInWindow(control, window) != before)
            return {QStringLiteral("moves on ") + there.toString() + QStringLiteral(" and not back on ") + again.toString()};
        return {};
    }
    return {QStringLiteral("is dragged by the pointer and moves on neither ") + keys.toString() + QStringLiteral(" nor ")
            + back.toString()};
}

// What each key did that the click did not, or did not do that it did; empty when alike.
QStringList pressFaults(QWidget* window, QWidget* control, bool returnIsItsOwn)
{
    QWidget* stop = stopOf(control);
    if (!stop)
        return {};
    const KeepAlive keepAlive(window);
    const QPointer<QWidget> alive(control);
    const Scene before(window);
    QList<const Drag*> drags;
    for (const Drag& drag : kDrags) {
        if (QRegularExpression(QString::fromLatin1(drag.control)).match(controlSelector(control)).hasMatch())
            drags << &drag;
    }
    // The click's and a key's effects, the drag's parts left out; the drag's keys once.
    QStringList faults;
    bool dragPressed = false;
    const auto pressed = [&](Press press, int ms) {
        Effects effects = pressOnce(window, control, stop, press, before, ms);
        for (const Drag* drag : drags) {
            if (withoutDrag(effects, *drag) && press == Press::Click && *drag->keys && !dragPressed && alive) {
                dragPressed = true;
                faults << dragKeyFaults(window, control, stop, *drag);
            }
        }
        return effects;
    };
    // Quick presses first; where they differ, slow ones, which let a server's answer come
    // within the press that asked for it.
    const int kQuickMs = 0;
    const int kSlowMs = 300;
    Effects clicked = pressed(Press::Click, kQuickMs);
    if (clicked.controlGone || !alive)
        return faults;
    bool slow = false;
    for (Press press : {Press::Space, Press::Return}) {
        if (press == Press::Return && (!returnIsItsOwn || !takesReturn(stop)))
            continue;
        if (!alive || !window->isVisible())
            break;
        Effects keyed = pressed(press, slow ? kSlowMs : kQuickMs);
        if (!keyed.doesWhat(clicked) && !slow && !keyed.controlGone && alive) {
            slow = true;
            clicked = pressed(Press::Click, kSlowMs);
            if (clicked.controlGone || !alive)
                break;
            keyed = pressed(press, kSlowMs);
        }
        if (keyed.controlGone)
            break;
        if (!keyed.doesWhat(clicked))
            faults << QStringLiteral("does not do on ") + pressName(press) + QStringLiteral(" what its click does: its click ")
                          + clicked.text() + QStringLiteral(", ") + pressName(press) + QLatin1Char(' ') + keyed.text();
    }
    for (const auto& page : before.pages) {
        if (page.first && page.first->currentIndex() != page.second)
            page.first->setCurrentIndex(page.second);
    }
    // The toasts the presses brought go with them: one left up would speak in the case's
    // later checks (its text stays in the language it came in).
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->inherits("vorq::Toast") && top->isVisible() && !before.had(top))
            top->hide();
    }
    give(window, nullptr);
    return faults;
}

// What a click on a control the keyboard does not reach does: nothing for what only looks
// like one (a figure nobody listens to).
Effects clickOf(QWidget* window, QWidget* control)
{
    const KeepAlive keepAlive(window);
    const Scene before(window);
    QWidget* stop = stopOf(control);
    Effects effects = pressOnce(window, control, stop ? stop : control, Press::Click, before, 20);
    give(window, nullptr);
    return effects;
}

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
        const bool reached = reachedBy(control, visited);
        // A widget of its own the keyboard misses is a control if its click does something.
        Effects clicked;
        if (control.kind == Kind::Own && !reached) {
            clicked = clickOf(window, widget);
            if (clicked.nothing())
                continue;
        }
        if (!reached && keyboard)
            fault(widget, QStringLiteral("is no Tab stop, nor an arrow stop of a group that is one"));
        // The library's card is held to a name by its rule (a button has its text, Qt's fields
        // and views their labels: the reader's own cases hold those).
        if (qobject_cast<const vorq::ClickableCard*>(widget) && !readerName(widget))
            fault(widget, QStringLiteral("tells a reader no name (a text, an accessible name or a label's buddy)"));
        switch (control.kind) {
        case Kind::Button:
            if (keyboard && reached && !listed(kExempt, windowName, window, widget)
                && !listed(kUnpressed, windowName, window, widget))
                for (const QString& what : pressFaults(window, widget, !listed(kNoReturn, windowName, window, widget)))
                    fault(widget, what);
            break;
        case Kind::View:
            if (!control.handlers.isEmpty())
                fault(widget, QStringLiteral("handles the pointer or the keys by ") + control.handlers
                                  + QStringLiteral(", not as a view of Qt's or the library's tree: its keys may not do what its click does"));
            break;
        case Kind::Own:
            if (!reached && !(stopOf(widget)->focusPolicy() & Qt::TabFocus))
                fault(widget, QStringLiteral("answers the pointer by ") + control.handlers + QStringLiteral(" (its click ")
                                  + clicked.text() + QStringLiteral(") and is no control of the keyboard (make it a ClickableCard)"));
            else if (keyboard && reached && !listed(kExempt, windowName, window, widget)
                && !listed(kUnpressed, windowName, window, widget))
                for (const QString& what : pressFaults(window, widget, !listed(kNoReturn, windowName, window, widget)))
                    fault(widget, what);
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
