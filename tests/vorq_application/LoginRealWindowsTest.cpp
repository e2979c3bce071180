/*
 * Drives the login form with real key presses, popups and modal dialogs, and checks what becomes
 * visible and what the account list holds afterwards. Each case shows and activates its window
 * first, then acts and pumps the event loop until the expected state appears or a time limit
 * passes. Caps Lock is state shared with the whole display, so it is switched by an outside tool
 * and put back after a case. Modal dialogs are answered from a timer set going before the click
 * that opens them.
 */
#include "LoginWindowTest.h"

#include "common/TestSupport.h"
#include "vorq_application/login/CapsLockWidget.h"
#include "vorq_application/login/LoginHandle.h"
#include "vorq_application/login/PasswordLineEdit.h"
#include "vorq_application/login/UserDelDlg.h"
#include "vorq_application/login/UserNameLineEdit.h"
#include "vorq_application/login/UserPassWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using testsupport::pumpUntil;

namespace {

// The login window's cases that need a window system: keys of the X server, popups at
// global places, modal dialogs.
class RealWindowsLoginTest : public LoginWindowTest
{
protected:
    // Runs even when a fatal assertion ended the case early, so a case that stopped between its
    // two presses of Caps Lock still leaves the lock off for the next one.
    void TearDown() override
    {
        // The lock state outlives the case in the X server.
        if (vorq::PasswordLineEdit::capsLockOn())
            pressCapsLock();
        LoginWindowTest::TearDown();
    }

    // Toggles the lock rather than setting it, so callers need to know the state beforehand. A
    // failed assertion here leaves only this helper; the calling case runs on.
    static void pressCapsLock()
    {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Caps_Lock")});
        ASSERT_TRUE(xdotool.waitForFinished(10000));
        ASSERT_EQ(0, xdotool.exitCode()) << xdotool.readAllStandardError().toStdString();
    }

    static void activate(QWidget* window)
    {
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, 10000));
    }

    // Runs the action on the first modal dialog of that class once it shows.
    template <class Dialog> static void whenShown(std::function<void(Dialog*)> action)
    {
        // The timer fires inside the dialog's own event loop too, which is how the action gets to
        // run while the code that opened the dialog is still blocked.
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible()) {
                    // Deletion is deferred because this lambda belongs to the timer's connection
                    // and is still running. Stopping before the action keeps a further tick from
                    // running it twice if the action processes events.
                    poll->deleteLater();
                    poll->stop();
                    action(dialog);
                    return;
                }
        });
        poll->start(50);
    }
};

TEST_F(RealWindowsLoginTest, CapsLockShowsTheBubbleUnderThePasswordForThreeSeconds)
{
    // The press below toggles, so starting with the lock on would switch it off and no bubble
    // could be expected.
    ASSERT_FALSE(vorq::PasswordLineEdit::capsLockOn());
    auto form = openForm();
    activate(form.get());
    vorq::PasswordLineEdit* password = form->passwordEdit();
    password->setFocus();
    ASSERT_TRUE(pumpUntil([password] { return password->hasFocus(); }, 5000));
    vorq::CapsLockWidget* bubble = form->capsHint()->capsHint();
    EXPECT_FALSE(bubble->isVisible());

    pressCapsLock();
    ASSERT_TRUE(pumpUntil([bubble] { return bubble->isVisible(); }, 5000));
    EXPECT_TRUE(vorq::PasswordLineEdit::capsLockOn());
    EXPECT_EQ(password->parentWidget(), bubble->parentWidget());
    // QRect's bottom is the last row inside the field, hence the 1 to step out of it, then a gap
    // of 5. A field at y 0 and 32 high has its bottom at 31, so the bubble starts at 37.
    EXPECT_EQ(password->geometry().bottomLeft() + QPoint(0, 1 + 5), bubble->pos());
    EXPECT_EQ(QSize(328, 30), bubble->size());
    EXPECT_TRUE(password->findChild<QLabel*>(QStringLiteral("parvu_password_caps_label"))->isVisible());
    QElapsedTimer shown;
    shown.start();
    auto* hideTimer = form->capsHint()->findChild<QTimer*>();
    ASSERT_NE(hideTimer, nullptr);
    EXPECT_TRUE(hideTimer->isActive());
    EXPECT_TRUE(hideTimer->isSingleShot());
    EXPECT_EQ(3000, hideTimer->interval());
    ASSERT_TRUE(pumpUntil([bubble] { return !bubble->isVisible(); }, 10000));
    // Seen a little after it showed, so a little less than the three seconds.
    EXPECT_GE(shown.elapsed(), 2000);

    // Off again: the mark goes with the key's release.
    pressCapsLock();
    auto* mark = password->findChild<QLabel*>(QStringLiteral("parvu_password_caps_label"));
    ASSERT_TRUE(pumpUntil([mark] { return !mark->isVisible(); }, 5000));
    EXPECT_FALSE(vorq::PasswordLineEdit::capsLockOn());
    EXPECT_FALSE(bubble->isVisible());
}

TEST_F(RealWindowsLoginTest, TheAccountListIsTenRowsHighAtMost)
{
    QWidget window;
    window.resize(400, 200);
    auto* field = new vorq::UserNameLineEdit(&window);
    field->setGeometry(20, 20, 324, 32);
    activate(&window);
    // An empty list, one below the limit, one exactly at it and one above it. The same field
    // serves all four, so each turn has to end with the popup closed.
    for (int count : {0, 3, 10, 12}) {
        SCOPED_TRACE(count);
        QStringList names;
        for (int i = 0; i < count; ++i)
            names.append(QStringLiteral("Agent%1").arg(i, 2, 10, QLatin1Char('0')));
        field->setUsers(names);
        click(field->popupButton());
        if (count == 0) {
            EXPECT_FALSE(field->popup()->isVisible());
            continue;
        }
        ASSERT_TRUE(pumpUntil([field] { return field->popup()->isVisible(); }, 5000));
        // Rows are 32 high with 24 added around them: 3 names give 120, while 10 and 12 names both
        // give 344.
        EXPECT_EQ(std::min(count, 10) * 32 + 24, field->popup()->height());
        EXPECT_EQ(field->mapToGlobal(QPoint(0, field->height())), field->popup()->pos());
        EXPECT_TRUE(field->popupButton()->property("showed").toBool());
        // Picking a row puts its name into the field.
        QWidget* row = field->popup()->rows().at(count - 1);
        // Picks the last name; with 12 names that is index 11, beyond the ten rows the popup's
        // height has room for.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(10, row->height() / 2));
        EXPECT_FALSE(field->popup()->isVisible());
        EXPECT_EQ(names.last(), field->text());
        EXPECT_FALSE(field->popupButton()->property("showed").toBool());
    }
}

TEST_F(RealWindowsLoginTest, AnAccountLeavesTheListOnlyWhenTheDialogIsConfirmed)
{
    rememberAccount(account("Agent13"), QStringLiteral("secret-13"), false, false);
    auto form = openForm();
    activate(form.get());
    vorq::UserNameLineEdit* field = form->userNameEdit();
    // Without this, the final check that the account is gone could pass though nothing had been
    // removed.
    ASSERT_TRUE(form->loginHandle()->userNames().contains(account("Agent13")));

    // Goes the whole way from the popup through the row's delete button to the dialog, and answers
    // with the button of the given object name.
    const auto removeThroughDialog = [&](const char* button) {
        click(field->popupButton());
        ASSERT_TRUE(pumpUntil([field] { return field->popup()->isVisible(); }, 5000));
        vorq::UserDelComboItem* row = nullptr;
        for (vorq::UserDelComboItem* candidate : field->popup()->rows())
            if (candidate->name() == account("Agent13"))
                row = candidate;
        ASSERT_NE(row, nullptr);
        // Shared with the timer's copy of the action, so the string stays valid even if this
        // lambda returns early.
        auto asked = std::make_shared<QString>();
        // Has to be set up before the delete button is clicked: the question is compared right
        // after that click, so the dialog must have been answered by then.
        whenShown<vorq::UserDelDlg>([asked, button](vorq::UserDelDlg* dialog) {
            *asked = dialog->findChild<vorq::UserDeleteWidget*>()->textLabel()->text();
            QTest::mouseClick(dialog->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
        });
        click(row->deleteButton());
        EXPECT_FALSE(field->popup()->isVisible());
        EXPECT_EQ(QStringLiteral("Remove %1 from the list?").arg(account("Agent13")), *asked);
    };

    removeThroughDialog("cancleBtn");
    // A removal that doesn't happen sends no signal to wait for, so a mistaken one gets half a
    // second to show itself.
    testsupport::pumpFor(500);
    EXPECT_TRUE(form->loginHandle()->userNames().contains(account("Agent13")));

    // Listens before the dialog is confirmed, since the update may arrive while the click is still
    // being handled. QSignalSpy's wait only notices signals emitted after it is called, which is
    // why the count is looked at first.
    QSignalSpy updated(form->loginHandle(), &vorq::LoginHandle::sigUpdateUsers);
    removeThroughDialog("confirmBtn");
    ASSERT_TRUE(updated.count() > 0 || updated.wait(10000));
    EXPECT_FALSE(form->loginHandle()->userNames().contains(account("Agent13")));
}

} // namespace
