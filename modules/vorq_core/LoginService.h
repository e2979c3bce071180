#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <string>

class CoreContext;
class LoginServicePrivate;
class QLoginAccount;
class QLoginObserver;

// The agent's login for the user interface: password logins (with the account
// verification), the token login of the merchant workbench, cancel, relogin,
// logout, presence, proxy test, the phone check of the merchant security check, the
// remembered accounts and the login observers. Called on the main thread; every
// answer comes on the main thread. Copies share one private part.
class VORQ_CORE_EXPORT LoginService
{
public:
    // (isObsolete, updateInfo, versionNum, outLink, fileSize) of a forced upgrade.
    using UpgradeCallback = std::function<void(int, std::string, std::string, std::string, u64)>;
    // (security type, request sequence, phone): start the phone check.
    using PhoneCheckCallback = std::function<void(int, unsigned int, std::string)>;
    // (code, text): 1 logged in; see login::LoginModule for the codes.
    using ResultCallback = std::function<void(int, std::string)>;
    // (eid, always empty): a new device identity was made.
    using EidCallback = std::function<void(std::string, std::string)>;
    // (page address, trace id): the account must be verified on that page.
    using VerifyCallback = std::function<void(std::string, std::string)>;
    using IntCallback = std::function<void(int)>;
    // (accounts, merge flag, stored eid); the receiver deletes the accounts.
    using AccountsCallback = std::function<void(const QVector<QLoginAccount*>&, const int&, const std::string&)>;
    using RemainingCallback = std::function<void(const QVector<QLoginAccount*>&)>;

    explicit LoginService(std::shared_ptr<CoreContext> context);
    LoginService(const LoginService& other);
    LoginService& operator=(const LoginService& other);
    ~LoginService();

    // The service owns the observer from here on; it learns the current state soon.
    void addLoginObserver(QLoginObserver* observer);
    // Removes and deletes a registered observer; an unknown pointer is left alone.
    void removeLoginObserver(QLoginObserver* observer);
    // How many observers are registered.
    int loginObserverCount() const;

    void passwordLogin(const std::string& pin, const std::string& password, int presence, bool remember,
                       bool autoLogin, UpgradeCallback upgrade, PhoneCheckCallback phoneCheck,
                       ResultCallback result);
    // First attempt, with the device identity kept from an earlier login (or empty). With a
    // phone-check callback a merchant account passes the security check before the result.
    void passwordVNLogin(const std::string& pin, const std::string& password, const std::string& eid,
                         int presence, bool remember, bool autoLogin, UpgradeCallback upgrade,
                         EidCallback eidCallback, VerifyCallback verify, ResultCallback result,
                         PhoneCheckCallback phoneCheck = nullptr);
    // After the verification, with its trace id as the ticket.
    void passwordVNLogin(const std::string& pin, const std::string& password, const std::string& ticket,
                         const std::string& eid, int presence, bool remember, bool autoLogin,
                         UpgradeCallback upgrade, ResultCallback result);
    // Answers 1 once the login is under way (or recorded offline), -98 for an empty pin
    // or token; the outcome reaches the observers.
    void dremTokenLogin(const std::string& pin, const std::string& token, const std::string& dvc,
                        const std::string& localIp, int presence, ResultCallback callback);
    void cancelLogin(IntCallback callback);
    void startRelogin(IntCallback callback);
    void quitLogin(IntCallback callback);
    void enterMainUI();
    void changeCurrentPin(const std::string& appId, const std::string& pin, IntCallback callback);
    // 1 available, 3 busy (reason 0 sent as 11), 6 logs out.
    void switchPresence(int presence, int reason, IntCallback callback);
    void testProxy(int type, const std::string& host, int port, const std::string& user,
                   const std::string& password, IntCallback callback);
    // type 2 sends the code to the phone, 3 checks it: (1, message) or (0, message).
    void requestPhoneVerify(int type, const std::string& phone, const std::string& code,
                            std::function<void(int, const std::string&)> callback);

    // Remembered accounts, newest first.
    void lastLoginUsers(AccountsCallback callback);
    void remvoeLoginUser(const QString& pin, RemainingCallback callback);
    void getAutoLogin(const QString& pin, std::function<void(bool)> callback);
    void getRememberPwd(const QString& pin, std::function<void(bool)> callback);
    // 1 for an account without a row.
    void getPresence(const QString& pin, std::function<void(int)> callback);
    void setAutoLogin(const QString& pin, bool value, IntCallback callback);
    void setRememberPwd(const QString& pin, bool value, IntCallback callback);
    void setPresence(const QString& pin, int presence, IntCallback callback);
    // Merging the reminders of the computer's accounts: 1 on.
    void multiAccountMerge(int value, IntCallback callback);
    void multiAccountMerge(IntCallback callback);

private:
    std::shared_ptr<LoginServicePrivate> d;
};
