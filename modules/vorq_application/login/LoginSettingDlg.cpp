#include "LoginSettingDlg.h"

#include "vorq_base/Logger.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/UiUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorq {

namespace {

constexpr int kProxyTypes = 3; // none, SOCKS5, HTTP
constexpr int kMaxPort = 65535;

} // namespace

ProxyWidget::ProxyWidget(QWidget* parent)
    : BaseWidget(parent)
    , m_alive(std::make_shared<char>(0))
{
    setObjectName(QStringLiteral("ProxyWidget"));
    resize(466, 297);
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setObjectName(QStringLiteral("mainLayout"));

    m_typeLayout = new QHBoxLayout();
    m_typeLayout->setObjectName(QStringLiteral("typeLayout"));
    m_typeLayout->setSpacing(0);
    m_typeLabel = new QLabel(tr("type:"), this);
    m_typeLabel->setObjectName(QStringLiteral("typeLabel"));
    m_typeBox = new ComboBoxWidget(this);
    m_typeBox->addItem(tr("no proxy"));
    m_typeBox->addItem(tr("SOCK5 proxy"));
    m_typeBox->addItem(tr("HTTP proxy"));
    m_typeBox->setCurrentIndex(0);
    m_typeLayout->addWidget(m_typeLabel);
    m_typeLayout->addWidget(m_typeBox);
    m_typeLayout->addStretch();
    m_mainLayout->addLayout(m_typeLayout);

    m_fieldsLayout = new QVBoxLayout();
    m_fieldsLayout->setObjectName(QStringLiteral("verticalLayout"));
    auto field = [this](const char* name, const QString& placeholder) {
        auto* edit = new LineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setPlaceholderText(placeholder);
        return edit;
    };
    m_addrEdit = field("proxy_addr_line_edit", tr("server ip"));
    m_portEdit = field("proxy_port_line_edit", tr("port"));
    m_userEdit = field("proxy_username_line_edit", tr("user name"));
    m_passwordEdit = field("proxy_password_line_edit", tr("password"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_addrLayout = new QHBoxLayout();
    m_addrLayout->setObjectName(QStringLiteral("addrLayout"));
    m_addrLayout->addWidget(m_addrEdit);
    m_addrLayout->addWidget(m_portEdit);
    m_userLayout = new QHBoxLayout();
    m_userLayout->setObjectName(QStringLiteral("userLayout"));
    m_userLayout->addWidget(m_userEdit);
    m_userLayout->addWidget(m_passwordEdit);
    auto* testLayout = new QHBoxLayout();
    testLayout->setObjectName(QStringLiteral("horizontalLayout"));
    testLayout->setSpacing(0);
    m_testButton = new QPushButton(tr("test proxy"), this);
    m_testButton->setObjectName(QStringLiteral("testPushButton"));
    m_testButton->setCursor(Qt::PointingHandCursor);
    testLayout->addWidget(m_testButton);
    testLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_fieldsLayout->addLayout(m_addrLayout);
    m_fieldsLayout->addLayout(m_userLayout);
    m_fieldsLayout->addLayout(testLayout);
    m_mainLayout->addLayout(m_fieldsLayout);

    m_tipLabel = new QLabel(this);
    m_tipLabel->setObjectName(QStringLiteral("testProxyErrorLabel"));
    m_tipLabel->hide();

    connect(m_typeBox, &ComboBoxWidget::currentIndexChanged, this, [this](int type) { onProxyTypeChanged(type); });
    connect(m_testButton, &QPushButton::clicked, this, [this] { onTestProxyClicked(); });
    onProxyTypeChanged(0);
    adjustForDpi();

    if (auto core = VORQCore::shareInstance()) {
        std::weak_ptr<char> alive = m_alive;
        core->loadProxy([this, alive](int type, const std::string& host, int port, const std::string& user,
                                      const std::string& password) {
            if (alive.lock())
                setProxyInfo(type, QString::fromStdString(host), port, QString::fromStdString(user),
                             QString::fromStdString(password));
        });
    }
}

ProxyWidget::~ProxyWidget()
{
    m_alive.reset();
}

void ProxyWidget::setProxyInfo(int type, const QString& host, int port, const QString& user, const QString& password)
{
    m_storedHost = host;
    m_storedPort = port;
    m_storedUser = user;
    m_storedPassword = password;
    // A stored type the box does not offer is shown, and kept, as no proxy.
    if (type < 0 || type >= kProxyTypes) {
        LOG_WARN("stored proxy type " << type << " unknown, shown as none");
        type = 0;
    }
    m_typeBox->setCurrentIndex(type);
    onProxyTypeChanged(type);
}

ProxyWidget::Form ProxyWidget::readForm() const
{
    Form form;
    form.type = m_typeBox->currentIndex();
    form.host = m_addrEdit->text().trimmed();
    bool ok = false;
    form.port = m_portEdit->text().trimmed().toInt(&ok, 10);
    if (!ok)
        form.port = 0;
    form.user = m_userEdit->text().trimmed();
    form.password = m_passwordEdit->text();
    return form;
}

bool ProxyWidget::checkProxyInput(int type, const QString& host, int port)
{
    if (type == 0)
        return true;
    if (!host.isEmpty() && port >= 1 && port <= kMaxPort)
        return true;
    showTestTip(tr("Please enter a valid server address and port"));
    setTestStatus(1);
    return false;
}

void ProxyWidget::onProxyTypeChanged(int type)
{
    m_tipLabel->hide();
    const bool proxy = type == 1 || type == 2;
    for (LineEdit* edit : {m_addrEdit, m_portEdit, m_userEdit, m_passwordEdit})
        edit->setEnabled(proxy);
    m_testButton->setEnabled(proxy);
    if (proxy) {
        m_addrEdit->setText(m_storedHost);
        m_portEdit->setText(m_storedPort == 0 ? QString() : QString::number(m_storedPort));
        m_userEdit->setText(m_storedUser);
        m_passwordEdit->setText(m_storedPassword);
    } else {
        for (LineEdit* edit : {m_addrEdit, m_portEdit, m_userEdit, m_passwordEdit})
            edit->clear();
    }
}

void ProxyWidget::setInputsEnabled(bool enabled)
{
    for (LineEdit* edit : {m_addrEdit, m_portEdit, m_userEdit, m_passwordEdit})
        edit->setEnabled(enabled);
    m_testButton->setEnabled(enabled);
    m_typeBox->setEnabled(enabled);
}

void ProxyWidget::onTestProxyClicked()
{
    if (m_testing)
        return;
    setInputsEnabled(false);
    m_testing = true;
    showTestTip(tr("test proxy testing"));
    setTestStatus(2);
    const Form form = readForm();
    if (!checkProxyInput(form.type, form.host, form.port)) {
        m_testing = false;
        setInputsEnabled(true);
        return;
    }
    auto service = fromCore<&VORQCore::loginService>();
    if (!service)
        return;
    std::weak_ptr<char> alive = m_alive;
    service->testProxy(form.type, form.host.toStdString(), form.port, form.user.toStdString(),
                       form.password.toStdString(), [this, alive](int result) {
                           if (!alive.lock())
                               return;
                           if (result == 1) {
                               showTestTip(tr("no error"));
                               setTestStatus(0);
                           } else {
                               showTestTip(tr("link error,error code=%1").arg(result));
                               setTestStatus(1);
                           }
                           m_testing = false;
                           setInputsEnabled(true);
                       });
}

void ProxyWidget::showTestTip(const QString& text)
{
    if (!m_tipLabel)
        return;
    m_tipLabel->move(m_testButton->mapTo(this, QPoint(m_testButton->width() + 4, 0)));
    m_tipLabel->show();
    UiUtils::setPlainText(m_tipLabel, text);
    m_tipLabel->setFont(UiUtils::getDefaultFont(12, 50));
}

void ProxyWidget::setTestStatus(int status)
{
    m_tipLabel->setProperty("testStatus", status);
    UiUtils::updateStyle(m_tipLabel);
}

bool ProxyWidget::saveProxy()
{
    const Form form = readForm();
    if (!checkProxyInput(form.type, form.host, form.port))
        return false;
    if (auto core = VORQCore::shareInstance())
        core->configProxy(form.type, form.host.toStdString(), form.port, form.user.toStdString(),
                          form.password.toStdString());
    return true;
}

void ProxyWidget::adjustForDpi()
{
    setFixedHeight(DpiTool::scaleDefault(228));
    m_mainLayout->setSpacing(DpiTool::scaleDefault(20));
    const int margin = DpiTool::scaleDefault(20);
    m_mainLayout->setContentsMargins(margin, margin, margin, margin);
    m_fieldsLayout->setSpacing(DpiTool::scaleDefault(22));
    m_fieldsLayout->setContentsMargins(DpiTool::scaleDefault(40), 0, 0, 0);
    m_addrLayout->setSpacing(DpiTool::scaleDefault(10));
    m_userLayout->setSpacing(DpiTool::scaleDefault(10));
    const QFont font = UiUtils::getDefaultFont(12, 50);
    m_typeLabel->setFont(font);
    m_typeLabel->setFixedWidth(DpiTool::scaleDefault(40));
    m_typeBox->setFont(font);
    m_typeBox->setFixedSize(DpiTool::scaleDefault(QSize(174, 32)));
    for (LineEdit* edit : {m_addrEdit, m_portEdit, m_userEdit, m_passwordEdit}) {
        edit->setFont(font);
        edit->setFixedHeight(DpiTool::scaleDefault(32));
    }
    m_testButton->setFont(font);
    m_testButton->setFixedSize(DpiTool::scaleDefault(QSize(76, 24)));
    m_tipLabel->setFont(UiUtils::getDefaultFont(m_tipLabel->isVisible() ? 12 : 11, 50));
    m_tipLabel->setFixedSize(DpiTool::scaleDefault(QSize(224, 24)));
}

LoginSettingDlg::LoginSettingDlg(QWidget* parent) : DialogBase(false, parent, true)
{
    setObjectName(QStringLiteral("LoginSettingDlg"));
    setWindowTitle(QStringLiteral("LoginSettingDlg"));
    setTitleName(tr("setting network"), 14);
    m_proxyWidget = new ProxyWidget(this);
    addContentWidget(m_proxyWidget);
    addBottomBar(ConfirmCancelButtons);
    setFixedSize(DpiTool::scaleDefault(QSize(420, 320)));
}

LoginSettingDlg::~LoginSettingDlg() = default;

void LoginSettingDlg::confirmAction()
{
    if (m_proxyWidget->saveProxy())
        close();
}

} // namespace vorq
