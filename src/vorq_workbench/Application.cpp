#include "Application.h"

#include "vorq_application/UpgradeObserver.h"
#include "vorq_application/VORQApplication.h"
#include "vorq_application/VenderWait.h"
#include "vorq_application/ForceUpgradeWidget.h"
#include "vorq_application/login/LoginDlg.h"
#include "vorq_base/Logger.h"
#include "vorq_core/UpgradeService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/VORQUnique.h"
#include "vorq_ui/windows/MainWindow.h"
#include "vorq_ui_base/UiUtils.h"

#include <QIcon>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace vorq {

namespace {

const char kApplicationVersion[] = VORQ_APPLICATION_VERSION;
const char kApplicationType[] = "KIV";
// The folders of the settings and the data, and the keys of the account group, hang on
// the organisation and the application's name, so neither ever changes: they are the menu
// entry's program's.
const char kOrganisation[] = "ZorVan";
const char kApplicationName[] = "kiv_tallo_workbench";

// The write end of the pipe the ending signals are told through.
int g_signalPipe = -1;

void tellSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full pipe has the quit told already.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe, &byte, 1);
    errno = saved;
}

} // namespace

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

Application::~Application() = default;

int Application::run(int argc, char** argv)
{
    // Whichever name the program was started by (the menu's, the command on PATH's, an
    // upgrade's or the session's start), Qt would take that one.
    QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganisation));
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    Application app(argc, argv);
    if (!app.init(argc, argv)) {
        app.teardown();
        return 1;
    }
    app.endOnSignals();
    app.showLoginDlg();
    const int code = app.exec();
    app.teardown();
    return code;
}

bool Application::init(int argc, char** argv)
{
    static ErrorFilter filter;
    installNativeEventFilter(&filter);
    setApplicationVersion(QString::fromLatin1(kApplicationVersion));
    const bool started =
        VORQApplication::instance()->initialize(QString::fromLatin1(kApplicationType), argc, argv);
    VORQUnique::Instance();
    setQuitOnLastWindowClosed(false);
    setWindowIcon(QIcon(QStringLiteral(":/icon/app/workbench.svg")));
    setApplicationDisplayName(QStringLiteral("Tallo工作台"));
    addUpgradeObserver();
    return started;
}

void Application::showLoginDlg()
{
    if (!m_loginDlg && !m_loginDlgCreated) {
        m_loginDlgCreated = true;
        m_loginDlg = new LoginDlg;
        connect(m_loginDlg, &LoginDlg::sigLoginSuccess, this, &Application::slotLoginSuccess);
        connect(m_loginDlg, &LoginDlg::sigQuit, this, &Application::slotQuit);
    }
    if (m_loginDlg)
        m_loginDlg->show();
}

void Application::slotQuit()
{
    // Closing the login window says quit once more (its reject leaves): the window is
    // taken out first, so that the inner call finds none.
    if (LoginDlg* login = std::exchange(m_loginDlg, nullptr)) {
        login->close();
        login->deleteLater();
    }
    QCoreApplication::quit();
}

void Application::slotLoginSuccess()
{
    const QRect screen = UiUtils::screenRect(m_loginDlg);
    if (m_loginDlg) {
        m_loginDlg->close();
        m_loginDlg->deleteLater();
        m_loginDlg = nullptr;
    }
    waitVenderReady(this, [this, screen] { createMainWindow(screen); });
}

void Application::waitVenderReady(QObject* context, std::function<void()> continuation)
{
    VenderWaitOptions options;
    // A window opened before the assistant's answer takes the classic layout it stored.
    options.classicStoredLate = [this] {
        if (m_mainWindow)
            m_mainWindow->switchOldUI();
    };
    vorq::waitVenderReady(context, std::move(continuation), options);
}

void Application::createMainWindow(const QRect& screen)
{
    if (!m_mainWindow) {
        m_mainWindow = new MainWindow(true);
        m_mainWindow->initMAManager(std::string(), std::string());
    }
    m_mainWindow->centerShow(screen);
}

MainWindow* Application::mainWindow() const
{
    return m_mainWindow.data();
}

void Application::addUpgradeObserver()
{
    auto upgrade = fromCore<&VORQCore::upgradeService>();
    if (!upgrade)
        return;
    upgrade->addUpgradeObserver(applicationVersion(), makeUpgradeObserver(upgradeHandOff()));
    tellInstallerOutcome(upgradeHandOff());
    watchProgramReplaced(upgradeHandOff());
}

UpgradeHandOff Application::upgradeHandOff()
{
    UpgradeHandOff handOff;
    handOff.promptParent = [this]() -> QWidget* {
        if (m_loginDlg)
            return m_loginDlg;
        return m_mainWindow;
    };
    handOff.quitForInstall = [this] { quitWorkbench(); };
    return handOff;
}

void Application::quitWorkbench()
{
    if (m_loginDlg)
        slotQuit();
    if (m_mainWindow)
        m_mainWindow->quitApp();
    if (!m_mainWindow && !m_loginDlg)
        QCoreApplication::quit();
}

void Application::endOnSignals()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        LOG_ERROR("no pipe for the ending signals: " << std::strerror(errno));
        return;
    }
    g_signalPipe = ends[1];
    auto* told = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
    connect(told, &QSocketNotifier::activated, this, [this, fd = ends[0]] {
        char bytes[16];
        while (::read(fd, bytes, sizeof bytes) > 0) {
        }
        LOG_WARN("ended by a signal: the workbench quits");
        quitWorkbench();
    });
    struct sigaction action = {};
    action.sa_handler = tellSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

bool Application::event(QEvent* event)
{
    if (event->type() == QEvent::ApplicationStateChange)
        VORQApplication::instance()->onApplicationStateChanged(int(applicationState()));
    return QApplication::event(event);
}

void Application::teardown()
{
    VORQUnique::Instance()->CleanUserShareMemory();
    VORQApplication::instance()->shutdown();
}

bool ErrorFilter::nativeEventFilter(const QByteArray&, void*, long*)
{
    return false;
}

} // namespace vorq
