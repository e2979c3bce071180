#include "LoginWindowTest.h"

#include "common/Languages.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_application/login/LoginHandle.h"
#include "vorq_application/login/MobileSmsWidget.h"
#include "vorq_application/login/PasswordLineEdit.h"
#include "vorq_application/login/UserLoginingWidget.h"
#include "vorq_application/login/UserNameLineEdit.h"
#include "vorq_application/login/UserPassWidget.h"
#include "vorq_core/LoginService.h"
#include "vorq_ui/title/UserStateItemWidget.h"
#include "vorq_ui/title/UserStateSwitchWidget.h"
#include "vorq_ui_base/SwitchButton.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/VORQUnique.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/PushButton.h"

#include <json/json.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QContextMenuEvent>
#include <QTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using testsupport::pumpUntil;
using vorq::UserPassWidget;

namespace {

class LoginFormTest : public LoginWindowTest
{
protected:
    static int received(const std::string& type)
    {
        int count = 0;
        for (const Json::Value& packet : standIn().received())
            if (packet["type"].asString() == type)
                ++count;
        return count;
    }

    // The form with its name field emptied and the name and password typed.
    static void fill(UserPassWidget& form, const QString& name, const QString& password)
    {
        form.userNameEdit()->clear();
        typeInto(form.userNameEdit(), name);
        form.passwordEdit()->clearPassword();
        typeInto(form.passwordEdit(), password);
    }

    static bool loggingIn(UserPassWidget& form)
    {
        return form.loginingView()->isVisible() && !form.userWidget()->isVisible();
    }

    static QString errorTip(UserPassWidget& form)
    {
        return form.errorTip()->isVisible() ? form.errorTip()->text() : QString();
    }
};

TEST_F(LoginFormTest, EmptyFieldsAreRefusedInOrderWithTheFocusOnTheFieldAtFault)
{
    auto form = openForm();
    const int sent = received("auth");

    fill(*form, QString(), QStringLiteral("secret-1"));
    click(form->loginButton());
    EXPECT_TRUE(form->userNameEdit()->errorLabel()->isVisible());
    EXPECT_EQ(QStringLiteral("Enter your username"), form->userNameEdit()->errorLabel()->text());
    EXPECT_EQ(form->userNameEdit(), form->window()->focusWidget());

    // The name field takes no blanks; the password is sent as typed, blanks too.
    fill(*form, QStringLiteral("  ") + account("Agent02") + QStringLiteral(" "), QString());
    EXPECT_EQ(account("Agent02"), form->userNameEdit()->text());
    click(form->loginButton());
    EXPECT_EQ(QStringLiteral("Enter your password"), form->passwordEdit()->errorLabel()->text());
    EXPECT_TRUE(form->passwordEdit()->errorLabel()->isVisible());
    EXPECT_FALSE(form->userNameEdit()->errorLabel()->isVisible());
    EXPECT_EQ(form->passwordEdit(), form->window()->focusWidget());
    EXPECT_EQ(sent, received("auth"));

    typeInto(form->passwordEdit(), QStringLiteral("   "));
    EXPECT_FALSE(form->passwordEdit()->errorLabel()->isVisible()) << "an edit clears the error";
    QSignalSpy success(form.get(), &UserPassWidget::sigLoginSuccess);
    QTest::keyClick(form->passwordEdit(), Qt::Key_Return);
    EXPECT_TRUE(loggingIn(*form));
    ASSERT_TRUE(success.wait(15000));
    // The program's name after the agent's, in the language shown and again after a switch.
    EXPECT_EQ(account("Agent02") + QStringLiteral(" - Tallo workbench"), QGuiApplication::applicationDisplayName());
    {
        const testsupport::InChinese chinese;
        EXPECT_EQ(account("Agent02") + QStringLiteral("-Tallo工作台"), QGuiApplication::applicationDisplayName());
    }
    EXPECT_EQ(account("Agent02") + QStringLiteral(" - Tallo workbench"), QGuiApplication::applicationDisplayName());
    EXPECT_TRUE(VORQUnique::Instance()->IsAttached()) << "the logged-in account stays taken";
    bool passwordSent = false;
    for (const Json::Value& packet : standIn().received())
        passwordSent |= packet["type"].asString() == "auth" && !packet["body"]["token"].asString().empty();
    EXPECT_TRUE(passwordSent);
}

TEST_F(LoginFormTest, AnAccountAnotherProcessHoldsIsNotSent)
{
    ASSERT_TRUE(holdAccountLock(account("Agent03")));
    auto form = openForm();
    const int sent = received("auth");
    fill(*form, account("Agent03"), QStringLiteral("secret-3"));
    click(form->loginButton());
    EXPECT_EQ(QStringLiteral("This account is already logged in"), errorTip(*form));
    EXPECT_FALSE(loggingIn(*form));
    EXPECT_EQ(account("Agent03"), form->userNameEdit()->text());
    EXPECT_EQ(QStringLiteral("secret-3"), form->passwordEdit()->text());
    QTest::qWait(300);
    EXPECT_EQ(sent, received("auth"));
    EXPECT_FALSE(VORQUnique::Instance()->IsAttached());
}

TEST_F(LoginFormTest, AFailedLoginGivesTheAccountBackAndShowsTheServersTextBelowItsOwn)
{
    auto form = openForm();
    standIn().handle("auth", [](const Json::Value&) {
        return devserver::Reply::failure(7, "password error", "auth_result").after(300);
    });
    fill(*form, account("Agent04"), QStringLiteral("wrong"));
    click(form->loginButton());
    EXPECT_TRUE(loggingIn(*form));
    EXPECT_TRUE(VORQUnique::Instance()->IsUserAlreadyLogin(account("Agent04")))
        << "taken before the login is sent";
    ASSERT_TRUE(pumpUntil([&] { return !errorTip(*form).isEmpty(); }, 15000));
    EXPECT_EQ(QStringLiteral("Login failed (code 7)\nServer: password error"), errorTip(*form));
    EXPECT_GE(form->errorTip()->height(), 2 * form->errorTip()->fontMetrics().lineSpacing()) << "both lines shown";
    EXPECT_FALSE(loggingIn(*form));
    EXPECT_FALSE(VORQUnique::Instance()->IsAttached());
    // The tip stays until the name or the password changes.
    typeInto(form->passwordEdit(), QStringLiteral("x"));
    EXPECT_FALSE(form->errorTip()->isVisible());
}

// The verification's success logs in with the account taken again when a failure meanwhile
// gave it back, and not at all when another process took it in between.
TEST_F(LoginFormTest, AVerifiedLoginTakesTheAccountAgain)
{
    for (const bool takenMeanwhile : {false, true}) {
        const QString name = account(takenMeanwhile ? "Agent06" : "Agent05");
        auto form = openForm();
        standIn().handle("auth", [](const Json::Value&) {
            return devserver::Reply::failure(7, "password error", "auth_result").after(300);
        });
        fill(*form, name, QStringLiteral("secret-5"));
        click(form->loginButton());
        ASSERT_TRUE(pumpUntil([&] { return !errorTip(*form).isEmpty(); }, 15000)) << takenMeanwhile;
        ASSERT_FALSE(VORQUnique::Instance()->IsAttached());
        if (takenMeanwhile) {
            ASSERT_TRUE(holdAccountLock(name));
        }

        const int sent = received("auth");
        ASSERT_TRUE(QMetaObject::invokeMethod(form.get(), "slotVerifyResult", Q_ARG(QString, QStringLiteral("trace-5"))));
        if (takenMeanwhile) {
            EXPECT_FALSE(VORQUnique::Instance()->IsAttached());
            EXPECT_EQ(QStringLiteral("This account is already logged in"), errorTip(*form));
            EXPECT_FALSE(loggingIn(*form));
            QTest::qWait(300);
            EXPECT_EQ(sent, received("auth"));
        } else {
            EXPECT_TRUE(VORQUnique::Instance()->IsAttached());
            EXPECT_TRUE(VORQUnique::Instance()->IsUserAlreadyLogin(name));
            EXPECT_TRUE(loggingIn(*form));
            EXPECT_TRUE(pumpUntil([&] { return received("auth") > sent; }, 15000));
            // The second failure gives it back again.
            ASSERT_TRUE(pumpUntil([&] { return !loggingIn(*form); }, 15000));
            EXPECT_FALSE(VORQUnique::Instance()->IsAttached());
        }
    }
}

TEST_F(LoginFormTest, CancelIsArmedAfter200MsAndGivesTheAccountBack)
{
    auto form = openForm();
    standIn().silence("auth");
    fill(*form, account("Agent05"), QStringLiteral("secret-5"));
    click(form->loginButton());
    ASSERT_TRUE(loggingIn(*form));
    vorq::PushButton* cancel = form->loginingView()->cancelButton();
    EXPECT_FALSE(cancel->isEnabled());
    QSignalSpy cancelled(form->loginingView(), &vorq::UserLoginingWidget::sigCancleLogin);
    click(cancel);
    EXPECT_EQ(0, cancelled.count());
    ASSERT_TRUE(pumpUntil([cancel] { return cancel->isEnabled(); }, 2000));
    click(cancel);
    EXPECT_EQ(1, cancelled.count());
    ASSERT_TRUE(pumpUntil([&] { return !loggingIn(*form); }, 10000));
    EXPECT_EQ(QStringLiteral("Login canceled"), errorTip(*form));
    EXPECT_FALSE(VORQUnique::Instance()->IsUserAlreadyLogin(account("Agent05")));
}

TEST_F(LoginFormTest, TheFirstRememberedAccountLogsInByItselfAfterLoadingOnly)
{
    rememberAccount(account("Agent06"), QStringLiteral("secret-6"), true, true);
    {
        auto form = openForm();
        EXPECT_EQ(account("Agent06"), form->userNameEdit()->text());
        EXPECT_TRUE(form->passwordEdit()->isRemembered());
        EXPECT_TRUE(form->autoLoginCheckBox()->isChecked());
        EXPECT_TRUE(loggingIn(*form)) << "the automatic login starts after the list is loaded";
        form->loginHandle()->cancelLogin();
        ASSERT_TRUE(pumpUntil([&] { return !loggingIn(*form); }, 10000));
    }

    // Another account on top; once it is removed the automatic one is first again, and
    // the reloaded list starts nothing.
    rememberAccount(account("Agent07"), QStringLiteral("secret-7"), true, false);
    auto form = openForm();
    ASSERT_EQ(account("Agent07"), form->userNameEdit()->text());
    EXPECT_FALSE(loggingIn(*form));
    const int sent = received("auth");
    QSignalSpy updated(form->loginHandle(), &vorq::LoginHandle::sigUpdateUsers);
    form->loginHandle()->removeUser(account("Agent07"));
    ASSERT_TRUE(updated.wait(10000));
    EXPECT_EQ(account("Agent06"), form->userNameEdit()->text());
    EXPECT_TRUE(form->autoLoginCheckBox()->isChecked());
    QTest::qWait(300);
    EXPECT_FALSE(loggingIn(*form));
    EXPECT_EQ(sent, received("auth"));
}

// The first keys typed at a start go where the agent goes on: the password of a remembered
// account, Enter on the button with a remembered password.
TEST_F(LoginFormTest, TheKeyboardStartsInTheFieldTheAgentFillsNext)
{
    rememberAccount(account("Agent17"), QStringLiteral("secret-17"), false, false);
    {
        auto form = openForm();
        ASSERT_EQ(account("Agent17"), form->userNameEdit()->text());
        EXPECT_EQ(form->passwordEdit(), form->window()->focusWidget());
        QTest::keyClicks(form->window()->focusWidget(), QStringLiteral("typed-17"));
        EXPECT_EQ(QStringLiteral("typed-17"), form->passwordEdit()->text());
        EXPECT_EQ(account("Agent17"), form->userNameEdit()->text());
    }
    rememberAccount(account("Agent18"), QStringLiteral("secret-18"), true, false);
    auto form = openForm();
    ASSERT_EQ(account("Agent18"), form->userNameEdit()->text());
    ASSERT_TRUE(form->passwordEdit()->isRemembered());
    EXPECT_EQ(form->loginButton(), form->window()->focusWidget());
}

// Tab walks the form as it is drawn, top to bottom: the choices under the password come
// before Log in under them.
TEST_F(LoginFormTest, TabWalksTheFormAsItIsDrawn)
{
    auto form = openForm();
    form->userNameEdit()->setFocus();
    QStringList walked;
    for (int i = 0; i < 7; ++i) {
        QWidget* now = QApplication::focusWidget() ? QApplication::focusWidget() : form->window()->focusWidget();
        ASSERT_NE(now, nullptr);
        walked << now->objectName();
        QTest::keyClick(now, Qt::Key_Tab);
    }
    EXPECT_EQ(walked.join(QLatin1Char(' ')).toStdString(),
              "usernameEdit passwordLineEdit savePasswordCheckBox autoLoginCheckBox mergeWindow findPasswordButton "
              "loginButton");
}

// The presence badge, drawn on the avatar above the user name, comes just before it round the
// ring: Shift+Tab from the user name, where the form opens, reaches it, and Tab from the last
// control of the form reaches it before the user name again.
TEST_F(LoginFormTest, TheBadgeAboveTheUserNameComesJustBeforeItRoundTheRing)
{
    auto form = openForm();
    form->userNameEdit()->setFocus();
    const auto now = [&] {
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : form->window()->focusWidget();
        return focus ? focus->objectName().toStdString() + (focus == form->stateBadge() ? " (badge)" : "") : std::string();
    };
    QTest::keyClick(form->userNameEdit(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), form->stateBadge()) << now();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->userNameEdit()) << now();
}

// The presence badge reads 在线 from the start: the chooser it opens ticks that row.
TEST_F(LoginFormTest, TheBadgeOpensTheChooserWithItsPresenceTicked)
{
    auto form = openForm();
    ASSERT_EQ(form->stateBadge()->getState(), 1);
    // The pill is the stop.
    form->stateBadge()->setFocus();
    QTest::keyClick(form->stateBadge(), Qt::Key_Space);
    ASSERT_TRUE(pumpUntil([&] { return form->statePopup()->isVisible(); }, 5000));
    QList<int> ticked;
    for (vorq::UserStateItemWidget* row : form->statePopup()->findChildren<vorq::UserStateItemWidget*>())
        if (row->isVisibleTo(form->statePopup()) && row->getSelectBtnPtr()->isChecked())
            ticked << row->stateValue();
    EXPECT_EQ(ticked, QList<int>{1});
}

// A handle gone before the remembered accounts arrive frees them: the sanitized run
// reports them as a leak otherwise.
TEST_F(LoginFormTest, AccountsThatArriveAfterTheHandleWentAreFreed)
{
    rememberAccount(account("Agent09"), QStringLiteral("secret-9"), false, false);
    delete new vorq::LoginHandle;
    // The answers come in order: once a later handle has its accounts, the first's came.
    vorq::LoginHandle later;
    QSignalSpy loaded(&later, &vorq::LoginHandle::sigLoadUsers);
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_TRUE(later.userNames().contains(account("Agent09")));
}

TEST_F(LoginFormTest, RememberAndAutomaticLoginGoTogether)
{
    auto form = openForm();
    fill(*form, account("Agent08"), QStringLiteral("secret-8"));
    EXPECT_FALSE(form->savePasswordCheckBox()->isChecked());
    click(form->autoLoginCheckBox());
    EXPECT_TRUE(form->autoLoginCheckBox()->isChecked());
    EXPECT_TRUE(form->savePasswordCheckBox()->isChecked());
    click(form->savePasswordCheckBox());
    EXPECT_FALSE(form->savePasswordCheckBox()->isChecked());
    EXPECT_FALSE(form->autoLoginCheckBox()->isChecked());
}

TEST_F(LoginFormTest, AnyEditOfARememberedPasswordStartsANewOne)
{
    rememberAccount(account("Agent09"), QStringLiteral("secret-9"), true, false);
    auto form = openForm();
    vorq::PasswordLineEdit* password = form->passwordEdit();
    ASSERT_EQ(account("Agent09"), form->userNameEdit()->text());
    ASSERT_TRUE(password->isRemembered());
    ASSERT_EQ(QStringLiteral("secret-9"), password->text());

    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    password->setFocus();
    QTest::keyClick(password, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(QStringLiteral("pasted"), password->text()) << "Ctrl+V";
    EXPECT_FALSE(password->isRemembered());
    QTest::keyClicks(password, QStringLiteral("1"));
    EXPECT_EQ(QStringLiteral("pasted1"), password->text());

    password->setRememberedPassword(QStringLiteral("secret-9"));
    password->end(false);
    QTest::keyClick(password, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(QStringLiteral("pasted"), password->text()) << "Shift+Insert";

    password->setRememberedPassword(QStringLiteral("secret-9"));
    QTest::keyClicks(password, QStringLiteral("a"));
    EXPECT_EQ(QStringLiteral("a"), password->text());

    // A change of the name forgets it too.
    password->setRememberedPassword(QStringLiteral("secret-9"));
    typeInto(form->userNameEdit(), QStringLiteral("x"));
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_FALSE(password->isRemembered());
}

TEST_F(LoginFormTest, ARememberedPasswordCannotBeShownAndTheMenuOnlyPastes)
{
    rememberAccount(account("Agent16"), QStringLiteral("secret-16"), true, false);
    auto form = openForm();
    vorq::PasswordLineEdit* password = form->passwordEdit();
    ASSERT_TRUE(password->isRemembered());
    auto* toggle = password->findChild<QPushButton*>(QStringLiteral("parvu_password_show_button"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isVisible());
    EXPECT_EQ(QLineEdit::Password, password->echoMode());

    QGuiApplication::clipboard()->setText(QStringLiteral("menu-paste"));
    QStringList entries;
    QTimer::singleShot(100, password, [&entries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            entries.append(action->text());
        menu->actions().value(0)->trigger();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), password->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(password, &event);
    EXPECT_EQ(QStringList{QStringLiteral("Paste (P)")}, entries);
    EXPECT_EQ(QStringLiteral("menu-paste"), password->text());
    EXPECT_FALSE(password->isRemembered());
    QTest::keyClicks(password, QStringLiteral("2"));
    EXPECT_EQ(QStringLiteral("menu-paste2"), password->text());
    EXPECT_TRUE(toggle->isVisible()) << "typed text can be shown";
}

// The merchant security check of a "kiv" account asks for a code sent to its phone.
class SmsStepTest : public LoginFormTest
{
protected:
    void SetUp() override
    {
        LoginFormTest::SetUp();
        devserver::PacketHandler auth = standIn().handlerOf("auth");
        standIn().handle("auth", [auth](const Json::Value& request) {
            devserver::Reply reply = auth(request);
            for (Json::Value& packet : reply.packets)
                if (packet["type"].asString() == "auth_result")
                    packet["body"]["waiterType"] = "kiv";
            return reply;
        });
        Json::Value check(Json::objectValue);
        check["success"] = true;
        check["needCheck"] = true;
        check["checkWay"] = "PHONE_CHECK";
        check["requestSequence"] = 17;
        check["phone"] = "138****0000";
        standIn().answer("kiv_security_type_get", check);
        m_receivedBefore = standIn().receivedCount();
    }

    // This case's: the stand-in serves the process's cases one after another.
    std::vector<Json::Value> phoneVerifications() const
    {
        std::vector<Json::Value> bodies;
        const std::vector<Json::Value> received = standIn().received();
        for (std::size_t i = m_receivedBefore; i < received.size(); ++i)
            if (received[i]["type"].asString() == "seller_phone_verify")
                bodies.push_back(received[i]["body"]);
        return bodies;
    }

    std::size_t m_receivedBefore = 0;
};

TEST_F(SmsStepTest, TheCodeGoesToThePhoneTheCheckNamedAndLogsIn)
{
    auto form = openForm();
    fill(*form, account("Merchant01"), QStringLiteral("secret-m"));
    click(form->loginButton());
    vorq::MobileSmsWidget* sms = form->smsWidget();
    ASSERT_TRUE(pumpUntil([sms] { return sms->isVisible(); }, 15000)) << errorTip(*form).toStdString();
    EXPECT_FALSE(loggingIn(*form));
    EXPECT_EQ(QStringLiteral("138****0000"), sms->mobileEdit()->text());
    EXPECT_FALSE(sms->mobileEdit()->isEnabled());

    click(sms->codeButton());
    EXPECT_EQ(QStringLiteral("Again in 60 s"), sms->codeButton()->text());
    EXPECT_FALSE(sms->codeButton()->isEnabled());
    ASSERT_TRUE(pumpUntil([this] { return !phoneVerifications().empty(); }, 10000));
    EXPECT_EQ(2, phoneVerifications().front()["type"].asInt());
    EXPECT_EQ("138****0000", phoneVerifications().front()["phone"].asString());
    ASSERT_TRUE(pumpUntil([sms] { return sms->codeButton()->text() != QStringLiteral("Again in 60 s"); }, 5000));
    EXPECT_EQ(QStringLiteral("Again in 59 s"), sms->codeButton()->text()) << "the first tick";

    // The name and the password still come first; then the code.
    click(form->loginButton());
    EXPECT_EQ(QStringLiteral("Enter the verification code"), sms->errorLabel()->text());
    EXPECT_TRUE(sms->errorLabel()->isVisible());
    typeInto(sms->codeEdit(), QStringLiteral(" 123456 "));
    EXPECT_TRUE(sms->codeButton()->isEnabled()) << "an edit enables the button during the countdown";
    QSignalSpy success(form.get(), &UserPassWidget::sigLoginSuccess);
    click(form->loginButton());
    ASSERT_TRUE(success.wait(15000));
    QTest::qWait(300);
    EXPECT_EQ(1, success.count()) << "the code's answer and the login's result are one success";
    ASSERT_EQ(2u, phoneVerifications().size());
    EXPECT_EQ(3, phoneVerifications().back()["type"].asInt());
    EXPECT_EQ("123456", phoneVerifications().back()["code"].asString());
}

TEST_F(SmsStepTest, TheCountdownEndsOneTickAfterZero)
{
    auto form = openForm();
    fill(*form, account("Merchant02"), QStringLiteral("secret-m"));
    click(form->loginButton());
    vorq::MobileSmsWidget* sms = form->smsWidget();
    ASSERT_TRUE(pumpUntil([sms] { return sms->isVisible(); }, 15000));
    // Sixty ticks of 50 ms stand for the minute.
    sms->setTickInterval(50);
    click(sms->codeButton());
    ASSERT_TRUE(pumpUntil([sms] { return sms->codeButton()->text() == QStringLiteral("Again in 0 s"); }, 15000));
    EXPECT_FALSE(sms->codeButton()->isEnabled());
    ASSERT_TRUE(pumpUntil([sms] { return sms->codeButton()->isEnabled(); }, 1500));
    EXPECT_EQ(QStringLiteral("Get verification code"), sms->codeButton()->text());
}

TEST_F(SmsStepTest, ARefusedCodeFailsWithTheGenericTextAndKeepsTheStep)
{
    standIn().handle("seller_phone_verify", [](const Json::Value& request) {
        Json::Value body(Json::objectValue);
        body["type"] = request["body"]["type"];
        body["send"] = false;
        body["check"] = false;
        body["msg"] = request["body"]["type"].asInt() == 3 ? "wrong code" : "";
        return devserver::Reply::body(body);
    });
    auto form = openForm();
    fill(*form, account("Merchant03"), QStringLiteral("secret-m"));
    click(form->loginButton());
    vorq::MobileSmsWidget* sms = form->smsWidget();
    ASSERT_TRUE(pumpUntil([sms] { return sms->isVisible(); }, 15000));
    click(sms->codeButton());
    ASSERT_TRUE(pumpUntil([&] { return !errorTip(*form).isEmpty(); }, 10000));
    EXPECT_EQ(QStringLiteral("Login failed (code 0)"), errorTip(*form));
    typeInto(sms->codeEdit(), QStringLiteral("999"));
    click(form->loginButton());
    ASSERT_TRUE(pumpUntil([&] { return errorTip(*form) == QStringLiteral("Login failed (code 0)\nServer: wrong code"); }, 10000));
    EXPECT_TRUE(sms->isVisible()) << "the step stays";
    EXPECT_FALSE(VORQUnique::Instance()->IsAttached());
    // A change of the name leaves the step.
    typeInto(form->userNameEdit(), QStringLiteral("x"));
    EXPECT_FALSE(sms->isVisible());
    EXPECT_TRUE(sms->mobileEdit()->text().isEmpty());
}

} // namespace
