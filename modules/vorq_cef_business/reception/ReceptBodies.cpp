#include "ReceptBodies.h"

#include "vorq_base/JSONUtils.h"

namespace vorq::frames {

Json::Value fontBody(int fontSize, bool fontBold, const std::string& fontZaved, const std::string& fontCustomerZaved,
                     const std::string& fontWaiterZaved)
{
    Json::Value font(Json::objectValue);
    font["fontSize"] = fontSize;
    font["fontBold"] = fontBold;
    if (!fontCustomerZaved.empty() && !fontWaiterZaved.empty()) {
        font["fontCustomerZaved"] = fontCustomerZaved;
        font["fontWaiterZaved"] = fontWaiterZaved;
    }
    if (!fontZaved.empty())
        font["fontZaved"] = fontZaved;
    Json::Value body(Json::objectValue);
    body["font"] = std::move(font);
    return body;
}

Json::Value updateBody(const Json::Value& messages, const DownloadFileMsg& download)
{
    Json::Value body(Json::objectValue);
    body["messages"] = messages;
    if (!download.source.empty() && !download.id.empty() && messages.isArray()) {
        for (const Json::Value& message : messages) {
            if (JSONUtils::optString("id", message, "") == download.id) {
                body["downloadSource"] = download.source;
                break;
            }
        }
    }
    return body;
}

Json::Value oneMessageBody(const std::string& message, const std::string& localUrl, const std::string& progress)
{
    Json::Value parsed;
    JSONUtils::parseJSON(message, parsed);
    if (!parsed.isObject())
        parsed = Json::Value(Json::objectValue);
    parsed["b_local_url"] = localUrl;
    parsed["b_progress"] = progress;
    Json::Value list(Json::arrayValue);
    list.append(std::move(parsed));
    Json::Value body(Json::objectValue);
    body["messages"] = std::move(list);
    return body;
}

Json::Value pullBody(const ReceptPullMsg& pull, const Json::Value& messages)
{
    Json::Value body(Json::objectValue);
    body["pin"] = pull.pin;
    body["app"] = pull.app;
    body["sessionId"] = pull.sessionId;
    body["gid"] = pull.gid;
    body["messages"] = messages;
    return body;
}

} // namespace vorq::frames
