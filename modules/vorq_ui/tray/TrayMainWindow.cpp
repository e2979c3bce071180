#include "TrayMainWindow.h"

#include "vorq_ui/windows/MainWindow.h"

namespace vorq {

void showTrayMainWindow(QWidget* mainWindow)
{
    if (auto* main = qobject_cast<MainWindow*>(mainWindow)) {
        main->showMainWindow();
    } else if (mainWindow) {
        mainWindow->showNormal();
        mainWindow->raise();
        mainWindow->activateWindow();
    }
}

void popupTrayMainWindow(QWidget* mainWindow, bool show)
{
    if (auto* main = qobject_cast<MainWindow*>(mainWindow))
        main->popupMainWindow(show);
    else if (show)
        showTrayMainWindow(mainWindow);
}

void quitTrayMainWindow(QWidget* mainWindow)
{
    if (auto* main = qobject_cast<MainWindow*>(mainWindow))
        main->quitApp();
}

} // namespace vorq
