// Outside links of the plug-in service: opened in the system browser, signed in with
// the agent's login on the marketplace's own hosts (the free login).
#include "PluginServicePrivate.h"

#include "AuxClock.h"
#include "CoreContext.h"

#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/PluginService.h"
#include "vorq_core/SettingService.h"
#include "vorq_plugin/PluginModule.h"

#include <QDesktopServices>

namespace {

const u64 kFreeLoginIntervalMs = 7200000; // two hours
const char kRollbackItem[] = "RollbackPassportFreeLogin";

// Trimmed, in lower case.
std::string cleaned(std::string text)
{
    TextUtils::trim(text);
    return TextUtils::tolower(text);
}

std::function<void(const QUrl&)>& browserOpener()
{
    static std::function<void(const QUrl&)> opener;
    return opener;
}

} // namespace

void PluginService::setBrowserOpener(std::function<void(const QUrl& url)> opener)
{
    browserOpener() = std::move(opener);
}

TrustedLinks TrustedLinks::fromText(const std::string& domains, const std::string& excludedHost)
{
    TrustedLinks links;
    links.excludedHost = cleaned(excludedHost);
    std::string::size_type start = 0;
    while (start <= domains.size()) {
        std::string::size_type end = domains.find(',', start);
        if (end == std::string::npos)
            end = domains.size();
        const std::string domain = cleaned(domains.substr(start, end - start));
        if (!domain.empty())
            links.domains.push_back(domain);
        start = end + 1;
    }
    return links;
}

QUrl TrustedLinks::prepare(const QString& address)
{
    const QString trimmed = address.trimmed();
    // "host:port/path" would read as a scheme: only "://" marks one.
    if (trimmed.isEmpty() || trimmed.contains(QLatin1String("://")))
        return QUrl(trimmed, QUrl::TolerantMode);
    return QUrl(QStringLiteral("https://") + trimmed, QUrl::TolerantMode);
}

bool TrustedLinks::isTrustedHost(const QUrl& url) const
{
    // Only a web address may carry the agent's login.
    if (!TextUtils::isHttpUrl(url.toString().toStdString()))
        return false;
    const std::string host = url.host(QUrl::FullyDecoded).toLower().toStdString();
    if (host.empty() || (!excludedHost.empty() && host.find(excludedHost) != std::string::npos))
        return false;
    for (const std::string& domain : domains) {
        if (host == domain ||
            (host.size() > domain.size() && host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
             host[host.size() - domain.size() - 1] == '.'))
            return true;
    }
    return false;
}

void PluginServicePrivate::openUrl(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty() || !TextUtils::isHttpUrl(url.toString().toStdString())) {
        LOG_WARN("outside link not opened, not a web address");
        return;
    }
    const auto open = [url] {
        if (const std::function<void(const QUrl&)>& opener = browserOpener())
            opener(url);
        else
            QDesktopServices::openUrl(url);
    };
    if (MainQueue::isMainThread())
        open();
    else
        MainQueue::asyncDispatch(open);
}

bool PluginServicePrivate::freeLoginDue() const
{
    std::shared_ptr<CoreContext> context = m_context.lock();
    std::shared_ptr<SettingService> settings = context ? context->settingService() : nullptr;
    if (settings && settings->webviewOpenUrlFree() == 1)
        return true;
    // A clock set back behind the last free login counts as past the interval.
    return AuxClock::timestamp() - m_lastFreeLoginTime.load() > kFreeLoginIntervalMs;
}

void PluginServicePrivate::openOutSideUrl(const QString& address)
{
    const QUrl prepared = TrustedLinks::prepare(address);
    if (!m_module || !freeLoginDue() || !m_links.isTrustedHost(prepared)) {
        openUrl(prepared);
        return;
    }
    std::shared_ptr<CoreContext> context = m_context.lock();
    if (std::shared_ptr<BuryingPointService> tracking = context ? context->buryingPoint() : nullptr)
        tracking->performance("INFO", "freelogin", address.toStdString(), std::string());
    openWithToken(prepared);
}

void PluginServicePrivate::freeLoginUrl(const QUrl& prepared, std::function<void(const std::string&)> callback)
{
    std::weak_ptr<PluginServicePrivate> weak = weak_from_this();
    const std::string passport = m_passportUrl;
    m_module->passportLoginToken([weak, prepared, passport, callback](const std::string& token) {
        MainQueue::asyncDispatch([weak, prepared, passport, token, callback] {
            std::shared_ptr<PluginServicePrivate> self = weak.lock();
            if (!self)
                return;
            if (token.empty()) {
                LOG_WARN("passport login token is empty");
                callback(std::string());
                return;
            }
            // The return address is the checked one, and the token cannot add to the query.
            const std::string target = prepared.toString(QUrl::FullyEncoded).toStdString();
            callback(passport + "/uc/nplogin?t=" + TextUtils::urlEncode(token) +
                     "&ReturnUrl=" + TextUtils::urlEncode(target));
        });
    });
}

void PluginServicePrivate::openWithToken(const QUrl& prepared)
{
    std::weak_ptr<PluginServicePrivate> weak = weak_from_this();
    freeLoginUrl(prepared, [weak, prepared](const std::string& login) {
        std::shared_ptr<PluginServicePrivate> self = weak.lock();
        if (!self || login.empty()) {
            openUrl(prepared);
            return;
        }
        self->m_lastFreeLoginTime.store(AuxClock::timestamp());
        openUrl(QUrl(QString::fromStdString(login), QUrl::TolerantMode));
    });
}

void PluginServicePrivate::jumpToSystemBrowser(const QString& address, bool allow,
                                               const std::function<void(bool)>& callback)
{
    const QUrl prepared = TrustedLinks::prepare(address);
    if (!allow || !m_links.isTrustedHost(prepared)) {
        openUrl(prepared);
        return;
    }
    std::shared_ptr<CoreContext> context = m_context.lock();
    std::shared_ptr<SettingService> settings = context ? context->settingService() : nullptr;
    const bool rollback = settings && settings->checkRollback(kRollbackItem);
    if (rollback || (settings && settings->webviewOpenUrlFree() == 1) || freeLoginDue()) {
        if (callback)
            callback(rollback);
        return;
    }
    openUrl(prepared);
}

void PluginServicePrivate::jumpToSystemBrowser(const QString& address, const std::string& clientVersion,
                                               const std::string& userAgent, const std::string& eid1,
                                               const std::string& eid2, const std::vector<std::string>& cookies)
{
    const QUrl prepared = TrustedLinks::prepare(address);
    if (!m_module || !m_links.isTrustedHost(prepared)) {
        openUrl(prepared);
        return;
    }
    std::weak_ptr<PluginServicePrivate> weak = weak_from_this();
    m_module->jumpToSystemBrowser(
        clientVersion, userAgent, cookies, eid1, eid2, prepared.toString(QUrl::FullyEncoded).toStdString(),
        [weak, prepared](const std::string& relay) {
            // From the "plugin" thread to the main thread, where the service lives and ends.
            MainQueue::asyncDispatch([weak, prepared, relay] {
                std::shared_ptr<PluginServicePrivate> self = weak.lock();
                if (!self)
                    return;
                if (relay.empty()) {
                    LOG_WARN("passport jump url is empty");
                    openUrl(prepared);
                    return;
                }
                self->m_lastFreeLoginTime.store(AuxClock::timestamp());
                openUrl(QUrl(QString::fromStdString(relay), QUrl::TolerantMode));
            });
        });
}
