#pragma once

#include "vorq_application/ForceUpgradeWidget.h"
#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_base/DpiAdapterManager.h"

#include <QPointer>

class QPushButton;
class QVBoxLayout;

namespace vorq {

class UserPassWidget;

// The window between start-up and the main window: an empty decorative column beside
// the login form under a small title bar (settings, minimise, close). A forced upgrade
// demanded at login replaces the form by the upgrade page for good; its package starts
// only when it passes the package check, and the workbench then quits.
class LoginDlg : public DialogFrame, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit LoginDlg(QWidget* parent = nullptr);
    ~LoginDlg() override;

    UserPassWidget* userPassWidget() const { return m_userPassWidget; }
    ForceUpgradeWidget* forceUpgradeWidget() const { return m_forceUpgradeWidget; }
    QPushButton* settingButton() const { return m_settingButton; }
    void adjustForDpi() override {}

signals:
    void sigLoginSuccess();
    // The agent left the login window (its close button, Escape, the window manager's
    // close, a refused or finished upgrade); once, and never after a login.
    void sigQuit();

public slots:
    void slotForceUpgrade(int updateCode, const QString& updateInfo, const QString& clientVersion,
                          const QString& setupURL, quint64 fileSize);
    void slotInstall(const QString& path);

    // Escape and the window manager's close come here: without the window the process
    // would go on with no window at all, so leaving it quits.
    void reject() override;

private:
    QPushButton* titleButton(const char* name, const QString& toolTip);
    void leave();

    QVBoxLayout* m_rightLayout = nullptr;
    QPushButton* m_settingButton = nullptr;
    UserPassWidget* m_userPassWidget = nullptr;
    QPointer<ForceUpgradeWidget> m_forceUpgradeWidget;
    // Logged in or quit: a later close is the program's own.
    bool m_done = false;
};

} // namespace vorq
