#pragma once

#include "vorq_cef_business/FrameRecords.h"
#include "vorq_cef_business_export.h"

#include <json/value.h>

#include <string>

namespace vorq {

// The envelope {type, id, body} of the chat-dialog page, both ways.
class VORQ_CEF_BUSINESS_EXPORT CDialogMsg
{
public:
    // False unless the text is an object whose "body" is an object.
    bool Serialize(const std::string& text);
    // The envelope, the body moved out rather than copied: a push carries whole pages.
    Json::Value TakeJson();

    const std::string& GetType() const { return m_type; }
    const std::string& GetId() const { return m_id; }
    const Json::Value& GetBody() const { return m_body; }
    void SetType(const std::string& type) { m_type = type; }
    void SetId(const std::string& id) { m_id = id; }
    void SetBody(Json::Value body) { m_body = std::move(body); }

private:
    std::string m_type;
    std::string m_id;
    Json::Value m_body;
};

// The records the chat-dialog handler hands its receivers with a signal.
struct VORQ_CEF_BUSINESS_EXPORT DialogPullMsg : FrameRecord
{
    std::string id;
    std::string pin;
    std::string app;
    std::string sessionId;
    std::string gid;
    qint64 startTime = 0;
    qint64 endTime = 0;
    std::string keyword;
    int desc = 0;
    int type = 0;
    int count = 0;
};

struct VORQ_CEF_BUSINESS_EXPORT DialogSessionMsg : FrameRecord
{
    std::string gid;
    std::string pin;
    std::string app;
};

struct VORQ_CEF_BUSINESS_EXPORT DialogDownloadMsg : FrameRecord
{
    std::string file;
    std::string name;
    std::string id;
};

// What the agent wrote in the page's input box: the parts (as the input box's parts of the
// chat service) and the message it answers, "" for none.
struct VORQ_CEF_BUSINESS_EXPORT DialogSendMsg : FrameRecord
{
    Json::Value parts;
    std::string quoteMsgId;
};

struct VORQ_CEF_BUSINESS_EXPORT DialogNotifyMsg : FrameRecord
{
    std::string pin;
    std::string app;
    std::string title;
    std::string image;
    std::string content;
    std::string sessionId;
    std::string messageId;
    int sessionType = 0;
    int unreadCount = 0;
    int type = 0;
    std::string action; // "add" or "remove"
};

} // namespace vorq
