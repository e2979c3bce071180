#pragma once

#include "vorq_base/Types.h"
#include "vorq_core/storage/CoreStore.h"
#include "vorq_notice/NoticeMessage.h"

#include <memory>
#include <string>
#include <vector>

namespace notice {

// Notices read from the store at once.
const int kNoticePageSize = 20;

// "<user folder>/notice/database/message.db": the logged-in agent's notices in table
// NoticeMessage. Used from the notice module's queue only. Every operation but the
// opening ones answers false, 0 or none while closed; pages, counts and read marks
// leave out removed notices.
class VORQ_CORE_EXPORT NoticeStorage : public CoreStore
{
public:
    // A missing user folder fails and closes another user's open file.
    bool openDatabaseWithPath(const std::string& userFolder, const std::string& loginPin);
    bool openDatabase(const std::string& folder, const std::string& keyText);
    bool createTables() override;

    // One transaction for two rows or more; false for an empty list or a failed row.
    bool insertNotices(const std::vector<NoticeMessage>& notices);
    // Any notice of the id, a removed one too (it is held all the same).
    std::shared_ptr<NoticeMessage> queryNoticeByMsgID(const std::string& msgID);
    // The unread notice of that kind and id.
    std::shared_ptr<NoticeMessage> queryUnreadNotice(int pType, const std::string& msgID);
    // Pages, newest first by (timestamp, mid): the notices before, or after, the
    // position (timestamp, mid); position 0 gives the newest. A limit of 0 or less is 20.
    bool queryNoticesBefore(u64 timestamp, u64 mid, int limit, std::vector<NoticeMessage>& out);
    bool queryNoticesAfter(u64 timestamp, u64 mid, int limit, std::vector<NoticeMessage>& out);
    // Unread notices of both kinds.
    int unreadCount();
    // Marks read; true when the statement ran (whether a row changed or not). False for
    // pType 0 or an empty id.
    bool readNotice(int pType, const std::string& msgID);
    bool readNoticesOfType(int pType);

private:
    bool queryPage(const char* comparison, u64 timestamp, u64 mid, int limit, std::vector<NoticeMessage>& out);
};

} // namespace notice
