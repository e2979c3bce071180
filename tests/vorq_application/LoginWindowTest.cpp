#include "LoginWindowTest.h"

#include "common/BrowserEngine.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_application/login/LoginHandle.h"
#include "vorq_application/login/UserPassWidget.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/VORQUnique.h"

#include <json/value.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace {

// The core stops once the cases have run, before the application object and the statics go.
class LoginEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        testsupport::stopBrowserEngine();
        testsupport::stopUiWorkbench();
    }
};

::testing::Environment* const loginEnvironment = ::testing::AddGlobalTestEnvironment(new LoginEnvironment);

std::unique_ptr<QProcess>& lockHolder()
{
    static std::unique_ptr<QProcess> holder;
    return holder;
}

} // namespace

void LoginWindowTest::SetUp()
{
    const std::string& error = testsupport::startUiWorkbench().error;
    ASSERT_TRUE(error.empty()) << error;
    // The window's login makes this computer's device identity first.
    const CoreConfig config = VORQCore::shareInstance()->getCoreConfig();
    Json::Value eid(Json::objectValue);
    eid["key"] = config.eidKey;
    eid["iv"] = config.eidChainingValue;
    eid["eid"] = "eid-of-the-login-window";
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(eid);
    ASSERT_EQ(200, standIn().answerAs("/eid/script", exchange).status);
    for (const char* type : {"auth", "kiv_security_type_get", "seller_phone_verify"})
        m_loginAnswers.emplace_back(type, standIn().handlerOf(type));
}

void LoginWindowTest::TearDown()
{
    for (const auto& [type, handler] : m_loginAnswers)
        standIn().handle(type, handler);
    // The window's login logs the core in again, as the case's account, or ends midway (a
    // refusal, an upgrade demanded): the next case finds the workbench's agent logged in,
    // as the process started it.
    rememberAccount(QStringLiteral("Agent01"), QStringLiteral("secret-1"), false, false);
    if (auto& holder = lockHolder()) {
        holder->kill();
        holder->waitForFinished(5000);
        holder.reset();
    }
    // The window cases of one program share the process's lock.
    VORQUnique::Instance()->CleanUserShareMemory();
}

devserver::DevServer& LoginWindowTest::standIn()
{
    return testsupport::startUiWorkbench().server;
}

QString LoginWindowTest::account(const char* name)
{
    return QStringLiteral("%1p%2").arg(QLatin1String(name)).arg(QCoreApplication::applicationPid());
}

void LoginWindowTest::rememberAccount(const QString& pin, const QString& password, bool remember, bool autoLogin)
{
    auto service = VORQCore::shareInstance()->loginService();
    auto result = std::make_shared<int>(0);
    service->passwordLogin(pin.toStdString(), password.toStdString(), 1, remember, autoLogin, nullptr, nullptr,
                           [result](int code, std::string) { *result = code == 1 ? 1 : 2; });
    ASSERT_TRUE(testsupport::pumpUntil([result] { return *result != 0; }, 15000));
    ASSERT_EQ(1, *result);
}

std::unique_ptr<vorq::UserPassWidget> LoginWindowTest::openForm()
{
    auto form = std::make_unique<vorq::UserPassWidget>();
    QSignalSpy loaded(form->loginHandle(), &vorq::LoginHandle::sigLoadUsers);
    form->resize(form->sizeHint().expandedTo(QSize(425, 440)));
    form->show();
    EXPECT_TRUE(loaded.count() > 0 || loaded.wait(10000));
    // The automatic login runs at the next turn of the event loop.
    QTest::qWait(0);
    return form;
}

void LoginWindowTest::typeInto(QWidget* field, const QString& text)
{
    field->setFocus();
    QTest::keyClicks(field, text);
}

void LoginWindowTest::click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

bool LoginWindowTest::holdAccountLock(const QString& account)
{
    auto& holder = lockHolder();
    holder = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VORQ_HELD_ACCOUNT"), account);
    holder->setProcessEnvironment(environment);
    holder->start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_also_run_disabled_tests"),
                   QStringLiteral("--gtest_filter=LoginLockHolder.DISABLED_HoldsTheAccount")});
    return holder->waitForStarted(5000) && testsupport::pumpUntil([&account] {
               return VORQUnique::Instance()->IsUserAlreadyLogin(account);
           }, 30000);
}

// Run by holdAccountLock as a program of its own: takes the account and keeps it.
TEST(LoginLockHolder, DISABLED_HoldsTheAccount)
{
    const QString account = qEnvironmentVariable("VORQ_HELD_ACCOUNT");
    ASSERT_TRUE(VORQUnique::Instance()->CheckUserSingleton(account));
    QTest::qSleep(120000);
}
