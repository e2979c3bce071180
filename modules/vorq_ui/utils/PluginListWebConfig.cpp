#include "PluginListWebConfig.h"

#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_browser/IBrowserWidget.h"
#include "vorq_browser/browser/ToolsClickProcess.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_base/LogMask.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

namespace vorq {

const char PluginListWebConfig::kNativePage[] = "DefaultToolsWidget";
const char PluginListWebConfig::kListPluginId[] = "default_tools_widget";

namespace {

const char kConfigKey[] = "plugin_list_config";

void eraseEntry(PluginListWebConfig::State& state, std::map<IBrowserWidget*, PluginListWebConfig::Page>::iterator at)
{
    QObject::disconnect(at->second.watch);
    state.pages.erase(at);
}

} // namespace

PluginListWebConfig::State& PluginListWebConfig::instance()
{
    // Kept for the whole run: hosts may register until the process ends.
    static State* const state = [] {
        auto* made = new State;
        made->selfFlag = std::make_shared<WeakFlag>();
        return made;
    }();
    return *state;
}

void PluginListWebConfig::whenLoaded(const std::shared_ptr<WeakFlag>& owner, std::function<void()> callback)
{
    State& state = instance();
    if (state.loaded && !state.failed) {
        if (callback)
            callback();
        return;
    }
    if (callback)
        state.pending.emplace_back(owner, std::move(callback));
    if (state.loading)
        return;
    state.loading = true;
    const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (!core) {
        onLoaded(-1, QString());
        return;
    }
    std::weak_ptr<WeakFlag> alive = state.selfFlag;
    core->getZuvoConfig(QString::fromLatin1(kConfigKey), [alive](int code, const QString& text) {
        MainQueue::asyncDispatch([alive, code, text] {
            if (alive.lock())
                onLoaded(code, text);
        });
    });
}

void PluginListWebConfig::onLoaded(int code, const QString& text)
{
    State& state = instance();
    state.loaded = true;
    state.webEnable = false;
    state.loading = false;
    state.failed = code != 1;
    state.url.clear();
    if (state.failed) {
        LOG_WARN("plugin list zuvo config failed, rollback to native page, code: " << code);
    } else {
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
        if (!document.isObject()) {
            LOG_WARN("plugin list zuvo config invalid, rollback to native page");
        } else {
            const QJsonObject config = document.object();
            QString candidate = config.value(QLatin1String("pluginListUrl")).toString();
            if (candidate.isEmpty())
                candidate = config.value(QLatin1String("url")).toString();
            if (!candidate.isEmpty() && !TextUtils::isPageUrl(candidate)) {
                LOG_WARN("plugin list zuvo url invalid: " << LogMask::text(candidate.toStdString()));
                candidate.clear();
            }
            const std::string venderId = fromCore<&VORQCore::getVenderId>();
            const bool on = VORQCore::isZuvoSwitchOn(text, QStringLiteral("pluginListSwitch"),
                                                     QString::fromStdString(venderId));
            state.url = candidate;
            state.webEnable = on && !candidate.isEmpty();
            if (on && candidate.isEmpty())
                LOG_WARN("plugin list url empty or invalid, rollback to native page");
            LOG_INFO("plugin list zuvo config, webEnable: " << (state.webEnable ? 1 : 0)
                                                            << ", url: " << LogMask::text(candidate.toStdString())
                                                            << ", venderId: " << venderId);
        }
    }
    // A callback may register again: it then finds an empty list.
    auto pending = std::move(state.pending);
    state.pending.clear();
    for (auto& entry : pending) {
        if (entry.first.lock() && entry.second)
            entry.second();
    }
}

QString PluginListWebConfig::pageUrl()
{
    const State& state = instance();
    if (!state.loaded || !state.webEnable || state.url.isEmpty())
        return QString::fromLatin1(kNativePage);
    return appendPin(state.url, fromCore<&VORQCore::currentUser>().pin);
}

QString PluginListWebConfig::appendPin(const QString& url, const QString& pin)
{
    if (url.isEmpty() || pin.isEmpty() || url == QLatin1String(kNativePage))
        return url;
    QUrl address(url);
    if (!address.isValid())
        return url;
    QUrlQuery query(address);
    // Encoded here: an account may hold "&", "#", "+" or letters outside ASCII.
    query.addQueryItem(QStringLiteral("pin"), QString::fromLatin1(QUrl::toPercentEncoding(pin)));
    address.setQuery(query);
    return address.toString(QUrl::FullyEncoded);
}

void PluginListWebConfig::setPage(IBrowserWidget* browser, const QString& tabId, const QString& url)
{
    if (!browser || tabId.isEmpty())
        return;
    State& state = instance();
    Page& page = state.pages[browser];
    page.tabId = tabId;
    page.url = url;
    if (!page.watch) {
        page.watch = QObject::connect(browser, &QObject::destroyed, [browser] {
            State& current = instance();
            const auto at = current.pages.find(browser);
            if (at != current.pages.end())
                current.pages.erase(at);
        });
    }
}

void PluginListWebConfig::apply(BrowserType type, IBrowserWidget* browser, ToolsClickProcess* tools)
{
    if (!browser || !tools)
        return;
    State& state = instance();
    const QString page = pageUrl();
    const QString listId = QString::fromLatin1(kListPluginId);
    ToolsRequestInfoHandler* handler = tools->getToolsHandler();
    browser->SetHomePage(page, listId);

    auto known = state.pages.find(browser);
    if (known != state.pages.end()) {
        if (!browser->GetTabUrl(known->second.tabId).GetSuccess()) {
            // The agent closed it: look for list tabs by their address instead.
            eraseEntry(state, known);
        } else {
            if (known->second.url == page)
                return;
            LOG_INFO("plugin list page switch: " << LogMask::text(LogMask::url(known->second.url.toStdString())) << " -> "
                                                 << LogMask::text(page.toStdString()));
            const int tabs = browser->GetTabCount().GetInt();
            browser->CloseTab(known->second.tabId);
            const BrowserResult opened = browser->OpenUrl(page, tabs <= 1, -1, listId, type, handler, false);
            // Closing may have ended the browser's entry through its own signals.
            known = state.pages.find(browser);
            if (opened.GetSuccess() && !opened.GetString().isEmpty())
                setPage(browser, opened.GetString(), page);
            else if (known != state.pages.end())
                eraseEntry(state, known);
            return;
        }
    }

    if (state.url.isEmpty())
        return;
    const QStringList listTabs = browser->GetTabIdsByUrl(state.url).GetStringList();
    if (listTabs.isEmpty())
        return;
    if (state.webEnable) {
        for (const QString& tabId : listTabs) {
            if (browser->GetTabUrl(tabId).GetString() != page) {
                browser->LoadPluginUrl(listId, page);
                return;
            }
        }
        return;
    }
    LOG_WARN("plugin list page rollback to native page");
    const int tabs = browser->GetTabCount().GetInt();
    browser->CloseTabByUrl(state.url);
    const BrowserResult opened =
        browser->OpenUrl(QString::fromLatin1(kNativePage), listTabs.size() >= tabs, -1, listId, type, handler, false);
    if (opened.GetSuccess())
        setPage(browser, opened.GetString(), QString::fromLatin1(kNativePage));
}

} // namespace vorq
