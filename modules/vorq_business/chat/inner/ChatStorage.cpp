/*
 * Opens a user's chat.db and brings its tables, columns and indexes up to what the rest of
 * ChatStorage needs. Both opens pass the base class a StoreFile built by storeFile, which carries
 * createTables as a callback. createTables first declares the columns of each model in the table
 * registry, then creates the tables one after another. Only a table that cannot be created makes
 * it answer false; a column, an index or the folding of doubled message ids may fail without that.
 * The last two functions keep unsigned values in the signed key-value store of the base class.
 */
#include "ChatStorage.h"

#include "AiRecommendModel.h"
#include "AttachmentDownloadModel.h"
#include "ImageFileModel.h"
#include "RecommendModel.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/OSUtils.h"
#include "vorq_base/TextUtils.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/LocalSessionModel.h"
#include "vorq_core/chat/TranslateModel.h"
#include "vorq_database/Transaction.h"
#include "vorq_database/inner/TableRows.h"

#include <initializer_list>

namespace chat {

namespace {

const int kSchemaVersion = 6;
// Used both for the path openDatabase builds and for the StoreFile, so the two cannot come to name
// different files.
const char kFileName[] = "chat.db";
// A large received batch (20,000 messages) dirties some 2,000 pages (8 MiB) of the
// message table and its indexes in one transaction, more as the file grows: with room
// for twice that they stay in the cache to its commit, rather than being written out
// and read back in between.
const int kPageCacheKiB = 16 * 1024;

// One table: created, given the columns older files lack, and its indexes. The added
// columns and the indexes are best effort: a file that has them answers true anyway.
template <class M>
bool createChatTable(ChatStorage& db, const char* failure, std::initializer_list<const char*> addedColumns,
                     std::initializer_list<const char*> indexes)
{
    // The table comes first because both loops below work on it, and its failure is the only one
    // passed on to the caller.
    if (!db::createTable<M>(db)) {
        LOG_ERROR(failure);
        return false;
    }
    // Columns go in before indexes. None of the present indexes names an added column, but this
    // order lets a new one do so.
    for (const char* column : addedColumns)
        db::addField<M>(db, column);
    // The statements say IF NOT EXISTS, so SQLite looks only at the name. An index whose
    // definition changes needs a new name, or files that have the old one keep it as it is.
    for (const char* index : indexes)
        db::executeUpdateSQL(db, index);
    return true;
}

// A message id is stored once in its session (any number of rows may have none). Files
// written before could hold an id twice, as one holding a NUL was never found stored: the
// doubles fold into their first row, read when any of them was. Best effort, as the other
// indexes: a file it fails on opens as it was.
void keepMsgIDsUnique(ChatStorage& db)
{
    // The index doubles as the mark that the folding is done: it is created in the same
    // transaction, so a file that has it has no doubles left. The name here must stay the same as
    // in the CREATE statement below; otherwise the check never finds it, and the work is tried
    // again on a file that already has the index.
    auto rs = db::querySQL(db, "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?;",
                           std::string("IDX_MSG_msgID_session"));
    // A row means the index is there. No row counts as "not there" only when the query ran without
    // error, so a failed read never starts the deletion below.
    if (!rs || rs->moveToNext() || rs->hasError())
        return;
    // Gives up the result before the transaction starts, since SQLite can refuse to drop an index
    // while a SELECT on the same connection is still open.
    rs.reset();
    // The row changes and the index changes belong together. If rows were deleted but the index
    // not made, new doubles could be stored; if the old index were dropped alone, lookups by id
    // would lose theirs.
    Transaction step(db);
    // The read mark must be carried over before the delete. With rows 5 (unread) and 9 (read) of
    // one id and session, the UPDATE makes row 5 read, then the DELETE keeps row 5 as the lowest
    // and removes row 9. The unique index can only be built once the doubles are gone. Its third
    // term is 0 for a row with an id and NULL for one without; SQLite treats NULLs as different
    // from each other, so rows without an id never collide.
    const bool made = step.isActive()
        && db.execSQL("UPDATE ChatMessageModel SET isRead = 1 WHERE isRead = 0 AND msgID <> '' AND EXISTS (SELECT 1 "
                      "FROM ChatMessageModel AS o WHERE o.msgID = ChatMessageModel.msgID AND o.sessionNumber = "
                      "ChatMessageModel.sessionNumber AND o.rowid <> ChatMessageModel.rowid AND o.isRead <> 0);")
        && db.execSQL("DELETE FROM ChatMessageModel WHERE msgID <> '' AND rowid NOT IN (SELECT min(rowid) FROM "
                      "ChatMessageModel WHERE msgID <> '' GROUP BY msgID, sessionNumber);")
        // Led by the id, it serves the lookups by id alone as the plain index did.
        && db.execSQL("CREATE UNIQUE INDEX IDX_MSG_msgID_session ON ChatMessageModel "
                      "(msgID, sessionNumber, (CASE WHEN msgID <> '' THEN 0 END));")
        && db.execSQL("DROP INDEX IF EXISTS IDX_msgID;") && step.commit();
    // The failure is only logged and createTables goes on. The index is still missing then, so the
    // next run tries the folding again.
    if (!made)
        LOG_ERROR("chat message ids could not be made unique in their sessions");
}

} // namespace

// The folder is checked before the open file is looked at, so a missing folder answers false even
// when the store is already open there.
bool ChatStorage::openDatabaseWithPath(const std::string& folder, const std::string& userText, bool checkIntegrity,
                                       const std::function<void(int)>& errorCallback)
{
    if (!FileUtils::directoryExists(folder)) {
        LOG_ERROR("cache dir not exists, " << LogMask::text(folder, 260));
        return false;
    }
    const std::string databaseFolder = FileUtils::appendComponent(folder, "database");
    if (!FileUtils::makeDirectory(databaseFolder))
        return false;
    // Returns before userText, checkIntegrity and errorCallback are used: the file stays open with
    // the key and callback it has. To change one of them, close the database first.
    if (isOpen() && storeFolder() == databaseFolder)
        return true;
    // The key is the hash of the user text, not the text itself. errorCallback is not set yet
    // while this call runs.
    const bool opened = openStoreInFolder(databaseFolder, storeFile(TextUtils::hashString(userText), checkIntegrity));
    // The connection keeps one callback: this open's, or none with the integrity check.
    addErrorCallback(checkIntegrity ? DatabaseErrorCallback() : DatabaseErrorCallback(errorCallback));
    // The callback above is set even when the open failed; the answer tells of the open alone.
    return opened;
}

// Takes the key as given, without hashing it, and neither checks or makes the folder nor touches
// the error callback. A caller that wants the file openDatabaseWithPath made must pass the
// "database" subfolder and the hashed key.
bool ChatStorage::openDatabase(const std::string& databaseFolder, const std::string& key, bool checkIntegrity)
{
    return openStore(FileUtils::appendComponent(databaseFolder, kFileName), storeFile(key, checkIntegrity));
}

// Both opens take their description from here, so the schema version, the table routine and the
// cache size are the same whichever way the file is opened.
StoreFile ChatStorage::storeFile(const std::string& key, bool checkIntegrity)
{
    // The lambda holds a plain this pointer, so the StoreFile must not be used after this
    // ChatStorage is gone.
    StoreFile file(kFileName, key, kSchemaVersion, [this] { return createTables(); });
    file.checkIntegrity = checkIntegrity;
    file.pageCacheKiB = kPageCacheKiB;
    return file;
}

void ChatStorage::declareTables()
{
    // The registry outlives reopening; a second declaration would only log a duplicate.
    if (m_tablesDeclared)
        return;
    m_tablesDeclared = true;
    TableFactory& factory = tableFactory();
    // A column added to a table that files already have must also go into that table's
    // added-column list in createTables, as replyRoot, replyInfo and recommendMsg do. The names
    // are repeated as text in the SQL of this file, so renaming one means changing both.
    factory.addTable<ChatMessageModel>()
        .addColumn("sessionNumber", &ChatMessageModel::sessionNumber)
        .addColumn("senderAppID", &ChatMessageModel::senderAppID)
        .addColumn("senderPin", &ChatMessageModel::senderPin)
        .addColumn("senderClientType", &ChatMessageModel::senderClientType)
        .addColumn("contentType", &ChatMessageModel::contentType)
        .addColumn("msgID", &ChatMessageModel::msgID)
        .addColumn("mid", &ChatMessageModel::mid)
        .addColumn("content", &ChatMessageModel::content)
        .addColumn("nativeID", &ChatMessageModel::nativeID)
        .addColumn("direction", &ChatMessageModel::direction)
        .addColumn("status", &ChatMessageModel::status)
        .addColumn("isRead", &ChatMessageModel::isRead)
        .addColumn("msgFlag", &ChatMessageModel::msgFlag)
        .addColumn("timestamp", &ChatMessageModel::timestamp)
        .addColumn("revokeTimestamp", &ChatMessageModel::revokeTimestamp)
        .addColumn("revokePin", &ChatMessageModel::revokePin)
        .addColumn("expireTime", &ChatMessageModel::expireTime)
        .addColumn("fileSize", &ChatMessageModel::fileSize)
        .addColumn("sid", &ChatMessageModel::sid)
        .addColumn("chatInfo", &ChatMessageModel::chatInfo)
        .addColumn("riskData", &ChatMessageModel::riskData)
        .addColumn("recommendMsg", &ChatMessageModel::recommendMsg)
        .addColumn("extraStr0", &ChatMessageModel::extraStr0)
        .addColumn("extraStr1", &ChatMessageModel::extraStr1)
        .addColumn("extraStr2", &ChatMessageModel::extraStr2)
        .addColumn("extraStr3", &ChatMessageModel::extraStr3)
        .addColumn("extraStr4", &ChatMessageModel::extraStr4)
        .addColumn("extraStr5", &ChatMessageModel::extraStr5)
        .addColumn("extraVal1", &ChatMessageModel::extraVal1)
        .addColumn("extraVal2", &ChatMessageModel::extraVal2)
        .addColumn("extraVal3", &ChatMessageModel::extraVal3)
        .addColumn("extraVal4", &ChatMessageModel::extraVal4)
        .addColumn("extraVal5", &ChatMessageModel::extraVal5)
        .addColumn("localName", &ChatMessageModel::localName)
        .addColumn("localData", &ChatMessageModel::localData)
        .addColumn("replyRoot", &ChatMessageModel::replyRoot)
        .addColumn("replyInfo", &ChatMessageModel::replyInfo)
        .addColumn("isRemoved", &ChatMessageModel::isRemoved);
    // Messages refer to their session by sessionNumber, while translations and AI recommendations
    // use sessionID. A row here is what links the two.
    factory.addTable<LocalSessionModel>()
        .addColumn("sessionType", &LocalSessionModel::sessionType)
        .addColumn("sessionID", &LocalSessionModel::sessionID)
        .addColumn("sessionNumber", &LocalSessionModel::sessionNumber)
        .addColumn("venderID", &LocalSessionModel::venderID)
        .addColumn("ownerType", &LocalSessionModel::ownerType)
        .addColumn("ownerAppID", &LocalSessionModel::ownerAppID)
        .addColumn("ownerPin", &LocalSessionModel::ownerPin)
        .addColumn("wxImUid", &LocalSessionModel::wxImUid)
        .addColumn("maxMid", &LocalSessionModel::maxMid)
        .addColumn("readMid", &LocalSessionModel::readMid)
        .addColumn("peerReadMid", &LocalSessionModel::peerReadMid)
        .addColumn("unreadCount", &LocalSessionModel::unreadCount)
        .addColumn("sid", &LocalSessionModel::sid)
        .addColumn("sidTime", &LocalSessionModel::sidTime)
        .addColumn("trusteeshipState", &LocalSessionModel::trusteeshipState)
        .addColumn("trusteeshipTime", &LocalSessionModel::trusteeshipTime)
        .addColumn("replyTime", &LocalSessionModel::replyTime);
    // Tied to a sender by senderApp and senderPin; no column names a session.
    factory.addTable<RecommendModel>()
        .addColumn("senderApp", &RecommendModel::senderApp)
        .addColumn("senderPin", &RecommendModel::senderPin)
        .addColumn("answerType", &RecommendModel::answerType)
        .addColumn("answerID", &RecommendModel::answerID)
        .addColumn("data", &RecommendModel::data)
        .addColumn("extra", &RecommendModel::extra)
        .addColumn("timestamp", &RecommendModel::timestamp);
    factory.addTable<ImageFileModel>()
        .addColumn("localPath", &ImageFileModel::localPath)
        .addColumn("msgID", &ImageFileModel::msgID)
        .addColumn("suffix", &ImageFileModel::suffix)
        .addColumn("fileSize", &ImageFileModel::fileSize)
        .addColumn("width", &ImageFileModel::width)
        .addColumn("height", &ImageFileModel::height)
        .addColumn("url", &ImageFileModel::url)
        .addColumn("timestamp", &ImageFileModel::timestamp);
    // The index on sessionID, msgID and lang is not unique, so the file itself does not hold a
    // translation to one row for each language.
    factory.addTable<TranslateModel>()
        .addColumn("sessionID", &TranslateModel::sessionID)
        .addColumn("msgID", &TranslateModel::msgID)
        .addColumn("timestamp", &TranslateModel::timestamp)
        .addColumn("state", &TranslateModel::state)
        .addColumn("lang", &TranslateModel::lang)
        .addColumn("content", &TranslateModel::content)
        .addColumn("translateSysName", &TranslateModel::translateSysName)
        .addColumn("extra1", &TranslateModel::extra1)
        .addColumn("extra2", &TranslateModel::extra2)
        .addColumn("extra3", &TranslateModel::extra3);
    factory.addTable<AttachmentDownloadModel>()
        .addColumn("downloadID", &AttachmentDownloadModel::downloadID)
        .addColumn("sessionType", &AttachmentDownloadModel::sessionType)
        .addColumn("pin", &AttachmentDownloadModel::pin)
        .addColumn("contentType", &AttachmentDownloadModel::contentType)
        .addColumn("msgID", &AttachmentDownloadModel::msgID)
        .addColumn("dir", &AttachmentDownloadModel::dir)
        .addColumn("fileName", &AttachmentDownloadModel::fileName)
        .addColumn("suffix", &AttachmentDownloadModel::suffix)
        .addColumn("thumb", &AttachmentDownloadModel::thumb)
        .addColumn("sourceUrl", &AttachmentDownloadModel::sourceUrl)
        .addColumn("state", &AttachmentDownloadModel::state)
        .addColumn("progress", &AttachmentDownloadModel::progress)
        .addColumn("msgTime", &AttachmentDownloadModel::msgTime)
        .addColumn("timestamp", &AttachmentDownloadModel::timestamp);
    factory.addTable<AiRecommendModel>()
        .addColumn("type", &AiRecommendModel::type)
        .addColumn("subType", &AiRecommendModel::subType)
        .addColumn("sessionID", &AiRecommendModel::sessionID)
        .addColumn("cApp", &AiRecommendModel::cApp)
        .addColumn("cPin", &AiRecommendModel::cPin)
        .addColumn("sid", &AiRecommendModel::sid)
        .addColumn("agentID", &AiRecommendModel::agentID)
        .addColumn("msgID", &AiRecommendModel::msgID)
        .addColumn("msgSourceFlag", &AiRecommendModel::msgSourceFlag)
        .addColumn("emojiCode", &AiRecommendModel::emojiCode)
        .addColumn("riskData", &AiRecommendModel::riskData)
        .addColumn("data", &AiRecommendModel::data)
        .addColumn("extra", &AiRecommendModel::extra)
        .addColumn("countdown", &AiRecommendModel::countdown)
        .addColumn("displayTime", &AiRecommendModel::displayTime)
        .addColumn("timestamp", &AiRecommendModel::timestamp)
        .addColumn("isExpired", &AiRecommendModel::isExpired);
}

// Meant to be run again on a file that already has everything. It stops at the first table that
// cannot be created, and the later ones are then not tried.
bool ChatStorage::createTables()
{
    if (!isOpen())
        return false;
    // Must come before the first createChatTable, which names its table by type alone and gets no
    // column list.
    declareTables();
    // The two indexes with a WHERE are partial: SQLite uses them only for a query whose own
    // conditions imply theirs. A search by extraStr2 therefore has to state extraStr2 <> '' as
    // well, and one for outgoing messages direction = 1 as a literal, not a bound value. In the
    // other indexes the columns compared for equality come first and the time or mid last, so a
    // range of it is one run of the index.
    if (!createChatTable<ChatMessageModel>(
               *this, "create chat message table failed", {"replyRoot", "replyInfo", "recommendMsg"},
               {"CREATE INDEX IF NOT EXISTS IDX_MSG_sid_mid ON ChatMessageModel (sessionNumber, mid);",
                "CREATE INDEX IF NOT EXISTS IDX_MSG_sid_timestamp ON ChatMessageModel (sessionNumber, timestamp);",
                // Without these the messages left sending (read at every login) and the
                // ageing by time alone (cache cleaning, storage probe) read every message,
                // and the files page of a long session reads the whole session.
                "CREATE INDEX IF NOT EXISTS IDX_MSG_status_timestamp ON ChatMessageModel (status, timestamp);",
                "CREATE INDEX IF NOT EXISTS IDX_MSG_timestamp ON ChatMessageModel (timestamp);",
                "CREATE INDEX IF NOT EXISTS IDX_MSG_sid_type_timestamp ON ChatMessageModel "
                "(sessionNumber, contentType, timestamp);",
                // The agent's messages a peer read mark re-shows; customers' messages
                // stay out of it.
                "CREATE INDEX IF NOT EXISTS IDX_MSG_out_sid_timestamp ON ChatMessageModel "
                "(sessionNumber, timestamp) WHERE direction = 1;",
                // Red-packet notices find their packet by its id; most messages have
                // none and stay out of the index.
                "CREATE INDEX IF NOT EXISTS IDX_MSG_extraStr2 ON ChatMessageModel (extraStr2) "
                "WHERE extraStr2 <> '';"}))
        return false;
    // Needs the message table, so it follows its creation. It returns nothing, so its failure
    // cannot keep the file from opening.
    keepMsgIDsUnique(*this);
    return createChatTable<LocalSessionModel>(
               *this, "create chat session table failed",
               {"replyTime", "sid", "sidTime", "trusteeshipState", "trusteeshipTime"},
               {"CREATE INDEX IF NOT EXISTS IDX_Session_sessionID ON LocalSessionModel (sessionID);",
                "CREATE INDEX IF NOT EXISTS IDX_Session_sessionNumber ON LocalSessionModel (sessionNumber);"}) &&
           createChatTable<RecommendModel>(
               *this, "create recommend table failed", {},
               {"CREATE INDEX IF NOT EXISTS IDX_Recommend_sender ON RecommendModel (senderApp,senderPin);"}) &&
           createChatTable<ImageFileModel>(
               *this, "create image file table failed", {},
               {"CREATE INDEX IF NOT EXISTS IDX_ImageFileModel_path ON ImageFileModel (localPath);",
                "CREATE INDEX IF NOT EXISTS IDX_ImageFileModel_msgID ON ImageFileModel (msgID);"}) &&
           createChatTable<TranslateModel>(
               *this, "create translate table failed", {},
               {"CREATE INDEX IF NOT EXISTS IDX_TM_sid_msgId_lang ON TranslateModel (sessionID,msgID,lang);"}) &&
           createChatTable<AttachmentDownloadModel>(
               *this, "create attachment download table failed", {"sourceUrl"},
               {"CREATE INDEX IF NOT EXISTS IDX_ADM_downloadID ON AttachmentDownloadModel (downloadID);",
                "CREATE INDEX IF NOT EXISTS IDX_ADM_msgID ON AttachmentDownloadModel (msgID);"}) &&
           createChatTable<AiRecommendModel>(
               *this, "create ai assistance table failed", {},
               {"CREATE INDEX IF NOT EXISTS IDX_AA_sessionID ON AiRecommendModel (sessionID);",
                "CREATE INDEX IF NOT EXISTS IDX_AA_agentID ON AiRecommendModel (agentID);",
                // The newest recommendation of a consultation, asked for every received
                // batch: found in its order, without sorting (and opening a sorter) each time.
                "CREATE INDEX IF NOT EXISTS IDX_AA_session_sid_timestamp ON AiRecommendModel "
                "(sessionID, sid, timestamp);"});
}

// The base check answers true for a sound file, while the callback is told whether the file is
// damaged, hence the negation. The callback runs on the calling thread before this returns.
void ChatStorage::checkForDamage(const std::function<void(bool)>& callback)
{
    if (callback)
        callback(!Database::checkDatabaseIntegrity());
}

// m_tablesDeclared stays set, so opening this object again does not declare the tables a second
// time.
bool ChatStorage::closeDatabase()
{
    return close();
}

u64 ChatStorage::uint64ValueWithKey(const std::string& key)
{
    if (!isOpen() || key.empty())
        return 0;
    // Undoes the cast made when writing: the largest u64 is stored as -1 and comes back as the
    // largest u64. An answer of 0 can mean a stored 0 as well as no value.
    return u64(int64ValueWithKey(key, 0));
}

bool ChatStorage::updateValueWithKey(const std::string& key, u64 value)
{
    if (!isOpen() || key.empty())
        return false;
    // The qualifier is needed because the two-argument function of this class hides the base one
    // of the same name. Values from 2^63 up are stored as negative numbers, so code that reads the
    // signed value directly, or compares it in SQL, sees them below 0.
    return Database::updateValueWithKey(key, i64(value), std::string());
}

} // namespace chat
