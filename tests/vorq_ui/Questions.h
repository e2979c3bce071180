#pragma once

#include "vorq_ui_base/CommonDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Answers to what a case's click opens in a nested event loop (a modal question, a menu).
namespace uitest {

// The owner of the polls still waiting: a child of the application, so that a poll still
// waiting when the program ends goes with it.
inline QObject& waitingPolls()
{
    static QObject* const owner = new QObject(QCoreApplication::instance());
    return *owner;
}

// Ends the polls still waiting, as a case ends: a step of one case (a tip it waited for in
// vain) never answers a window of the next case in the same process.
inline void dropWaitingPolls()
{
    qDeleteAll(waitingPolls().children());
}

// Runs the step once `find` answers a widget, or with null after the time. The polling
// timer belongs to waitingPolls(), not to the step, so nothing of it holds itself.
inline void whenUp(std::function<QWidget*()> find, std::function<void(QWidget*)> step, int timeoutMs = 5000)
{
    auto* poll = new QTimer(&waitingPolls());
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

// The next modal dialog other than notThis.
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

// Answers the next modal question (a vorq::CommonTipDialog), confirming or cancelling it
// as its buttons do. The answer holds the question's text once it was asked, and stays
// empty when none came in time.
inline std::shared_ptr<QString> answerNextQuestion(bool confirm, int timeoutMs = 20000)
{
    auto question = std::make_shared<QString>();
    whenUp(
        [] {
            auto* dialog = qobject_cast<vorq::CommonTipDialog*>(QApplication::activeModalWidget());
            return dialog && dialog->isVisible() ? dialog : nullptr;
        },
        [question, confirm](QWidget* up) {
            auto* dialog = qobject_cast<vorq::CommonTipDialog*>(up);
            if (!dialog)
                return;
            if (const QLabel* text = dialog->findChild<QLabel*>(QStringLiteral("CommonTipText")))
                *question = text->text();
            if (confirm)
                dialog->confirmAction();
            else
                dialog->cancelAction();
        },
        timeoutMs);
    return question;
}

// The tip dialogs on show over the parent, in the order they were made.
inline QList<vorq::CommonTipDialog*> shownTips(QWidget* parent)
{
    QList<vorq::CommonTipDialog*> open;
    for (vorq::CommonTipDialog* dialog : parent->findChildren<vorq::CommonTipDialog*>())
        if (dialog->isVisible())
            open << dialog;
    return open;
}

// Closes the tip dialogs run modally while it lives, keeping their texts.
class TipCatcher
{
public:
    TipCatcher()
    {
        auto texts = m_texts;
        QObject::connect(&m_timer, &QTimer::timeout, [texts] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* tip = qobject_cast<vorq::CommonTipDialog*>(w);
                if (!tip || !tip->isVisible())
                    continue;
                for (QLabel* label : tip->findChildren<QLabel*>())
                    if (!label->text().isEmpty() && label->isVisible())
                        *texts << label->text();
                tip->cancelAction();
            }
        });
        m_timer.start(20);
    }
    QStringList texts() const { return *m_texts; }

private:
    std::shared_ptr<QStringList> m_texts = std::make_shared<QStringList>();
    QTimer m_timer;
};

} // namespace uitest
