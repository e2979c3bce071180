#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_export.h"

#include <QStringList>

class QHBoxLayout;
class QSplitter;
class QStackedWidget;

namespace vorq {

class ICefWebWidget;
class SettingsPanel;
class WebBridgetPanel;

// The web layout's contents under the tab bar: the main web page (registered as
// "main_web_frame_webview"), the settings page that can take its place, and the hidden
// panel of native services. Scripts for the page wait until a load has ended well and
// the event loop has turned once; a new load holds them again. Main thread only.
class VORQ_UI_EXPORT MainWebContainer : public BaseWidget
{
    Q_OBJECT
public:
    // At most this many scripts wait for a page that does not load; older ones go first.
    static constexpr int MaxPendingScripts = 1000;

    explicit MainWebContainer(QWidget* parent = nullptr);
    ~MainWebContainer() override;

    void init();

    // Null before init.
    ICefWebWidget* GetCefWebWidget() const { return m_webWidget; }
    WebBridgetPanel* bridgePanel() const { return m_bridgePanel; }
    // The open settings page, else null.
    SettingsPanel* settingsPanel() const { return m_settingsPanel; }
    const QStringList& pendingScripts() const { return m_pendingScripts; }
    bool pageReady() const { return m_pageReady; }

    // A local file, never a web address.
    void LoadUrl(const QString& path);
    // A message of the host workbench for the page's "onDremMessage": JSON text, passed
    // on re-serialised; anything else is dropped with a log line. False when dropped.
    bool forwardDremMessage(const QString& message);
    // Asks the main page to show one of its routes.
    void switchMainWebPageWhenReady(const QString& page);
    // The page's view takes the keyboard once the page has loaded, unless a control of the
    // window has it by then.
    void takeKeyboardOnceLoaded();

public slots:
    void slotSwitchSettingWidget();
    // The settings page at its service area.
    void slotSwitchWaiterSetting(int);
    void slotSwitchUI();
    void switchMainWebFrame();

private:
    void initUi();
    void initConnectSignals();
    void executeJavaScriptWhenReady(const QString& script);
    void releasePendingScripts();
    void giveKeyboardIfDue();
    void closeSettingsPanel();

    QHBoxLayout* m_mainLayout = nullptr;
    QSplitter* m_splitter = nullptr;
    ICefWebWidget* m_webWidget = nullptr;
    QStackedWidget* m_stack = nullptr;
    SettingsPanel* m_settingsPanel = nullptr;
    WebBridgetPanel* m_bridgePanel = nullptr;
    QStringList m_pendingScripts;
    bool m_pageReady = false;
    bool m_keyboardDue = false;
    int m_loadsStarted = 0;
};

} // namespace vorq
