#pragma once

#include "common/TestSupport.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/Toast.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <functional>
#include <memory>

// Clicks every control of a window in turn and tells which of them gave the agent no
// visible answer: no dialog, popup, menu, new window, toast or change of what is shown.
namespace sweep {

// What the agent sees: every visible widget by its path, with what a click may change of
// it (checked, state properties, stacked page, current tab, window state).
inline QMap<QString, int> sight()
{
    QMap<QString, int> lines;
    const auto name = [](const QObject* o) {
        return QString::fromLatin1(o->metaObject()->className()) + QLatin1Char('#') + o->objectName();
    };
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        ++lines[name(top) + QStringLiteral(" window ") + QString::number(int(top->windowState()))];
        for (QWidget* widget : top->findChildren<QWidget*>()) {
            if (!widget->isVisible())
                continue;
            QString line;
            for (const QWidget* up = widget; up && up != top; up = up->parentWidget())
                line.prepend(name(up) + QLatin1Char('/'));
            if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isChecked())
                line += QStringLiteral(" on");
            for (const char* property : {"state", "select", "selected", "status", "type"}) {
                const QVariant value = widget->property(property);
                if (value.isValid())
                    line += QLatin1Char(' ') + QLatin1String(property) + QLatin1Char('=') + value.toString();
            }
            // The agent's presence shows as the state pill's text.
            if (auto* label = qobject_cast<QLabel*>(widget); label && label->objectName().contains(QLatin1String("State")))
                line += QStringLiteral(" text ") + label->text();
            // What a box holds: a face or a phrase a click puts in.
            if (auto* edit = qobject_cast<QTextEdit*>(widget))
                line += QStringLiteral(" holds ") + QString::number(edit->document()->characterCount());
            if (auto* stack = qobject_cast<QStackedWidget*>(widget))
                line += QStringLiteral(" page ") + QString::number(stack->currentIndex());
            if (auto* tabs = qobject_cast<QTabBar*>(widget))
                line += QStringLiteral(" tab ") + QString::number(tabs->currentIndex());
            // The rows a tree shows: groups opened or closed.
            if (auto* tree = qobject_cast<QTreeView*>(widget)) {
                int rows = 0;
                for (QModelIndex row = tree->model() ? tree->model()->index(0, 0) : QModelIndex(); row.isValid() && rows < 1000;
                     row = tree->indexBelow(row))
                    ++rows;
                line += QStringLiteral(" rows ") + QString::number(rows);
            }
            ++lines[line];
        }
    }
    return lines;
}

// The lines of `now` that differ from `before`, leaving out the restless ones.
inline QStringList changes(const QMap<QString, int>& before, const QMap<QString, int>& now, const QSet<QString>& restless)
{
    QStringList changed;
    for (auto it = now.begin(); it != now.end(); ++it)
        if (!restless.contains(it.key()) && before.value(it.key()) != it.value())
            changed << it.key();
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!restless.contains(it.key()) && !now.contains(it.key()))
            changed << it.key();
    return changed;
}

// The lines that change with no click at all (waiting times, blinking marks) over a second.
inline QSet<QString> restlessLines()
{
    QSet<QString> restless;
    QMap<QString, int> first = sight();
    for (int sample = 0; sample < 5; ++sample) {
        testsupport::pumpFor(200);
        for (const QString& line : changes(first, sight(), {}))
            restless.insert(line);
    }
    return restless;
}

// While it lives: closes every menu, popup and modal dialog the moment it comes up, and
// keeps what came up. A menu's entry may be chosen instead (its index among the visible,
// enabled entries); the menus' entries are kept.
class Closer
{
public:
    Closer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { step(); });
        m_timer.start(20);
    }
    void chooseEntry(int index) { m_entry = index; }

    QStringList opened;
    // The visible, enabled entries of the last menu seen, and each with its mark (checked,
    // its icon's picture).
    QStringList entries;
    QStringList marks;

private:
    void step()
    {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            opened << QStringLiteral("menu ") + menu->objectName();
            entries.clear();
            marks.clear();
            QList<QAction*> shown;
            for (QAction* action : menu->actions())
                if (action->isVisible() && action->isEnabled() && !action->isSeparator() && !action->menu()) {
                    shown << action;
                    entries << action->text();
                    const QImage mark = action->icon().pixmap(16).toImage();
                    marks << action->text() + (action->isChecked() ? QStringLiteral(" on ") : QStringLiteral(" "))
                                 + QString::number(qHashBits(mark.constBits(), size_t(mark.sizeInBytes())));
                }
            if (m_entry >= 0 && m_entry < shown.size()) {
                QAction* chosen = shown.at(m_entry);
                m_entry = -1;
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(chosen).center());
            }
            menu->close();
            return;
        }
        if (QWidget* popup = QApplication::activePopupWidget()) {
            opened << QStringLiteral("popup ") + popup->metaObject()->className() + QLatin1Char('#') + popup->objectName();
            popup->close();
            return;
        }
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened << QStringLiteral("dialog ") + modal->metaObject()->className() + QLatin1Char('#') + modal->objectName();
            if (auto* tip = qobject_cast<vorq::CommonTipDialog*>(modal))
                tip->cancelAction();
            else if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
    }

    QTimer m_timer;
    int m_entry = -1;
};

// The visible top-level windows now.
inline QSet<QWidget*> shownWindows()
{
    QSet<QWidget*> shown;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            shown.insert(top);
    return shown;
}

// Windows that come by themselves while the agent works (a training exam the server
// schedules): never the answer of a click.
inline bool comesByItself(const QString& opened)
{
    return opened.contains(QLatin1String("WaiterTrainingExam"));
}

// What one click answered: what came up and what changed; empty when nothing did.
struct Answer
{
    QStringList opened;
    QStringList changed;
    // The entries of the menu the click opened, with their marks.
    QStringList entries;
    QStringList marks;
    bool any() const { return !opened.isEmpty() || !changed.isEmpty(); }
};

// Runs the click and waits a while for its answer; then closes the windows it opened
// (from the event loop, never under their own loop).
inline Answer watch(const std::function<void(Closer&)>& click, const QSet<QString>& restless, int waitMs = 1500)
{
    const QMap<QString, int> before = sight();
    const QSet<QWidget*> windowsBefore = shownWindows();
    Answer answer;
    {
        Closer closer;
        click(closer);
        testsupport::pumpUntil(
            [&] { return !closer.opened.isEmpty() || !changes(before, sight(), restless).isEmpty(); }, waitMs);
        // The rest of the answer: a dialog after a toast, a page after its request.
        testsupport::pumpFor(100);
        for (const QString& opened : closer.opened)
            if (!comesByItself(opened))
                answer.opened << opened;
        answer.entries = closer.entries;
        answer.marks = closer.marks;
    }
    for (const QString& line : changes(before, sight(), restless))
        if (!comesByItself(line))
            answer.changed << line;
    for (QWidget* top : shownWindows())
        if (!windowsBefore.contains(top)) {
            const QString opened =
                QStringLiteral("window ") + top->metaObject()->className() + QLatin1Char('#') + top->objectName();
            if (!comesByItself(opened))
                answer.opened << opened;
            QTimer::singleShot(0, top, [top] { top->close(); });
        }
    // A toast going later is no answer of the next click.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* toast = qobject_cast<vorq::Toast*>(widget))
            toast->hide();
    testsupport::pumpFor(50);
    return answer;
}

} // namespace sweep
