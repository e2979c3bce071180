/*
 * Reads a page's call into the envelope and writes the envelope back out as JSON, by copy or by
 * moving the body, with NewPush starting one under a new UUID.
 */
#include "ReceptMessage.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_cef_business/inner/FramePush.h"


namespace vorq {

bool CReceptMsg::Serialize(const std::string& text)
{
    Json::Value root;
    if (!frames::parseRequest(text, root, "reception msg error content： "))
        return false;
    m_type = JSONUtils::optString("type", root, "");
    m_id = JSONUtils::optString("id", root, "");
    m_page = JSONUtils::optString("page", root, "");
    if (m_page.empty())
        m_page = frames::kReceptionFrame;
    const Json::Value& body = root["body"];
    // By now type, id and page are already replaced, while the body is still the old one: use the
    // message only after true.
    if (!body.isObject())
        return false;
    m_body = body;
    return true;
}

Json::Value CReceptMsg::ToJson() const
{
    Json::Value object(Json::objectValue);
    object["body"] = m_body;
    object["id"] = m_id;
    object["page"] = m_page;
    object["type"] = m_type;
    return object;
}

Json::Value CReceptMsg::TakeJson()
{
    Json::Value object(Json::objectValue);
    object["body"] = std::move(m_body);
    // Makes the body null whatever the move left; type, id and page stay readable.
    m_body = Json::Value();
    object["id"] = m_id;
    object["page"] = m_page;
    object["type"] = m_type;
    return object;
}

CReceptMsg CReceptMsg::NewPush(const std::string& type, const std::string& page, Json::Value body)
{
    CReceptMsg msg;
    msg.m_type = type;
    msg.m_id = TextUtils::UUID_String();
    msg.m_page = page;
    msg.m_body = std::move(body);
    return msg;
}

} // namespace vorq
