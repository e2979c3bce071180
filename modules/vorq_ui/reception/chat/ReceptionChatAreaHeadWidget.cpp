#include "ReceptionChatAreaHeadWidget.h"

#include "AttachmentDownloader.h"
#include "ReceptionChatUserWidget.h"
#include "ReceptionEditBoxWidget.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/reception/ReceptResponse.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/MessageUtil.h"
#include "vorq_ui/SignalCenter.h"
#include "vorq_ui/group/InviteMembersDialog.h"
#include "vorq_ui/reception/AskedChat.h"
#include "vorq_ui/reception/black/AddBlacklistWidget.h"
#include "vorq_ui/reception/phoneAndMsgs/messages/MessageDialog.h"
#include "vorq_ui/reception/phoneAndMsgs/messages/SmsAccountChecker.h"
#include "vorq_ui/reception/phoneAndMsgs/phone/PhoneHandle.h"
#include "vorq_ui/reception/tipOff/TipOffManageDialog.h"
#include "vorq_ui/reception/tipOff/TipOffResultDialog.h"
#include "vorq_ui/reception/transfer/TransferDialog.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/title/RobotSwitchWidget.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/UserHeadWidget.h"
#include "vorq_ui_base/ZorvanShortcut.h"
#include "vorq_base/LogMask.h"

#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace vorq {

namespace {

const char kInitName[] = "vorq::ReceptionChatAreaHeadWidget::init";
constexpr u64 kInitThresholdMs = 500;
// How long the report form stays up after it has been sent, before slotShowTipOffResult closes it.
constexpr int kTipOffDialogCloseMs = 1000;
constexpr int kRedPacketDelayMs = 50;
// Customers of this app can be transferred and reported but not called or texted:
// showCustomerTools hides both phone buttons for them.
const char kEimApp[] = "eim.customer";


ReportedMsg reportedOf(const SelectMsg& msg)
{
    // Copies one message picked in the chat page into the form's own record type. The time changes
    // from a number to display text on the way; the other fields pass unchanged.
    ReportedMsg record;
    record.pin = msg.pin;
    record.app = msg.app;
    record.time = TextUtils::timestampToString(u64(msg.time), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    record.data = msg.data;
    record.msgId = msg.msgId;
    record.sid = msg.sid;
    return record;
}

// The report form takes pointers and copies what they point at.
void giveRecords(TipOffDialog* dialog, std::vector<ReportedMsg>& records)
{
    // The loop below must take each record by reference: the pointers then lead to the caller's
    // vector elements, not to a loop copy that is gone after its turn. The vector must not grow or
    // shrink until setSelectMsgs has returned.
    QList<ReportedMsg*> pointers;
    for (ReportedMsg& record : records)
        pointers.append(&record);
    dialog->setSelectMsgs(pointers);
}

} // namespace

ReceptionChatAreaHeadWidget::ReceptionChatAreaHeadWidget(ChatHeadViewDelegate viewDelegate, QWidget* parent)
    : BaseWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
    , m_viewDelegate(std::move(viewDelegate))
{
    // Runs after m_alive and m_viewDelegate are set in the initializer list, so the slots
    // connected in init find both ready.
    init();
}

ReceptionChatAreaHeadWidget::~ReceptionChatAreaHeadWidget()
{
    // Callbacks hold only weak references to this flag, so dropping it here makes their expired()
    // test true before the rest of the object is torn down. A callback that captures this without
    // that test could touch a destroyed widget.
    m_alive.reset();
}

void ReceptionChatAreaHeadWidget::init()
{
    LOG_INFO(kInitName << " enter");
    const u64 start = TimeCorrector::tickCount();
    // The widgets have to exist first: the steps below hide, connect, measure and label them
    // through the member pointers without null checks.
    initUi();
    m_userCard->showCustomerTools(false);
    // No chat is open yet, so the buttons that need a customer or a group start hidden.
    // switchSession later shows the ones that fit the chat.
    for (PushButton* button : {m_relayButton, m_callButton, m_sendMsgButton, m_tipOffButton, m_groupDetailButton,
                               m_muteButton, m_addMemberButton})
        button->hide();
    initConnectSignals();
    initForDpi();
    adjustForLanguage();
    LOG_INFO(kInitName << " leave");
    const u64 end = TimeCorrector::tickCount();
    // Both the core and its reporting service may be absent; the timing is then dropped and the
    // widget is built all the same.
    if (std::shared_ptr<VORQCore> core = VORQCore::shareInstance()) {
        if (std::shared_ptr<BuryingPointService> burying = core->buryingPoint())
            burying->sendConsumeTooLongFunction(start, end, kInitThresholdMs, "ReceptionChatAreaHeadWidget::init");
    }
}

void ReceptionChatAreaHeadWidget::initUi()
{
    // The object name does more than identify the button: the style sheet can select on it, and
    // for the mute button it also carries the on or off state.
    auto button = [this](const char* name) {
        auto* made = new PushButton(this);
        made->setObjectName(QString::fromLatin1(name));
        made->setCursor(Qt::PointingHandCursor);
        return made;
    };
    auto label = [this](const char* name) {
        auto* made = new Label(this);
        made->setObjectName(QString::fromLatin1(name));
        made->setAlignment(Qt::AlignCenter);
        // Plain text keeps a tag name that happens to contain markup from being rendered as rich
        // text. The label stays hidden until showSessionTags or showIncomingCtn has something to
        // put in it.
        made->setTextFormat(Qt::PlainText);
        made->hide();
        return made;
    };

    m_avatar = new UserHeadWidget(this);
    m_avatar->showStatus(false);
    m_userCard = new ReceptionChatUserWidget(this);
    m_userCard->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_badReviewLabel = label("BadReviewLbl");
    m_incomingCtnLabel = label("IncomingCtnLbl");
    m_relayButton = button("RelayBtn");
    // Qt does not fire a button's shortcut while the button is disabled or hidden, so Ctrl+R
    // follows what setHandedOver and showCustomerTools decide for the click.
    m_relayButton->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_R));
    m_callButton = button("CallBtn");
    m_sendMsgButton = button("SendMsgBtn");
    m_addMemberButton = button("AddMemberBtn");
    m_muteButton = button("MuteOnBtn");
    m_todoButton = button("TodoBtn");
    m_todoButton->hide();
    m_trusteeshipButton = button("TrusteeshipBtn");
    m_trusteeshipButton->hide();
    m_tipOffButton = button("TipOffBtn");
    m_groupDetailButton = button("GroupDetailBtn");
    m_splitLine = new QFrame(this);
    m_splitLine->setObjectName(QStringLiteral("splitLine"));
    m_splitLine->setFrameShape(QFrame::VLine);
    m_splitLine->setFrameShadow(QFrame::Raised);
    m_splitLine->hide();
    m_robotSwitch = new RobotSwitchWidget(1, this);
    m_robotSwitch->setObjectName(QStringLiteral("RobotStatus"));
    m_robotSwitch->hide();

    auto* buttons = new QHBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{m_badReviewLabel, m_incomingCtnLabel, m_relayButton,
                                                          m_callButton, m_sendMsgButton, m_addMemberButton,
                                                          m_muteButton})
        buttons->addWidget(widget);
    // This stretch and the one after the split line share the free width, which keeps the
    // trusteeship button and its line between the left group and the right group.
    buttons->addStretch();
    buttons->addWidget(m_trusteeshipButton);
    buttons->addWidget(m_splitLine, 0, Qt::AlignVCenter);
    buttons->addStretch();
    buttons->addWidget(m_robotSwitch);
    buttons->addWidget(m_todoButton);
    buttons->addWidget(m_tipOffButton);

    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_userCard);
    // Even a zero spacing takes a place in the layout: the card is item 0, this is item 1 and the
    // button row is item 2. initForDpi fetches the row with itemAt(2), so removing this line or
    // adding an item before the row means changing the index there.
    column->addSpacing(0);
    column->addLayout(buttons);

    // The column must stay the second item here, after the avatar, because initForDpi reaches it
    // with itemAt(1).
    auto* root = new QHBoxLayout(this);
    root->addWidget(m_avatar);
    root->addLayout(column);
    root->addWidget(m_groupDetailButton);

    connect(m_todoButton, &QPushButton::clicked, this, &ReceptionChatAreaHeadWidget::slotSwitchTodo);
    connect(m_trusteeshipButton, &QPushButton::clicked, this,
            &ReceptionChatAreaHeadWidget::slotSwitchTrusteeshipState);
}

void ReceptionChatAreaHeadWidget::initConnectSignals()
{
    connect(m_callButton, &QPushButton::clicked, this, &ReceptionChatAreaHeadWidget::slotPhoneClicked);
    connect(m_sendMsgButton, &QPushButton::clicked, this, &ReceptionChatAreaHeadWidget::slotSendMsgClicked);
    connect(m_relayButton, &QPushButton::clicked, this, &ReceptionChatAreaHeadWidget::slotTransferClicked);
    connect(m_tipOffButton, &QPushButton::clicked, this, &ReceptionChatAreaHeadWidget::slotTipOffClicked);
    Accessibility::opensMenu(m_tipOffButton);
    connect(m_addMemberButton, &QPushButton::clicked, this, &ReceptionChatAreaHeadWidget::slotAddMemberClicked);
    connect(m_muteButton, &QPushButton::clicked, this, &ReceptionChatAreaHeadWidget::slotGroupMuteClicked);
    connect(m_groupDetailButton, &QPushButton::clicked, this, &ReceptionChatAreaHeadWidget::slotGroupDetailClicked);
    // These signals come from the embedded chat page and carry no chat key, so their slots act on
    // whichever chat is open when they arrive.
    VORQCefBusiness* business = VORQCefBusiness::Instance();
    connect(business, &VORQCefBusiness::SigReceptShowKeyTyping, this,
            &ReceptionChatAreaHeadWidget::slotShowKeyTyping);
    connect(business, &VORQCefBusiness::SigReceptTipOff, this, &ReceptionChatAreaHeadWidget::slotReceptMenuTipOff);
    connect(business, &VORQCefBusiness::SigReceptSelectMore, this,
            &ReceptionChatAreaHeadWidget::slotReceptSelectMore);
    connect(business, &VORQCefBusiness::SigReceptOpenRedPacket, this,
            &ReceptionChatAreaHeadWidget::slotReceptOpenRedPacket);
    connect(business, &VORQCefBusiness::SigPluginFrameCallOrSms, this,
            &ReceptionChatAreaHeadWidget::slotPluginFrameCallOrSms);
    if (AppSetting* settings = AppSetting::instance()) {
        // The setting's signal calls the slot directly and bypasses the button, so disabling the
        // button does not stop it; slotTransferClicked tests m_handedOver itself for that reason.
        connect(settings, &AppSetting::sigTransferDlgShow, this, &ReceptionChatAreaHeadWidget::slotTransferClicked);
        connect(settings, &AppSetting::sigTipOffCustomer, this, &ReceptionChatAreaHeadWidget::checkTipOffFunction);
    }
    SignalCenter* center = SignalCenter::instance();
    // A customer handed to another is theirs to transfer now.
    connect(center, &SignalCenter::sigSessionHandedOver, this, [this](const QString& chatKey) {
        // The signal is broadcast for all chats, so only a matching key counts. The empty test
        // covers the time before the first switchSession, when an empty key in the signal would
        // otherwise match.
        if (m_chatKey.empty() || chatKey.toStdString() != m_chatKey)
            return;
        setHandedOver(true);
    });
    connect(center, &SignalCenter::sigGlobalRobotStatus, this, &ReceptionChatAreaHeadWidget::slotRobotStatusChanged);
    connect(center, &SignalCenter::sigOffline, this, &ReceptionChatAreaHeadWidget::slotOffline);
    connect(m_robotSwitch, &RobotSwitchWidget::sigSessionRobotStatus, this,
            &ReceptionChatAreaHeadWidget::slotSwitchRobotStatus);
}

void ReceptionChatAreaHeadWidget::initForDpi()
{
    // Margins and sizes are computed anew from the design values on each call rather than from the
    // current sizes, so repeated calls through adjustForDpi do not add up.
    if (auto* root = qobject_cast<QHBoxLayout*>(layout()))
        root->setContentsMargins(DpiTool::scaleDefault(10), 0, DpiTool::scaleDefault(10), 0);
    // Walks down to the button row by position, since the layouts are not kept as members: item 1
    // of the root is the column, item 2 of the column is the row built in initUi.
    if (QLayoutItem* columnItem = layout() ? layout()->itemAt(1) : nullptr) {
        if (auto* column = qobject_cast<QVBoxLayout*>(columnItem->layout())) {
            if (auto* buttons = qobject_cast<QHBoxLayout*>(column->itemAt(2)->layout())) {
                buttons->setSpacing(DpiTool::scaleDefault(10));
                buttons->setContentsMargins(DpiTool::scaleDefault(6), 0, 0, 0);
            }
        }
    }
    m_avatar->setHeadSize(QSize(32, 32));
    // As tall as the card's lines, when they need more than the design's 20.
    m_userCard->setFixedHeight(std::max(DpiTool::scaleDefault(20), m_userCard->minimumSizeHint().height()));
    m_userCard->setMinimumWidth(DpiTool::scaleDefault(200));
    m_badReviewLabel->setMinimumWidth(DpiTool::scaleDefault(56));
    m_badReviewLabel->setFixedHeight(DpiTool::scaleDefault(18));
    m_incomingCtnLabel->setMinimumWidth(DpiTool::scaleDefault(85));
    m_incomingCtnLabel->setFixedHeight(DpiTool::scaleDefault(18));
    for (PushButton* button : {m_relayButton, m_callButton, m_sendMsgButton, m_tipOffButton, m_addMemberButton,
                               m_muteButton, m_todoButton, m_groupDetailButton})
        button->setFixedSize(DpiTool::scaleDefault(16), DpiTool::scaleDefault(16));
    m_trusteeshipButton->setFixedSize(DpiTool::scaleDefault(61), DpiTool::scaleDefault(18));
    m_splitLine->setFixedSize(DpiTool::scaleDefault(1), DpiTool::scaleDefault(12));
}

void ReceptionChatAreaHeadWidget::adjustForDpi()
{
    initForDpi();
}

void ReceptionChatAreaHeadWidget::adjustForLanguage()
{
    m_badReviewLabel->setToolTip(tr("The customer may leave negative feedback or file a complaint. \nPlease handle "
                                    "the situation patiently and actively resolve the issue"));
    // Named by what it does; the tooltip with the key is what a reader adds.
    m_relayButton->setAccessibleName(tr("Transfer"));
    m_tipOffButton->setToolTip(tr("report and add to blacklist"));
    // Passing the current value changes no state; it makes setHandedOver build its three tooltips
    // again in the new language.
    setHandedOver(m_handedOver);
    m_addMemberButton->setToolTip(tr("Add Member"));
    m_muteButton->setToolTip(tr("Mute Notifications"));
    m_groupDetailButton->setToolTip(tr("Group Info"));
    m_todoButton->setToolTip(tr("Todo"));
}

void ReceptionChatAreaHeadWidget::setHandedOver(bool handedOver)
{
    // Kept as a member as well as in the buttons, because requests from plug-ins and from the
    // transfer key do not go through a button and have to ask for it.
    m_handedOver = handedOver;
    // The customer is another agent's now: nothing here acts for them, and each tip says so.
    const QString handed = ReceptionEditBoxWidget::handedOverTip();
    // Transfer, call and text are the three that get disabled; the report button is left alone
    // here.
    for (PushButton* button : {m_relayButton, m_callButton, m_sendMsgButton})
        button->setEnabled(!handedOver);
    m_relayButton->setToolTip(handedOver ? handed
                                         : tr("%1 quick transfer")
                                               .arg(ShortcutKeyInfo::shortcutKeyString(Qt::Key_R, Qt::ControlModifier)));
    m_callButton->setToolTip(handedOver ? handed : tr("call"));
    m_sendMsgButton->setToolTip(handedOver ? handed : tr("send message"));
}

void ReceptionChatAreaHeadWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Texts set with tr() are stored as finished strings, so they do not follow a language
        // change until they are set again.
        adjustForLanguage();
        return;
    }
    BaseWidget::changeEvent(event);
}

void ReceptionChatAreaHeadWidget::switchSession(const std::string& chatKey, const QSessionInfo& session)
{
    // From here on, answers that carry the previous chat's key no longer match, and
    // showTrusteeshipMode drops them.
    m_chatKey = chatKey;
    // Whether a consultation is still the colleague's it was handed to is the session
    // service's to say: the panel asks it at each opening and tells the head.
    if (m_handedOver)
        setHandedOver(false);
    m_sessionType = session.sessionType;
    m_ownerApp = session.appID;
    m_ownerPin = session.pin;
    m_ownerType = session.ownerType;
    // The new chat's name, avatar, masked pin and sid arrive later through updateSessionName and
    // setVenderIdInfo. Clearing them now keeps the previous customer's values from going into a
    // report or a red packet meanwhile, and an empty m_sid also makes the robot slots ignore their
    // signals.
    m_customerName.clear();
    m_avatarUrl.clear();
    m_maskedPin.clear();
    m_sid.clear();
    m_userCard->clearInfo();
    m_badReviewLabel->hide();
    m_incomingCtnLabel->hide();

    const bool consultation = m_sessionType == QSessionInfo::TypeConsultation;
    // Polishing the button again is a good part of a switch's cost: only a change is applied.
    if (consultation && m_todoButton->property("state").toString() != QLatin1String("gray"))
        UiUtils::updateState(m_todoButton, QStringLiteral("gray"));
    m_todoButton->setVisible(consultation);
    m_trusteeshipButton->hide();
    m_splitLine->hide();

    if (consultation) {
        m_groupDetailButton->hide();
        m_muteButton->hide();
        m_addMemberButton->hide();
        showCustomerTools(!m_ownerPin.isEmpty());
        // This only ever hides the switch. With robot 1 and a session id its visibility is left as
        // it is, and setVenderIdInfo may then ask for the robot's status.
        if (session.robot != 1 || session.sessionID.isEmpty())
            m_robotSwitch->hide();
        // Consulting status 2 counts as ended and locks the robot switch; setSessionExpired
        // changes the same pair when the state changes while the chat is open.
        m_ended = session.consultingStatus == 2;
        m_robotSwitch->setDisabledState(m_ended);
        m_robotFlag = session.robot;
    } else {
        showCustomerTools(false);
        // Outside a consultation the owner pin holds the group's id, as slotGroupMuteClicked shows
        // by sending it as the session id. Without one there is no group to act on, and the three
        // group buttons stay hidden.
        const bool group = !m_ownerPin.isEmpty();
        m_groupDetailButton->setVisible(group);
        m_muteButton->setVisible(group);
        m_addMemberButton->setVisible(group);
        m_robotSwitch->hide();
    }

    // The result of desensitizePin stands in for the name until updateSessionName supplies the
    // real one, so the card does not show the raw pin in between.
    m_userCard->setUserInfo(UserService::desensitizePin(m_ownerApp, m_ownerPin), QString(), QString());
    m_avatar->showAppIcon(QString());
    m_avatar->updateLogo(QString(), m_ownerApp);
    m_avatar->setGray(false);
}

void ReceptionChatAreaHeadWidget::showCustomerTools(bool show)
{
    m_userCard->showCustomerTools(show);
    m_relayButton->setVisible(show);
    m_tipOffButton->setVisible(show);
    // With show true and the app "eim.customer", transfer and report appear while call and text
    // stay hidden. With another app all four appear, and with show false none do.
    const bool phone = show && m_ownerApp != QLatin1String(kEimApp);
    m_callButton->setVisible(phone);
    m_sendMsgButton->setVisible(phone);
}

void ReceptionChatAreaHeadWidget::setVenderIdInfo(const QString& venderId, const QString& storeName, const QString& sid)
{
    // Expects switchSession to have run for the same chat: that call clears m_sid and sets
    // m_ownerPin and m_robotFlag, which the lines below rely on.
    m_venderId = venderId;
    m_sid = sid;
    // A store without a name is shown by its id, so the card does not end up with a blank store.
    m_userCard->setStoreName(venderId, storeName.isEmpty() ? venderId : storeName);
    m_userCard->setTagContext(sid, m_ownerPin);
    std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    // The status is asked for only when the session has a robot (flag 1), both ids are known and
    // the new style of switch is in use. The sid is often the last piece to arrive, which is why
    // the question is asked here and not in switchSession.
    if (waiter && !m_sid.isEmpty() && !m_ownerPin.isEmpty() && m_robotFlag == 1 && RobotSwitchWidget::isNewStyle())
        waiter->queryRobotSessionStatus(m_sid.toStdString(), m_ownerPin.toStdString());
}

void ReceptionChatAreaHeadWidget::updateSessionName(const QString& app, const QString& name, const QString& avatarUrl,
                                                     const QString& maskedPin, int status, const QString& userName,
                                                     const QString& shopName, const QString& appIcon)
{
    // Name and masked pin are kept so that sessionNameChanged can compare against them. The name
    // and avatar address also go out with red packets, and the avatar address and masked pin with
    // the report form.
    m_customerName = name;
    m_userCard->setUserInfo(name, userName, shopName);
    m_avatarUrl = avatarUrl;
    m_maskedPin = maskedPin;
    m_avatar->showAppIcon(appIcon);
    m_avatar->updateLogo(avatarUrl, app);
    m_avatar->setGray(status == 6);
}

bool ReceptionChatAreaHeadWidget::sessionNameChanged(const QString& name, const QString& maskedPin) const
{
    // Lets a caller skip updateSessionName when nothing differs. Right after switchSession both
    // stored values are empty, so a first non-empty name counts as a change.
    return name != m_customerName || maskedPin != m_maskedPin;
}

void ReceptionChatAreaHeadWidget::updateSession(u64 marks)
{
    const bool muted = (marks & QSessionInfo::MarkShield) != 0;
    // The object name is the record of the mute state, and slotGroupMuteClicked reads it back to
    // decide what to ask for. With the MarkShield bit set the name becomes MuteOnBtn, and the next
    // click then asks to unmute.
    m_muteButton->setObjectName(muted ? QStringLiteral("MuteOnBtn") : QStringLiteral("MuteOffBtn"));
    // Qt does not restyle a widget when its object name changes, so the style has to be applied
    // again for the other icon to show.
    UiUtils::updateStyle(m_muteButton);
}

void ReceptionChatAreaHeadWidget::updateCustomerInfo(int blackState)
{
    // Any non-zero value counts as blacklisted. The report menu uses it to offer removal instead
    // of adding, and slotAddBlackMenuClicked to choose the matching step.
    m_blackState = blackState;
    m_avatar->setBlack(blackState != 0);
}

void ReceptionChatAreaHeadWidget::showSessionTags(const QVector<QSessionTag>& tags)
{
    if (!m_badReviewLabel)
        return;
    if (tags.isEmpty()) {
        m_badReviewLabel->hide();
        return;
    }
    // There is one label and no early exit, so the last fitting tag wins: type 1 "A", type 2 "B",
    // type 1 "C" ends with "C" on screen. Tags of other types or without a name are passed over.
    for (const QSessionTag& tag : tags) {
        if (tag.type == 1 && !tag.name.isEmpty()) {
            m_badReviewLabel->setText(tag.name);
            m_badReviewLabel->show();
        }
    }
}

void ReceptionChatAreaHeadWidget::showIncomingCtn(const QString& count)
{
    m_incomingCtnLabel->setText(tr("Consultation %1 times").arg(count));
    // An empty count hides the label, so the sentence without its number is not seen.
    m_incomingCtnLabel->setVisible(!count.isEmpty());
}

void ReceptionChatAreaHeadWidget::changeTodoStatus(int value)
{
    if (m_sessionType != QSessionInfo::TypeConsultation) {
        m_todoButton->hide();
        return;
    }
    const QString state = QLatin1String((value == 0 || value == 1) ? "blue" : value == 2 ? "red" : "gray");
    if (m_todoButton->property("state").toString() != state)
        UiUtils::updateState(m_todoButton, state);
    m_todoButton->show();
}

void ReceptionChatAreaHeadWidget::setEntryInfo(const QString& entrance, const QString& searchTerm)
{
    m_userCard->setEntryInfo(entrance, searchTerm);
}

void ReceptionChatAreaHeadWidget::setBizTagSkuId(const QString& skuId)
{
    m_userCard->setBizTagSkuId(skuId);
}

void ReceptionChatAreaHeadWidget::setCustomerBizTags(const QVector<QCustomerBizTag>& tags)
{
    m_userCard->setCustomerBizTags(tags);
}

void ReceptionChatAreaHeadWidget::setSessionExpired(bool ended)
{
    m_ended = ended;
    m_robotSwitch->setDisabledState(ended);
}

void ReceptionChatAreaHeadWidget::showTrusteeshipMode(const std::string& chatKey, bool on, int state)
{
    // An answer for a chat that has since been left would otherwise put its trusteeship state on
    // the chat now open.
    if (chatKey != m_chatKey || !m_trusteeshipButton)
        return;
    if (on) {
        // State 1 shows as open and every other value as pause. The style sheet sees the property
        // only after updateStyle. With on false the old property may stay, since the button is
        // hidden and the property is set again before it next appears.
        m_trusteeshipButton->setProperty("state", state == 1 ? "open" : "pause");
        UiUtils::updateStyle(m_trusteeshipButton);
    }
    m_trusteeshipButton->setVisible(on);
    m_splitLine->setVisible(on);
}

void ReceptionChatAreaHeadWidget::slotSwitchTrusteeshipState()
{
    std::shared_ptr<ChatService> chat = fromCore<&VORQCore::chatService>();
    if (!chat)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    // The key is copied because m_chatKey may belong to another chat by the time the service
    // answers; showTrusteeshipMode compares the copy with the current one.
    const std::string chatKey = m_chatKey;
    chat->switchTrusteeshipState(chatKey, [this, alive, chatKey](int code, std::string message, int state) {
        // This test has to come before any use of this, which may already be destroyed when the
        // answer arrives.
        if (alive.expired())
            return;
        // Code 1 is success and carries the new state. Any other code leaves the button as it was
        // and shows a toast with the service's message worked into the text.
        if (code == 1) {
            showTrusteeshipMode(chatKey, true, state);
            return;
        }
        const QString text = UiUtils::refusalText(tr("Setting trusteeship failed"), QString::fromStdString(message));
        Toast::show(1, text, this, false, 2000);
    });
}

void ReceptionChatAreaHeadWidget::showRedPacketDialog(const QString& text, bool flag)
{
    if (m_viewDelegate.openRedPacket)
        m_viewDelegate.openRedPacket(flag, text, m_ownerPin, m_ownerApp, m_avatarUrl, m_customerName, m_chatKey);
}

void ReceptionChatAreaHeadWidget::slotReceptOpenRedPacket(QString messageId)
{
    // Passing this as the context drops the call if the widget is destroyed before the delay has
    // run out. The message id goes where showRedPacketDialog passes its text, with the flag false.
    QTimer::singleShot(kRedPacketDelayMs, this, [this, messageId] {
        if (m_viewDelegate.openRedPacket)
            m_viewDelegate.openRedPacket(false, messageId, m_ownerPin, m_ownerApp, m_avatarUrl, m_customerName,
                                         m_chatKey);
    });
}

void ReceptionChatAreaHeadWidget::showTip(const QString& text)
{
    // The dialog lives on the stack and has no parent, so the destruction of the head while exec
    // is running does not try to delete it as a child.
    CommonTipDialog dialog(ConfirmButton, nullptr);
    dialog.setTipInfo(text, Qt::PlainText);
    NestedLoop loop(this);
    dialog.exec();
}

void ReceptionChatAreaHeadWidget::showOffline(const QString& text)
{
    CommonTipDialog dialog(ConfirmButton, nullptr);
    dialog.setTipInfo(text, Qt::PlainText);
    NestedLoop loop(this);
    dialog.exec();
}

bool ReceptionChatAreaHeadWidget::checkCustomerUseEnApp()
{
    std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter || !waiter->customerUseEnApp(m_ownerApp, m_ownerPin))
        return false;
    // Callers see true only after the agent has closed this tip, because showTip waits for the
    // dialog.
    showTip(tr("The current customer is using the English version and currently does not support this feature"));
    return true;
}

// Steps shared by a call and a text message: false when the action stops here.
bool ReceptionChatAreaHeadWidget::blockedCustomer()
{
    // Returns true when the action has to stop and false when it may go on. The checks run from
    // general to particular: logged in, a customer chosen, then the customer's own limits.
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (!core || !core->isLogged()) {
        showOffline(tr("You are offline, please call after you are online!"));
        return true;
    }
    if (m_ownerPin.isEmpty()) {
        showTip(tr("Please select a customer!"));
        return true;
    }
    // The first check that answers true ends the chain, so the later ones do not run and the agent
    // is not told of several obstacles in a row.
    return checkCustomerUseEnApp() || MessageUtil::checkOstraCustomer(m_ownerApp, this) ||
           MessageUtil::checkDesignerChat(m_venderId, this);
}

// A call or a text for a customer handed over, asked by a plug-in's page, is refused.
bool ReceptionChatAreaHeadWidget::refusedHandedOver()
{
    if (m_handedOver)
        Toast::show(Toast::Warning, ReceptionEditBoxWidget::handedOverTip(), this, false, 2000);
    // The answer is the same with or without the toast, so callers can use it directly as their
    // stop condition.
    return m_handedOver;
}

void ReceptionChatAreaHeadWidget::slotPhoneClicked()
{
    // The handed-over test comes first, so such a customer gets that one message and none of the
    // checks in blockedCustomer run. The click is recorded below only when both let it pass.
    if (refusedHandedOver() || blockedCustomer())
        return;
    VORQCore::clickBuryingPoint("Tallo_Call_Click", m_sid);
    // Created on the first call and kept for later ones; as a child of this widget it is deleted
    // with it.
    if (!m_phoneHandle)
        m_phoneHandle = new PhoneHandle(this);
    m_phoneHandle->callCustomer(m_ownerApp, m_ownerPin);
}

void ReceptionChatAreaHeadWidget::slotSendMsgClicked()
{
    if (refusedHandedOver() || blockedCustomer())
        return;
    VORQCore::clickBuryingPoint("Tallo_SMS_Click", m_sid);
    // Type 2 comes back through sigShowSmsDialog, and slotShowSmsDialog opens the dialog for that
    // type alone.
    getAccountInfo(2, false);
}

void ReceptionChatAreaHeadWidget::getAccountInfo(int type, bool flag)
{
    if (!m_smsChecker) {
        // The checker is made once and connected in the same step, so repeated clicks do not add
        // connections and a single answer does not open several dialogs. The queued connection
        // lets the checker finish emitting before the dialog opens.
        m_smsChecker = new SmsAccountChecker(this);
        connect(m_smsChecker, &SmsAccountChecker::sigShowSmsDialog, this,
                &ReceptionChatAreaHeadWidget::slotShowSmsDialog, Qt::QueuedConnection);
    }
    // The dialog is for the customer of the click: the chat may move on before the check
    // answers.
    m_smsCustomerApp = m_ownerApp;
    // Customer and AskedChat are stored together, before the check starts, so the answer is judged
    // by the same click that supplied the customer. A second click replaces all three values.
    m_smsCustomerPin = m_ownerPin;
    m_smsAsked = AskedChat();
    m_smsChecker->check(type, flag);
}

void ReceptionChatAreaHeadWidget::slotShowSmsDialog(int type)
{
    // If the agent has moved to another chat since the click, the answer is dropped and no dialog
    // opens.
    if (type != 2 || !m_smsChecker || !m_smsAsked.stillOpen(this, "text message dialog"))
        return;
    // Uses the stored customer instead of m_ownerApp and m_ownerPin; the account is read from the
    // checker, which has it once its check has answered.
    MessageDialog::showDialog(m_smsCustomerApp, m_smsCustomerPin, m_smsChecker->account(), this);
}

void ReceptionChatAreaHeadWidget::slotPluginFrameCallOrSms(int type, QString param)
{
    LOG_DEBUG("plug-in asks to call or text: " << LogMask::text(param.toStdString()));
    // Going through the click slots gives a plug-in the same checks as the buttons. The parameter
    // is only logged, masked: the customer called or texted is the one in the open chat. Types
    // other than 1 and 2 do nothing.
    if (type == 1)
        slotPhoneClicked();
    else if (type == 2)
        slotSendMsgClicked();
}

void ReceptionChatAreaHeadWidget::slotTransferClicked()
{
    // The transfer key reaches here too.
    if (m_handedOver || MessageUtil::checkDesignerChat(m_venderId, this))
        return;
    VORQCore::clickBuryingPoint("Tallo_Transfer_Click", m_sid);
    TransferDialog::showDialog(m_chatKey, m_sid, QString(), QString(), this);
}

void ReceptionChatAreaHeadWidget::slotAddMemberClicked()
{
    InviteMembersDialog::openDialog(m_ownerType, m_ownerPin, this);
}

void ReceptionChatAreaHeadWidget::slotGroupMuteClicked()
{
    std::shared_ptr<SessionService> sessions = fromCore<&VORQCore::sessionService>();
    if (!sessions)
        return;
    QSessionInfo group;
    group.sessionType = 2;
    group.sessionID = m_ownerPin;
    // Asks for the opposite of what the button shows: MuteOffBtn sends MarkShield to mute,
    // MuteOnBtn sends 0 to unmute.
    group.mark = m_muteButton->objectName() == QLatin1String("MuteOffBtn") ? QSessionInfo::MarkShield : 0;
    std::weak_ptr<WeakFlag> alive = m_alive;
    sessions->settingSessionShield(group, [this, alive](int result) {
        if (alive.expired())
            return;
        // Only a toast follows. The button keeps its look until updateSession brings the new
        // marks, so it shows the state as reported and not as requested.
        if (result == 1)
            Toast::show(0, tr("Mute notifications set successfully"), this, false, 2000);
        else
            Toast::show(2, tr("Mute notifications setting failed"), this, false, 2000);
    });
}

void ReceptionChatAreaHeadWidget::slotGroupDetailClicked()
{
    emit sigShowGroupDetail();
}

void ReceptionChatAreaHeadWidget::slotSwitchTodo()
{
    emit sigCreateTodo();
}

void ReceptionChatAreaHeadWidget::slotShowKeyTyping()
{
    m_userCard->showKeyTyping();
}

void ReceptionChatAreaHeadWidget::slotRobotStatusChanged(int status)
{
    // Before setVenderIdInfo has delivered the sid there is no session for the switch to describe,
    // so a global change is ignored.
    if (!m_sid.isEmpty() && !m_ownerPin.isEmpty())
        m_robotSwitch->setGlobalStatus(status);
}

void ReceptionChatAreaHeadWidget::slotSwitchRobotStatus(int status)
{
    if (!m_sid.isEmpty() && !m_ownerPin.isEmpty())
        m_robotSwitch->switchSessionStatus(m_sid.toStdString(), m_ownerPin.toStdString(), status);
}

void ReceptionChatAreaHeadWidget::slotOffline()
{
    m_robotSwitch->setOfflineState(true);
}

// --- Tip-off and blacklist -------------------------------------------------------------

void ReceptionChatAreaHeadWidget::slotTipOffClicked()
{
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (!core || !core->isLogged()) {
        showOffline(tr("You are offline, please report once you are online!"));
        return;
    }
    if (m_ownerPin.isEmpty()) {
        showTip(tr("Please select a customer!"));
        return;
    }
    // A report started from the button begins with no messages; without this, those picked for an
    // earlier report would be handed to the new form.
    m_chosen.clear();
    const bool blacklistAllowed = core->addBlackListEnaable();
    VORQCore::clickBuryingPoint("Tallo_ReportBlack_Click", m_sid);

    auto* menu = new Menu(55, 14, this);
    menu->setObjectName(QStringLiteral("TipOffMenu"));
    menu->setAction(tr("tip off"), [this](bool) { checkTipOffFunction(); });
    // The entry is left out altogether when the core does not allow blacklisting for this agent.
    // Otherwise m_blackState decides its wording, and slotAddBlackMenuClicked tests the same value
    // when the entry is chosen.
    if (blacklistAllowed)
        menu->setAction(m_blackState != 0 ? tr("del blacklist") : tr("add blacklist"),
                        [this](bool) { slotAddBlackMenuClicked(); });
    NestedLoop loop(this);
    menu->exec(Menu::openingPoint(m_tipOffButton, QPoint(-DpiTool::scaleDefault(80), 10)));
    menu->deleteLater();
}

void ReceptionChatAreaHeadWidget::checkTipOffFunction()
{
    // Forgets the verdict of an earlier check, so a form opened after this one is not marked as
    // forced because of the last customer.
    m_tipOffCheckState = 0;
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    // waiter can only be set when core is, which is why core is used below without a test of its
    // own.
    std::shared_ptr<WaiterService> waiter = core ? core->waiterService() : nullptr;
    if (waiter) {
        std::weak_ptr<WeakFlag> alive = m_alive;
        // The answer is about the customer asked for: after a switch the form would open
        // for the next customer with this one's messages.
        const AskedChat asked;
        waiter->checkBlackAndTipOff(m_ownerPin, core->currentUser().pin, 2,
                                    [this, alive, asked](int code, const QString& message) {
                                        // Existence is tested before anything else, because
                                        // stillOpen is given this. A stale answer is dropped
                                        // without a message, as its text would concern a customer
                                        // no longer on screen.
                                        if (alive.expired() || !asked.stillOpen(this, "tip-off check"))
                                            return;
                                        const QString text = UiUtils::refusalText(
                                            tr("Checking the report failed, please try again later!"), message);
                                        // Code 0 opens the form at once. Code 1 warns but lets the
                                        // agent go on: the state becomes 1, and if "report anyway"
                                        // is confirmed, slotTipOffRequire passes true to the form.
                                        // Code 2 only explains the refusal, with the state still
                                        // 0. Other codes do nothing.
                                        if (code == 0) {
                                            m_tipOffCheckState = 0;
                                            slotTipOffRequire();
                                        } else if (code == 1) {
                                            m_tipOffCheckState = 1;
                                            showTipOffCheckFailed(text, true);
                                        } else if (code == 2) {
                                            showTipOffCheckFailed(text, false);
                                        }
                                    });
    }
    VORQCore::clickBuryingPoint("Tallo_Report_Click", m_sid);
}

void ReceptionChatAreaHeadWidget::showTipOffCheckFailed(const QString& text, bool mayForce)
{
    CommonTipDialog dialog(mayForce ? ConfirmCancelButtons : ConfirmButton, this);
    dialog.setObjectName(QStringLiteral("TipOffCheckDialog"));
    dialog.setFixedSize(DpiTool::scaleDefault(420), DpiTool::scaleDefault(250));
    dialog.setTipInfo(text, Qt::PlainText);
    dialog.setInfoAlignCenter();
    dialog.setTitleName(tr("report request"), 14);
    dialog.setIconTips(QStringLiteral("warn"), tr("warn"));
    bool forced = false;
    if (mayForce) {
        dialog.setBottomBtnTxt(tr("cancel"), tr("report anyway"));
        dialog.setBottomBtnVisible(true, true);
        // The lambda writes to a local variable, which holds because exec below does not return
        // until the dialog is done. Closing it in any other way leaves forced false.
        connect(&dialog, &CommonTipDialog::sigConfirm, this, [&forced] { forced = true; });
    }
    dialog.setBottomBtnWidth(DpiTool::scaleDefault(60), DpiTool::scaleDefault(88));
    // The warning is about the customer asked for: a push or a server's close can switch
    // the chat while it is open, and the form would open for the next customer.
    const AskedChat asked;
    {
        NestedLoop loop(this);
        dialog.exec();
        // Events keep running while the dialog is open, so the head itself may be gone by now.
        // Leaving before any member is used is then the only option.
        if (loop.openerGone())
            return;
    }
    // Here the agent has confirmed, and the chat must still be the one the warning was shown for.
    if (forced && asked.stillOpen(this, "report anyway"))
        slotTipOffRequire();
}

void ReceptionChatAreaHeadWidget::slotTipOffRequire()
{
    TipOffDialog* dialog =
        TipOffDialog::showDialog(this, m_tipOffCheckState != 0, m_ownerPin, m_ownerApp, m_avatarUrl, m_maskedPin, m_sid);
    // Without a form there is nothing to fill or connect; the chosen messages stay in m_chosen.
    if (!dialog)
        return;
    // The form gets its messages after it has been opened for the customer. They come from
    // m_chosen, so whoever starts a check has to fill or clear that list beforehand.
    giveRecords(dialog, m_chosen);
    connect(dialog, &TipOffDialog::SigTipOffFinishShowResult, this,
            &ReceptionChatAreaHeadWidget::slotShowTipOffResult);
    connect(dialog, &TipOffDialog::SigTipOffManageFromRequire, this,
            &ReceptionChatAreaHeadWidget::slotShowTipOffManageFromReport);
    connect(dialog, &TipOffDialog::SigTipOffSelectMsg, this, &ReceptionChatAreaHeadWidget::slotTipOffSelectMsg);
}

void ReceptionChatAreaHeadWidget::slotShowTipOffResult(QString reportId)
{
    // The form alone: its result and record list stay for the agent to read.
    QTimer::singleShot(kTipOffDialogCloseMs, this, [] { TipOffDialog::closeForm(); });
    // An empty id means there is no report to show; the form still closes, because the timer was
    // started before this test.
    if (reportId.isEmpty())
        return;
    TipOffResultDialog::showDialog(this, reportId, true);
    // The result window is looked up after showDialog and may be missing, in which case there is
    // nothing to connect.
    if (TipOffResultDialog* result = TipOffResultDialog::instance())
        connect(result, &TipOffResultDialog::SigTipOffManageFromResult, this,
                &ReceptionChatAreaHeadWidget::slotShowTipOffManageFromResult);
}

void ReceptionChatAreaHeadWidget::slotShowTipOffManageFromReport()
{
    if (m_viewDelegate.openTipOffPage)
        m_viewDelegate.openTipOffPage(TipOffDialog::instance(), QStringLiteral("tipoff"));
}

void ReceptionChatAreaHeadWidget::slotShowTipOffManageFromResult()
{
    TipOffManageDialog::showDialog(TipOffResultDialog::instance());
}

void ReceptionChatAreaHeadWidget::slotTipOffSelectMsg(QString msgs)
{
    if (m_viewDelegate.showMainWindow)
        m_viewDelegate.showMainWindow();
    // sender() is set only while a signal from an object is being handled. For a direct call, or a
    // sender of another type, the current form is used instead.
    auto* dialog = qobject_cast<TipOffDialog*>(sender());
    if (!dialog)
        dialog = TipOffDialog::instance();
    if (!dialog)
        return;
    QString pin;
    QString app;
    dialog->getCustomerInfo(pin, app);
    // Pin and app must both match, since the same pin under another app is a different customer.
    // On a match the chat page itself takes over the choosing and is given the messages the form
    // sent along.
    if (pin == m_ownerPin && app == m_ownerApp) {
        if (ReceptResponse* page = VORQCefBusiness::Instance()->GetReceptResponse())
            page->ReceptSelectMoreMsg(msgs.toStdString());
        return;
    }
    // The form can be closed while the question below is open. QPointer turns null in that case,
    // whereas the raw pointer would still look valid.
    QPointer<TipOffDialog> open(dialog);
    // The form is another customer's: the answer offers to open that customer's chat, where
    // its messages are chosen.
    CommonTipDialog question(ConfirmCancelButtons, nullptr);
    question.setObjectName(QStringLiteral("TipOffOtherCustomer"));
    question.setTipInfo(tr("The report is about %1. Open that customer's chat to choose its messages?").arg(pin),
                        Qt::PlainText);
    question.setBottomBtnTxt(tr("cancel"), tr("Open the chat"));
    question.setBottomBtnWidth(DpiTool::scaleDefault(60), DpiTool::scaleDefault(100));
    bool opened = false;
    connect(&question, &CommonTipDialog::sigConfirm, this, [&opened] { opened = true; });
    {
        NestedLoop loop(this);
        question.exec();
        // Without this return, the code below could go on to use a widget that was destroyed while
        // the question was open.
        if (loop.openerGone())
            return;
    }
    const std::shared_ptr<SessionService> sessions = fromCore<&VORQCore::sessionService>();
    if (opened && sessions) {
        // The switch names the customer by pin, app and vendor id. If the core is gone the vendor
        // id stays empty and the switch is asked for all the same.
        QSessionInfo customer;
        customer.sessionType = QSessionInfo::TypeConsultation;
        customer.appID = app;
        customer.pin = pin;
        if (const std::shared_ptr<VORQCore> core = VORQCore::shareInstance())
            customer.venderID = QString::fromStdString(core->getVenderId());
        sessions->switchSession(customer, 1, false);
    }
    // The form comes back whether the agent opened the chat or cancelled, so a report already
    // begun is not lost from view.
    if (open)
        open->showNormal();
}

void ReceptionChatAreaHeadWidget::slotReceptMenuTipOff(FrameRecordPtr param)
{
    // The menu hands over a general record. A null one, or one that is not a selected message,
    // gives null here and is ignored, leaving m_chosen untouched.
    auto msg = std::dynamic_pointer_cast<const SelectMsg>(param);
    if (!msg)
        return;
    m_chosen.clear();
    // The list must hold the message before the check starts, because the form opened by the
    // answer takes its records from it.
    m_chosen.push_back(reportedOf(*msg));
    checkTipOffFunction();
}

void ReceptionChatAreaHeadWidget::chooseRecords(const SelectMsgList& msgList)
{
    // Replaces the earlier choice instead of adding to it. Null entries are skipped, so a list of
    // a message, a null and a message yields two records, and an empty list clears the choice.
    m_chosen.clear();
    for (const std::shared_ptr<const SelectMsg>& msg : msgList) {
        if (msg)
            m_chosen.push_back(reportedOf(*msg));
    }
}

void ReceptionChatAreaHeadWidget::slotReceptSelectMore(SelectMsgList msgList, int type)
{
    switch (type) {
    // Saving attachments needs only the message ids. m_chosen is not touched, so a choice made for
    // a report survives.
    case 5: {
        QVector<QString> ids;
        for (const std::shared_ptr<const SelectMsg>& msg : msgList) {
            if (msg)
                ids.append(msg->msgId);
        }
        AttachmentDownloader::downloadMessages(QSessionInfo::TypeConsultation, ids, this);
        VORQCore::clickBuryingPoint("Tallo_MultiSelect_ImgSave", m_sid);
        break;
    }
    // Nothing happens for this type, and the earlier choice is kept as well, unlike the default
    // case, which replaces it.
    case 2:
        break;
    // Starts a new report: the choice is stored first, then the check runs, and its answer opens
    // the form with these messages.
    case 3:
        chooseRecords(msgList);
        checkTipOffFunction();
        VORQCore::clickBuryingPoint("Tallo_MultiSelect_Report", m_sid);
        break;
    // Feeds a form that is already open, so no new check is made. If the form has been closed in
    // the meantime, the choice is merely stored.
    case 1:
        chooseRecords(msgList);
        if (TipOffDialog* dialog = TipOffDialog::instance()) {
            dialog->showNormal();
            giveRecords(dialog, m_chosen);
        }
        break;
    // Brings the open form back without handing it the list, so the form keeps the messages it
    // had; the new choice stays in m_chosen only.
    case 4:
        chooseRecords(msgList);
        if (TipOffDialog* dialog = TipOffDialog::instance())
            dialog->showNormal();
        break;
    default:
        chooseRecords(msgList);
        break;
    }
}

void ReceptionChatAreaHeadWidget::slotAddBlackMenuClicked()
{
    VORQCore::clickBuryingPoint("Tallo_Black_Click", m_sid);
    auto* blacklist = new AddBlacklistWidget(this);
    blacklist->setObjectName(QStringLiteral("HeadBlacklist"));
    // The widget learns the customer and the black state before either of the steps below starts.
    // A state of 0 leads to the check for adding, any other value to the warning before removal.
    blacklist->setCustomerInfo(m_ownerPin, m_venderId, m_sid, m_blackState);
    blacklist->askAboutOpenChat();
    if (m_blackState != 0)
        blacklist->showDelBlackWarn();
    else
        blacklist->checkAddBlackFunction();
}

} // namespace vorq
