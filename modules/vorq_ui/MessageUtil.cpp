/*
 * Turns chat message bodies into short display texts and tells callers when an action is closed to
 * a customer. Each function that takes a body parses it afresh, and text parts go through one
 * helper that asks ResMgrService for the emoji names. Nothing is cached here: the designer store's
 * id is asked of the core at each check.
 */
#include "MessageUtil.h"

#include "ResMgrService.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui_base/Toast.h"

#include <json/json.h>

#include <limits>
#include <memory>

namespace vorq {

namespace {

const char kOstraCustomer[] = "Ostra.customer";
const char kRedPacket[] = "red_packet";
// Counted in QString units (UTF-16), so a character outside the basic plane counts as two.
const int kSummaryLength = 100;
const int kToastMs = 2000;

// A value of "type" inside one entry of "texts", not of the message's own "type".
const int kEmojiPart = 2;
const int kRevokedFlag = 1;

// The parts in order, emojis as face texts, until the text holds the limit (the part
// that reaches it stays whole). Anything but a non-empty array is no text.
QString appendTexts(const Json::Value& texts, int limit)
{
    QString out;
    if (!texts.isArray() || texts.empty())
        return out;
    for (const Json::Value& part : texts) {
        const std::string content = JSONUtils::optString("content", part);
        // An entry without a "type" reads as 0 and is taken as plain text.
        if (JSONUtils::optInt("type", part, 0) == kEmojiPart)
            out += ResMgrService::Instance()->getFaceText(QString::fromStdString(content));
        else
            out += QString::fromStdString(content);
        // Tested after the append, so the result can pass the limit: with a limit of 100, parts of
        // 90 and 40 units give 130, and a third part is left out.
        if (out.size() >= limit)
            break;
    }
    return out;
}

QString designerVenderId()
{
    std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    return waiter ? QString::fromStdString(waiter->designerVenderID()) : QString();
}

// An empty id never matches, not even when the service is missing and the designer id is empty as
// well. The early return also spares the core lookup.
bool isDesignerVender(const QString& venderId)
{
    if (venderId.isEmpty())
        return false;
    const QString designer = designerVenderId();
    return !designer.isEmpty() && designer == venderId;
}

} // namespace

QString MessageUtil::messageSummary(const std::string& body)
{
    Json::Value json;
    if (!JSONUtils::parseJSON(body, json))
        return QString();
    switch (JSONUtils::optInt("type", json, 0)) {
    case chat::ContentText:
        return appendTexts(JSONUtils::optObject("texts", json), kSummaryLength);
    case chat::ContentImage:
        return tr("[photo]");
    case chat::ContentVoice: {
        // A missing, zero or negative duration gives the bare label; 7 gives "[voice] 7s".
        const int duration = JSONUtils::optInt("duration", json, 0);
        return duration >= 1 ? tr("[voice] %1s").arg(duration) : tr("[voice]");
    }
    case chat::ContentFile:
        return tr("[document]");
    case chat::ContentVideo:
        return tr("[video]");
    case chat::ContentTemplate: {
        const std::string content = JSONUtils::optString("content", json);
        // Only a red packet that carries text shows that text; one without it falls back to the
        // general card label.
        if (JSONUtils::optString("nativeId", json) == kRedPacket && !content.empty())
            return QString::fromStdString(content);
        return tr("[card message]");
    }
    case chat::ContentSystem: {
        // Tested before the local tips, so a message with the revoked flag is never looked up as a
        // tip.
        if (JSONUtils::optInt("flag", json, 0) == kRevokedFlag) {
            const std::string tips = JSONUtils::optString("revokeTips", json);
            return tips.empty() ? tr("[revoke one message]") : QString::fromStdString(tips);
        }
        const std::string content = JSONUtils::optString("content", json);
        // A nonzero tip replaces the stored content with words in the current language; 0 means an
        // ordinary system message.
        if (const int tip = chat::LocalTip::of(JSONUtils::optInt("flag", json, 0), content))
            return localTipText(tip);
        return content.empty() ? tr("[system message]") : QString::fromStdString(content);
    }
    default:
        return tr("[unknown message]");
    }
}

QString MessageUtil::localTipText(int tip)
{
    return tip == chat::LocalTip::Transferred ? tr("You have transferred the customer to another colleague!") : QString();
}

// The limit is beyond any length reached in practice, so every part is joined.
QString MessageUtil::joinTexts(const Json::Value& texts)
{
    return appendTexts(texts, std::numeric_limits<int>::max());
}

QString MessageUtil::contentText(const QString& content)
{
    Json::Value parts;
    if (content.isEmpty() || !WaiterService::parseTextConent(content, parts))
        return QString();
    return joinTexts(parts);
}

QString MessageUtil::atMeTag(const std::string& body)
{
    Json::Value json;
    if (!JSONUtils::parseJSON(body, json))
        return QString();
    const bool text = JSONUtils::optInt("type", json, 0) == chat::ContentText;
    return text && JSONUtils::optInt("atMe", json, 0) == 1 ? tr("[@ ME]") : QString();
}

// Looks at "nativeId" alone, whatever the message's "type" or content.
QString MessageUtil::redPacketSummary(const std::string& body)
{
    Json::Value json;
    if (!JSONUtils::parseJSON(body, json))
        return QString();
    return JSONUtils::optString("nativeId", json) == kRedPacket ? tr("[red packet]") : QString();
}

QString MessageUtil::designerChatIcon(const QString& venderId)
{
    return isDesignerVender(venderId) ? QStringLiteral(":/svg/list/customized.svg") : QString();
}

// The toast is already shown when this returns true, so the caller has only to drop the action.
bool MessageUtil::checkDesignerChat(const QString& venderId, QWidget* parent)
{
    if (!isDesignerVender(venderId))
        return false;
    Toast::show(Toast::Success, tr("Designer chat does not support this feature"), parent, false, kToastMs);
    return true;
}

bool MessageUtil::isOstraCustomer(const QString& appId)
{
    return appId == QLatin1String(kOstraCustomer);
}

bool MessageUtil::checkOstraCustomer(const QString& appId, QWidget* parent)
{
    if (!isOstraCustomer(appId))
        return false;
    Toast::show(Toast::Success, tr("Government and enterprise clients do not support this feature"), parent, false,
                kToastMs);
    return true;
}

} // namespace vorq
