/*
 * Turns the chat listener's callbacks and the desktop's requests into CReceptMsg envelopes and
 * pushes them to the web pages, nearly all through send, which drops reception pushes while that
 * page has yet to come. A chat switch runs in order: ReceptChangeSession clears m_shown,
 * ShowKeptFirstPage names the chat and may show its kept page, and firstPageMessages stores the
 * page that follows and sends it only where it differs. Pushes that change the shown messages
 * throw the kept page away. The agent, font and common settings go through tellOnce, whose memory
 * lasts until the page mounts again.
 */
#include "ReceptResponse.h"

#include "ReceptBodies.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/inner/FramePush.h"
#include "vorq_cef_common/JavaScriptChannel.h"
#include "vorq_cef_core/ICefWebView.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ipc/MultiAccount/MAManager.h"

#include <QPointer>

#include <algorithm>

namespace vorq {

using frames::kReceptionFrame;

namespace {

// The chats an agent goes back and forth among; a page is a few kilobytes.
constexpr std::size_t kKeptPages = 8;

} // namespace

ReceptResponse::ReceptResponse()
    : QObject(nullptr)
{
    initAfterSaleObserver();
}

ReceptResponse::~ReceptResponse() = default;

void ReceptResponse::initAfterSaleObserver()
{
    // Tried once, from the constructor: the core must be ready before this object is built, or it
    // gets no after-sale events.
    std::shared_ptr<ChatService> chat = fromCore<&VORQCore::chatService>();
    if (!chat) {
        LOG_WARN("register after sale observer failed, core is not ready");
        return;
    }
    // Nothing here takes the observer back, so it can be called after this object is gone. The
    // QPointer turns null then, where a captured this would dangle.
    QPointer<ReceptResponse> self(this);
    chat->addAfterSaleOutOfWarrantyObserver([self](const std::string& text) {
        Json::Value event;
        if (text.empty() || !JSONUtils::parseJSON(text, event) || !event.isObject()) {
            LOG_WARN("after sale out of warranty, event body is invalid");
            return;
        }
        if (self)
            self->showAfterSaleOutOfWarranty(event);
    });
}

// Takes the message by reference and empties its body, so a message is sent once.
void ReceptResponse::send(CReceptMsg& msg, const std::string& viewName)
{
    // Comes before the drop below: the chat's messages changed even if no page hears of it, and a
    // page kept from before would show the old state. New messages don't pass here; AddMsgToRecept
    // forgets the page itself.
    if (viewName == kReceptionFrame
        && (msg.GetType() == "update_msg" || msg.GetType() == "del_msg" || msg.GetType() == "update_redpacket_state"))
        forgetShownPage();
    if (viewName == kReceptionFrame && pageToCome())
        return;
    // A free-login address carries a login ticket.
    if (msg.GetType() == "free_login_url")
        frames::pushToFrame("SendToReceptFrameMsg", viewName, msg.TakeJson(), {"url"});
    else
        frames::pushToFrame("SendToReceptFrameMsg", viewName, msg.TakeJson());
}

// Adds the type last given to ReceptFrameUpdateSessionType, 0 until then, so that call has to come
// before the pushes of the session.
Json::Value ReceptResponse::withSessionType(Json::Value body) const
{
    body["sessionType"] = m_sessionType;
    return body;
}

bool ReceptResponse::pageToCome()
{
    ICefWebWidget* view = VORQBrowser::Instance()->GetCefViewFromMap(QString::fromLatin1(kReceptionFrame));
    // No view at all gives false: the push then still goes on to frames. Only a view with an empty
    // address holds it back.
    return view && view->GetUrl().isEmpty();
}

void ReceptResponse::firstPageMessages(const Json::Value& messages, const Json::Value& atUser, bool flag)
{
    frames::trace("firstPageMessages");
    Json::Value body = firstPageBody(messages, atUser, flag ? 1 : 0);
    // Compared before m_shown.body is overwritten and the body moved out. m_keptSent is used up
    // here, so a second first page for the same chat is sent in full.
    const bool shownAlready = m_keptSent && body == m_shown.body;
    m_keptSent = false;
    if (!m_shown.chat.empty()) {
        // Dropping the old entry first keeps one page to a chat and brings the latest to the
        // front. With eight kept, a ninth chat makes nine and the oldest goes; a chat already
        // among the eight makes seven, then eight again, and none goes.
        dropKept(m_shown.chat);
        m_shown.body = body;
        m_keptPages.push_front(m_shown);
        if (m_keptPages.size() > kKeptPages)
            m_keptPages.pop_back();
    }
    if (shownAlready)
        return;
    // The list is cleaned only when a page follows. Neither push is of a type for which send
    // forgets the kept page, so the entry just stored survives both.
    ReceptFrameCleanMsg();
    CReceptMsg msg = CReceptMsg::NewPush("first_page_msg", kReceptionFrame, std::move(body));
    send(msg, kReceptionFrame);
}

bool ReceptResponse::ShowKeptFirstPage(const std::string& chat, const std::string& mark)
{
    // Set even when there is nothing to show: it is the name and mark under which
    // firstPageMessages will keep the page to come. Call this after ReceptChangeSession, which
    // would wipe it.
    m_shown = KeptPage{chat, mark, Json::Value()};
    m_keptSent = false;
    const KeptPage* kept = keptPage(chat, mark);
    if (!kept)
        return false;
    m_shown.body = kept->body;
    // Pushes a copy, since sending moves the body out and m_shown.body is still needed to compare
    // with the chat logic's page.
    CReceptMsg msg = CReceptMsg::NewPush("first_page_msg", kReceptionFrame, Json::Value(m_shown.body));
    send(msg, kReceptionFrame);
    m_keptSent = true;
    return true;
}

bool ReceptResponse::KeepsFirstPage(const std::string& chat, const std::string& mark) const
{
    return keptPage(chat, mark) != nullptr;
}

// A page kept under mark "a" is not found for mark "b": it stays in the deque, unused, until the
// chat's next first page replaces it. The pointer holds only until m_keptPages changes.
const ReceptResponse::KeptPage* ReceptResponse::keptPage(const std::string& chat, const std::string& mark) const
{
    const auto kept = std::find_if(m_keptPages.begin(), m_keptPages.end(),
                                   [&](const KeptPage& page) { return page.chat == chat; });
    return !chat.empty() && kept != m_keptPages.end() && kept->mark == mark ? &*kept : nullptr;
}

void ReceptResponse::dropKept(const std::string& chat)
{
    m_keptPages.erase(std::remove_if(m_keptPages.begin(), m_keptPages.end(),
                                     [&](const KeptPage& kept) { return kept.chat == chat; }),
                      m_keptPages.end());
}

void ReceptResponse::forgetShownPage()
{
    if (m_shown.chat.empty())
        return;
    // Goes before the reset, which empties the name it looks for. With m_shown empty, a later
    // first page is sent in full and not kept, until ShowKeptFirstPage names the chat again.
    dropKept(m_shown.chat);
    m_shown = KeptPage{};
    m_keptSent = false;
}

void ReceptResponse::scrollToMessage(const std::string& msgID, unsigned long long timeStamp,
                                     const std::string& searchKey)
{
    frames::trace("scrollToMessage");
    GoToMsgToRecept(msgID, timeStamp, searchKey);
}

void ReceptResponse::pullDownMessages(const Json::Value& messages, bool)
{
    frames::trace("pullDownMessages");
    // The callback brings no request of its own, so the answer goes out under the pull last stored
    // by SetReceptPullMsgParam, which must be stored before the messages arrive.
    PutReceptPullMsg(&m_pullMsg, messages);
}

// The page gets the flag whatever it is; 1 also changes the unread mark, and 2 also emits
// SigReceptOwnMessagesAdded, after the push.
void ReceptResponse::appendNewMessages(const chat::PageMessages& messages, int flag)
{
    frames::trace("appendNewMessages");
    if (flag == 1)
        MAManager::Instance()->changeCurrentUnreadMark(1);
    AddMsgToRecept(messages, flag);
    if (flag == 2)
        emit SigReceptOwnMessagesAdded(QString::fromStdString(messages.json));
}

void ReceptResponse::statusChangeWithMessages(const Json::Value& messages)
{
    frames::trace("statusChangeWithMessages");
    emit SigReceptMessagesChanged(QString::fromStdString(JSONUtils::stringFromJSON(messages)));
    UpdateMsgInRecept(messages);
}

// The same update_msg push as for a status change, but without SigReceptMessagesChanged.
void ReceptResponse::revokedMessage(const Json::Value& messages)
{
    frames::trace("revokedMessage");
    UpdateMsgInRecept(messages);
}

void ReceptResponse::keytypingMessage()
{
    frames::trace("keytypingMessage");
    SendKeyTypingToRecept();
}

void ReceptResponse::SendKeyTypingToRecept()
{
    // Emitted first and in any case, while the push below is dropped for a page yet to come.
    emit SigReceptShowKeyTyping();
    // The page shows the hint under its list too.
    CReceptMsg msg = CReceptMsg::NewPush("show_key_typing", kReceptionFrame, withSessionType(Json::Value(Json::objectValue)));
    send(msg, kReceptionFrame);
}

void ReceptResponse::showRecommendAnswer(const Json::Value& first, const Json::Value& second,
                                         const Json::Value& third)
{
    int type = 1;
    for (const Json::Value* list : {&first, &second, &third}) {
        if (list->isArray() && !list->empty())
            ShowRecommendAnswerInRecept(type, *list);
        // Counts skipped lists too, as the type is the list's place: with the first empty and the
        // second filled, the second still goes out as type 2.
        ++type;
    }
}

void ReceptResponse::showRecommendPanel(const Json::Value& panel)
{
    if (!panel.isObject())
        return;
    CReceptMsg msg = CReceptMsg::NewPush("show_recommend_panel", kReceptionFrame, panel);
    send(msg, kReceptionFrame);
}

void ReceptResponse::showMessagesByMsgId(const Json::Value&)
{
}

void ReceptResponse::sendersAvatarPath(const Json::Value& paths)
{
    Json::Value body(Json::objectValue);
    body["paths"] = paths;
    CReceptMsg msg = CReceptMsg::NewPush("sender_avatars", kReceptionFrame, withSessionType(std::move(body)));
    send(msg, kReceptionFrame);
}

void ReceptResponse::AddMsgToRecept(const chat::PageMessages& messages, int flag)
{
    // The messages travel beside the envelope through pushMessagesToFrame, not through send, so
    // both of send's steps are repeated here: forget the kept page, then push only if the page is
    // there.
    forgetShownPage();
    Json::Value body(Json::objectValue);
    body["flag"] = flag;
    CReceptMsg msg = CReceptMsg::NewPush("add_msg", kReceptionFrame, withSessionType(std::move(body)));
    if (!pageToCome())
        frames::pushMessagesToFrame("SendToReceptFrameMsg", kReceptionFrame, msg.TakeJson(), messages);
}

void ReceptResponse::DeleteMsgInRecept(const std::vector<std::string>& messages)
{
    Json::Value list(Json::arrayValue);
    for (const std::string& text : messages) {
        Json::Value message;
        JSONUtils::parseJSON(text, message);
        list.append(std::move(message));
    }
    Json::Value body(Json::objectValue);
    body["messages"] = std::move(list);
    CReceptMsg msg = CReceptMsg::NewPush("del_msg", kReceptionFrame, withSessionType(std::move(body)));
    send(msg, kReceptionFrame);
}

// Goes past the kept pages: nothing is compared or stored, and m_shown and m_keptSent stay as they
// were.
void ReceptResponse::FirstPageMsgToRecept(const Json::Value& messages, const Json::Value& atUser, int flag)
{
    CReceptMsg msg = CReceptMsg::NewPush("first_page_msg", kReceptionFrame, firstPageBody(messages, atUser, flag));
    send(msg, kReceptionFrame);
}

// Kept and newly arrived pages are both built here, so that equal content compares equal. The
// session type is part of the body: the same messages under another type count as a different
// page.
Json::Value ReceptResponse::firstPageBody(const Json::Value& messages, const Json::Value& atUser, int flag) const
{
    Json::Value body(Json::objectValue);
    body["flag"] = flag;
    body["atUser"] = atUser;
    body["messages"] = messages;
    return withSessionType(std::move(body));
}

void ReceptResponse::GoToMsgToRecept(const std::string& msgID, unsigned long long timeStamp,
                                     const std::string& searchKey)
{
    Json::Value body(Json::objectValue);
    body["msgID"] = msgID;
    body["searchKey"] = searchKey;
    // Names the 64-bit constructor; a plain unsigned long long can be ambiguous among those of
    // Json::Value where UInt64 is another type.
    body["timeStamp"] = Json::UInt64(timeStamp);
    CReceptMsg msg = CReceptMsg::NewPush("goto_message", kReceptionFrame, std::move(body));
    send(msg, kReceptionFrame);
}

void ReceptResponse::PutReceptPullMsg(const ReceptPullMsg* pull, const Json::Value& messages)
{
    if (!pull)
        return;
    CReceptMsg msg = CReceptMsg::NewPush("pull_msg", kReceptionFrame, withSessionType(frames::pullBody(*pull, messages)));
    // Replaces the UUID from NewPush, so the page's request and its answer share one id.
    msg.SetId(pull->id);
    send(msg, kReceptionFrame);
}

// Until ShowKeptFirstPage follows, a first page that arrives is sent but not kept, so it can't be
// filed under the chat just left. The pages kept for other chats stay.
void ReceptResponse::ReceptChangeSession(const std::string& pin, const std::string& app, const std::string& gid)
{
    // Until the panel names the chat it keeps a page of.
    m_shown = KeptPage{};
    m_keptSent = false;
    Json::Value body(Json::objectValue);
    body["pin"] = pin;
    body["app"] = app;
    body["gid"] = gid;
    CReceptMsg msg = CReceptMsg::NewPush("change_session", kReceptionFrame, withSessionType(std::move(body)));
    send(msg, kReceptionFrame);
}

// Leaves m_shown and the kept pages alone: firstPageMessages has just stored its page when it
// calls this.
void ReceptResponse::ReceptFrameCleanMsg()
{
    CReceptMsg msg = CReceptMsg::NewPush("clean_msg", kReceptionFrame, Json::Value());
    send(msg, kReceptionFrame);
}

void ReceptResponse::ReceptFrameEmptyPin()
{
    // With no chat open, a first page still on its way has no name to be kept under.
    m_shown = KeptPage{};
    m_keptSent = false;
    CReceptMsg msg = CReceptMsg::NewPush("empty_pin", kReceptionFrame, Json::Value());
    send(msg, kReceptionFrame);
}

void ReceptResponse::ReceptFrameKeyEvent(const std::string& key, int ctrl, int shift)
{
    Json::Value body(Json::objectValue);
    body["key"] = key;
    body["ctrl"] = ctrl;
    body["shift"] = shift;
    CReceptMsg msg = CReceptMsg::NewPush("key_event", kReceptionFrame, std::move(body));
    send(msg, kReceptionFrame);
}

void ReceptResponse::ReceptFrameUpdateCommonParam(const std::string& localEmojiPath, const std::string& imageMulti,
                                                  int dpiValue, bool rememberPosition)
{
    Json::Value common(Json::objectValue);
    common["localEmojiPath"] = localEmojiPath;
    common["imageMulti"] = imageMulti;
    common["dpiValue"] = dpiValue;
    common["rememberPosition"] = rememberPosition;
    Json::Value body(Json::objectValue);
    body["common"] = std::move(common);
    // The settings are compared as one object: a change of dpiValue alone sends all four again.
    tellOnce("common", std::move(body));
}

void ReceptResponse::ReceptFrameUpdateFontParam(int fontSize, bool fontBold, const std::string& fontZaved,
                                                const std::string& fontCustomerZaved,
                                                const std::string& fontWaiterZaved)
{
    tellOnce("font", frames::fontBody(fontSize, fontBold, fontZaved, fontCustomerZaved, fontWaiterZaved));
}

void ReceptResponse::ReceptFrameUpdateRedPacketState(const std::string& msgId, const std::string& redPacketId,
                                                     int state)
{
    Json::Value body(Json::objectValue);
    body["msgId"] = msgId;
    body["redPacketId"] = redPacketId;
    body["state"] = state;
    // send knows this type by its text and forgets the kept page for it, as the packet's state
    // there is out of date; change both together.
    CReceptMsg msg = CReceptMsg::NewPush("update_redpacket_state", kReceptionFrame, std::move(body));
    send(msg, kReceptionFrame);
}

void ReceptResponse::ReceptFrameUpdateUser(const std::string& key, const std::string& pin, const std::string& app,
                                           const std::string& name, const std::string& maskPin,
                                           const std::string& sid, const std::string& userName)
{
    Json::Value user(Json::objectValue);
    user["pin"] = pin;
    user["app"] = app;
    user["name"] = name;
    user["maskPin"] = maskPin;
    user["sid"] = sid;
    user["userName"] = userName;
    Json::Value body(Json::objectValue);
    // The key becomes the member's name, so "customer" gives a body {"customer": {...}}. Sent at
    // every call, unlike the agent's details, which go through tellOnce.
    body[key] = std::move(user);
    CReceptMsg msg = CReceptMsg::NewPush("update_user", kReceptionFrame, std::move(body));
    send(msg, kReceptionFrame);
}

void ReceptResponse::ReceptFrameUpdateWaiter(const std::string& pin, const std::string& app, const std::string& name,
                                             const std::string& aid, const std::string& venderId, int mallType,
                                             const std::string& badge)
{
    Json::Value waiter(Json::objectValue);
    waiter["pin"] = pin;
    waiter["app"] = app;
    waiter["name"] = name;
    waiter["aid"] = aid;
    waiter["venderId"] = venderId;
    waiter["mallType"] = mallType;
    waiter["badge"] = badge;
    Json::Value body(Json::objectValue);
    body["waiter"] = std::move(waiter);
    tellOnce("waiter", std::move(body));
}

void ReceptResponse::tellOnce(const std::string& part, Json::Value body)
{
    // A part not told yet starts as null, which equals no object, so its first push goes out. The
    // same body again is dropped.
    Json::Value& told = m_told[part];
    if (told == body)
        return;
    // Copied before the body is moved into the push. It is noted as told even if send drops the
    // push; the clearing in onReceptFrameMounted makes up for that.
    told = body;
    CReceptMsg msg = CReceptMsg::NewPush("update_user", kReceptionFrame, std::move(body));
    send(msg, kReceptionFrame);
}

void ReceptResponse::onReceptFrameMounted()
{
    // Stays true from the first mount on, which is why showAfterSaleOutOfWarranty looks for the
    // view as well.
    m_mounted = true;
    // Sends nothing itself: the next update of each part goes out again, even if unchanged.
    m_told.clear();
}

void ReceptResponse::ReceptSelectMoreMsg(const std::string& messageIdList)
{
    Json::Value body;
    JSONUtils::put("messageIdList", messageIdList, body);
    CReceptMsg msg = CReceptMsg::NewPush("select_more", kReceptionFrame, std::move(body));
    send(msg, kReceptionFrame);
}

void ReceptResponse::ReceptUserSetting(const std::string& settingCode, int settingIntValue)
{
    Json::Value body(Json::objectValue);
    body["settingCode"] = settingCode;
    body["settingIntValue"] = settingIntValue;
    CReceptMsg msg = CReceptMsg::NewPush("user_setting", kReceptionFrame, std::move(body));
    send(msg, kReceptionFrame);
}

void ReceptResponse::SetFreeLoginUrl(const std::string& url, const std::string& viewName)
{
    Json::Value body(Json::objectValue);
    body["url"] = url;
    // The type decides in send that "url" is named to pushToFrame; with another type or member
    // name that would be lost.
    CReceptMsg msg = CReceptMsg::NewPush("free_login_url", viewName, std::move(body));
    send(msg, viewName);
}

void ReceptResponse::SetReceptFrameServerTime()
{
    Json::Value body(Json::objectValue);
    body["serverTime"] = Json::UInt64(TimeCorrector::currentTimestamp());
    body["serverTimeStr"] = TimeCorrector::timeFormatString();
    CReceptMsg msg = CReceptMsg::NewPush("server_time", kReceptionFrame, std::move(body));
    send(msg, kReceptionFrame);
}

void ReceptResponse::SetScreenshotReady(const std::string& viewName)
{
    CReceptMsg msg = CReceptMsg::NewPush("screenshot_ready", viewName, Json::Value(Json::objectValue));
    send(msg, viewName);
}

void ReceptResponse::ShowRecommendAnswerInRecept(int type, const Json::Value& answerObj)
{
    Json::Value body(Json::objectValue);
    body["answerObj"] = answerObj;
    body["type"] = type;
    CReceptMsg msg = CReceptMsg::NewPush("show_recommend_answer", kReceptionFrame, std::move(body));
    send(msg, kReceptionFrame);
}

void ReceptResponse::UpdateMsgInRecept(const Json::Value& messages)
{
    // Uses the download last stored by SetHistoryDownloadFileParam, with empty fields before the
    // first.
    CReceptMsg msg = CReceptMsg::NewPush("update_msg", kReceptionFrame,
                                         withSessionType(frames::updateBody(messages, m_downloadMsg)));
    send(msg, kReceptionFrame);
}

void ReceptResponse::UpdateMsgInRecept(const std::string& message, const std::string& localUrl,
                                       const std::string& progress)
{
    CReceptMsg msg = CReceptMsg::NewPush("update_msg", kReceptionFrame,
                                         withSessionType(frames::oneMessageBody(message, localUrl, progress)));
    send(msg, kReceptionFrame);
}

void ReceptResponse::materialSpaceResponce(const Json::Value& answer)
{
    CReceptMsg msg = CReceptMsg::NewPush("material_space_responce", frames::kMaterialSpaceFrame, answer);
    // Another page than the reception's, so send neither holds it back nor touches the kept pages.
    send(msg, frames::kMaterialSpaceFrame);
}

void ReceptResponse::SwitchMainWebPage(const std::string& path)
{
    Json::Value body(Json::objectValue);
    body["path"] = path;
    CReceptMsg msg = CReceptMsg::NewPush("switch_web_page", frames::kMainWebFrame, std::move(body));
    send(msg, frames::kMainWebFrame);
}

// Must build the same type and body as SwitchMainWebPage. The JSON text stands as the call's
// argument, and a quote in the path is escaped by the JSON writer. The caller runs the script.
std::string ReceptResponse::BuildSwitchMainWebPageJs(const std::string& path)
{
    Json::Value body(Json::objectValue);
    body["path"] = path;
    CReceptMsg msg = CReceptMsg::NewPush("switch_web_page", frames::kMainWebFrame, std::move(body));
    return "onMasterMessage(" + JSONUtils::stringFromJSON(msg.TakeJson()) + ");";
}

void ReceptResponse::showAfterSaleOutOfWarranty(const Json::Value& event)
{
    if (!event.isObject()) {
        LOG_WARN("after sale out of warranty, body is invalid");
        return;
    }
    // Checked ahead of the session mark: an event dropped here leaves the mark unset too.
    if (!m_mounted || !VORQBrowser::Instance()->GetCefViewFromMap(QString::fromLatin1(kReceptionFrame))) {
        LOG_WARN("after sale out of warranty, recept frame is not ready, drop event");
        return;
    }
    const std::string sid = JSONUtils::optString("sid", event, "");
    const std::string customerPin = JSONUtils::optString("customerPin", event, "");
    // Without a sid, or without the core, only the mark is skipped; the page is still sent the
    // event.
    if (sid.empty()) {
        LOG_WARN("after sale out of warranty, sid is empty");
    } else if (std::shared_ptr<VORQCore> core = VORQCore::shareInstance()) {
        if (std::shared_ptr<SessionService> sessions = core->sessionService())
            sessions->updateAfterSaleMark(QString::fromStdString(sid), QString::fromStdString(customerPin), true);
    }
    CReceptMsg msg = CReceptMsg::NewPush("show_overdue_after_sale_confirm", kReceptionFrame, event);
    send(msg, kReceptionFrame);
}

// Stores a copy, so the caller's record may go after the call. Null leaves the earlier pull in
// place.
void ReceptResponse::SetReceptPullMsgParam(const ReceptPullMsg* msg)
{
    if (msg)
        m_pullMsg = *msg;
}

void ReceptResponse::PasteScreenshot(const std::string& viewName)
{
    ICefWebWidget* widget = VORQBrowser::Instance()->GetCefViewFromMap(QString::fromStdString(viewName));
    if (!widget)
        return;
    // Focus comes before the paste, and is given even when the widget has no web view to paste
    // into.
    widget->SetBrowserFocus();
    if (ICefWebView* view = widget->GetCefWebView())
        view->Paste();
}

} // namespace vorq
