#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"
#include "vorq_database/Database.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace chat {

struct AiRecommendModel;
struct AttachmentDownloadModel;
struct ChatMessageModel;
struct ImageFileModel;
struct LocalSessionModel;
struct RecommendModel;
struct TranslateModel;

// chat.db of one user and chat kind: messages, local sessions, recommendations,
// translations, the download list and the picture cache. Used on the owning chat
// logic queue only; takes no lock. While closed every operation answers false, 0, an
// empty pointer or nothing appended, and so does one whose key argument is unusable
// (session number 0, empty id, empty list). Lists are appended to, never cleared.
// Writes answer whether the statement ran, never how many rows it changed.
class VORQ_CORE_EXPORT ChatStorage : public Database
{
public:
    static constexpr const char* kMaxSessionNumberKey = "MAX_SESSION_NUMBER_KEY";
    static constexpr const char* kTrusteeshipFlagKey = "TRUSTEESHIP_FLAG_KEY";

    ChatStorage();
    ~ChatStorage() override;

    // --- The file -------------------------------------------------------------------

    // Opens folder/database/chat.db with a key hashed from the user text; the folder
    // open already answers true at once. A missing folder fails and keeps an open file.
    // Without checkIntegrity the error callback receives the code of every failing
    // statement (it replaces the callback of an earlier open).
    bool openDatabaseWithPath(const std::string& folder, const std::string& userText, bool checkIntegrity,
                              const std::function<void(int)>& errorCallback);
    // The store-open routine on databaseFolder/chat.db.
    bool openDatabase(const std::string& databaseFolder, const std::string& key, bool checkIntegrity);
    // The seven tables, their indexes and the columns older files lack.
    bool createTables();
    // Calls back once: true when the file is damaged. An empty callback skips the check.
    void checkForDamage(const std::function<void(bool damaged)>& callback);
    bool closeDatabase();

    // 0 (closed, empty key, never written) or the value.
    u64 uint64ValueWithKey(const std::string& key);
    bool updateValueWithKey(const std::string& key, u64 value);

    // --- Messages -------------------------------------------------------------------

    bool insertMessage(const ChatMessageModel& message);
    // One transaction for two or more; none is kept when one fails.
    bool insertMessages(const std::vector<ChatMessageModel>& messages);
    // Allows session number 0.
    bool insertProbeMessage(const ChatMessageModel& message);

    std::shared_ptr<ChatMessageModel> messageWithMsgID(const std::string& msgID);
    // The same for many msgIDs in one statement: the stored ones, by msgID.
    bool messagesWithMsgIDs(const std::vector<std::string>& msgIDs, std::map<std::string, ChatMessageModel>& out);
    // Whether any of them is stored, in one statement however many they are; false when
    // it could not be asked.
    bool storesAnyMsgID(const std::vector<std::string_view>& msgIDs, bool& any);
    std::shared_ptr<ChatMessageModel> messageWithMid(u64 sessionNumber, u64 mid);
    // The newest visible message without msgFlag bit 0x4.
    std::shared_ptr<ChatMessageModel> lastVisibleMessage(u64 sessionNumber);
    // The number of the session's messages at or after the time, removed ones too: read
    // from the index alone.
    int countMessagesSince(u64 sessionNumber, u64 timestamp);

    // Visible messages newest first, at or before the time (0: the newest); count
    // below 1 gives 15.
    bool messagesBefore(u64 sessionNumber, u64 timestamp, int count, std::vector<ChatMessageModel>& out);
    // Visible messages oldest first, at or after the time (refused for 0).
    bool messagesAfter(u64 sessionNumber, u64 timestamp, int count, std::vector<ChatMessageModel>& out);
    // A page of visible messages: type 1 files, 2 pictures and videos, else all; older
    // pages newest first at or before the time (0: no bound), newer pages oldest first
    // at or after it. A count above 100 gives 20.
    bool pageMessages(u64 sessionNumber, int type, u64 timestamp, unsigned int count, bool older,
                      std::vector<ChatMessageModel>& out);
    // Pictures (and videos), newest first: before the time at most 20, else from it on.
    bool mediaMessages(u64 sessionNumber, u64 timestamp, bool before, bool withVideo,
                       std::vector<ChatMessageModel>& out);
    bool lastMessages(u64 sessionNumber, int count, std::vector<ChatMessageModel>& out);
    // contentType, direction, isRead, msgFlag and extraVal1 of messages after the time.
    bool messagesSinceForRead(u64 sessionNumber, u64 timestamp, int count, std::vector<ChatMessageModel>& out);
    // The agent's visible messages at or after the time with a mid in [fromMid, toMid],
    // newest first; through an index of the outgoing messages only.
    bool outgoingMessagesInMidRange(u64 sessionNumber, u64 timestamp, u64 fromMid, u64 toMid,
                                    std::vector<ChatMessageModel>& out);
    // Visible messages of every session with the status, oldest first.
    bool messagesWithStatus(int status, std::vector<ChatMessageModel>& out);
    // Unread visible messages above the mid, newest mid first (sender, direction, ids,
    // flag and time only).
    bool unreadMessages(u64 sessionNumber, u64 mid, int count, std::vector<ChatMessageModel>& out);
    // Of those, the newest `count` told at once: how many, their lowest mid, and whether
    // one mentions the agent. All zero when it could not be asked.
    struct UnreadSummary
    {
        int count = 0;
        u64 lowestMid = 0;
        bool mentionsMe = false;
    };
    UnreadSummary unreadSummary(u64 sessionNumber, u64 mid, int count);
    // Open reply requests (system notices of that kind) in [from, to).
    bool replyMessages(u64 sessionNumber, u64 from, u64 to, int extraVal1, std::vector<ChatMessageModel>& out);
    // The keyword as plain text (no wildcards) in visible, unrevoked messages, newest
    // first; a count below 1 sets no limit.
    bool searchMessages(u64 sessionNumber, const std::string& keyword, int count, std::vector<ChatMessageModel>& out);
    // Distinct mids above 0 (below beforeMid when set) with their isRemoved, largest
    // first; count below 1 gives 40.
    bool localMids(u64 sessionNumber, u64 beforeMid, int count, std::vector<ChatMessageModel>& out);
    // searchMessages across sessions, with each hit's session put into the map once.
    bool searchSessionMessages(const std::string& keyword, int count, std::map<u64, LocalSessionModel>& sessions,
                               std::vector<ChatMessageModel>& out);

    // Removed messages counted too.
    int messageCountInRange(u64 sessionNumber, u64 from, u64 to);
    int messageCountSince(u64 timestamp);
    int messageCountBefore(u64 timestamp);

    // Each writes its columns from the record into the rows of the record's msgID.
    bool updateSendResult(const ChatMessageModel& message);  // status, mid, timestamp, revokeTimestamp, msgFlag
    bool updateMessageStatus(const ChatMessageModel& message); // status, mid, timestamp, revokeTimestamp
    bool updateMessageMid(const ChatMessageModel& message);
    bool updateMessageContent(const ChatMessageModel& message); // content, extraStr2
    bool updateMessageExtraStr1(const ChatMessageModel& message);
    bool updateMessageExtraStr3(const ChatMessageModel& message);
    bool updateMessageExtraStr4(const ChatMessageModel& message);
    bool updateMessageExtraStr0And1(const ChatMessageModel& message);
    bool updateMessageExtraVals(const ChatMessageModel& message);  // extraVal1 to 3
    bool updateImageProperty(const ChatMessageModel& message);     // fileSize, extraStr1, extraVal2, extraVal3
    bool updateMessageRecommend(const ChatMessageModel& message);  // recommendMsg
    bool updateMessageFlag(const ChatMessageModel& message);       // msgFlag
    bool updateMessageRisk(const ChatMessageModel& message);       // msgFlag, riskData
    // Refused for an empty chatInfo.
    bool updateMessageChatInfo(const ChatMessageModel& message);
    bool updateMessageLocalData(const std::string& msgID, const std::string& localData);
    bool updateMessageExtraVal2(const std::string& msgID, int value);
    // extraVal2 of every message sharing the record's extraStr2.
    bool updateExtraVal2ByExtraStr2(const ChatMessageModel& message);
    // Unread system notices of the session at or after the time become read.
    bool readMessagesSince(u64 sessionNumber, u64 timestamp);
    // Unread messages with a mid in [fromMid, toMid] become read; with `read`, the rowids
    // of those that did are appended, for unreadRows to take it back.
    bool readMessagesInMidRange(u64 sessionNumber, u64 fromMid, u64 toMid, std::vector<i64>* read = nullptr);
    bool unreadRows(const std::vector<i64>& rowids);
    // The revoke-notice columns by msgID, one transaction for two or more.
    bool updateRevokedMessage(const std::vector<ChatMessageModel>& messages);
    bool updateMessageExpireTime(const std::vector<ChatMessageModel>& messages);

    bool deleteMessage(u64 sessionNumber, const std::string& msgID);
    bool deleteSessionMessages(u64 sessionNumber);
    // Every session's messages older than the time.
    bool deleteMessagesBefore(u64 timestamp);
    // Local sessions left without messages, except those of the given session ids
    // (the open chats, whose messages may be on their way).
    bool deleteOrphanLocalSessions(const std::vector<std::string>& keptSessionIDs);

    // --- Rows whose writes wait for the file ----------------------------------------

    // writeInOrder, with the row read as stored while its write waits for the file
    // (another process holds chat.db): the lookups by msgID, session id and number and
    // the pages below answer it from what is kept, until the write ends, stored or not.
    // A row written again while kept is kept as written last. Inside the running write
    // it only joins it. True when stored now or kept for later; false when it failed.
    bool writeKeepingMessage(const ChatMessageModel& message, StoreWrite write, StoreWriteDone done = {});
    bool writeKeepingSession(const LocalSessionModel& session, StoreWrite write, StoreWriteDone done = {});
    // The same for rows of the download list: the lookup by id, the list and the highest
    // id answer them.
    bool writeKeepingDownloads(const std::vector<AttachmentDownloadModel>& downloads, StoreWrite write);
    // The number of a session kept for a write that still waits, also inside a running
    // write: the session made for it meanwhile takes that number, never a second one.
    u64 keptSessionNumber(const std::string& sessionID) const;
    // writeKeepingMessage of one of the message writes below (an insert, an update of
    // its columns), with the message as it is to be stored.
    bool writeMessage(const ChatMessageModel& message, bool (ChatStorage::*write)(const ChatMessageModel&));
    // writeInOrder of a write no page reads back: true when stored now or kept for later.
    bool writeOrKeep(StoreWrite write);
    // writeOrKeep of one write below, its arguments copied: writeCall(&ChatStorage::f, a, b).
    template <class... Params, class... Args>
    bool writeCall(bool (ChatStorage::*write)(Params...), Args&&... args)
    {
        return writeOrKeep([write, kept = std::make_tuple(std::decay_t<Args>(std::forward<Args>(args))...)](
                               Database& store) {
            return std::apply([&](const auto&... a) { return (static_cast<ChatStorage&>(store).*write)(a...); },
                              kept);
        });
    }
    // Rows of a write already waiting (a received batch), read as stored until forgotten.
    void keepMessages(const std::vector<ChatMessageModel>& messages);
    void forgetKeptMessages(const std::vector<std::string>& msgIDs);

    // --- Local sessions -------------------------------------------------------------

    std::shared_ptr<LocalSessionModel> sessionWithID(const std::string& sessionID);
    std::shared_ptr<LocalSessionModel> sessionWithNumber(u64 sessionNumber);
    // The same for many in one statement: the stored ones, by id or number, each the
    // row the single lookup answers.
    bool sessionsWithIDs(const std::vector<std::string>& sessionIDs,
                         std::map<std::string, std::shared_ptr<LocalSessionModel>>& out);
    bool sessionsWithNumbers(const std::vector<u64>& sessionNumbers,
                             std::map<u64, std::shared_ptr<LocalSessionModel>>& out);
    bool sessionsWithNumber(u64 sessionNumber, std::vector<LocalSessionModel>& out);
    u64 maxSessionNumber();
    // Refused for an empty sessionID or session number 0.
    bool insertLocalSession(const LocalSessionModel& session);
    bool deleteLocalSession(const std::string& sessionID);
    // Each writes its columns from the record into the row of the record's sessionID.
    bool updateSessionReadMid(const LocalSessionModel& session); // readMid, peerReadMid
    bool updateSessionUnread(const LocalSessionModel& session);  // readMid, peerReadMid, unreadCount
    bool updateSessionReplyTime(const LocalSessionModel& session);
    bool updateSessionSid(const LocalSessionModel& session);      // sid, sidTime, trusteeshipTime
    bool updateSessionUnreadAndSid(const LocalSessionModel& session); // updateSessionUnread's and updateSessionSid's
    bool updateTrusteeshipState(const LocalSessionModel& session); // trusteeshipState, trusteeshipTime

    // --- AI recommendations ---------------------------------------------------------

    // While a received batch is written or shown: which of its sessions the store holds
    // recommendations of is asked once, and the per-session lookups and expiries below
    // answer the others without asking; a recommendation stored meanwhile counts too.
    bool holdAiRecommendSessions(const std::vector<std::string>& sessionIDs);
    void releaseAiRecommendSessions();
    // The session's recommendations answering the msgIDs, by msgID, in one statement.
    bool aiRecommendsWithMsgIDs(const std::string& sessionID, const std::vector<std::string>& msgIDs,
                                std::map<std::string, AiRecommendModel>& out);
    std::shared_ptr<AiRecommendModel> aiRecommendWithAgentID(const std::string& agentID);
    // The newest five of the session and sid (after the time), newest first.
    bool latestAiRecommends(const std::string& sessionID, const std::string& sid, std::vector<AiRecommendModel>& out);
    bool latestAiRecommendsAfter(const std::string& sessionID, const std::string& sid, u64 timestamp,
                                 std::vector<AiRecommendModel>& out);
    std::shared_ptr<AiRecommendModel> lastAiRecommendWithSid(const std::string& sessionID, const std::string& sid);
    std::shared_ptr<AiRecommendModel> lastAiRecommend(const std::string& sessionID);
    bool insertAiRecommends(const std::vector<AiRecommendModel>& recommends);
    // By the record's sessionID and agentID.
    bool updateAiRecommendDisplayTime(const AiRecommendModel& recommend);
    bool updateAiRecommendExtra(const AiRecommendModel& recommend);
    // The record's isExpired into the rows of its sessionID and agentID, or of its
    // sessionID up to its timestamp.
    bool expireAiRecommendsOfAgent(const AiRecommendModel& recommend);
    bool expireAiRecommendsBefore(const AiRecommendModel& recommend);
    bool expireAllAiRecommendsBefore(u64 timestamp);
    bool deleteAiRecommendsBefore(u64 timestamp);

    // --- Recommends -----------------------------------------------------------------

    std::shared_ptr<RecommendModel> lastRecommendWithType(const std::string& senderApp, const std::string& senderPin,
                                                          const std::string& answerType);
    // The newest "recommend_answer" or "recommend_answer_lst".
    std::shared_ptr<RecommendModel> lastRecommendAnswer(const std::string& senderApp, const std::string& senderPin);
    // The newest of the product, coupon, cfh and agent kinds.
    std::shared_ptr<RecommendModel> lastProductRecommend(const std::string& senderApp, const std::string& senderPin);
    // At most the newest row, for the four answer types that are listed this way.
    bool lastRecommend(const std::string& senderApp, const std::string& senderPin, const std::string& answerType,
                       std::vector<RecommendModel>& out);
    bool insertRecommend(const RecommendModel& recommend);
    // Refused for an empty answerID or data.
    bool updateRecommendData(const std::string& answerID, const std::string& data, const std::string& extra);
    bool deleteRecommends(const std::string& senderApp, const std::string& senderPin, const std::string& answerType);
    bool deleteRecommendsBefore(u64 timestamp);

    // --- Translations ---------------------------------------------------------------

    // An empty lang matches rows without a language.
    std::shared_ptr<TranslateModel> translateModel(const std::string& sessionID, const std::string& msgID,
                                                   const std::string& lang);
    bool insertTranslate(const TranslateModel& translate);
    // state, content and timestamp by sessionID, msgID and lang.
    bool updateTranslate(const TranslateModel& translate);
    // An answer or push: state, content and translateSysName by the same keys; the
    // time of the request stays.
    bool updateTranslateResult(const TranslateModel& translate);

    // --- Download list --------------------------------------------------------------

    // The newest 1000, largest downloadID first.
    bool attachmentDownloads(std::vector<AttachmentDownloadModel>& out);
    std::shared_ptr<AttachmentDownloadModel> attachmentDownloadWithID(u64 downloadID);
    u64 maxDownloadID();
    bool insertAttachmentDownloads(const std::vector<AttachmentDownloadModel>& downloads);
    // state and progress by downloadID.
    bool updateAttachmentDownloadState(const AttachmentDownloadModel& download);
    bool updateAttachmentDownloadStates(const std::vector<AttachmentDownloadModel>& downloads);
    // Rows in fromState get toState and progress 0.
    bool updateAllAttachmentDownloadState(int fromState, int toState);
    // By downloadID; true for an empty list.
    bool deleteAttachmentDownloads(const std::vector<AttachmentDownloadModel>& downloads);
    void deleteAllAttachmentDownloads();
    bool deleteAttachmentDownloadsBelow(u64 downloadID);

    // --- Picture cache --------------------------------------------------------------

    std::shared_ptr<ImageFileModel> imageFileWithPath(const std::string& localPath);
    bool insertImageFile(const ImageFileModel& file);
    // Every column, by localPath.
    bool updateImageFile(const ImageFileModel& file);
    // The uploaded address of the rows of a message.
    bool updateImageFileUrl(const std::string& msgID, const std::string& url);
    bool deleteImageFilesBefore(u64 timestamp);

private:
    struct KeptRows;
    // The kept row, outside a running write (which reads what is stored): null when none.
    std::shared_ptr<ChatMessageModel> keptMessage(const std::string& msgID) const;
    std::shared_ptr<LocalSessionModel> keptSession(const std::string& sessionID, u64 sessionNumber) const;
    std::shared_ptr<AttachmentDownloadModel> keptDownload(u64 downloadID) const;
    u64 highestKeptDownloadID() const;
    // The kept rows of the download list merged into a list, largest id first, cut to the limit.
    void mergeKeptDownloads(std::vector<AttachmentDownloadModel>& out, std::size_t limit) const;
    // The kept messages of the session that fall in [from, to] and pass the filter,
    // merged into the page read from `before` on, ordered as asked and cut to the limit;
    // nothing inside a running write.
    void mergeKept(u64 sessionNumber, u64 from, u64 to, std::size_t limit, bool newestFirst,
                   const std::function<bool(const ChatMessageModel&)>& filter, std::vector<ChatMessageModel>& out,
                   std::size_t before) const;

    void declareTables();
    StoreFile storeFile(const std::string& key, bool checkIntegrity);

    bool holdsNoAiRecommendOf(const std::string& sessionID) const;

    bool m_tablesDeclared = false;
    bool m_aiRecommendSessionsHeld = false;
    std::set<std::string> m_aiRecommendSessions;
    std::shared_ptr<KeptRows> m_kept;
};

} // namespace chat
