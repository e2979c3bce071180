// chat.db as a file: where it lives, its schema, older files, damaged and locked files,
// the error callback, the key-value entries and the query plans of the hot statements.

#include "ChatStorageTestSupport.h"

#include "vorq_business/chat/inner/AttachmentDownloadModel.h"
#include "vorq_database/Database.h"
#include "vorq_database/inner/TableRows.h"

#include <QFile>

#include <chrono>
#include <fstream>
#include <thread>

using chattest::column;
using chattest::exec;
using chattest::message;
using chattest::rows;
using chattest::ChatStorageTest;

namespace {

// The comma goes in only once some text is there, so {"a", "b"} gives "a,b" and an empty list
// gives "". An empty part at the end still adds its comma: {"a", ""} gives "a,".
std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ",") + part;
    return text;
}

bool exists(const std::string& path)
{
    return QFile::exists(QString::fromStdString(path));
}

// The column lists are compared as whole strings, so the order counts as well as the names.
// split() also cuts them for oldTable(), so they hold no space after a comma: it would become part
// of the next name.
const char* const kMessageColumns =
    "sessionNumber,senderAppID,senderPin,senderClientType,contentType,msgID,mid,content,nativeID,direction,status,"
    "isRead,msgFlag,timestamp,revokeTimestamp,revokePin,expireTime,fileSize,sid,chatInfo,riskData,recommendMsg,"
    "extraStr0,extraStr1,extraStr2,extraStr3,extraStr4,extraStr5,extraVal1,extraVal2,extraVal3,extraVal4,extraVal5,"
    "localName,localData,replyRoot,replyInfo,isRemoved";
const char* const kSessionColumns = "sessionType,sessionID,sessionNumber,venderID,ownerType,ownerAppID,ownerPin,"
                                    "wxImUid,maxMid,readMid,peerReadMid,unreadCount,sid,sidTime,trusteeshipState,"
                                    "trusteeshipTime,replyTime";
const char* const kDownloadColumns = "downloadID,sessionType,pin,contentType,msgID,dir,fileName,suffix,thumb,"
                                     "sourceUrl,state,progress,msgTime,timestamp";

std::vector<std::string> tableColumns(sqlite3* db, const std::string& table)
{
    std::vector<std::string> names;
    for (const auto& row : rows(db, "PRAGMA table_info(\"" + table + "\");"))
        names.push_back(row[1]);
    return names;
}

// Cuts at each comma and keeps empty parts; empty text gives one empty part. For "a,b" the first
// round takes "a" and moves start to 2, the second finds no comma and takes the rest. npos minus
// start is still a huge length there, which substr cuts back to the end of the text.
std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t comma = text.find(','); ; comma = text.find(',', start)) {
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

// A CREATE TABLE of the columns without those of the later versions.
std::string oldTable(const std::string& table, const std::string& columns, const std::vector<std::string>& later)
{
    // The columns carry no type, which SQLite accepts. For table T, columns "a,b,c" and later
    // {"b"} the result is "CREATE TABLE T (a, c);".
    std::string sql = "CREATE TABLE " + table + " (";
    bool first = true;
    for (const std::string& name : split(columns)) {
        if (std::find(later.begin(), later.end(), name) != later.end())
            continue;
        // The flag is cleared only after a name is written, so leaving out the first column does
        // not leave a comma at the front.
        sql += (first ? "" : ", ") + name;
        first = false;
    }
    return sql + ");";
}

// A file SQLite opens whose message pages are overwritten: the schema reads, the
// integrity check fails.
void makeCorruptFile(const std::string& folder, const std::string& file)
{
    {
        // The storage lives in its own block and is closed before the raw write below, so SQLite
        // cannot write good pages over the garbage afterwards. The ASSERT macros return from the
        // function they stand in, which is why this helper returns void.
        chat::ChatStorage storage;
        ASSERT_TRUE(storage.openDatabaseWithPath(folder, "agent", false, {}));
        std::vector<chat::ChatMessageModel> messages;
        // 2000 rows with 200 bytes of content each make about 400,000 bytes, roughly 98 blocks of
        // 4096, far more than the 40 blocks asked for below.
        for (int i = 0; i < 2000; ++i) {
            messages.push_back(message(1, "m" + std::to_string(i), 1000 + u64(i), u64(i) + 1));
            messages.back().content = std::string(200, char('a' + i % 26));
        }
        ASSERT_TRUE(storage.insertMessages(messages));
        ASSERT_TRUE(storage.closeDatabase());
    }
    // Opening for reading and writing together keeps the existing bytes; an output stream opened
    // with out alone would empty the file.
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(0, std::ios::end);
    const std::streamoff size = out.tellp();
    // With more than 40 blocks, the garbage that starts 20 blocks before the end stays well away
    // from the header and the schema at the front, which must remain readable.
    ASSERT_GT(size, 40 * 4096);
    // Eight blocks are overwritten and the last twelve stay, so the file keeps its length. In a
    // file of 100 blocks these are blocks 80 to 87, counted from 0.
    out.seekp(size - 20 * 4096);
    const std::string garbage(8 * 4096, '\x7f');
    out.write(garbage.data(), std::streamsize(garbage.size()));
}

// Another account process using the file: in a write transaction of its own, or
// holding it exclusively so that nothing else can even read it.
class OtherProcess
{
public:
    // A second connection stands in for the other process, since SQLite locks keep connections
    // apart even within one process. The locking mode has to be set before BEGIN: in WAL mode
    // BEGIN EXCLUSIVE alone still lets others read, and the exclusive locking mode shuts them out
    // too.
    OtherProcess(const std::string& path, bool exclusive)
    {
        sqlite3_open(path.c_str(), &m_db);
        if (exclusive)
            sqlite3_exec(m_db, "PRAGMA locking_mode=EXCLUSIVE;", nullptr, nullptr, nullptr);
        m_held = sqlite3_exec(m_db, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // The rollback runs only when the transaction was really opened. In exclusive locking mode the
    // locks outlast the transaction, so it is the close that gives the file back.
    ~OtherProcess()
    {
        if (m_held)
            sqlite3_exec(m_db, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    // A constructor has no result to return, so a test asks this first. Without the lock, a later
    // open would say nothing about how busy files are treated.
    bool held() const { return m_held; }

private:
    sqlite3* m_db = nullptr;
    bool m_held = false;
};

} // namespace

TEST_F(ChatStorageTest, FirstOpenMakesTheSchema)
{
    EXPECT_TRUE(exists(file()));
    sqlite3* db = storage.handle();
    // The schema version is part of what is tested: the test of doubled ids sets it back to 5 and
    // expects 6 again after the next open.
    EXPECT_EQ(column(db, "PRAGMA user_version;"), std::vector<std::string>{"6"});

    const struct
    {
        const char* table;
        const char* columns;
    } tables[] = {
        {"ChatMessageModel", kMessageColumns},
        {"LocalSessionModel", kSessionColumns},
        {"RecommendModel", "senderApp,senderPin,answerType,answerID,data,extra,timestamp"},
        {"ImageFileModel", "localPath,msgID,suffix,fileSize,width,height,url,timestamp"},
        {"TranslateModel", "sessionID,msgID,timestamp,state,lang,content,translateSysName,extra1,extra2,extra3"},
        {"AttachmentDownloadModel", kDownloadColumns},
        {"AiRecommendModel", "type,subType,sessionID,cApp,cPin,sid,agentID,msgID,msgSourceFlag,emojiCode,riskData,"
                             "data,extra,countdown,displayTime,timestamp,isExpired"},
    };
    // Names and order must both match, so a column added, dropped or moved in a new file fails
    // here with the name of its table.
    for (const auto& t : tables)
        EXPECT_EQ(joined(tableColumns(db, t.table)), t.columns) << t.table;
    // Column kinds: the integers of both widths and the texts.
    const auto info = rows(db, "PRAGMA table_info(ChatMessageModel);");
    // Field 2 of table_info is the declared type. Row 0 is sessionNumber and row 1 is senderAppID,
    // the first two names in kMessageColumns.
    EXPECT_EQ(info[0][2], "INTEGER");
    EXPECT_EQ(info[1][2], "TEXT");

    const struct
    {
        const char* index;
        const char* table;
        const char* columns;
    } indexes[] = {
        // Unique within a session for every message that has an id.
        {"IDX_MSG_msgID_session", "ChatMessageModel", "msgID,sessionNumber,"},
        {"IDX_MSG_sid_mid", "ChatMessageModel", "sessionNumber,mid"},
        {"IDX_MSG_sid_timestamp", "ChatMessageModel", "sessionNumber,timestamp"},
        {"IDX_Session_sessionID", "LocalSessionModel", "sessionID"},
        {"IDX_Session_sessionNumber", "LocalSessionModel", "sessionNumber"},
        {"IDX_Recommend_sender", "RecommendModel", "senderApp,senderPin"},
        {"IDX_ImageFileModel_path", "ImageFileModel", "localPath"},
        {"IDX_ImageFileModel_msgID", "ImageFileModel", "msgID"},
        {"IDX_TM_sid_msgId_lang", "TranslateModel", "sessionID,msgID,lang"},
        {"IDX_ADM_downloadID", "AttachmentDownloadModel", "downloadID"},
        {"IDX_ADM_msgID", "AttachmentDownloadModel", "msgID"},
        {"IDX_AA_sessionID", "AiRecommendModel", "sessionID"},
        {"IDX_AA_agentID", "AiRecommendModel", "agentID"},
        {"IDX_AA_session_sid_timestamp", "AiRecommendModel", "sessionID,sid,timestamp"},
        // The hot queries by send state, by time alone and by kind within a session.
        {"IDX_MSG_status_timestamp", "ChatMessageModel", "status,timestamp"},
        {"IDX_MSG_timestamp", "ChatMessageModel", "timestamp"},
        {"IDX_MSG_sid_type_timestamp", "ChatMessageModel", "sessionNumber,contentType,timestamp"},
        // Red-packet notices by packet id (partial: messages without one stay out).
        {"IDX_MSG_extraStr2", "ChatMessageModel", "extraStr2"},
        // The agent's messages by time within a session (partial: customers' stay out).
        {"IDX_MSG_out_sid_timestamp", "ChatMessageModel", "sessionNumber,timestamp"},
    };
    // The lookup gives the table the index belongs to. A missing index gives an empty list, so it
    // fails here under its own name and not only in the count at the end.
    for (const auto& i : indexes) {
        EXPECT_EQ(column(db, std::string("SELECT tbl_name FROM sqlite_master WHERE type='index' AND name='") +
                                 i.index + "';"),
                  std::vector<std::string>{i.table})
            << i.index;
        std::vector<std::string> names;
        for (const auto& row : rows(db, std::string("PRAGMA index_info(") + i.index + ");"))
            names.push_back(row[2]);
        // SQLite has no column name for an index entry that is an expression or the rowid. Such an
        // entry reads as an empty part here, hence the comma at the end of "msgID,sessionNumber,".
        EXPECT_EQ(joined(names), i.columns) << i.index;
    }
    // The count closes the list in the other direction: an index added to the schema but not to
    // the table above fails here. Indexes SQLite makes by itself are named sqlite_autoindex and
    // are not counted.
    EXPECT_EQ(column(db, "SELECT count(*) FROM sqlite_master WHERE type='index' AND name LIKE 'IDX%';"),
              std::vector<std::string>{std::to_string(std::size(indexes))});
}

// A file of the version before kept an id twice in a session (one holding a NUL was never
// found stored): the doubles fold into their first row, read when any of them was, and no
// id is stored twice in a session from then on.
TEST(ChatStorageFileTest, AnOlderFileFoldsItsDoubledMessageIdsAndKeepsEachIdOnceInItsSession)
{
    QTemporaryDir root;
    const std::string folder = root.path().toStdString() + "/chat_1";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    // The length is given because a string made from the literal alone would stop at the NUL and
    // become "hx-nul", which is a different id in this test. Six letters, the NUL and "-1" make
    // nine bytes.
    const std::string nul("hx-nul\0-1", 9);
    {
        chat::ChatStorage storage;
        ASSERT_TRUE(storage.openDatabaseWithPath(folder, "agent", true, {}));
        // The current schema is turned back into the older one by hand. The unique index has to go
        // before the rows are inserted, or the doubles would be refused, and the lower
        // user_version tells the next open that there is something to upgrade.
        sqlite3* db = storage.handle();
        // The older file: the plain index, no uniqueness.
        exec(db, "DROP INDEX IDX_MSG_msgID_session;");
        exec(db, "CREATE INDEX IDX_msgID ON ChatMessageModel (msgID);");
        exec(db, "PRAGMA user_version=5;");
        std::vector<chat::ChatMessageModel> rows = {message(3, "twice", 1000, 10), message(3, "twice", 1000, 10),
                                                    message(3, nul, 1100, 11),     message(3, nul, 1100, 11),
                                                    message(3, nul, 1100, 11),     message(4, "twice", 1200, 12),
                                                    message(3, "hx-nul", 1300, 13), message(3, "", 1400, 0),
                                                    message(3, "", 1500, 0)};
        // Only the second copy is read and has other content, so the folded row shows where each
        // value came from: the read mark from the double, the content from the first row.
        rows[1].isRead = 1;
        rows[1].content = "second copy";
        ASSERT_TRUE(storage.insertMessages(rows));
    }

    chat::ChatStorage storage;
    ASSERT_TRUE(storage.openDatabaseWithPath(folder, "agent", true, {}));
    sqlite3* db = storage.handle();
    // Of the seven rows with an id, four stay: the two with mid 10 become one read row, the three
    // with mid 11 one unread row, and "twice" in session 4 stays because a double needs the same
    // session too. "hx-nul" with mid 13 is not taken for the id with the NUL.
    EXPECT_EQ(column(db, "SELECT sessionNumber || ':' || mid || ':' || isRead FROM ChatMessageModel "
                         "WHERE msgID <> '' ORDER BY rowid;"),
              (std::vector<std::string>{"3:10:1", "3:11:0", "4:12:0", "3:13:0"}));
    EXPECT_EQ(column(db, "SELECT content FROM ChatMessageModel WHERE mid = 10;"),
              std::vector<std::string>{"text of twice"});
    // An empty id means the message has none, so the two rows without one are not doubles of each
    // other.
    EXPECT_EQ(column(db, "SELECT count(*) FROM ChatMessageModel WHERE msgID = '';"), std::vector<std::string>{"2"});
    std::map<std::string, chat::ChatMessageModel> found;
    // The lookup must use all nine bytes. Cut at the NUL it would find "hx-nul" with mid 13
    // instead of the folded row with mid 11.
    ASSERT_TRUE(storage.messagesWithMsgIDs({nul}, found));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.begin()->first, nul);
    EXPECT_EQ(found.begin()->second.mid, 11u);
    // The plain index of the older version is gone after the upgrade; the unique one takes its
    // place.
    EXPECT_EQ(column(db, "SELECT count(*) FROM sqlite_master WHERE name = 'IDX_msgID';"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(column(db, "PRAGMA user_version;"), std::vector<std::string>{"6"});

    // A double is refused; the same id in another session and rows without an id are not.
    EXPECT_FALSE(storage.insertMessages({message(3, nul, 1600, 16)}));
    // The mid and time are new here, so it is the pair of id and session that gets the row
    // refused. The same id passes in session 5 below, where it is not stored yet.
    EXPECT_FALSE(storage.insertMessages({message(4, "twice", 1600, 16)}));
    EXPECT_TRUE(storage.insertMessages({message(5, nul, 1600, 16), message(5, "", 1700, 0)}));
    EXPECT_TRUE(storage.insertMessages({message(5, "", 1800, 0)}));
}

TEST(ChatStorageFileTest, AnOlderFileGainsTheAddedColumnsAndKeepsItsRows)
{
    QTemporaryDir root;
    const std::string folder = root.path().toStdString() + "/chat_1";
    // The database folder is made by hand because sqlite3_open creates a file but no folders, and
    // here the file exists before the storage is ever opened.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/database")));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder + "/database/chat.db").c_str(), &db), SQLITE_OK);
        // Only three tables are made, each without its later columns, and user_version keeps
        // SQLite's initial 0. The open must therefore both create the missing tables and extend
        // the existing ones.
        exec(db, oldTable("ChatMessageModel", kMessageColumns, {"replyRoot", "replyInfo", "recommendMsg"}));
        exec(db, oldTable("LocalSessionModel", kSessionColumns,
                          {"replyTime", "sid", "sidTime", "trusteeshipState", "trusteeshipTime"}));
        exec(db, oldTable("AttachmentDownloadModel", kDownloadColumns, {"sourceUrl"}));
        exec(db, "INSERT INTO ChatMessageModel (sessionNumber, msgID, mid, content, timestamp) "
                 "VALUES (3, 'old', 77, 'kept', 1000);");
        exec(db, "INSERT INTO LocalSessionModel (sessionType, sessionID, sessionNumber, readMid) "
                 "VALUES (1, 'old-session', 3, 70);");
        exec(db, "INSERT INTO AttachmentDownloadModel (downloadID, msgID, state) VALUES (9, 'old', 2);");
        // The connection is closed before the storage opens the same file, so no lock or
        // unfinished write is left in its way.
        sqlite3_close(db);
    }

    chat::ChatStorage storage;
    ASSERT_TRUE(storage.openDatabaseWithPath(folder, "agent", true, {}));
    // Only the presence of the names is checked, not their order: SQLite puts an added column at
    // the end of a table, so an upgraded file is ordered differently from a new one.
    for (const char* name : {"replyRoot", "replyInfo", "recommendMsg"}) {
        const auto names = tableColumns(storage.handle(), "ChatMessageModel");
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
    // The old tables had 12 and 13 columns; the five and the one added bring them to 17 and 14,
    // the full lists at the top.
    EXPECT_EQ(tableColumns(storage.handle(), "LocalSessionModel").size(), 17u);
    EXPECT_EQ(tableColumns(storage.handle(), "AttachmentDownloadModel").size(), 14u);

    // The old row was written with five columns, so the rest hold no value. Reading it must give 0
    // and empty text for them and still put mid and content in their own fields.
    auto stored = storage.messageWithMsgID("old");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->mid, 77u);
    EXPECT_EQ(stored->content, "kept");
    EXPECT_EQ(stored->replyRoot, 0u);
    EXPECT_EQ(stored->replyInfo, "");
    auto session = storage.sessionWithID("old-session");
    ASSERT_TRUE(session);
    EXPECT_EQ(session->readMid, 70u);
    EXPECT_EQ(session->sidTime, 0u);
    std::vector<chat::AttachmentDownloadModel> downloads;
    ASSERT_TRUE(storage.attachmentDownloads(downloads));
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0].sourceUrl, "");

    // The added columns take values like the others, whatever their place in the file.
    chat::ChatMessageModel reply = message(3, "new", 2000, 78);
    reply.replyRoot = 77;
    reply.replyInfo = "{\"mid\":77}";
    reply.recommendMsg = "card";
    ASSERT_TRUE(storage.insertMessage(reply));
    stored = storage.messageWithMsgID("new");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->replyRoot, 77u);
    EXPECT_EQ(stored->replyInfo, "{\"mid\":77}");
    EXPECT_EQ(stored->recommendMsg, "card");
    EXPECT_EQ(stored->content, "text of new");
}

// Only a damaged file is moved aside and replaced.
TEST(ChatStorageFileTest, DamagedFilesAreMovedAside)
{
    const struct
    {
        const char* name;
        bool garbage; // else pages overwritten in a file that still opens
        bool checkIntegrity;
        bool movedAside;
    } cases[] = {
        {"not a database", true, false, true},
        {"corrupt pages, integrity checked", false, true, true},
        {"corrupt pages, integrity not checked", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const std::string folder = root.path().toStdString() + "/chat_2";
        const std::string file = folder + "/database/chat.db";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/database")));
        // 4096 bytes of 'x' lack the SQLite header, so the file is recognized as no database even
        // without the integrity check. The unnamed stream is closed at the end of its statement,
        // before the storage opens the file.
        if (c.garbage)
            std::ofstream(file, std::ios::binary) << std::string(4096, 'x');
        else
            makeCorruptFile(folder, file);

        chat::ChatStorage storage;
        // The open succeeds in all three cases; what differs is whether the old file was set aside
        // with ".damaged" added to its name.
        ASSERT_TRUE(storage.openDatabaseWithPath(folder, "agent", c.checkIntegrity, {}));
        EXPECT_EQ(exists(file + ".damaged"), c.movedAside);
        if (c.movedAside) {
            // The corrupt file held 2000 messages, so 0 shows it was replaced. A closed storage
            // also answers 0, which is why the insert after it is needed to show that the new file
            // works.
            EXPECT_EQ(storage.messageCountSince(0), 0) << "a new, empty file";
            EXPECT_TRUE(storage.insertMessage(message(1, "after", 1000)));
        } else {
            // The flag starts at the opposite of the expected answer, so a callback that does not
            // run fails the test. It is a local read right after the call, so the answer has to
            // come before checkForDamage returns.
            bool damaged = false;
            storage.checkForDamage([&damaged](bool answer) { damaged = answer; });
            EXPECT_TRUE(damaged) << "asked later, the check reports the damage";
        }
    }
}

// A file another account process uses is waited for and then left alone, its messages
// kept: never moved aside, never replaced.
TEST(ChatStorageFileTest, FilesInUseByAnotherProcessAreKept)
{
    // A busy file is given up after a moment here, not the default 5 s.
    const int busyTimeout = Database::defaultBusyTimeout();
    Database::setDefaultBusyTimeout(300);
    // The timeout is shared by the databases opened after it, so it has to be put back for the
    // other tests. A shared_ptr runs its deleter even for a null pointer, and does so too when an
    // ASSERT leaves the test early.
    const std::shared_ptr<void> restore(nullptr, [busyTimeout](void*) { Database::setDefaultBusyTimeout(busyTimeout); });
    for (bool exclusive : {false, true}) {
        SCOPED_TRACE(exclusive ? "held exclusively" : "in a write transaction");
        QTemporaryDir root;
        const std::string folder = root.path().toStdString() + "/chat_1";
        const std::string file = folder + "/database/chat.db";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
        {
            // The first storage is destroyed at the end of this block, before the other connection
            // asks for the lock; two holders would keep BEGIN EXCLUSIVE from succeeding.
            chat::ChatStorage first;
            ASSERT_TRUE(first.openDatabaseWithPath(folder, "agent", true, {}));
            ASSERT_TRUE(first.insertMessage(message(1, "kept", 1000)));
        }
        // Held by pointer so that the lock can be dropped in the middle of the test while the
        // storage object lives on.
        auto other = std::make_unique<OtherProcess>(file, exclusive);
        ASSERT_TRUE(other->held());

        chat::ChatStorage storage;
        // The open gives up after the short wait and leaves the storage closed. A busy file must
        // not be taken for a damaged one, so no ".damaged" copy may appear.
        EXPECT_FALSE(storage.openDatabaseWithPath(folder, "agent", true, {}));
        EXPECT_FALSE(storage.isOpen());
        EXPECT_FALSE(exists(file + ".damaged"));

        other.reset();
        // The same object can be opened again after the failure, and the old message proves that
        // this is the original file and not a fresh one.
        ASSERT_TRUE(storage.openDatabaseWithPath(folder, "agent", true, {}));
        EXPECT_TRUE(storage.messageWithMsgID("kept"));
    }
}

TEST(ChatStorageFileTest, OpenFolderRules)
{
    QTemporaryDir root;
    // Both paths end in chat_4, so a storage that compared only the last folder name would take
    // the second one for the folder already open.
    const std::string first = root.path().toStdString() + "/u1/chat/chat_4";
    const std::string second = root.path().toStdString() + "/u2/chat/chat_4";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(first)));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(second)));

    chat::ChatStorage storage;
    EXPECT_FALSE(storage.insertMessage(message(1, "closed", 1)));
    // A missing folder is an error and is not created, unlike the database folder inside an
    // existing one, which the open makes itself.
    EXPECT_FALSE(storage.openDatabaseWithPath(root.path().toStdString() + "/missing", "agent", false, {}));
    EXPECT_FALSE(storage.isOpen());

    ASSERT_TRUE(storage.openDatabaseWithPath(first, "agent", false, {}));
    EXPECT_TRUE(exists(first + "/database/chat.db"));
    ASSERT_TRUE(storage.insertMessage(message(1, "first", 1)));
    // A missing folder keeps the open file.
    EXPECT_FALSE(storage.openDatabaseWithPath(root.path().toStdString() + "/missing", "agent", false, {}));
    EXPECT_TRUE(storage.messageWithMsgID("first"));
    // Another user's folder closes the first file and opens the second.
    ASSERT_TRUE(storage.openDatabaseWithPath(second, "agent", false, {}));
    // The second file has no such message, and going back to the first folder finds it again: each
    // folder keeps its own file, and switching loses nothing.
    EXPECT_FALSE(storage.messageWithMsgID("first"));
    ASSERT_TRUE(storage.openDatabaseWithPath(first, "agent", false, {}));
    EXPECT_TRUE(storage.messageWithMsgID("first"));

    ASSERT_TRUE(storage.closeDatabase());
    // Once closed, reads give empty answers: no message, a count of 0 and the number 0. A caller
    // cannot tell these from an empty file and has to ask isOpen().
    EXPECT_FALSE(storage.messageWithMsgID("first"));
    EXPECT_EQ(storage.messageCountSince(0), 0);
    EXPECT_EQ(storage.maxSessionNumber(), 0u);
}

TEST(ChatStorageFileTest, TheErrorCallbackIsReplacedNeverAdded)
{
    QTemporaryDir root;
    std::vector<std::string> folders;
    for (const char* name : {"/a", "/b", "/c"}) {
        folders.push_back(root.path().toStdString() + name);
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folders.back())));
    }
    int first = 0;
    int second = 0;
    int third = 0;
    int lastCode = 0;
    chat::ChatStorage storage;
    // The table does not exist, so the statement fails with SQLITE_ERROR and each call should
    // reach the callback once. A callback that had been added twice would show as a jump of 2 in
    // its counter.
    auto fail = [&storage] { EXPECT_FALSE(db::executeUpdateSQL(storage, "UPDATE NoSuchTable SET a=1;")); };

    ASSERT_TRUE(storage.openDatabaseWithPath(folders[0], "agent", false, [&](int code) {
        ++first;
        lastCode = code;
    }));
    fail();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(lastCode, SQLITE_ERROR);
    // The open folder again changes nothing, the callback included.
    ASSERT_TRUE(storage.openDatabaseWithPath(folders[0], "agent", false, [&](int) { ++second; }));
    fail();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);
    // A reopen elsewhere: the new callback alone.
    ASSERT_TRUE(storage.openDatabaseWithPath(folders[1], "agent", false, [&](int) { ++second; }));
    fail();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
    // With the integrity check no callback is kept.
    ASSERT_TRUE(storage.openDatabaseWithPath(folders[2], "agent", true, [&](int) { ++third; }));
    fail();
    // Two calls of the first callback and one of the second make 3, so the third was not called
    // although the update failed again.
    EXPECT_EQ(first + second + third, 3);
}

TEST_F(ChatStorageTest, KeyValueEntries)
{
    // A key that was not written reads as 0, so 0 cannot be told from a missing entry. An empty
    // key is refused for writing and reads as 0 too.
    EXPECT_EQ(storage.uint64ValueWithKey(chat::ChatStorage::kMaxSessionNumberKey), 0u);
    EXPECT_FALSE(storage.updateValueWithKey("", 5));
    EXPECT_EQ(storage.uint64ValueWithKey(""), 0u);
    // This value lies above the signed 64-bit range in which SQLite keeps integers; read as signed
    // it would be -16. It has to come back unchanged, and writing the second key must not disturb
    // it.
    ASSERT_TRUE(storage.updateValueWithKey(chat::ChatStorage::kMaxSessionNumberKey, 0xFFFFFFFFFFFFFFF0ull));
    ASSERT_TRUE(storage.updateValueWithKey(chat::ChatStorage::kTrusteeshipFlagKey, 1));
    EXPECT_EQ(storage.uint64ValueWithKey(chat::ChatStorage::kMaxSessionNumberKey), 0xFFFFFFFFFFFFFFF0ull);
    EXPECT_EQ(storage.uint64ValueWithKey(chat::ChatStorage::kTrusteeshipFlagKey), 1u);

    // Starts as true so that a callback that does not run fails the test. An empty callback must
    // be accepted as well, as the call after it shows.
    bool damaged = true;
    storage.checkForDamage([&damaged](bool answer) { damaged = answer; });
    EXPECT_FALSE(damaged);
    storage.checkForDamage({});

    storage.closeDatabase();
    EXPECT_EQ(storage.uint64ValueWithKey(chat::ChatStorage::kTrusteeshipFlagKey), 0u);
    EXPECT_FALSE(storage.updateValueWithKey(chat::ChatStorage::kTrusteeshipFlagKey, 0));
}

namespace {

// For SQLITE_TRACE_STMT the third argument is the starting statement. sqlite3_sql gives its text
// with the placeholders unfilled, in memory that belongs to the statement, so the text is copied
// into the vector passed as context.
int traceStatement(unsigned, void* context, void* statement, void*)
{
    static_cast<std::vector<std::string>*>(context)->push_back(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
    return 0;
}

// The plan lines of every statement the operation ran.
std::vector<std::string> plansOf(chat::ChatStorage& storage, const std::function<void()>& operation)
{
    std::vector<std::string> statements;
    sqlite3_trace_v2(storage.handle(), SQLITE_TRACE_STMT, traceStatement, &statements);
    operation();
    // Tracing has to end before the plans are asked for. Otherwise the EXPLAIN statements would be
    // traced too and added to the vector while the loop below walks it, and the hook would outlive
    // the local vector it points to.
    sqlite3_trace_v2(storage.handle(), 0, nullptr, nullptr);
    std::vector<std::string> plans;
    // The placeholders stay unbound, which is enough because EXPLAIN QUERY PLAN does not run the
    // statement. The readable plan line is field 3 of each row.
    for (const std::string& sql : statements) {
        for (const auto& row : rows(storage.handle(), "EXPLAIN QUERY PLAN " + sql))
            plans.push_back(row[3]);
    }
    return plans;
}

} // namespace

// Every hot statement of the message and session tables finds its rows through an
// index, and pages come in index order without a sort.
TEST_F(ChatStorageTest, HotStatementsUseIndexes)
{
    // Message i goes to session i % 5 + 1 with mid i and time 1000 + i, so session 1 holds m5, m10
    // and so on up to m50. Some calls below match no row, such as deleting m49 from session 1; the
    // plan of the statement is what counts.
    std::vector<chat::ChatMessageModel> messages;
    for (int i = 1; i <= 50; ++i)
        messages.push_back(message(u64(i % 5 + 1), "m" + std::to_string(i), 1000 + u64(i), u64(i)));
    insertAll(messages);
    ASSERT_TRUE(storage.insertLocalSession(chattest::session("s", 1)));
    std::vector<chat::ChatMessageModel> out;
    std::vector<chat::LocalSessionModel> sessions;
    chat::ChatMessageModel row = messages[3];
    chat::ChatMessageModel redPacket = messages[5];
    redPacket.extraStr2 = "packet-7";
    redPacket.extraVal2 = 2;

    const struct
    {
        const char* name;
        std::function<void()> operation;
        // Null means that no particular index is required; the checks against table scans and
        // sorts still hold for that operation.
        const char* index; // where the plan must go, when one index is meant for it
    } operations[] = {
        {"messageWithMsgID", [&] { storage.messageWithMsgID("m3"); }, "IDX_MSG_msgID_session"},
        {"messagesWithMsgIDs", [&] { std::map<std::string, chat::ChatMessageModel> found;
                                     storage.messagesWithMsgIDs({"m3", "m4"}, found); }, "IDX_MSG_msgID_session"},
        {"outgoingMessagesInMidRange", [&] { storage.outgoingMessagesInMidRange(1, 1000, 0, 40, out); },
         "IDX_MSG_out_sid_timestamp"},
        {"messageWithMid", [&] { storage.messageWithMid(1, 3); }, nullptr},
        {"lastVisibleMessage", [&] { storage.lastVisibleMessage(1); }, nullptr},
        {"first page", [&] { storage.pageMessages(1, 0, 0, 20, true, out); }, "IDX_MSG_sid_timestamp"},
        {"pull-down page", [&] { storage.messagesBefore(1, 1020, 20, out); }, "IDX_MSG_sid_timestamp"},
        {"newer page", [&] { storage.messagesAfter(1, 1020, 20, out); }, nullptr},
        {"file page", [&] { storage.pageMessages(1, 1, 1020, 20, true, out); }, "IDX_MSG_sid_type_timestamp"},
        {"media page", [&] { storage.mediaMessages(1, 1020, true, true, out); }, nullptr},
        {"messagesSinceForRead", [&] { storage.messagesSinceForRead(1, 1010, 10, out); }, nullptr},
        {"messagesWithStatus", [&] { storage.messagesWithStatus(1, out); }, "IDX_MSG_status_timestamp"},
        {"unreadMessages", [&] { storage.unreadMessages(1, 0, 200, out); }, nullptr},
        {"unreadSummary", [&] { storage.unreadSummary(1, 0, 200); }, nullptr},
        {"replyMessages", [&] { storage.replyMessages(1, 1000, 2000, 6, out); }, nullptr},
        {"localMids", [&] { storage.localMids(1, 40, 40, out); }, nullptr},
        {"messageCountInRange", [&] { storage.messageCountInRange(1, 1000, 2000); }, nullptr},
        {"messageCountSince", [&] { storage.messageCountSince(1020); }, "IDX_MSG_timestamp"},
        {"messageCountBefore", [&] { storage.messageCountBefore(1020); }, "IDX_MSG_timestamp"},
        {"updateSendResult", [&] { storage.updateSendResult(row); }, nullptr},
        {"updateExtraVal2ByExtraStr2", [&] { storage.updateExtraVal2ByExtraStr2(redPacket); }, "IDX_MSG_extraStr2"},
        {"readMessagesSince", [&] { storage.readMessagesSince(1, 1000); }, nullptr},
        {"readMessagesInMidRange", [&] { storage.readMessagesInMidRange(1, 1, 9); }, nullptr},
        {"readMessagesInMidRange taken back", [&] { std::vector<i64> read;
                                                    storage.readMessagesInMidRange(1, 1, 20, &read);
                                                    storage.unreadRows(read); }, nullptr},
        {"deleteMessage", [&] { storage.deleteMessage(1, "m49"); }, nullptr},
        {"deleteMessagesBefore", [&] { storage.deleteMessagesBefore(1001); }, "IDX_MSG_timestamp"},
        {"sessionWithID", [&] { storage.sessionWithID("s"); }, nullptr},
        {"sessionWithNumber", [&] { storage.sessionWithNumber(1); }, nullptr},
        {"sessionsWithNumber", [&] { storage.sessionsWithNumber(1, sessions); }, nullptr},
        {"sessionsWithIDs", [&] { std::map<std::string, std::shared_ptr<chat::LocalSessionModel>> found;
                                  storage.sessionsWithIDs({"s", "t"}, found); }, "IDX_Session_sessionID"},
        {"sessionsWithNumbers", [&] { std::map<u64, std::shared_ptr<chat::LocalSessionModel>> found;
                                      storage.sessionsWithNumbers({1, 2}, found); }, "IDX_Session_sessionNumber"},
        {"updateSessionUnread", [&] { storage.updateSessionUnread(chattest::session("s", 1)); }, nullptr},
    };
    for (const auto& o : operations) {
        const std::vector<std::string> plans = plansOf(storage, o.operation);
        // An operation that returned early without running a statement would have no plan lines
        // and pass the checks below unnoticed, so an empty list is a failure.
        ASSERT_FALSE(plans.empty()) << o.name;
        if (o.index) {
            // The plan lines are joined first because an operation may run several statements or
            // use subqueries; it is enough that one line names the index.
            EXPECT_NE(joined(plans).find(o.index), std::string::npos) << o.name << ": " << joined(plans);
        }
        for (const std::string& plan : plans) {
            // A list bound as one value is walked, and so are the rows a subquery found
            // (its own lines are checked too); the table is not.
            if (plan.rfind("SCAN json_each", 0) == 0 || plan.rfind("SCAN (subquery", 0) == 0)
                continue;
            // A lookup by key reads "SEARCH" in the plan. "SCAN " also catches a walk through a
            // whole index, which costs as much as the table grows.
            EXPECT_EQ(plan.find("SCAN "), std::string::npos) << o.name << ": " << plan;
            EXPECT_EQ(plan.find("TEMP B-TREE FOR ORDER BY"), std::string::npos) << o.name << ": " << plan;
        }
    }
    // The last message and the newest recommendation are asked for every received batch
    // of every session: neither is sorted, not even within one time (unless several
    // messages share the newest).
    for (const auto& perBatch : {std::function<void()>([&] { storage.lastVisibleMessage(1); }),
                                 std::function<void()>([&] { storage.lastAiRecommendWithSid("s", "sid-1"); })}) {
        // The test for "TEMP B-TREE" is stricter than the one in the loop above: SQLite words a
        // sort of just the last terms differently from "FOR ORDER BY", and the shorter text finds
        // both.
        const std::vector<std::string> plans = plansOf(storage, perBatch);
        ASSERT_FALSE(plans.empty());
        for (const std::string& plan : plans)
            EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
    }
    // The largest number: the first entry of an index walked from its end.
    const auto largest = plansOf(storage, [&] { storage.maxSessionNumber(); });
    // A scan is right in this one case: for a single maximum SQLite reads the index from its end
    // and stops at the first entry. The whole text is compared, so a second plan line or another
    // index fails too.
    EXPECT_EQ(joined(largest), "SCAN LocalSessionModel USING COVERING INDEX IDX_Session_sessionNumber");
    // The clean-up walks the sessions and looks each one up in a message index.
    const auto cleanUp = plansOf(storage, [&] { storage.deleteOrphanLocalSessions({"s"}); });
    // The cut-off name fits the message indexes that start with sessionNumber and leaves out
    // IDX_MSG_out_sid_timestamp, which holds only the agent's messages and would make a session
    // with customer messages alone look empty. Covering means the index answers without reading
    // message rows.
    EXPECT_NE(joined(cleanUp).find("USING COVERING INDEX IDX_MSG_sid"), std::string::npos) << joined(cleanUp);
}
