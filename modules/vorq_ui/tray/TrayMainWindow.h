#pragma once

class QWidget;

namespace vorq {

// The tray's ways into the main window: a vorq::MainWindow through its own operations,
// any other widget (the tests' plain main window) shown and raised.
void showTrayMainWindow(QWidget* mainWindow);
void popupTrayMainWindow(QWidget* mainWindow, bool show);
void quitTrayMainWindow(QWidget* mainWindow);

} // namespace vorq
