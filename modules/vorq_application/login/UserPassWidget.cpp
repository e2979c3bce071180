#include "UserPassWidget.h"

#include "CapsLockWidget.h"
#include "LoginHandle.h"
#include "MobileSmsWidget.h"
#include "PasswordLineEdit.h"
#include "UserDelDlg.h"
#include "UserLoginingWidget.h"
#include "UserNameLineEdit.h"
#include "VNVerifyDialog.h"

#include "vorq_base/Logger.h"
#include "vorq_core/AccountTypes.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/VORQUnique.h"
#include "vorq_ui/title/UserStateSwitchWidget.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/SwitchButton.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/UserHeadWidget.h"
#include "vorq_ui_base/platform/linux/UiUtilsBase.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vorq {

namespace {

const char* const kAppId = "vi.ridiru";

QString appId()
{
    return QString::fromLatin1(kAppId);
}

// The program's name in the task bar and window titles, after the logged-in agent's: in the
// language shown, again at every change of it, the login window long gone by then.
class DisplayName : public QObject
{
public:
    explicit DisplayName(const QString& userName) : QObject(qApp), m_userName(userName)
    {
        apply();
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == qApp && event->type() == QEvent::LanguageChange)
            apply();
        return false;
    }

private:
    void apply() const
    {
        QGuiApplication::setApplicationDisplayName(
            QCoreApplication::translate("vorq::UserPassWidget", "%1 - Tallo workbench").arg(m_userName));
    }

    QString m_userName;
};

} // namespace

UserPassWidget::UserPassWidget(QWidget* parent) : QWidget(parent)
{
    buildForm();
    m_loginHandle = new LoginHandle();
    m_capsHint = new CapsWidgetUtils(this);

    m_errorTip = new QLabel(m_userWidget);
    m_errorTip->setObjectName(QStringLiteral("loginErrorLabel"));
    m_errorTip->setWordWrap(true);
    m_errorTip->hide();

    m_loginButton->setDefault(true);
    m_loginButton->setFocus();
    m_usernameEdit->setFocusPolicy(Qt::StrongFocus);
    m_passwordEdit->setFocusPolicy(Qt::StrongFocus);
    m_mergeWindow->setChecked(m_loginHandle->isMergeWindow());
    // Tab walks the form as it is drawn: the name, the password, the choices under them,
    // then Log in (the chain keeps the order the widgets were made in, which is that).
    m_smsWidget->hide();

    m_stateBadge = new StateSwitchWidget(false, m_userLogoWidget);
    m_stateBadge->changState(QStringLiteral("online"));
    connect(m_stateBadge, &StateSwitchWidget::clicked, this, [this] {
        // The row ticked is the presence the badge shows (the popup starts on offline,
        // a row hidden here).
        m_statePopup->showPresence(m_stateBadge->getState());
        m_statePopup->move(m_stateBadge->mapToGlobal(QPoint(0, m_stateBadge->height())));
        m_statePopup->showWidget();
    });

    m_statePopup = new UserStateSwitchWidget(false, false, this, false);
    m_statePopup->showSuspendExpand(false);
    m_statePopup->showOfflineState(false);
    connect(m_statePopup, &UserStateSwitchWidget::sigUserStateChange, this,
            [this](int state, int) { m_stateBadge->changeState(state); });

    m_loginingView = new UserLoginingWidget(this);
    m_loginingView->hide();

    adjustForDpi();
    connectSignals();

    m_userLogoWidget->showStatus(false);
    m_userLogoWidget->setStatusWidget(m_stateBadge);
}

UserPassWidget::~UserPassWidget()
{
    delete m_loginHandle;
}

void UserPassWidget::buildForm()
{
    setObjectName(QStringLiteral("UserPassWidget"));
    setWindowTitle(tr("UserPassWidget"));
    resize(592, 512);
    auto spacer = [this](int height) {
        auto* item = new QSpacerItem(1, height, QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_spacers.append({item, height});
        return item;
    };

    m_verticalLayout = new QVBoxLayout(this);
    m_verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_verticalLayout->addItem(spacer(48));

    m_logoLayout = new QHBoxLayout();
    m_logoLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_logoLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    m_userLogoWidget = new UserHeadWidget(this);
    m_userLogoWidget->setObjectName(QStringLiteral("userLogoWidget"));
    m_userLogoWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_userLogoWidget->setLayoutDirection(Qt::LeftToRight);
    m_logoLayout->addStretch();
    m_logoLayout->addWidget(m_userLogoWidget);
    m_logoLayout->addStretch();
    m_verticalLayout->addLayout(m_logoLayout);
    m_verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    m_contentFrame = new QFrame(this);
    m_contentFrame->setObjectName(QStringLiteral("contentFrame"));
    m_switchLayout = new QVBoxLayout(m_contentFrame);
    m_switchLayout->setObjectName(QStringLiteral("switchLayout"));
    m_userWidget = new QWidget(m_contentFrame);
    m_userWidget->setObjectName(QStringLiteral("userWidget"));
    auto* userLayout = new QHBoxLayout(m_userWidget);
    userLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    userLayout->setSpacing(0);
    userLayout->setContentsMargins(0, 0, 0, 0);
    m_centerLayout = new QVBoxLayout();
    m_centerLayout->setObjectName(QStringLiteral("centerLayout"));
    userLayout->addLayout(m_centerLayout);

    m_usernameEdit = new UserNameLineEdit(m_userWidget);
    m_usernameEdit->setObjectName(QStringLiteral("usernameEdit"));
    m_usernameEdit->setPlaceholderText(tr("Please enter username"));
    Accessibility::nameTranslated(m_usernameEdit, staticMetaObject.className(), QT_TR_NOOP("Account"));
    m_passwordEdit = new PasswordLineEdit(m_userWidget);
    m_passwordEdit->setObjectName(QStringLiteral("passwordLineEdit"));
    m_passwordEdit->setPlaceholderText(tr("Please enter your password"));
    Accessibility::nameTranslated(m_passwordEdit, staticMetaObject.className(), QT_TR_NOOP("Password"));
    m_smsWidget = new MobileSmsWidget(m_userWidget);
    m_smsWidget->setObjectName(QStringLiteral("smsWidget"));
    m_checksLayout = new QHBoxLayout();
    m_checksLayout->setObjectName(QStringLiteral("horizontalLayoutAuto"));
    m_checksLayout->setSpacing(0);
    m_savePasswordCheckBox = new CheckBox(tr("Remember password"), m_userWidget);
    m_savePasswordCheckBox->setObjectName(QStringLiteral("savePasswordCheckBox"));
    m_savePasswordCheckBox->setFocusPolicy(Qt::TabFocus);
    m_savePasswordCheckBox->setCheckable(true);
    m_autoLoginCheckBox = new CheckBox(tr("Automatic login"), m_userWidget);
    m_autoLoginCheckBox->setObjectName(QStringLiteral("autoLoginCheckBox"));
    m_autoLoginCheckBox->setFocusPolicy(Qt::TabFocus);
    m_mergeWindow = new QCheckBox(tr("Merge windows"), m_userWidget);
    m_mergeWindow->setObjectName(QStringLiteral("mergeWindow"));
    m_mergeWindow->setFocusPolicy(Qt::TabFocus);
    m_findPasswordButton = new QPushButton(tr("Retrieve password"), m_userWidget);
    m_findPasswordButton->setObjectName(QStringLiteral("findPasswordButton"));
    m_findPasswordButton->setCursor(Qt::PointingHandCursor);
    // The English texts do not fit one row at this width: the merge choice and the
    // recovery link take a row of their own under the other two.
    m_checksLayout->addWidget(m_savePasswordCheckBox);
    m_checksLayout->addSpacing(12);
    m_checksLayout->addWidget(m_autoLoginCheckBox);
    m_checksLayout->addStretch();
    m_mergeLayout = new QHBoxLayout();
    m_mergeLayout->setObjectName(QStringLiteral("horizontalLayoutMerge"));
    m_mergeLayout->setSpacing(0);
    m_mergeLayout->addWidget(m_mergeWindow);
    m_mergeLayout->addStretch();
    m_mergeLayout->addWidget(m_findPasswordButton);
    m_loginButton = new QPushButton(tr("Login"), m_userWidget);
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    m_loginButton->setCursor(Qt::PointingHandCursor);

    m_centerLayout->addWidget(m_usernameEdit);
    m_centerLayout->addItem(spacer(24));
    m_centerLayout->addWidget(m_passwordEdit);
    m_centerLayout->addItem(spacer(24));
    m_centerLayout->addWidget(m_smsWidget);
    m_centerLayout->addLayout(m_checksLayout);
    m_centerLayout->addItem(spacer(8));
    m_centerLayout->addLayout(m_mergeLayout);
    m_centerLayout->addItem(spacer(24));
    m_centerLayout->addWidget(m_loginButton);
    m_centerLayout->addItem(spacer(40));

    m_switchLayout->addWidget(m_userWidget);
    m_verticalLayout->addWidget(m_contentFrame);
}

void UserPassWidget::connectSignals()
{
    connect(m_loginButton, &QPushButton::clicked, this, &UserPassWidget::slotLogin);
    connect(m_findPasswordButton, &QPushButton::clicked, this, &UserPassWidget::slotFindPassword);
    connect(m_usernameEdit, &UserNameLineEdit::sigRemoveUsername, this, &UserPassWidget::slotRemoveUser);
    connect(m_usernameEdit, &QLineEdit::textChanged, this, &UserPassWidget::slotUserNameChanged);
    connect(m_usernameEdit, &QLineEdit::returnPressed, this, &UserPassWidget::slotLogin);
    connect(m_passwordEdit, &QLineEdit::textChanged, this, &UserPassWidget::slotPasswordChanged);
    connect(m_passwordEdit, &QLineEdit::returnPressed, this, &UserPassWidget::slotLogin);
    connect(m_passwordEdit, &PasswordLineEdit::sigCapsLock, m_capsHint, &CapsWidgetUtils::slotCapsLock);
    connect(m_savePasswordCheckBox, &QCheckBox::stateChanged, this, &UserPassWidget::slotSavePasswordChanged);
    connect(m_autoLoginCheckBox, &QCheckBox::stateChanged, this, &UserPassWidget::slotAutoLoginChanged);
    connect(m_smsWidget, &MobileSmsWidget::sigGetSMSCode, this, &UserPassWidget::slotGetSmsCode);
    connect(m_loginHandle, &LoginHandle::sigUpgrade, this,
            [this](int code, const QString& info, const QString& version, const QString& url, quint64 size) {
                // The login ends with the demand: the account is free again.
                VORQUnique::Instance()->CleanUserShareMemory();
                emit sigForceUpgrade(code, info, version, url, size);
            });
    connect(m_loginHandle, &LoginHandle::sigLoginSuccess, this, &UserPassWidget::slotLoginSuccess);
    connect(m_loginHandle, &LoginHandle::sigLoginFail, this, &UserPassWidget::slotLoginFail);
    connect(m_loginHandle, &LoginHandle::sigCheckSms, this, &UserPassWidget::slotCheckSms);
    connect(m_loginHandle, &LoginHandle::sigLoadUsers, this, &UserPassWidget::slotLoadUsers);
    connect(m_loginHandle, &LoginHandle::sigUpdateUsers, this, &UserPassWidget::slotUpdateUsers);
    connect(m_loginHandle, &LoginHandle::sigVNVerify, this, &UserPassWidget::slotVNVerify);
    connect(m_loginingView, &UserLoginingWidget::sigCancleLogin, this, &UserPassWidget::slotCancelLogin);
}

void UserPassWidget::adjustForDpi()
{
    m_verticalLayout->setSpacing(DpiTool::scaleDefault(6));
    m_verticalLayout->setContentsMargins(0, 0, 0, 0);
    m_logoLayout->setSpacing(0);
    m_logoLayout->setContentsMargins(0, 0, 0, DpiTool::scaleDefault(50));
    m_switchLayout->setSpacing(0);
    m_switchLayout->setContentsMargins(0, 0, 0, 0);
    m_centerLayout->setSpacing(0);
    m_centerLayout->setContentsMargins(DpiTool::scaleDefault(36), 0, DpiTool::scaleDefault(36), 0);
    for (const auto& spacer : m_spacers)
        spacer.first->changeSize(1, DpiTool::scaleDefault(spacer.second), QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_verticalLayout->invalidate();

    m_userLogoWidget->setHeadSize(DpiTool::scaleDefault(QSize(40, 40)));
    m_userLogoWidget->resetUI(appId());
    const QFont font = UiUtils::getDefaultFont(14, 50);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_loginButton, m_usernameEdit, m_passwordEdit})
        widget->setFont(font);
    const QFont choices = UiUtils::getDefaultFont(12, 50);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_savePasswordCheckBox, m_autoLoginCheckBox, m_mergeWindow,
                                                            m_findPasswordButton})
        widget->setFont(choices);
    const QSize icon = DpiTool::scaleDefault(QSize(16, 16));
    m_savePasswordCheckBox->setIconSize(icon);
    m_autoLoginCheckBox->setIconSize(icon);
    m_mergeWindow->setIconSize(icon);
    m_loginButton->setFixedHeight(DpiTool::scaleDefault(32));
    m_errorTip->setFont(UiUtils::getDefaultFont(11, 50));
    m_errorTip->setFixedWidth(DpiTool::scaleDefault(324));
    m_errorTip->setFixedHeight(DpiTool::scaleDefault(16));
    // Wider than the design's 40 where the state's name needs it.
    m_stateBadge->setFixedSize(std::max(DpiTool::scaleDefault(40), m_stateBadge->sizeHint().width()),
                               DpiTool::scaleDefault(16));
    m_statePopup->setFixedSize(DpiTool::scaleDefault(QSize(280, 75)));
    m_userLogoWidget->setStatusWidget(m_stateBadge);
}

void UserPassWidget::clearErrors()
{
    m_errorTip->hide();
    m_usernameEdit->clearError();
    m_passwordEdit->clearError();
    m_smsWidget->clearError();
}

void UserPassWidget::slotLogin()
{
    // A refusal shows at its field, and a reader hears it.
    const auto refuse = [](auto* field, const QString& text) {
        field->showError(text);
        Accessibility::announce(text);
    };
    const QString userName = m_usernameEdit->text().trimmed();
    if (userName.isEmpty()) {
        refuse(m_usernameEdit, tr("Please enter user name"));
        m_usernameEdit->setFocus();
        return;
    }
    const QString password = m_passwordEdit->text();
    if (password.isEmpty()) {
        refuse(m_passwordEdit, tr("Please enter password"));
        m_passwordEdit->setFocus();
        return;
    }
    const bool smsStep = !m_smsWidget->isHidden();
    if (smsStep && m_smsWidget->code().isEmpty()) {
        refuse(m_smsWidget, tr("Please enter verification code"));
        m_smsWidget->focusCode();
        return;
    }
    // Taken before anything is sent: another process of this computer that has the
    // account, or is logging it in, keeps it. The SMS step goes on with the lock its
    // login took.
    VORQUnique* unique = VORQUnique::Instance();
    if (!(smsStep && unique->IsAttached()) && !unique->CheckUserSingleton(userName)) {
        LOG_WARN("the account is logged in by another process");
        showErrorTip(tr("the current user is already logged in"));
        return;
    }
    if (smsStep) {
        m_loginHandle->submitSmsCode(m_smsWidget->phone(), m_smsWidget->code());
    } else {
        m_loginHandle->passwordLogin(userName, password, m_stateBadge->getState(),
                                     m_savePasswordCheckBox->isChecked(), m_autoLoginCheckBox->isChecked(),
                                     m_mergeWindow->isChecked());
    }
    showLogining(true);
}

void UserPassWidget::showLogining(bool on)
{
    m_stateBadge->setClickEnable(!on);
    if (on) {
        m_switchLayout->removeWidget(m_userWidget);
        m_userWidget->hide();
        m_switchLayout->addWidget(m_loginingView);
        m_loginingView->startLogining();
    } else {
        m_switchLayout->removeWidget(m_loginingView);
        m_loginingView->hide();
        m_switchLayout->addWidget(m_userWidget);
        m_userWidget->show();
    }
}

void UserPassWidget::showErrorTip(const QString& text)
{
    m_errorTip->move(m_loginButton->geometry().topLeft() + QPoint(4, m_loginButton->height()));
    m_errorTip->show();
    m_errorTip->raise();
    UiUtils::setPlainText(m_errorTip, text);
    // A refusal with the server's words is two lines or more.
    m_errorTip->setFixedHeight(std::max(DpiTool::scaleDefault(16), m_errorTip->heightForWidth(m_errorTip->width())));
    Accessibility::announce(text);
}

void UserPassWidget::slotLoginSuccess()
{
    if (m_succeeded)
        return;
    m_succeeded = true;
    const QString userName = m_usernameEdit->text().trimmed();
    // One name: the account logged in last.
    static QPointer<DisplayName> shown;
    delete shown;
    shown = new DisplayName(userName);
    emit sigLoginSuccess();
}

void UserPassWidget::slotLoginFail(const QString& text)
{
    // The account is free again for any process.
    VORQUnique::Instance()->CleanUserShareMemory();
    showLogining(false);
    showErrorTip(text);
}

void UserPassWidget::slotCheckSms(const QString& phone)
{
    showLogining(false);
    m_smsWidget->show();
    m_smsWidget->setPhone(phone);
}

void UserPassWidget::slotVNVerify(const QString& url, const QString& traceId)
{
    auto* dialog = new VNVerifyDialog(url, traceId, this);
    connect(dialog, &VNVerifyDialog::sigVerifyResult, this, &UserPassWidget::slotVerifyResult);
    NestedLoop loop(this);
    dialog->exec();
    dialog->deleteLater();
}

void UserPassWidget::slotVerifyResult(const QString& traceId)
{
    if (!traceId.isEmpty()) {
        // A failure while the verification was open gave the account's lock back.
        const QString userName = m_usernameEdit->text().trimmed();
        VORQUnique* unique = VORQUnique::Instance();
        if (!unique->IsAttached() && !unique->CheckUserSingleton(userName)) {
            LOG_WARN("the account is logged in by another process");
            m_loginHandle->cancelLogin();
            showLogining(false);
            showErrorTip(tr("the current user is already logged in"));
            UiUtilsBase::SetForegroundWidget(window());
            return;
        }
        m_loginHandle->verifiedLogin(userName, m_passwordEdit->text(), traceId,
                                     m_stateBadge->getState(), m_savePasswordCheckBox->isChecked(),
                                     m_autoLoginCheckBox->isChecked(), m_mergeWindow->isChecked());
        showLogining(true);
    } else {
        m_loginHandle->cancelLogin();
    }
    UiUtilsBase::SetForegroundWidget(window());
}

void UserPassWidget::slotLoadUsers()
{
    loadUsers();
    QTimer::singleShot(0, this, &UserPassWidget::slotAsyncAction);
}

void UserPassWidget::slotAsyncAction()
{
    if (m_autoLoginCheckBox->isChecked())
        slotLogin();
}

void UserPassWidget::slotUpdateUsers()
{
    loadUsers();
}

void UserPassWidget::loadUsers()
{
    m_mergeWindow->setChecked(m_loginHandle->isMergeWindow());
    m_usernameEdit->clear();
    const QStringList names = m_loginHandle->userNames();
    m_usernameEdit->setUsers(names);
    if (names.isEmpty()) {
        m_usernameEdit->setFocus();
        return;
    }
    m_usernameEdit->setText(names.first());
    // The first keys typed go where the agent goes on: the password, or Enter on the
    // button when the password is remembered.
    if (m_passwordEdit->text().isEmpty())
        m_passwordEdit->setFocus();
    else
        m_loginButton->setFocus();
}

void UserPassWidget::slotUserNameChanged(const QString& text)
{
    m_smsWidget->hide();
    m_smsWidget->reset();
    clearErrors();
    m_passwordEdit->clearPassword();
    m_savePasswordCheckBox->setChecked(false);
    const QLoginAccount* account = m_loginHandle->findAccount(text);
    if (!account) {
        m_userLogoWidget->resetUI(appId());
        m_stateBadge->changeState(1);
        return;
    }
    if (account->remember)
        m_passwordEdit->setRememberedPassword(account->pwd);
    m_savePasswordCheckBox->setChecked(account->remember);
    m_autoLoginCheckBox->setChecked(account->autoLogin);
    m_userLogoWidget->updateLogo(account->avatarName, appId());
    m_stateBadge->changeState(account->presence);
}

void UserPassWidget::slotSavePasswordChanged(int state)
{
    if (state == Qt::Unchecked)
        m_autoLoginCheckBox->setChecked(false);
}

void UserPassWidget::slotAutoLoginChanged(int state)
{
    if (state == Qt::Checked)
        m_savePasswordCheckBox->setChecked(true);
}

void UserPassWidget::slotPasswordChanged()
{
    clearErrors();
}

void UserPassWidget::slotGetSmsCode(const QString& phone)
{
    m_loginHandle->requestSmsCode(phone);
}

void UserPassWidget::slotRemoveUser(const QString& name)
{
    UserDelDlg dialog(nullptr);
    dialog.setUserName(name);
    connect(&dialog, &UserDelDlg::sigConfirmAction, this,
            [this](const QString& confirmed) { m_loginHandle->removeUser(confirmed); });
    NestedLoop loop(this);
    dialog.exec();
}

void UserPassWidget::slotFindPassword()
{
    const auto core = VORQCore::shareInstance();
    if (!core)
        return;
    UiUtils::openUrl(QString::fromStdString(core->getCoreConfig().accountSecurityUrl)
                     + QStringLiteral("/findPwd/index.action"));
}

void UserPassWidget::slotCancelLogin()
{
    m_loginHandle->cancelLogin();
}

} // namespace vorq
