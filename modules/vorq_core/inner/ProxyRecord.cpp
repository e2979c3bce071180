#include "ProxyRecord.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/linux/DataProtection.h"
#include "vorq_network/NetworkProxy.h"

const char* const ProxyRecord::kStoreKey = "NETWORK_PROXY_JSON";

bool ProxyRecord::toStoredText(std::string& text) const
{
    text.clear();
    if (type == 0)
        return true;
    const std::string sealed = DataProtection::protect(password);
    if (sealed.empty() && !password.empty())
        return false;
    Json::Value record(Json::objectValue);
    record["type"] = type;
    record["host"] = host;
    record["port"] = port;
    record["userName"] = userName;
    record["pwd"] = sealed;
    text = JSONUtils::stringFromJSON(record);
    return true;
}

ProxyRecord ProxyRecord::fromStoredText(const std::string& text)
{
    ProxyRecord record;
    Json::Value json;
    if (!JSONUtils::parseJSON(text, json) || !json.isObject())
        return record;
    record.type = JSONUtils::optInt("type", json, 0);
    record.host = JSONUtils::optString("host", json);
    record.port = JSONUtils::optInt("port", json, 0);
    record.userName = JSONUtils::optString("userName", json);
    record.password = DataProtection::unprotect(JSONUtils::optString("pwd", json));
    return record;
}

NetworkProxy ProxyRecord::toNetworkProxy() const
{
    NetworkProxy proxy;
    if (type == NetworkProxy::Socks5 || type == NetworkProxy::Http)
        proxy.type = type;
    proxy.host = host;
    proxy.port = port;
    proxy.userName = userName;
    proxy.password = password;
    return proxy;
}
