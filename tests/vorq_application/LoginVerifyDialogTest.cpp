/*
 * Exercises the dialog that shows a verification page in the middle of a login, with a real
 * browser engine behind it. The server answers a login with a page address and a trace id, the
 * page calls back through SigPluginFrameAuthFinished, and the dialog then gives out the trace id
 * with sigVerifyResult so that the login can be sent again with it. One case runs that whole path
 * from the form. The others build the dialog directly and check which calls end it, which
 * addresses leave the program, and how closing it behaves.
 */
#include "LoginWindowTest.h"

#include "common/BrowserEngine.h"
#include "common/TestSupport.h"
#include "common/UrlCatcher.h"
#include "devserver/DevServer.h"
#include "vorq_application/login/PasswordLineEdit.h"
#include "vorq_application/login/UserNameLineEdit.h"
#include "vorq_application/login/UserPassWidget.h"
#include "vorq_application/login/VNVerifyDialog.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_ui_base/CommonDialogs.h"

#include <json/value.h>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using testsupport::pumpUntil;
using vorq::VNVerifyDialog;

namespace {

const char kHomePage[] = "http://www.example.test/ui/vennow.html";
const char kOtherPage[] = "http://www.other.test/ui/vennow.html";

// The verification dialog over the browser engine, its pages served by the stand-in on
// a home domain of plain http.
class LoginVerifyDialogTest : public LoginWindowTest
{
protected:
    // The base SetUp asks for the workbench without a preparation step, and the workbench starts
    // once per process, so the start that brings up the browser engine has to come first.
    void SetUp() override
    {
        const std::string& error = testsupport::startUiWorkbench([](testsupport::UiWorkbench& made) {
                                       return testsupport::startBrowserEngine(made, QStringLiteral("example.test"));
                                   }).error;
        ASSERT_TRUE(error.empty()) << error;
        LoginWindowTest::SetUp();
    }

    // Takes the place of the page's call by emitting the bridge's signal. Callers read the
    // dialog's result straight after it, with no wait in between.
    static void finishFrom(const QString& viewName, const QString& url)
    {
        emit vorq::VORQCefBusiness::Instance()->SigPluginFrameAuthFinished(viewName, QUrl(url));
    }
};

TEST_F(LoginVerifyDialogTest, ItsPageEndsItWithTheTraceIdAndTheLoginRepeatsWithIt)
{
    standIn().handle("auth", [auth = standIn().handlerOf("auth")](const Json::Value& request) {
        if (request["body"].isMember("traceId"))
            return auth(request);
        Json::Value body(Json::objectValue);
        body["type"] = 1;
        body["safeURL"] = kHomePage;
        body["traceId"] = "trace-9";
        return devserver::Reply::body(body, "auth_verify_result");
    });
    auto form = openForm();
    // Keys are added to what the field already holds, so a remembered name would run into the
    // typed one.
    form->userNameEdit()->clear();
    typeInto(form->userNameEdit(), account("Agent20"));
    typeInto(form->passwordEdit(), QStringLiteral("secret-20"));
    QSignalSpy success(form.get(), &vorq::UserPassWidget::sigLoginSuccess);
    // Set up before the click so that the page's first call is recorded, and so that a timeout can
    // tell a page that never called from a call that led nowhere.
    QSignalSpy bridge(vorq::VORQCefBusiness::Instance(), &vorq::VORQCefBusiness::SigPluginFrameAuthFinished);
    click(form->loginButton());
    ASSERT_TRUE(success.wait(90000)) << "the page's call came " << bridge.count() << " times";
    ASSERT_GE(bridge.count(), 1);
    EXPECT_EQ(QStringLiteral("vennow_frame_browser"), bridge.first().at(0).toString());
    EXPECT_EQ(QUrl(kHomePage), bridge.first().at(1).toUrl());
    std::vector<std::string> traceIds;
    for (const Json::Value& packet : standIn().received())
        if (packet["type"].asString() == "auth")
            traceIds.push_back(packet["body"]["traceId"].asString());
    ASSERT_FALSE(traceIds.empty());
    EXPECT_EQ("trace-9", traceIds.back());
    EXPECT_TRUE(QApplication::activeModalWidget() == nullptr) << "the dialog is closed";
}

TEST_F(LoginVerifyDialogTest, OnlyItsOwnViewOnTheHomeDomainEndsIt)
{
    // The dialog's own page is outside the home domain example.test, so a call from that page
    // cannot end the dialog before the case does.
    VNVerifyDialog dialog(QString::fromLatin1(kOtherPage), QStringLiteral("trace-3"));
    QSignalSpy result(&dialog, &VNVerifyDialog::sigVerifyResult);
    dialog.show();

    // Another plug-in page of the home domain makes the same call.
    QSignalSpy bridge(vorq::VORQCefBusiness::Instance(), &vorq::VORQCefBusiness::SigPluginFrameAuthFinished);
    QWidget host;
    vorq::ICefWebWidget* other = vorq::VORQBrowser::Instance()->CreateBrowserInside(&host, PluginPage);
    ASSERT_NE(other, nullptr);
    // The address is the one that ends the dialog further down. The view name alone differs, so
    // this call tests the name check.
    other->LoadUrl(QString::fromLatin1(kHomePage), QStringLiteral("some_plugin"), false);
    host.show();
    ASSERT_TRUE(pumpUntil([&bridge] { return bridge.count() > 0; }, 90000));
    EXPECT_EQ(QStringLiteral("some_plugin"), bridge.first().at(0).toString());

    // Now the view name is right and the address is wrong in three ways: another host, a file
    // instead of a web page, and no address.
    finishFrom(QStringLiteral("vennow_frame_browser"), QString::fromLatin1(kOtherPage));
    finishFrom(QStringLiteral("vennow_frame_browser"), QStringLiteral("file:///ui/vennow.html"));
    finishFrom(QStringLiteral("vennow_frame_browser"), QString()); // an inner frame
    // Leaves time for a close or a result that would come late, before the case states that there
    // was none.
    testsupport::pumpFor(300);
    EXPECT_EQ(0, result.count());
    EXPECT_TRUE(dialog.isVisible());

    finishFrom(QStringLiteral("vennow_frame_browser"), QString::fromLatin1(kHomePage));
    ASSERT_EQ(1, result.count());
    EXPECT_EQ(QStringLiteral("trace-3"), result.first().first().toString());
    EXPECT_FALSE(dialog.isVisible());
    // Closed while the host widget it was created in still exists; the host goes at the end of the
    // case.
    other->CloseBrowser(true);
}

TEST_F(LoginVerifyDialogTest, OnlyAWebAddressIsOpenedOutside)
{
    // The file and javascript schemes are caught too, so that a wrong opening is recorded and
    // fails the case.
    UrlCatcher catcher({QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                        QStringLiteral("javascript")});
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)"}) {
        SCOPED_TRACE(url);
        VNVerifyDialog dialog(QString::fromLatin1(url), QStringLiteral("trace-4"));
        QSignalSpy result(&dialog, &VNVerifyDialog::sigVerifyResult);
        dialog.show();
        // The slots are called directly, which spares the 30 seconds. slotOpenUrl is called
        // although the button is hidden, because the address has to be refused there as well.
        dialog.slotShowBtn();
        EXPECT_FALSE(dialog.jumpButton()->isVisible());
        dialog.slotOpenUrl();
        EXPECT_EQ(0, result.count());
    }
    EXPECT_TRUE(catcher.opened.isEmpty());

    VNVerifyDialog dialog(QString::fromLatin1(kHomePage), QStringLiteral("trace-4"));
    QSignalSpy result(&dialog, &VNVerifyDialog::sigVerifyResult);
    dialog.show();
    auto* timer = dialog.findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(30000, timer->interval()) << "the jump is offered after 30 seconds";
    dialog.slotShowBtn();
    ASSERT_TRUE(dialog.jumpButton()->isVisible());
    click(dialog.jumpButton());
    ASSERT_EQ(1, catcher.opened.size());
    EXPECT_EQ(QUrl(kHomePage), catcher.opened.first());
    ASSERT_EQ(1, result.count());
    // Going on outside ends the dialog with an empty trace id, unlike the page's own success,
    // which delivers the one the dialog was given.
    EXPECT_TRUE(result.first().first().toString().isEmpty());
}

TEST_F(LoginVerifyDialogTest, ClosingAsksFirstAndTheSuccessClosesTheQuestion)
{
    VNVerifyDialog dialog(QString::fromLatin1(kOtherPage), QStringLiteral("trace-5"));
    QSignalSpy result(&dialog, &VNVerifyDialog::sigVerifyResult);
    dialog.show();

    // "No" keeps the dialog.
    QTimer::singleShot(200, &dialog, [&dialog] {
        ASSERT_NE(dialog.closeQuestion(), nullptr);
        // The object name has to match letter for letter, spelling included.
        QTest::mouseClick(dialog.closeQuestion()->findChild<QPushButton*>(QStringLiteral("cancleBtn")), Qt::LeftButton);
    });
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(0, result.count());
    EXPECT_TRUE(dialog.isVisible());

    // The page's success while the question is open answers both.
    QTimer::singleShot(200, &dialog, [] {
        finishFrom(QStringLiteral("vennow_frame_browser"), QString::fromLatin1(kHomePage));
    });
    dialog.cancelAction();
    // Exactly one result: closing the question must not add a cancelled one to the page's success.
    ASSERT_EQ(1, result.count());
    EXPECT_EQ(QStringLiteral("trace-5"), result.first().first().toString());
    EXPECT_EQ(nullptr, dialog.closeQuestion());
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
