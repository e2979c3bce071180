#include "NoticeResponse.h"

#include "ReceptBodies.h"
#include "vorq_cef_business/inner/FramePush.h"

namespace vorq {

using frames::kNoticeFrame;

NoticeResponse::NoticeResponse() = default;
NoticeResponse::~NoticeResponse() = default;

void NoticeResponse::SetNoticePullMsgParam(const ReceptPullMsg* msg)
{
    if (msg)
        m_pullMsg = *msg;
}

void NoticeResponse::sendMessages(const char* type, const Json::Value& messages)
{
    Json::Value body(Json::objectValue);
    body["messages"] = messages;
    frames::pushToFrame("SendToNoticeFrameMsg", kNoticeFrame,
                        CReceptMsg::NewPush(type, kNoticeFrame, std::move(body)).TakeJson());
}

void NoticeResponse::AddMsgToNotice(const Json::Value& messages)
{
    sendMessages("add_msg", messages);
}

void NoticeResponse::FirstPageMsgToNotice(const Json::Value& messages)
{
    sendMessages("first_page_msg", messages);
}

void NoticeResponse::UpdateMsgInNotice(const Json::Value& messages)
{
    sendMessages("update_msg", messages);
}

void NoticeResponse::NoticeFrameCleanMsg()
{
    frames::pushToFrame("SendToNoticeFrameMsg", kNoticeFrame,
                        CReceptMsg::NewPush("clean_msg", kNoticeFrame, Json::Value()).TakeJson());
}

void NoticeResponse::PutNoticePullMsg(const Json::Value& messages)
{
    Json::Value body = frames::pullBody(m_pullMsg, messages);
    body["type"] = m_pullMsg.type;
    CReceptMsg msg = CReceptMsg::NewPush("pull_msg", kNoticeFrame, std::move(body));
    msg.SetId(m_pullMsg.id);
    frames::pushToFrame("SendToNoticeFrameMsg", kNoticeFrame, msg.TakeJson());
}

} // namespace vorq
