// The chat module's delegate: sessions to the session module, prompts to the core
// observer, masking and analytics points.
#include "vorq_core/inner/ChatServicePrivate.h"
#include "vorq_base/QtText.h"

#include "vorq_core/inner/CoreContext.h"
#include "vorq_core/inner/ModelConverters.h"

#include "vorq_business/chat/ConsultationParameter.h"
#include "vorq_business/chat/inner/LastMessageOption.h"
#include "vorq_business/session/ConsultSession.h"
#include "vorq_business/session/SessionModel.h"
#include "vorq_business/session/SessionModule.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/PerformanceMonitor.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/CoreObserver.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatLogic.h"
#include "vorq_core/chat/ChatModule.h"
#include "vorq_core/chat/LocalSessionModel.h"
#include "vorq_waiter/WaiterModels.h"
#include "vorq_waiter/WaiterModule.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/TimeCorrector.h"

#include <json/value.h>

#include <algorithm>

using vorq::qttext::qs;

namespace {

const int kGroup = 2;
const int kMuted = 1;
// These two go into the flags of a single consult message. The kMask values below belong to the
// consultMask of a whole session, so 0x100 turning up in both sets is no link between them.
const unsigned int kConsultRiskTips = 0x40;
const unsigned int kConsultIncomingLine = 0x100;
const u64 kMaskAiStyle = 0x10;
const u64 kMaskRisk = 0x8;
const u64 kMaskAiSource = 0x80;
const u64 kMaskIncomingLine = 0x100;

// The identity of the chat-side session as the session list keeps it.
SessionModel sessionIdentity(const chat::LocalSessionModel& session)
{
    // Only what identifies the session is filled. Unread count, last message and reply state keep
    // the model's defaults, and each caller adds just what it means to change.
    SessionModel model;
    model.sessionType = session.sessionType;
    model.sessionID = session.sessionID;
    model.appID = session.ownerAppID;
    model.pin = session.ownerPin;
    model.ownerType = session.ownerType;
    model.venderID = session.venderID;
    model.sid = session.sid;
    return model;
}

std::shared_ptr<session::SessionModule> sessionModuleOf(const std::weak_ptr<CoreContext>& weak)
{
    // The context is asked anew on each call and yields null once it is gone, so callers test the
    // module and skip their work instead of keeping a pointer.
    std::shared_ptr<CoreContext> context = weak.lock();
    return context ? context->sessionModule() : nullptr;
}

std::shared_ptr<waiter::WaiterModule> waiterModuleOf(const std::weak_ptr<CoreContext>& weak)
{
    std::shared_ptr<CoreContext> context = weak.lock();
    return context ? context->waiterModule() : nullptr;
}

// The waiter module's consult record follows the customer's newest message that opens
// or leaves a consultation.
void fillConsultRecord(const chat::ConsultationMessage& message, waiter::ConsultSession& record)
{
    // An older message never overwrites a newer one, while one of equal time does. The sign is
    // tested before the cast, because -1 as an unsigned number would pass for the latest time
    // there is and shut out the messages after it.
    if (message.timestamp < 0 || static_cast<u64>(message.timestamp) < record.incomingTime)
        return;
    record.osid = message.oSid;
    record.sid = message.sid;
    record.incomingTime = static_cast<u64>(message.timestamp);
    record.entry = message.entry;
    record.pid = message.pid;
    record.inspectSkuId = message.inspectskuid;
    if (!record.pid.empty()) {
        Json::Value product(Json::objectValue);
        product["buId"] = message.buId;
        product["channelTag"] = message.channelTag;
        record.productParams = JSONUtils::stringFromJSON(product);
    }
    record.qtInfo = message.qtInfo;
    // Without a store id no store text is built, and the record keeps whatever an earlier message
    // of the same run put there.
    if (!message.BKIVstoreId.empty()) {
        Json::Value store(Json::objectValue);
        store["BKIVmpin"] = message.BKIVmpin;
        store["BKIVvid"] = message.BKIVvid;
        store["BKIVcustomer"] = message.BKIVcustomer;
        store["BKIVstoreId"] = message.BKIVstoreId;
        record.BKivParams = JSONUtils::stringFromJSON(store);
    }
    if (!message.searchKeyword.empty() || !message.class3.empty()) {
        Json::Value search(Json::objectValue);
        search["searchKeyword"] = message.searchKeyword;
        search["productClass"] = message.class3;
        record.params = JSONUtils::stringFromJSON(search);
    }
}

} // namespace

// --- Session-list rules -----------------------------------------------------------------

int ChatServicePrivate::reminderKind(const chat::ChatMessageModel& message, bool keepWaiting)
{
    // With keepWaiting set, a message that is no real reply ends in 0, which updateLastMessage()
    // takes as no change of the reply state. Without it, even an incoming message goes on to the
    // flags below and gets a kind.
    const bool reply = message.direction == chat::DirectionOut
        && (message.msgFlag & (chat::MsgFlag::Mt60 | chat::MsgFlag::Mt3)) == 0
        && message.contentType != chat::ContentSystem;
    if (!reply && keepWaiting)
        return 0;
    // The order of the tests is the priority: a message flagged both FromRecommend and AiSource
    // gives 4, not 7. One with none of the four flags gives 2, so 0 can only come from the test
    // above.
    if (message.msgFlag & chat::MsgFlag::FromRecommend)
        return 4;
    if (message.msgFlag & chat::MsgFlag::AnsweredByMe)
        return 3;
    if (message.msgFlag & chat::MsgFlag::CallWaiter)
        return 5;
    if (message.msgFlag & chat::MsgFlag::AiSource)
        return 7;
    return 2;
}

int ChatServicePrivate::replyTypeOfMarker(const std::string& marker)
{
    // The marker must match exactly. Any other text, the empty one included, gives 0, and
    // updateReplyType() then leaves the session untouched.
    if (marker == "true")
        return 6;
    if (marker == "false")
        return 5;
    if (marker == "recommend")
        return 4;
    return 0;
}

// --- Sessions ---------------------------------------------------------------------------

std::string ChatServicePrivate::makeSessionID(const std::string& venderId, int sessionType, const std::string& appId,
                                              const std::string& pin)
{
    std::shared_ptr<session::SessionModule> module = sessionModuleOf(m_context);
    // The caller gets an empty id rather than an error when the session module is gone.
    return module ? module->makeSessionID(venderId, sessionType, appId, pin) : std::string();
}

bool ChatServicePrivate::isVenderMode()
{
    std::shared_ptr<CoreContext> context = m_context.lock();
    return context && context->venderMode() == 1;
}

void ChatServicePrivate::receivedConsultMessages(
    const std::vector<std::shared_ptr<chat::ConsultationParameter>>& parameters)
{
    // Each parameter can yield two results: a session for the session module and an entry record
    // for the waiter module. Both are gathered first and handed over in one call each. Without the
    // session module nothing happens at all; without the waiter module only the records are left
    // out.
    std::shared_ptr<session::SessionModule> module = sessionModuleOf(m_context);
    if (!module)
        return;
    std::shared_ptr<waiter::WaiterModule> waiterModule = waiterModuleOf(m_context);
    std::vector<std::shared_ptr<session::ConsultSession>> sessions;
    std::vector<waiter::ConsultSession> records;
    for (const std::shared_ptr<chat::ConsultationParameter>& parameter : parameters) {
        if (!parameter || parameter->sessionID.empty())
            continue;
        auto consult = std::make_shared<session::ConsultSession>();
        consult->sessionType = 4;
        consult->venderID = parameter->venderID;
        consult->sessionID = parameter->sessionID;
        consult->appID = parameter->ownerAppID;
        consult->pin = parameter->ownerPin;
        waiter::ConsultSession record;
        record.appID = parameter->ownerAppID;
        record.pin = parameter->ownerPin;
        record.venderId = parameter->venderID;
        // The list is copied, so sorting leaves the caller's order alone, though the messages
        // themselves stay shared.
        std::vector<std::shared_ptr<chat::ConsultationMessage>> messages = parameter->messages;
        // Oldest first, so that the newest fitting message is the last to fill the record. The
        // stable sort keeps the given order for equal times, and a null pointer counts as time 0
        // because the comparison runs before nulls are skipped.
        std::stable_sort(messages.begin(), messages.end(), [](const auto& a, const auto& b) {
            return (a ? a->timestamp : 0) < (b ? b->timestamp : 0);
        });
        for (const std::shared_ptr<chat::ConsultationMessage>& message : messages) {
            if (!message)
                continue;
            // This condition decides only about the waiter module's record. The session module
            // gets an item for every non-null message, whatever its kind.
            if (waiterModule && message->messageKind == 1 && (message->leaveMessage == 1 || !message->sid.empty()))
                fillConsultRecord(*message, record);
            auto item = std::make_shared<session::ConsultMessage>();
            item->sid = message->sid;
            item->msgID = message->msgID;
            item->senderKind = message->messageKind;
            // A negative time becomes 0 instead of wrapping to a huge unsigned value.
            item->timestamp = message->timestamp > 0 ? static_cast<u64>(message->timestamp) : 0;
            item->flag = message->firstMsg;
            item->leave = message->leaveMessage;
            item->extInfo = message->riskData;
            if (message->msgFlag & chat::MsgFlag::RiskTransparent)
                item->flags |= kConsultRiskTips;
            if (message->msgFlag & chat::MsgFlag::IncomingLineOfficial)
                item->flags |= kConsultIncomingLine;
            consult->messages.push_back(std::move(item));
        }
        // A parameter whose messages are all null gives no session.
        if (!consult->messages.empty())
            sessions.push_back(std::move(consult));
        // A zero time means that no message with a time above 0 filled the record, so there is no
        // entrance to report.
        if (record.incomingTime != 0)
            records.push_back(std::move(record));
    }
    if (!sessions.empty())
        module->receivedConsultMessages(sessions);
    if (waiterModule && !records.empty())
        waiterModule->consultEntrances(records);
}

void ChatServicePrivate::updateReplyType(const chat::LocalSessionModel& session, const std::string& isCallWaiter)
{
    std::shared_ptr<session::SessionModule> module = sessionModuleOf(m_context);
    const int replyType = replyTypeOfMarker(isCallWaiter);
    // An unknown marker must stop here: passing on 0 would hand the session module a reply type
    // that means none.
    if (!module || replyType == 0)
        return;
    SessionModel model = sessionIdentity(session);
    model.replyType = replyType;
    // There is no message to take the time from, so the corrected clock stands in;
    // updateLastMessage() uses the message's own time instead.
    model.replyTime = TimeCorrector::currentTimestamp();
    module->updateReplyType(model);
}

void ChatServicePrivate::didSendMessage(const chat::LocalSessionModel& session)
{
    std::shared_ptr<session::SessionModule> module = sessionModuleOf(m_context);
    if (!module)
        return;
    module->didSendMessage(sessionIdentity(session));
    // The 2 is the plain reply of reminderKind(), and being above 0 it makes notifyNewMessage()
    // call replySession as well as readSession.
    notifyNewMessage(session, 2);
}

// The product card of a message comes from the waiter module and is kept with the
// message as its local data.
void ChatServicePrivate::queryProduct(int sessionType, const std::string& msgID, const std::string& pid,
                                      const std::string& buId, const std::string& channelTag,
                                      const std::string& venderID)
{
    std::shared_ptr<waiter::WaiterModule> waiterModule = waiterModuleOf(m_context);
    if (msgID.empty() || pid.empty() || !waiterModule)
        return;
    // The answer may come long after the question. A weak reference keeps an outstanding query
    // from holding the service alive.
    std::weak_ptr<ChatServicePrivate> weak = weak_from_this();
    waiterModule->queryProduct(pid, buId, channelTag, venderID,
                               [weak, sessionType, msgID, buId, channelTag, venderID](const waiter::ProductModel& product) {
        // On the waiter queue.
        std::shared_ptr<ChatServicePrivate> self = weak.lock();
        // Service, context and chat module are checked again at answer time, since each may have
        // gone while the query ran. A product without a pid counts as no answer, and the message
        // keeps its local data.
        std::shared_ptr<CoreContext> context = self ? self->context() : nullptr;
        if (!context || !context->chatModule() || product.pid.empty())
            return;
        std::shared_ptr<chat::ChatLogic> logic = self->chatLogic(sessionType);
        if (!logic)
            return;
        // The ids stored with the card are the ones the query was made with, captured by value
        // above, as the product in the answer is not asked for them.
        logic->updateMessageLocalData(msgID, productLocalData(product, buId, channelTag, venderID));
    });
}

Json::Value ChatServicePrivate::productLocalData(const waiter::ProductModel& product, const std::string& buId,
                                                 const std::string& channelTag, const std::string& venderID)
{
    Json::Value data(Json::objectValue);
    data["pid"] = product.pid;
    data["name"] = product.name;
    data["img"] = product.imgUrl;
    data["price3"] = product.price3;
    data["productType"] = product.productType;
    data["buId"] = buId;
    data["channelTag"] = channelTag;
    data["venderID"] = venderID;
    data["tags"] = product.tags;
    // The time at which this data was built, not a time of the product itself.
    data["updateTimestamp"] = Json::UInt64(TimeCorrector::currentTimestamp());
    Json::Value buttons;
    // The buttons arrive as JSON text and are stored parsed, to be read as part of the card. Text
    // that does not parse only costs the card its buttons key; the rest is kept.
    if (JSONUtils::parseJSON(product.buttons, buttons))
        data["buttons"] = buttons;
    return data;
}

void ChatServicePrivate::updateLastMessage(const chat::LocalSessionModel& session,
                                           const chat::ChatMessageModel& message,
                                           const chat::LastMessageOption& option)
{
    // Without the session module nothing records a reply: the observers hear a read.
    int kind = 0;
    if (std::shared_ptr<session::SessionModule> module = sessionModuleOf(m_context)) {
        // needReply serves as keepWaiting here. An incoming message in a session that still needs
        // a reply therefore gives 0, and the model goes out without reply type and time.
        kind = reminderKind(message, option.needReply);
        SessionModel model;
        model.sessionType = session.sessionType;
        model.sessionID = session.sessionID;
        model.venderID = session.venderID;
        model.ownerType = session.ownerType;
        model.appID = session.ownerAppID;
        model.pin = session.ownerPin;
        model.lastReadMid = session.readMid;
        model.unreadCount = session.unreadCount;
        model.lastMid = message.mid;
        model.lastTimestamp = message.timestamp;
        model.lastMsg = messageSummaryText(session, message, option.hasMention);
        // Reply type, reply time and the style bit go together and need a kind. The risk, line and
        // source marks below depend on the message and option alone and are set even when the kind
        // is 0.
        if (kind != 0) {
            model.replyType = kind;
            model.replyTime = message.timestamp;
            if (message.msgFlag & chat::MsgFlag::AiSourceStyle)
                model.consultMask |= kMaskAiStyle;
        }
        if (message.msgFlag & chat::MsgFlag::RiskApplied)
            model.consultMask |= kMaskRisk;
        if (message.msgFlag & chat::MsgFlag::IncomingLineOfficial)
            model.consultMask |= kMaskIncomingLine;
        // A recommendFlag of 3 sets the source bit and sends an object with msgSourceFlag 3 as
        // text; 0 or less leaves both out.
        if (option.recommendFlag > 0) {
            model.consultMask |= kMaskAiSource;
            Json::Value info;
            info["msgSourceFlag"] = option.recommendFlag;
            model.msgInfo = JSONUtils::stringFromJSON(info);
        }
        // The model is moved away, so everything it carries must be set before this call.
        module->updateLastMessage(std::move(model), option.needReply);
    }
    // A session with unread messages is not announced. With none left, kind 0 tells observers of a
    // read alone and a higher kind of a reply too.
    if (session.unreadCount == 0)
        notifyNewMessage(session, kind);
}

void ChatServicePrivate::receivingBatch(bool begins)
{
    // Both holds open and close together. Each begin needs its end on the same thread, because
    // holdDeliveries() counts per thread; at the end the session module is let go first, then the
    // held deliveries leave as one job.
    if (std::shared_ptr<session::SessionModule> module = sessionModuleOf(m_context))
        module->holdLastMessages(begins);
    holdDeliveries(begins);
}

// A session without messages keeps its list entry.
void ChatServicePrivate::noLastMessage(const std::string&, int) {}

void ChatServicePrivate::querySessionStatus(const chat::LocalSessionModel& session,
                                            const chat::ChatMessageModel& message)
{
    QSessionInfo info;
    sessionModelToSessionInfo(session, message, info);
    std::shared_ptr<session::SessionModule> module = sessionModuleOf(m_context);
    // Only a group can be muted here, so only a group has to wait for the session module's answer.
    // Other sessions are announced at once, and so is a group when there is no module to ask.
    if (session.sessionType != kGroup || !module) {
        notifyReceivedNewMessage(info, message.sid);
        return;
    }
    std::weak_ptr<ChatServicePrivate> weak = weak_from_this();
    // The info is captured by value, as the session and message references end with this call.
    module->querySessionStatus(kGroup, session.sessionID, [weak, info](int isShield) {
        // On the session module's queue.
        if (isShield == kMuted)
            return;
        if (auto self = weak.lock())
            self->notifyReceivedNewMessage(info, std::string());
    });
}

// --- Prompts ----------------------------------------------------------------------------

void ChatServicePrivate::showRiskPrompt(const std::string& text2, const std::string& message,
                                        const std::string& text3, const std::string& text4, const std::string& sid,
                                        int code, const std::string& customerPin)
{
    // The message is the one text a prompt cannot do without; the others may be empty.
    if (message.empty())
        return;
    // The texts are copied into the delivery, which runs later on the main thread. The observer is
    // looked up there and not here, so the prompt reaches whichever one is set at that moment, or
    // none.
    postToMain([=](ChatServicePrivate& self) {
        std::shared_ptr<CoreContext> context = self.context();
        std::shared_ptr<QCoreObserver> observer = context ? context->coreObserver() : nullptr;
        if (observer && observer->riskPrompt)
            observer->riskPrompt(qs(text2), qs(message), qs(text3), qs(text4), qs(sid), code,
                                 qs(customerPin));
    });
}

void ChatServicePrivate::showInspectionPrompt(const std::string& msgID, const std::string& content,
                                              const std::string& text2, const std::string& message,
                                              const std::string& text3, const std::string& text4,
                                              const std::string& sid, const std::string& customerPin)
{
    if (message.empty())
        return;
    postToMain([=](ChatServicePrivate& self) {
        std::shared_ptr<CoreContext> context = self.context();
        std::shared_ptr<QCoreObserver> observer = context ? context->coreObserver() : nullptr;
        // The handler is a separate member that may be unset, so having an observer is not enough
        // to call it.
        if (observer && observer->inspectionPrompt)
            observer->inspectionPrompt(qs(msgID), qs(content), qs(text2), qs(message), qs(text3),
                                       qs(text4), qs(sid), qs(customerPin));
    });
}

void ChatServicePrivate::showNegativeServicePrompt(const std::string& msgID, const std::string& content,
                                                   const std::string& reasonText, const std::string& reason,
                                                   const std::string& title, const std::string& toastContent)
{
    // Other than the prompts above, this one depends on the message id and its content; reason,
    // title and toast may be empty.
    if (msgID.empty() || content.empty())
        return;
    postToMain([=](ChatServicePrivate& self) {
        std::shared_ptr<CoreContext> context = self.context();
        std::shared_ptr<QCoreObserver> observer = context ? context->coreObserver() : nullptr;
        if (observer && observer->negativeServicePrompt)
            observer->negativeServicePrompt(qs(msgID), qs(content), qs(reasonText), qs(reason), qs(title),
                                            qs(toastContent));
    });
}

std::string ChatServicePrivate::maskCustomerName(const std::string& appId, const std::string& name)
{
    // The leading colons pick the free function. Without them the name would resolve to this
    // member, which takes no Qt strings.
    return ::maskCustomerName(qs(appId), qs(name)).toStdString();
}

// --- Analytics and performance ----------------------------------------------------------

namespace {

std::shared_ptr<BuryingPointService> trackingOf(const std::shared_ptr<CoreContext>& context)
{
    return context ? context->buryingPoint() : nullptr;
}

} // namespace

void ChatServicePrivate::performance(const std::string& kind, bool info, const std::string& message)
{
    if (auto tracking = trackingOf(context()))
        tracking->performance(info ? "INFO" : "ERROR", kind, message, std::string());
}

void ChatServicePrivate::performance(bool info, const std::string& message)
{
    // The second argument is a bool, which selects the overload with the kind in front; chat is
    // the kind for callers that name none.
    performance("chat", info, message);
}

// Here the level is free text. The second argument has to be a std::string: a bare literal
// converts to bool more readily and would select the first overload.
void ChatServicePrivate::performance(std::string level, const std::string& kind, const std::string& message)
{
    if (auto tracking = trackingOf(context()))
        tracking->performance(level, kind, message, std::string());
}

// The tracking service records nothing of these points.
void ChatServicePrivate::sendMessagePointer(const std::string&, const std::string&, const std::string&) {}

void ChatServicePrivate::sendMessageAck(const std::string&, int, int, const std::string&) {}

void ChatServicePrivate::recvMessagePointer(const std::string&, const std::string&, const std::string&,
                                            const std::string&, const std::string&, bool)
{
}

void ChatServicePrivate::roamingMessagePointer(const std::string&, u64, int, int, const std::string&) {}

void ChatServicePrivate::showMessagePointer(const std::string&, const std::string&, const std::string&) {}

void ChatServicePrivate::databasePerformance(int state)
{
    auto context = this->context();
    // Without a context or a monitor the state is dropped, not kept for later.
    if (auto monitor = context ? context->performanceMonitor() : nullptr)
        monitor->databasePerformance(state);
}

bool ChatServicePrivate::checkRollback(const std::string& item)
{
    auto context = this->context();
    auto settings = context ? context->settingService() : nullptr;
    // False also stands for a missing settings service, so callers cannot tell it from an item
    // that is not rolled back.
    return settings && settings->checkRollback(item);
}

void ChatServicePrivate::epPoint(const std::string& eventId, const std::string& page)
{
    // This point goes to the core directly and does not need the context held here.
    VORQCore::epPoint(eventId, page, std::string());
}
