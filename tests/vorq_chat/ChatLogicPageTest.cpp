// The chat page's object of each content type, quotes, and the service's queries.
#include "ChatLogicTestSupport.h"

#include "vorq_business/chat/ChatSerializer.h"
#include "vorq_business/chat/inner/CacheDirectory.h"
#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_core/chat/ChatContext.h"
#include "vorq_core/chat/LocalSessionModel.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TimeCorrector.h"

#include <QFile>

#include <functional>

using logictest::ChatLogicTest;
using logictest::PageEvent;

namespace {

// Returns the value whatever parseJSON reports, so a literal that does not parse shows up later,
// when the caller compares or reads the result.
Json::Value parsed(const std::string& text)
{
    Json::Value value;
    JSONUtils::parseJSON(text, value);
    return value;
}

// The value with each node's type, members in the order the page reads them: a member
// that changes type (int to unsigned, number to text) shows.
std::string typed(const Json::Value& value)
{
    // Object members come out sorted by name because jsoncpp keeps them that way, so expected
    // texts must list keys in byte order: b_flag before body, msgSourceFlag before msg_operation.
    switch (value.type()) {
    case Json::nullValue:
        return "null";
    case Json::intValue:
        return "i" + std::to_string(value.asInt64());
    case Json::uintValue:
        return "u" + std::to_string(value.asUInt64());
    case Json::realValue:
        // std::to_string prints six decimals, so 1.5 becomes r1.500000.
        return "r" + std::to_string(value.asDouble());
    case Json::booleanValue:
        return value.asBool() ? "true" : "false";
    case Json::stringValue:
        // Text goes in unescaped. The result is meant for comparing and cannot be parsed back.
        return "'" + value.asString() + "'";
    case Json::arrayValue: {
        std::string out = "[";
        // Each item is followed by a comma, the last one too: an array holding the int 1 gives
        // [i1,] and an empty one gives [].
        for (const Json::Value& item : value)
            out += typed(item) + ",";
        return out + "]";
    }
    case Json::objectValue: {
        std::string out = "{";
        for (auto it = value.begin(); it != value.end(); ++it)
            out += it.name() + ":" + typed(*it) + ",";
        return out + "}";
    }
    }
    // Reached only for a type outside the cases above; it gives the function a return on every
    // path.
    return std::string();
}

// Creates the file or cuts an existing one to nothing, then writes four bytes. The directory must
// exist already, as QFile does not make it. The helper has to return void because ASSERT_TRUE does
// a plain return; a failure leaves this helper but not the test that called it.
void touch(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("data");
}

// Gives each test a hub with one open customer chat. Tests build a model with message(), fill in
// the fields their content type uses, and pass it through convert(), which stores it before
// turning it into page objects.
class ChatLogicPage : public ChatLogicTest
{
protected:
    void SetUp() override
    {
        // The steps depend on each other: openChat needs the hub, and sessionNumberOf needs the
        // chat that openChat returned.
        ChatLogicTest::SetUp();
        makeHub(4);
        chatId = openChat("im.customer", "cust1");
        sessionNumber = sessionNumberOf(chatId);
    }

    // Builds a sent message from the agent with no content. A text left like this converts to
    // nothing, so tests that expect an object set content first.
    chat::ChatMessageModel message(const std::string& msgID, int contentType, u64 mid = 0)
    {
        chat::ChatMessageModel m;
        m.sessionNumber = sessionNumber;
        m.msgID = msgID;
        m.mid = mid;
        m.contentType = contentType;
        m.senderAppID = "vi.ridiru";
        m.senderPin = "waiter";
        m.senderClientType = "pc";
        m.direction = chat::DirectionOut;
        m.status = chat::StatusSent;
        // Time grows with mid, so both give the same order: mid 200 gets 1700000000200. The reply
        // infos and expected page texts below repeat this sum.
        m.timestamp = 1700000000000ull + mid;
        return m;
    }

    // Stores the messages and converts them for the open chat.
    Json::Value convert(const std::vector<chat::ChatMessageModel>& messages, bool withChat = true)
    {
        // Starts as an array so that a batch without output still has a size of 0 and can be
        // iterated.
        Json::Value out(Json::arrayValue);
        // The lambda fills out by reference and out is returned right after, so this relies on
        // onHub finishing the work before it returns.
        onHub([&] {
            // The whole batch is stored before the conversion starts, so a reply can find a quoted
            // message that is in the same batch.
            for (const chat::ChatMessageModel& m : messages)
                hub->storage()->insertMessage(m);
            EXPECT_TRUE(hub->convertMessages(withChat ? context(chatId) : nullptr, sessionNumber, messages, out));
        });
        return out;
    }

    // Gives a null value unless exactly one object came out, so reading a member of the result
    // yields 0 or an empty string instead of indexing an empty array.
    Json::Value convertOne(const chat::ChatMessageModel& m)
    {
        const Json::Value out = convert({m});
        return out.size() == 1 ? out[0] : Json::Value();
    }

    // Both values belong to the hub made in SetUp. A test that replaces the hub must open its own
    // chat and overwrite the session number that message() puts in.
    std::string chatId;
    u64 sessionNumber = 0;
};

} // namespace

TEST_F(ChatLogicPage, TextCarriesThePacketHeaderAndDisplayKeys)
{
    struct Case
    {
        int status;
        int pageStatus;
    };
    // Pairs of stored status and expected page status: 1 becomes 2, 3 stays 3, and both 2 and 0
    // become 1.
    for (const Case c : {Case{1, 2}, Case{3, 3}, Case{2, 1}, Case{0, 1}}) {
        // The status goes into the id and the mid as well, so the four rounds store four separate
        // messages, such as t-3 with mid 13.
        chat::ChatMessageModel m = message("t-" + std::to_string(c.status), chat::ContentText, 10 + c.status);
        m.content = "hello";
        m.status = c.status;
        const Json::Value json = convertOne(m);
        EXPECT_EQ(c.pageStatus, json["b_status"].asInt()) << c.status;
        EXPECT_EQ("chat_message", json["type"].asString());
        EXPECT_EQ(m.msgID, json["id"].asString());
        EXPECT_EQ(m.mid, json["mid"].asUInt64());
        EXPECT_EQ("waiter", json["from"]["pin"].asString());
        EXPECT_EQ("cust1", json["to"]["pin"].asString()); // sent by the agent: to the customer
        EXPECT_EQ("hello", json["body"]["content"].asString());
        EXPECT_FALSE(json.isMember("b_progress"));
        // The group id is a member of group chats; this chat is with a single customer.
        EXPECT_FALSE(json.isMember("gid"));
    }
}

TEST_F(ChatLogicPage, FlagShowsThePeerReadMarkAndHidesTheLeaveMark)
{
    // The peer's read mark lives in the stored session, so it has to be saved before the messages
    // are converted.
    onHub([&] {
        auto session = hub->storage()->sessionWithNumber(sessionNumber);
        session->peerReadMid = 500;
        hub->storage()->updateSessionReadMid(*session);
    });
    // A mid equal to the mark counts as read: 500 gets the read bit, while 501 in the next message
    // does not.
    chat::ChatMessageModel read = message("f-read", chat::ContentText, 500);
    read.content = "read";
    read.msgFlag = chat::MsgFlag::Acknowledged | chat::MsgFlag::LeaveMessage;
    chat::ChatMessageModel unread = message("f-unread", chat::ContentText, 501);
    unread.content = "unread";
    unread.msgFlag = chat::MsgFlag::Acknowledged;
    // Its mid of 400 lies below the mark of 500, yet the expected flag is 0: a message that was
    // not acknowledged does not show as read.
    chat::ChatMessageModel unacked = message("f-unacked", chat::ContentText, 400);
    unacked.content = "unacked";
    Json::Value out = convert({read, unread, unacked});
    ASSERT_EQ(3u, out.size());
    // Compared with the 0x10 of the unread message, this one has the read bit 0x20 and also
    // 0x8000, the bit that setFlag(false) takes away below.
    EXPECT_EQ(0x8030u, out[0]["b_flag"].asUInt64());
    EXPECT_EQ(0x10u, out[1]["b_flag"].asUInt64());
    EXPECT_EQ(0u, out[2]["b_flag"].asUInt64());

    // The switch is state of the serializer and applies to conversions from here on, so the first
    // three had to be done before it.
    serializer->setFlag(false);
    // A new id stores a second message and leaves the row of f-read as it was for the last check.
    read.msgID = "f-read-2";
    EXPECT_EQ(0x30u, convertOne(read)["b_flag"].asUInt64());
    // The read bit is worked out during conversion and not written back: the stored row still
    // holds just the two flags it was given.
    EXPECT_EQ(chat::MsgFlag::Acknowledged | chat::MsgFlag::LeaveMessage, stored("f-read")->msgFlag);
}

TEST_F(ChatLogicPage, AttachmentsPointAtTheirLocalFiles)
{
    std::string images, voices, files, thumbnails;
    onHub([&] {
        images = hub->cacheDirectory()->imagesPath();
        voices = hub->cacheDirectory()->voicesPath();
        files = hub->cacheDirectory()->filesPath();
        thumbnails = hub->cacheDirectory()->thumbnailsPath();
    });
    // The sent picture is found through the full path in extraStr4. Nothing is put into the images
    // directory, so once this file is gone no local copy remains.
    const std::string source = userDir.path().toStdString() + "/sent.png";
    touch(source);

    chat::ChatMessageModel image = message("a-image", chat::ContentImage, 1);
    image.extraStr0 = "http://files/a.png";
    image.extraStr1 = "png";
    image.extraStr4 = source;
    image.localName = "a-image";
    chat::ChatMessageModel voice = message("a-voice", chat::ContentVoice, 2);
    voice.extraStr0 = "http://files/a.amr";
    // For a voice the extension comes from extraStr2, giving a-voice.amr; for the file below it
    // comes from extraStr1, giving report.pdf.
    voice.extraStr2 = "amr";
    voice.localName = "a-voice";
    touch(voices + "/a-voice.amr");
    chat::ChatMessageModel file = message("a-file", chat::ContentFile, 3);
    file.extraStr0 = "http://files/report.pdf";
    file.content = "report.pdf";
    file.extraStr1 = "pdf";
    file.localName = "report";
    touch(files + "/report.pdf");
    chat::ChatMessageModel video = message("a-video", chat::ContentVideo, 4);
    video.extraStr0 = "http://files/a.mp4";
    video.localName = "a-video";
    // The local file expected for a video is its thumbnail, named after localName with .jpg, not
    // the video itself.
    touch(thumbnails + "/a-video.jpg");
    // Same kind as the stored file but with nothing on disk, to show that the local path is left
    // out when the file does not exist.
    chat::ChatMessageModel bare = message("a-bare", chat::ContentFile, 5);
    bare.extraStr0 = "http://files/none.pdf";
    bare.content = "none.pdf";
    bare.localName = "none";

    const Json::Value out = convert({image, voice, file, video, bare});
    ASSERT_EQ(5u, out.size());
    // Follows the order of the batch, so index i is the same message in both. The fifth message
    // has no entry and is checked on its own below.
    const std::vector<std::string> paths = {source, voices + "/a-voice.amr", files + "/report.pdf",
                                            thumbnails + "/a-video.jpg"};
    for (std::size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(paths[i], out[Json::ArrayIndex(i)]["b_local_url"].asString()) << i;
        EXPECT_EQ(paths[i], out[Json::ArrayIndex(i)]["body"]["localPath"].asString()) << i;
    }
    // The remote address stays in the body next to the local path.
    EXPECT_EQ("http://files/a.png", out[0]["body"]["url"].asString());
    EXPECT_FALSE(out[4].isMember("b_local_url"));

    QFile::remove(QString::fromStdString(source)); // the image falls back to nothing cached
    image.msgID = "a-image-2";
    EXPECT_FALSE(convertOne(image).isMember("b_local_url"));
}

TEST_F(ChatLogicPage, SystemTemplateAndRecommendationObjects)
{
    chat::ChatMessageModel risk = message("s-risk", chat::ContentSystem, 1);
    risk.content = "risky";
    risk.extraStr0 = "riskTip";
    // This JSON carries a url of its own, which competes with the link in extraStr5 for the same
    // body member.
    risk.riskData = R"({"isRisk":1,"url":"a"})";
    risk.extraStr5 = "http://risk/notice";
    risk.extraStr1 = R"({"title":"t"})";
    risk.extraVal1 = 6;
    chat::ChatMessageModel revoke = message("s-revoke", chat::ContentSystem, 2);
    revoke.content = "revoked";
    revoke.extraVal1 = 1;
    revoke.extraVal2 = 1;
    revoke.revokePin = "waiter";
    // The page does not receive this time. With the revocation stamped as current, the member
    // revokeTimestamp is expected to be 1.
    revoke.revokeTimestamp = TimeCorrector::currentTimestamp();
    chat::ChatMessageModel packet = message("s-packet", chat::ContentTemplate, 3);
    packet.nativeID = "red_packet";
    // The data array is empty on purpose: the conversion has to add an entry to hold the state 2
    // from extraVal2, so one element is expected.
    packet.extraStr1 = R"({"type":"template","template":{"nativeId":"red_packet"},"data":[]})";
    packet.extraVal2 = 2;
    chat::ChatMessageModel card = message("s-card", chat::ContentLocalRecommend, 4);
    card.extraStr1 = R"({"answer":"try this"})";

    const Json::Value out = convert({risk, revoke, packet, card});
    ASSERT_EQ(4u, out.size());
    const Json::Value& riskBody = out[0]["body"];
    EXPECT_EQ("riskTip", riskBody["subType"].asString());
    EXPECT_EQ(1, riskBody["msgReload"]["isRisk"].asInt());
    EXPECT_EQ(1, riskBody["isRisk"].asInt());
    EXPECT_EQ("http://risk/notice", riskBody["url"].asString()); // the stored link wins
    // The stored JSON has just a title; countDown is added by the conversion with 0.
    EXPECT_EQ(0, riskBody["data"]["countDown"].asInt());
    EXPECT_EQ("t", riskBody["data"]["title"].asString());
    // The risk data reaches the page twice: under msgReload in the body and, unchanged, as b_risk
    // at the top level.
    EXPECT_EQ(parsed(risk.riskData), out[0]["b_risk"]);

    EXPECT_EQ(1, out[1]["revokeFlag"].asInt());
    EXPECT_EQ("waiter", out[1]["revokePin"].asString());
    EXPECT_EQ(1, out[1]["revokeTimestamp"].asInt());

    EXPECT_EQ(2, out[2]["b_redpacket_status"].asInt());
    ASSERT_EQ(1u, out[2]["body"]["data"].size());
    EXPECT_EQ(2, out[2]["body"]["data"][0]["state"].asInt());

    EXPECT_EQ("local_recommend_event", out[3]["body"]["type"].asString());
    EXPECT_EQ("try this", out[3]["body"]["answer"].asString());
    // A local recommendation leaves out flag and status even though message() gave it a sent
    // status.
    EXPECT_FALSE(out[3].isMember("b_flag"));
    EXPECT_FALSE(out[3].isMember("b_status"));
}

TEST_F(ChatLogicPage, QuotesChatInfoProductsAndFailures)
{
    chat::ChatMessageModel quoted = message("q-quoted", chat::ContentText, 100);
    quoted.content = "original";
    quoted.chatInfo = R"({"robot_code":"r1"})";
    // Stored ahead and kept out of the batch, so the quote below can come only from storage and
    // does not add to the result's size.
    onHub([&] { hub->storage()->insertMessage(quoted); });

    chat::ChatMessageModel quoting = message("q-quoting", chat::ContentText, 101);
    quoting.content = "answer";
    quoting.replyInfo = R"({"mid":100,"msgId":"q-quoted","timestamp":1700000000100})";
    // Refers to mid 77, which was never stored. The quote then shrinks to an object with the mid
    // alone, which is why its size is 1.
    chat::ChatMessageModel dangling = message("q-dangling", chat::ContentText, 102);
    dangling.content = "answer to the lost";
    dangling.replyInfo = R"({"mid":77,"msgId":"lost","timestamp":1})";
    chat::ChatMessageModel info = message("q-info", chat::ContentText, 103);
    info.content = "with info";
    // An empty robot_code and a msgSourceFlag of 0 are dropped from the page's chat info. Only the
    // sid is left, and it comes from the message's own field.
    info.chatInfo = R"({"robot_code":"","msgSourceFlag":0})";
    info.sid = "s1";
    chat::ChatMessageModel product = message("q-product", chat::ContentText, 104);
    product.content = "see item";
    product.extraVal1 = 1;
    product.localData = R"({"pid":"1","name":"x"})";
    chat::ChatMessageModel empty = message("q-empty", chat::ContentText, 105);

    const Json::Value out = convert({quoting, dangling, info, product, empty});
    ASSERT_EQ(4u, out.size()); // the empty text is left out
    const Json::Value& full = out[0]["quote_msg"];
    EXPECT_EQ("q-quoted", full["id"].asString());
    EXPECT_EQ("original", full["body"]["content"].asString());
    EXPECT_TRUE(full.isMember("b_flag"));
    EXPECT_FALSE(full["body"].isMember("chatinfo")); // quoted copies carry no chat info
    EXPECT_FALSE(full.isMember("quote_msg"));
    const Json::Value& reference = out[1]["quote_msg"];
    EXPECT_EQ(1u, reference.size());
    EXPECT_EQ(77u, reference["mid"].asUInt64());
    Json::Value onlySid(Json::objectValue);
    onlySid["sid"] = "s1";
    EXPECT_EQ(onlySid, out[2]["body"]["chatinfo"]);
    EXPECT_EQ(parsed(product.localData), out[3]["b_product_info"]);
    // Converting a product message also notifies the delegate, besides producing the JSON.
    EXPECT_TRUE(logicDelegate.has("product:q-product:1"));

    std::vector<u64> links;
    // Converting the reply leaves a link in the chat's context from the quoted mid 100 to the
    // quoting mid 101.
    onHub([&] { links = context(chatId)->midLinks(100); });
    EXPECT_EQ(std::vector<u64>{101}, links);
    // The quote was not resolved without an open chat.
    quoting.msgID = "q-quoting-2";
    EXPECT_FALSE(convert({quoting}, false)[0].isMember("quote_msg"));
}

// A batch as text is byte for byte its array, whatever each message takes: plain texts
// written as text, a reply with its quote, a picture, and messages that convert to nothing
// first, between and last.
TEST_F(ChatLogicPage, ABatchsTextIsItsArray)
{
    chat::ChatMessageModel quoted = message("b-quoted", chat::ContentText, 200);
    quoted.content = "original";
    chat::ChatMessageModel reply = message("b-reply", chat::ContentText, 201);
    reply.content = "answer";
    reply.replyInfo = R"({"mid":200,"msgId":"b-quoted","timestamp":1700000000200})";
    chat::ChatMessageModel plain = message("b-plain", chat::ContentText, 202);
    // Non-ASCII bytes and double quotes are the characters where two ways of writing JSON text are
    // likely to differ.
    plain.content = "\xe4\xbd\xa0\xe5\xa5\xbd \"quoted\"";
    plain.direction = chat::DirectionIn;
    plain.chatInfo = R"({"sid":"s9","venderId":"v1"})";
    plain.sid = "s9";
    chat::ChatMessageModel picture = message("b-picture", chat::ContentImage, 203);
    picture.extraStr0 = "https://img.example/p.png";
    chat::ChatMessageModel nothing = message("b-nothing", chat::ContentText, 204);
    chat::ChatMessageModel alsoNothing = message("b-also-nothing", chat::ContentText, 205);
    // The batches share messages, so the same ids are handed to storage again in later rounds. The
    // last two cover a batch that yields nothing and one without messages.
    const std::vector<std::vector<chat::ChatMessageModel>> batches = {
        {quoted, reply, plain, picture},
        {nothing, plain, alsoNothing, picture, quoted, nothing},
        {nothing},
        {},
    };
    for (const auto& batch : batches) {
        Json::Value array(Json::arrayValue);
        chat::PageMessages text;
        onHub([&] {
            for (const chat::ChatMessageModel& m : batch)
                hub->storage()->insertMessage(m);
            // The type of the last argument picks the overload. Both run on the same stored batch,
            // so the results also depend on a second conversion giving what the first gave.
            EXPECT_TRUE(hub->convertMessages(context(chatId), sessionNumber, batch, array));
            EXPECT_TRUE(hub->convertMessages(context(chatId), sessionNumber, batch, text));
        });
        EXPECT_EQ(JSONUtils::stringFromJSON(array), text.json);
        // The count is of objects written, not of messages passed: the second batch has six
        // messages but three convert to nothing, leaving 3.
        EXPECT_EQ(array.size(), text.count);
    }
}

TEST_F(ChatLogicPage, GroupMessagesNameTheirGroup)
{
    // Replaces the hub from SetUp, which makes chatId and sessionNumber stale. The test therefore
    // keeps its own chat and session number and does not use convert().
    hub.reset();
    makeHub(2);
    const std::string group = openChat("im.group", "g-1");
    const u64 number = sessionNumberOf(group);
    chat::ChatMessageModel m = message("g-text", chat::ContentText, 1);
    m.sessionNumber = number;
    m.content = "to all";
    Json::Value out(Json::arrayValue);
    // The message is not stored first: the conversion works from the list it is given.
    onHub([&] { hub->convertMessages(context(group), number, {m}, out); });
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ("g-1", out[0]["gid"].asString());
    // A group message has gid in place of a single receiver.
    EXPECT_FALSE(out[0].isMember("to"));
}

TEST_F(ChatLogicPage, MediaListFromAnUnknownMessageHoldsEachPictureOnce)
{
    std::vector<chat::ChatMessageModel> pictures;
    for (int i = 1; i <= 3; ++i) {
        chat::ChatMessageModel p = message("m-" + std::to_string(i), chat::ContentImage, i);
        p.extraStr0 = "http://files/" + std::to_string(i) + ".png";
        p.extraStr1 = "png";
        p.localName = p.msgID;
        pictures.push_back(p);
    }
    // Called for its side effect of storing the pictures; the converted objects are not needed.
    convert(pictures);
    std::string sessionID;
    onHub([&] { sessionID = context(chatId)->sessionID; });

    std::vector<std::string> ids;
    // ids is read as soon as onHub returns, so the callback must have run by then.
    onHub([&] {
        hub->loadMediaMessages(sessionID, "not-stored", 0, false, false,
                               [&](int kind, const std::string& id, const std::vector<chat::ChatMessageModel>& list) {
                                   EXPECT_EQ(4, kind);
                                   EXPECT_EQ(sessionID, id);
                                   for (const auto& m : list)
                                       ids.push_back(m.msgID);
                               });
    });
    // Newest first. The extra parentheses keep the macro from splitting the braced list at its
    // commas.
    EXPECT_EQ((std::vector<std::string>{"m-3", "m-2", "m-1"}), ids);

    // The callback appends, so the ids of the first query have to go before the second.
    ids.clear();
    onHub([&] {
        // Starting from the stored m-2 gives the same three pictures, with m-2 itself listed once
        // and not added again.
        hub->loadMediaMessages(sessionID, "m-2", 0, false, false,
                               [&](int, const std::string&, const std::vector<chat::ChatMessageModel>& list) {
                                   for (const auto& m : list)
                                       ids.push_back(m.msgID);
                               });
    });
    EXPECT_EQ((std::vector<std::string>{"m-3", "m-2", "m-1"}), ids);
}

TEST_F(ChatLogicPage, QueriesAnswerTheirCallbackAlsoWhenNothingIsFound)
{
    // Collects answers so the test can wait for them. Each query gets its own adder, and the
    // prefixes none and missing tell the first two answers apart.
    logictest::Inbox<std::string> texts;
    onHub([&] {
        hub->getRedPacketInfo(
            "no-such-chat", "x", [texts = texts.adder()](const std::string& t) { texts("none:" + t); });
    });
    onHub([&] {
        hub->getRedPacketInfo(chatId, "x", [texts = texts.adder()](const std::string& t) { texts("missing:" + t); });
    });

    // An incoming packet, unlike the default of message(), so the info's direction should read
    // receive.
    chat::ChatMessageModel packet = message("r-packet", chat::ContentTemplate, 9);
    packet.direction = chat::DirectionIn;
    packet.senderAppID = "im.customer";
    packet.senderPin = "cust1";
    packet.nativeID = "red_packet";
    packet.extraStr1 = R"({"data":[{"redpacket":{"title":"Lucky"}}],"template":{"nativeId":"red_packet"}})";
    packet.extraStr2 = "rp-1";
    packet.extraVal2 = 1;
    convert({packet});
    onHub([&] { hub->getRedPacketInfo(chatId, "r-packet", texts.adder()); });
    // Waits for all three answers before reading. The indexes below rely on answers arriving in
    // the order the queries were made.
    ASSERT_TRUE(texts.waitFor(3));
    EXPECT_EQ("none:", texts.at(0));
    EXPECT_EQ("missing:", texts.at(1));
    const Json::Value info = parsed(texts.at(2));
    EXPECT_EQ("receive", info["direction"].asString());
    EXPECT_EQ("Lucky", info["title"].asString());
    EXPECT_EQ("", info["remark"].asString());
    // Reading an absent member also gives an empty string, so this check is what proves that
    // remark is present although the packet has none.
    EXPECT_TRUE(info.isMember("remark"));
    EXPECT_EQ(1u, info["state"].asUInt());
    EXPECT_EQ("rp-1", info["redPacketId"].asString());

    logictest::Inbox<Json::Value> pages;
    onHub([&] { hub->queryMessages(chatId, "no-such-session", 0, 0, 150, true, pages.adder()); });
    onHub([&] { hub->queryMessages(chatId, context(chatId)->sessionID, 0, 0, 150, true, pages.adder()); });
    ASSERT_TRUE(pages.waitFor(2));
    // A null value also has size 0, so the type is checked to make sure the answer is an empty
    // array.
    EXPECT_TRUE(pages.at(0).isArray());
    EXPECT_EQ(0u, pages.at(0).size());
    // The red packet is the one message stored in this chat's session.
    EXPECT_EQ(1u, pages.at(1).size());
}

TEST_F(ChatLogicPage, ReceivedMessagesReachThePageWithEveryMemberAndType)
{
    // fill sets the fields a content type uses and page is the expected object in the notation of
    // typed(). The id, mid and timestamp in page follow from the case's position: case 3 is in-3,
    // mid 203.
    struct Case
    {
        const char* name;
        std::function<void(chat::ChatMessageModel&)> fill;
        const char* page;
    };
    const std::vector<Case> cases = {
        {"text", [](chat::ChatMessageModel& m) {
             // The venderId in the chat info below is missing from the expected text: not every
             // stored key is passed on to the page.
             m.content = "hi";
             m.sid = "s1";
             m.chatInfo = R"({"sid":"s1","venderId":"7"})";
         },
         "{b_flag:u0,b_status:i1,body:{chatinfo:{sid:'s1',},content:'hi',type:'text',},from:{app:'im.customer',clientType:'android',pin:'cust1',},id:'in-0',mid:u200,timestamp:u1700000000200,to:{app:'vi.ridiru',pin:'waiter',},type:'chat_message',}"},
        {"text with page keys", [](chat::ChatMessageModel& m) {
             // Sets the optional members of a text: extraStr0 becomes atUsers, expireTime becomes
             // expire, and the sid is merged into the chat info, which has none of its own.
             m.content = "hi";
             m.sid = "s2";
             m.expireTime = 30;
             m.extraStr0 = R"([{"pin":"a"}])";
             m.msgFlag = chat::MsgFlag::Offline;
             m.chatInfo = R"({"robot_code":"r","msg_operation":[1],"msgSourceFlag":2,"msgSourceAiCode":"c"})";
             m.riskData = R"({"isRisk":0})";
         },
         "{b_flag:u2048,b_risk:{isRisk:i0,},b_status:i1,body:{atUsers:[{pin:'a',},],chatinfo:{msgSourceAiCode:'c',msgSourceFlag:i2,msg_operation:[i1,],robot_code:'r',sid:'s2',},content:'hi',expire:i30,type:'text',},from:{app:'im.customer',clientType:'android',pin:'cust1',},id:'in-1',mid:u201,timestamp:u1700000000201,to:{app:'vi.ridiru',pin:'waiter',},type:'chat_message',}"},
        {"image", [](chat::ChatMessageModel& m) {
             // The extra fields change meaning with the content type. Here extraStr1 holds a JSON
             // object that becomes the sticker, while for a file it is the file type.
             m.extraStr0 = "http://img/a.png";
             m.extraStr1 = R"({"id":"st"})";
             m.extraVal2 = 10;
             m.extraVal3 = 20;
             m.fileSize = 300;
         },
         "{b_flag:u0,b_status:i1,body:{height:i20,size:u300,sticker:{id:'st',},type:'image',url:'http://img/a.png',width:i10,},from:{app:'im.customer',clientType:'android',pin:'cust1',},id:'in-2',mid:u202,timestamp:u1700000000202,to:{app:'vi.ridiru',pin:'waiter',},type:'chat_message',}"},
        {"voice", [](chat::ChatMessageModel& m) {
             m.content = "said";
             m.extraStr0 = "http://v/a.amr";
             m.extraStr2 = "amr";
             m.extraVal1 = 4;
         },
         "{b_flag:u0,b_status:i1,body:{duration:i4,format:'amr',text:'said',type:'voice',url:'http://v/a.amr',},from:{app:'im.customer',clientType:'android',pin:'cust1',},id:'in-3',mid:u203,timestamp:u1700000000203,to:{app:'vi.ridiru',pin:'waiter',},type:'chat_message',}"},
        {"file", [](chat::ChatMessageModel& m) {
             m.content = "q3";
             m.extraStr0 = "http://f/q3.pdf";
             m.extraStr1 = "pdf";
             m.extraStr2 = "report";
             m.fileSize = 1000;
         },
         "{b_flag:u0,b_status:i1,body:{desc:'report',fileType:'pdf',name:'q3',size:u1000,type:'file',url:'http://f/q3.pdf',},from:{app:'im.customer',clientType:'android',pin:'cust1',},id:'in-4',mid:u204,timestamp:u1700000000204,to:{app:'vi.ridiru',pin:'waiter',},type:'chat_message',}"},
        {"video", [](chat::ChatMessageModel& m) {
             // None of these fields states the file type; the expected mp4 appears just as the
             // ending of the url.
             m.content = "clip";
             m.extraStr0 = "http://v/c.mp4";
             m.extraStr1 = "http://v/c.jpg";
             m.extraStr3 = "md5";
             m.extraVal1 = 5;
             m.extraVal2 = 6;
             m.extraVal3 = 7;
             m.fileSize = 2000;
         },
         "{b_flag:u0,b_status:i1,body:{duration:i5,fileType:'mp4',md5:'md5',name:'clip',size:u2000,thumbHeight:i7,thumbWidth:i6,thumbnail:'http://v/c.jpg',type:'video',url:'http://v/c.mp4',},from:{app:'im.customer',clientType:'android',pin:'cust1',},id:'in-5',mid:u205,timestamp:u1700000000205,to:{app:'vi.ridiru',pin:'waiter',},type:'chat_message',}"},
        {"template", [](chat::ChatMessageModel& m) {
             // The body gets the type template2, which the stored JSON does not contain, and
             // extraStr3 lands beside the body as change.
             m.nativeID = "card";
             m.extraStr1 = R"({"template":{"nativeId":"card"},"data":{"a":1}})";
             m.extraStr3 = R"({"c":1})";
         },
         "{b_flag:u0,b_status:i1,body:{data:{a:i1,},template:{nativeId:'card',},type:'template2',},change:{c:i1,},from:{app:'im.customer',clientType:'android',pin:'cust1',},id:'in-6',mid:u206,timestamp:u1700000000206,to:{app:'vi.ridiru',pin:'waiter',},type:'chat_message',}"},
        {"system revoked", [](chat::ChatMessageModel& m) {
             // The 1 in extraVal1 appears twice, as flag in the body and as revokeFlag at the top
             // level. No revoke time is set, and none is expected on the page.
             m.content = "gone";
             m.extraVal1 = 1;
             m.revokePin = "cust1";
             m.extraStr4 = "withdrawn";
         },
         "{b_flag:u0,b_status:i1,body:{content:'gone',flag:i1,originType:i0,type:'sys',},from:{app:'im.customer',clientType:'android',pin:'cust1',},id:'in-7',mid:u207,revokeFlag:i1,revokePin:'cust1',revokeTips:'withdrawn',timestamp:u1700000000207,to:{app:'vi.ridiru',pin:'waiter',},type:'chat_message',}"},
    };
    // Runs parallel to cases by index, with text listed twice for the first two. A case added or
    // moved there needs the same change here.
    const int types[] = {chat::ContentText,  chat::ContentText,  chat::ContentImage,    chat::ContentVoice,
                         chat::ContentFile,  chat::ContentVideo, chat::ContentTemplate, chat::ContentSystem};
    std::vector<chat::ChatMessageModel> messages;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        chat::ChatMessageModel m = message(std::string("in-") + std::to_string(i), types[i], 200 + i);
        // The sender and the direction are set together so that from is the customer and to is the
        // agent. This comes before fill, which can still override it.
        m.direction = chat::DirectionIn;
        m.senderAppID = "im.customer";
        m.senderPin = "cust1";
        m.senderClientType = "android";
        cases[i].fill(m);
        messages.push_back(m);
    }
    const Json::Value out = convert(messages);
    // Stops here on a different size, because a message left out would shift the rest and compare
    // them with the wrong case.
    ASSERT_EQ(cases.size(), out.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].page, typed(out[Json::ArrayIndex(i)])) << cases[i].name;
}

TEST_F(ChatLogicPage, ChatInfoFollowsTheRollbackAskedOncePerBatch)
{
    std::vector<chat::ChatMessageModel> messages;
    for (int i = 0; i < 3; ++i) {
        chat::ChatMessageModel m = message("r-" + std::to_string(i), chat::ContentText, 300 + i);
        m.content = "hi";
        m.sid = "s" + std::to_string(i);
        m.chatInfo = R"({"sid":"s"})";
        messages.push_back(m);
    }
    // Both settings run over the same messages, so the presence of the chat info depends on the
    // delegate's answer and not on the content.
    for (const bool rollback : {false, true}) {
        logicDelegate.rollback = rollback;
        // Set back for each round, since the check below expects one question for the batch of
        // three messages, not one for each.
        logicDelegate.rollbackChecks = 0;
        // Gives each round fresh ids, r-0+ and then r-0++, so the second does not store the ids of
        // the first again.
        for (chat::ChatMessageModel& m : messages)
            m.msgID += "+";
        const Json::Value out = convert(messages);
        ASSERT_EQ(messages.size(), out.size());
        for (const Json::Value& item : out)
            EXPECT_EQ(!rollback, item["body"].isMember("chatinfo")) << rollback;
        EXPECT_EQ(1, logicDelegate.rollbackChecks.load()) << rollback;
    }
}
