#pragma once

#include "vorq_cef_core/ICefWebView.h"
#include "vorq_ui_export.h"

#include <QMetaObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class WeakFlag;

namespace vorq {

class IBrowserWidget;
class ToolsClickProcess;

// What the plug-in list tab of every hosting browser shows: the web page of the remote
// configuration "plugin_list_config", or the native tools page. The configuration is
// asked on the first demand; hosts register for its answer and then bring their
// browser into line with apply. Main thread only.
class VORQ_UI_EXPORT PluginListWebConfig
{
public:
    // The list tab of one host browser and the address it was opened with.
    struct Page
    {
        QString tabId;
        QString url;
        // Drops the entry when the browser goes.
        QMetaObject::Connection watch;
    };

    struct State
    {
        // Answered, successfully or not.
        bool loaded = false;
        bool webEnable = false;
        bool loading = false;
        // Answered with a failure: the next registration asks again.
        bool failed = false;
        QString url;
        std::shared_ptr<WeakFlag> selfFlag;
        std::vector<std::pair<std::weak_ptr<WeakFlag>, std::function<void()>>> pending;
        std::map<IBrowserWidget*, Page> pages;
    };

    // The process's record, made on first use.
    static State& instance();
    // Runs the callback once the configuration is known (at once when it is), unless the
    // owner's flag has expired by then.
    static void whenLoaded(const std::shared_ptr<WeakFlag>& owner, std::function<void()> callback);
    // Records the configuration centre's answer and runs the waiting callbacks.
    static void onLoaded(int code, const QString& text);
    // The web list page with the agent's account, or "DefaultToolsWidget".
    static QString pageUrl();
    static QString appendPin(const QString& url, const QString& pin);
    // Brings the list tab of the browser into line; new tabs get the processor's handler.
    static void apply(BrowserType type, IBrowserWidget* browser, ToolsClickProcess* tools);
    // Records the list tab a host opened itself; ignored without browser or tab id.
    static void setPage(IBrowserWidget* browser, const QString& tabId, const QString& url);

    static const char kNativePage[];
    static const char kListPluginId[];
};

} // namespace vorq
