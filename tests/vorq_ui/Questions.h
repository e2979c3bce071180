#pragma once

#include "vorq_ui_base/CommonDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>

// Answers to what a case's click opens in a nested event loop (a modal question, a menu).
namespace uitest {

// Runs the step once `find` answers a widget, or with null after the time. The polling
// timer belongs to the application, not to the step, so nothing of it holds itself and a
// poll still waiting when the program ends goes with it. A poll outliving its case (the
// cases of a suite share a process) ends unrun: its step never answers another case's
// dialog.
inline void whenUp(std::function<QWidget*()> find, std::function<void(QWidget*)> step, int timeoutMs = 5000)
{
    auto* poll = new QTimer(QCoreApplication::instance());
    int tries = 0;
    const ::testing::TestInfo* const owner = ::testing::UnitTest::GetInstance()->current_test_info();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, find, step, tries, timeoutMs, owner]() mutable {
        if (::testing::UnitTest::GetInstance()->current_test_info() != owner) {
            poll->stop();
            poll->deleteLater();
            return;
        }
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

// The next popup menu once it is on the screen: the platform's showing of it has come in.
// A menu answered before that (closed, an entry chosen by a key) is made the active window
// by its showing once it is gone, and the keys that follow go nowhere.
inline void whenMenu(std::function<void(QMenu*)> step)
{
    whenUp(
        []() -> QWidget* {
            QWidget* popup = QApplication::activePopupWidget();
            return popup && popup->windowHandle() && popup->windowHandle()->isExposed() ? popup : nullptr;
        },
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

// Closes what waits for an answer in a nested loop, the popups first, then the modal dialogs
// from the newest: a case whose wait gave up fails, and its process goes on to its next case.
// The classes closed, newest first.
inline QStringList closeWhatIsUp()
{
    QStringList closed;
    for (int left = 20; left > 0; --left) {
        QWidget* up = QApplication::activePopupWidget();
        if (!up)
            up = QApplication::activeModalWidget();
        if (!up)
            break;
        closed << QString::fromLatin1(up->metaObject()->className());
        if (auto* dialog = qobject_cast<QDialog*>(up))
            dialog->reject();
        else
            up->close();
    }
    return closed;
}

// Runs the step from inside the loop of the next modal dialog of the type (one `which` takes,
// when given), once it is the one up. None in time fails the case, as does a step that leaves
// its dialog waiting; either way what is up then is closed, so that the dialog's loop ends and
// the case with it (another dialog come up over the one awaited never holds it).
template <typename Dialog>
void whenModalOf(std::function<void(Dialog*)> step, std::function<bool(Dialog*)> which = {},
                 int timeoutMs = 20000)
{
    const char* const wanted = Dialog::staticMetaObject.className();
    whenUp(
        [which]() -> QWidget* {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            return dialog && dialog->isVisible() && (!which || which(dialog)) ? dialog : nullptr;
        },
        [step, wanted](QWidget* up) {
            const QPointer<Dialog> dialog = qobject_cast<Dialog*>(up);
            std::string failed;
            if (dialog) {
                step(dialog);
                if (!dialog || QApplication::activeModalWidget() != dialog)
                    return;
                failed = std::string("the step left the ") + wanted + " waiting";
            } else {
                const QWidget* other = QApplication::activeModalWidget();
                const QLabel* text = other ? other->findChild<QLabel*>(QStringLiteral("CommonTipText")) : nullptr;
                failed = std::string("no awaited ") + wanted + " came up in time; the modal up: "
                         + (other ? other->metaObject()->className() : "none")
                         + (text ? " saying \"" + text->text().toStdString() + "\"" : std::string());
            }
            ADD_FAILURE() << failed << "; closed: " << closeWhatIsUp().join(QStringLiteral(", ")).toStdString();
        },
        timeoutMs);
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
