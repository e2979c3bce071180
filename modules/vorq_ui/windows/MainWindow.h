#pragma once

#include "vorq_ui_export.h"

#include <QMainWindow>

#include <memory>
#include <string>

class WeakFlag;

namespace vorq {

// The one top-level window of a logged-in agent: frameless, joined to the machine's
// multi-account group, placed first on the screen the login window was on. Quitting logs
// the agent out and ends the event loop, also when the logout never answers.
class VORQ_UI_EXPORT MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(bool frameless, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Joins the multi-account group; empty texts stand for the logged-in user's app and pin.
    void initMAManager(std::string app, std::string pin);
    // First placement: the merged window's recorded place, else centred on the rectangle.
    void centerShow(const QRect& screen);
    void showMainWindow();
    void popupMainWindow(bool show);

    // The wait for the logout's answer before the window quits anyway.
    static int quitTimeoutMs();

public slots:
    // Logs out, then ends the event loop; a second call does nothing.
    void quitApp();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void doQuitApp();

    std::shared_ptr<WeakFlag> m_life;
    bool m_quitting = false;
    bool m_quitDone = false;
};

} // namespace vorq
