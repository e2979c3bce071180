#include "KeyboardSweepPopups.h"

#include "KeyboardSweep.h"

#include "vorq_ui_base/DpiTool.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFocusFrame>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>
#include <cmath>

namespace testsupport {

namespace {

// How far from its control a popup may lie: a menu kept whole on the screen moves by its
// own size at most, and stays beside its control.
int reach()
{
    return std::max(60, vorq::DpiTool::scaleDefault(60));
}

QString pointText(const QPoint& point)
{
    return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
}

QRect globalRect(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// Where the control is as far as the screen shows it: a popup kept whole on the screen comes
// up at its visible part, or at the screen's edge nearest to a control beyond it (a window
// larger than the test's screen).
QRect onScreen(const QWidget* control)
{
    const QRect place = globalRect(control);
    const QScreen* screen = control->screen() ? control->screen() : QGuiApplication::primaryScreen();
    if (!screen || screen->geometry().contains(place))
        return place;
    const QRect area = screen->geometry();
    const QRect shown = place & area;
    if (!shown.isEmpty())
        return shown;
    return QRect(QPoint(std::clamp(place.center().x(), area.left(), area.right()),
                        std::clamp(place.center().y(), area.top(), area.bottom())),
                 QSize(1, 1));
}

int gap(const QRect& a, const QRect& b)
{
    const int dx = std::max({0, a.left() - b.right(), b.left() - a.right()});
    const int dy = std::max({0, a.top() - b.bottom(), b.top() - a.bottom()});
    return int(std::lround(std::hypot(dx, dy)));
}

// A window the sweep takes for one the key opened: a menu, a popup or a frameless tool
// window; not the keyboard's mark, a tip or a toast, which come by themselves.
bool popupLike(const QWidget* widget)
{
    if (!widget->isWindow() || !widget->isVisible() || qobject_cast<const QFocusFrame*>(widget)
        || widget->inherits("QTipLabel") || widget->inherits("vorq::Toast"))
        return false;
    if (qobject_cast<const QMenu*>(widget) || widget->windowType() == Qt::Popup)
        return true;
    return !qobject_cast<const QDialog*>(widget) && (widget->windowFlags() & Qt::FramelessWindowHint)
           && (widget->windowType() == Qt::Tool || widget->windowType() == Qt::Window);
}

QSet<QWidget*> shownWindows()
{
    QSet<QWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            shown.insert(widget);
    }
    return shown;
}

QWidget* newWindow(const QSet<QWidget*>& before)
{
    if (QWidget* popup = QApplication::activePopupWidget(); popup && !before.contains(popup))
        return popup;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && !before.contains(widget) && !qobject_cast<QFocusFrame*>(widget)
            && !widget->inherits("QTipLabel") && !widget->inherits("vorq::Toast"))
            return widget;
    }
    return nullptr;
}

// Whether Space on the control opens a popup, as a reader hears it: a menu button.
bool opensPopup(QWidget* control)
{
    if (auto* push = qobject_cast<QPushButton*>(control); push && push->menu())
        return true;
    if (auto* tool = qobject_cast<QToolButton*>(control); tool && tool->menu())
        return true;
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(control);
    return reader && reader->state().hasPopup;
}

// The screen's corner farthest from the window, inside the screen.
QPoint farCorner(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 800, 600);
    const QPoint middle = window->frameGeometry().center();
    const QPoint corners[] = {area.topLeft() + QPoint(2, 2), area.topRight() + QPoint(-2, 2),
                              area.bottomLeft() + QPoint(2, -2), area.bottomRight() + QPoint(-2, -2)};
    return *std::max_element(std::begin(corners), std::end(corners), [&](const QPoint& a, const QPoint& b) {
        return (a - middle).manhattanLength() < (b - middle).manhattanLength();
    });
}

void settle()
{
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
}

// A key as the keyboard gives it: to the popup's focus, else the popup.
void press(QWidget* popup, Qt::Key key)
{
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == popup ? focus : popup, key);
    settle();
}

class Sweep
{
public:
    Sweep(QWidget* window, const QString& name)
        : m_window(window)
        , m_name(name)
    {
    }

    QStringList faults;

    // Opens what the key opens at the stop and looks at it; whether anything opened.
    void open(QWidget* stop, Qt::Key key)
    {
        const QSet<QWidget*> before = shownWindows();
        bool seen = false;
        QPointer<QWidget> control(stop);
        const auto look = [&] {
            if (seen)
                return;
            if (QWidget* opened = newWindow(before)) {
                seen = true;
                inspect(opened, control, key);
            }
        };
        // A menu's exec runs its own loop inside the key's handling: looked at from there.
        QTimer probe;
        probe.setInterval(10);
        QObject::connect(&probe, &QTimer::timeout, look);
        probe.start();
        QTest::keyClick(stop, key);
        for (int round = 0; round < 3 && !seen; ++round) {
            QCoreApplication::processEvents();
            look();
        }
        probe.stop();
    }

private:
    void fault(const QWidget* widget, const QString& what)
    {
        faults << m_name + QStringLiteral(": ") + controlSelector(widget) + QLatin1Char(' ') + what;
    }

    void inspect(QWidget* opened, QPointer<QWidget> control, Qt::Key key)
    {
        const QString keyName = QKeySequence(key).toString(QKeySequence::PortableText);
        if (control && popupLike(opened)) {
            const QRect at = opened->frameGeometry();
            const QRect by = onScreen(control);
            if (gap(at, by) > reach())
                fault(control, QStringLiteral("opens %1 by %2 at %3, %4 px from the control at %5 (the pointer at %6): "
                                              "a popup a key opens comes up at its control (Menu::openingPoint)")
                                   .arg(controlSelector(opened), keyName, pointText(at.topLeft()))
                                   .arg(gap(at, by))
                                   .arg(pointText(by.topLeft()), pointText(QCursor::pos())));
        }
        QPointer<QWidget> popup(opened);
        if (auto* menu = qobject_cast<QMenu*>(opened))
            follow(menu, 0);
        if (!popup || !popup->isVisible())
            return;
        // Escape closes what a key opened, as every popup of the program does.
        press(popup, Qt::Key_Escape);
        if (popup && popup->isVisible()) {
            if (popupLike(popup))
                fault(control ? control.data() : popup.data(),
                      QStringLiteral("opens %1 by %2, which Escape leaves open").arg(controlSelector(popup), keyName));
            popup->close();
            settle();
        }
    }

    // The menu's entries by the arrows: a submenu by Right, at its entry; a widget entry of
    // buttons takes the keyboard.
    void follow(QMenu* menu, int depth)
    {
        QSet<QAction*> visited;
        const int most = menu->actions().size() + 2;
        for (int step = 0; step < most && menu->isVisible(); ++step) {
            press(menu, Qt::Key_Down);
            QAction* active = menu->activeAction();
            if (!active || visited.contains(active))
                break;
            visited.insert(active);
            if (auto* entry = qobject_cast<QWidgetAction*>(active)) {
                widgetEntry(menu, entry);
            } else if (QMenu* sub = active->menu(); sub && depth < 3) {
                press(menu, Qt::Key_Right);
                if (!sub->isVisible()) {
                    fault(menu, QStringLiteral("entry \"%1\": Right opens no submenu").arg(active->text()));
                    continue;
                }
                const QRect entryRect(menu->mapToGlobal(menu->actionGeometry(active).topLeft()),
                                      menu->actionGeometry(active).size());
                if (gap(sub->frameGeometry(), entryRect) > reach())
                    fault(sub, QStringLiteral("opens at %1, away from its entry \"%2\" at %3")
                                   .arg(pointText(sub->frameGeometry().topLeft()), active->text(),
                                        pointText(entryRect.topLeft())));
                follow(sub, depth + 1);
                if (sub->isVisible())
                    press(sub, Qt::Key_Escape);
                if (sub->isVisible()) {
                    fault(sub, QStringLiteral("stays open on Escape"));
                    sub->hide();
                    settle();
                }
            }
        }
    }

    void widgetEntry(QMenu* menu, QWidgetAction* entry)
    {
        // The entry's widget, made for this menu: the child in its place.
        QWidget* widget = nullptr;
        for (QWidget* made : menu->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (made->isVisible() && !made->isWindow() && made->geometry() == menu->actionGeometry(entry))
                widget = made;
        }
        if (!widget)
            return;
        QList<QAbstractButton*> buttons;
        for (QAbstractButton* button : widget->findChildren<QAbstractButton*>()) {
            if (button->isVisible() && button->isEnabled())
                buttons << button;
        }
        if (buttons.isEmpty())
            return;
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !widget->isAncestorOf(focus)) {
            fault(widget, QStringLiteral("is an entry of %1 whose %2 buttons take no key: the arrows reach it and the "
                                         "keyboard stays in the menu")
                              .arg(controlSelector(menu))
                              .arg(buttons.size()));
            return;
        }
        if (buttons.size() > 1) {
            press(menu, Qt::Key_Right);
            if (QApplication::focusWidget() == focus)
                fault(widget, QStringLiteral("is an entry of %1 whose buttons Right does not walk").arg(controlSelector(menu)));
            press(menu, Qt::Key_Left);
        }
    }

    QPointer<QWidget> m_window;
    QString m_name;
};

} // namespace

QStringList popupFaults(QWidget* window, const QString& name, const QList<QPointer<QWidget>>& stops)
{
    if (!window || !window->isVisible())
        return {};
    const QPoint pointerWas = QCursor::pos();
    QCursor::setPos(farCorner(window));
    Sweep sweep(window, name);
    for (const QPointer<QWidget>& stop : stops) {
        for (Qt::Key key : {Qt::Key_Menu, Qt::Key_Space}) {
            if (!window->isVisible() || !stop || !stop->isVisible() || !stop->isEnabled() || stop == window)
                break;
            if (key == Qt::Key_Space && !opensPopup(stop))
                continue;
            stop->setFocus(Qt::TabFocusReason);
            QWidget* focus = QApplication::focusWidget();
            if (focus != stop && !stop->isAncestorOf(focus))
                continue;
            sweep.open(stop, key);
        }
    }
    // Back where it was, and its motion handled before the case reads the window again (a
    // window that follows the pointer, like the screenshot tool's magnifier, saw it go).
    QCursor::setPos(pointerWas);
    pumpUntil([&] { return QCursor::pos() == pointerWas; }, 1000);
    pumpFor(50);
    return sweep.faults;
}

} // namespace testsupport
