#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <json/value.h>

#include <string>

namespace notice {

// One notice as received, stored and paged; the field names are the columns of the
// table "NoticeMessage" ("sourece" spelt as the table has it).
struct VORQ_CORE_EXPORT NoticeMessage
{
    int pType = 0; // 1 single notice, 2 unified notice
    int type = 0;
    int nType = 0;
    int sourece = 0;
    std::string senderApp;
    std::string sender;
    std::string msgID; // the notice's identity for duplicates and read marks
    u64 mid = 0;
    std::string title;
    std::string content;
    std::string url;
    std::string extend; // JSON text
    std::string jsonData;
    u64 timestamp = 0; // milliseconds; the paging key with mid
    int isRead = 0;
    u64 noticeId = 0; // the server's id, sent back in the read acknowledgement
    int isRemoved = 0;

    // The body of a "single_notice" or of a unified notice ("unified_notice_message",
    // "msg_manager_syn_msg") into the record; false for a body that is no object. A
    // record still without a time gets the corrected current time.
    static bool fromSingleNoticeJSON(const Json::Value& body, NoticeMessage& record);
    static bool fromUnifiedNoticeJSON(const Json::Value& body, NoticeMessage& record);
    // The page form: pType, title, content, url, extend (when it parses), isRead,
    // timestamp, id.
    static bool toJSON(const NoticeMessage& record, Json::Value& object);
    // One item of the receive acknowledgement; false (nothing written) without msgID or mid.
    static bool toAckJSON(const NoticeMessage& record, Json::Value& object);
};

} // namespace notice
