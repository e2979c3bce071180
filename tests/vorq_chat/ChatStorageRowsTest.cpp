// Local-session rows and the side tables: recommendations, translations, the download
// list and the picture cache.

#include "ChatStorageTestSupport.h"

#include "vorq_business/chat/inner/AiRecommendModel.h"
#include "vorq_business/chat/inner/AttachmentDownloadModel.h"
#include "vorq_business/chat/inner/ImageFileModel.h"
#include "vorq_business/chat/inner/RecommendModel.h"
#include "vorq_core/chat/TranslateModel.h"
#include "vorq_database/inner/TableRows.h"

#include <map>

using chattest::exec;
using chattest::session;
using chattest::ChatStorageTest;

namespace {

chat::AiRecommendModel aiRecommend(const std::string& agentID, u64 timestamp)
{
    chat::AiRecommendModel r;
    r.sessionID = "s";
    r.sid = "sid";
    r.agentID = agentID;
    r.msgID = "msg-" + agentID;
    r.timestamp = timestamp;
    return r;
}

chat::RecommendModel recommend(const std::string& answerType, u64 timestamp)
{
    chat::RecommendModel r;
    r.senderApp = "app";
    r.senderPin = "pin";
    r.answerType = answerType;
    r.answerID = answerType + std::to_string(timestamp);
    r.timestamp = timestamp;
    return r;
}

chat::AttachmentDownloadModel download(u64 downloadID, int state)
{
    chat::AttachmentDownloadModel d;
    d.downloadID = downloadID;
    d.state = state;
    d.progress = 50;
    d.msgID = "msg" + std::to_string(downloadID);
    return d;
}

} // namespace

TEST_F(ChatStorageTest, LocalSessionLookups)
{
    EXPECT_EQ(storage.maxSessionNumber(), 0u);
    EXPECT_FALSE(storage.insertLocalSession(session("", 1)));
    EXPECT_FALSE(storage.insertLocalSession(session("zero", 0)));

    chat::LocalSessionModel full = session("s3", 3);
    full.venderID = "vender";
    full.ownerType = 2;
    full.ownerAppID = "app";
    full.ownerPin = "pin";
    full.wxImUid = "wx";
    full.maxMid = 0xFFFFFFFFFFFFFFFFull;
    full.readMid = 10;
    full.peerReadMid = 9;
    full.unreadCount = 4;
    full.sid = "sid";
    full.sidTime = 11;
    full.trusteeshipState = 1;
    full.trusteeshipTime = 12;
    full.replyTime = 13;
    ASSERT_TRUE(storage.insertLocalSession(full));
    ASSERT_TRUE(storage.insertLocalSession(session("s7", 7)));
    ASSERT_TRUE(storage.insertLocalSession(session("s5", 5)));
    ASSERT_TRUE(storage.insertLocalSession(session("s5-twin", 5)));
    EXPECT_EQ(storage.maxSessionNumber(), 7u);

    auto stored = storage.sessionWithID("s3");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->maxMid, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(stored->ownerPin, "pin");
    EXPECT_EQ(stored->replyTime, 13u);
    EXPECT_EQ(storage.sessionWithNumber(3)->sessionID, "s3");
    EXPECT_FALSE(storage.sessionWithID(""));
    EXPECT_FALSE(storage.sessionWithNumber(0));
    EXPECT_FALSE(storage.sessionWithID("missing"));

    std::vector<chat::LocalSessionModel> twins{session("kept", 1)};
    ASSERT_TRUE(storage.sessionsWithNumber(5, twins));
    EXPECT_EQ(twins.size(), 3u) << "appended, not cleared";
    EXPECT_FALSE(storage.sessionsWithNumber(0, twins));
    EXPECT_EQ(twins.size(), 3u);

    // The batch lookups answer, for each key, what the single lookup answers.
    std::map<std::string, std::shared_ptr<chat::LocalSessionModel>> byID;
    ASSERT_TRUE(storage.sessionsWithIDs({"s3", "missing", "s5-twin", "s3", "it's \"quoted\""}, byID));
    ASSERT_EQ(byID.size(), 2u);
    EXPECT_EQ(byID.at("s3")->maxMid, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(byID.at("s3")->sid, "sid");
    EXPECT_EQ(byID.at("s3")->trusteeshipTime, 12u);
    EXPECT_EQ(byID.at("s5-twin")->sessionNumber, 5u);
    std::map<u64, std::shared_ptr<chat::LocalSessionModel>> byNumber;
    ASSERT_TRUE(storage.sessionsWithNumbers({7, 5, 4, 3}, byNumber));
    ASSERT_EQ(byNumber.size(), 3u);
    EXPECT_EQ(byNumber.at(5)->sessionID, storage.sessionWithNumber(5)->sessionID) << "the twin the single lookup finds";
    EXPECT_EQ(byNumber.at(3)->ownerPin, "pin");
    EXPECT_EQ(byNumber.at(7)->sessionID, "s7");
    EXPECT_TRUE(storage.sessionsWithIDs({}, byID));
    EXPECT_TRUE(storage.sessionsWithNumbers({}, byNumber));
    EXPECT_EQ(byNumber.size(), 3u) << "appended, not cleared";

    ASSERT_TRUE(storage.deleteLocalSession("s5-twin"));
    EXPECT_TRUE(storage.deleteLocalSession(""));
    EXPECT_EQ(storage.sessionWithNumber(5)->sessionID, "s5");
}

TEST_F(ChatStorageTest, LocalSessionUpdatesWriteOnlyTheirColumns)
{
    chat::LocalSessionModel stored = session("s", 1);
    stored.sid = "old-sid";
    stored.trusteeshipTime = 50;
    stored.unreadCount = 3;
    ASSERT_TRUE(storage.insertLocalSession(stored));

    chat::LocalSessionModel change = session("s", 99);
    change.readMid = 20;
    change.peerReadMid = 19;
    change.unreadCount = 0;
    change.sid = "new-sid";
    change.sidTime = 30;
    change.trusteeshipState = 1;
    change.replyTime = 40;
    ASSERT_TRUE(storage.updateSessionUnread(change));
    auto row = storage.sessionWithID("s");
    EXPECT_EQ(row->readMid, 20u);
    EXPECT_EQ(row->unreadCount, 0);
    EXPECT_EQ(row->sid, "old-sid");
    EXPECT_EQ(row->sessionNumber, 1u);

    // The sid update carries the trusteeship time along, 0 included.
    ASSERT_TRUE(storage.updateSessionSid(change));
    row = storage.sessionWithID("s");
    EXPECT_EQ(row->sid, "new-sid");
    EXPECT_EQ(row->sidTime, 30u);
    EXPECT_EQ(row->trusteeshipTime, 0u);
    EXPECT_EQ(row->trusteeshipState, 0);

    ASSERT_TRUE(storage.updateTrusteeshipState(change));
    ASSERT_TRUE(storage.updateSessionReplyTime(change));
    change.readMid = 25;
    change.unreadCount = 7;
    ASSERT_TRUE(storage.updateSessionReadMid(change));
    row = storage.sessionWithID("s");
    EXPECT_EQ(row->trusteeshipState, 1);
    EXPECT_EQ(row->replyTime, 40u);
    EXPECT_EQ(row->readMid, 25u);
    EXPECT_EQ(row->unreadCount, 0);

    EXPECT_TRUE(storage.updateSessionUnread(session("nobody", 2)));
    EXPECT_FALSE(storage.sessionWithID("nobody")) << "an update creates no row";
    EXPECT_FALSE(storage.updateSessionUnread(session("", 1)));
}

TEST_F(ChatStorageTest, AiRecommendations)
{
    std::vector<chat::AiRecommendModel> rows;
    for (int i = 1; i <= 7; ++i)
        rows.push_back(aiRecommend("agent" + std::to_string(i), 100 * u64(i)));
    rows.push_back(aiRecommend("other-sid", 10000));
    rows.back().sid = "sid2";
    ASSERT_TRUE(storage.insertAiRecommends(rows));
    EXPECT_FALSE(storage.insertAiRecommends({}));

    std::vector<chat::AiRecommendModel> latest;
    ASSERT_TRUE(storage.latestAiRecommends("s", "sid", latest));
    ASSERT_EQ(latest.size(), 5u);
    EXPECT_EQ(latest.front().agentID, "agent7");
    EXPECT_EQ(latest.back().agentID, "agent3");
    latest.clear();
    ASSERT_TRUE(storage.latestAiRecommendsAfter("s", "sid", 500, latest));
    ASSERT_EQ(latest.size(), 2u) << "a row at the time itself is left out";
    EXPECT_FALSE(storage.latestAiRecommends("s", "", latest));

    EXPECT_EQ(storage.lastAiRecommend("s")->agentID, "other-sid");
    EXPECT_EQ(storage.lastAiRecommendWithSid("s", "sid")->agentID, "agent7");
    std::map<std::string, chat::AiRecommendModel> answering;
    ASSERT_TRUE(storage.aiRecommendsWithMsgIDs("s", {"msg-agent2", "msg-agent5", "unknown", ""}, answering));
    ASSERT_EQ(answering.size(), 2u);
    EXPECT_EQ(answering["msg-agent2"].agentID, "agent2");
    EXPECT_EQ(answering["msg-agent5"].agentID, "agent5");
    answering.clear();
    ASSERT_TRUE(storage.aiRecommendsWithMsgIDs("other session", {"msg-agent2"}, answering));
    EXPECT_TRUE(answering.empty()) << "only the session's own";
    EXPECT_EQ(storage.aiRecommendWithAgentID("agent4")->timestamp, 400u);
    EXPECT_FALSE(storage.lastAiRecommend(""));

    chat::AiRecommendModel shown = aiRecommend("agent2", 0);
    shown.displayTime = 1234;
    shown.extra = "{\"x\":1}";
    ASSERT_TRUE(storage.updateAiRecommendDisplayTime(shown));
    ASSERT_TRUE(storage.updateAiRecommendExtra(shown));
    auto row = storage.aiRecommendWithAgentID("agent2");
    EXPECT_EQ(row->displayTime, 1234u);
    EXPECT_EQ(row->extra, "{\"x\":1}");
    EXPECT_EQ(row->timestamp, 200u);

    shown.isExpired = 1;
    ASSERT_TRUE(storage.expireAiRecommendsOfAgent(shown));
    EXPECT_EQ(storage.aiRecommendWithAgentID("agent2")->isExpired, 1);
    EXPECT_EQ(storage.aiRecommendWithAgentID("agent1")->isExpired, 0);
    chat::AiRecommendModel upTo = aiRecommend("", 300);
    upTo.isExpired = 1;
    ASSERT_TRUE(storage.expireAiRecommendsBefore(upTo));
    EXPECT_EQ(storage.aiRecommendWithAgentID("agent3")->isExpired, 1);
    EXPECT_EQ(storage.aiRecommendWithAgentID("agent4")->isExpired, 0);
    EXPECT_FALSE(storage.expireAllAiRecommendsBefore(0));
    ASSERT_TRUE(storage.expireAllAiRecommendsBefore(400));
    EXPECT_EQ(storage.aiRecommendWithAgentID("agent4")->isExpired, 1);
    EXPECT_EQ(storage.aiRecommendWithAgentID("agent5")->isExpired, 0);

    EXPECT_FALSE(storage.deleteAiRecommendsBefore(0));
    ASSERT_TRUE(storage.deleteAiRecommendsBefore(700));
    EXPECT_EQ(storage.lastAiRecommendWithSid("s", "sid"), nullptr);
    EXPECT_TRUE(storage.lastAiRecommend("s"));
}

// Held for a batch, the sessions without recommendations answer none unasked, the
// others as the file does; one stored meanwhile is found, and released all is asked again.
TEST_F(ChatStorageTest, HeldRecommendSessionsAnswerTheOthersUnasked)
{
    chat::AiRecommendModel held = aiRecommend("agent1", 100);
    chat::AiRecommendModel later = aiRecommend("agent2", 200);
    later.sessionID = "t";
    ASSERT_TRUE(storage.insertAiRecommends({held}));
    const auto found = [&](const std::string& sessionID) {
        std::map<std::string, chat::AiRecommendModel> answering;
        EXPECT_TRUE(storage.aiRecommendsWithMsgIDs(sessionID, {"msg-agent1", "msg-agent2", "msg-agent3"}, answering));
        std::vector<chat::AiRecommendModel> latest;
        EXPECT_TRUE(storage.latestAiRecommendsAfter(sessionID, "sid", 0, latest));
        std::shared_ptr<chat::AiRecommendModel> last = storage.lastAiRecommendWithSid(sessionID, "sid");
        std::string text = std::to_string(answering.size()) + " " + std::to_string(latest.size()) + " "
            + (last ? last->agentID : "-");
        return text;
    };

    ASSERT_TRUE(storage.holdAiRecommendSessions({"s", "t"}));
    EXPECT_EQ("1 1 agent1", found("s"));
    EXPECT_EQ("0 0 -", found("t"));
    chat::AiRecommendModel expiry = aiRecommend("", 1000);
    expiry.sessionID = "t";
    expiry.isExpired = 1;
    EXPECT_TRUE(storage.expireAiRecommendsBefore(expiry));
    ASSERT_TRUE(storage.insertAiRecommends({later}));
    EXPECT_EQ("1 1 agent2", found("t"));
    ASSERT_TRUE(storage.expireAiRecommendsBefore(expiry));
    EXPECT_EQ(1, storage.aiRecommendWithAgentID("agent2")->isExpired);
    // Not of the batch: not asked for while held.
    ASSERT_TRUE(db::executeUpdateSQL(storage, "INSERT INTO AiRecommendModel (sessionID, sid, agentID, msgID, "
                                              "timestamp) VALUES ('u', 'sid', 'agent3', 'msg-agent3', 300)"));
    EXPECT_EQ("0 0 -", found("u"));

    storage.releaseAiRecommendSessions();
    EXPECT_EQ("1 1 agent3", found("u"));
    EXPECT_EQ("1 1 agent1", found("s"));
}

TEST_F(ChatStorageTest, Recommends)
{
    for (const auto& r : {recommend("recommend_answer", 1), recommend("recommend_answer_lst", 2),
                          recommend("product_recommend_event", 3), recommend("agent_recommend", 4),
                          recommend("agent_recommend", 5), recommend("recommend_answer", 6),
                          recommend("notice_assistant", 7)})
        ASSERT_TRUE(storage.insertRecommend(r));
    chat::RecommendModel nobody = recommend("recommend_answer", 1);
    nobody.senderPin = "";
    EXPECT_FALSE(storage.insertRecommend(nobody));

    EXPECT_EQ(storage.lastRecommendWithType("app", "pin", "agent_recommend")->timestamp, 5u);
    EXPECT_EQ(storage.lastRecommendAnswer("app", "pin")->timestamp, 6u);
    EXPECT_EQ(storage.lastProductRecommend("app", "pin")->timestamp, 5u);
    EXPECT_FALSE(storage.lastRecommendAnswer("app", ""));

    std::vector<chat::RecommendModel> listed;
    EXPECT_FALSE(storage.lastRecommend("app", "pin", "product_recommend_event", listed));
    EXPECT_TRUE(listed.empty());
    ASSERT_TRUE(storage.lastRecommend("app", "pin", "agent_recommend", listed));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].timestamp, 5u);

    EXPECT_FALSE(storage.updateRecommendData("agent_recommend5", "", "extra"));
    ASSERT_TRUE(storage.updateRecommendData("agent_recommend5", "{\"new\":1}", ""));
    EXPECT_EQ(storage.lastProductRecommend("app", "pin")->data, "{\"new\":1}");

    ASSERT_TRUE(storage.deleteRecommends("app", "pin", "agent_recommend"));
    EXPECT_EQ(storage.lastProductRecommend("app", "pin")->timestamp, 3u);
    EXPECT_FALSE(storage.deleteRecommendsBefore(0));
    ASSERT_TRUE(storage.deleteRecommendsBefore(6));
    EXPECT_FALSE(storage.lastRecommendAnswer("app", "pin"));
    EXPECT_EQ(storage.lastRecommendWithType("app", "pin", "notice_assistant")->timestamp, 7u);
}

TEST_F(ChatStorageTest, Translations)
{
    chat::TranslateModel t;
    t.sessionID = "s";
    t.msgID = "m";
    t.lang = "en_US";
    t.state = 1;
    t.timestamp = 0xFFFFFFFFFFFFFFFFull;
    ASSERT_TRUE(storage.insertTranslate(t));
    chat::TranslateModel noLang = t;
    noLang.lang = "";
    noLang.content = "without a language";
    ASSERT_TRUE(storage.insertTranslate(noLang));
    noLang.msgID = "";
    EXPECT_FALSE(storage.insertTranslate(noLang));

    EXPECT_EQ(storage.translateModel("s", "m", "")->content, "without a language");
    EXPECT_FALSE(storage.translateModel("s", "", "en_US"));
    t.state = 2;
    t.content = "translated";
    t.translateSysName = "not written";
    t.timestamp = 5;
    ASSERT_TRUE(storage.updateTranslate(t));
    auto row = storage.translateModel("s", "m", "en_US");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->state, 2);
    EXPECT_EQ(row->content, "translated");
    EXPECT_EQ(row->translateSysName, "");
    EXPECT_EQ(row->timestamp, 5u);
    EXPECT_EQ(storage.translateModel("s", "m", "")->state, 1);

    // An answer keeps the system that made it; the time stays that of the request.
    t.state = 3;
    t.content = "answered";
    t.translateSysName = "system";
    t.timestamp = 9;
    ASSERT_TRUE(storage.updateTranslateResult(t));
    row = storage.translateModel("s", "m", "en_US");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->state, 3);
    EXPECT_EQ(row->content, "answered");
    EXPECT_EQ(row->translateSysName, "system");
    EXPECT_EQ(row->timestamp, 5u);
    EXPECT_EQ(storage.translateModel("s", "m", "")->content, "without a language");
    t.msgID.clear();
    EXPECT_FALSE(storage.updateTranslateResult(t));
}

TEST_F(ChatStorageTest, DownloadList)
{
    EXPECT_EQ(storage.maxDownloadID(), 0u);
    std::vector<chat::AttachmentDownloadModel> rows;
    for (u64 id = 1; id <= 1200; ++id)
        rows.push_back(download(id, int(id % 3)));
    rows[0].sourceUrl = "http://127.0.0.1/file";
    ASSERT_TRUE(storage.insertAttachmentDownloads(rows));
    EXPECT_EQ(storage.maxDownloadID(), 1200u);

    std::vector<chat::AttachmentDownloadModel> listed;
    ASSERT_TRUE(storage.attachmentDownloads(listed));
    ASSERT_EQ(listed.size(), 1000u);
    EXPECT_EQ(listed.front().downloadID, 1200u);
    EXPECT_EQ(listed.back().downloadID, 201u);
    ASSERT_TRUE(storage.deleteAttachmentDownloadsBelow(listed.back().downloadID));
    EXPECT_FALSE(storage.attachmentDownloadWithID(200));
    EXPECT_FALSE(storage.deleteAttachmentDownloadsBelow(0));

    // Active entries are cancelled at a change of user.
    ASSERT_TRUE(storage.updateAllAttachmentDownloadState(1, -1));
    EXPECT_EQ(storage.attachmentDownloadWithID(202)->state, -1);
    EXPECT_EQ(storage.attachmentDownloadWithID(202)->progress, 0);
    EXPECT_EQ(storage.attachmentDownloadWithID(203)->state, 2);
    EXPECT_EQ(storage.attachmentDownloadWithID(203)->progress, 50);

    chat::AttachmentDownloadModel done = download(203, 0);
    done.progress = 100;
    done.msgID = "not written";
    ASSERT_TRUE(storage.updateAttachmentDownloadState(done));
    EXPECT_EQ(storage.attachmentDownloadWithID(203)->progress, 100);
    EXPECT_EQ(storage.attachmentDownloadWithID(203)->msgID, "msg203");
    EXPECT_FALSE(storage.updateAttachmentDownloadState(download(0, 1)));
    ASSERT_TRUE(storage.updateAttachmentDownloadStates({download(204, -70), download(205, -80)}));
    EXPECT_EQ(storage.attachmentDownloadWithID(205)->state, -80);

    EXPECT_TRUE(storage.deleteAttachmentDownloads({}));
    ASSERT_TRUE(storage.deleteAttachmentDownloads({download(204, 0), download(205, 0)}));
    EXPECT_FALSE(storage.attachmentDownloadWithID(204));

    // A list that fails part-way keeps none of its rows.
    exec(storage.handle(), "CREATE TRIGGER refuse BEFORE INSERT ON AttachmentDownloadModel "
                           "WHEN NEW.downloadID = 2002 BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    EXPECT_FALSE(storage.insertAttachmentDownloads({download(2001, 0), download(2002, 0), download(2003, 0)}));
    EXPECT_FALSE(storage.attachmentDownloadWithID(2001));
    EXPECT_FALSE(storage.attachmentDownloadWithID(2003));

    storage.deleteAllAttachmentDownloads();
    EXPECT_EQ(storage.maxDownloadID(), 0u);
}

TEST_F(ChatStorageTest, PictureCache)
{
    chat::ImageFileModel file;
    file.msgID = "m1";
    file.localPath = "/home/agent/chat/chat_4/images/a.png";
    file.suffix = "png";
    file.fileSize = 5000000000ull;
    file.width = 640;
    file.height = 480;
    file.timestamp = 1000;
    ASSERT_TRUE(storage.insertImageFile(file));
    chat::ImageFileModel noMessage = file;
    noMessage.msgID = "";
    EXPECT_FALSE(storage.insertImageFile(noMessage));

    ASSERT_TRUE(storage.updateImageFileUrl("m1", "http://127.0.0.1/a.png"));
    auto row = storage.imageFileWithPath(file.localPath);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->url, "http://127.0.0.1/a.png");
    EXPECT_EQ(row->fileSize, 5000000000ull);
    EXPECT_FALSE(storage.imageFileWithPath(""));

    file.msgID = "m2";
    file.url = "";
    file.timestamp = 2000;
    ASSERT_TRUE(storage.updateImageFile(file));
    row = storage.imageFileWithPath(file.localPath);
    EXPECT_EQ(row->msgID, "m2");
    EXPECT_EQ(row->url, "");
    EXPECT_EQ(row->timestamp, 2000u);

    EXPECT_FALSE(storage.deleteImageFilesBefore(0));
    ASSERT_TRUE(storage.deleteImageFilesBefore(1999));
    EXPECT_TRUE(storage.imageFileWithPath(file.localPath));
    ASSERT_TRUE(storage.deleteImageFilesBefore(2000));
    EXPECT_FALSE(storage.imageFileWithPath(file.localPath));
}
