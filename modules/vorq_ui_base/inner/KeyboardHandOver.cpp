#include "KeyboardHandOver.h"

#include "vorq_base/Logger.h"
#include "vorq_ui_base/platform/linux/UiUtilsBase.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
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
    return inside(widget, area, [](const QWidget* up) { return up->objectName() == QLatin1String(kDialogTitleBar); });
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
    struct Placed
    {
        QWidget* widget;
        QRect rect;
    };
    QVector<Placed> placed;
    const QWidget* window = area->window();
    for (QWidget* widget : area->findChildren<QWidget*>()) {
        if (widget->window() != window || !widget->isVisible() || !widget->isEnabled()
            || !(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy())
            continue;
        placed.push_back({widget, QRect(widget->mapTo(window, QPoint(0, 0)), widget->size())});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.rect.top() != b.rect.top() ? a.rect.top() < b.rect.top() : a.rect.left() < b.rect.left();
    });
    // Lines: a control whose middle is above the bottom of the line's first control is on
    // that line; each line reads from the left.
    QList<QWidget*> stops;
    for (int first = 0; first < placed.size();) {
        const int bottom = placed[first].rect.bottom();
        int end = first + 1;
        while (end < placed.size() && placed[end].rect.center().y() <= bottom)
            ++end;
        std::stable_sort(placed.begin() + first, placed.begin() + end,
                         [](const Placed& a, const Placed& b) { return a.rect.left() < b.rect.left(); });
        for (int i = first; i < end; ++i)
            stops << placed[i].widget;
        first = end;
    }
    return stops;
}

QWidget* KeyboardHandOver::firstStop(const QWidget* area)
{
    for (QWidget* stop : drawnStops(area))
        if (!inTitleBar(stop, area) && !qobject_cast<QLabel*>(stop))
            return stop;
    return nullptr;
}

QWidget* KeyboardHandOver::firstField(const QWidget* area)
{
    for (QWidget* stop : drawnStops(area))
        if (!inTitleBar(stop, area) && isField(stop, area))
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
    QWidget* target = firstStop(area);
    if (!target)
        return false;
    target->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace vorq::inner
