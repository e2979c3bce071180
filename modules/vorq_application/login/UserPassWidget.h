#pragma once

#include "vorq_ui_base/DpiAdapterManager.h"

#include <QVector>
#include <QWidget>

#include <utility>

class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;

namespace vorq {

class CapsWidgetUtils;
class CheckBox;
class LoginHandle;
class MobileSmsWidget;
class PasswordLineEdit;
class StateSwitchWidget;
class UserHeadWidget;
class UserLoginingWidget;
class UserNameLineEdit;
class UserStateSwitchWidget;

// The login form: account name (typed or picked from the remembered ones), password,
// the presence to log in with, the remember and automatic-login choices, the SMS step
// of the merchant security check and the account verification. An account is taken for
// this process before its login is sent, and given back when the login fails or is
// cancelled, so two processes never log one account in.
class UserPassWidget : public QWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit UserPassWidget(QWidget* parent = nullptr);
    ~UserPassWidget() override;

    void adjustForDpi() override;

    LoginHandle* loginHandle() const { return m_loginHandle; }
    UserNameLineEdit* userNameEdit() const { return m_usernameEdit; }
    PasswordLineEdit* passwordEdit() const { return m_passwordEdit; }
    MobileSmsWidget* smsWidget() const { return m_smsWidget; }
    CheckBox* savePasswordCheckBox() const { return m_savePasswordCheckBox; }
    CheckBox* autoLoginCheckBox() const { return m_autoLoginCheckBox; }
    QCheckBox* mergeWindowCheckBox() const { return m_mergeWindow; }
    QPushButton* loginButton() const { return m_loginButton; }
    QLabel* errorTip() const { return m_errorTip; }
    StateSwitchWidget* stateBadge() const { return m_stateBadge; }
    UserStateSwitchWidget* statePopup() const { return m_statePopup; }
    UserLoginingWidget* loginingView() const { return m_loginingView; }
    CapsWidgetUtils* capsHint() const { return m_capsHint; }
    QWidget* userWidget() const { return m_userWidget; }

signals:
    void sigLoginSuccess();
    void sigForceUpgrade(int updateCode, const QString& updateInfo, const QString& clientVersion,
                         const QString& setupURL, quint64 fileSize);

private slots:
    void slotLogin();
    void slotFindPassword();
    void slotRemoveUser(const QString& name);
    void slotUserNameChanged(const QString& text);
    void slotPasswordChanged();
    void slotSavePasswordChanged(int state);
    void slotAutoLoginChanged(int state);
    void slotGetSmsCode(const QString& phone);
    void slotLoginSuccess();
    void slotLoginFail(const QString& text);
    void slotCheckSms(const QString& phone);
    void slotLoadUsers();
    void slotUpdateUsers();
    void slotVNVerify(const QString& url, const QString& traceId);
    void slotVerifyResult(const QString& traceId);
    void slotCancelLogin();
    void slotAsyncAction();

private:
    void buildForm();
    void connectSignals();
    void loadUsers();
    void showErrorTip(const QString& text);
    void showLogining(bool on);
    void clearErrors();

    QVBoxLayout* m_verticalLayout = nullptr;
    QHBoxLayout* m_logoLayout = nullptr;
    UserHeadWidget* m_userLogoWidget = nullptr;
    QFrame* m_contentFrame = nullptr;
    QVBoxLayout* m_switchLayout = nullptr;
    QWidget* m_userWidget = nullptr;
    QVBoxLayout* m_centerLayout = nullptr;
    UserNameLineEdit* m_usernameEdit = nullptr;
    PasswordLineEdit* m_passwordEdit = nullptr;
    MobileSmsWidget* m_smsWidget = nullptr;
    QHBoxLayout* m_checksLayout = nullptr;
    QHBoxLayout* m_mergeLayout = nullptr;
    CheckBox* m_savePasswordCheckBox = nullptr;
    CheckBox* m_autoLoginCheckBox = nullptr;
    QCheckBox* m_mergeWindow = nullptr;
    QPushButton* m_findPasswordButton = nullptr;
    QPushButton* m_loginButton = nullptr;

    LoginHandle* m_loginHandle = nullptr;
    UserLoginingWidget* m_loginingView = nullptr;
    QLabel* m_errorTip = nullptr;
    StateSwitchWidget* m_stateBadge = nullptr;
    UserStateSwitchWidget* m_statePopup = nullptr;
    CapsWidgetUtils* m_capsHint = nullptr;
    // The fixed spacers and their design heights.
    QVector<std::pair<QSpacerItem*, int>> m_spacers;
    // A checked SMS code and the login's own result both report the one success.
    bool m_succeeded = false;
};

} // namespace vorq
