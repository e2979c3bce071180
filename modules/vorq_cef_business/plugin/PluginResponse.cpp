/*
 * Runs script in plug-in pages to tell them about the open session, the agent using the client,
 * and chat messages as they pass. One session at a time is kept in m_item; the update methods fill
 * it, and SwitchSessionNotifyPlugin then pushes it to the assistant and an event code to the
 * plug-ins that asked for session events. The send methods turn fields of m_item or their own
 * arguments into a script calling one named page function. Scripts leave through DispatchToPlugin,
 * which picks between the plug-in's frame in the main web page and a view of its own. A session
 * must be set and given its chat id before updates for that chat can take effect, because they are
 * matched by that id.
 */
#include "PluginResponse.h"

#include "vorq_base/CipherUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/inner/FramePush.h"
#include "vorq_cef_common/JavaScriptChannel.h"
#include "vorq_cef_common/PageTrust.h"
#include "vorq_cef_core/ICefWebView.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"

#include <QCoreApplication>

namespace vorq {

namespace {

// Used as a plug-in id by the two CrmCreate senders, so their scripts take the same route through
// DispatchToPlugin as those for other plug-ins.
const QString kCrmCreate = QStringLiteral("crm_create_frame_browser");
const QString kMainWeb = QString::fromLatin1(frames::kMainWebFrame);

// The pin cipher's text, as plug-ins exchange it: Base64 of the hexadecimal cipher text.
QString encryptedPin(const QString& pin)
{
    // Base64 is taken over the text the cipher returns, not over bytes decoded from it: a
    // hexadecimal text of 4f would come out as NGY=. Base64 is plain ASCII, so reading it back as
    // Latin-1 loses nothing.
    return QString::fromLatin1(
        QByteArray::fromStdString(CipherUtils::CustomerAssistantPluginPin(pin.toStdString())).toBase64());
}

// Looks a view up by its registered name. Callers here test the result for null before using it.
ICefWebWidget* view(const QString& name)
{
    return VORQBrowser::Instance()->GetCefViewFromMap(name);
}

} // namespace

// The application version is read once, at construction, and then sent as it was; a version set on
// the application later does not reach the pages.
PluginResponse::PluginResponse()
    : QObject(nullptr)
    , m_clientVersion(QCoreApplication::applicationVersion())
{
}

PluginResponse::~PluginResponse() = default;

// Remembers the frame of the main web page in which a plug-in runs, so that DispatchToPlugin can
// reach it. A later registration of the same plug-in replaces the earlier frame.
void PluginResponse::RegisterPluginFrame(const QString& pluginId, qint64 frameId)
{
    // Zero stands for "no frame" in DispatchToPlugin as well, so it must not be stored as a real
    // id.
    if (pluginId.isEmpty() || frameId == 0)
        return;
    m_frameIds[pluginId] = frameId;
    // Called at each registration because the main page may not have existed, or may have been a
    // different one, at the registration before.
    watchMainPage();
}

// Ties the life of the stored frame ids to the document that issued them. Without this, a script
// could be sent to an id that now belongs to another plug-in's frame, or to none.
void PluginResponse::watchMainPage()
{
    ICefWebWidget* widget = view(kMainWeb);
    ICefWebView* page = widget ? widget->GetCefWebView() : nullptr;
    // Connecting again to a page already watched would add a second pair of handlers, so the same
    // page is passed over.
    if (!page || page == m_watched)
        return;
    m_watched = page;
    // A new document or a new renderer numbers its frames anew.
    connect(page, &ICefWebView::SigLoadStarted, this, [this, page] {
        // The connection to a page watched earlier may still be alive. Its signals must not wipe
        // the ids registered for the page watched now, hence the comparison with the captured
        // pointer.
        if (page == m_watched)
            m_frameIds.clear();
    });
    connect(page, &ICefWebView::SigRenderProcessTerminated, this, [this, page] {
        if (page == m_watched)
            m_frameIds.clear();
    });
}

// Decodes what a plug-in wants to be told about. The thousands of the code form a bit set: 1 for
// session events, 2 for customer messages, 4 for sent messages. So 3000 gives 3, which is session
// events and customer messages, while 5000 gives 5, session events and sent messages.
void PluginResponse::PluginRegistNotify(const QString& pluginId, const QString& code)
{
    bool number = false;
    const long long value = code.toLongLong(&number);
    // The last three digits are cut off by the integer division, so 2999 counts as 2, and anything
    // from 0 to 999 asks for nothing. Text that is not a number gives 0 too.
    const long long bits = number ? value / 1000 : 0;
    PluginNotifyFlags flags;
    flags.sessionEvents = bits & 1;
    flags.customerMessages = bits & 2;
    flags.sentMessages = bits & 4;
    // The whole set is replaced, not merged: registering 1000 after 2000 leaves session events
    // only. A code of no use still stores an entry, with its flags off.
    m_notifyFlags[pluginId] = flags;
    if (flags.customerMessages)
        AddCustomerMsgObserver();
    if (flags.sentMessages)
        AddWaiterMsgObserver();
}

// Writes a script to the log with the agent's aid masked. LogMask::text then goes over the rest,
// but the aids are replaced first, by their exact value, as they stand in the script.
void PluginResponse::logScript(const QString& script) const
{
    // Leaves before the script is copied and searched, work that would be wasted when INFO lines
    // are not written.
    if (!Logger::isReady() || !Logger::m_logger.isEnabledFor(log4cplus::INFO_LOG_LEVEL))
        return;
    // Masking is done on a copy; the script the caller goes on to send keeps the real values. An
    // empty aid is skipped below because an empty search text matches at every position.
    QString logged = script;
    if (!m_item.waiterAid.isEmpty())
        logged.replace(m_item.waiterAid, QString::fromLatin1(LogMask::Mask));
    // The agent's own aid too, which pages such as the call page are handed outside a
    // session's values.
    if (std::shared_ptr<VORQCore> core = VORQCore::shareInstance()) {
        const QString aid = QString::fromStdString(core->getAid());
        if (!aid.isEmpty())
            logged.replace(aid, QString::fromLatin1(LogMask::Mask));
    }
    LOG_INFO("SendResponseToPlugin: ------ > " << LogMask::text(logged.toStdString()));
}

// Calls the page function with the values as its arguments, in the order given. Pages tell the
// values apart by position alone, so reordering or dropping one in a caller shifts the meaning of
// those after it.
void PluginResponse::SendResponseToPlugin(const QString& pluginId, const std::vector<QString>& values,
                                          const QString& function)
{
    const QString script = FormatJsMsg::BuildJsMsgForList(function, values);
    logScript(script);
    DispatchToPlugin(pluginId, script);
}

// The argument becomes part of the script as JSON text rather than as one of a list of values.
// Callers here pass serialised JSON or a fixed numeric code; free text has to go through
// SendResponseToPlugin or be put in an object first.
void PluginResponse::SendRawResponseToPlugin(const QString& pluginId, const QString& argument,
                                             const QString& function)
{
    const QString script = FormatJsMsg::BuildJsMsgForString(function, argument);
    logScript(script);
    DispatchToPlugin(pluginId, script);
}

// Serialising through the JSON library escapes quotes and line breaks in the fields, so customer
// text inside the object cannot break the script that carries it.
void PluginResponse::sendObject(const QString& pluginId, const Json::Value& object, const QString& function)
{
    SendRawResponseToPlugin(pluginId, QString::fromStdString(JSONUtils::stringFromJSON(object)), function);
}

// Finds where a plug-in is shown and runs the script there: first its registered frame in the main
// web page, then a view registered under the plug-in's id. With neither, the plug-in also loses
// its notify flags, so a caller must not be iterating m_notifyFlags while it calls this.
void PluginResponse::DispatchToPlugin(const QString& pluginId, const QString& script)
{
    const auto frame = m_frameIds.find(pluginId);
    const qint64 frameId = frame == m_frameIds.end() ? 0 : frame->second;
    if (frameId != 0) {
        ICefWebWidget* main = view(kMainWeb);
        // A false result means the frame did not take the script, and the search goes on to the
        // plug-in's own view instead of ending here.
        if (main && main->ExecuteJavaScriptInFrame(script, frameId))
            return;
    }
    // A frame that is gone: the plug-in's own view, when it has one and it still shows
    // a page of the home domain.
    if (ICefWebWidget* own = view(pluginId)) {
        // A view made but with no page yet (a column built again opens its plug-ins at once):
        // nothing to tell, and its page asks for what it shows once it has loaded.
        if (own->GetUrl().isEmpty())
            LOG_INFO("SendResponseToPlugin skipped: the view of plug-in " << LogMask::text(pluginId.toStdString())
                                                                          << " has no page yet");
        else if (PageTrust::MaySpeak(PageSpeaker{pluginId, own->GetUrl(), 0, QString()}, PageTrust::HomePage))
            own->ExecuteJavaScript(script);
        else
            LOG_WARN("SendResponseToPlugin dropped: the view of plug-in "
                     << LogMask::text(pluginId.toStdString())
                     << " left the home domain: " << LogMask::url(own->GetUrl()).toStdString());
        // A view that exists but was passed over still counts as a target, so the plug-in keeps
        // its notify flags and gets later pushes once its page may receive them.
        return;
    }
    // Nothing shows this plug-in any more. Dropping its flags is what lets fanOut find no takers
    // next time and the chat observers be removed; the plug-in has to register again to be
    // notified.
    m_notifyFlags.erase(pluginId);
    LOG_ERROR("SendResponseToPlugin no target, pluginId: " << LogMask::text(pluginId.toStdString())
                                                           << ", frameId: " << frameId);
}

// Starts a new session from the item given. The chat id is not copied, and ClearSessionParams has
// just emptied it, so UpdateChatId must follow before updates for this chat are accepted.
void PluginResponse::UpdateSessionItem(PluginSessionItem item)
{
    // Clearing comes first so that nothing of the previous customer, such as the order, the
    // summary or the product, stays beside the new customer's pin.
    ClearSessionParams();
    // Beside a group the column names no customer: the assistant is told at once that none
    // is open, rather than keep the card of the customer open before.
    if (item.sessionType != 4) {
        SwitchSessionNotifyPlugin();
        return;
    }
    m_item.sid = item.sid;
    m_item.sessionType = item.sessionType;
    m_item.customerAppId = item.customerAppId;
    m_item.customerPin = item.customerPin;
    m_item.venderId = item.venderId;
    m_item.waiterAppId = item.waiterAppId;
    m_item.waiterPin = item.waiterPin;
    m_item.waiterAid = item.waiterAid;
    // With a customer pin the push is left to a later step, such as ChangeSessionItem when the
    // session's parameters arrive. Without one there is nothing to wait for, and the empty session
    // is announced now.
    if (m_item.customerPin.isEmpty())
        SwitchSessionNotifyPlugin();
}

// Only a session of type 4 takes a chat id; for others the id stays as it was, and updates meant
// for a customer chat find no match.
void PluginResponse::UpdateChatId(const std::string& chatId)
{
    if (m_item.sessionType == 4)
        m_item.chatId = chatId;
}

// Like the other updates that take a chat id, this drops a late answer for a chat that has since
// been left. It only stores the values; the plug-ins see them at the next send.
void PluginResponse::UpdateSessionItemPid(const std::string& chatId, const QString& pid, const QString& inspectSkuId)
{
    if (chatId != m_item.chatId)
        return;
    m_item.pid = pid;
    m_item.inspectSkuId = inspectSkuId;
}

void PluginResponse::UpdateSessionItemSid(const std::string& chatId, const QString& venderId, const QString& sid)
{
    if (chatId != m_item.chatId)
        return;
    m_item.venderId = venderId;
    m_item.sid = sid;
}

void PluginResponse::UpdateSessionItemSummary(const std::string& chatId, const QString& summary)
{
    if (chatId == m_item.chatId)
        m_item.summary = summary;
}

// Copies the entry, product, qtInfo and BKIV fields alone. Customer, agent and ids stay those of
// the open session, even when the other item holds different ones.
void PluginResponse::UpdateSessionItemEntry(const std::string& chatId, const PluginSessionItem* other)
{
    if (!other || chatId != m_item.chatId)
        return;
    m_item.entry = other->entry;
    m_item.productClass = other->productClass;
    m_item.qtInfo = other->qtInfo;
    m_item.qtInfoPin = other->qtInfoPin;
    m_item.BKIVmpin = other->BKIVmpin;
    m_item.BKIVvid = other->BKIVvid;
    m_item.BKIVcustomer = other->BKIVcustomer;
    m_item.BKIVstoreId = other->BKIVstoreId;
}

// Stores both values in any case, but reports only whether the aid differs from the one held
// before. A change of status alone returns false.
bool PluginResponse::UpdateWaiterAid(const QString& aid, const QString& status)
{
    const bool changed = aid != m_item.waiterAid;
    m_item.waiterAid = aid;
    m_item.waiterStatus = status;
    return changed;
}

// Replaces the agent's details inside the open session without touching the customer's, and
// without a push. The unnamed number is not used, and waiterStatus keeps the value UpdateWaiterAid
// gave it.
void PluginResponse::PluginFrameUpdateWaiter(const QString& pin, const QString& appId, const QString& aid,
                                             const QString& waiterVenderId, int, const QString& venderMode)
{
    m_item.waiterPin = pin;
    m_item.waiterAppId = appId;
    m_item.waiterAid = aid;
    m_item.waiterVenderId = waiterVenderId;
    m_item.venderMode = venderMode;
}

// Takes the parameters fetched for a chat and tells the plug-ins afterwards, in that order, so the
// push already carries the new values.
void PluginResponse::ChangeSessionItem(const std::string& chatId, const std::string& params,
                                       const std::string& merchantParams)
{
    if (chatId != m_item.chatId)
        return;
    ParseSessionItem(params, merchantParams);
    SwitchSessionNotifyPlugin();
}

// Reads two independent JSON texts. One that does not parse leaves its own group of fields as it
// was, while the other is still applied.
void PluginResponse::ParseSessionItem(const std::string& params, const std::string& merchantParams)
{
    Json::Value root;
    if (JSONUtils::parseJSON(params, root)) {
        // A key that is absent gives an empty text, which overwrites the field: from {"pid":"12"}
        // pid becomes 12, and entry, sid, venderId and the others read here become empty. The
        // order is read from the key orderID, though the pages are sent it as orderId.
        auto text = [&root](const char* key) { return QString::fromStdString(JSONUtils::optString(key, root, "")); };
        m_item.entry = text("entry");
        m_item.pid = text("pid");
        m_item.inspectSkuId = text("inspectSkuId");
        m_item.venderId = text("venderId");
        m_item.sid = text("sid");
        m_item.orderId = text("orderID");
        m_item.productClass = text("productClass");
        m_item.qtInfo = text("qtInfo");
        m_item.qtInfoPin = text("qtInfoPin");
    }
    Json::Value merchant;
    if (JSONUtils::parseJSON(merchantParams, merchant)) {
        auto text = [&merchant](const char* key) {
            return QString::fromStdString(JSONUtils::optString(key, merchant, ""));
        };
        m_item.BKIVmpin = text("BKIVmpin");
        m_item.BKIVvid = text("BKIVvid");
        m_item.BKIVcustomer = text("BKIVcustomer");
        m_item.BKIVstoreId = text("BKIVstoreId");
    }
}

// Resets the session but carries over the six fields about the agent, who stays the same when the
// customer changes. A new agent field in PluginSessionItem must be added here too, or it is lost
// at each switch.
void PluginResponse::ClearSessionParams()
{
    PluginSessionItem cleared;
    cleared.waiterAid = m_item.waiterAid;
    cleared.waiterPin = m_item.waiterPin;
    cleared.waiterAppId = m_item.waiterAppId;
    cleared.waiterStatus = m_item.waiterStatus;
    cleared.venderMode = m_item.venderMode;
    cleared.waiterVenderId = m_item.waiterVenderId;
    m_item = std::move(cleared);
}

// Sets the session from what the web page has opened, taking the agent's side from the core.
// Without a core nothing is changed. The push comes at once for an empty pin, otherwise when the
// consult parameters arrive.
void PluginResponse::SyncSessionFromWeb(const QString& ownerPin, const QString& ownerApp, const QString& venderId,
                                        const QString& sessionId)
{
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (!core)
        return;
    ClearSessionParams();
    m_item.sessionType = 4;
    m_item.customerAppId = ownerApp;
    m_item.customerPin = ownerPin;
    m_item.venderId = venderId;
    m_item.sid = sessionId;
    // The id is built as app, colon, pin: app "a1" and pin "bob" give "a1:bob". Updates for this
    // chat must pass an id of exactly this form to match.
    m_item.chatId = (ownerApp + QLatin1Char(':') + ownerPin).toStdString();
    const QUserInfo user = core->currentUser();
    m_item.waiterAppId = user.app;
    m_item.waiterPin = user.pin;
    m_item.waiterAid = QString::fromStdString(core->getAid());
    m_item.waiterVenderId = QString::fromStdString(core->getVenderId());
    m_item.venderMode = core->getVenderMode() == 1 ? QStringLiteral("o2o") : QStringLiteral("normal");
    if (ownerPin.isEmpty()) {
        SwitchSessionNotifyPlugin();
        return;
    }
    std::shared_ptr<WaiterService> waiter = core->waiterService();
    if (!waiter)
        return;
    // The observer of the previous customer is removed before a new one is made, as
    // m_consultObserver can hold only one to remove later.
    ClearConsultObserver();
    const std::string chatId = m_item.chatId;
    // The service may call back after this object is gone. The guarded pointer is null by then,
    // and the callbacks do nothing.
    QPointer<PluginResponse> self(this);
    auto* observer = new ConsultParamObserver;
    observer->onConsultValue = [self, chatId](const QString& value) {
        // The chat id was captured when the request was made, so a summary that arrives after a
        // switch to another customer is not stored for the wrong one.
        if (self && self->m_item.chatId == chatId)
            self->m_item.summary = value;
    };
    m_consultObserver = observer;
    waiter->addConsultObserver(venderId, ownerApp, ownerPin, observer,
                               [self, chatId](const std::string& params, const std::string& merchantParams) {
                                   if (self)
                                       self->ChangeSessionItem(chatId, params, merchantParams);
                               });
}

void PluginResponse::ClearConsultObserver()
{
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (m_consultObserver && core && core->waiterService())
        core->waiterService()->removeConsultObserver(m_consultObserver);
    // Forgotten even when the core or its service is gone, so that the old pointer is not handed
    // to a service created later.
    m_consultObserver = nullptr;
}

void PluginResponse::AddCustomerMsgObserver()
{
    std::shared_ptr<ChatService> chat = fromCore<&VORQCore::chatService>();
    if (!chat)
        return;
    QPointer<PluginResponse> self(this);
    chat->addCustomerMessageObserver([self](const std::string& text) {
        // Empty customer messages are not passed on. The sent-message observer below has no such
        // test, and an empty text reaches the plug-ins there as an empty argument.
        if (self && !text.empty())
            self->CustomerMsgNotify(text);
    });
}

void PluginResponse::AddWaiterMsgObserver()
{
    std::shared_ptr<ChatService> chat = fromCore<&VORQCore::chatService>();
    if (!chat)
        return;
    QPointer<PluginResponse> self(this);
    chat->addSendMessageObserver([self](const std::string& text) {
        if (self)
            self->WaiterMsgNotify(text);
    });
}

// Sends one script to the plug-ins that have the given flag, which is passed as a pointer to
// member so that both kinds of message share this code. Returns false when no plug-in wants it;
// the callers take that as the sign to remove their observer.
bool PluginResponse::fanOut(bool PluginNotifyFlags::*flag, const std::string& text, const QString& function)
{
    // The text becomes script: only as the JSON it was written as.
    Json::Value parsed;
    // Text that is empty or not JSON turns into an empty argument: the plug-ins are still called,
    // but the text itself never becomes script.
    const QString argument = text.empty() || !JSONUtils::parseJSON(text, parsed)
                                 ? QString()
                                 : QString::fromStdString(JSONUtils::stringFromJSON(parsed));
    const QString script = FormatJsMsg::BuildJsMsgForString(function, argument);
    // A push without a target removes its plug-in from the live map.
    std::vector<QString> targets;
    for (const auto& entry : m_notifyFlags)
        if (entry.second.*flag)
            targets.push_back(entry.first);
    if (targets.empty())
        return false;
    // Logged once here and sent with DispatchToPlugin directly; SendRawResponseToPlugin would
    // write the same script to the log again for each plug-in.
    logScript(script);
    for (const QString& pluginId : targets)
        DispatchToPlugin(pluginId, script);
    return true;
}

void PluginResponse::CustomerMsgNotify(const std::string& text)
{
    LOG_INFO("vorq::PluginResponse::CustomerMsgNotify enter");
    // False means that no registered plug-in still wants customer messages, so the chat service
    // need not go on reporting them. PluginRegistNotify adds the observer again when one asks.
    if (!fanOut(&PluginNotifyFlags::customerMessages, text, QStringLiteral("SetCustomChatMsg"))) {
        if (std::shared_ptr<ChatService> chat = fromCore<&VORQCore::chatService>())
            chat->removeCustomerMessageObserver();
    }
    LOG_INFO("vorq::PluginResponse::CustomerMsgNotify leave");
}

void PluginResponse::WaiterMsgNotify(const std::string& text)
{
    LOG_INFO("vorq::PluginResponse::WaiterMsgNotify enter");
    if (!fanOut(&PluginNotifyFlags::sentMessages, text, QStringLiteral("SetWaiterChatMsg"))) {
        if (std::shared_ptr<ChatService> chat = fromCore<&VORQCore::chatService>())
            chat->removeSendMessageObserver();
    }
    LOG_INFO("vorq::PluginResponse::WaiterMsgNotify leave");
}

void PluginResponse::SessionChangeNotify()
{
    // Type 4 is announced as 1000 and type 2 as 2000; for other types there is no event and
    // nothing is sent.
    const char* code = m_item.sessionType == 4 ? "1000" : m_item.sessionType == 2 ? "2000" : nullptr;
    if (!code)
        return;
    // The ids are copied first for the same reason as in fanOut: a send without a target erases
    // from the map being walked.
    std::vector<QString> targets;
    for (const auto& entry : m_notifyFlags)
        if (entry.second.sessionEvents)
            targets.push_back(entry.first);
    for (const QString& pluginId : targets)
        SendRawResponseToPlugin(pluginId, QString::fromLatin1(code), QStringLiteral("OnEvent"));
}

void PluginResponse::SwitchSessionNotifyPlugin()
{
    // The assistant is sent to only when it has a frame or a view. Otherwise DispatchToPlugin
    // would log an error at each switch and erase the assistant's notify flags.
    if (m_frameIds.count(kAssistant) || view(kAssistant))
        SendSessionItemToPlugin(kAssistant);
    SessionChangeNotify();
}

// Sends the session twice, to two functions: as a list of 21 values told apart by position, and as
// an object with named fields. The object also holds what the list lacks, such as waiterAppId,
// waiterStatus and the agent's encrypted pin.
void PluginResponse::SendSessionItemToPlugin(const QString& pluginId)
{
    const PluginSessionItem& s = m_item;
    const QString caPin = encryptedPin(s.customerPin);
    const QString qtInfoEncPin = s.qtInfoPin.isEmpty() ? QString() : encryptedPin(s.qtInfoPin);
    // An empty pid goes out as "0" in this list, but stays empty in the object below.
    SendResponseToPlugin(pluginId,
                         {s.customerPin, s.pid.isEmpty() ? QStringLiteral("0") : s.pid, s.waiterPin, s.waiterAid,
                          QStringLiteral("pc"), m_clientVersion, caPin, s.customerAppId, s.sid, s.orderId,
                          s.productClass, s.venderId, s.BKIVmpin, s.BKIVvid, s.BKIVcustomer, s.BKIVstoreId,
                          s.waiterVenderId, s.inspectSkuId, s.qtInfo, s.qtInfoPin, qtInfoEncPin},
                         QStringLiteral("getUserBaseInfo"));
    // The agent's pin seldom differs between two sends, so its encrypted form is kept and made
    // again only for another pin or while none is held. The customer's pin is encrypted at each
    // call.
    if (m_cachedWaiterPin != s.waiterPin || m_cachedWaiterEncPin.isEmpty()) {
        m_cachedWaiterPin = s.waiterPin;
        m_cachedWaiterEncPin = encryptedPin(s.waiterPin);
    }
    Json::Value object(Json::objectValue);
    auto put = [&object](const char* key, const QString& value) { object[key] = value.toStdString(); };
    put("customerPin", s.customerPin);
    put("pid", s.pid);
    put("waiterPin", s.waiterPin);
    put("waiterAid", s.waiterAid);
    put("waiterAppId", s.waiterAppId);
    put("clientType", QStringLiteral("pc"));
    put("clientVersion", m_clientVersion);
    put("caPin", caPin);
    put("customerAppId", s.customerAppId);
    put("sid", s.sid);
    put("orderId", s.orderId);
    put("productClass", s.productClass);
    // The venderId field goes out under the key storeId here, whereas SendKivCustomInfoObjToPlugin
    // names the same value venderId.
    put("storeId", s.venderId);
    put("BKIVmpin", s.BKIVmpin);
    put("BKIVvid", s.BKIVvid);
    put("BKIVcustomer", s.BKIVcustomer);
    put("BKIVstoreId", s.BKIVstoreId);
    put("waiterVenderId", s.waiterVenderId);
    put("waiterStatus", s.waiterStatus);
    put("inspectSkuId", s.inspectSkuId);
    put("qtInfo", s.qtInfo);
    put("qtInfoPin", s.qtInfoPin);
    // The key is left out altogether when there is no qtInfoPin, while the list above holds an
    // empty text in its last place to keep the number of values fixed.
    if (!s.qtInfoPin.isEmpty())
        put("qtInfoEncPin", qtInfoEncPin);
    put("waiterEncPin", m_cachedWaiterEncPin);
    sendObject(pluginId, object, QStringLiteral("getUserBaseInfoEx"));
}

void PluginResponse::SendAllCustomerInfoToPlugin(const QString& pluginId)
{
    const PluginSessionItem& s = m_item;
    SendResponseToPlugin(pluginId,
                         {s.pid, s.orderId, s.customerPin, s.waiterPin, s.waiterAid, s.waiterAppId,
                          QStringLiteral("pc"), s.sid},
                         QStringLiteral("renderPage"));
}

void PluginResponse::SendCustomerInfoToPlugin(const QString& pluginId)
{
    SendResponseToPlugin(pluginId, {m_item.customerPin, m_item.sid, m_item.customerAppId, m_item.entry},
                         QStringLiteral("SetCustomInfo"));
}

void PluginResponse::SendCustomerInfoExToPlugin(const QString& pluginId)
{
    SendResponseToPlugin(pluginId, {m_item.customerPin, m_item.sid, m_item.pid, m_item.orderId},
                         QStringLiteral("SetCustomInfoEx"));
}

void PluginResponse::SendCustomerSummaryToPlugin(const QString& pluginId)
{
    SendResponseToPlugin(pluginId, {m_item.summary}, QStringLiteral("CustomerSummaryParms"));
}

void PluginResponse::SendKivCustomInfoObjToPlugin(const QString& pluginId)
{
    const PluginSessionItem& s = m_item;
    Json::Value object(Json::objectValue);
    object["pin"] = s.customerPin.toStdString();
    object["appId"] = s.customerAppId.toStdString();
    object["pid"] = s.pid.toStdString();
    object["orderId"] = s.orderId.toStdString();
    object["sid"] = s.sid.toStdString();
    object["waiterPin"] = s.waiterPin.toStdString();
    object["waiterAppId"] = s.waiterAppId.toStdString();
    object["entry"] = s.entry.toStdString();
    object["venderId"] = s.venderId.toStdString();
    sendObject(pluginId, object, QStringLiteral("setKivCustomInfoObj"));
}

void PluginResponse::SendWaiterInfoToPlugin(const QString& pluginId)
{
    SendResponseToPlugin(pluginId,
                         {m_item.waiterPin, m_item.waiterAid, QStringLiteral("pc"), m_item.waiterAppId,
                          m_item.waiterVenderId},
                         QStringLiteral("SetUserInfo"));
}

void PluginResponse::SendWaiterStatusToPlugin(const QString& pluginId)
{
    SendResponseToPlugin(pluginId,
                         {m_item.waiterPin, m_item.waiterAppId, m_item.waiterStatus, m_item.waiterAid,
                          m_item.waiterVenderId, m_item.venderMode},
                         QStringLiteral("SetWaiterStatus"));
}

void PluginResponse::SendWorkbenchVersionToPlugin(const QString& pluginId)
{
    SendResponseToPlugin(pluginId, {m_clientVersion}, QStringLiteral("WorkbenchVersion"));
}

void PluginResponse::SendCustomerInfoToCrmCreate()
{
    SendResponseToPlugin(kCrmCreate,
                         {m_item.customerPin, m_item.customerAppId, QStringLiteral("comet"), m_item.orderId,
                          QStringLiteral("pc")},
                         QStringLiteral("setCustomerInfo"));
}

void PluginResponse::SendWaiterInfoToCrmCreate()
{
    SendResponseToPlugin(kCrmCreate,
                         {m_item.waiterPin, m_item.waiterAppId, m_item.waiterAid, QStringLiteral("pc"),
                          m_item.waiterVenderId},
                         QStringLiteral("setWaiterInfo"));
}

// The param text is stored as a JSON string, so even if it is JSON itself the page receives it as
// text and not as a nested object.
void PluginResponse::SendCATabInfoToPlugin(const QString& pluginId, const std::string& mainTab,
                                           const std::string& actionCode, const std::string& param)
{
    Json::Value object(Json::objectValue);
    object["mainTab"] = mainTab;
    object["actionCode"] = actionCode;
    object["param"] = param;
    sendObject(pluginId, object, QStringLiteral("setCATabInfo"));
}

void PluginResponse::SendVELMORSourceClickToPlugin(const QString& pluginId)
{
    SendResponseToPlugin(pluginId, {m_item.sid, m_item.customerPin, m_item.customerAppId},
                         QStringLiteral("SetVELMORSourceClick"));
}

void PluginResponse::SendVELMORSourceParamToPlugin(const QString& pluginId, const Json::Value& answerData)
{
    Json::Value object(Json::objectValue);
    object["sid"] = m_item.sid.toStdString();
    object["pin"] = m_item.customerPin.toStdString();
    object["appId"] = m_item.customerAppId.toStdString();
    // Nested as a JSON value, so the page gets its structure directly rather than a text to parse.
    object["answerData"] = answerData;
    sendObject(pluginId, object, QStringLiteral("SetVELMORSourceParam"));
}

void PluginResponse::SendReceptDataToPlugin(const QString& pluginId, const QString& data)
{
    SendResponseToPlugin(pluginId, {m_item.customerPin, m_item.customerAppId, data}, QStringLiteral("SetReceptData"));
}

void PluginResponse::SendOrderToQxrPlugin(const QString& pluginId, const QString& first, const QString& second)
{
    SendResponseToPlugin(pluginId, {first, second}, QStringLiteral("QueryOrderIdOrShowCustomInfo"));
}

void PluginResponse::SendDialogResultToPlugin(const QString& pluginId, const QString& first, const QString& second,
                                              const QString& result)
{
    SendResponseToPlugin(pluginId, {first, second, result}, QStringLiteral("SendShowDialogResult"));
}

void PluginResponse::SendNoticeAssistant(const std::string& app, const std::string& pin, const std::string& data)
{
    Json::Value object(Json::objectValue);
    object["app"] = app;
    object["pin"] = pin;
    object["data"] = data;
    sendObject(kAssistant, object, QStringLiteral("noticeAssistant"));
}

void PluginResponse::refreshAssistant(const std::string& app, const std::string& pin, const std::string& data)
{
    Json::Value object(Json::objectValue);
    object["app"] = app;
    object["pin"] = pin;
    object["data"] = data;
    sendObject(kAssistant, object, QStringLiteral("refreshAssistant"));
}

void PluginResponse::SendRedPacketToPlugin(const QString& pageId, const std::string& method, const Json::Value& data)
{
    Json::Value object(Json::objectValue);
    object["method"] = method;
    object["data"] = data;
    sendObject(pageId, object, QStringLiteral("callRedPacket"));
}

// Builds and dispatches the script itself instead of using sendObject, since that path writes the
// whole script to the log. The size logged counts UTF-16 units, not bytes.
void PluginResponse::SendWebPageCache(const QString& sessionId, const QString& pluginId, const QString& content)
{
    Json::Value object(Json::objectValue);
    object["sessionId"] = sessionId.toStdString();
    object["pluginId"] = pluginId.toStdString();
    object["content"] = content.toStdString();
    // A page's cache may hold anything the customer said, and the session id names the
    // customer: the script is not logged, only what it is for and its size.
    const QString script = FormatJsMsg::BuildJsMsgForString(
        QStringLiteral("ReceiveWebPageCache"), QString::fromStdString(JSONUtils::stringFromJSON(object)));
    LOG_INFO("SendResponseToPlugin: ------ > ReceiveWebPageCache, pluginId: " << pluginId.toStdString()
                                                                              << ", size: " << content.size());
    DispatchToPlugin(pluginId, script);
}

void PluginResponse::NoticeWebPageSaveCache(const QString& pageId, const QString& status)
{
    Json::Value object(Json::objectValue);
    object["status"] = status.toStdString();
    sendObject(pageId, object, QStringLiteral("NoticeWebPageSaveCache"));
}

void PluginResponse::NoticeWebPageUpdateParam(const QString& pageId, const std::string& param)
{
    Json::Value object(Json::objectValue);
    object["param"] = param;
    sendObject(pageId, object, QStringLiteral("NoticeWebPageUpdateParam"));
}

void PluginResponse::NoticeTipOffPageData(const QString& pageId, const QString& function, const QString& data)
{
    // The server's answer, passed on as a script argument only when it is JSON.
    Json::Value parsed;
    if (!JSONUtils::parseJSON(data.toStdString(), parsed)) {
        LOG_WARN("tip-off page data dropped: not JSON");
        return;
    }
    // What is sent is the parsed value written out again, not the server's own text, so only what
    // the parser understood can become part of the script.
    SendRawResponseToPlugin(pageId, QString::fromStdString(JSONUtils::stringFromJSON(parsed)), function);
}

} // namespace vorq
