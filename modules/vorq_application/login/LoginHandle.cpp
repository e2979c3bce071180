#include "LoginHandle.h"

#include "vorq_base/Logger.h"
#include "vorq_base/WhileAlive.h"
#include "vorq_core/AccountTypes.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ui_base/UiUtils.h"

namespace vorq {

namespace {

// The accounts delivered are ours, also when the handle is gone by then.
const auto freeAccounts = [](const QVector<QLoginAccount*>& accounts, const auto&...) { qDeleteAll(accounts); };

} // namespace

LoginHandle::LoginHandle(QObject* parent)
    : QObject(parent)
    , m_aliveFlag(std::make_shared<WeakFlag>())
{
    m_loginService = fromCore<&VORQCore::loginService>();
    if (!m_loginService)
        return;
    m_loginService->lastLoginUsers(whileAlive(
        m_aliveFlag,
        [this](const QVector<QLoginAccount*>& accounts, const int& merge, const std::string& versionInfo) {
            m_mergeWindow = merge;
            replaceAccounts(accounts);
            m_upgradeVersionInfo = versionInfo;
            emit sigLoadUsers();
        },
        freeAccounts));
}

LoginHandle::~LoginHandle()
{
    qDeleteAll(m_recentAccounts);
    m_recentAccounts.clear();
    m_aliveFlag.reset();
}

void LoginHandle::replaceAccounts(const QVector<QLoginAccount*>& accounts)
{
    qDeleteAll(m_recentAccounts);
    m_recentAccounts = accounts;
}

void LoginHandle::passwordLogin(const QString& userName, const QString& password, int presence, bool savePassword,
                                bool autoLogin, bool mergeWindow)
{
    if (!m_loginService)
        return;
    auto versionInfo =
        whileAlive(m_aliveFlag, [this](std::string first, std::string) { m_upgradeVersionInfo = first; });
    auto verify = whileAlive(m_aliveFlag, [this](std::string url, std::string traceId) {
        emit sigVNVerify(QString::fromStdString(url), QString::fromStdString(traceId));
    });
    // The merchant security check names the phone its code goes to.
    auto phoneCheck = whileAlive(m_aliveFlag, [this](int, unsigned int, std::string phone) {
        emit sigCheckSms(QString::fromStdString(phone));
    });
    m_loginService->passwordVNLogin(userName.toStdString(), password.toStdString(), m_upgradeVersionInfo, presence,
                                    savePassword, autoLogin, upgradeAnswer(), versionInfo, verify,
                                    resultAnswer(mergeWindow), phoneCheck);
}

void LoginHandle::verifiedLogin(const QString& userName, const QString& password, const QString& ticket,
                                int presence, bool savePassword, bool autoLogin, bool mergeWindow)
{
    if (!m_loginService)
        return;
    m_loginService->passwordVNLogin(userName.toStdString(), password.toStdString(), ticket.toStdString(),
                                    m_upgradeVersionInfo, presence, savePassword, autoLogin, upgradeAnswer(),
                                    resultAnswer(mergeWindow));
}

std::function<void(int, std::string, std::string, std::string, u64)> LoginHandle::upgradeAnswer()
{
    return whileAlive(m_aliveFlag, [this](int code, std::string info, std::string version, std::string url, u64 size) {
        emit sigUpgrade(code, QString::fromStdString(info), QString::fromStdString(version),
                        QString::fromStdString(url), size);
    });
}

std::function<void(int, std::string)> LoginHandle::resultAnswer(bool mergeWindow)
{
    return whileAlive(m_aliveFlag, [this, mergeWindow](int code, std::string message) {
        loginResult(code, message, mergeWindow);
    });
}

void LoginHandle::loginResult(int code, const std::string& message, bool mergeWindow)
{
    if (code == 1) {
        const int merge = mergeWindow ? 1 : 0;
        if (auto manager = MAManager::Instance())
            manager->changeMergeMode(merge, false);
        if (m_loginService)
            m_loginService->multiAccountMerge(merge, nullptr);
        emit sigLoginSuccess();
        return;
    }
    LOG_WARN("login failed, code " << code);
    emit sigLoginFail(UiUtils::refusalText(errorText(code), QString::fromStdString(message)));
}

void LoginHandle::smsStepFailed(int code, const std::string& message)
{
    LOG_WARN("sms step failed, code " << code);
    emit sigLoginFail(UiUtils::refusalText(tr("login fail,code=%1").arg(code), QString::fromStdString(message)));
}

void LoginHandle::requestSmsCode(const QString& phone)
{
    if (!m_loginService)
        return;
    m_loginService->requestPhoneVerify(2, phone.toStdString(), std::string(),
                                       whileAlive(m_aliveFlag, [this](int code, const std::string& message) {
                                           if (code != 1)
                                               smsStepFailed(code, message);
                                       }));
}

void LoginHandle::submitSmsCode(const QString& phone, const QString& code)
{
    if (!m_loginService)
        return;
    m_loginService->requestPhoneVerify(3, phone.toStdString(), code.toStdString(),
                                       whileAlive(m_aliveFlag, [this](int result, const std::string& message) {
                                           if (result == 1)
                                               emit sigLoginSuccess();
                                           else
                                               smsStepFailed(result, message);
                                       }));
}

void LoginHandle::cancelLogin()
{
    if (!m_loginService)
        return;
    m_loginService->cancelLogin(whileAlive(m_aliveFlag, [this](int code) {
        if (code == 1)
            emit sigLoginFail(tr("Login cancelled"));
    }));
}

void LoginHandle::removeUser(const QString& name)
{
    QLoginAccount* account = findAccount(name);
    if (!account || !m_loginService)
        return;
    auto removed = whileAlive(
        m_aliveFlag,
        [this](const QVector<QLoginAccount*>& accounts) {
            replaceAccounts(accounts);
            emit sigUpdateUsers();
        },
        freeAccounts);
    m_loginService->remvoeLoginUser(account->lowerPin, removed);
}

QStringList LoginHandle::userNames() const
{
    QStringList names;
    for (const QLoginAccount* account : m_recentAccounts)
        if (account)
            names.append(account->inputPin);
    return names;
}

QLoginAccount* LoginHandle::findAccount(const QString& name) const
{
    for (QLoginAccount* account : m_recentAccounts)
        if (account && account->inputPin == name)
            return account;
    return nullptr;
}

QString LoginHandle::errorText(int code)
{
    switch (code) {
    case -99: return tr("unknown error");
    case -98: return tr("the entered username or password is not in the correct format");
    case -89: return tr("local network connection lost");
    case -88: return tr("network connection error");
    case -87: return tr("login timeout");
    case -59: return tr("Failed to generate device fingerprint");
    case -2: return tr("number type does not match the version logged in");
    case -1: return tr("force update");
    default: return tr("login fail,code=%1").arg(code);
    }
}

} // namespace vorq
