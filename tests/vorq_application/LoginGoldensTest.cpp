#include "LoginWindowTest.h"

#include "common/GoldenMutations.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_application/login/CapsLockWidget.h"
#include "vorq_application/login/LoginDlg.h"
#include "vorq_application/login/PasswordLineEdit.h"
#include "vorq_application/login/UserNameLineEdit.h"
#include "vorq_application/login/UserPassWidget.h"
#include "vorq_application/login/LoginHandle.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

const char kGoldens[] = VORQ_APPLICATION_TESTS_DIR "/goldens";

class LoginGoldensTest : public testsupport::InEachLanguage, public LoginWindowTest
{
    // What a check of the language leaves out: the stand-in's refusal, in the server's words.
    const testsupport::GivenTexts m_given{QStringList{QStringLiteral("The password is wrong")}};
protected:
    // The window remembers the workbench's own agent last, as it logged in at the start,
    // whichever accounts the process's earlier cases logged in.
    void SetUp() override
    {
        LoginWindowTest::SetUp();
        rememberAccount(QStringLiteral("Agent01"), QStringLiteral("secret-1"), false, false);
    }

    // The login window at the origin, its remembered accounts loaded.
    static vorq::LoginDlg* openWindow()
    {
        auto* window = new vorq::LoginDlg();
        QSignalSpy loaded(window->userPassWidget()->loginHandle(), &vorq::LoginHandle::sigLoadUsers);
        window->move(0, 0);
        window->show();
        EXPECT_TRUE(loaded.count() > 0 || loaded.wait(10000));
        QTest::qWait(0);
        return window;
    }

    static QWidget* capsBubble()
    {
        vorq::LoginDlg* window = openWindow();
        vorq::PasswordLineEdit* password = window->userPassWidget()->passwordEdit();
        // The remembered account leaves the keyboard in the password field; the picture is
        // taken without its caret, and the bubble told after the focus moved, as a focus
        // leaving the field takes the bubble with it.
        window->userPassWidget()->loginButton()->setFocus();
        // Without a window system the field never finds Caps Lock on: it is told.
        emit password->sigCapsLock(true);
        return window;
    }
};

TEST_P(LoginGoldensTest, TheWindowWithAnErrorTipAndWithTheCapsBubble)
{
    const int dpi = GetParam().dpi;
    const QString tip = QStringLiteral("login_error_tip_%1").arg(dpi);
    testsupport::GoldenResult result = testsupport::matchesGolden(kGoldens, tip, dpi, "geekblue", []() -> QWidget* {
        standIn().fail("auth", 7, "The password is wrong, 4 tries left");
        vorq::LoginDlg* window = openWindow();
        vorq::UserPassWidget* form = window->userPassWidget();
        form->userNameEdit()->clear();
        typeInto(form->userNameEdit(), QStringLiteral("Agent14"));
        typeInto(form->passwordEdit(), QStringLiteral("wrong"));
        click(form->loginButton());
        EXPECT_TRUE(testsupport::pumpUntil([form] { return form->errorTip()->isVisible(); }, 15000));
        form->loginButton()->setFocus();
        return window;
    });
    EXPECT_TRUE(result.matched) << tip.toStdString() << ": " << result.message;

    const QString caps = QStringLiteral("login_caps_bubble_%1").arg(dpi);
    result = testsupport::matchesGolden(kGoldens, caps, dpi, "geekblue", capsBubble);
    EXPECT_TRUE(result.matched) << caps.toStdString() << ": " << result.message;
}

TEST_P(LoginGoldensTest, TheWindowsGoldenFailsEachChangeAnAgentWouldSee)
{
    const int dpi = GetParam().dpi;
    testsupport::expectEveryMutationFails(kGoldens, QStringLiteral("login_caps_bubble_%1").arg(dpi), dpi, "geekblue",
                                          capsBubble);
}

// A button of the login window taken off the Tab ring is what the keyboard sweep reports.
TEST_P(LoginGoldensTest, TheKeyboardSweepFindsALoginButtonTakenOffTheTabRing)
{
    testsupport::expectKeyboardSweepFindsAButtonWithoutFocus(GetParam().dpi, "geekblue",
                                                             [] { return openWindow(); });
}

// The window as agents see it, in either language: a remembered account, every caption in
// the screen's language.
TEST_P(LoginGoldensTest, TheWholeWindow)
{
    const int dpi = GetParam().dpi;
    const QString name = QStringLiteral("login_window_%1").arg(dpi);
    QStringList untranslated;
    const testsupport::GoldenResult result =
        testsupport::matchesGolden(kGoldens, name, dpi, "geekblue", [&]() -> QWidget* {
            vorq::LoginDlg* window = openWindow();
            window->userPassWidget()->loginButton()->setFocus();
            if (chinese())
                untranslated = testsupport::untranslatedTexts(window, {QStringLiteral("Agent")});
            return window;
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
    EXPECT_TRUE(untranslated.isEmpty()) << untranslated.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Dpi, LoginGoldensTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace
