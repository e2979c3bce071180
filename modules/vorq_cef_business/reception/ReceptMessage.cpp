#include "ReceptMessage.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_cef_business/inner/FramePush.h"

#include <json/reader.h>

#include <exception>
#include <memory>

namespace vorq {

bool CReceptMsg::Serialize(const std::string& text)
{
    try {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = true;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value root;
        std::string errors;
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isObject())
            return false;
        m_type = JSONUtils::optString("type", root, "");
        m_id = JSONUtils::optString("id", root, "");
        m_page = JSONUtils::optString("page", root, "");
        if (m_page.empty())
            m_page = frames::kReceptionFrame;
        const Json::Value& body = root["body"];
        if (!body.isObject())
            return false;
        m_body = body;
        return true;
    } catch (const std::exception& error) {
        LOG_ERROR("reception msg error content： " << error.what());
        return false;
    }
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
