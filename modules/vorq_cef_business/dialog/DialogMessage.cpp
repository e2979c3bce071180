#include "DialogMessage.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_cef_business/inner/FramePush.h"

namespace vorq {

bool CDialogMsg::Serialize(const std::string& text)
{
    Json::Value root;
    if (!frames::parseRequest(text, root, "dialog msg error content： "))
        return false;
    m_type = JSONUtils::optString("type", root, "");
    m_id = JSONUtils::optString("id", root, "");
    const Json::Value& body = root["body"];
    if (!body.isObject())
        return false;
    m_body = body;
    return true;
}

Json::Value CDialogMsg::TakeJson()
{
    Json::Value object(Json::objectValue);
    object["body"] = std::move(m_body);
    m_body = Json::Value();
    object["id"] = m_id;
    object["type"] = m_type;
    return object;
}

} // namespace vorq
