// The recommendation, translation, download-list and picture-cache rows of chat.db.

#include "ChatStorage.h"

#include "AiRecommendModel.h"
#include "AttachmentDownloadModel.h"
#include "ImageFileModel.h"
#include "RecommendModel.h"
#include "vorq_core/chat/TranslateModel.h"
#include "vorq_database/inner/TableRows.h"
#include "vorq_database/inner/TextList.h"

#include <algorithm>

namespace chat {

namespace {

using Columns = std::vector<std::string>;

const char* const kNewestFirst = "order by timestamp desc";

const Columns& bySessionAndAgent()
{
    static const Columns keys{"sessionID", "agentID"};
    return keys;
}

const Columns& byTranslationKey()
{
    static const Columns keys{"sessionID", "msgID", "lang"};
    return keys;
}

const Columns& byDownloadID()
{
    static const Columns keys{"downloadID"};
    return keys;
}

const Columns& downloadStateColumns()
{
    static const Columns columns{"state", "progress"};
    return columns;
}

} // namespace

// --- AI recommendations --------------------------------------------------------------

bool ChatStorage::holdAiRecommendSessions(const std::vector<std::string>& sessionIDs)
{
    releaseAiRecommendSessions();
    if (!isOpen())
        return false;
    // Most sessions of a batch have none: their lookups, a statement or two each per
    // batch, were the most of what the recommendations cost it.
    auto rs = db::querySQL(*this,
                           std::string("SELECT DISTINCT listed.value FROM ") + db::kListedTexts
                               + " AS listed WHERE EXISTS "
                                 "(SELECT 1 FROM AiRecommendModel AS r WHERE r.sessionID = listed.value)",
                           db::listedTexts(sessionIDs));
    if (!rs)
        return false;
    std::set<std::string> held;
    while (rs->moveToNext())
        held.insert(rs->optString(0));
    if (rs->hasError())
        return false;
    m_aiRecommendSessions = std::move(held);
    m_aiRecommendSessionsHeld = true;
    return true;
}

void ChatStorage::releaseAiRecommendSessions()
{
    m_aiRecommendSessionsHeld = false;
    m_aiRecommendSessions.clear();
}

bool ChatStorage::holdsNoAiRecommendOf(const std::string& sessionID) const
{
    return m_aiRecommendSessionsHeld && m_aiRecommendSessions.count(sessionID) == 0;
}

bool ChatStorage::aiRecommendsWithMsgIDs(const std::string& sessionID, const std::vector<std::string>& msgIDs,
                                         std::map<std::string, AiRecommendModel>& out)
{
    if (!isOpen())
        return false;
    if (sessionID.empty() || msgIDs.empty() || holdsNoAiRecommendOf(sessionID))
        return true;
    std::vector<AiRecommendModel> rows;
    if (!db::queryRows(*this, rows, {}, std::string("sessionID=? and msgID in ") + db::kListedTexts, "", "", "",
                       sessionID, db::listedTexts(msgIDs)))
        return false;
    for (AiRecommendModel& row : rows)
        if (!row.msgID.empty())
            out.emplace(row.msgID, std::move(row));
    return true;
}

std::shared_ptr<AiRecommendModel> ChatStorage::aiRecommendWithAgentID(const std::string& agentID)
{
    if (!isOpen() || agentID.empty())
        return nullptr;
    return db::queryRow<AiRecommendModel>(*this, {}, "agentID=? ", agentID);
}

bool ChatStorage::latestAiRecommends(const std::string& sessionID, const std::string& sid,
                                     std::vector<AiRecommendModel>& out)
{
    if (!isOpen() || sessionID.empty() || sid.empty())
        return false;
    return db::queryRows(*this, out, {}, "sessionID=? and sid=?", "", kNewestFirst, "LIMIT 5", sessionID, sid);
}

bool ChatStorage::latestAiRecommendsAfter(const std::string& sessionID, const std::string& sid, u64 timestamp,
                                          std::vector<AiRecommendModel>& out)
{
    if (!isOpen() || sessionID.empty() || sid.empty())
        return false;
    if (holdsNoAiRecommendOf(sessionID))
        return true;
    return db::queryRows(*this, out, {}, "sessionID=? and sid=? and timestamp>?", "", kNewestFirst, "LIMIT 5",
                         sessionID, sid, timestamp);
}

std::shared_ptr<AiRecommendModel> ChatStorage::lastAiRecommendWithSid(const std::string& sessionID,
                                                                      const std::string& sid)
{
    if (!isOpen() || sessionID.empty() || sid.empty() || holdsNoAiRecommendOf(sessionID))
        return nullptr;
    return db::queryOrderedRow<AiRecommendModel>(*this, {}, "sessionID=? and sid=?", kNewestFirst, sessionID, sid);
}

std::shared_ptr<AiRecommendModel> ChatStorage::lastAiRecommend(const std::string& sessionID)
{
    if (!isOpen() || sessionID.empty())
        return nullptr;
    return db::queryOrderedRow<AiRecommendModel>(*this, {}, "sessionID=?", kNewestFirst, sessionID);
}

bool ChatStorage::insertAiRecommends(const std::vector<AiRecommendModel>& recommends)
{
    if (!isOpen() || recommends.empty())
        return false;
    if (m_aiRecommendSessionsHeld)
        for (const AiRecommendModel& recommend : recommends)
            m_aiRecommendSessions.insert(recommend.sessionID);
    return db::insertRows(*this, recommends, true);
}

bool ChatStorage::updateAiRecommendDisplayTime(const AiRecommendModel& recommend)
{
    static const Columns columns{"displayTime"};
    if (!isOpen() || recommend.sessionID.empty())
        return false;
    return db::updateRow(*this, recommend, columns, bySessionAndAgent());
}

bool ChatStorage::updateAiRecommendExtra(const AiRecommendModel& recommend)
{
    static const Columns columns{"extra"};
    if (!isOpen() || recommend.sessionID.empty())
        return false;
    return db::updateRow(*this, recommend, columns, bySessionAndAgent());
}

bool ChatStorage::expireAiRecommendsOfAgent(const AiRecommendModel& recommend)
{
    static const Columns columns{"isExpired"};
    if (!isOpen() || recommend.sessionID.empty())
        return false;
    return db::updateRow(*this, recommend, columns, "sessionID=? and agentID=?", recommend.sessionID,
                         recommend.agentID);
}

bool ChatStorage::expireAiRecommendsBefore(const AiRecommendModel& recommend)
{
    static const Columns columns{"isExpired"};
    if (!isOpen() || recommend.sessionID.empty())
        return false;
    if (holdsNoAiRecommendOf(recommend.sessionID))
        return true;
    return db::updateRow(*this, recommend, columns, "sessionID=? and timestamp<=?", recommend.sessionID,
                         recommend.timestamp);
}

bool ChatStorage::expireAllAiRecommendsBefore(u64 timestamp)
{
    static const Columns columns{"isExpired"};
    if (!isOpen() || timestamp == 0)
        return false;
    AiRecommendModel expired;
    expired.isExpired = 1;
    return db::updateRow(*this, expired, columns, "timestamp<=?", timestamp);
}

bool ChatStorage::deleteAiRecommendsBefore(u64 timestamp)
{
    if (!isOpen() || timestamp == 0)
        return false;
    return db::deleteRows<AiRecommendModel>(*this, "timestamp<=?", timestamp);
}

// --- Recommends ----------------------------------------------------------------------

std::shared_ptr<RecommendModel> ChatStorage::lastRecommendWithType(const std::string& senderApp,
                                                                   const std::string& senderPin,
                                                                   const std::string& answerType)
{
    if (!isOpen() || senderApp.empty() || senderPin.empty())
        return nullptr;
    return db::queryOrderedRow<RecommendModel>(*this, {}, "senderApp=? and senderPin=? and answerType=?",
                                               kNewestFirst, senderApp, senderPin, answerType);
}

std::shared_ptr<RecommendModel> ChatStorage::lastRecommendAnswer(const std::string& senderApp,
                                                                 const std::string& senderPin)
{
    if (!isOpen() || senderApp.empty() || senderPin.empty())
        return nullptr;
    return db::queryOrderedRow<RecommendModel>(
        *this, {}, "senderApp=? and senderPin=? and (answerType=? or answerType=?)", kNewestFirst, senderApp,
        senderPin, "recommend_answer", "recommend_answer_lst");
}

std::shared_ptr<RecommendModel> ChatStorage::lastProductRecommend(const std::string& senderApp,
                                                                  const std::string& senderPin)
{
    if (!isOpen() || senderApp.empty() || senderPin.empty())
        return nullptr;
    return db::queryOrderedRow<RecommendModel>(
        *this, {},
        "senderApp=? and senderPin=? and (answerType=? or answerType=? or answerType=? or answerType=? or "
        "answerType=?)",
        kNewestFirst, senderApp, senderPin, "cfh_recommend_event", "product_recommend_event",
        "coupon_recommend_event", "agent_recommend", "product_recommend_list");
}

bool ChatStorage::lastRecommend(const std::string& senderApp, const std::string& senderPin,
                                const std::string& answerType, std::vector<RecommendModel>& out)
{
    if (!isOpen() || senderApp.empty() || senderPin.empty() || answerType.empty())
        return false;
    if (answerType != "recommend_answer" && answerType != "recommend_answer_lst" &&
        answerType != "cfh_recommend_event" && answerType != "agent_recommend")
        return false;
    return db::queryRows(*this, out, {}, "senderApp=? and senderPin=? and answerType=?", "", kNewestFirst,
                         "LIMIT 1", senderApp, senderPin, answerType);
}

bool ChatStorage::insertRecommend(const RecommendModel& recommend)
{
    if (!isOpen() || recommend.senderApp.empty() || recommend.senderPin.empty())
        return false;
    return db::insertRow(*this, recommend);
}

bool ChatStorage::updateRecommendData(const std::string& answerID, const std::string& data, const std::string& extra)
{
    static const Columns columns{"data", "extra"};
    if (!isOpen() || answerID.empty() || data.empty())
        return false;
    RecommendModel recommend;
    recommend.answerID = answerID;
    recommend.data = data;
    recommend.extra = extra;
    return db::updateRow(*this, recommend, columns, "answerID=?", answerID);
}

bool ChatStorage::deleteRecommends(const std::string& senderApp, const std::string& senderPin,
                                   const std::string& answerType)
{
    if (!isOpen())
        return false;
    return db::deleteRows<RecommendModel>(*this, "senderApp=? and senderPin=? and answerType=?", senderApp,
                                          senderPin, answerType);
}

bool ChatStorage::deleteRecommendsBefore(u64 timestamp)
{
    if (!isOpen() || timestamp == 0)
        return false;
    return db::deleteRows<RecommendModel>(*this, "timestamp<=?", timestamp);
}

// --- Translations --------------------------------------------------------------------

std::shared_ptr<TranslateModel> ChatStorage::translateModel(const std::string& sessionID, const std::string& msgID,
                                                            const std::string& lang)
{
    if (!isOpen() || sessionID.empty() || msgID.empty())
        return nullptr;
    return db::queryRow<TranslateModel>(*this, {}, "sessionID=? and msgID=? and lang=?", sessionID, msgID, lang);
}

bool ChatStorage::insertTranslate(const TranslateModel& translate)
{
    if (!isOpen() || translate.sessionID.empty() || translate.msgID.empty())
        return false;
    return db::insertRow(*this, translate);
}

bool ChatStorage::updateTranslate(const TranslateModel& translate)
{
    static const Columns columns{"state", "content", "timestamp"};
    if (!isOpen() || translate.sessionID.empty() || translate.msgID.empty())
        return false;
    return db::updateRow(*this, translate, columns, byTranslationKey());
}

bool ChatStorage::updateTranslateResult(const TranslateModel& translate)
{
    static const Columns columns{"state", "content", "translateSysName"};
    if (!isOpen() || translate.sessionID.empty() || translate.msgID.empty())
        return false;
    return db::updateRow(*this, translate, columns, byTranslationKey());
}

// --- Download list -------------------------------------------------------------------

bool ChatStorage::attachmentDownloads(std::vector<AttachmentDownloadModel>& out)
{
    if (!isOpen())
        return false;
    const std::size_t before = out.size();
    std::vector<AttachmentDownloadModel> rows;
    if (!db::queryRows(*this, rows, {}, "", "", "order by downloadID desc", "limit 1000"))
        return false;
    mergeKeptDownloads(rows, 1000);
    out.insert(out.begin() + std::ptrdiff_t(before), rows.begin(), rows.end());
    return true;
}

std::shared_ptr<AttachmentDownloadModel> ChatStorage::attachmentDownloadWithID(u64 downloadID)
{
    if (!isOpen() || downloadID == 0)
        return nullptr;
    if (std::shared_ptr<AttachmentDownloadModel> kept = keptDownload(downloadID))
        return kept;
    return db::queryRow<AttachmentDownloadModel>(*this, {}, "downloadID=? ", downloadID);
}

u64 ChatStorage::maxDownloadID()
{
    if (!isOpen())
        return 0;
    auto row = db::queryOrderedRow<AttachmentDownloadModel>(*this, {"downloadID"}, "", "order by downloadID desc");
    return std::max(row ? row->downloadID : 0, highestKeptDownloadID());
}

bool ChatStorage::insertAttachmentDownloads(const std::vector<AttachmentDownloadModel>& downloads)
{
    if (!isOpen() || downloads.empty())
        return false;
    return db::insertRows(*this, downloads, true);
}

bool ChatStorage::updateAttachmentDownloadState(const AttachmentDownloadModel& download)
{
    if (!isOpen() || download.downloadID == 0)
        return false;
    return db::updateRow(*this, download, downloadStateColumns(), byDownloadID());
}

bool ChatStorage::updateAttachmentDownloadStates(const std::vector<AttachmentDownloadModel>& downloads)
{
    if (!isOpen() || downloads.empty())
        return false;
    return db::updateRows(*this, downloads, downloadStateColumns(), byDownloadID(), true);
}

bool ChatStorage::updateAllAttachmentDownloadState(int fromState, int toState)
{
    if (!isOpen())
        return false;
    AttachmentDownloadModel download;
    download.state = toState;
    download.progress = 0;
    return db::updateRow(*this, download, downloadStateColumns(), "state=? ", fromState);
}

bool ChatStorage::deleteAttachmentDownloads(const std::vector<AttachmentDownloadModel>& downloads)
{
    if (!isOpen())
        return false;
    return db::deleteRows(*this, downloads, byDownloadID(), true);
}

void ChatStorage::deleteAllAttachmentDownloads()
{
    if (isOpen())
        db::deleteRows<AttachmentDownloadModel>(*this, "");
}

bool ChatStorage::deleteAttachmentDownloadsBelow(u64 downloadID)
{
    if (!isOpen() || downloadID == 0)
        return false;
    return db::deleteRows<AttachmentDownloadModel>(*this, "downloadID<?", downloadID);
}

// --- Picture cache -------------------------------------------------------------------

std::shared_ptr<ImageFileModel> ChatStorage::imageFileWithPath(const std::string& localPath)
{
    if (!isOpen() || localPath.empty())
        return nullptr;
    return db::queryRow<ImageFileModel>(*this, {}, "localPath=?", localPath);
}

bool ChatStorage::insertImageFile(const ImageFileModel& file)
{
    if (!isOpen() || file.msgID.empty() || file.localPath.empty())
        return false;
    return db::insertRow(*this, file);
}

bool ChatStorage::updateImageFile(const ImageFileModel& file)
{
    static const Columns keys{"localPath"};
    if (!isOpen() || file.localPath.empty())
        return false;
    return db::updateRow(*this, file, {}, keys);
}

bool ChatStorage::updateImageFileUrl(const std::string& msgID, const std::string& url)
{
    static const Columns columns{"url"};
    static const Columns keys{"msgID"};
    if (!isOpen() || msgID.empty())
        return false;
    ImageFileModel file;
    file.msgID = msgID;
    file.url = url;
    return db::updateRow(*this, file, columns, keys);
}

bool ChatStorage::deleteImageFilesBefore(u64 timestamp)
{
    if (!isOpen() || timestamp == 0)
        return false;
    return db::deleteRows<ImageFileModel>(*this, "timestamp<=?", timestamp);
}

} // namespace chat
