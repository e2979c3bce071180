#pragma once

#include "vorq_cef_business/FrameRecords.h"
#include "vorq_cef_business_export.h"

#include <json/value.h>

#include <string>

namespace vorq {

// The envelope {type, id, page, body} of the pushes to the reception, history, notice,
// main web and material-space pages, and the parsed form of their "sendToMaster" calls.
class VORQ_CEF_BUSINESS_EXPORT CReceptMsg
{
public:
    // From a page's call: false unless the text is an object whose "body" is an object.
    // An empty page reads as the reception page.
    bool Serialize(const std::string& text);
    Json::Value ToJson() const;
    // The same, the body moved out rather than copied.
    Json::Value TakeJson();

    // A push: a new UUID as its id.
    static CReceptMsg NewPush(const std::string& type, const std::string& page, Json::Value body);

    const std::string& GetType() const { return m_type; }
    const std::string& GetId() const { return m_id; }
    const std::string& GetPage() const { return m_page; }
    const Json::Value& GetBody() const { return m_body; }
    void SetType(const std::string& type) { m_type = type; }
    void SetId(const std::string& id) { m_id = id; }
    void SetPage(const std::string& page) { m_page = page; }
    void SetBody(Json::Value body) { m_body = std::move(body); }

private:
    std::string m_type;
    std::string m_id;
    std::string m_page;
    Json::Value m_body;
};

// A page's paging request, answered by the sender of the page it names.
struct VORQ_CEF_BUSINESS_EXPORT ReceptPullMsg : FrameRecord
{
    std::string id;
    std::string pin;
    std::string app;
    std::string sessionId;
    std::string gid;
    std::string page;
    qint64 startTime = 0;
    qint64 endTime = 0;
    std::string keyword;
    int desc = 0;
    int type = 0;
    int count = 0;
};

// The last download a page asked for.
struct VORQ_CEF_BUSINESS_EXPORT DownloadFileMsg
{
    std::string file;
    std::string name;
    std::string id;
    std::string type;
    std::string source;
};

// The records the reception handler hands its receivers with a signal.
struct VORQ_CEF_BUSINESS_EXPORT OpenCAPluginMsg : FrameRecord
{
    std::string mainTab;
    std::string actionCode;
    std::string param;
};

struct VORQ_CEF_BUSINESS_EXPORT SendPluginDataMsg : FrameRecord
{
    std::string pluginId;
    int pluginType = 0;
    std::string pluginName;
    bool forceOpen = false;
    std::string data;
};

struct VORQ_CEF_BUSINESS_EXPORT RecommendAnswerMsg : FrameRecord
{
    std::string answer; // JSON texts
    std::string msg;
    std::string answerId;
    bool close = false;
};

struct VORQ_CEF_BUSINESS_EXPORT UrgeOrderMsg : FrameRecord
{
    std::string msgID;
    std::string cApp;
    std::string cPin;
    std::string actionCode;
    std::string param;
};

} // namespace vorq
