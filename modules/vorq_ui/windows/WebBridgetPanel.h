#pragma once

#include "vorq_ui_export.h"

#include <QString>
#include <QWidget>

#include <memory>

class QTimer;
class WeakFlag;

namespace vorq {

// The native services the web layout's pages ask for through the web bridge: a
// screenshot (the main window out of the way while it is taken), pasting it into the
// page, the calculator, and the password-free login address of the passport service.
// A hidden child of the web layout's container; main thread only.
class VORQ_UI_EXPORT WebBridgetPanel : public QWidget
{
    Q_OBJECT
public:
    explicit WebBridgetPanel(QWidget* parent = nullptr);
    ~WebBridgetPanel() override;

    // Connects the bridge's signals again: a second call connects them twice.
    void init();

private:
    void initConnectSignals();
    void callOpenScreenShot(bool hide, const QString& page);
    void callPasteScreenShot(const QString& page);
    void callOpenCalculator();
    void callFreeLogin(const QString& message);
    bool hideMainWindowForScreenshot(bool hide);
    void restoreMainWindowAfterScreenshot();
    void showScreenShot();

    std::shared_ptr<WeakFlag> m_aliveToken;
    QTimer* m_shotTimer = nullptr;
    bool m_mainWindowHidden = false;
    QString m_shotPage;
};

} // namespace vorq
