// The workbench program as it starts, for the start-up cases: it says on its output when
// the start-up error box or the login window shows, closes the box and quits at the login
// window, so that its exit code and log can be read; VORQ_CRASH_AFTER_TEARDOWN=1 crashes
// it once the program is through, VORQ_STORE_SCALE stores a display scale before it quits.
// VORQ_HOLD_ACCOUNT=<account> takes the account's single-login lock at the login window
// and waits for a line on the input there and once more after the teardown, so that
// another process can see the lock held and then free.
#include "Application.h"

#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/VORQUnique.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <csignal>
#include <cstdio>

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
                window->repaint();
                std::printf("login window shown\n");
                std::fflush(stdout);
                window->hide();
                const QString account = qEnvironmentVariable("VORQ_HOLD_ACCOUNT");
                if (!account.isEmpty())
                    sayAndWait(VORQUnique::Instance()->CheckUserSingleton(account) ? "account held" : "account refused");
                storeScaleThenQuit();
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
