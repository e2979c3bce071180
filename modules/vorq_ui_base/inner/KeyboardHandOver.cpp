#include "KeyboardHandOver.h"

#include "vorq_base/Logger.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/platform/linux/UiUtilsBase.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QHash>
#include <QKeyEvent>
#include <QLayout>
#include <QRadioButton>
#include <QSet>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace vorq::inner {

namespace {

// The title bar of every dialog (DialogParts): its buttons are never a first stop.
const char kDialogTitleBar[] = "DlgTitleBar";
// A window's own buttons, in the library's title bars and in the windows that draw their own.
const char* const kWindowButtons[] = {"CloseBtn", "closeBtn", "closeButton", "MinBtn", "minButton",
                                      "MaxBtn",   "maxButton", "RestoreBtn"};
// Fields whose stop is a button of theirs (an arrow that opens their choice).
const char* const kFieldHolders[] = {"vorq::SelectorField", "vorq::DateTimeSelector"};

QSet<const KeyboardHandOver*>& handOvers()
{
    static QSet<const KeyboardHandOver*> all;
    return all;
}

bool inside(const QWidget* widget, const QWidget* area, const std::function<bool(const QWidget*)>& holder)
{
    for (const QWidget* up = widget; up && up != area; up = up->parentWidget())
        if (holder(up))
            return true;
    return false;
}

bool inTitleBar(const QWidget* widget, const QWidget* area)
{
    return inside(widget, area, [](const QWidget* up) {
        return up->objectName() == QLatin1String(kDialogTitleBar) || up->inherits("vorq::TitleBar");
    });
}

bool isField(const QWidget* widget, const QWidget* area)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget)
        || qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QRadioButton*>(widget)
        || qobject_cast<const QCheckBox*>(widget))
        return true;
    // A choice of the library's cards (a line to call on): one of its group, checked.
    if (const auto* card = qobject_cast<const QAbstractButton*>(widget);
        card && card->isCheckable() && card->inherits("vorq::ClickableCard") && card->isChecked())
        return true;
    return inside(widget, area, [](const QWidget* up) {
        return std::any_of(std::begin(kFieldHolders), std::end(kFieldHolders),
                           [up](const char* holder) { return up->inherits(holder); });
    });
}

// Whether the window of `over` is a child window of `under`, at any depth.
bool windowOver(const QWidget* over, const QWidget* under)
{
    for (const QWidget* window = over->window()->parentWidget() ? over->window()->parentWidget()->window() : nullptr;
         window; window = window->parentWidget() ? window->parentWidget()->window() : nullptr)
        if (window == under)
            return true;
    return false;
}

// Keeps the keyboard on the control a closing window gave it back to, should the window
// manager then hand it to the window behind (its focus falls back to another window once
// the one that had it unmaps, and that need not be the one the program asked for), or, soon
// after, to no window at all (its own), or never gives it to the window asked for: then the
// control's window asks for it again, once.
// Armed until the next window of the program takes the keyboard, another program gets it,
// or the agent presses a key or a button meanwhile: then the choice is the agent's.
class FocusKeeper : public QObject
{
public:
    static FocusKeeper& instance()
    {
        static FocusKeeper* keeper = [] {
            auto* made = new FocusKeeper;
            made->setParent(qApp);
            return made;
        }();
        return *keeper;
    }

    void keep(QWidget* control)
    {
        m_kept = control;
        m_since.start();
        m_askedAgain = false;
        if (!m_armed) {
            m_armed = true;
            qApp->installEventFilter(this);
            m_watch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* to) { moved(to); });
        }
        // The program lost the keyboard as the window closed: a manager that then gives it
        // to no window instead of the one asked for brings no focus change to hear.
        const QPointer<QWidget> kept(control);
        QTimer::singleShot(kAnswerWaitMs, this, [this, kept] {
            if (m_armed && kept && m_kept == kept)
                lost(kept);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::MouseButtonPress || type == QEvent::KeyPress) && event->spontaneous())
            disarm();
        return QObject::eventFilter(watched, event);
    }

private:
    void moved(QWidget* to)
    {
        QWidget* kept = m_kept.data();
        if (!to) {
            lost(kept);
            return;
        }
        if (kept && to->window() == kept->window())
            return;
        if (kept && kept->isVisible() && !kept->window()->isMinimized() && windowOver(kept, to->window())) {
            kept->window()->activateWindow();
            kept->setFocus(Qt::OtherFocusReason);
        }
        disarm();
    }

    // The program has no active window any more: to no window at all the kept control's
    // window asks for the keyboard again, once; to another program's, the agent went there.
    void lost(QWidget* kept)
    {
        if (QApplication::activeWindow())
            return;
        switch (UiUtilsBase::KeyboardHeldBy(kept)) {
        case UiUtilsBase::KeyboardHolder::OtherProgram:
            disarm();
            return;
        case UiUtilsBase::KeyboardHolder::TheWindow:
            // The server gave the window the keyboard and Qt missed it coming (the focus-in
            // taken before the closed dialog's focus-out): Qt is told.
            if (kept->isVisible()) {
                LOG_INFO("the keyboard is in " << kept->window()->objectName().toStdString() << " without its activation");
                QApplication::setActiveWindow(kept->window());
                kept->setFocus(Qt::OtherFocusReason);
            }
            return;
        case UiUtilsBase::KeyboardHolder::NoWindow:
            break;
        case UiUtilsBase::KeyboardHolder::Unknown:
        case UiUtilsBase::KeyboardHolder::ThisProgram:
            return;
        }
        if (m_askedAgain || !kept || !kept->isVisible() || kept->window()->isMinimized()
            || m_since.hasExpired(kAskAgainWithinMs))
            return;
        m_askedAgain = true;
        LOG_INFO("the window manager gave the keyboard to no window after a hand-over; asked again for "
                 << kept->window()->objectName().toStdString());
        kept->window()->activateWindow();
        kept->setFocus(Qt::OtherFocusReason);
    }

    void disarm()
    {
        if (!m_armed)
            return;
        m_armed = false;
        m_kept = nullptr;
        qApp->removeEventFilter(this);
        disconnect(m_watch);
    }

    // How long after the hand-over a loss to no window is still the window manager's doing.
    static constexpr qint64 kAskAgainWithinMs = 10000;
    // How long the window manager has to answer the hand-over's request for the keyboard.
    static constexpr int kAnswerWaitMs = 1000;

    QPointer<QWidget> m_kept;
    QElapsedTimer m_since;
    bool m_askedAgain = false;
    bool m_armed = false;
    QMetaObject::Connection m_watch;
};


// --- The order drawn: blocks of a container (its layout's items, its other children), read
// by lines and each line from the left, each block's own stops in their turn.

bool isStop(const QWidget* widget, const QWidget* window)
{
    return widget->window() == window && widget->isVisible() && widget->isEnabled()
           && (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

// In the chain's order too: a control that may become a stop (a card of a group, a choice,
// a control disabled for now), so that it lies in its place once it is one.
bool mayStop(const QWidget* widget, const QWidget* window)
{
    return widget->window() == window && widget->isVisible() && widget->focusPolicy() != Qt::NoFocus
           && !widget->focusProxy();
}

using Takes = bool (*)(const QWidget*, const QWidget*);

struct Block
{
    QRect rect;
    QList<QWidget*> stops;
};

QRect onWindow(const QWidget* container, const QRect& rect, const QWidget* window)
{
    return QRect(container->mapTo(window, rect.topLeft()), rect.size());
}

// Lines: blocks that share more than half the height of the lower of them lie on one line,
// which reads from the left.
QList<QWidget*> read(QVector<Block>& blocks)
{
    std::stable_sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) {
        return a.rect.top() != b.rect.top() ? a.rect.top() < b.rect.top() : a.rect.left() < b.rect.left();
    });
    QList<QWidget*> stops;
    for (int first = 0; first < blocks.size();) {
        int top = blocks[first].rect.top();
        int bottom = top + blocks[first].rect.height();
        int end = first + 1;
        for (; end < blocks.size(); ++end) {
            const QRect& next = blocks[end].rect;
            const int shared = std::min(bottom, next.top() + next.height()) - std::max(top, next.top());
            if (2 * shared <= std::min(bottom - top, next.height()))
                break;
            top = std::min(top, next.top());
            bottom = std::max(bottom, next.top() + next.height());
        }
        std::stable_sort(blocks.begin() + first, blocks.begin() + end,
                         [](const Block& a, const Block& b) { return a.rect.left() < b.rect.left(); });
        for (int i = first; i < end; ++i)
            stops << blocks[i].stops;
        first = end;
    }
    return stops;
}

QList<QWidget*> stopsOf(QWidget* widget, const QWidget* window, Takes takes);

void layoutBlocks(QLayout* layout, QWidget* container, const QWidget* window, Takes takes, QVector<Block>& blocks,
                  QSet<const QWidget*>& placed)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget()) {
            if (widget->parentWidget() != container || widget->isWindow())
                continue;
            placed.insert(widget);
            if (!widget->isHidden())
                blocks.push_back({onWindow(container, widget->geometry(), window), stopsOf(widget, window, takes)});
        } else if (QLayout* inner = item->layout()) {
            QVector<Block> innerBlocks;
            layoutBlocks(inner, container, window, takes, innerBlocks, placed);
            blocks.push_back({onWindow(container, inner->geometry(), window), read(innerBlocks)});
        }
    }
}

// The container's stops inside it: its layout's panes, then any child it places itself.
QList<QWidget*> contentsOf(QWidget* container, const QWidget* window, Takes takes)
{
    QVector<Block> blocks;
    QSet<const QWidget*> placed;
    // A main window's layout answers no count (Qt warns at each ask): its parts are read
    // as children it places itself.
    QLayout* layout = container->layout();
    if (layout && !layout->inherits("QMainWindowLayout"))
        layoutBlocks(layout, container, window, takes, blocks, placed);
    for (QObject* object : container->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow() || child->isHidden() || placed.contains(child))
            continue;
        blocks.push_back({onWindow(container, child->geometry(), window), stopsOf(child, window, takes)});
    }
    blocks.erase(std::remove_if(blocks.begin(), blocks.end(), [](const Block& block) { return block.stops.isEmpty(); }),
                 blocks.end());
    return read(blocks);
}

QList<QWidget*> stopsOf(QWidget* widget, const QWidget* window, Takes takes)
{
    QList<QWidget*> stops;
    if (takes(widget, window))
        stops << widget;
    return stops + contentsOf(widget, window, takes);
}

// Choices each of which is a Tab stop of its own, checked or not: a bar's page buttons,
// walked by Tab as the buttons they look like (their focus-in leaves the others' stops).
bool ownStop(const QAbstractButton* button)
{
    return button->inherits("vorq::LeftbarButton");
}

bool exclusive(const QAbstractButton* button)
{
    return button->isCheckable() && ((button->group() && button->group()->exclusive()) || button->autoExclusive());
}

// Every exclusive group of the window's choices shown: its checked one is its stop.
void holdGroupsOnChecked(QWidget* window)
{
    QHash<const QObject*, QList<QAbstractButton*>> groups;
    QList<const QObject*> order;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->window() != window || !button->isVisible() || !exclusive(button) || ownStop(button))
            continue;
        const QObject* group = button->group() && button->group()->exclusive() ? static_cast<QObject*>(button->group())
                                                                                 : button->parentWidget();
        if (!groups.contains(group))
            order << group;
        groups[group] << button;
    }
    for (const QObject* group : order)
        KeyboardHandOver::holdTabOnChecked(groups.value(group));
}

// Keeps every window's Tab chain in the order drawn: a window that shows, or a control that
// shows in it (a page, a row, the fields a server's answer brings), has its chain ordered
// once the layouts have placed them.
class ChainOrder : public QObject
{
public:
    static void install()
    {
        QCoreApplication* application = QCoreApplication::instance();
        if (!qobject_cast<QApplication*>(application) || application->property(kInstalled).toBool())
            return;
        application->setProperty(kInstalled, true);
        application->installEventFilter(new ChainOrder(application));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A Tab, or the activation that gives the keyboard to the chain's first control, that
        // comes before the loop has ordered what just showed.
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::WindowActivate) && watched->isWidgetType()
            && !m_queued.isEmpty()) {
            const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : Qt::Key_Tab;
            QWidget* window = static_cast<QWidget*>(watched)->window();
            if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && m_queued.removeAll(window) > 0)
                KeyboardHandOver::orderChain(window);
            return false;
        }
        // A control enabled (one that then takes Tab, as the answer it waited for came) is
        // linked in its place as one that shows.
        const bool enabled = event->type() == QEvent::EnabledChange && watched->isWidgetType()
                             && static_cast<QWidget*>(watched)->isEnabled()
                             && static_cast<QWidget*>(watched)->isVisible();
        if ((event->type() != QEvent::Show && !enabled) || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        // A mark or a picture that shows changes no chain.
        if (!enabled && !(widget->focusPolicy() & Qt::TabFocus) && !widget->isWindow()
            && !widget->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            return false;
        QWidget* window = widget->window();
        if (window->windowType() == Qt::ToolTip)
            return false;
        // A window shows laid out, its controls shown before it: ordered before Qt or its
        // hand-over gives the keyboard to its first control.
        if (widget == window && !enabled) {
            m_queued.removeAll(window);
            KeyboardHandOver::orderChain(window);
            return false;
        }
        if (m_queued.contains(window))
            return false;
        m_queued << window;
        if (m_queued.size() == 1)
            QTimer::singleShot(0, this, [this] {
                const QList<QPointer<QWidget>> queued = m_queued;
                m_queued.clear();
                for (const QPointer<QWidget>& window : queued)
                    if (window)
                        KeyboardHandOver::orderChain(window);
            });
        return false;
    }

private:
    using QObject::QObject;
    static constexpr char kInstalled[] = "vorq.chainOrderInstalled";
    QList<QPointer<QWidget>> m_queued;
};

constexpr char ChainOrder::kInstalled[];

} // namespace

KeyboardHandOver::KeyboardHandOver(QWidget* window)
    : m_window(window)
    // Cut by this object, not by the window: the window's destruction moves the focus once
    // this is gone.
    , m_focusWatch(QObject::connect(qApp, &QApplication::focusChanged,
                                    [this](QWidget* from, QWidget* to) { focusMoved(from, to); }))
{
    handOvers().insert(this);
}

KeyboardHandOver::~KeyboardHandOver()
{
    handOvers().remove(this);
    QObject::disconnect(m_focusWatch);
}

void KeyboardHandOver::shown(bool activates)
{
    m_holdsKeyboard = false;
    m_activeSinceShown = false;
    m_activatesOnShow = activates;
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused->window() != m_window)
        m_returnFocus = focused;
}

void KeyboardHandOver::activated()
{
    m_activeSinceShown = true;
    QWidget* focused = m_window->focusWidget();
    if (focused && focused->isVisible())
        return;
    orderChain(m_window);
    if (QWidget* first = firstField(m_window))
        first->setFocus(Qt::ActiveWindowFocusReason);
    else
        m_window->setFocus(Qt::OtherFocusReason);
}

void KeyboardHandOver::hidden()
{
    QWidget* back = m_returnFocus.data();
    const bool held = m_holdsKeyboard;
    m_returnFocus = nullptr;
    m_holdsKeyboard = false;
    m_activeSinceShown = false;
    if (!held || !back || !back->isVisible())
        return;
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused->window() != m_window)
        return;
    back->window()->activateWindow();
    back->setFocus(Qt::OtherFocusReason);
    FocusKeeper::instance().keep(back);
}

bool KeyboardHandOver::takesKeyboard(const QWidget* window)
{
    for (const KeyboardHandOver* handOver : handOvers())
        if (handOver->m_window == window)
            return handOver->m_activatesOnShow || handOver->m_activeSinceShown;
    return false;
}

void KeyboardHandOver::focusMoved(QWidget* from, QWidget* to)
{
    if (to) {
        m_holdsKeyboard = ownsWindowOf(to);
        // The agent went on in the window the keyboard goes back to (a page opened there took
        // it): it goes back to where it is now, not to where it was as this window showed.
        if (!m_holdsKeyboard && m_returnFocus && to->window() == m_returnFocus->window())
            m_returnFocus = to;
        return;
    }
    // The program lost the keyboard. Hiding the active window drops it before the Hide event
    // comes (on every platform): no other program took it, and the window that hides, or
    // the dialog whose child window hides, may still give it back.
    if (from && ownsWindowOf(from) && from->window()->isHidden())
        return;
    m_holdsKeyboard = false;
}

bool KeyboardHandOver::ownsWindowOf(const QWidget* widget) const
{
    for (const QWidget* window = widget->window(); window;
         window = window->parentWidget() ? window->parentWidget()->window() : nullptr)
        if (window == m_window)
            return true;
    return false;
}

// --- The order drawn -------------------------------------------------------------------------

QList<QWidget*> KeyboardHandOver::drawnStops(const QWidget* area)
{
    auto* container = const_cast<QWidget*>(area);
    return contentsOf(container, area->window(), isStop);
}

QList<QWidget*> KeyboardHandOver::drawnWidgets(const QWidget* area)
{
    auto* container = const_cast<QWidget*>(area);
    return QList<QWidget*>{container}
           + contentsOf(container, area->window(), [](const QWidget*, const QWidget*) { return true; });
}

void KeyboardHandOver::orderChain(QWidget* window)
{
    if (!window || !window->isVisible())
        return;
    holdGroupsOnChecked(window);
    // A ring: from the control Qt's chain has first now, where activating a window without
    // a hand-over of its own gives the keyboard (a hand-over gives it to the first field).
    QList<QWidget*> chain = contentsOf(window, window, mayStop);
    int first = -1;
    for (QWidget* next = window->nextInFocusChain(); next && next != window && first < 0;
         next = next->nextInFocusChain())
        first = chain.indexOf(next);
    // Never a window's own button (a close box first made, a title bar laid out first): its
    // first field instead. Activation gives the keyboard to the first in the chain that takes Tab.
    int taking = -1;
    for (int at = 0; first >= 0 && taking < 0 && at < chain.size(); ++at)
        if (isStop(chain.at((first + at) % chain.size()), window))
            taking = (first + at) % chain.size();
    if (taking >= 0 && windowButton(chain.at(taking), window)) {
        const int field = chain.indexOf(firstField(window));
        if (field >= 0)
            first = field;
    }
    if (first > 0)
        chain = chain.mid(first) + chain.mid(0, first);
    if (chain.isEmpty())
        return;
    // Tab meets a control whose focus proxy is a stop (a selector whose arrow is, a row's
    // picture) where that control lies in the chain: each lies just before its stop.
    QHash<const QWidget*, QList<QWidget*>> holders;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->window() != window || !widget->focusProxy())
            continue;
        QWidget* deepest = widget;
        for (int guard = 0; deepest->focusProxy() && guard < 8; ++guard)
            deepest = deepest->focusProxy();
        holders[deepest].prepend(widget);
    }
    // A control hidden for now keeps its place, just after the one it followed: should it
    // show again and take the keyboard before the next ordering (a button a page brings
    // back), it is where it lies.
    const QSet<QWidget*> ordered(chain.begin(), chain.end());
    QHash<const QWidget*, QVector<QWidget*>> hiddenAfter;
    const QWidget* last = nullptr;
    for (QWidget* at = window->nextInFocusChain(); at && at != window; at = at->nextInFocusChain()) {
        if (ordered.contains(at))
            last = at;
        else if (last && !at->isVisible() && at->focusPolicy() != Qt::NoFocus && at->window() == window)
            hiddenAfter[last] << at;
    }
    // Each holder lies just before its stop; linked as plain stops, so that Qt moves no
    // compound control's parts along with it.
    QVector<QWidget*> linked;
    for (QWidget* stop : chain)
        linked << holders.value(stop).toVector() << stop << hiddenAfter.value(stop);
    UiUtils::setTabOrderAfter(window, linked);
}

void KeyboardHandOver::holdTabOnChecked(const QList<QAbstractButton*>& choices)
{
    const QAbstractButton* checked = nullptr;
    for (const QAbstractButton* choice : choices)
        if (choice->isChecked() && choice->isCheckable() && !choice->isHidden())
            checked = choice;
    for (QAbstractButton* choice : choices) {
        const Qt::FocusPolicy policy = choice->focusPolicy();
        if (choice->isCheckable() && policy != Qt::NoFocus)
            choice->setFocusPolicy(!checked || choice == checked ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                                                 : Qt::FocusPolicy(policy & ~Qt::TabFocus));
    }
}

bool KeyboardHandOver::windowButton(const QWidget* control, const QWidget* area)
{
    const QString name = control->objectName();
    return inTitleBar(control, area)
           || std::any_of(std::begin(kWindowButtons), std::end(kWindowButtons),
                          [&name](const char* button) { return name == QLatin1String(button); });
}

QWidget* KeyboardHandOver::firstStop(const QWidget* area)
{
    for (QWidget* stop : drawnStops(area))
        if (!windowButton(stop, area) && !qobject_cast<QLabel*>(stop))
            return stop;
    return nullptr;
}

QWidget* KeyboardHandOver::firstField(const QWidget* area)
{
    for (QWidget* stop : drawnStops(area))
        if (!windowButton(stop, area) && isField(stop, area))
            return stop;
    return firstStop(area);
}

QWidget* KeyboardHandOver::nextDrawn(QWidget* from, const QWidget* area, bool forward,
                                     const std::function<bool(const QWidget*)>& passes)
{
    QList<QWidget*> stops = drawnStops(area);
    if (passes)
        stops.erase(std::remove_if(stops.begin(), stops.end(),
                                   [&passes, from](const QWidget* stop) { return stop != from && !passes(stop); }),
                    stops.end());
    const int at = stops.indexOf(from);
    if (stops.isEmpty())
        return from;
    if (at < 0)
        return forward ? stops.first() : stops.last();
    const int count = stops.size();
    return stops.at((at + (forward ? 1 : count - 1)) % count);
}

bool KeyboardHandOver::inArea(const QWidget* area)
{
    if (!area || !area->isVisible() || area->window()->isMinimized())
        return false;
    const QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return area->isActiveWindow();
    return focused == area || area->isAncestorOf(focused);
}

bool KeyboardHandOver::place(QWidget* area)
{
    orderChain(area->window());
    QWidget* target = firstStop(area);
    if (!target)
        return false;
    target->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace vorq::inner

namespace {

void installChainOrderAtStart()
{
    vorq::inner::ChainOrder::install();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installChainOrderAtStart)
