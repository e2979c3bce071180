#include "LoginService.h"

#include "inner/CoreContext.h"
#include "inner/LoginServicePrivate.h"
#include "inner/ServiceHandle.h"

#include "vorq_base/MainQueue.h"
#include "vorq_business/login/LoginModule.h"
#include "vorq_business/login/inner/LoginResult.h"
#include "vorq_core/AccountTypes.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/storage/SharedStorage.h"

namespace {

// New values for the receiver, which deletes them.
QVector<QLoginAccount*> toLoginAccounts(const std::vector<LoginAccount>& rows)
{
    QVector<QLoginAccount*> accounts;
    accounts.reserve(static_cast<int>(rows.size()));
    for (const LoginAccount& row : rows) {
        auto* account = new QLoginAccount();
        account->inputPin = QString::fromStdString(row.inputPin);
        account->lowerPin = QString::fromStdString(row.lowerPin);
        account->pwd = QString::fromStdString(row.pwd);
        account->avatarName = QString::fromStdString(row.avatarName);
        account->presence = row.presence;
        account->remember = row.remember == 1;
        account->autoLogin = row.autoLogin == 1;
        accounts.append(account);
    }
    return accounts;
}

login::LoginModule::UpgradeCallback adaptUpgrade(LoginService::UpgradeCallback callback)
{
    return [callback](const login::UpgradeInfo& info) {
        if (callback)
            callback(info.isObsolete, info.updateInfo, info.versionNum, info.outLink, info.fileSize);
    };
}

// The stored account of the pin (a default one when none), to a main-thread callback.
template <class T>
void queryAccount(const std::shared_ptr<CoreContext>& context, const QString& pin,
                  std::function<T(const LoginAccount&)> read, std::function<void(T)> callback)
{
    if (!context || !callback)
        return;
    context->queryLoginAccount(pin.toStdString(), [read, callback](LoginAccount row) {
        const T value = read(row);
        MainQueue::asyncDispatch([callback, value] { callback(value); });
    });
}

} // namespace

LoginService::LoginService(std::shared_ptr<CoreContext> context)
    : d(std::make_shared<LoginServicePrivate>(std::move(context)))
{
    d->init();
}

VORQ_SERVICE_HANDLE_MEMBERS(LoginService)

void LoginService::addLoginObserver(QLoginObserver* observer)
{
    d->addObserver(observer);
}

void LoginService::removeLoginObserver(QLoginObserver* observer)
{
    d->removeObserver(observer);
}

int LoginService::loginObserverCount() const
{
    return int(d->observerCount());
}

void LoginService::passwordLogin(const std::string& pin, const std::string& password, int presence, bool remember,
                                 bool autoLogin, UpgradeCallback upgrade, PhoneCheckCallback phoneCheck,
                                 ResultCallback result)
{
    if (auto module = d->module())
        module->passwordLogin(pin, password, presence, remember, autoLogin, adaptUpgrade(std::move(upgrade)),
                              std::move(phoneCheck), std::move(result));
}

void LoginService::passwordVNLogin(const std::string& pin, const std::string& password, const std::string& eid,
                                   int presence, bool remember, bool autoLogin, UpgradeCallback upgrade,
                                   EidCallback eidCallback, VerifyCallback verify, ResultCallback result,
                                   PhoneCheckCallback phoneCheck)
{
    if (auto module = d->module())
        module->passwordLogin(pin, password, eid, std::string(), presence, remember, autoLogin,
                              adaptUpgrade(std::move(upgrade)), std::move(eidCallback), std::move(verify),
                              std::move(result), std::move(phoneCheck));
}

void LoginService::passwordVNLogin(const std::string& pin, const std::string& password, const std::string& ticket,
                                   const std::string& eid, int presence, bool remember, bool autoLogin,
                                   UpgradeCallback upgrade, ResultCallback result)
{
    if (auto module = d->module())
        module->passwordLogin(pin, password, ticket, eid, std::string(), presence, remember, autoLogin,
                              adaptUpgrade(std::move(upgrade)), std::move(result));
}

void LoginService::dremTokenLogin(const std::string& pin, const std::string& token, const std::string& dvc,
                                  const std::string& localIp, int presence, ResultCallback callback)
{
    if (auto module = d->module())
        module->dremTokenLogin(pin, token, dvc, localIp, presence, std::move(callback));
}

void LoginService::cancelLogin(IntCallback callback)
{
    if (auto module = d->module())
        module->cancelLogin(std::move(callback));
}

void LoginService::startRelogin(IntCallback callback)
{
    if (auto module = d->module())
        module->startRelogin(std::move(callback));
}

void LoginService::quitLogin(IntCallback callback)
{
    if (auto module = d->module())
        module->quitLogin(std::move(callback));
}

void LoginService::enterMainUI()
{
    if (auto module = d->module())
        module->enterMainUI();
}

void LoginService::changeCurrentPin(const std::string& appId, const std::string& pin, IntCallback callback)
{
    if (auto module = d->module())
        module->changeCurrentPin(appId, pin, std::move(callback));
}

void LoginService::switchPresence(int presence, int reason, IntCallback callback)
{
    auto module = d->module();
    auto context = d->context();
    if (!module || !context)
        return;
    if (presence == 3 && reason == 0)
        reason = 11;
    module->switchPresence(context->venderId(), context->venderMode(), presence, reason, std::move(callback));
}

void LoginService::testProxy(int type, const std::string& host, int port, const std::string& user,
                             const std::string& password, IntCallback callback)
{
    if (auto module = d->module())
        module->testProxy(type, host, port, user, password, std::move(callback));
}

void LoginService::requestPhoneVerify(int type, const std::string& phone, const std::string& code,
                                      std::function<void(int, const std::string&)> callback)
{
    auto module = d->module();
    if (!module)
        return;
    module->requestPhoneVerify(type, phone, code, [callback](int result, std::string message) {
        if (callback)
            callback(result, message);
    });
}

void LoginService::lastLoginUsers(AccountsCallback callback)
{
    auto context = d->context();
    if (!context || !callback)
        return;
    context->lastLoginUsers([callback](std::vector<LoginAccount> rows, int merge, std::string eid) {
        // Made on the main thread, where the receiver takes them over.
        MainQueue::asyncDispatch([callback, rows, merge, eid] { callback(toLoginAccounts(rows), merge, eid); });
    });
}

void LoginService::remvoeLoginUser(const QString& pin, RemainingCallback callback)
{
    auto context = d->context();
    if (!context)
        return;
    context->removeLoginUser(pin.toStdString(), [callback](std::vector<LoginAccount> rows) {
        if (callback)
            MainQueue::asyncDispatch([callback, rows] { callback(toLoginAccounts(rows)); });
    });
}

void LoginService::getAutoLogin(const QString& pin, std::function<void(bool)> callback)
{
    queryAccount<bool>(d->context(), pin, [](const LoginAccount& row) { return row.autoLogin == 1; },
                       std::move(callback));
}

void LoginService::getRememberPwd(const QString& pin, std::function<void(bool)> callback)
{
    queryAccount<bool>(d->context(), pin, [](const LoginAccount& row) { return row.remember == 1; },
                       std::move(callback));
}

void LoginService::getPresence(const QString& pin, std::function<void(int)> callback)
{
    queryAccount<int>(d->context(), pin, [](const LoginAccount& row) { return row.presence; }, std::move(callback));
}

void LoginService::setAutoLogin(const QString& pin, bool value, IntCallback callback)
{
    if (auto context = d->context())
        context->updateLoginAccount(pin.toStdString(), value ? 1 : 0, -1, -1, std::move(callback));
}

void LoginService::setRememberPwd(const QString& pin, bool value, IntCallback callback)
{
    if (auto context = d->context())
        context->updateLoginAccount(pin.toStdString(), -1, value ? 1 : 0, -1, std::move(callback));
}

void LoginService::setPresence(const QString& pin, int presence, IntCallback callback)
{
    if (auto context = d->context())
        context->updateLoginAccount(pin.toStdString(), -1, -1, presence, std::move(callback));
}

void LoginService::multiAccountMerge(int value, IntCallback callback)
{
    if (auto context = d->context())
        context->setMultiAccountMerge(value, std::move(callback));
}

void LoginService::multiAccountMerge(IntCallback callback)
{
    if (auto context = d->context())
        context->multiAccountMerge(std::move(callback));
}
