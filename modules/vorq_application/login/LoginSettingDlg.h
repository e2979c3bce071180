#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_base/DpiAdapterManager.h"

#include <memory>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vorq {

class ComboBoxWidget;
class LineEdit;

// The proxy the workbench reaches its servers through: none, SOCKS5 or HTTP, with server,
// port and credentials, tested through the login service before anything is stored. The
// core stores it for every account of the computer.
class ProxyWidget : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit ProxyWidget(QWidget* parent = nullptr);
    ~ProxyWidget() override;

    // Validates the form and hands it to the core; false (with the reason shown) when
    // the form is not valid.
    bool saveProxy();
    void setProxyInfo(int type, const QString& host, int port, const QString& user, const QString& password);
    void adjustForDpi() override;

    ComboBoxWidget* typeBox() const { return m_typeBox; }
    LineEdit* addressEdit() const { return m_addrEdit; }
    LineEdit* portEdit() const { return m_portEdit; }
    LineEdit* userEdit() const { return m_userEdit; }
    LineEdit* passwordEdit() const { return m_passwordEdit; }
    QPushButton* testButton() const { return m_testButton; }
    QLabel* tipLabel() const { return m_tipLabel; }

private:
    struct Form
    {
        int type = 0;
        QString host;
        int port = 0;
        QString user;
        QString password;
    };

    Form readForm() const;
    bool checkProxyInput(int type, const QString& host, int port);
    void onProxyTypeChanged(int type);
    void onTestProxyClicked();
    void showTestTip(const QString& text);
    void setTestStatus(int status);
    void setInputsEnabled(bool enabled);

    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_typeLayout = nullptr;
    QVBoxLayout* m_fieldsLayout = nullptr;
    QHBoxLayout* m_addrLayout = nullptr;
    QHBoxLayout* m_userLayout = nullptr;
    QLabel* m_typeLabel = nullptr;
    ComboBoxWidget* m_typeBox = nullptr;
    LineEdit* m_addrEdit = nullptr;
    LineEdit* m_portEdit = nullptr;
    LineEdit* m_userEdit = nullptr;
    LineEdit* m_passwordEdit = nullptr;
    QPushButton* m_testButton = nullptr;
    std::shared_ptr<char> m_alive;
    QString m_storedHost;
    int m_storedPort = 0;
    QString m_storedUser;
    QString m_storedPassword;
    QLabel* m_tipLabel = nullptr;
    bool m_testing = false;
};

// The login window's settings: the proxy form; confirm stores a valid form and closes.
class LoginSettingDlg : public DialogBase
{
    Q_OBJECT
public:
    explicit LoginSettingDlg(QWidget* parent = nullptr);
    ~LoginSettingDlg() override;

    ProxyWidget* proxyWidget() const { return m_proxyWidget; }
    void confirmAction() override;

private:
    ProxyWidget* m_proxyWidget = nullptr;
};

} // namespace vorq
