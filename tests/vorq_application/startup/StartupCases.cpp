// The workbench program as it starts, for the start-up cases: it says on its output when
// the start-up error box or the login window shows, closes the box and quits at the login
// window, so that its exit code and log can be read; VORQ_CRASH_AFTER_TEARDOWN=1 crashes
// it once the program is through, VORQ_STORE_SCALE stores a display scale before it quits,
// VORQ_STORE_LANGUAGE=<1|2> chooses the interface language as the settings page does.
// At the login window it says the texts of its buttons.
// VORQ_HOLD_ACCOUNT=<account> takes the account's single-login lock at the login window
// and waits for a line on the input there and once more after the teardown, so that
// another process can see the lock held and then free.
// VORQ_INSTALL_PACKAGE=<path> hands the package to the process's upgrade observer at the
// login window and says whether the login window was open when the event loop ended, or,
// when the workbench goes on, after two seconds (then it quits).
// VORQ_LEAVE_LOGIN=escape|close leaves the login window by Escape or the window manager's
// close and says "still running" when the process is still there 5 s later (then it quits).
// At the login window it says the web settings the browser engine holds.
#include "Application.h"
#include "vorq_cef_common/CefCommon.h"
#include "vorq_application/UpgradeObserver.h"
#include "vorq_core/NoticeTypes.h"

#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/VORQUnique.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

// With VORQ_HOLD_ACCOUNT set: prints the text, then waits for a line on the input.
void sayAndWait(const char* text)
{
    if (qEnvironmentVariableIsEmpty("VORQ_HOLD_ACCOUNT"))
        return;
    std::printf("%s\n", text);
    std::fflush(stdout);
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
    }
}

// VORQ_STORE_SCALE=<n>: the agent's display scale stored for the next start.
void storeScaleThenQuit()
{
    bool given = false;
    const int scale = qEnvironmentVariableIntValue("VORQ_STORE_SCALE", &given);
    if (!given) {
        QCoreApplication::quit();
        return;
    }
    VORQCore::shareInstance()->settingService()->setScaleValue(scale, [](int) { QCoreApplication::quit(); });
}

// VORQ_STORE_LANGUAGE=<n>: the language the agent chooses on the settings page; the scale's
// answer comes through the same queue after it is stored.
void storeLanguageThenQuit()
{
    bool given = false;
    const int language = qEnvironmentVariableIntValue("VORQ_STORE_LANGUAGE", &given);
    if (!given) {
        storeScaleThenQuit();
        return;
    }
    std::shared_ptr<SettingService> settings = VORQCore::shareInstance()->settingService();
    settings->setLanguage(language, nullptr);
    settings->getScaleValue([](int) { QCoreApplication::quit(); });
}

bool loginWindowOpen()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->inherits("vorq::LoginDlg") && window->isVisible())
            return true;
    return false;
}

// The upgrade service hands the installer over while the agent is at the login window.
void handOverInstaller(const QString& package)
{
    auto* application = static_cast<vorq::Application*>(QCoreApplication::instance());
    static std::unique_ptr<QUpgradeObserver> observer(vorq::makeUpgradeObserver(application->upgradeHandOff()));
    QObject::connect(application, &QCoreApplication::aboutToQuit, [] {
        std::printf("event loop ends, login window %s\n", loginWindowOpen() ? "open" : "closed");
        std::fflush(stdout);
    });
    observer->startInstall(package);
    QTimer::singleShot(2000, application, [] {
        std::printf("still running, login window %s\n", loginWindowOpen() ? "open" : "closed");
        std::fflush(stdout);
        QCoreApplication::quit();
    });
}

// As the agent leaves the login window: Escape on it, or the window manager's close.
void leaveLoginWindow(QWidget* window, const QString& how)
{
    if (how == QLatin1String("escape")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &press);
        QCoreApplication::sendEvent(window, &release);
    } else if (QWindow* shown = window->windowHandle()) {
        shown->close();
    }
    QTimer::singleShot(5000, QCoreApplication::instance(), [] {
        std::printf("still running, login window %s\n", loginWindowOpen() ? "open" : "closed");
        std::fflush(stdout);
        QCoreApplication::quit();
    });
}

void watchWindows()
{
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            if (auto* box = qobject_cast<QMessageBox*>(window)) {
                std::printf("error box: %s\n", box->text().toUtf8().constData());
                std::fflush(stdout);
                box->done(QMessageBox::Ok);
            } else if (window->inherits("vorq::LoginDlg")) {
                static bool handedOver = false;
                if (handedOver)
                    continue;
                window->repaint();
                const CefSetting& web = CefCommon::Instance()->GetCefSettingRef();
                std::printf("engine web settings: home %s, plain http %d, gateway hosts %s, origin %s, "
                            "cookie host %s, login cookies %s\n",
                            qPrintable(web.GetHomeDomain()), int(web.GetHomeDomainPlainHttp()),
                            qPrintable(web.GetGatewayHosts().join(QLatin1Char('|'))),
                            qPrintable(web.GetGatewayOrigin()), qPrintable(web.GetTargetCookieHost()),
                            qPrintable(web.GetLoginCookieNames().join(QLatin1Char('|'))));
                QStringList buttons;
                for (QPushButton* button : window->findChildren<QPushButton*>())
                    if (button->isVisibleTo(window) && !button->text().isEmpty())
                        buttons << button->text();
                std::printf("login window buttons: %s\n", buttons.join(QLatin1Char('|')).toUtf8().constData());
                std::printf("login window shown\n");
                std::fflush(stdout);
                const QString leave = qEnvironmentVariable("VORQ_LEAVE_LOGIN");
                if (!leave.isEmpty()) {
                    handedOver = true;
                    leaveLoginWindow(window, leave);
                    continue;
                }
                const QString package = qEnvironmentVariable("VORQ_INSTALL_PACKAGE");
                if (!package.isEmpty()) {
                    handedOver = true;
                    handOverInstaller(package);
                    continue;
                }
                window->hide();
                const QString account = qEnvironmentVariable("VORQ_HOLD_ACCOUNT");
                if (!account.isEmpty())
                    sayAndWait(VORQUnique::Instance()->CheckUserSingleton(account) ? "account held" : "account refused");
                storeLanguageThenQuit();
            }
        }
    });
    timer->start(50);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchWindows)

int main(int argc, char** argv)
{
    const int code = vorq::Application::run(argc, argv);
    sayAndWait("torn down");
    // A crash after the teardown, which took the crash handler away.
    if (qEnvironmentVariable("VORQ_CRASH_AFTER_TEARDOWN") == QLatin1String("1"))
        std::raise(SIGSEGV);
    return code;
}
