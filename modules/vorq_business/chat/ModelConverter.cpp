// Stored messages as the objects of the chat page.
#include "vorq_business/chat/ModelConverter.h"

#include "vorq_business/chat/ChatSerializer.h"
#include "vorq_business/chat/inner/AiRecommendModel.h"
#include "vorq_business/chat/inner/CacheDirectory.h"
#include "vorq_business/chat/inner/MessageKeys.h"
#include "vorq_business/chat/inner/SerializerUser.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/IChatDelegate.h"
#include "vorq_core/chat/LocalSessionModel.h"
#include "vorq_core/chat/TranslateModel.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_network/JsonObjectWriter.h"

#include <json/value.h>

namespace chat {

namespace {

const char* const kRedPacket = "red_packet";
// Two hours in milliseconds. A card stamped 3600000 ms ago is left alone; one stamped 7200001 ms
// ago is queried again.
const u64 kProductRefreshMs = 7200000;
const std::string kErrorCorrection = "ChatErrorCorrection";
// The page's own members, static as the packet's are (MessageKeys.h).
const Json::StaticString kPageFlag("b_flag");
const Json::StaticString kPageStatus("b_status");
const Json::StaticString kPageProgress("b_progress");
const Json::StaticString kPageRedPacketStatus("b_redpacket_status");
const Json::StaticString kPageRisk("b_risk");
const Json::StaticString kPageTranslate("b_translate");
const Json::StaticString kPageProductInfo("b_product_info");
const Json::StaticString kPageAgentRecommend("b_agent_recommend");
const Json::StaticString kPageLocalUrl("b_local_url");

// Whether a chatinfo text may hold a key the page reads besides "sid". Most received
// messages carry only their sid and vender, and parsing that text again per message
// and page costs more than the rest of their chatinfo: a text that names no such key
// and escapes nothing (a key cannot hide behind an escape) adds nothing to the page.
bool mayNamePageKeys(const std::string& chatInfo)
{
    if (chatInfo.find('\\') != std::string::npos)
        return true;
    // A substring search can hit inside a value too. That costs a needless parse and changes no
    // result; a key that is missing from this list would be dropped from the page. Keep it in step
    // with what convertChatInfo reads.
    for (const char* key : {"robot_code", "msg_operation", "msgSourceFlag", "msgSourceAiCode"})
        if (chatInfo.find(key) != std::string::npos)
            return true;
    return false;
}

// The page's "b_flag": the stored flags, read by the peer when acknowledged up to its read
// mark, and without the leave-message bit while that is not shown.
u64 pageFlag(const LocalSessionModel& session, const ChatMessageModel& message, bool leaveMessageShown)
{
    // Works on a copy, so the stored flags stay as they are. With peerReadMid 42, an acknowledged
    // message with mid 40 gains PeerRead and one with mid 43 does not.
    u64 flag = message.msgFlag;
    if ((flag & MsgFlag::Acknowledged) && message.mid <= session.peerReadMid)
        flag |= MsgFlag::PeerRead;
    if (!leaveMessageShown)
        flag &= ~MsgFlag::LeaveMessage;
    return flag;
}

// The page's "b_status": 2 sending, 3 failed, 1 otherwise.
int pageStatus(const ChatMessageModel& message)
{
    return message.status == StatusSending ? 2 : message.status == StatusFailed ? 3 : 1;
}

// A packet side as TCPPacket writes it, {} when it names nothing.
template <std::size_t N>
void writeSide(JsonObjectWriter& page, const char (&name)[N], const std::string& app, const std::string& clientType,
               const std::string& pin)
{
    // The members go out in alphabetical order, as JsonCpp's sorted objects would give them;
    // appendPlainMessageText relies on that for equal text.
    page.open(name);
    page.textIfAny("app", app);
    page.textIfAny("clientType", clientType);
    page.textIfAny("pin", pin);
    page.close();
}

// The message's "body", made an object when it is missing.
Json::Value& bodyOf(Json::Value& out)
{
    // The lookup inserts a null member when there is no body, and the test below turns that, or
    // any other non-object, into {}. The reference points into out and is good while out keeps its
    // body. out must be an object or null.
    Json::Value& body = out[keys::kBody];
    if (!body.isObject())
        body = Json::Value(Json::objectValue);
    return body;
}

// Empty text counts as absent and is not handed to the parser, since most optional JSON columns of
// a message may be blank.
bool parsed(const std::string& text, Json::Value& out)
{
    return !text.empty() && JSONUtils::parseJSON(text, out);
}

// The path is written twice, at the top of the page object and inside its body. An empty path
// writes neither, so callers may pass a lookup that found nothing.
void putLocalPath(const std::string& path, Json::Value& out)
{
    if (path.empty())
        return;
    JSONUtils::put(kPageLocalUrl, path, out);
    JSONUtils::put(keys::kLocalPath, path, bodyOf(out));
}

} // namespace

// Either pointer may be null: convertMessage and appendPlainMessageText then return false, and
// fillAttachmentPaths clears the names. The private helpers use both without a test and count on
// convertMessage having made it.
ModelConverter::ModelConverter(std::shared_ptr<ChatSerializer> serializer, std::shared_ptr<CacheDirectory> folders)
    : m_serializer(std::move(serializer))
    , m_folders(std::move(folders))
{
}

ModelConverter::~ModelConverter() = default;

// Without a delegate the answer is no. With one, chat info is shown unless the delegate reports a
// rollback under this key.
bool ModelConverter::showsChatInfo(IChatDelegate* delegate)
{
    return delegate && !delegate->checkRollback(kErrorCorrection);
}

// Builds the packet-shaped base first, then adds display keys according to session type and
// content type. The base must come first because the later steps write into its body. Quoted
// messages come through here as well, with a null delegate, so every step has to cope without one.
bool ModelConverter::convertMessage(IChatDelegate* delegate, bool withChatInfo, const LocalSessionModel& session,
                                    const ChatMessageModel& message, const std::shared_ptr<TranslateModel>& translate,
                                    const std::shared_ptr<AiRecommendModel>& recommend, int progress,
                                    Json::Value& out, Json::Value* reply) const
{
    if (!m_serializer || !m_folders)
        return false;
    // A local recommendation has a packet of its own and skips all the steps below, chat info and
    // flags included.
    if (message.contentType == ContentLocalRecommend)
        return m_serializer->localRecommendPacket(session, message, out);
    if (!messagePacketJSON(session, message, out))
        return false;
    // The page shows a reply with what it quotes.
    Json::Value parsedHere;
    // A reply handed in by the caller wins even when it holds null, so text already known to be no
    // JSON is not parsed twice. parsedHere is declared outside the test because reply may point to
    // it until the move below.
    if (!reply && parsed(message.replyInfo, parsedHere))
        reply = &parsedHere;
    // Moves the caller's value out, so it must not be read after this call.
    if (reply && reply->isObject())
        JSONUtils::put(keys::kReply, std::move(*reply), bodyOf(out));

    JSONUtils::put(kPageFlag, pageFlag(session, message, m_serializer->leaveMessageFlag()), out);
    JSONUtils::put(kPageStatus, pageStatus(message), out);
    // 0 is a real percentage, a download that has just begun, and is shown; negative means no
    // download.
    if (progress >= 0)
        JSONUtils::put(kPageProgress, progress, out);

    if (message.nativeID == kRedPacket) {
        JSONUtils::put(kPageRedPacketStatus, message.extraVal2, out);
        // The card shows the packet's state as stored, not as the template had it.
        Json::Value& body = out[keys::kBody];
        // isMember comes before the lookup because operator[] on a non-const value would insert a
        // null "data".
        if (body.isObject() && body.isMember(keys::kData) && body[keys::kData].isArray()) {
            Json::Value& data = body[keys::kData];
            // An empty array gets an object to carry the state: with extraVal2 3, [] becomes
            // [{"state":3}]. A first entry that is not an object is left as it is, and later
            // entries are not touched.
            if (data.empty())
                data.append(Json::Value(Json::objectValue));
            if (data[0].isObject())
                data[0]["state"] = message.extraVal2;
        }
    } else if (!message.nativeID.empty()) {
        Json::Value change;
        // Other native cards take their change from extraStr3. The red packet branch does not read
        // that field.
        if (parsed(message.extraStr3, change))
            JSONUtils::put(keys::kChange, std::move(change), out);
    }

    // Risk, recommended message and agent card belong to session type 4. Each is parsed
    // separately, so one unreadable text does not hold back the others.
    if (session.sessionType == 4) {
        Json::Value risk;
        if (parsed(message.riskData, risk))
            JSONUtils::put(kPageRisk, std::move(risk), out);
        Json::Value recommendMsg;
        if (parsed(message.recommendMsg, recommendMsg))
            JSONUtils::put(keys::kAgentRecommendMsg, std::move(recommendMsg), bodyOf(out));
        convertAgentRecommend(recommend, out);
    }

    switch (message.contentType) {
    case ContentText:
        convertProductInfo(delegate, session, message, out);
        // A translation whose state is 0 or below adds nothing to the page. appendPlainMessageText
        // makes the same test.
        if (translate && translate->state > 0) {
            Json::Value translation(Json::objectValue);
            JSONUtils::put("state", translate->state, translation);
            JSONUtils::put("content", translate->content, translation);
            JSONUtils::put("translateSysName", translate->translateSysName, translation);
            JSONUtils::put(kPageTranslate, std::move(translation), out);
        }
        break;
    case ContentImage:
        convertImageMessage(message, out);
        break;
    case ContentVoice:
        convertVoiceMessage(message, out);
        break;
    case ContentFile:
        convertFileMessage(message, out);
        break;
    case ContentVideo:
        convertVideoMessage(message, out);
        break;
    case ContentSystem:
        convertSystemMessage(message, out);
        break;
    default:
        break;
    }
    // Comes after the content steps and adds to the body they filled, without replacing it.
    if (withChatInfo)
        convertChatInfo(message, out);
    return true;
}

// Writes the text directly instead of building a JSON value. All refusals stand before the writer
// is made, which is what keeps out unchanged on false. A new display key for text messages in
// convertMessage needs either a refusal or a matching write here, or the two paths give different
// pages.
bool ModelConverter::appendPlainMessageText(bool withChatInfo, const LocalSessionModel& session,
                                            const ChatMessageModel& message,
                                            const std::shared_ptr<TranslateModel>& translate,
                                            const std::shared_ptr<AiRecommendModel>& recommend, int progress,
                                            std::string& out) const
{
    // Whatever convertMessage would add beyond the members written below sends the
    // message down the value path; so does what it refuses (empty content).
    if (!m_serializer || !m_folders || message.contentType != ContentText || message.content.empty())
        return false;
    // These fields feed the reply, the native card, the product card (extraVal1 1), the
    // translation, the progress and the agent card. The test on recommend is broader than needed,
    // as convertMessage uses it in session type 4 alone; refusing too much costs time but not
    // correctness.
    if (!message.replyInfo.empty() || !message.nativeID.empty() || !message.extraStr0.empty()
        || message.extraVal1 == 1 || (translate && translate->state > 0) || progress >= 0 || recommend)
        return false;
    // In other session types convertMessage ignores both texts, so they need not stop the short
    // path there.
    if (session.sessionType == 4 && (!message.riskData.empty() || !message.recommendMsg.empty()))
        return false;
    // The sid comes from the message, yet it is shown only beside a non-empty chatInfo, as
    // convertChatInfo returns early without one.
    const bool chatInfoShown = withChatInfo && !message.chatInfo.empty();
    if (chatInfoShown && mayNamePageKeys(message.chatInfo))
        return false;

    // As appendJSON writes the value: strings in its form, empty ones left out as
    // JSONUtils::put leaves them.
    JsonObjectWriter page(out, JsonObjectWriter::Form::Ascii);
    // From here on the order of the writes is part of the result: JsonCpp keeps object members
    // sorted by name, so b_flag, b_status, body, from, gid, id, mid, timestamp, to, type must stay
    // alphabetical. The same goes inside the body, where chatinfo precedes content, expire and
    // type.
    page.number("b_flag", pageFlag(session, message, m_serializer->leaveMessageFlag()));
    page.number("b_status", pageStatus(message));
    page.open("body");
    if (chatInfoShown && !message.sid.empty()) {
        page.open("chatinfo");
        page.text("sid", message.sid);
        page.close();
    }
    page.text("content", message.content);
    if (message.expireTime > 0)
        page.number("expire", message.expireTime);
    page.literal("type", "\"text\"");
    page.close();
    writeSide(page, "from", message.senderAppID, message.senderClientType, message.senderPin);
    // Session type 2 is addressed by "gid", taken from ownerPin, and has no "to" further down.
    if (session.sessionType == 2)
        page.textIfAny("gid", session.ownerPin);
    page.textIfAny("id", message.msgID);
    page.number("mid", message.mid);
    page.number("timestamp", message.timestamp);
    if (session.sessionType != 2) {
        // An outgoing message goes to the session's owner, an incoming one to the signed-in user.
        // The shared pointer keeps that user alive while its strings are written.
        if (message.direction == DirectionOut) {
            writeSide(page, "to", session.ownerAppID, std::string(), session.ownerPin);
        } else {
            const std::shared_ptr<const ChatSerializer::User> me = m_serializer->user();
            writeSide(page, "to", me->appID, std::string(), me->pin);
        }
    }
    page.literal("type", "\"chat_message\"");
    return true;
}

// On false, out may already hold a header, so the caller must not use it. On success a body that
// was left null has become {}, and the later steps can add members to it.
bool ModelConverter::messagePacketJSON(const LocalSessionModel& session, const ChatMessageModel& message,
                                       Json::Value& out) const
{
    if (!m_serializer->messagePacketHeader(session, message, out))
        return false;
    Json::Value& body = out[keys::kBody];
    if (!m_serializer->chatMessageBody(message, false, body))
        return false;
    if (body.isNull())
        body = Json::Value(Json::objectValue);
    return true;
}

// The card needs data that parses; without it nothing is added. The extra text is optional and is
// left out when unreadable.
void ModelConverter::convertAgentRecommend(const std::shared_ptr<AiRecommendModel>& recommend, Json::Value& out) const
{
    Json::Value data;
    if (!recommend || !parsed(recommend->data, data))
        return;
    Json::Value card(Json::objectValue);
    JSONUtils::put("agentID", recommend->agentID, card);
    JSONUtils::put("sessionId", recommend->sessionID, card);
    JSONUtils::put("countdown", recommend->countdown, card);
    JSONUtils::put("displayTime", recommend->displayTime, card);
    JSONUtils::put("body", std::move(data), card);
    Json::Value extra;
    if (parsed(recommend->extra, extra))
        JSONUtils::put("extra", std::move(extra), card);
    JSONUtils::put(kPageAgentRecommend, std::move(card), out);
}

void ModelConverter::convertChatInfo(const ChatMessageModel& message, Json::Value& out) const
{
    if (message.chatInfo.empty())
        return;
    Json::Value info(Json::objectValue);
    Json::Value chatInfo;
    // When the text names no page key the parse is skipped, and info ends up with the message's
    // sid at most. The same happens when the text is broken or not an object.
    if (mayNamePageKeys(message.chatInfo) && JSONUtils::parseJSON(message.chatInfo, chatInfo) && chatInfo.isObject()) {
        JSONUtils::put(keys::kRobotCode, JSONUtils::optString("robot_code", chatInfo), info);
        const int sourceFlag = JSONUtils::optInt("msgSourceFlag", chatInfo, 0);
        if (sourceFlag > 0)
            JSONUtils::put(keys::kMsgSourceFlag, sourceFlag, info);
        JSONUtils::put(keys::kMsgSourceAiCode, JSONUtils::optString("msgSourceAiCode", chatInfo), info);
        // The parsed chat info is dropped here: its operations are moved, not copied.
        Json::Value* operations = chatInfo.isMember(keys::kMsgOperation) ? &chatInfo[keys::kMsgOperation] : nullptr;
        if (operations && operations->isArray() && !operations->empty())
            JSONUtils::put(keys::kMsgOperation, std::move(*operations), info);
    }
    JSONUtils::put(keys::kSid, message.sid, info);
    // With neither a sid nor a page key found, the body gets no chatinfo member at all.
    if (!info.empty())
        JSONUtils::put(keys::kChatInfo, std::move(info), bodyOf(out));
}

void ModelConverter::convertProductInfo(IChatDelegate* delegate, const LocalSessionModel& session,
                                        const ChatMessageModel& message, Json::Value& out) const
{
    Json::Value product;
    // extraVal1 1 marks a text message that has a product card, whose JSON lies in localData.
    if (message.extraVal1 != 1 || !parsed(message.localData, product))
        return;
    const std::string pid = JSONUtils::optString("pid", product);
    const u64 updated = JSONUtils::optUInt64("updateTimestamp", product);
    // Unsigned on purpose: a card stamped in the future is fetched again as well.
    if (delegate && TimeCorrector::currentTimestamp() - updated > kProductRefreshMs)
        delegate->queryProduct(session.sessionType, message.msgID, pid, JSONUtils::optString("buId", product),
                               JSONUtils::optString("channelTag", product), session.venderID);
    // A card without pid or name is held back, though the query above may already have gone out
    // for it. The move comes last because the product is read until here.
    if (!pid.empty() && !JSONUtils::optString("name", product).empty())
        JSONUtils::put(kPageProductInfo, std::move(product), out);
}

// Reuses a thumbnail that is on disk and otherwise has one made, so building a page can write
// files. An empty result is harmless to the callers, as putLocalPath ignores it.
std::string ModelConverter::thumbnailPath(const ChatMessageModel& message) const
{
    const std::string thumbnail = m_folders->thumbnailFilePath(message);
    if (!thumbnail.empty() && FileUtils::fileExists(thumbnail))
        return thumbnail;
    return m_folders->makeThumbnail(message);
}

void ModelConverter::convertImageMessage(const ChatMessageModel& message, Json::Value& out) const
{
    // Looked up before the choice below, so a missing thumbnail is made even when the file in
    // extraStr4 is the one shown.
    const std::string thumbnail = thumbnailPath(message);
    if (!message.extraStr4.empty() && FileUtils::fileExists(message.extraStr4))
        putLocalPath(message.extraStr4, out);
    else
        putLocalPath(thumbnail, out);
}

void ModelConverter::convertVideoMessage(const ChatMessageModel& message, Json::Value& out) const
{
    putLocalPath(thumbnailPath(message), out);
}

void ModelConverter::convertVoiceMessage(const ChatMessageModel& message, Json::Value& out) const
{
    const std::string path = m_folders->attachmentPath(message);
    if (!path.empty() && FileUtils::fileExists(path))
        putLocalPath(path, out);
}

// The file named in extraStr4 goes before the cached attachment. When neither exists the page gets
// no local path.
void ModelConverter::convertFileMessage(const ChatMessageModel& message, Json::Value& out) const
{
    if (!message.extraStr4.empty() && FileUtils::fileExists(message.extraStr4)) {
        putLocalPath(message.extraStr4, out);
        return;
    }
    const std::string path = m_folders->attachmentPath(message);
    if (!path.empty() && FileUtils::fileExists(path))
        putLocalPath(path, out);
}

void ModelConverter::convertSystemMessage(const ChatMessageModel& message, Json::Value& out) const
{
    if (!out.isObject())
        return;
    Json::Value& body = bodyOf(out);
    Json::Value data;
    if (parsed(message.extraStr1, data)) {
        // An expireTime of 0 on kind 6 forces the countdown to 0, whatever the stored data says.
        // The isObject test is needed because a string key cannot be set on an array.
        if (message.extraVal1 == 6 && message.expireTime == 0 && data.isObject())
            data["countDown"] = 0;
        JSONUtils::put(keys::kData, std::move(data), body);
    }
    Json::Value risk;
    // Both are needed: risk data without a subtype in extraStr0 is ignored here.
    if (!message.extraStr0.empty() && parsed(message.riskData, risk)) {
        JSONUtils::put(keys::kSubType, message.extraStr0, body);
        const std::string url = JSONUtils::optString("url", risk);
        // The risk mark is set together with an address or not at all. isRisk 1 with an empty url
        // leaves both out, while the risk data itself is still passed on.
        if (JSONUtils::optInt("isRisk", risk, 0) != 0 && !url.empty()) {
            JSONUtils::put(keys::kIsRisk, 1, body);
            JSONUtils::put(keys::kUrl, url, body);
        }
        JSONUtils::put(keys::kMsgReload, std::move(risk), body);
    }
    // Written after the risk data's address, and without asking whether that data called the
    // message risky.
    if (!message.extraStr5.empty()) {
        JSONUtils::put(keys::kIsRisk, 1, body);
        JSONUtils::put(keys::kUrl, message.extraStr5, body);
    }
    Json::Value localData;
    // Kind 8 is what ChatSerializer::talloSummaryMessage stores.
    if (message.extraVal1 == 8 && parsed(message.localData, localData))
        JSONUtils::put(keys::kLocalData, std::move(localData), body);
    // The page tells the program's own tips in its language, rows stored in one language's words too.
    if (LocalTip::of(message.extraVal1, message.content) == LocalTip::Transferred)
        JSONUtils::put("localTip", std::string(LocalTip::kTransferredName), body);
}

// A quoted message that is stored but cannot be converted adds nothing, whereas one that is not
// stored leaves its mid for the page. The nulls and -1 keep product queries, translation, agent
// card and progress out of the copy.
void ModelConverter::convertQuoteMessage(const LocalSessionModel& session, u64 quoteMid, const ChatMessageModel* quoted,
                                         Json::Value& out) const
{
    if (quoted) {
        Json::Value converted;
        if (convertMessage(nullptr, false, session, *quoted, nullptr, nullptr, -1, converted))
            JSONUtils::put(keys::kQuoteMsg, std::move(converted), out);
        return;
    }
    Json::Value reference(Json::objectValue);
    JSONUtils::put(keys::kMid, quoteMid, reference);
    JSONUtils::put(keys::kQuoteMsg, std::move(reference), out);
}

void ModelConverter::fillAttachmentPaths(std::vector<ChatMessageModel>& messages) const
{
    // Without folders the names are cleared, so no old path survives in localName.
    for (ChatMessageModel& message : messages)
        message.localName = m_folders ? m_folders->attachmentPath(message) : std::string();
}

} // namespace chat
