#include "LoginWindowTest.h"

#include "common/Languages.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_application/login/LoginHandle.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/VORQCore.h"

#include <QSignalSpy>

#include <memory>

namespace {

using LoginTextsTest = LoginWindowTest;

// What the agent reads for each refusal of the server, with and without its own text.
TEST_F(LoginTextsTest, EachRefusalReadsAsTheCodesOwnTextWithTheServersBelow)
{
    const struct
    {
        int code;
        const char* text;
    } rows[] = {
        {-99, "Unknown error"},
        {-98, "The username or password is not in a valid form"},
        {-89, "The network connection was lost"},
        {-88, "Network error"},
        {-87, "Login timed out"},
        {-59, "The device fingerprint could not be made"},
        {-2, "This account type does not match this version"},
        {-1, "Upgrade required"},
        {0, "Login failed (code 0)"},
        {7, "Login failed (code 7)"},
    };
    vorq::LoginHandle handle;
    QSignalSpy loaded(&handle, &vorq::LoginHandle::sigLoadUsers);
    ASSERT_TRUE(loaded.wait(10000));
    QSignalSpy failed(&handle, &vorq::LoginHandle::sigLoginFail);
    for (const auto& row : rows) {
        // Each code runs twice. For code 7 the empty message must give "Login failed (code 7)"
        // with no second line, and the other one adds "\nServer: said by the server".
        for (const std::string& message : {std::string(), std::string("said by the server")}) {
            SCOPED_TRACE(std::to_string(row.code) + " " + message);
            standIn().fail("auth", row.code, message);
            // The check below reads the first recorded signal, which would be the previous round's
            // text without this.
            failed.clear();
            handle.passwordLogin(account("Agent10"), QStringLiteral("secret-10"), 1, false, false, true);
            ASSERT_TRUE(failed.wait(15000));
            // The program's words first, the server's below them.
            EXPECT_EQ(message.empty() ? QString::fromLatin1(row.text)
                                      : QString::fromLatin1(row.text) + "\nServer: " + QString::fromStdString(message),
                      failed.first().first().toString());
        }
    }
    // Made after the loop, whose rows expect English. The handle is the same one, so its text has
    // to follow the language at the time of the failure.
    testsupport::InChinese chinese;
    standIn().fail("auth", 7, "密码错误");
    failed.clear();
    handle.passwordLogin(account("Agent10"), QStringLiteral("secret-10"), 1, false, false, true);
    ASSERT_TRUE(failed.wait(15000));
    EXPECT_EQ(QStringLiteral("登录失败，错误码=7\n服务器：密码错误"), failed.first().first().toString());
}

TEST_F(LoginTextsTest, ASuccessSwitchesTheMergeModeAndStoresIt)
{
    auto service = VORQCore::shareInstance()->loginService();
    // Both values are needed: a handle that ignored the store and kept a fixed default would still
    // pass one of them.
    for (const bool merge : {false, true}) {
        SCOPED_TRACE(merge);
        vorq::LoginHandle handle;
        QSignalSpy loaded(&handle, &vorq::LoginHandle::sigLoadUsers);
        ASSERT_TRUE(loaded.wait(10000));
        QSignalSpy succeeded(&handle, &vorq::LoginHandle::sigLoginSuccess);
        handle.passwordLogin(account("Agent11"), QStringLiteral("secret-11"), 1, false, false, merge);
        ASSERT_TRUE(succeeded.wait(15000));
        // Shared with the callback, which may run after a failed wait has left this function. -1
        // means no answer yet, as the stored values are 0 and 1.
        auto stored = std::make_shared<int>(-1);
        service->multiAccountMerge([stored](int value) { *stored = value; });
        ASSERT_TRUE(testsupport::pumpUntil([stored] { return *stored != -1; }, 10000));
        EXPECT_EQ(merge ? 1 : 0, *stored);
        // A second handle has to take the mode from the store, not from the first one's memory.
        vorq::LoginHandle reloaded;
        QSignalSpy again(&reloaded, &vorq::LoginHandle::sigLoadUsers);
        ASSERT_TRUE(again.wait(10000));
        EXPECT_EQ(merge, reloaded.isMergeWindow());
    }
}

TEST_F(LoginTextsTest, AnswersAfterTheHandleIsGoneDoNothing)
{
    standIn().handle("auth", [](const Json::Value&) {
        // The 300 ms put the answer after the reset below and well inside the 1000 ms pumped at
        // the end.
        return devserver::Reply::failure(7, "late", "auth_result").after(300);
    });
    auto handle = std::make_unique<vorq::LoginHandle>();
    QSignalSpy loaded(handle.get(), &vorq::LoginHandle::sigLoadUsers);
    ASSERT_TRUE(loaded.wait(10000));
    handle->passwordLogin(account("Agent12"), QStringLiteral("secret-12"), 1, false, false, true);
    handle.reset();
    // A handle that answered into freed memory would crash here.
    testsupport::pumpFor(1000);
}

} // namespace
