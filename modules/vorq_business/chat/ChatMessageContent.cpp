// The body of each content type, both ways.
#include "vorq_business/chat/ChatMessageBuilder.h"

#include "vorq_business/chat/inner/MessageKeys.h"
#include "vorq_core/chat/ChatMessageModel.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TextUtils.h"

#include <json/value.h>

namespace chat {
namespace {

// A model text that parses to JSON, else null (which puts nothing).
Json::Value parsed(const std::string& text)
{
    Json::Value value;
    if (text.empty() || !JSONUtils::parseJSON(text, value))
        return Json::Value();
    return value;
}

// The product-link recognisers match a whole "http(s)://" text only (leading blanks and
// case aside) and cost a regular expression each; most texts are not links.
bool mayBeLink(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos || text.size() - first < 4)
        return false;
    return TextUtils::tolower(text.substr(first, 4)) == "http";
}

} // namespace

const char* ChatMessageBuilder::contentTypeName(int contentType)
{
    switch (contentType) {
    case ContentText:
        return "text";
    case ContentImage:
        return "image";
    case ContentVoice:
        return "voice";
    case ContentFile:
        return "file";
    case ContentVideo:
        return "video";
    case ContentTemplate:
        return "template2";
    case ContentSystem:
        return "sys";
    default:
        return "";
    }
}

int ChatMessageBuilder::contentTypeFromName(std::string_view name)
{
    if (name == "text")
        return ContentText;
    if (name == "image")
        return ContentImage;
    if (name == "voice")
        return ContentVoice;
    if (name == "file")
        return ContentFile;
    if (name == "video")
        return ContentVideo;
    if (name == "template2")
        return ContentTemplate;
    if (name == "sys" || name == "location")
        return ContentSystem;
    return ContentUnknown;
}

bool ChatMessageBuilder::readTextBody(const Json::Value& body, ChatMessageModel& model)
{
    model.content = JSONUtils::optString("contentToB", body);
    if (model.content.empty())
        model.content = JSONUtils::optString("content", body);
    // One lookup, with no key text made per message.
    constexpr std::string_view kChatInfo = "chatinfo";
    if (const Json::Value* chatInfo =
            body.isObject() ? body.find(kChatInfo.data(), kChatInfo.data() + kChatInfo.size()) : nullptr)
        model.chatInfo = JSONUtils::stringFromJSON(*chatInfo);
    const Json::Value& atUsers = JSONUtils::optObject("atUsers", body);
    if (atUsers.isArray())
        model.extraStr0 = JSONUtils::stringFromJSON(atUsers);
    const Json::Value& reply = JSONUtils::optObject("reply", body);
    if (reply.isObject()) {
        const u64 root = JSONUtils::optUInt64("root", reply);
        if (root != 0) {
            model.replyRoot = root;
            model.replyInfo = JSONUtils::stringFromJSON(reply);
        }
    }
    detectProductLink(model);
    return !model.content.empty();
}

bool ChatMessageBuilder::writeTextBody(const ChatMessageModel& model, bool, Json::Value& body)
{
    if (model.content.empty())
        return false;
    JSONUtils::put(keys::kContent, model.content, body);
    Json::Value atUsers = parsed(model.extraStr0);
    if (atUsers.isArray())
        JSONUtils::put(keys::kAtUsers, std::move(atUsers), body);
    return true;
}

bool ChatMessageBuilder::readImageBody(const Json::Value& body, ChatMessageModel& model)
{
    model.extraStr0 = JSONUtils::optString("url", body);
    const Json::Value& sticker = JSONUtils::optObject("sticker", body);
    if (sticker.isObject())
        model.extraStr2 = JSONUtils::stringFromJSON(sticker);
    model.extraVal2 = JSONUtils::optInt("width", body);
    model.extraVal3 = JSONUtils::optInt("height", body);
    model.fileSize = JSONUtils::optUInt64("size", body);
    model.localName = FileUtils::safeFileName(model.msgID);
    model.extraStr1 = FileUtils::safeExtension(FileUtils::fileExtension(model.extraStr0));
    return !model.extraStr0.empty();
}

bool ChatMessageBuilder::writeImageBody(const ChatMessageModel& model, bool check, Json::Value& body)
{
    if (check && model.extraStr0.empty())
        return false;
    JSONUtils::put(keys::kUrl, model.extraStr0, body);
    JSONUtils::put(keys::kSticker, parsed(model.extraStr1), body);
    JSONUtils::put(keys::kWidth, model.extraVal2, body);
    JSONUtils::put(keys::kHeight, model.extraVal3, body);
    JSONUtils::put(keys::kSize, model.fileSize, body);
    return true;
}

bool ChatMessageBuilder::readVoiceBody(const Json::Value& body, ChatMessageModel& model)
{
    model.content = JSONUtils::optString("text", body);
    model.extraStr0 = JSONUtils::optString("url", body);
    std::string format = JSONUtils::optString("format", body);
    if (format.empty())
        format = FileUtils::fileExtension(model.extraStr0);
    model.extraStr2 = FileUtils::safeExtension(format);
    model.extraVal1 = JSONUtils::optInt("duration", body);
    model.localName = FileUtils::safeFileName(model.msgID);
    return !model.extraStr0.empty();
}

bool ChatMessageBuilder::writeVoiceBody(const ChatMessageModel& model, bool check, Json::Value& body)
{
    if (check && model.extraStr0.empty())
        return false;
    JSONUtils::put(keys::kText, model.content, body);
    JSONUtils::put(keys::kUrl, model.extraStr0, body);
    JSONUtils::put(keys::kFormat, model.extraStr2, body);
    JSONUtils::put(keys::kDuration, model.extraVal1, body);
    return true;
}

bool ChatMessageBuilder::readFileBody(const Json::Value& body, ChatMessageModel& model)
{
    model.extraStr0 = JSONUtils::optString("url", body);
    model.fileSize = JSONUtils::optUInt64("size", body);
    model.content = JSONUtils::optString("name", body);
    model.extraStr1 = FileUtils::safeExtension(FileUtils::checkFileExtension(JSONUtils::optString("fileType", body)));
    model.extraStr2 = JSONUtils::optString("desc", body);
    model.localName = FileUtils::safeFileName(model.content) + "(" + TextUtils::hashString(model.msgID) + ")";
    return true;
}

bool ChatMessageBuilder::writeFileBody(const ChatMessageModel& model, bool check, Json::Value& body)
{
    if (check && model.extraStr0.empty())
        return false;
    JSONUtils::put(keys::kUrl, model.extraStr0, body);
    JSONUtils::put(keys::kSize, model.fileSize, body);
    JSONUtils::put(keys::kName, model.content, body);
    JSONUtils::put(keys::kFileType, model.extraStr1, body);
    JSONUtils::put(keys::kDesc, model.extraStr2, body);
    return true;
}

bool ChatMessageBuilder::readVideoBody(const Json::Value& body, ChatMessageModel& model)
{
    model.localName = FileUtils::safeFileName(model.msgID);
    model.extraStr0 = JSONUtils::optString("url", body);
    model.extraStr1 = JSONUtils::optString("thumbnail", body);
    model.extraVal1 = JSONUtils::optInt("duration", body);
    model.extraVal2 = JSONUtils::optInt("thumbWidth", body);
    model.extraVal3 = JSONUtils::optInt("thumbHeight", body);
    model.fileSize = JSONUtils::optUInt64("size", body);
    model.extraStr3 = JSONUtils::optString("md5", body);
    return !model.extraStr0.empty();
}

bool ChatMessageBuilder::writeVideoBody(const ChatMessageModel& model, bool check, Json::Value& body)
{
    if (check && model.extraStr0.empty())
        return false;
    JSONUtils::put(keys::kUrl, model.extraStr0, body);
    JSONUtils::put(keys::kThumbnail, model.extraStr1, body);
    JSONUtils::put(keys::kDuration, model.extraVal1, body);
    JSONUtils::put(keys::kThumbWidth, model.extraVal2, body);
    JSONUtils::put(keys::kThumbHeight, model.extraVal3, body);
    JSONUtils::put(keys::kSize, model.fileSize, body);
    JSONUtils::put(keys::kMd5, model.extraStr3, body);
    JSONUtils::put(keys::kFileType, Json::StaticString("mp4"), body);
    JSONUtils::put(keys::kName, model.content, body);
    return true;
}

bool ChatMessageBuilder::readTemplateBody(const Json::Value& body, ChatMessageModel& model)
{
    const Json::Value& tpl = JSONUtils::optObject("template", body);
    if (tpl.isObject())
        model.nativeID = JSONUtils::optString("nativeId", tpl);
    Json::Value kept(Json::objectValue);
    if (body.isObject()) {
        for (auto it = body.begin(); it != body.end(); ++it) {
            const std::string key = it.name();
            if ((it->isObject() || it->isArray()) && key != "chatinfo" && key != "param" && key != "requestData")
                kept[key] = *it;
        }
    }
    if (kept.empty())
        return true;
    model.extraStr1 = JSONUtils::stringFromJSON(kept);
    if (model.nativeID == "red_packet") {
        const Json::Value& data = JSONUtils::optObject("data", kept);
        const Json::Value& item = data.isArray() ? (data.empty() ? Json::Value::nullSingleton() : data[0]) : data;
        const Json::Value& redPacket = JSONUtils::optObject("redpacket", item);
        model.content = JSONUtils::optString("title", redPacket);
        model.extraStr2 = JSONUtils::optString("id", redPacket);
        model.extraVal2 = JSONUtils::optInt("state", item);
    }
    return true;
}

bool ChatMessageBuilder::writeTemplateBody(const ChatMessageModel& model, Json::Value& body)
{
    if (model.extraStr1.empty())
        return false;
    Json::Value value;
    if (!JSONUtils::parseJSON(model.extraStr1, value))
        return false;
    if (value.isObject())
        body = std::move(value);
    return true;
}

bool ChatMessageBuilder::readSystemBody(const Json::Value& body, ChatMessageModel& model)
{
    model.isRead = 1;
    model.content = JSONUtils::optString("content", body);
    const int flag = JSONUtils::optInt("flag", body);
    model.extraVal1 = flag == 2 ? 5 : flag;
    model.extraStr0 = JSONUtils::optString("subType", body);
    if (JSONUtils::hasKey("msgReload", body) && !model.extraStr0.empty()) {
        model.riskData = JSONUtils::stringFromJSON(JSONUtils::optObject("msgReload", body));
        return true;
    }
    if (JSONUtils::hasKey("data", body)) {
        const Json::Value& data = JSONUtils::optObject("data", body);
        model.extraStr1 = JSONUtils::stringFromJSON(data);
        if (model.extraVal1 == 5) {
            model.extraStr2 = JSONUtils::optString("id", data);
            model.extraVal2 = JSONUtils::optInt("state", data);
        } else if (model.extraVal1 == 6) {
            model.expireTime = static_cast<int>(JSONUtils::optInt64("countDown", data));
        }
    }
    return true;
}

bool ChatMessageBuilder::writeSystemBody(const ChatMessageModel& model, Json::Value& body)
{
    JSONUtils::put(keys::kContent, model.content, body);
    JSONUtils::put(keys::kFlag, model.extraVal1, body);
    JSONUtils::put(keys::kOriginType, model.extraVal2, body);
    return true;
}

void ChatMessageBuilder::detectProductLink(ChatMessageModel& model)
{
    if (!mayBeLink(model.content))
        return;
    const std::string pid = TextUtils::zorvanProductID(model.content);
    if (!pid.empty()) {
        Json::Value local;
        JSONUtils::put("pid", pid, local);
        model.extraVal1 = 1;
        model.localData = JSONUtils::stringFromJSON(local);
        return;
    }
    std::string productId;
    std::string mallTag;
    std::string businessId;
    if (TextUtils::bKivProductID(model.content, productId, mallTag, businessId)) {
        Json::Value local;
        JSONUtils::put("pid", productId, local);
        JSONUtils::put("buId", businessId, local);
        JSONUtils::put("channelTag", mallTag, local);
        model.extraVal1 = 1;
        model.localData = JSONUtils::stringFromJSON(local);
    }
}

} // namespace chat
