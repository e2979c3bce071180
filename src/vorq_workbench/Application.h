#pragma once

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QPointer>
#include <QRect>

#include <functional>

namespace vorq {

struct UpgradeHandOff;
class LoginDlg;
class MainWindow;

// The workbench process: brings the libraries up, shows the login window, hands over to
// the main window in the layout the merchant's assistant setting gives, and tears down in
// a fixed order.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;

    // True when the libraries came up; a failure was shown to the agent already.
    bool init(int argc, char** argv);
    void showLoginDlg();
    void waitVenderReady(QObject* context, std::function<void()> continuation);
    void createMainWindow(const QRect& screen);
    void addUpgradeObserver();
    // What the upgrade observer needs of this process's windows: the prompt's parent and
    // the end of the workbench once an installer runs.
    UpgradeHandOff upgradeHandOff();
    // Ends the workbench as the agent's quit does: logged out when logged in.
    void quitWorkbench();
    // SIGTERM (a session's end, kill), SIGINT and SIGHUP end the workbench by its quit, so
    // that its shared memory and the key files Qt keeps in the temporary folder go with it.
    void endOnSignals();
    // After the event loop: the single-login lock, the crash handler, the browser engine.
    void teardown();

    LoginDlg* loginDlg() const { return m_loginDlg; }
    MainWindow* mainWindow() const;

    // The whole life of the process; its exit code.
    static int run(int argc, char** argv);

public slots:
    void slotLoginSuccess();
    void slotQuit();

protected:
    bool event(QEvent* event) override;

private:
    // Null once the login window closed; it is never made again.
    LoginDlg* m_loginDlg = nullptr;
    // Deletes itself when the final quit closes it.
    QPointer<MainWindow> m_mainWindow;
    bool m_loginDlgCreated = false;
};

// Native messages: the X server asks no accessibility question to filter out, so every
// message goes on to Qt.
class ErrorFilter : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;
};

} // namespace vorq
