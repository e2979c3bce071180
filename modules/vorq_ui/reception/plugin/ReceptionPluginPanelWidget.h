#pragma once

#include "vorq_cef_business/FrameRecords.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class QTimer;
class QVBoxLayout;
class WeakFlag;

namespace vorq {

class IBrowserWidget;
class ToolsClickProcess;

// The right-hand column of the reception screen: the tabbed "plugin_browser" window,
// whose list tab ("default_tools_widget") follows the plug-in list configuration. It
// reopens the plug-ins of the last run, keeps the customer assistant's configuration
// address current, opens and feeds plug-ins on request of the workbench and of its pages,
// keeps the pages' caches per customer and reports each change of the current tab.
// Main thread only.
class VORQ_UI_EXPORT ReceptionPluginPanelWidget : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    static const char kBrowserName[];
    // The customer assistant is vorq::kAssistant; these are the other plug-ins the
    // workbench addresses by id: the AI assistant's source, the order plug-in (and its
    // test build) and the assistant's helper, and the tab of expired plug-in pages.
    static const char kSourcePluginId[];
    static const char kQxrPluginId[];
    static const char kQxrTestPluginId[];
    static const char kAssistantHelperId[];
    static const char kExpiredPageId[];
    // The assistant address's first fetch waits this long after the start (the reopening
    // of the last run's plug-ins, WorkbenchTimings::pluginReopenDelay); a fetch within the
    // refresh gap of a successful one is skipped.
    static constexpr int kAssistantUrlDelayMs = 1000;
    static constexpr std::uint64_t kAssistantUrlGapMs = 30000;
    // A page cache lives this long.
    static constexpr std::uint64_t kCacheLifeMs = 86400000;

    // Builds the column at once (init).
    explicit ReceptionPluginPanelWidget(QWidget* parent = nullptr);
    ~ReceptionPluginPanelWidget() override;

    void init();
    void initUi();
    // Reopens the last run's plug-ins now, not after the start's wait: a column built again
    // once the login has settled (the classic layout back from the web layout).
    void reopenNow();

    // Null when the browser library made no browser.
    IBrowserWidget* browser() const { return m_browser; }
    ToolsClickProcess* toolsProcess() const { return m_tools; }

    void adjustForDpi() override {}

public slots:
    // The input box's discount button: the main tab, action code and parameter of the
    // customer assistant.
    // A page asked to open an http or https address as a plug-in tab; an expired plug-in
    // opens in a tab of its own.
    void slotOpenRightPluginFromWeb(const QString& pluginId, const QString& url, bool isExpire);

signals:
    void sigPluginResize();
    void SigTabChangeActive(const QString& pluginId);

protected:
    void initConnectSignals();
    void initForDpi() {}
    void setWindowRectDpi() {}
    void resizeEvent(QResizeEvent* event) override;

private:
    void slotOpenPlugin(int pluginType, const QString& pluginId);
    void slotReceptOpenCAPlugin(const QString& pluginId, FrameRecordPtr param);
    void openAssistantTab(const QString& pluginId, const std::array<std::string, 3>& tab);
    void slotReceptOpenVELMORSource(const QString& pluginId);
    void slotReceptSendPluginData(const QString& pluginId, FrameRecordPtr param);
    void slotQxrQueryOrder(const QString& customerPin, const QString& order);
    void slotPluginFrameReadCache(const QString& pluginId, const QString& request);
    void slotPluginFrameSaveCache(const QString& pluginId, const QString& request);
    void SlotPluginFrameInfoReport(const QString& pluginId, const QString& report);
    void slotRecordWebPerformance(const QString& pluginId, const QString& data);
    void slotGetCAABConfigUrl();
    void openDefaultUrl();

    std::shared_ptr<WeakFlag> m_alive;
    QVBoxLayout* m_layout = nullptr;
    IBrowserWidget* m_browser = nullptr;
    ToolsClickProcess* m_tools = nullptr;
    // The start's wait before the last run's plug-ins reopen; stopped once they did.
    QTimer* m_reopenTimer = nullptr;
    // Corrected time of the last successful fetch of the assistant's address; 0 before.
    std::uint64_t m_lastAssistantUrlFetch = 0;
};

} // namespace vorq
