#pragma once

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Steps a case takes inside a popup menu's or a modal dialog's own event loop.
namespace popupsteps {

// Runs the step once the next popup menu or modal dialog is up (or with none after the
// time). The polling timer belongs to the application, so one still waiting when the
// program ends goes with it.
inline void whenUp(std::function<QWidget*()> find, std::function<void(QWidget*)> step, int timeoutMs = 5000)
{
    auto* poll = new QTimer(QCoreApplication::instance());
    int tries = 0;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, find, step, tries, timeoutMs]() mutable {
        poll->setInterval(10);
        QWidget* up = find();
        if (!up && ++tries <= timeoutMs / 10)
            return;
        poll->stop();
        poll->deleteLater();
        step(up);
    });
    poll->start(0);
}

inline void whenMenu(std::function<void(QMenu*)> step)
{
    whenUp([] { return QApplication::activePopupWidget(); },
           [step](QWidget* up) { step(qobject_cast<QMenu*>(up)); });
}

inline void whenModal(QWidget* notThis, std::function<void(QWidget*)> step, int timeoutMs = 5000)
{
    QPointer<QWidget> skip(notThis);
    whenUp(
        [skip] {
            QWidget* modal = QApplication::activeModalWidget();
            return modal && modal != skip ? modal : nullptr;
        },
        step, timeoutMs);
}

// Closes the menu and chooses the action by its text.
inline void choose(QMenu* menu, const QString& text)
{
    if (!menu)
        return;
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            menu->close();
            action->trigger();
            return;
        }
    }
    menu->close();
}

} // namespace popupsteps
