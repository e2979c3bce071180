#pragma once

#include "vorq_browser/IBrowserWidget.h"
#include "vorq_browser_export.h"
#include "vorq_ui_base/BaseWidget.h"

#include <QMap>
#include <QVector>

#include <memory>
#include <string>
#include <vector>

class WeakFlag;

namespace vorq {

// Turns a clicked tile, a plug-in id or a refresh into a page: resolves the plug-in's
// address through the plug-in service (the customer assistant's is built here) and opens
// it in a registered browser window, the system browser or the host workbench. One per
// panel, named after its panel's window ("tools_browser" or "plugin_browser").
class VORQ_BROWSER_EXPORT ToolsClickProcess : public BaseWidget, public IToolsRequest
{
    Q_OBJECT
    Q_INTERFACES(vorq::IToolsRequest)
public:
    static constexpr int EmptyTipMs = 5000;
    // The customer assistant's plug-in id.
    static constexpr const char* AssistantPluginId = "101";

    ToolsClickProcess(QWidget* parent, const QString& browserName);
    ~ToolsClickProcess() override;

    // Outlives this processor (its windows and tiles may), answering nothing once it has gone.
    ToolsRequestInfoHandler* getToolsHandler() const { return m_toolsHandler; }
    // -1 for an empty id, else 0; the page opens in this panel's window.
    int OpenPluginDirectly(const QString& pluginId, int toolType, bool showEmptyTip);
    int OpenTALLOPluginDirectly(const QString& pluginId);
    // Each known plug-in at its place in the list, then the customer assistant if missing.
    void openSavedPlugin(const std::vector<std::string>& pluginIds);
    // How often the agent has opened or refreshed the customer assistant (the reopening of
    // the last run's plug-ins and one at a new address are not the agent's): the one rule
    // of which comes last, a page the agent opened or an address asked for before it.
    quint64 assistantOpenings() const { return m_assistantOpenings; }

    // The customer assistant's address, wrapped in the free login when the settings ask
    // for it, noFreeLogin is clear and the agent has an aid and a pin.
    static QString CustomerAssistantUrl(bool noFreeLogin);
    // The free-login address of a page, every value percent-encoded; empty without aid or pin.
    static QString FreeLoginUrl(const QString& host, const QString& appId, const QString& pin, const QString& aid,
                                const QString& clientVersion, const QString& pageUrl);

signals:
    void sigToolsSwitchWidget(const QString& strWidgetName);
    void sigPluginOpenUrl(const QString& url, const QString& pluginId, int index);
    void SigRefeshGetCAABUrl();

protected:
    void ToolsRequestFunc(const GalleryPhotoData* data) override;
    void RefreshPluginUrl(const QString& pluginId, bool renew, int index) override;

protected slots:
    void slotOpenPlugin(const QString& url, const QString& pluginId, int index = -1);

private:
    struct PluginUrlInfo
    {
        QString url;
        int toolType = 0;
    };
    struct KnownPlugin
    {
        QString id;
        QString url;
        int toolType = 0;
    };

    void loadPluginInfos();
    void openPluginUrl(int toolType, const QString& url, const QString& pluginId, bool noFreeLogin, int index,
                       bool showEmptyTip);

    IBrowserWidget* m_browser = nullptr;
    std::shared_ptr<WeakFlag> m_weakFlag;
    int m_openMode = 0;
    QString m_browserName;
    ToolsRequestInfoHandler* m_toolsHandler;
    // Copies of the plug-in list's records: none of them is freed or replaced under a
    // reopening that walks them.
    QVector<KnownPlugin> m_knownPlugins;
    QMap<QString, int> m_savedPluginIndex;
    QMap<QString, PluginUrlInfo> m_openedPluginUrls;
    quint64 m_assistantOpenings = 0;
};

} // namespace vorq
