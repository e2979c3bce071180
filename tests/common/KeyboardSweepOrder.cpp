#include "KeyboardSweepOrder.h"

#include "common/PointerMode.h"
#include "common/TestSupport.h"
#include "vorq_ui_base/ClickableCard.h"
#include "vorq_ui_base/FocusMark.h"
#include "vorq_ui_base/inner/KeyboardHandOver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

namespace testsupport {

// Named: the support library builds as one unit, beside the sweep's own helpers.
namespace order {

using vorq::inner::KeyboardHandOver;

// A window the order checks leave out, with the reason: a pattern of its name (its
// golden's) or class.
struct Exempt
{
    const char* window;
    const char* reason;
};

const Exempt kExempt[] = {
    // The new-feature notice never takes the keyboard (the sweep's own entry says why).
    {"^new_features", "a notice that never takes the keyboard and closes by itself"},
    // The settings page's navigation checks the area at the top of the scroll, not a choice
    // (a fault of its own): the keyboard stays on the area it opened on. Its choices are
    // held by KeyboardOrderTest.EveryChoiceGroupOfTheSettingsPageIsTabbedOnItsCheckedChoice.
    {"^settings_(shortcuts|reminders|reception|ai|login_theme)", "the navigation follows the scroll"},
};

QString described(const QWidget* widget)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text();
    if (text.isEmpty())
        text = widget->accessibleName();
    QString line = QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('#') + widget->objectName();
    if (!text.isEmpty())
        line += QStringLiteral(" \"") + text.left(40) + QLatin1Char('"');
    return line;
}

// Whether anything answers the object's signal (QObject keeps that to its own classes: its
// member is reached through a class of them, then called on the object as it is, which a
// cast to that class would not be).
struct Answered : QObject
{
    static bool by(const QObject* object, const char* signal)
    {
        int (QObject::*receiversOf)(const char*) const = &Answered::receivers;
        return (object->*receiversOf)(signal) > 0;
    }
};

// Whether a press of the control does something: a field, a list, a choice, a button with a
// menu, an action or anything connected to its clicks (or its group's).
bool acts(const QWidget* widget)
{
    // The library's cards and the like answer by their own handlers: a plain button is
    // what may sit there doing nothing (a logo).
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    if (!button || button->isCheckable()
        || (!qobject_cast<const QPushButton*>(button) && !qobject_cast<const QToolButton*>(button)))
        return true;
    if (const auto* push = qobject_cast<const QPushButton*>(button); push && push->menu())
        return true;
    if (const auto* tool = qobject_cast<const QToolButton*>(button); tool && (tool->menu() || tool->defaultAction()))
        return true;
    if (Answered::by(button, SIGNAL(clicked(bool))) || Answered::by(button, SIGNAL(clicked()))
        || Answered::by(button, SIGNAL(pressed())) || Answered::by(button, SIGNAL(released())))
        return true;
    if (const QButtonGroup* group = button->group())
        return Answered::by(group, SIGNAL(buttonClicked(QAbstractButton*))) || Answered::by(group, SIGNAL(idClicked(int)))
               || Answered::by(group, SIGNAL(buttonPressed(QAbstractButton*)))
               || Answered::by(group, SIGNAL(idPressed(int)));
    return false;
}

// The checked choice of the group the control is an unchecked choice of, or null.
const QAbstractButton* checkedOther(const QWidget* widget)
{
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    if (!button || !button->isCheckable() || button->isChecked())
        return nullptr;
    QList<QAbstractButton*> others;
    if (button->group() && button->group()->exclusive())
        others = button->group()->buttons();
    else if (const auto* card = qobject_cast<const vorq::ClickableCard*>(button); card && card->cardGroup())
        for (vorq::ClickableCard* other : card->cardGroup()->cards())
            others << other;
    else if (button->autoExclusive() && button->parentWidget())
        for (QAbstractButton* other :
             button->parentWidget()->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
            if (other->autoExclusive())
                others << other;
    for (const QAbstractButton* other : others)
        if (other != button && other->isChecked() && other->isVisible())
            return other;
    return nullptr;
}

QWidget* keyboardIn(QWidget* window)
{
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == window ? focus : nullptr;
}

bool insidePage(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* up = widget; up && up != window; up = up->parentWidget())
        if (up->inherits("QWebEngineView"))
            return true;
    return false;
}

// As it opened: the control that has the keyboard, else where activating the window puts it.
QWidget* openingStop(QWidget* window)
{
    if (QWidget* focus = keyboardIn(window))
        return focus;
    window->activateWindow();
    if (!pumpUntil([window] { return keyboardIn(window) != nullptr; }, 1000)) {
        // A tool window the platform leaves inactive: as the window manager gives it the keyboard.
        QApplication::setActiveWindow(window);
        pumpUntil([window] { return keyboardIn(window) != nullptr; }, 1000);
    }
    return keyboardIn(window);
}

QStringList openingFaults(QWidget* window, QWidget* opening, const QString& name)
{
    QStringList faults;
    const QString at = name + QStringLiteral(": ") + described(opening);
    // A notice whose one control is its close box may start there.
    const QList<QWidget*> stops = KeyboardHandOver::drawnStops(window);
    const bool onlyWindowButtons = std::all_of(stops.begin(), stops.end(), [window](const QWidget* stop) {
        return KeyboardHandOver::windowButton(stop, window);
    });
    if (KeyboardHandOver::windowButton(opening, window) && !onlyWindowButtons)
        faults << at + QStringLiteral(" takes the keyboard as the window opens: a window's own button");
    else if (!acts(opening))
        faults << at + QStringLiteral(" takes the keyboard as the window opens and nothing answers its press");
    if (const QAbstractButton* checked = checkedOther(opening))
        faults << at + QStringLiteral(" takes the keyboard as the window opens, an unchecked choice; the checked one is ")
                         + described(checked);
    return faults;
}

// Tab from the first stop round the window: the stops as drawn, from that one.
QStringList walkFaults(QWidget* window, QWidget* first, const QString& name)
{
    const QList<QWidget*> drawn = KeyboardHandOver::drawnStops(window);
    if (drawn.size() < 2 || std::any_of(drawn.begin(), drawn.end(), [window](QWidget* w) { return insidePage(w, window); }))
        return {};
    QWidget* at = drawn.contains(first) ? first : drawn.first();
    at->setFocus(Qt::TabFocusReason);
    if (keyboardIn(window) != at)
        return {};
    QList<QWidget*> walked{at};
    QStringList faults;
    for (int press = 0; press < drawn.size() + 4; ++press) {
        QTest::keyClick(at, Qt::Key_Tab);
        // A date field's Tab walks its parts, a text's its links, before it leaves.
        for (int inner = 0; inner < 6 && keyboardIn(window) == at; ++inner)
            QTest::keyClick(at, Qt::Key_Tab);
        QWidget* now = keyboardIn(window);
        if (!window->isVisible())
            return {name + QStringLiteral(": the window closed on a Tab from ") + described(at)};
        if (!now)
            return {name + QStringLiteral(": a Tab from ") + described(at) + QStringLiteral(" took the keyboard out of the window")};
        // Held by a control that keeps Tab (the sweep names it).
        if (now == at)
            return {};
        if (now == walked.first())
            break;
        if (walked.contains(now)) {
            faults << name + QStringLiteral(": Tab goes round from ") + described(now) + QStringLiteral(" and never back to ")
                          + described(walked.first());
            break;
        }
        walked << now;
        at = now;
    }
    // Qt makes a group's choice its only stop once Tab has reached it: the order is that of
    // the stops drawn before and after the walk; one the walk brought or took away (a page it
    // swapped in) is a fault of the walk.
    const QList<QWidget*> after = KeyboardHandOver::drawnStops(window);
    QList<QWidget*> kept;
    for (QWidget* stop : after)
        if (drawn.contains(stop))
            kept << stop;
    const int start = std::max(0, int(kept.indexOf(walked.first())));
    QList<QPointer<QWidget>> expected;
    for (int i = 0; i < kept.size(); ++i)
        expected << kept.at((start + i) % kept.size());
    for (int i = 0; i < walked.size() && faults.isEmpty(); ++i) {
        if (i >= expected.size() || walked.at(i) != expected.at(i)) {
            const QString next = i < expected.size() && expected.at(i) ? described(expected.at(i)) : QStringLiteral("nothing");
            faults << name + QStringLiteral(": ") + described(walked.at(i)) + QStringLiteral(" is Tab's stop after ")
                          + (i > 0 ? described(walked.at(i - 1)) : QStringLiteral("the start"))
                          + QStringLiteral(", where the window draws ") + next;
        }
    }
    if (faults.isEmpty() && walked.size() < expected.size() && expected.at(walked.size()))
        faults << name + QStringLiteral(": ") + described(expected.at(walked.size()))
                      + QStringLiteral(" is drawn after ") + described(walked.last()) + QStringLiteral(" and Tab never reaches it");
    return faults;
}

} // namespace order

QStringList keyboardOrderFaults(QWidget* root, const QString& name)
{
    if (!root || !root->isVisible())
        return {};
    QWidget* window = root->window();
    const QString windowName = name.isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : name;
    for (const order::Exempt& exempt : order::kExempt) {
        const QRegularExpression pattern(QString::fromLatin1(exempt.window));
        if (pattern.match(windowName).hasMatch()
            || pattern.match(QString::fromLatin1(window->metaObject()->className())).hasMatch())
            return {};
    }
    const QPointer<QWidget> active(QApplication::activeWindow());
    const QPointer<QWidget> focus(QApplication::focusWidget());
    const bool keyboardMode = vorq::FocusMark::keyboardInput();
    QStringList faults;
    if (QWidget* opening = order::openingStop(window)) {
        faults << order::openingFaults(window, opening, windowName);
        faults << order::walkFaults(window, opening, windowName);
    }
    if (active && active != QApplication::activeWindow())
        active->activateWindow();
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    // The pointer's mode again, as the last press had been the pointer's: the marks the
    // windows show after depend on it.
    if (!keyboardMode)
        pointerMode();
    return faults;
}

} // namespace testsupport
