// The chat panel's construction, layout, splitter sizes, context menu and sending entry
// points. Switching and the observers are in ReceptionChatPanelSwitch.cpp, the pages'
// requests in ReceptionChatPanelRequests.cpp and ReceptionChatPanelPlugins.cpp.
#include "ReceptionChatPanelWidgetPrivate.h"

#include "ReceptionChatAreaHeadWidget.h"
#include "ReceptionChatAreaWidget.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/plugin/PluginResponse.h"
#include "vorq_cef_business/reception/HistoryResponse.h"
#include "vorq_cef_business/reception/ReceptResponse.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/SignalCenter.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/Toast.h"

#include <json/value.h>

#include <QAction>
#include <QCursor>
#include <QResizeEvent>

namespace vorq {

namespace {

// Stored heights outside these design ranges fall back to the defaults.
struct PanelHeightRange
{
    // Both ends count as inside the range. The numbers are design units; panelHeightInRange passes
    // them through DpiTool::scaleDefault before comparing, so they must not be scaled here as
    // well.
    int low;
    int high;
};
constexpr PanelHeightRange kPanelHeadRange{32, 300};
constexpr PanelHeightRange kPanelMessagesRange{180, 3000};
constexpr PanelHeightRange kPanelInputRange{140, 500};
// The three defaults act as weights rather than exact heights, because changePanelSizes hands them
// to setSizes. They add up to 434, so the input box asks for 170/434 of the splitter, about 39
// percent, before the children's own limits apply.
constexpr int kPanelDefaultHead = 64;
constexpr int kPanelDefaultMessages = 200;
constexpr int kPanelDefaultInput = 170;

// The value is compared as it was stored, in the pixels that sizes() reported, so the bounds are
// the side that gets scaled. If scaleDefault leaves numbers unchanged, a head of 32 or 300 passes,
// while 31 or 301 fails.
bool panelHeightInRange(int value, const PanelHeightRange& range)
{
    return value >= DpiTool::scaleDefault(range.low) && value <= DpiTool::scaleDefault(range.high);
}

} // namespace

// The clock starts as TimeCorrector::tickCount, so timing code can call m_clock without a setClock
// call having come first.
ReceptionChatPanelWidget::Private::Private(ReceptionChatPanelWidget* owner)
    : q(owner)
    , m_alive(std::make_shared<WeakFlag>())
    , m_clock(&TimeCorrector::tickCount)
{
}

bool ReceptionChatPanelWidget::Private::isCurrentCustomer(const QString& app, const QString& pin) const
{
    // Both parts must match: the same pin under another app is a different customer. The app is
    // compared exactly, while the pin goes through TextUtils::isEqual, so use this helper instead
    // of comparing pins directly.
    return app == m_currentSession.appID && TextUtils::isEqual(pin, m_currentSession.pin);
}

bool ReceptionChatPanelWidget::Private::isCurrentSession(const QString& sessionId) const
{
    // The empty check matters when the current session has no id: without it, a request carrying
    // an empty id would count as belonging to that session.
    return !sessionId.isEmpty() && sessionId == m_currentSession.sessionID;
}

void ReceptionChatPanelWidget::Private::toast(int level, const QString& text, bool atCursor)
{
    Toast::show(level, text, q, atCursor, 2000);
}

ReceptionChatPanelWidget::ReceptionChatPanelWidget(ChatPanelViewDelegate viewDelegate, QWidget* parent)
    : QSplitter(parent)
    , d(std::make_unique<Private>(this))
{
    // The delegate is moved into the private data before the children are built, so the head and
    // the input box must take their parts from d->m_viewDelegate. The parameter is left in a
    // moved-from state after this line.
    d->m_viewDelegate = std::move(viewDelegate);
    // The result may be null when the core has no chat service to give, which is why slots such as
    // slotMenuClear and SlotReceptSendMsg test m_chatService before using it.
    d->m_chatService = fromCore<&VORQCore::chatService>();
    VORQCefBusiness* business = VORQCefBusiness::Instance();
    d->m_receptResponse = business->GetReceptResponse();
    d->m_pluginResponse = business->GetPluginResponse();
    d->m_historyResponse = business->GetHistoryResponse();

    LOG_INFO("vorq::ReceptionChatPanelWidget::init" << " enter");
    setOrientation(Qt::Vertical);
    setHandleWidth(2);
    // With collapsing off, dragging a handle stops at a child's minimum height instead of folding
    // the child to zero.
    setChildrenCollapsible(false);
    // Creation order is layout order: a QSplitter takes in child widgets as they are created with
    // it as parent. changePanelSizes and slotSplitterMoved both rely on index 0 being the head, 1
    // the message area and 2 the input box, so a new child or a swap here has to be matched there.
    d->m_head = new ReceptionChatAreaHeadWidget(d->m_viewDelegate.head, this);
    d->m_area = new ReceptionChatAreaWidget(this);
    d->m_editBox = new ReceptionEditBoxWidget(d->m_viewDelegate.editBox, this);
    connect(d->m_area, &ReceptionChatAreaWidget::sigClickedEmoji, d->m_editBox,
            &ReceptionEditBoxWidget::slotClickedEmojName);
    connect(d->m_area, &ReceptionChatAreaWidget::sigShowGroupNotice, this,
            &ReceptionChatPanelWidget::slotShowGroupNotice);

    connect(d->m_head, &ReceptionChatAreaHeadWidget::sigShowGroupDetail, this,
            &ReceptionChatPanelWidget::slotShowGroupDetail);
    connect(d->m_editBox, &ReceptionEditBoxWidget::sigChangeQuickReplyShow, this,
            &ReceptionChatPanelWidget::sigChangeQuickReplyShow);
    connect(d->m_editBox, &ReceptionEditBoxWidget::sigChangeHistoryRecordShow, this,
            &ReceptionChatPanelWidget::sigChangeHistoryRecordShow);
    connect(d->m_editBox, &ReceptionEditBoxWidget::sigSendRedPackDialog, this,
            &ReceptionChatPanelWidget::slotSendRedPackDialog);
    connect(d->m_editBox, &ReceptionEditBoxWidget::sigOpenMaterialSpace, this,
            &ReceptionChatPanelWidget::slotOpenMaterialSpace);
    using B = VORQCefBusiness;
    using P = ReceptionChatPanelWidget;
    // The business object is a shared instance that can outlive the panel. Qt drops these
    // connections when the panel is destroyed, so the destructor only has to take off the
    // observers and the listener registered with core services.
    connect(business, &B::SigReceptPullDownRefresh, this, &P::slotReceptPullDownRefresh);
    connect(business, &B::SigPluginFrameSendMsg, this, &P::slotPluginFrameSendTextMsg);
    connect(business, &B::SigReceptDownloadFile, this, &P::slotReceptDownloadFile);
    connect(business, &B::SigReceptRevokeMsg, this, &P::slotReceptRevokeMsg);
    connect(business, &B::SigReceptReSendMsg, this, &P::slotReceptReSendMsg);
    connect(business, &B::SigWebViewMenuClick, this, &P::slotMenuClick);
    connect(business, &B::SigPlugDidMount, this, &P::slotPlugDidMount);
    connect(business, &B::SigOpenAttachFile, this, &P::slotReceptOpenAttachFile);
    connect(business, &B::SigPluginFrameSendRawMsg, this, &P::slotPluginFrameSendRawMsg);
    connect(business, &B::SigReceptScroll, this, &P::slotReceptScroll);
    connect(business, &B::SigReceptSaveFile, this, &P::slotReceptSaveFile);
    connect(business, &B::SigReceptSendRecommendMsg, this, &P::slotReceptSendRecommendMsg);
    connect(business, &B::SigShowImageFromUrl, this, &P::slotPluginShowImage);
    connect(business, &B::SigReceptInsertEmoji, this, &P::slotReceptInsertEmoji);
    connect(business, &B::SigHistoryGoto, this, &P::slotHistorySearchGoto);
    connect(business, &B::SigReceptSendUrgeOrder, this, &P::slotReceptUrgeOrder);
    connect(business, &B::SigReceptSendUrgeAction, this, &P::slotReceptUrgeAction);
    connect(business, &B::SigCallServerSendMsg, this, &P::slotReceptCallServerSendMsg);
    connect(business, &B::SigPluginFrameShowDialog, this, &P::slotPluginFrameShowDialog);
    connect(business, &B::SigReceptUrgeSetting, this, &P::slotReceptUrgeSetting);
    connect(business, &B::SigPluginFrameVELMORAnswerData, this, &P::slotPluginFrameVELMORAnswerData);
    connect(business, &B::SigReceptUpdateLocalData, this, &P::slotReceptUpdateLocalData);
    connect(business, &B::SigRobotMsgOperation, this, &P::slotRobotMsgOperation);
    connect(business, &B::SigReceptHistoryQueryRange, this, &P::slotReceptHistoryQueryRange);
    connect(business, &B::SigReceptSendMsg, this, &P::SlotReceptSendMsg);
    connect(business, &B::SigDeleteNoticeAssistant, this, &P::slotDeleteNoticeAssistant);
    connect(business, &B::SigReceptMsgReport, this, &P::slotReceptMsgReport);
    connect(business, &B::SigReceptQVLBurypoint, this, &P::slotReceptQVLBurypoint);
    connect(business, &B::SigRetranslateMsg, this, &P::slotRetranslateMsg);
    connect(business, &B::SigRecommendOperate, this, &P::slotRecommendOperate);
    connect(business, &B::SigMagicianSubmit, this, &P::slotMagicianSubmit);
    connect(business, &B::SigCreateTodoMsg, this, &P::slotCreateTodo);
    connect(business, &B::SigOpenFeedback, this, &P::slotOpenFeedback);
    connect(VORQBrowser::Instance(), &VORQBrowser::SigWebKeyEvent, this, &P::slotWebKeyEvent);
    // Qt emits splitterMoved when a handle is moved, not when setSizes is called, so restoring the
    // stored layout does not send it straight back out as a change.
    connect(this, &QSplitter::splitterMoved, this, &P::slotSplitterMoved);
    connect(d->m_head, &ReceptionChatAreaHeadWidget::sigCreateTodo, this, &P::slotCreateTodoFun);
    SignalCenter* center = SignalCenter::instance();
    connect(center, &SignalCenter::sigResend, this, &P::slotReceptReSendRiskMsg);
    // This one goes directly to the input box, whereas the negative-service edit below passes
    // through a slot of the panel.
    connect(center, &SignalCenter::sigEdit, d->m_editBox, &ReceptionEditBoxWidget::slotReceptReEditMsg);
    connect(center, &SignalCenter::sigNegativeServiceResend, this, &P::slotReceptReSendNegativeServiceMsg);
    connect(center, &SignalCenter::sigNegativeServiceEdit, this, &P::slotNegativeServiceEdit);
    connect(business, &B::SigUserSettings, this, &P::slotUserSettings);
    connect(business, &B::SigOverShopTransfer, this, &P::slotOverShopTransfer);

    // The order counts here. adjustForDpi dereferences the three children, so it has to follow
    // their creation, and it sets the height limits that setSizes must respect once InitLayout
    // gets its answer.
    adjustForDpi();
    d->addNoticeAssistantObserver();
    d->addSessionSwitchObserver();
    d->addLoginStateChangeObserver();
    d->addSessionCloseObserver();
    d->updateReceptWaiterInfo();
    InitLayout();
    LOG_INFO("vorq::ReceptionChatPanelWidget::init" << " leave");
}

ReceptionChatPanelWidget::~ReceptionChatPanelWidget()
{
    // The flag goes first, before any observer is removed, so that whoever watches it weakly sees
    // the panel as gone for the whole teardown.
    d->m_alive.reset();
    // The core may already be gone when the panel is destroyed. The removals in this block are
    // then skipped, and the observer pointers are just cleared below.
    if (const std::shared_ptr<VORQCore> core = VORQCore::shareInstance()) {
        if (const auto sessions = core->sessionService(); sessions && d->m_switchObserver)
            sessions->remvoeSwitchObserver(d->m_switchObserver);
        if (const auto sessions = core->sessionService())
            sessions->removeSessionCloseObserver(d->m_closeObserverToken);
        if (const auto waiter = core->waiterService()) {
            if (d->m_consultObserver)
                waiter->removeConsultObserver(d->m_consultObserver);
            d->removeCustomerInfoObserver();
        }
        d->removeUserObserver();
        // A session observer is removed by the type and id it was registered under. These are kept
        // in m_sessionObserverKeys, apart from m_currentSession, so removal does not depend on
        // which session is current. The group observer keeps its own id for the same reason.
        if (const auto sessions = core->sessionService(); sessions && d->m_sessionObserver)
            sessions->removeSessionObserver(d->m_sessionObserverKeys.sessionType, d->m_sessionObserverKeys.sessionID,
                                            d->m_sessionObserver);
        if (const auto groups = core->groupService(); groups && d->m_groupObserver)
            groups->removeGroupObserver(d->m_groupObserverId, d->m_groupObserver);
        if (const auto login = core->loginService(); login && d->m_loginObserver)
            login->removeLoginObserver(d->m_loginObserver);
    }
    d->m_switchObserver = nullptr;
    d->m_consultObserver = nullptr;
    d->m_sessionObserver = nullptr;
    d->m_groupObserver = nullptr;
    d->m_loginObserver = nullptr;
    // The history listener is filed under its chat id, and an empty id means there is none to
    // remove. This uses the panel's own chat service pointer, so it does not need the core
    // instance above.
    if (d->m_historyResponse && d->m_chatService && !d->m_historyChatId.empty())
        d->m_chatService->removeChatListener(d->m_historyChatId);
}

void ReceptionChatPanelWidget::setClock(Clock clock)
{
    // An empty function restores the default clock. Storing it as it is would make the next call
    // of m_clock throw std::bad_function_call.
    d->m_clock = clock ? std::move(clock) : Clock(&TimeCorrector::tickCount);
}

void ReceptionChatPanelWidget::adjustForDpi()
{
    // The head's height is fixed, so the splitter cannot give it more or less than this, whatever
    // weight changePanelSizes passes. Height left over goes to the message area and the input box,
    // the latter within its minimum and maximum.
    d->m_head->setFixedHeight(DpiTool::scaleDefault(52));
    d->m_area->setMinimumHeight(DpiTool::scaleDefault(200));
    d->m_editBox->setMinimumHeight(DpiTool::scaleDefault(170));
    d->m_editBox->setMaximumHeight(DpiTool::scaleDefault(500));
}

void ReceptionChatPanelWidget::InitLayout()
{
    // Without a setting service no sizes are requested, and the splitter keeps the division Qt
    // gives it.
    const std::shared_ptr<SettingService> settings = fromCore<&VORQCore::settingService>();
    if (!settings)
        return;
    // The answer comes through a callback, so changePanelSizes may run after this method has
    // returned. It is wrapped in guarded because it captures the panel.
    settings->getWindowSize(d->guarded([this](bool found, QWindowSize size) { changePanelSizes(found, size); }));
}

void ReceptionChatPanelWidget::changePanelSizes(bool found, const QWindowSize& size)
{
    const QReceptionChatLayout& stored = size.receptionChatLayout;
    int head = stored.chatTitle;
    int messages = stored.chatMsg;
    int input = stored.chatInput;
    // The three heights stand or fall together: one value out of range discards the other two as
    // well, so the weights come from a single layout. For example, with unscaled bounds a stored
    // 52, 600, 120 is replaced by 64, 200, 170, because 120 is below the input minimum of 140.
    if (!found || !panelHeightInRange(head, kPanelHeadRange) || !panelHeightInRange(messages, kPanelMessagesRange) || !panelHeightInRange(input, kPanelInputRange)) {
        head = DpiTool::scaleDefault(kPanelDefaultHead);
        messages = DpiTool::scaleDefault(kPanelDefaultMessages);
        input = DpiTool::scaleDefault(kPanelDefaultInput);
    }
    LOG_DEBUG("set chat panel sizes " << head << "," << messages << "," << input);
    // Proportions: the splitter shares out its height within the children's limits.
    setSizes({head * 100, messages * 100, input * 100});
}

void ReceptionChatPanelWidget::resizeEvent(QResizeEvent* event)
{
    // The base class lays out the children first, so receivers of sigResize find them already at
    // their new geometry.
    QSplitter::resizeEvent(event);
    emit sigResize(event->size(), event->oldSize());
}

void ReceptionChatPanelWidget::slotSplitterMoved(int, int)
{
    const QList<int> heights = sizes();
    // The indexes below assume exactly the head, the message area and the input box. With any
    // other number of children nothing is reported, rather than heights under the wrong names.
    if (heights.size() != 3)
        return;
    QReceptionChatLayout layout;
    layout.chatTitle = heights[0];
    layout.chatMsg = heights[1];
    layout.chatInput = heights[2];
    // The heights are sent as sizes() gives them, in actual pixels; changePanelSizes expects the
    // same unit when they come back.
    emit sigUpdateReceptionChatLayoutConfig(layout);
}

void ReceptionChatPanelWidget::slotMenuClick(const QString& pluginId, const QString&)
{
    // The page is remembered before the menu opens because the triggered signals do not carry it;
    // slotMenuClear and slotMenuRefresh read it from here.
    d->m_menuPage = pluginId;
    auto* menu = new Menu(100, 14, this);
    QAction* clear = menu->addAction(QIcon(QStringLiteral(":/svg/menu/clean.svg")), tr("Clear"));
    connect(clear, &QAction::triggered, this, &ReceptionChatPanelWidget::slotMenuClear);
    QAction* refresh = menu->addAction(QIcon(QStringLiteral(":/svg/menu/refresh.svg")), tr("Refresh"));
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    connect(refresh, &QAction::triggered, this, &ReceptionChatPanelWidget::slotMenuRefresh);
    NestedLoop loop(this);
    // exec blocks until the menu closes, and the chosen action's slot runs inside that call. Other
    // events are handled meanwhile, so the panel's state after this line may differ from the state
    // before it.
    menu->exec(Menu::openingPoint());
    // Each click builds a new menu with the panel as parent. Without this call the old ones would
    // pile up until the panel itself is destroyed.
    menu->deleteLater();
}

void ReceptionChatPanelWidget::slotMenuClear()
{
    if (!d->m_chatService)
        return;
    // Each page has its own chat id, so the remembered page decides which chat is cleared and
    // which session update follows. For any other page id the action does nothing.
    if (d->m_menuPage == QLatin1String("reception_frame_webview")) {
        d->m_chatService->clearScreen(d->m_chatId);
        d->updateReceptSession();
        VORQCore::clickBuryingPoint("Tallo_Chat_Clear", d->m_sid);
    } else if (d->m_menuPage == QLatin1String("history_frame_webview")) {
        d->m_chatService->clearScreen(d->m_historyChatId);
        updateHistorySession();
    }
}

void ReceptionChatPanelWidget::slotMenuRefresh()
{
    const bool reception = d->m_menuPage == QLatin1String("reception_frame_webview");
    if (!reception && d->m_menuPage != QLatin1String("history_frame_webview"))
        return;
    // The view is looked up by page id at the time of the click and may not exist. The reception
    // click is still recorded in that case, since it counts the request and not the reload.
    if (ICefWebWidget* view = VORQBrowser::Instance()->GetCefViewFromMap(d->m_menuPage))
        view->Reload();
    if (reception)
        VORQCore::clickBuryingPoint("Tallo_Chat_Refresh", d->m_sid);
}

void ReceptionChatPanelWidget::slotWebKeyEvent(uint keyCode, uint modifier)
{
    if (AppSetting* settings = AppSetting::instance())
        settings->handleWebKeyEvent(keyCode, modifier);
}

void ReceptionChatPanelWidget::SlotReceptSendMsg(const QString& content, const QString& type, const QString& chatInfo)
{
    // Empty content, types other than "text" and a missing chat service end the request silently;
    // the page gets no answer from here.
    if (content.isEmpty() || type != QLatin1String("text") || !d->m_chatService)
        return;
    Json::Value part(Json::objectValue);
    part["type"] = "text";
    part["content"] = content.toStdString();
    Json::Value parts(Json::arrayValue);
    parts.append(part);
    Json::Value info;
    // Text that does not parse, or parses to something other than an object such as an array or a
    // number, is replaced by an empty object. Setting a named member on such a value is an error
    // in JsonCpp.
    if (!JSONUtils::parseJSON(chatInfo.toStdString(), info) || !info.isObject())
        info = Json::Value(Json::objectValue);
    // This overwrites a "source" that the page may have put in chatInfo; its other members are
    // passed on unchanged.
    info["source"] = "reception send";
    d->m_chatService->sendMessageByJson(d->m_chatId, std::string(), parts, std::string(),
                                        JSONUtils::stringFromJSON(info),
                                        d->guarded([this](int code) { d->m_editBox->showSendFailed(code); }));
}

void ReceptionChatPanelWidget::addQuickReply(int kind, uint64_t group, uint64_t phrase, const QString& content,
                                             const QString& url, const QString& path)
{
    if (!d->m_editBox)
        return;
    d->m_editBox->addOneQuickReply(kind, group, phrase, content, url, path);
    static const char* const kEvents[] = {"Tallo_QuickReply_OwnSend", "Tallo_QuickReply_TeamSend",
                                          "Tallo_QuickReply_CardSend"};
    // Kinds start at 1 and the table at 0, so kind 2 picks kEvents[1], the team event. The range
    // check keeps the index inside the table: a kind of 0 or 4 still reaches the input box and the
    // service record below, but has no click event.
    if (kind >= 1 && kind <= 3)
        VORQCore::clickBuryingPoint(kEvents[kind - 1], d->m_sid);
    if (const auto points = fromCore<&VORQCore::buryingPoint>())
        points->quickReplyBuryingPoint(d->m_sid.toStdString(), "点击", kind, content.toStdString(),
                                       std::to_string(group), std::string());
}


// The three child widgets belong to the panel through Qt's parent ownership, so callers may use
// these pointers but must not delete them or keep them past the panel's life.
ReceptionChatAreaHeadWidget* ReceptionChatPanelWidget::head() const
{
    return d->m_head;
}

ReceptionChatAreaWidget* ReceptionChatPanelWidget::area() const
{
    return d->m_area;
}

ReceptionEditBoxWidget* ReceptionChatPanelWidget::editBox() const
{
    return d->m_editBox;
}

// The reference is to the live member, not a snapshot. Copy the value if it has to survive a
// session switch or the panel; the same holds for the other getters below that return references.
const std::string& ReceptionChatPanelWidget::chatId() const
{
    return d->m_chatId;
}

const std::string& ReceptionChatPanelWidget::historyChatId() const
{
    return d->m_historyChatId;
}

const QSessionInfo& ReceptionChatPanelWidget::currentSession() const
{
    return d->m_currentSession;
}

const QString& ReceptionChatPanelWidget::sid() const
{
    return d->m_sid;
}

} // namespace vorq
