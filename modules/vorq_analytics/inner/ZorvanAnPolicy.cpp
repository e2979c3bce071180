#include "ZorvanAnPolicy.h"

#include "ZorvanAnNetwork.h"
#include "ZorvanAnStorage.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"

#include <QUrl>

namespace {

const char* const kPolicyKey = "policy_key";

PolicyModel defaultSet(const std::string& url)
{
    PolicyModel set;
    set.version = "1.0.0";
    set.url = url;
    set.eachSize = 10;
    set.eachInt = 30;
    set.ret = true;
    set.cyc = 10;
    return set;
}

} // namespace

bool PolicyModel::fromJson(const std::string& text)
{
    Json::Value json;
    if (!JSONUtils::parseJSON(text, json) || !JSONUtils::hasKey("version", json))
        return false;
    version = JSONUtils::optString("version", json, std::string());
    url = JSONUtils::optString("url", json, std::string());
    eachSize = JSONUtils::optInt("eachSize", json, 0);
    eachInt = JSONUtils::optInt("eachInt", json, 0);
    ret = JSONUtils::optInt("ret", json, 0) == 1;
    cyc = JSONUtils::optInt("cyc", json, 0);
    return true;
}

std::string PolicyModel::toJson() const
{
    Json::Value json;
    JSONUtils::put("version", version, json);
    JSONUtils::put("url", url, json);
    JSONUtils::put("eachSize", static_cast<unsigned int>(eachSize), json);
    JSONUtils::put("eachInt", static_cast<unsigned int>(eachInt), json);
    JSONUtils::put("ret", ret ? 1 : 0, json);
    JSONUtils::put("cyc", static_cast<unsigned int>(cyc), json);
    return JSONUtils::stringFromJSON(json);
}

ZorvanAnPolicy::ZorvanAnPolicy(std::shared_ptr<ZorvanAnNetwork> network, std::shared_ptr<ZorvanAnStorage> store)
    : m_network(std::move(network))
    , m_store(std::move(store))
{
    loadPolicy();
}

void ZorvanAnPolicy::configure(const ZorvanAnalyticsConfig& config)
{
    m_config = config;
    if (m_debug)
        useDebugPolicy();
    else
        loadPolicy();
}

void ZorvanAnPolicy::loadPolicy()
{
    m_debug = false;
    m_normalSet = defaultSet(m_config.collectorUrl);
    std::string cached;
    if (m_store && m_store->isOpen())
        cached = m_store->textValueWithKey(kPolicyKey);
    m_normalSet.fromJson(cached);
}

void ZorvanAnPolicy::useDebugPolicy()
{
    m_debug = true;
    m_debugId.clear();
    m_debugSet = defaultSet(m_config.debugCollectorUrl);
}

void ZorvanAnPolicy::requestPolicy()
{
    if (!m_network)
        return;
    const std::string body = "item=" + m_appKey + "&os=pc&v=0.0";
    std::weak_ptr<ZorvanAnPolicy> weak = weak_from_this();
    m_network->requestPolicy(body, [weak](int code, const std::string& answer) {
        if (auto self = weak.lock())
            self->onPolicyResponse(code, answer);
    });
}

void ZorvanAnPolicy::onPolicyResponse(int code, const std::string& body)
{
    if (code != 1)
        return;
    if (!m_normalSet.fromJson(body)) {
        LOG_WARN("analytics: policy answer ignored, not a policy (" << body.size() << " bytes)");
        return;
    }
    if (!m_normalSet.url.empty() && !isAllowedCollector(m_normalSet.url))
        LOG_WARN("analytics: policy names a collector that is not allowed, host "
                 << QUrl(QString::fromStdString(m_normalSet.url)).host().toStdString());
    if (m_store && m_store->isOpen())
        m_store->updateValueWithKey(kPolicyKey, 0, m_normalSet.toJson());
}

std::string ZorvanAnPolicy::collectorUrl()
{
    const PolicyModel& set = current();
    if (isAllowedCollector(set.url))
        return set.url;
    return m_debug ? m_config.debugCollectorUrl : m_config.collectorUrl;
}

bool ZorvanAnPolicy::isAllowedCollector(const std::string& url) const
{
    const QUrl target(QString::fromStdString(url), QUrl::StrictMode);
    if (!target.isValid() || target.host().isEmpty())
        return false;
    for (const std::string* endpoint : {&m_config.collectorUrl, &m_config.debugCollectorUrl, &m_config.policyUrl}) {
        if (TextUtils::sameOrigin(target, QUrl(QString::fromStdString(*endpoint))))
            return true;
    }
    if (target.scheme() != QLatin1String("https"))
        return false;
    const QString host = target.host().toLower();
    for (const std::string& allowed : m_config.collectorHosts) {
        const QString name = QString::fromStdString(allowed).toLower();
        if (!name.isEmpty() && (host == name || host.endsWith(QLatin1Char('.') + name)))
            return true;
    }
    return false;
}
