#pragma once

#include "vorq_cef_business/reception/ReceptMessage.h"
#include "vorq_cef_business_export.h"

#include <json/value.h>

namespace vorq {

// What the desktop side sends the notice page. Main thread only.
class VORQ_CEF_BUSINESS_EXPORT NoticeResponse
{
public:
    NoticeResponse();
    ~NoticeResponse();
    NoticeResponse(const NoticeResponse&) = delete;
    NoticeResponse& operator=(const NoticeResponse&) = delete;

    void SetNoticePullMsgParam(const ReceptPullMsg* msg);
    void AddMsgToNotice(const Json::Value& messages);
    void FirstPageMsgToNotice(const Json::Value& messages);
    void NoticeFrameCleanMsg();
    // Under the stored paging request's id, with its type.
    void PutNoticePullMsg(const Json::Value& messages);
    void UpdateMsgInNotice(const Json::Value& messages);

private:
    void sendMessages(const char* type, const Json::Value& messages);

    ReceptPullMsg m_pullMsg;
};

} // namespace vorq
