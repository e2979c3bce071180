#include "MainWindow.h"

#include "vorq_base/Logger.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ipc/MultiAccount/MARecords.h"
#include "vorq_ui_base/DpiTool.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>

namespace vorq {

MainWindow::MainWindow(bool frameless, QWidget* parent)
    : QMainWindow(parent)
    , m_life(std::make_shared<WeakFlag>())
{
    setObjectName(QStringLiteral("MainWindow"));
    if (frameless)
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Window);
    setWindowTitle(QCoreApplication::applicationName());
    resize(DpiTool::scaleDefault(QSize(1564, 820)));
}

MainWindow::~MainWindow()
{
    m_life.reset();
}

int MainWindow::quitTimeoutMs()
{
    return 5000;
}

void MainWindow::initMAManager(std::string app, std::string pin)
{
    auto core = VORQCore::shareInstance();
    if (!core)
        return;
    const auto settings = core->settingService();
    const int skin = settings ? settings->getSkinType() : 0;
    if (app.empty() || pin.empty()) {
        const QUserInfo user = core->currentUser();
        app = user.app.toStdString();
        pin = user.pin.toStdString();
    }
    // Other account processes find this window by its class name and title.
    MAManager::Instance()->initManager(app, pin, metaObject()->className(), windowTitle().toStdString(), skin);
}

void MainWindow::centerShow(const QRect& screen)
{
    LOG_INFO("vorq::MainWindow::centerShow enter");
    MASelectedAccount selected;
    if (MAManager::Instance()->selectedAccount(selected) && selected.w > 0) {
        LOG_DEBUG("setGeometry " << selected.w << ", h " << selected.h);
        setGeometry(selected.x, selected.y, selected.w, selected.h);
    } else {
        move(screen.left() + (screen.width() - width()) / 2, screen.top() + (screen.height() - height()) / 2);
    }
    showNormal();
    MAManager::Instance()->switchToCurrentPin();
    LOG_INFO("vorq::MainWindow::centerShow leave");
}

void MainWindow::showMainWindow()
{
    LOG_INFO("vorq::MainWindow::showMainWindow enter");
    if (!MAManager::Instance()->switchToCurrentPin()) {
        showNormal();
        raise();
        activateWindow();
    }
}

void MainWindow::popupMainWindow(bool show)
{
    LOG_INFO("vorq::MainWindow::popupMainWindow enter");
    MAManager::Instance()->popupMainWindow(show);
}

void MainWindow::quitApp()
{
    LOG_INFO("vorq::MainWindow::quitApp enter");
    if (m_quitting)
        return;
    m_quitting = true;
    auto core = VORQCore::shareInstance();
    auto login = core ? core->loginService() : nullptr;
    if (!login) {
        doQuitApp();
        return;
    }
    std::weak_ptr<WeakFlag> life = m_life;
    login->quitLogin([this, life](int code) {
        if (life.expired())
            return;
        LOG_INFO("vorq::MainWindow::quitApp logout answered " << code);
        doQuitApp();
    });
    // A logout that never answers still ends the workbench.
    QTimer::singleShot(quitTimeoutMs(), this, [this] {
        if (!m_quitDone)
            LOG_WARN("vorq::MainWindow::quitApp no logout answer, quitting");
        doQuitApp();
    });
    LOG_INFO("vorq::MainWindow::quitApp leave");
}

void MainWindow::doQuitApp()
{
    if (m_quitDone)
        return;
    m_quitDone = true;
    LOG_INFO("vorq::MainWindow::doQuitApp enter");
    hide();
    if (MAManager::Instance()->isInit())
        MAManager::Instance()->quitCurrentAccount();
    if (auto core = VORQCore::shareInstance())
        core->quitApp();
    close();
    QCoreApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_quitDone) {
        event->accept();
        return;
    }
    // Closing the window is quitting the workbench here.
    event->ignore();
    quitApp();
}

} // namespace vorq
