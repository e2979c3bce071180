#include "NoticeStorage.h"
#include "vorq_notice/inner/NoticeStorage.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_database/inner/TableRows.h"

namespace notice {

namespace {

const char kFileName[] = "message.db";
const char kFolder[] = "/notice/database";
const int kSchemaVersion = 2;
const char kOrder[] = "order by timestamp desc,mid desc";

} // namespace

bool NoticeStorage::openDatabaseWithPath(const std::string& userFolder, const std::string& loginPin)
{
    const std::string folder = userFolder + kFolder;
    const bool userFolderExists = FileUtils::directoryExists(userFolder);
    if (!userFolderExists)
        LOG_ERROR("cache dir not exists, " << LogMask::text(userFolder, 260));
    if (!userFolderExists || !FileUtils::makeDirectory(folder)) {
        // The next user's notices must not land in the previous user's file.
        if (isOpen() && CoreStore::folder() != folder)
            closeDatabase();
        return false;
    }
    return openInFolder(folder, kFileName, TextUtils::hashString(loginPin), kSchemaVersion, false, kSchemaVersion);
}

bool NoticeStorage::openDatabase(const std::string& folder, const std::string& keyText)
{
    return openFile(folder, kFileName, keyText, kSchemaVersion, false, kSchemaVersion);
}

bool NoticeStorage::createTables()
{
    if (!isOpen())
        return false;
    if (!m_tablesDeclared) {
        tableFactory()
            .addTable<NoticeMessage>()
            .addColumn("pType", &NoticeMessage::pType)
            .addColumn("type", &NoticeMessage::type)
            .addColumn("nType", &NoticeMessage::nType)
            .addColumn("sourece", &NoticeMessage::sourece)
            .addColumn("senderApp", &NoticeMessage::senderApp)
            .addColumn("sender", &NoticeMessage::sender)
            .addColumn("msgID", &NoticeMessage::msgID)
            .addColumn("mid", &NoticeMessage::mid)
            .addColumn("title", &NoticeMessage::title)
            .addColumn("content", &NoticeMessage::content)
            .addColumn("url", &NoticeMessage::url)
            .addColumn("extend", &NoticeMessage::extend)
            .addColumn("jsonData", &NoticeMessage::jsonData)
            .addColumn("timestamp", &NoticeMessage::timestamp)
            .addColumn("isRead", &NoticeMessage::isRead)
            .addColumn("isRemoved", &NoticeMessage::isRemoved)
            .addColumn("noticeId", &NoticeMessage::noticeId);
        m_tablesDeclared = true;
    }
    if (!db::createTable<NoticeMessage>(*this)) {
        LOG_ERROR("create notice table failed");
        return false;
    }
    db::executeUpdateSQL(*this, "CREATE INDEX IF NOT EXISTS IDX_NM_pType ON NoticeMessage (pType);");
    db::executeUpdateSQL(*this, "CREATE INDEX IF NOT EXISTS IDX_NM_msgID ON NoticeMessage (msgID);");
    // The pages walk this order.
    db::executeUpdateSQL(*this, "CREATE INDEX IF NOT EXISTS IDX_NM_page ON NoticeMessage (isRemoved,timestamp,mid);");
    return true;
}

bool NoticeStorage::insertNotices(const std::vector<NoticeMessage>& notices)
{
    if (!isOpen() || notices.empty())
        return false;
    return db::insertRows(*this, notices, true);
}

std::shared_ptr<NoticeMessage> NoticeStorage::queryNoticeByMsgID(const std::string& msgID)
{
    if (!isOpen() || msgID.empty())
        return nullptr;
    return db::queryRow<NoticeMessage>(*this, {}, "msgID=?", msgID);
}

std::shared_ptr<NoticeMessage> NoticeStorage::queryUnreadNotice(int pType, const std::string& msgID)
{
    if (!isOpen() || pType == 0 || msgID.empty())
        return nullptr;
    return db::queryRow<NoticeMessage>(*this, {}, "pType=? and msgID=? and isRemoved=? and isRead=?", pType, msgID,
                                       0, 0);
}

bool NoticeStorage::queryPage(const char* comparison, u64 timestamp, u64 mid, int limit,
                              std::vector<NoticeMessage>& out)
{
    if (!isOpen())
        return false;
    const int rows = limit > 0 ? limit : kNoticePageSize;
    if (timestamp == 0)
        return db::queryRows(*this, out, {}, "isRemoved=?", "", kOrder, "limit ?", 0, rows);
    // Rows sharing the position's time are ordered by mid, so none is skipped.
    const std::string c = comparison;
    const std::string condition = "isRemoved=? and (timestamp " + c + " ? or (timestamp = ? and mid " + c + " ?))";
    return db::queryRows(*this, out, {}, condition, "", kOrder, "limit ?", 0, timestamp, timestamp, mid, rows);
}

bool NoticeStorage::queryNoticesBefore(u64 timestamp, u64 mid, int limit, std::vector<NoticeMessage>& out)
{
    return queryPage("<", timestamp, mid, limit, out);
}

bool NoticeStorage::queryNoticesAfter(u64 timestamp, u64 mid, int limit, std::vector<NoticeMessage>& out)
{
    return queryPage(">", timestamp, mid, limit, out);
}

int NoticeStorage::unreadCount()
{
    if (!isOpen())
        return 0;
    return db::countRows<NoticeMessage>(*this, "isRemoved=? and isRead=?", 0, 0);
}

bool NoticeStorage::readNotice(int pType, const std::string& msgID)
{
    if (!isOpen() || pType == 0 || msgID.empty())
        return false;
    NoticeMessage read;
    read.isRead = 1;
    return db::updateRow(*this, read, {"isRead"}, "pType=? and msgID=? and isRemoved=? and isRead=?", pType, msgID,
                         0, 0);
}

bool NoticeStorage::readNoticesOfType(int pType)
{
    if (!isOpen() || pType == 0)
        return false;
    NoticeMessage read;
    read.isRead = 1;
    return db::updateRow(*this, read, {"isRead"}, "pType=? and isRemoved=? and isRead=?", pType, 0, 0);
}

} // namespace notice
