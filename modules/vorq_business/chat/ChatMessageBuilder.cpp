// Message models from the agent's input.
#include "vorq_business/chat/ChatMessageBuilder.h"

#include "vorq_business/chat/inner/CacheDirectory.h"
#include "vorq_core/chat/ChatMessageModel.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/ImageUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"

#include <json/value.h>

#include <QFileInfo>

namespace chat {
namespace {

// The file's name without its last extension only, so that "q3.report.pdf" goes out
// as "q3.report" of type "pdf" rather than as "q3".
std::string nameWithoutExtension(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString();
}

} // namespace

bool ChatMessageBuilder::textMessage(const std::string& text, u64 replyRoot, const std::string& replyInfo,
                                     const Json::Value& atUsers, const std::string& chatInfo, const Message& model)
{
    if (text.empty() || !model)
        return false;
    model->contentType = ContentText;
    model->content = text;
    model->chatInfo = chatInfo;
    model->replyRoot = replyRoot;
    model->replyInfo = replyInfo;
    if (atUsers.isArray())
        model->extraStr0 = JSONUtils::stringFromJSON(atUsers);
    detectProductLink(*model);
    return true;
}

bool ChatMessageBuilder::textMessage(const std::string& text, const Message& model)
{
    return textMessage(text, 0, std::string(), Json::Value(), std::string(), model);
}

int ChatMessageBuilder::imageMessage(const std::string& path, const std::string& url, const Folders& folders,
                                     const Message& model)
{
    if (path.empty() || !folders || !model)
        return BuildMissing;
    const u64 start = TimeCorrector::currentTimestamp();
    const ImageAttribute picture = ImageUtils::imageAttribute(path);
    if (picture.imageType == 0) {
        LOG_ERROR("picture source not available");
        return BuildNotPicture;
    }
    const u64 read = TimeCorrector::currentTimestamp();
    if (picture.fileSize >= kMaxPictureSize)
        return fileMessage(path, folders, model);

    model->extraStr1 = FileUtils::safeExtension(picture.format);
    model->localName = FileUtils::safeFileName(model->msgID);
    const std::string destination = CacheDirectory::fileInFolder(
        folders->imagesPath(), FileUtils::fileName(model->localName, model->extraStr1));
    if (destination.empty() || !FileUtils::copyFile(path, destination)) {
        LOG_ERROR("copy image file failed");
        return BuildCopyFailed;
    }
    const u64 end = TimeCorrector::currentTimestamp();
    if (end > start + 200)
        LOG_WARN("image message " << start << ", " << read << "," << end);
    model->fileSize = picture.fileSize;
    model->extraStr0 = url;
    model->extraVal2 = picture.width;
    model->extraVal3 = picture.height;
    model->contentType = ContentImage;
    return BuildDone;
}

int ChatMessageBuilder::fileMessage(const std::string& path, const Folders& folders, const Message& model)
{
    if (path.empty() || !model || !folders)
        return BuildMissing;
    const u64 size = FileUtils::fileSize(path);
    if (size == 0 || !FileUtils::fileExists(path)) {
        LOG_ERROR("file source not available");
        return BuildNoSource;
    }
    if (size > kMaxFileSize) {
        LOG_ERROR("the file size is " << size);
        return BuildTooLarge;
    }
    model->content = nameWithoutExtension(path);
    model->extraStr1 = FileUtils::safeExtension(FileUtils::fileExtension(path));
    model->localName = FileUtils::safeFileName(model->content) + "(" + TextUtils::hashString(model->msgID) + ")";
    const std::string destination = CacheDirectory::fileInFolder(
        folders->filesPath(), FileUtils::fileName(model->localName, model->extraStr1));
    if (destination.empty() || !FileUtils::copyFile(path, destination)) {
        LOG_ERROR("copy file failed");
        return BuildCopyFailed;
    }
    model->fileSize = size;
    model->extraStr4 = path;
    model->contentType = ContentFile;
    return BuildDone;
}

int ChatMessageBuilder::videoMessage(const std::string& path, const Folders& folders, const Message& model)
{
    if (path.empty() || !folders || !model)
        return BuildMissing;
    const u64 size = FileUtils::fileSize(path);
    if (size == 0 || !FileUtils::fileExists(path)) {
        LOG_ERROR("video file not exists");
        return BuildNoSource;
    }
    if (size > kMaxFileSize) {
        LOG_ERROR("the video file size is " << size);
        return BuildTooLarge;
    }
    model->content = nameWithoutExtension(path);
    model->contentType = ContentVideo;
    model->localName = FileUtils::safeFileName(model->msgID);
    const std::string destination = folders->attachmentPath(*model);
    if (destination.empty() || !FileUtils::copyFile(path, destination)) {
        LOG_ERROR("copy video file failed");
        return BuildCopyFailed;
    }
    model->fileSize = size;
    model->extraVal1 = 0;
    model->extraVal2 = 0;
    model->extraVal3 = 0;
    return BuildDone;
}

int ChatMessageBuilder::mediaMessage(const std::string& kind, const Json::Value& options, const Message& model)
{
    if (!model)
        return BuildMissing;
    if (kind == "image") {
        model->contentType = ContentImage;
        model->extraStr0 = JSONUtils::optString("imgUrl", options);
    } else if (kind == "video") {
        model->contentType = ContentVideo;
        model->extraStr0 = JSONUtils::optString("videoUrl", options);
        model->extraStr1 = JSONUtils::optString("imgUrl", options);
    }
    if (model->extraStr0.empty()) {
        LOG_WARN("send media message failed, url is empty");
        return BuildNoSource;
    }
    model->localName = FileUtils::safeFileName(model->msgID);
    model->extraVal1 = JSONUtils::optInt("time", options);
    model->extraVal2 = JSONUtils::optInt("width", options);
    model->extraVal3 = JSONUtils::optInt("height", options);
    return BuildDone;
}

bool ChatMessageBuilder::redPacketMessage(const std::string& venderId, const std::string& packetId,
                                          const std::string& title, const std::string& remark, const Message& model)
{
    if (!model)
        return false;
    model->contentType = ContentTemplate;
    model->nativeID = "red_packet";
    // Its words, as a received packet's: the lists summarise the card by them, never as a
    // plain card beside its red-packet tag.
    model->content = title;
    Json::Value chatInfo;
    JSONUtils::put("venderId", venderId, chatInfo);
    model->chatInfo = JSONUtils::stringFromJSON(chatInfo);

    Json::Value sender;
    JSONUtils::put("app", model->senderAppID, sender);
    JSONUtils::put("pin", model->senderPin, sender);
    Json::Value redPacket;
    JSONUtils::put("id", packetId, redPacket);
    JSONUtils::put("title", title, redPacket);
    JSONUtils::put("remark", remark, redPacket);
    JSONUtils::put("sender", sender, redPacket);
    Json::Value item;
    JSONUtils::put("chatType", 0, item);
    JSONUtils::put("type", 0, item);
    JSONUtils::put("isGroup", 0, item);
    JSONUtils::put("state", 0, item);
    JSONUtils::put("redpacket", redPacket, item);
    Json::Value tpl;
    JSONUtils::put("nativeId", "red_packet", tpl);
    Json::Value text;
    JSONUtils::put("template", tpl, text);
    text["data"].append(item);
    model->extraStr1 = JSONUtils::stringFromJSON(text);
    model->extraStr2 = packetId;
    model->extraVal2 = 0;
    return true;
}

bool ChatMessageBuilder::json2MessageModel(const Json::Value& message, const Message& model)
{
    if (!model || !JSONUtils::isJSONObject(message))
        return false;
    const Json::Value& body = JSONUtils::optObject("body", message);
    if (!body.isObject()) {
        LOG_ERROR("chat message body invalid");
        return false;
    }
    model->contentType = contentTypeFromName(JSONUtils::optString("type", body));
    switch (model->contentType) {
    case ContentText:
        return readTextBody(body, *model);
    case ContentImage:
        return readImageBody(body, *model);
    case ContentFile:
        return readFileBody(body, *model);
    case ContentVideo:
        return readVideoBody(body, *model);
    case ContentTemplate: {
        const Json::Value& tpl = JSONUtils::optObject("template", body);
        if (tpl.isObject())
            model->nativeID = JSONUtils::optString("nativeId", tpl);
        model->extraStr1 = JSONUtils::stringFromJSON(body);
        return !model->nativeID.empty() && !model->extraStr1.empty();
    }
    default:
        return false;
    }
}

u64 ChatMessageBuilder::replyJson(const Message& quoted, std::string& text)
{
    if (!quoted)
        return 0;
    const u64 root = quoted->replyRoot != 0 ? quoted->replyRoot : quoted->mid;
    Json::Value uid;
    JSONUtils::put("app", quoted->senderAppID, uid);
    JSONUtils::put("pin", quoted->senderPin, uid);
    Json::Value reply;
    JSONUtils::put("uid", uid, reply);
    JSONUtils::put("mid", quoted->mid, reply);
    JSONUtils::put("msgId", quoted->msgID, reply);
    JSONUtils::put("timestamp", quoted->timestamp, reply);
    JSONUtils::put("root", root, reply);
    text = JSONUtils::stringFromJSON(reply);
    return root;
}

u64 ChatMessageBuilder::replyReference(const std::string& reply, Json::Value& target)
{
    Json::Value object;
    if (reply.empty() || !JSONUtils::parseJSON(reply, object))
        return 0;
    return parsedReplyReference(object, target);
}

u64 ChatMessageBuilder::parsedReplyReference(const Json::Value& reply, Json::Value& target)
{
    const u64 mid = JSONUtils::optUInt64("mid", reply);
    JSONUtils::put("mid", mid, target);
    JSONUtils::put("msgId", JSONUtils::optString("msgId", reply), target);
    JSONUtils::put("startTimeStamp", JSONUtils::optUInt64("timestamp", reply), target);
    return mid;
}

} // namespace chat
