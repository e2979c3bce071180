#pragma once

#include "vorq_base/Types.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <string>

class LoginService;
class QLoginAccount;
class WeakFlag;

namespace vorq {

// The login form's one door to the core's login service: the logins, the SMS step of
// the merchant security check, cancel and the remembered accounts. Every answer becomes
// a signal with a text the agent can read; answers that come after the handle is gone
// do nothing.
class LoginHandle : public QObject
{
    Q_OBJECT
public:
    explicit LoginHandle(QObject* parent = nullptr);
    ~LoginHandle() override;

    void passwordLogin(const QString& userName, const QString& password, int presence, bool savePassword,
                       bool autoLogin, bool mergeWindow);
    // The password login again, with the trace id of the account verification.
    void verifiedLogin(const QString& userName, const QString& password, const QString& ticket, int presence,
                       bool savePassword, bool autoLogin, bool mergeWindow);
    void requestSmsCode(const QString& phone);
    void submitSmsCode(const QString& phone, const QString& code);
    void cancelLogin();
    void removeUser(const QString& name);

    QStringList userNames() const;
    // The first remembered account of that name, or null.
    QLoginAccount* findAccount(const QString& name) const;
    bool isMergeWindow() const { return m_mergeWindow == 1; }
    static QString errorText(int code);

signals:
    void sigLoginSuccess();
    void sigLoginFail(const QString& strMsg);
    void sigCheckSms(const QString& strPhone);
    void sigVNVerify(const QString& url, const QString& traceId);
    void sigUpgrade(int updateCode, const QString& updateInfo, const QString& clientVersion, const QString& setupURL,
                    quint64 fileSize);
    void sigLoadUsers();
    void sigUpdateUsers();

private:
    // The answers both password logins take, each only while the handle lives.
    std::function<void(int, std::string, std::string, std::string, u64)> upgradeAnswer();
    std::function<void(int, std::string)> resultAnswer(bool mergeWindow);
    void replaceAccounts(const QVector<QLoginAccount*>& accounts);
    void loginResult(int code, const std::string& message, bool mergeWindow);
    void smsStepFailed(int code, const std::string& message);

    std::shared_ptr<LoginService> m_loginService;
    std::shared_ptr<WeakFlag> m_aliveFlag;
    int m_mergeWindow = 1;
    QVector<QLoginAccount*> m_recentAccounts;
    std::string m_upgradeVersionInfo;
};

} // namespace vorq
