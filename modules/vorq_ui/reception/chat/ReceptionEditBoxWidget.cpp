// The input box: its frame and tool bar, sending and keys, sessions, drafts, typing and
// fonts. Attachments and the assist popups are in ReceptionEditBoxAssist.cpp.
#include "ReceptionEditBoxWidget.h"

#include "FontSettingWidget.h"
#include "ToolSettingInfo.h"
#include "ToolsSettingDialog.h"
#include "vorq_base/CipherUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_base/WhileAlive.h"
#include "vorq_browser/IBrowserWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/reception/HistoryResponse.h"
#include "vorq_cef_business/reception/ReceptResponse.h"
#include "vorq_cef_common/CefHandler.h"
#include "vorq_cef_common/PageTrust.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/Announcements.h"
#include "vorq_ui/MessageUtil.h"
#include "vorq_ui/SignalCenter.h"
#include "vorq_ui/face/EmojiQuickSelector.h"
#include "vorq_ui/group/AiteSelector.h"
#include "vorq_ui/reception/CurrentConsultation.h"
#include "vorq_ui/reception/quickReply/QuickReplyPopup.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/utils/Calculator.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ElidedLabelEx.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/TextEdit.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/ZorvanShortcut.h"
#include "vorq_base/LogMask.h"

#include <json/value.h>

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QTimer>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace vorq {

namespace {

// The draft's item of the quote bar's quote: {"type": "quote", "msgId", "content": as shown}.
const char* const kDraftQuote = "quote";

// Index in the tool bar of the first tool the agent can rearrange. initBtns lays out emoji, image,
// video, file and the screenshot pair at 0 to 4, so the font button starts at 5. Adding or
// removing a fixed tool before the font button means changing this number with it, or
// slotSortToolsButton puts the movable tools in the wrong place.
const int kToolBase = 5;
// A second press with the same content within this time is taken for a double press;
// later it is a new try (the chat may never have answered the first).
const qint64 kPendingSendMs = 5000;
// Used in two places that have to agree: slotUpdateWebPageBtnUrl takes an update only when its
// pageName equals this, and slotShowInviteOrderPage puts it in the default dialog parameters.
const char kInvitePageName[] = "invite_order_page";
const char kInviteRoute[] = "#/newInviteOrderCache";

} // namespace

// The widgets are built before the services are fetched, so what init() runs must cope with a null
// m_settingService. Without a core the box still exists with its tools, but it has no chat
// service, and checkCurrentSession then refuses every send.
ReceptionEditBoxWidget::ReceptionEditBoxWidget(EditBoxViewDelegate viewDelegate, QWidget* parent)
    : BaseWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
    , m_viewDelegate(std::move(viewDelegate))
{
    init();
    m_sessionId.clear();
    const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (!core)
        return;
    m_settingService = core->settingService();
    // First reading of the send key and the screenshot setting. initFontFromSetting reads both
    // again three seconds later, which also covers a core that had no setting service yet.
    if (m_settingService) {
        m_sendShortcutKey = m_settingService->sendShortcutKey();
        m_hideWindowOnScreenshot = m_settingService->screenshotHideMain() == 1;
    }
    m_chatService = core->chatService();
    if (const std::shared_ptr<WaiterService> waiter = core->waiterService()) {
        // The observers are handed to the waiter service and the destructor does not take them
        // back, so one can be called after the box is gone. The weak pointer expires with m_alive;
        // it has to be tested before any member is touched.
        std::weak_ptr<WeakFlag> alive = m_alive;
        waiter->addCheckPaymentObserver([this, alive](int code, const std::string& tips) {
            if (!alive.expired())
                redPacketButtonTips(code, tips);
        });
        waiter->addCloseInviteEvaluateObserver([this, alive](int code) {
            if (alive.expired() || !m_evaluateButton)
                return;
            // Code 1 withdraws the evaluation tool and any other code allows it. The answer is
            // kept in a field because it may come while a chat of another type is open:
            // switchSession uses it again for the next consultation, and slotSendAckEvaluate
            // checks it before sending.
            m_evaluationAllowed = code != 1;
            m_evaluateButton->setVisible(m_evaluationAllowed && m_session.sessionType == QSessionInfo::TypeConsultation);
        });
    }
}

// The timers and popups are deleted here explicitly. Each popup is tested first, since it may have
// been closed and destroyed already or never opened.
ReceptionEditBoxWidget::~ReceptionEditBoxWidget()
{
    delete m_typingTimer;
    delete m_screenshotTimer;
    if (m_qrPopup)
        delete m_qrPopup.data();
    if (m_emojiSelector)
        delete m_emojiSelector.data();
    if (m_aiteSelector)
        delete m_aiteSelector.data();
}

// The order matters: initUi creates every widget that the later steps connect, size and name.
// setWindowRectDpi and adjustForLanguage run again on their own when the DPI or the language
// changes, so one-time work belongs in initUi or initConnectSignals.
void ReceptionEditBoxWidget::init()
{
    LOG_INFO("vorq::ReceptionEditBoxWidget::init" << " enter");
    initUi();
    initConnectSignals();
    setWindowRectDpi();
    adjustForLanguage();
    std::weak_ptr<WeakFlag> alive = m_alive;
    // The font and send settings are applied late, once the core has had time to come up. Until
    // then the box shows the default font set in initUi.
    QTimer::singleShot(3000, this, [this, alive] {
        if (!alive.expired())
            initFontFromSetting();
    });
    LOG_INFO("vorq::ReceptionEditBoxWidget::init" << " leave");
}

// Builds the box from top to bottom: tool bar, quote bar over the text, send buttons. initBtns
// comes first because it makes m_toolLayout; initQuoteWidget and initSendMsgButton make the
// widgets and the layout that are added afterwards.
void ReceptionEditBoxWidget::initUi()
{
    initBtns();
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setSpacing(0);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_textEdit = new TextEdit(this, true, 15);
    m_textEdit->setFrameShape(QFrame::NoFrame);
    m_textEdit->setObjectName(QStringLiteral("TextEditBackZaved"));
    m_textEdit->setFont(UiUtils::getDefaultFont(14, 50));
    // The filter sees key presses before the text box does, which lets handleKeyPress turn Enter
    // into a send instead of a line break. It also sees the loss of focus that closes the popups.
    m_textEdit->installEventFilter(this);
    m_textEdit->setFocusPolicy(Qt::StrongFocus);
    m_textEdit->setPlaceholderText(tr("press Shift+Space to focus input box"));
    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(DpiTool::scaleDefault(12), 0, DpiTool::scaleDefault(12), 0);
    middle->setSpacing(0);
    initQuoteWidget();
    middle->addWidget(m_quoteWidget);
    middle->addWidget(m_textEdit);
    initSendMsgButton();
    // initBtns has already set a tab order, but at that time neither the text box nor the send
    // buttons existed. Now that they do, the chain is made again to include them.
    orderTabStops();
    m_mainLayout->addLayout(m_toolLayout);
    m_mainLayout->addLayout(middle);
    m_mainLayout->addLayout(m_bottomLayout);
}

// Creates the tools with the object names by which toolButton finds them, then lays them out. The
// stretch separates the tools on the left from quick reply and history on the right.
void ReceptionEditBoxWidget::initBtns()
{
    const auto button = [this](const char* name) {
        auto* made = new PushButton(this);
        made->setObjectName(QString::fromLatin1(name));
        // Reached by Tab, never by a click: a click on a tool leaves the caret in the box.
        made->setFocusPolicy(Qt::TabFocus);
        made->setCursor(Qt::PointingHandCursor);
        return made;
    };
    m_emojiButton = button("SelectFace");
    m_imageButton = button("SendImage");
    m_videoButton = button("SendVideo");
    m_fileButton = button("SendFile");
    // The screenshot button and its small menu button share one container, so they take a single
    // place in the tool bar. kToolBase counts on that, and orderTabStops has to unpack the pair.
    m_screenshotPair = new QWidget(this);
    m_screenshotLayout = new QHBoxLayout(m_screenshotPair);
    m_screenshotLayout->setContentsMargins(1, 1, 1, 1);
    m_screenshotLayout->setSpacing(1);
    m_screenshotButton = button("ScreenShot");
    m_screenshotMenuButton = button("ScreenShotMenu");
    m_screenshotButton->setParent(m_screenshotPair);
    m_screenshotMenuButton->setParent(m_screenshotPair);
    m_screenshotLayout->addWidget(m_screenshotButton);
    m_screenshotLayout->addWidget(m_screenshotMenuButton);
    m_fontButton = button("SettingFont");
    m_fontButton->setVisible(true);
    m_calcButton = button("StartCalc");
    m_redPacketButton = button("SendRedPacket");
    m_inviteOrderButton = button("InviteOrder");
    m_evaluateButton = button("AckEvaluate");
    m_settingButton = button("Setting");
    m_quickReplyButton = button("QuickReply");
    m_historyButton = button("HistoryMsg");

    m_toolLayout = new QHBoxLayout;
    // The sequence here is what kToolBase describes: five fixed tools, then font, calculator, red
    // packet and invite order, which slotSortToolsButton may reorder, then evaluate and settings,
    // which stay behind them.
    for (QWidget* widget : std::initializer_list<QWidget*>{m_emojiButton, m_imageButton, m_videoButton, m_fileButton,
                                                          m_screenshotPair, m_fontButton, m_calcButton,
                                                          m_redPacketButton, m_inviteOrderButton, m_evaluateButton,
                                                          m_settingButton})
        m_toolLayout->addWidget(widget);
    m_toolLayout->addStretch();
    m_toolLayout->addWidget(m_quickReplyButton);
    m_toolLayout->addWidget(m_historyButton);
    m_toolLayout->setSpacing(DpiTool::scaleDefault(12));
    m_toolLayout->setContentsMargins(DpiTool::scaleDefault(12), DpiTool::scaleDefault(12), DpiTool::scaleDefault(12), DpiTool::scaleDefault(10));
    // m_settingService is not set yet when this runs from the constructor, so the service is asked
    // for through the core. slotSortToolsButton ends by setting the tab order itself, which is why
    // only the other branch calls orderTabStops.
    if (const std::shared_ptr<SettingService> settings = fromCore<&VORQCore::settingService>())
        slotSortToolsButton(settings->getChatSettingInfo());
    else
        orderTabStops();
}

void ReceptionEditBoxWidget::orderTabStops()
{
    // Tab walks the tool bar as it is laid out, then the box and the send buttons.
    QVector<QWidget*> stops;
    // Reading the layout itself keeps the tab order right after a rearrangement. The stretch is an
    // item without a widget, so widget() returns null there and it is passed over.
    for (int i = 0; i < m_toolLayout->count(); ++i) {
        QWidget* widget = m_toolLayout->itemAt(i)->widget();
        if (widget == m_screenshotPair)
            stops << m_screenshotButton << m_screenshotMenuButton;
        else if (widget)
            stops << widget;
    }
    // Null during the first call from initBtns. The send buttons are created after the text box,
    // and no call comes between the two, so testing the text box is enough for all three.
    if (m_textEdit)
        stops << m_textEdit << m_sendButton << m_sendMenuButton;
    // Links each stop to the one before it. With stops emoji, image, video the calls are (emoji,
    // image) and (image, video); an empty or single-entry list makes no call.
    for (int i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

// Builds the bar that shows the quoted message with its close button. It starts hidden and is
// independent of the quote's id: draftQuote looks at m_quoteMsgId, not at whether the bar is
// visible.
void ReceptionEditBoxWidget::initQuoteWidget()
{
    m_quoteWidget = new BaseWidget(this);
    m_quoteWidget->setObjectName(QStringLiteral("QuoteWidget"));
    m_quoteWidget->setFixedHeight(DpiTool::scaleDefault(22));
    m_quoteWidget->hide();
    auto* layout = new QHBoxLayout(m_quoteWidget);
    layout->setSpacing(DpiTool::scaleDefault(8));
    layout->setContentsMargins(DpiTool::scaleDefault(8), 0, DpiTool::scaleDefault(8), 0);
    auto* close = new PushButton(m_quoteWidget);
    close->setObjectName(QStringLiteral("CloseQuoteBtn"));
    close->setToolTip(tr("Remove the quote"));
    close->setIcon(QIcon(QStringLiteral(":/svg/base/close.svg")));
    close->setIconSize(QSize(DpiTool::scaleDefault(14), DpiTool::scaleDefault(14)));
    close->setFixedSize(DpiTool::scaleDefault(14), DpiTool::scaleDefault(14));
    connect(close, &QPushButton::clicked, this, &ReceptionEditBoxWidget::slotHideQuoteWidget);
    m_quoteLabel = new ElidedLabelEx(12, m_quoteWidget);
    m_quoteLabel->setObjectName(QStringLiteral("QuoteMsgLbl"));
    m_quoteLabel->setFixedHeight(DpiTool::scaleDefault(18));
    m_quoteLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(close, 0, Qt::AlignVCenter);
    layout->addWidget(m_quoteLabel, 0, Qt::AlignVCenter);
}

// Send button, separator and menu button sit in one box of fixed size, so they look like a single
// split button. m_bottomLayout is created here and added to the main layout by initUi, with a
// stretch that pushes the box to the right.
void ReceptionEditBoxWidget::initSendMsgButton()
{
    m_sendBox = new BaseWidget(this);
    m_sendBox->setObjectName(QStringLiteral("SendButtonBackZaved"));
    m_sendButton = new PushButton(tr("send"), m_sendBox);
    m_sendButton->setObjectName(QStringLiteral("SendBackZaved"));
    m_sendButton->setFont(UiUtils::getDefaultFont(14, 50));
    m_sendButton->setShortcut(QKeySequence(QStringLiteral("Alt+S")));
    m_sendSeparator = new QFrame(m_sendBox);
    m_sendSeparator->setObjectName(QStringLiteral("FrameSpaceBackZaved"));
    m_sendMenuButton = new PushButton(m_sendBox);
    m_sendMenuButton->setObjectName(QStringLiteral("SendMenuDown"));
    m_sendMenuButton->setIcon(QIcon(QStringLiteral(":/svg/workbench/chat_send_msg_menu.svg")));
    auto* layout = new QHBoxLayout(m_sendBox);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_sendButton, 0, Qt::AlignVCenter);
    layout->addWidget(m_sendSeparator);
    layout->addWidget(m_sendMenuButton, 0, Qt::AlignVCenter);
    m_bottomLayout = new QHBoxLayout;
    m_bottomLayout->addStretch();
    m_bottomLayout->addWidget(m_sendBox);
}

// Called once from init(); a second call would connect every slot twice. Many senders here are
// application-wide objects that outlive the box, and Qt drops these connections when the box, as
// the receiver, is destroyed.
void ReceptionEditBoxWidget::initConnectSignals()
{
    using Box = ReceptionEditBoxWidget;
    connect(m_fontButton, &QPushButton::clicked, this, &Box::slotSettingFont);
    connect(m_emojiButton, &QPushButton::clicked, this, &Box::slotSelectFace);
    connect(m_emojiButton, &PushButton::hovered, this, &Box::slotSelectFaceHover);
    connect(m_imageButton, &QPushButton::clicked, this, &Box::slotSendImageMenu);
    connect(m_screenshotButton, &QPushButton::clicked, this, &Box::slotScreenShot);
    connect(m_screenshotMenuButton, &QPushButton::clicked, this, &Box::slotScreenShotMenu);
    Accessibility::opensMenu(m_screenshotMenuButton);
    connect(m_calcButton, &QPushButton::clicked, this, &Box::slotStartCalc);
    connect(m_settingButton, &QPushButton::clicked, this, &Box::slotSettings);
    connect(m_fileButton, &QPushButton::clicked, this, &Box::slotSendFile);
    connect(m_videoButton, &QPushButton::clicked, this, &Box::slotSendVideoMenu);
    connect(m_evaluateButton, &QPushButton::clicked, this, &Box::slotSendAckEvaluate);
    connect(m_quickReplyButton, &QPushButton::clicked, this, &Box::slotOpenQuickReply);
    connect(m_historyButton, &QPushButton::clicked, this, &Box::slotOpenHistoryMsg);
    // A grey tool pressed tells why it cannot act.
    connect(m_redPacketButton, &QPushButton::clicked, this, [this] {
        if (!UiUtils::tellUnavailable(m_redPacketButton))
            slotSendRedPacket();
    });
    connect(m_sendButton, &QPushButton::clicked, this, &Box::slotSendMsg);
    connect(m_sendMenuButton, &QPushButton::clicked, this, &Box::slotSendMsgDownMenu);
    Accessibility::opensMenu(m_sendMenuButton);
    connect(SignalCenter::instance(), &SignalCenter::sigSessionHandedOver, this,
            [this](const QString& chatKey, const QString& to) {
                // The signal goes to whoever listens, with the key of the chat concerned. Only a
                // match with the open chat locks this box; with no chat open, an empty key must
                // not count as a match.
                if (m_sessionId.empty() || chatKey.toStdString() != m_sessionId)
                    return;
                setHandedOver(true);
                // Whom, to whom, and what the agent has before them now.
                Announcements::shownName(CurrentConsultation::instance().session(), [to](const QString& customer) {
                    Accessibility::announce(to.isEmpty()
                                                ? tr("%1 was transferred; the chat stays open, read only").arg(customer)
                                                : tr("%1 was transferred to %2; the chat stays open, read only")
                                                      .arg(customer, to));
                });
            });
    connect(m_textEdit, &TextEdit::sigAddEmoji, this, &Box::slotAddCusotmerEmoji);
    connect(m_textEdit, &TextEdit::sigOpenUrl, this, &Box::slotOpenUrl);
    connect(m_textEdit, &TextEdit::sigContentsChange, this, &Box::slotContentsChange);
    connect(m_textEdit, &TextEdit::sigDropFilePath, this, &Box::slotDropFile);
    connect(m_textEdit, &TextEdit::sigShowImageViewer, this, &Box::slotShowImageViewer);
    connect(m_inviteOrderButton, &QPushButton::clicked, this, [this] {
        if (!UiUtils::tellUnavailable(m_inviteOrderButton))
            slotShowInviteOrderPage();
    });
    VORQCefBusiness* business = VORQCefBusiness::Instance();
    // Two signals, one from plugin frames and one from the reception page, end in the same slot,
    // so an inserted message is treated alike wherever it comes from.
    connect(business, &VORQCefBusiness::SigPluginFrameInsertMsg, this, &Box::slotPluginFrameInsertMsg);
    connect(business, &VORQCefBusiness::SigReceptInsertMsg, this, &Box::slotPluginFrameInsertMsg);
    connect(business, &VORQCefBusiness::SigDialogFrameShotScreen, this, &Box::slotDialogFrameShotScreen);
    connect(business, &VORQCefBusiness::SigReceptReEditMsg, this, &Box::slotReceptReEditMsg);
    connect(business, &VORQCefBusiness::SigReceptQuoteMsg, this, &Box::slotReceptQuoteMsg);
    connect(business, &VORQCefBusiness::SigInsertImageToChat, this, &Box::slotPluginFrameInsertImage);
    connect(business, &VORQCefBusiness::SigPluginUpdateWebPageBtnUrl, this, &Box::slotUpdateWebPageBtnUrl);
    connect(CefHandler::Instance(), &CefHandler::SigCopyFinish, this, &Box::slotPluginCopyImageFinish);
    AppSetting* app = AppSetting::instance();
    // Queued, so the screenshot starts from the event loop after the code that emitted the signal
    // has returned, and not in the middle of it.
    connect(app, &AppSetting::sigScreen, this, &Box::slotScreenShot, Qt::QueuedConnection);
    connect(app, &AppSetting::sigDropFile, this, &Box::slotDropFileFromChatArea);
    connect(app, &AppSetting::sigInvitationEvaluation, this, &Box::slotSendAckEvaluate);
    connect(app, &AppSetting::sigCustomerMarking, this, &Box::slotCustomerMarking);
    connect(app, &AppSetting::sigTextEditFocus, this, &Box::slotTextEditFocus);
}

// Sets fixed sizes from unscaled numbers each time, never from the present size, so it can run
// repeatedly without the sizes adding up. adjustForDpi relies on this.
void ReceptionEditBoxWidget::setWindowRectDpi()
{
    m_textEdit->setMinimumHeight(DpiTool::scaleDefault(60));
    m_textEdit->setFont(UiUtils::getDefaultFont(14, 50));
    // The placeholder is drawn in the viewport's font. Under a style sheet the viewport
    // does not follow the box's font, so left alone it kept whichever font an earlier
    // window or DPI had handed it; set, it stays the hint's own size.
    m_textEdit->viewport()->setFont(UiUtils::getDefaultFont(12, 50));
    for (PushButton* button : {m_fontButton, m_emojiButton, m_imageButton, m_screenshotButton, m_calcButton,
                               m_fileButton, m_videoButton, m_evaluateButton, m_quickReplyButton, m_historyButton,
                               m_redPacketButton, m_inviteOrderButton})
        button->setFixedSize(DpiTool::scaleDefault(20), DpiTool::scaleDefault(20));
    m_screenshotMenuButton->setFixedSize(DpiTool::scaleDefault(12), DpiTool::scaleDefault(12));
    m_settingButton->setFixedSize(DpiTool::scaleDefault(16), DpiTool::scaleDefault(18));
    m_toolLayout->setSpacing(DpiTool::scaleDefault(12));
    m_toolLayout->setContentsMargins(DpiTool::scaleDefault(12), DpiTool::scaleDefault(12), DpiTool::scaleDefault(12), DpiTool::scaleDefault(10));
    m_bottomLayout->setContentsMargins(0, DpiTool::scaleDefault(8), DpiTool::scaleDefault(15), DpiTool::scaleDefault(8));
    m_sendBox->setFixedSize(DpiTool::scaleDefault(84), DpiTool::scaleDefault(28));
    m_sendButton->setFixedSize(DpiTool::scaleDefault(50), DpiTool::scaleDefault(24));
    m_sendButton->setFont(UiUtils::getDefaultFont(14, 50));
    m_sendMenuButton->setFixedSize(DpiTool::scaleDefault(24), DpiTool::scaleDefault(24));
    m_sendMenuButton->setIconSize(QSize(DpiTool::scaleDefault(11), DpiTool::scaleDefault(7)));
    m_sendSeparator->setFixedWidth(DpiTool::scaleDefault(1));
    m_quoteWidget->setFixedHeight(DpiTool::scaleDefault(22));
}

void ReceptionEditBoxWidget::adjustForDpi()
{
    setWindowRectDpi();
}

// Sets every translated text of the box again. Runs once from init() and then on each language
// change, so a new tool with a tooltip needs its entry in this table to follow the language.
void ReceptionEditBoxWidget::adjustForLanguage()
{
    const std::pair<PushButton*, const char*> tips[] = {
        {m_fontButton, QT_TR_NOOP("setting font")},      {m_emojiButton, QT_TR_NOOP("select face")},
        {m_imageButton, QT_TR_NOOP("send image")},       {m_screenshotButton, QT_TR_NOOP("screen shot")},
        {m_screenshotMenuButton, QT_TR_NOOP("screen shot menu")}, {m_calcButton, QT_TR_NOOP("start calculator")},
        {m_fileButton, QT_TR_NOOP("send file")},         {m_videoButton, QT_TR_NOOP("send video")},
        {m_evaluateButton, QT_TR_NOOP("ack evaluate")},  {m_quickReplyButton, QT_TR_NOOP("quick reply")},
        {m_historyButton, QT_TR_NOOP("history msg")},    {m_redPacketButton, QT_TR_NOOP("send redPacket")},
        {m_inviteOrderButton, QT_TR_NOOP("invite order")},
        {m_settingButton, QT_TR_NOOP("Arrange the tools")}, {m_sendMenuButton, QT_TR_NOOP("Send options")},
    };
    for (const auto& tip : tips)
        tip.first->setToolTip(tr(tip.second));
    // Must come after the loop. The loop gives the red packet and invite tools their plain
    // tooltips, and applyToolRules puts the reason back where a tool is unavailable.
    applyToolRules();
    m_sendButton->setText(tr("send"));
    // The placeholder has two meanings, and a language change must not replace the notice of a
    // transferred chat with the usual hint.
    m_textEdit->setPlaceholderText(m_handedOver ? handedOverTip() : tr("press Shift+Space to focus input box"));
    Accessibility::nameTranslated(m_textEdit, staticMetaObject.className(), QT_TR_NOOP("Message input"));
}

QString ReceptionEditBoxWidget::handedOverTip()
{
    return MessageUtil::localTipText(chat::LocalTip::Transferred);
}

// Locks or unlocks the box for the open chat. Disabling the button alone would not do: Enter goes
// through handleKeyPress to slotSendMsg, where takesInput refuses by the flag set here.
void ReceptionEditBoxWidget::setHandedOver(bool handedOver)
{
    m_handedOver = handedOver;
    // Nothing more goes to a customer another agent serves now.
    m_textEdit->setReadOnly(handedOver);
    m_sendButton->setEnabled(!handedOver);
    m_textEdit->setPlaceholderText(handedOver ? handedOverTip() : tr("press Shift+Space to focus input box"));
}

void ReceptionEditBoxWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        adjustForLanguage();
    else
        QWidget::changeEvent(event);
}

// Searches all descendants, so it also finds the screenshot buttons inside their container and the
// buttons of the send box and the quote bar. Returns null when no button has that name; with a
// name used twice the first one found wins.
PushButton* ReceptionEditBoxWidget::toolButton(const QString& objectName) const
{
    for (PushButton* button : findChildren<PushButton*>())
        if (button->objectName() == objectName)
            return button;
    return nullptr;
}

void ReceptionEditBoxWidget::slotSortToolsButton(std::string json)
{
    // The tool bar shows what the tools dialog lists as on, in the dialog's order; the
    // dialog lists every tool, also one the setting misses.
    QVector<QWidget*> moved;
    for (const ToolSettingInfo& tool : ToolSettingInfo::listed(json)) {
        PushButton* button = nullptr;
        if (tool.toolKey == QLatin1String("font_setting"))
            button = m_fontButton;
        else if (tool.toolKey == QLatin1String("calc_setting"))
            button = m_calcButton;
        else if (tool.toolKey == QLatin1String("red_packet_setting"))
            button = m_redPacketButton;
        else if (tool.toolKey == QLatin1String("invite_order_setting"))
            button = m_inviteOrderButton;
        // Skips entries for tools that cannot be moved, and a tool listed a second time. Without
        // the second test a duplicate would claim two places and the order check below could never
        // be satisfied.
        if (!button || moved.contains(button))
            continue;
        button->setVisible(tool.visible);
        moved.append(button);
    }
    // Laid out again only when the order changed, not at every switch of chats.
    bool inOrder = true;
    // A hidden button keeps its place in the layout, so indexes can be compared whether or not a
    // tool is shown. If the dialog lists calculator, font, red packet, invite order while the bar
    // has font first, the calculator is at 6 instead of 5 and the bar is laid out again.
    for (int i = 0; i < moved.size(); ++i)
        inOrder = inOrder && m_toolLayout->indexOf(moved[i]) == kToolBase + i;
    if (!inOrder) {
        // Each button is taken out and put back at its final index, from left to right. The ones
        // already placed sit before the insertion point and do not shift, and the fixed tools at 0
        // to 4 are not touched.
        for (int i = 0; i < moved.size(); ++i) {
            m_toolLayout->removeWidget(moved[i]);
            m_toolLayout->insertWidget(kToolBase + i, moved[i]);
        }
        m_toolLayout->update();
    }
    orderTabStops();
}

// Returns why a tool cannot be used in the open chat, or an empty string when it can. The rules
// are tried from the most general to the most particular and the first that fails gives the text.
// It reads m_session, so it is right only after switchSession has set the new session.
QString ReceptionEditBoxWidget::toolRefusal(const QWidget* tool) const
{
    const bool consultation = m_session.sessionType == QSessionInfo::TypeConsultation;
    if (tool == m_redPacketButton) {
        if (!consultation)
            return tr("A red packet goes to the customer of a consultation");
        if (!m_settingService || !m_settingService->getRedpacketSwitch())
            return tr("Red packets are not switched on for this shop");
        if (m_session.appID == QLatin1String("bsc.customer"))
            return tr("Red packets cannot be sent to this customer");
        // The hold text comes last: it is what the payment check reported through
        // redPacketButtonTips. It is empty when there is nothing to report, and the tool is then
        // available.
        return m_redPacketHold;
    }
    if (tool == m_inviteOrderButton) {
        if (!consultation)
            return tr("Invite to order is for the customer of a consultation");
        const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
        if (!waiter || waiter->mallType() != 33)
            return tr("Invite to order is for self-run shops");
        if (MessageUtil::isOstraCustomer(m_session.appID))
            return tr("Invite to order cannot be sent to this customer");
    }
    return QString();
}

// Brings the two restricted tools in line with toolRefusal. To be called whenever something
// toolRefusal depends on changes; here that is a chat switch, a new payment tip and a language
// change, which needs the reason translated again.
void ReceptionEditBoxWidget::applyToolRules()
{
    const std::pair<PushButton*, const char*> tools[] = {{m_redPacketButton, QT_TR_NOOP("send redPacket")},
                                                         {m_inviteOrderButton, QT_TR_NOOP("invite order")}};
    for (const auto& tool : tools) {
        const QString refusal = toolRefusal(tool.first);
        // Grey but a Tab stop: the keyboard reaches its reason.
        UiUtils::setUnavailable(tool.first, refusal);
        tool.first->setToolTip(refusal.isEmpty() ? tr(tool.second) : UiUtils::plainToolTip(refusal));
    }
}

void ReceptionEditBoxWidget::slotSettings()
{
    // The dialog's confirmed list goes straight to slotSortToolsButton, which takes the same JSON
    // as the stored setting, so the bar changes without waiting for the next chat switch.
    ToolsSettingDialog* dialog = ToolsSettingDialog::showDialog(this);
    connect(dialog, &ToolsSettingDialog::sigConfirm, this, &ReceptionEditBoxWidget::slotSortToolsButton);
}

// --- Sending and keys -------------------------------------------------------------------------

void ReceptionEditBoxWidget::click(const char* name) const
{
    // Events without the consultation's sid are not recorded.
    if (!m_sid.isEmpty())
        VORQCore::clickBuryingPoint(name, m_sid);
}

void ReceptionEditBoxWidget::showToast(int level, const QString& text)
{
    Toast::show(level, text, this, false, 2000);
}

// Returns false, with a notice, when the open chat was transferred. The paths that put something
// in the box by code ask this too, because a read-only text box stops the agent's typing but not
// insertions made by the program.
bool ReceptionEditBoxWidget::takesInput()
{
    if (!m_handedOver)
        return true;
    showToast(Toast::Warning, handedOverTip());
    return false;
}

// The gate in front of actions on the open chat. A true result also proves that m_chatService is
// not null, and callers such as slotSendMsg and slotSendAckEvaluate use it afterwards without a
// test of their own.
bool ReceptionEditBoxWidget::checkCurrentSession()
{
    if (!takesInput())
        return false;
    if (m_chatService && m_chatService->existChatID(m_sessionId))
        return true;
    m_textEdit->clearFocus();
    showToast(Toast::Warning, tr("Please select a user"));
    m_textEdit->resetFocus();
    return false;
}

// True means the feature is refused and the agent has been told, so the caller just returns.
// Without a waiter service the customer counts as not using the English app.
bool ReceptionEditBoxWidget::checkCustomerUseEnApp()
{
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter || !waiter->customerUseEnApp(m_session.appID, m_session.pin))
        return false;
    m_textEdit->clearFocus();
    showToast(Toast::Warning,
              tr("The current customer is using the English version and currently does not support this feature"));
    m_textEdit->resetFocus();
    return true;
}

// Empties the box while m_ownEdits is above zero, which marks the change as the program's and not
// the agent's. It is a count and not a flag, so that nested edits, such as one inside insertDraft,
// do not end the marking too early.
void ReceptionEditBoxWidget::clearOwnText()
{
    ++m_ownEdits;
    m_textEdit->clearText();
    --m_ownEdits;
}

// A failure callback for sends that need no more than the notice. It may be called long after the
// request, so it checks that the box still exists before showing anything.
std::function<void(int)> ReceptionEditBoxWidget::sendFailure()
{
    std::weak_ptr<WeakFlag> alive = m_alive;
    return [this, alive](int code) {
        if (!alive.expired())
            showSendFailed(code);
    };
}

// Sends the content of the box to the open chat. The text stays in the box until the chat confirms
// it; only then does the success callback remove it. Both callbacks can come after the agent has
// edited the text, changed chats or closed the box, and each of these cases is handled below.
void ReceptionEditBoxWidget::slotSendMsg()
{
    if (!checkCurrentSession())
        return;
    click("Tallo_Message_Send");
    m_textEdit->clearFocus();
    Json::Value content;
    bool hasImage = false;
    // False means there is nothing to send. Clearing the box afterwards removes leftovers that
    // look empty but still take up room, such as blank lines.
    if (!m_textEdit->content2Json(content, hasImage)) {
        showToast(Toast::Warning, tr("Sending content cannot be empty"));
        clearOwnText();
        m_textEdit->resetFocus();
        return;
    }
    // Refused before anything is recorded as pending, with text and quote left in place: the agent
    // can take out the image or the quote and press again at once.
    if (!m_quoteMsgId.isEmpty() && hasImage) {
        showToast(Toast::Warning, tr("References can only send text messages"));
        m_textEdit->resetFocus();
        return;
    }
    const std::string text = JSONUtils::stringFromJSON(content);
    // The stopwatch: a clock set back must not hold a retry for as long.
    const qint64 now = qint64(TimeCorrector::tickCount());
    // All three must hold: same content, same chat, less than 5000 ms. A press 4999 ms after the
    // first is dropped, one at 5000 ms is sent again. The same text goes out at once in another
    // chat, and an edited text is not held back either.
    if (text == m_pendingContent && m_sessionId == m_pendingSession && now - m_pendingSince < kPendingSendMs) {
        // The same content is still on its way: a second press sends nothing.
        LOG_INFO("send of the same content still pending");
        m_textEdit->resetFocus();
        return;
    }
    // Recorded before the call, so that an answer finds its own send here however soon it comes.
    // saveDraft also reads these fields, to leave a text still on its way out of the draft.
    m_pendingContent = text;
    m_pendingSession = m_sessionId;
    m_pendingSince = now;
    std::weak_ptr<WeakFlag> alive = m_alive;
    const std::string chatId = m_sessionId;
    // The quote and the counter are copied now because both may differ when the answer arrives:
    // leaving the chat hides the quote and may raise m_sendsLeftOut.
    const Json::Value quote = draftQuote();
    const int leftOut = m_sendsLeftOut;
    // Ends the pending state, but only if it still belongs to this send. A late answer to an
    // earlier message returns false and leaves the record of a newer one alone; otherwise that
    // newer one could be sent twice.
    auto finished = [this, alive, text, chatId] {
        if (alive.expired() || m_pendingContent != text || m_pendingSession != chatId)
            return false;
        m_pendingContent.clear();
        m_pendingSession.clear();
        return true;
    };
    // The session is copied into the failure callback because m_session describes whichever chat
    // is open when the answer comes, and the refused text must go to the draft of the chat it was
    // written in.
    m_chatService->sendMessageByJson(
        m_sessionId, m_quoteMsgId.toStdString(), content, std::string(), std::string(),
        [this, alive, finished, text, chatId, quote, leftOut, session = m_session](int code) {
            if (alive.expired())
                return;
            // The result is ignored on purpose: a refusal is reported to the agent even if another
            // send has become the pending one since.
            finished();
            // The agent is in another chat now. Putting the text in the box would offer it to the
            // wrong customer, so it is stored as a draft and the notice says where it went.
            if (m_sessionId != chatId) {
                keepRefusedAsDraft(session, chatId, text, quote);
                showToast(Toast::Warning,
                          tr("%1: the text is kept as the draft of the chat you left").arg(sendFailedText(code)));
                return;
            }
            // The content stays in the box for another try. Back in the chat after leaving
            // it, the box was emptied and takes it again with its quote, before anything the
            // agent has typed since.
            Json::Value shown;
            bool image = false;
            Json::Value items;
            const bool typed = m_textEdit->content2Json(shown, image);
            // The text goes back only if it has left the box. If the counter was 2 at sending and
            // leaving the chat made it 3, the text was neither in the box nor in the draft and
            // must be restored. With the counter unchanged and something in the box, the text was
            // never removed, and inserting it would double it.
            if ((!typed || m_sendsLeftOut != leftOut) && JSONUtils::parseJSON(text, items) && items.isArray()) {
                Json::Value draft(Json::arrayValue);
                if (!quote.isNull())
                    draft.append(quote);
                for (const Json::Value& item : items)
                    draft.append(item);
                insertRefused(draft);
            }
            showSendFailed(code);
        },
        [this, alive, finished, text, chatId] {
            // After a switch to another chat the box holds that chat's text, which this success
            // must not clear. There is nothing to remove from the draft either, because saveDraft
            // left the pending text out.
            if (!finished() || m_sessionId != chatId)
                return;
            // Only what was sent leaves the box: an edit made meanwhile stays.
            Json::Value now;
            bool image = false;
            m_textEdit->content2Json(now, image);
            if (JSONUtils::stringFromJSON(now) != text)
                return;
            slotHideQuoteWidget();
            clearOwnText();
            m_textEdit->resetFocus();
        });
    m_textEdit->resetFocus();
}

// Stores a refused message as the draft of a chat that is no longer open. The stored draft has to
// be read first, so the writing happens in the callback. Without a session service, or if the text
// does not parse to an array, nothing is kept.
void ReceptionEditBoxWidget::keepRefusedAsDraft(const QSessionInfo& session, const std::string& chatId,
                                                const std::string& text, const Json::Value& quote)
{
    const std::shared_ptr<SessionService> sessions = fromCore<&VORQCore::sessionService>();
    Json::Value content;
    if (!sessions || !JSONUtils::parseJSON(text, content) || !content.isArray())
        return;
    // Built in the form that saveDraft writes and insertDraft reads: at most one quote, at the
    // front, then the content items in order. The quote test in the callback looks only at the
    // first element.
    Json::Value refused(Json::arrayValue);
    if (!quote.isNull())
        refused.append(quote);
    for (const Json::Value& item : content)
        refused.append(item);
    // The agent may have come back to that chat and left a newer draft there: the refused
    // text goes before it, never over it; back in the chat by now, it goes into the box, before
    // what is there (a draft still on its way comes after it).
    std::weak_ptr<WeakFlag> alive = m_alive;
    sessions->loadDraft(session, [this, alive, session, chatId, refused, sessions](const std::string& draft) {
        // The chat is tested again here, because the agent may have returned to it while the draft
        // was being read. Writing the store now would leave the text invisible behind the open
        // box.
        if (!alive.expired() && m_sessionId == chatId) {
            insertRefused(refused);
            return;
        }
        Json::Value kept = refused;
        Json::Value newer;
        // One quote: the refused message's, else the newer draft's.
        const bool quoted = !refused.empty() && JSONUtils::optString("type", refused[0]) == kDraftQuote;
        if (!draft.empty() && JSONUtils::parseJSON(draft, newer) && newer.isArray())
            for (const Json::Value& item : newer) {
                // Refused [quote A, "hi"] and newer [quote B, "there"] give [quote A, "hi",
                // "there"]; quote B is dropped. If the refused message had no quote, B moves to
                // the front: [quote B, "hi", "there"].
                if (item.isObject() && JSONUtils::optString("type", item) == kDraftQuote) {
                    if (!quoted)
                        kept.insert(0, item);
                    continue;
                }
                kept.append(item);
            }
        sessions->updateDraft(session, JSONUtils::stringFromJSON(kept));
    });
}

// Negative codes name particular causes. A positive code is itself the size limit, so 20 reads
// "file size exceeds 20 M". Zero and unlisted negative codes get the general text.
QString ReceptionEditBoxWidget::sendFailedText(int code)
{
    if (code == -100)
        return tr("Message not sent, File format not supported");
    if (code == -11)
        return tr("Message not sent, file read failed");
    if (code == -10)
        return tr("Message not sent, file copying failed");
    if (code == -1)
        return tr("It is not recommended to send the same script, please modify it and send it");
    if (code > 0)
        return tr("Message not sent, file size exceeds %1 M").arg(code);
    return tr("Message not sent");
}

void ReceptionEditBoxWidget::showSendFailed(int code)
{
    showToast(Toast::Warning, sendFailedText(code));
}

// Returning true keeps an event from the text box. Key presses are decided by handleKeyPress
// alone; a loss of focus closes the popups but is still passed on, so the text box can react to it
// as usual.
bool ReceptionEditBoxWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_textEdit)
        return BaseWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress)
        return handleKeyPress(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::FocusOut) {
        // A popup that took the activation on showing is not left by the agent.
        const auto left = [](BaseWidget* popup) {
            // A popup counts as left only when the cursor is outside it and it is not the active
            // window. The cursor test matters for a click inside the popup: the click takes the
            // focus from the box first, and closing then would lose the choice.
            return !popup->cursorInside() && QApplication::activeWindow() != popup;
        };
        if (m_qrPopup && left(m_qrPopup))
            slotCloseQRPopup();
        if (m_emojiSelector && left(m_emojiSelector))
            slotCloseEmojiSelector();
        if (m_aiteSelector && left(m_aiteSelector))
            slotCloseAiteSelector();
    }
    return BaseWidget::eventFilter(watched, event);
}

// Decides who gets a key: an open popup first, then sending and chat switching, then the function
// keys. True means the key was used; false leaves it to the text box. The order of the tests is
// the priority, so a new shortcut has to be placed with the popups in mind.
bool ReceptionEditBoxWidget::handleKeyPress(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // The popup's keys act on what was typed: a search still waiting out its delay runs
    // first (a key typed just before Enter is part of the code).
    if (m_searchTimer && m_qrPopup && m_qrPopup->isVisible() && (enter || key == Qt::Key_Up || key == Qt::Key_Down))
        slotSearchTimer();
    // A popup still waiting for its first answer, or one that found nothing, shows no
    // rows: it takes no keys, so Enter still sends.
    QuickReplyPopup* const qrPopup = m_qrPopup && m_qrPopup->isVisible() ? m_qrPopup.data() : nullptr;
    EmojiQuickSelector* const emojiSelector =
        m_emojiSelector && m_emojiSelector->isVisible() ? m_emojiSelector.data() : nullptr;
    AiteSelector* const aiteSelector = m_aiteSelector && m_aiteSelector->isVisible() ? m_aiteSelector.data() : nullptr;
    // The popup's own answer is passed on: when it reports the key as unused, the text box gets
    // it. The other two popups below take their keys without being asked.
    if (qrPopup && (enter || key == Qt::Key_Up || key == Qt::Key_Down))
        return qrPopup->handleKey(key);
    if (qrPopup && key == Qt::Key_Escape) {
        slotCloseQRPopup();
        return true;
    }
    // Turns Ctrl+1 to Ctrl+9 into positions 0 to 8; Ctrl+3 gives 2. It returns false, so the key
    // also continues to the text box.
    if (ctrl && key >= Qt::Key_1 && key <= Qt::Key_9) {
        LOG_DEBUG("multi bar switch 0x" << std::hex << key);
        emit AppSetting::instance()->sigSwitchMultiBar(key - Qt::Key_1);
        return false;
    }
    if (emojiSelector && (enter || key == Qt::Key_Left || key == Qt::Key_Right)) {
        emojiSelector->handleKey(key);
        return true;
    }
    if (emojiSelector && key == Qt::Key_Escape) {
        slotCloseEmojiSelector();
        return true;
    }
    if (aiteSelector && (enter || key == Qt::Key_Up || key == Qt::Key_Down)) {
        aiteSelector->keyPressed(key);
        return true;
    }
    if (aiteSelector && key == Qt::Key_Escape) {
        slotCloseAiteSelector();
        return true;
    }
    if (!aiteSelector) {
        // Ctrl+Enter sends when that is the chosen send key (1) and otherwise breaks the line. The
        // line break is made here by insertBlock and the key is consumed in both cases, so the
        // text box does not act on it a second time.
        if (enter && ctrl) {
            if (m_sendShortcutKey == 1)
                slotSendMsg();
            else
                m_textEdit->insertBlock();
            return true;
        }
        // Plain Enter sends only in mode 0. In the other mode false is returned and the text box
        // inserts its usual line break.
        if (enter) {
            if (m_sendShortcutKey != 0)
                return false;
            slotSendMsg();
            return true;
        }
        // Only while the agent is at the box: a menu, picker, dialog or window opening over
        // it takes the key, and the consultation stays.
        const auto navigation = [this, ctrl](void (AppSetting::*signal)()) {
            // In a box with text the plain arrows belong to the caret, so false is returned and
            // they move it. An empty box, or Ctrl held down, lets the key act on the consultations
            // instead: with "abc" typed, Up stays in the text and Ctrl+Up goes to the previous
            // one.
            if ((!m_textEdit->isEmpty() && !ctrl) || !UiUtils::windowHasKeyboard(m_textEdit))
                return false;
            emit(AppSetting::instance()->*signal)();
            return true;
        };
        if (key == Qt::Key_Up)
            return navigation(&AppSetting::sigSwitchPrevSession);
        if (key == Qt::Key_Down)
            return navigation(&AppSetting::sigSwitchNextSession);
        if (key == Qt::Key_Escape)
            return navigation(&AppSetting::sigTextEditEscape);
    }
    if ((key == Qt::Key_F1 || key == Qt::Key_F2 || key == Qt::Key_F3) && !ctrl && !shift) {
        // Qt numbers the function keys consecutively, so the difference gives the name: Key_F2
        // minus Key_F1 plus 1 is 2, hence "F2". The reception page gets the name and acts on it.
        const std::string name = "F" + std::to_string(key - Qt::Key_F1 + 1);
        VORQCefBusiness::Instance()->GetReceptResponse()->ReceptFrameKeyEvent(name, 0, 0);
        return true;
    }
    return false;
}

// Shows a menu beside a button and waits for it to close. exec runs its own event loop, so chats
// may switch and callbacks may run before it returns. Callers should not rely on values of the box
// they read beforehand. The menu is used for one showing and is deleted here, so the caller must
// not keep it.
void ReceptionEditBoxWidget::showMenuAt(Menu* menu, QWidget* control, const QPoint& offset)
{
    NestedLoop loop(this);
    menu->exec(Menu::openingPoint(control, DpiTool::scaleDefault(offset)));
    menu->deleteLater();
}

void ReceptionEditBoxWidget::slotSendMsgDownMenu()
{
    setContextMenuPolicy(Qt::CustomContextMenu);
    const QString enter = tr("send by %1").arg(ShortcutKeyInfo::shortcutKeyString(Qt::Key_Enter, Qt::NoModifier));
    const QString ctrlEnter =
        tr("send by %1").arg(ShortcutKeyInfo::shortcutKeyString(Qt::Key_Enter, Qt::ControlModifier));
    const QString selected = QStringLiteral(":/svg/workbench/chat_menu_select.svg");
    const QString unselected = QStringLiteral(":/svg/workbench/chat_menu_unselect.svg");
    auto* menu = new Menu(185, 14, this);
    menu->setObjectName(QStringLiteral("SendModeMenu"));
    // The tick is worked out from m_sendShortcutKey each time the menu is built, so there is no
    // second state to keep up to date when the mode changes.
    menu->setAction(m_sendShortcutKey == 0 ? selected : unselected, enter, [this](bool) { slotSendMenuSettingOne(); });
    menu->setAction(m_sendShortcutKey == 1 ? selected : unselected, ctrlEnter,
                    [this](bool) { slotSendMenuSettingTwo(); });
    showMenuAt(menu, m_sendMenuButton, QPoint(20, -15));
}

// The field is set first, so the new mode works in this box at once, even without a setting
// service to store it. The signal then tells the rest of the program.
void ReceptionEditBoxWidget::slotSendMenuSettingOne()
{
    m_sendShortcutKey = 0;
    if (m_settingService)
        m_settingService->setSendShortcutKey(0);
    emit AppSetting::instance()->sigSendShortcutKeyChanged(0);
    LOG_DEBUG("receive action");
}

void ReceptionEditBoxWidget::slotSendMenuSettingTwo()
{
    m_sendShortcutKey = 1;
    if (m_settingService)
        m_settingService->setSendShortcutKey(1);
    emit AppSetting::instance()->sigSendShortcutKeyChanged(1);
    LOG_DEBUG("receive action");
}

// Reached from the button and also from an application-wide signal, which does not depend on the
// button being visible. That is why the permission is checked here again.
void ReceptionEditBoxWidget::slotSendAckEvaluate()
{
    if (!checkCurrentSession() || !m_evaluationAllowed)
        return;
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    QString text = waiter ? waiter->inviteMessage() : QString();
    // A missing service and an empty configured message are treated alike: the built-in invitation
    // goes out, so the customer does not get an empty one.
    if (text.isEmpty())
        text = QStringLiteral("感谢对我们的支持，请点击小红心对本次服务做出评价。");
    m_chatService->inviteEvaluate(m_sessionId, text.toStdString());
    m_textEdit->resetFocus();
    click("Tallo_InviteScore_Click");
}

void ReceptionEditBoxWidget::slotSendRedPacket()
{
    // The checks run from left to right and stop at the first that refuses, so an existing open
    // chat is established before anything is asked about its customer.
    if (!checkCurrentSession() || checkCustomerUseEnApp() || MessageUtil::checkOstraCustomer(m_session.appID, this)
        || MessageUtil::checkDesignerChat(m_session.venderID, this))
        return;
    click("Tallo_RedEnvelope_Click");
    emit sigSendRedPackDialog();
}

// Keeps the tip as the red packet tool's hold reason; an empty tip lifts the hold. applyToolRules
// then shows the change at once instead of at the next chat switch.
void ReceptionEditBoxWidget::redPacketButtonTips(int, const std::string& tips)
{
    m_redPacketHold = QString::fromStdString(tips);
    applyToolRules();
}

void ReceptionEditBoxWidget::slotStartCalc()
{
    click("Tallo_Calculator_Click");
    // The local configuration may name the program, never a synchronised setting.
    startCalculator(whileAlive(m_alive, [this](CalculatorStart start) {
        if (start == CalculatorStart::NotFound)
            showToast(Toast::Warning, tr("No calculator program found"));
        else if (start == CalculatorStart::EndedAtOnce)
            showToast(Toast::Warning, tr("The calculator program ended as soon as it started"));
    }));
}

// Takes a new address for the invite order page from a page's message. Anything that is no JSON
// object, has no url or names another page is ignored, and the address held before stays in use.
void ReceptionEditBoxWidget::slotUpdateWebPageBtnUrl(const QString&, const QString& param)
{
    LOG_INFO("RequestUpdateWebPageBtnUrl param: " << LogMask::text(param.toStdString()));
    Json::Value root;
    if (!JSONUtils::parseJSON(param.toStdString(), root) || !root.isObject()) {
        LOG_ERROR("slotUpdateWebPageBtnUrl this is not object");
        return;
    }
    const QString url = QString::fromStdString(JSONUtils::optString("url", root));
    if (url.isEmpty() || JSONUtils::optString("pageName", root) != kInvitePageName)
        return;
    // The page receives the agent's and the customer's identity: only the home domain.
    if (!PageTrust::IsHomeUrl(QUrl(url))) {
        LOG_WARN("invite order page refused, not a home-domain address: " << LogMask::text(LogMask::url(url.toStdString())));
        return;
    }
    m_invitePageUrl = url;
    // The whole message becomes the dialog's parameters only if it gives both width and height.
    // One that brings just a url changes the address and leaves the earlier parameters, or the
    // defaults, in force.
    if (root.isMember("width") && root.isMember("height"))
        m_invitePageParams = param;
}

// Builds the page address with the identities of agent and customer for the chat open now, so it
// has to be made anew at every opening. Without a core the result is empty.
QString ReceptionEditBoxWidget::inviteOrderUrl() const
{
    const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (!core)
        return QString();
    QString base = m_invitePageUrl;
    if (base.isEmpty()) {
        const CoreConfig config = core->getCoreConfig();
        // An address pushed by a page is preferred, then the configured one, then one made from
        // the home domain. The route is appended directly, so a configured address has to end in a
        // slash as the built one does.
        const QString host = !config.pluginCustomerAssistantPreUrl.empty()
                                 ? QString::fromStdString(config.pluginCustomerAssistantPreUrl)
                                 : QStringLiteral("https://ca.") + QString::fromStdString(config.homeDomain) + "/";
        base = host + QLatin1String(kInviteRoute);
    }
    // Values are encoded before they enter the query, because QUrlQuery leaves a plus sign as it
    // is and many servers read that as a space. A Base64 "a+b=" becomes "a%2Bb%3D", and the final
    // FullyEncoded step does not encode those sequences again.
    const auto encoded = [](const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    // The ciphertext may hold any byte, so it is kept as a byte array and turned into Base64
    // rather than being read as text.
    const QByteArray cipher = QByteArray::fromStdString(CipherUtils::CustomerAssistantPluginPin(m_session.pin.toStdString()));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("customer"), encoded(QString::fromLatin1(cipher.toBase64())));
    query.addQueryItem(QStringLiteral("waiter"), encoded(core->currentUser().pin));
    query.addQueryItem(QStringLiteral("venderId"), encoded(m_session.venderID));
    query.addQueryItem(QStringLiteral("clientType"), QStringLiteral("pc"));
    query.addQueryItem(QStringLiteral("aid"), encoded(QString::fromStdString(core->getAid())));
    query.addQueryItem(QStringLiteral("ciphertext_pin"), encoded(m_session.pin));
    query.addQueryItem(QStringLiteral("appid"), encoded(m_session.appID));
    // Joined as plain text on purpose: the default route follows a '#', and the query has to come
    // after it for the page's own routing. QUrl::setQuery would place it before the '#'.
    return base + QLatin1Char('?') + query.toString(QUrl::FullyEncoded);
}

void ReceptionEditBoxWidget::slotShowInviteOrderPage()
{
    if (!checkCurrentSession())
        return;
    click("Tallo_InviteOrder_Click");
    Json::Value params;
    // Defaults are used when no parameters were received or they do not parse. The object is
    // created afresh, so nothing from a failed parse remains in it.
    if (m_invitePageParams.isEmpty() || !JSONUtils::parseJSON(m_invitePageParams.toStdString(), params)) {
        params = Json::Value(Json::objectValue);
        params["width"] = 1000;
        params["height"] = 600;
        params["minWidth"] = 1000;
        params["minHeight"] = 600;
        params["showMode"] = 0;
        params["freeLogin"] = 0;
        params["title"] = "邀请下单";
        params["hideRefresh"] = 1;
        params["pageName"] = kInvitePageName;
        params["singleInstance"] = 1;
        params["saveCache"] = 1;
    }
    if (m_viewDelegate.openWebDialog)
        m_viewDelegate.openWebDialog(inviteOrderUrl(), params);
}

// --- Sessions, drafts, typing, fonts ----------------------------------------------------------

void ReceptionEditBoxWidget::switchSession(const std::string& sessionId, const QSessionInfo& session)
{
    const QSessionInfo previous = m_session;
    const std::string previousChat = m_sessionId;
    m_sessionId = sessionId;
    m_session = session;
    // The old consultation's sid must not be used for events in the new chat. Until setSid brings
    // the new one, click() records nothing.
    m_sid.clear();
    // Whether a consultation is still the colleague's it was handed to is the session
    // service's to say: the panel asks it at each opening and tells the box.
    if (m_handedOver)
        setHandedOver(false);
    const bool consultation = session.sessionType == QSessionInfo::TypeConsultation;
    m_evaluateButton->setVisible(m_evaluationAllowed && consultation);
    m_quickReplyButton->setVisible(consultation);
    applyToolRules();
    // The quote is read before its bar is hidden, because hiding it gives up the quote, and passed
    // to saveDraft, which could no longer find it in the box.
    const Json::Value quote = draftQuote();
    slotHideQuoteWidget();
    // Reads the old text straight from the text box, so it has to run before the box is cleared
    // below.
    saveDraft(previous, previousChat, quote);
    // A box with nothing in it and nothing to undo stays as it is: clearing it again would
    // lay it out and paint it anew before the next chat is shown.
    const QTextDocument* document = m_textEdit->document();
    if (!m_textEdit->isEmpty() || document->isUndoAvailable() || document->isRedoAvailable())
        clearOwnText();
    m_textEdit->resetFocus();
    // The tools setting may have changed since the last chat was opened, so the bar is brought in
    // line again; slotSortToolsButton does little when nothing moved.
    if (m_settingService)
        slotSortToolsButton(m_settingService->getChatSettingInfo());
}

// Returns the quote now on the bar as a draft item, or a null value when there is none. Callers
// test isNull() before appending it, or a null element would end up in the draft. The wording is
// kept with the id so that the bar can be restored without looking up the message.
Json::Value ReceptionEditBoxWidget::draftQuote() const
{
    Json::Value quote;
    if (m_quoteMsgId.isEmpty() || !m_quoteLabel)
        return quote;
    quote["type"] = kDraftQuote;
    quote["msgId"] = m_quoteMsgId.toStdString();
    quote["content"] = m_quoteLabel->getLabelText().toStdString();
    return quote;
}

// Puts draft items into the box at the caret. The quote item goes to the quote bar and is kept
// from the text box; all other items pass on in their order.
void ReceptionEditBoxWidget::insertDraft(const Json::Value& items)
{
    Json::Value content(Json::arrayValue);
    for (const Json::Value& item : items) {
        if (item.isObject() && JSONUtils::optString("type", item) == kDraftQuote) {
            // A quote already on the bar was chosen by the agent since, or restored earlier, and
            // is not replaced by the one from the draft.
            if (m_quoteMsgId.isEmpty())
                showQuote(QString::fromStdString(JSONUtils::optString("msgId", item)),
                          QString::fromStdString(JSONUtils::optString("content", item)));
            continue;
        }
        content.append(item);
    }
    ++m_ownEdits;
    m_textEdit->insertJson(content);
    --m_ownEdits;
}

// Moves the caret to the start first, so the refused text ends up before whatever has been typed
// since.
void ReceptionEditBoxWidget::insertRefused(const Json::Value& items)
{
    QTextCursor cursor = m_textEdit->textCursor();
    cursor.movePosition(QTextCursor::Start);
    m_textEdit->setTextCursor(cursor);
    insertDraft(items);
}

// Stores the draft of the chat being left, then asks for the draft of the one being opened.
// Expects m_session to be the new chat already while the text box still holds the old chat's
// content, as switchSession arranges.
void ReceptionEditBoxWidget::saveDraft(const QSessionInfo& previous, const std::string& previousChat,
                                       const Json::Value& quote)
{
    const std::shared_ptr<SessionService> sessions = fromCore<&VORQCore::sessionService>();
    if (!sessions)
        return;
    // The first chat opened has none before it, whose draft there would be to save.
    if (!previous.sessionID.isEmpty()) {
        Json::Value content;
        bool hasImage = false;
        m_textEdit->content2Json(content, hasImage);
        // What was sent and is not yet taken by the chat would be sent again from the draft.
        const bool sending = previousChat == m_pendingSession && !m_pendingContent.empty()
                             && JSONUtils::stringFromJSON(content) == m_pendingContent;
        const bool empty = !content.isArray() || content.empty() || sending;
        // Tells the failure callback in slotSendMsg that this text is now neither in the box nor
        // in a draft. If the send is refused after the agent has come back, the changed count is
        // the sign to insert it again.
        if (sending)
            ++m_sendsLeftOut;
        // The quote goes with what it was shown over; one on its way went with the send.
        Json::Value draft(Json::arrayValue);
        if (!quote.isNull() && !sending)
            draft.append(quote);
        if (!empty)
            for (const Json::Value& item : content)
                draft.append(item);
        // Left before its draft arrived, with nothing typed: the stored draft stays.
        if (m_draftLoaded || !draft.empty())
            sessions->updateDraft(previous, draft.empty() ? std::string() : JSONUtils::stringFromJSON(draft));
    }
    const QString current = m_session.sessionID;
    // Stays false until the new chat's draft has arrived. Leaving before that with an empty box
    // must not overwrite the stored draft with nothing.
    m_draftLoaded = false;
    // No chat open now: no draft to show.
    if (current.isEmpty())
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    sessions->loadDraft(m_session, [this, alive, current](const std::string& draft) {
        // The agent went on to another chat before this one's draft came: it is not shown.
        if (alive.expired() || m_session.sessionID != current)
            return;
        // Set before the draft is looked at, so it also holds when there was none. From now on an
        // empty box means that the agent emptied it, and leaving the chat stores an empty draft.
        m_draftLoaded = true;
        Json::Value items;
        if (draft.empty() || !JSONUtils::parseJSON(draft, items) || !items.isArray())
            return;
        insertDraft(items);
    });
}

void ReceptionEditBoxWidget::setSid(const QString& sid)
{
    m_sid = sid;
}

// Stops the timer and lets go of it; calling it again does nothing. deleteLater allows this to run
// from the timer's own timeout, and the null pointer keeps the destructor from deleting the timer
// a second time.
void ReceptionEditBoxWidget::slotKeyTypingTimer()
{
    if (!m_typingTimer)
        return;
    m_typingTimer->stop();
    m_typingTimer->deleteLater();
    m_typingTimer = nullptr;
}

// Runs a few seconds after construction. It fetches the setting service if the constructor found
// none, and gives up quietly if there still is none.
void ReceptionEditBoxWidget::initFontFromSetting()
{
    if (!m_settingService && VORQCore::shareInstance())
        m_settingService = VORQCore::shareInstance()->settingService();
    if (!m_settingService)
        return;
    m_sendShortcutKey = m_settingService->sendShortcutKey();
    m_hideWindowOnScreenshot = m_settingService->screenshotHideMain() == 1;
    updateFontInfo(QStringLiteral("recept"));
}

// Applies the stored font to the text box and passes it to the page named by target: "recept" or
// "history". Any other target changes the box alone.
void ReceptionEditBoxWidget::updateFontInfo(const QString& target)
{
    const Json::Value info = FontSettingWidget::storedFontInfo();
    // The fallback is used when the stored info is no object, lacks the key or has an empty value,
    // so the strings built below are complete even on a first start.
    const auto text = [&info](const char* key, const char* fallback) {
        const std::string value = info.isObject() ? JSONUtils::optString(key, info) : std::string();
        return value.empty() ? std::string(fallback) : value;
    };
    const auto roleColour = [&info](const char* role) {
        const Json::Value& member = info.isObject() ? info[role] : Json::Value::nullSingleton();
        return member.isObject() ? JSONUtils::optString("zavedRgb", member) : std::string();
    };
    const int size = FontSettingWidget::fontSizeOf(info);
    const bool bold = FontSettingWidget::fontBoldOf(info);
    // Two notations of one colour: QColor reads eight digits with the alpha first, while the page
    // gets it last. With the defaults the box uses "#ff000000" and the page "#000000ff", both
    // opaque black.
    const std::string argb = text("zavedArgb", "#ff000000");
    const std::string rgb = text("zavedRgb", "#000000") + text("zavedAlpha", "ff");
    const std::string customer = roleColour("customer");
    const std::string waiter = roleColour("waiter");
    QFont font = UiUtils::getDefaultFont(size, 50);
    font.setBold(bold);
    m_textEdit->setFont(font);
    QPalette palette = m_textEdit->palette();
    // The box shows what the agent writes, so the colour chosen for the waiter role comes before
    // the general one.
    palette.setColor(QPalette::Text, QColor(QString::fromStdString(waiter.empty() ? argb : waiter)));
    m_textEdit->setPalette(palette);
    if (target == QLatin1String("recept"))
        VORQCefBusiness::Instance()->GetReceptResponse()->ReceptFrameUpdateFontParam(size, bold, rgb, customer, waiter);
    else if (target == QLatin1String("history"))
        VORQCefBusiness::Instance()->GetHistoryResponse()->HistoryFrameUpdateFontParam(size, bold, rgb, customer,
                                                                                       waiter);
}

void ReceptionEditBoxWidget::slotSettingFont()
{
    auto* popup = new FontSettingWidget(this);
    // A new popup is made at every press and deletes itself when closed, so no pointer to it is
    // kept.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    connect(popup, &FontSettingWidget::SigFontSizeChanged, this, &ReceptionEditBoxWidget::slotFontSize);
    connect(popup, &FontSettingWidget::SigFontZavedChanged, this, &ReceptionEditBoxWidget::slotZavedChanged);
    const QPoint centre = m_fontButton->mapToGlobal(m_fontButton->rect().center());
    // Places the popup above the font button. With a 20 by 20 button centred at (500, 400), a
    // popup 100 high and no scaling, it goes to (460, 278): two button widths to the left, and up
    // by 100 + 20 + 2.
    popup->move(centre.x() - 2 * m_fontButton->width(),
                centre.y() - popup->height() - m_fontButton->height() - DpiTool::scaleDefault(2));
    popup->show();
    click("Tallo_Font_Click");
}

void ReceptionEditBoxWidget::slotFontSize()
{
    updateFontInfo(QStringLiteral("recept"));
}

// Stores a colour chosen for one role and applies it. An invalid colour changes nothing.
void ReceptionEditBoxWidget::slotZavedChanged(QColor zaved, QString role)
{
    if (!zaved.isValid())
        return;
    QPalette palette = m_textEdit->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(group, QPalette::Text, zaved);
    m_textEdit->setPalette(palette);
    m_textEdit->setForegroundRole(QPalette::Text);
    // The stored info is read, changed in one member and written back, so the size, the other
    // role's colour and the rest survive. If it is no object, a new one is started.
    Json::Value info = FontSettingWidget::storedFontInfo();
    if (!info.isObject())
        info = Json::Value(Json::objectValue);
    Json::Value colour(Json::objectValue);
    colour["zavedRgb"] = zaved.name(QColor::HexRgb).toStdString();
    info[role.toStdString()] = colour;
    FontSettingWidget::storeFontInfo(info);
    // Has to follow the storing, since updateFontInfo takes the colours from the store. It also
    // sets the box's text colour again by the waiter role, after the palette above was set
    // whichever role was chosen.
    updateFontInfo(QStringLiteral("recept"));
}

void ReceptionEditBoxWidget::slotOpenHistoryMsg()
{
    if (!checkCurrentSession())
        return;
    IBrowserWidget* browser = VORQBrowser::Instance()->GetBrowserFromMap(QStringLiteral("plugin_browser"));
    if (!browser)
        return;
    const QString pluginId = QStringLiteral("history_frame_webview");
    // The history page is kept as one tab with a fixed id: an existing tab is brought to the
    // front, and a new one is opened only if there is none.
    if (browser->HasPluginTab(PluginPage, pluginId))
        browser->ActivatePluginTab(PluginPage, pluginId);
    else
        browser->OpenUrl(UiUtils::getHistoryHtmlPath(), true, -1, pluginId, PluginPage, nullptr, false);
    click("Tallo_HIsRecord_Click");
}

// Comes from an application-wide signal, so it may arrive with any kind of chat open; only a
// consultation with a known customer is marked.
void ReceptionEditBoxWidget::slotCustomerMarking()
{
    if (!checkCurrentSession() || m_session.sessionType != QSessionInfo::TypeConsultation || m_session.pin.isEmpty())
        return;
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    // The callback uses nothing of the box, which is why it needs no alive check, calls tr through
    // the class name and shows its notice at the menu opening point. Code 1 is success and stays
    // silent.
    waiter->switchCustomerStarredFlag(m_session.appID, m_session.pin, [](int code, int) {
        if (code == 1)
            return;
        Toast::show(Toast::Error, ReceptionEditBoxWidget::tr("Marking failed!"), Menu::openingPoint(), 2000);
        LOG_ERROR("modifyCustomerStarredFlag failed! code:" << code);
    });
}

void ReceptionEditBoxWidget::slotOpenUrl(const QString& url)
{
    // The browser library opens http and https addresses only.
    VORQBrowser::Instance()->OpenOutSideUrl(url, true);
}

void ReceptionEditBoxWidget::slotTextEditFocus()
{
    m_textEdit->setFocus(Qt::OtherFocusReason);
}

// Adds the text of an earlier message to what is in the box, without replacing it. In a
// transferred chat takesInput refuses and tells the agent why.
void ReceptionEditBoxWidget::slotReceptReEditMsg(const QString& text)
{
    if (takesInput())
        m_textEdit->insertText(text);
}

} // namespace vorq
