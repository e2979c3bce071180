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

#include <utility>

namespace vorq {

namespace {

const char kApplicationVersion[] = VORQ_APPLICATION_VERSION;
const char kApplicationType[] = "KIV";
// Paths of the configuration hang on the organisation, so it never changes.
const char kOrganisation[] = "ZorVan";

} // namespace

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

Application::~Application() = default;

int Application::run(int argc, char** argv)
{
    Application app(argc, argv);
    if (!app.init(argc, argv)) {
        app.teardown();
        return 1;
    }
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
    setOrganizationName(QString::fromLatin1(kOrganisation));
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
}

UpgradeHandOff Application::upgradeHandOff()
{
    UpgradeHandOff handOff;
    handOff.promptParent = [this]() -> QWidget* {
        if (m_loginDlg)
            return m_loginDlg;
        return m_mainWindow;
    };
    handOff.quitForInstall = [this] {
        if (m_loginDlg)
            slotQuit();
        if (m_mainWindow)
            m_mainWindow->quitApp();
    };
    return handOff;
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
