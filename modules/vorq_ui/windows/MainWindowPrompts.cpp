// The core's prompts and events shown by the main window, and its binding to the host
// workbench's channel.
#include "MainWindow.h"

#include "vorq_ui/Announcements.h"

#include "MainLeftBar.h"
#include "MainRightStack.h"
#include "MainWebContainer.h"
#include "MainWindowPrivate.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/WhileAlive.h"
#include "vorq_cef_business/FrameRecords.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/dialog/DialogResponse.h"
#include "vorq_core/AttachmentTypes.h"
#include "vorq_core/CoreObserver.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/UpgradeService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ipc/ParvuChannelManager.h"
#include "vorq_ui/SignalCenter.h"
#include "vorq_ui/UpgradePopup.h"
#include "vorq_ui/reception/chat/AttachmentDownloader.h"
#include "vorq_ui/risk/PopupDialog.h"
#include "vorq_ui/risk/WaiterTrainingExam.h"
#include "vorq_ui/search/GroupInDialog.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/webPage/BadgeDialog.h"
#include "vorq_ui/windows/OnceOnScreen.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/Toast.h"

#include <json/value.h>

#include <QLayout>
#include <QPushButton>

#include <algorithm>

namespace vorq {

namespace {

// The exposure event's label: compact JSON of the shop and the given members.
std::string exposureLabel(std::initializer_list<std::pair<const char*, QString>> members)
{
    // Starts as an object, so even an empty member list yields JSON with the shop id in it. For
    // {{"msgId", "7"}} the label holds two members, venderId and msgId "7".
    Json::Value label(Json::objectValue);
    // The core is used here without a null test, so a caller must have checked shareInstance()
    // first, as popupNegativeService does.
    label["venderId"] = VORQCore::shareInstance()->getVenderId();
    for (const auto& member : members)
        label[member.first] = member.second.toStdString();
    return JSONUtils::stringFromJSON(label);
}

} // namespace

// Connects the core's events to this window's popup and panel methods. Without a core nothing is
// registered. The session and waiter parts are each skipped when their service is absent, so one
// missing service does not stop the others.
void MainWindow::addObserbers()
{
    auto core = VORQCore::shareInstance();
    if (!core)
        return;
    // Drops the switch observer of an earlier call before a new one is made. Otherwise a second
    // call would overwrite m_switchObserver while the old observer stayed registered, and each
    // session switch would be handled twice.
    removeObservers();
    Announcements::instance()->start();
    m_coreObserver = new QCoreObserver;
    // The callbacks take their strings by value and pass them on by reference, so the texts live
    // as long as the popup that reads them, even where that popup blocks in exec().
    m_coreObserver->riskPrompt =
        whileAlive(m_weakFlag, [this](QString tip, QString content, QString ruleUrl, QString examData, QString sid,
                                      int code, QString customerPin) {
            popupRisk(tip, content, ruleUrl, examData, sid, code, customerPin);
        });
    m_coreObserver->trainingExamPrompt = whileAlive(m_weakFlag, [this](std::string json) { popupTrainingExam(json); });
    m_coreObserver->inspectionPrompt =
        whileAlive(m_weakFlag, [this](QString msgId, QString content, QString tip, QString ruleText, QString ruleUrl,
                                      QString examData, QString sid, QString customerPin) {
            popupInspection(msgId, content, tip, ruleText, ruleUrl, examData, sid, customerPin);
        });
    m_coreObserver->negativeServicePrompt =
        whileAlive(m_weakFlag, [this](QString msgId, QString content, QString defaultTip, QString defaultText,
                                      QString title, QString toastContent) {
            popupNegativeService(msgId, content, defaultTip, defaultText, title, toastContent);
        });
    // Added only after its prompts are set, so an event arriving at once finds them in place.
    core->addCoreObserver(m_coreObserver);

    if (auto sessions = core->sessionService()) {
        m_switchObserver = new QSessionSwitchObserver;
        m_switchObserver->panelSwitched = whileAlive(
            m_weakFlag, [this](int kind, const QSessionInfo& session) { changePanelWidget(kind, session); });
        sessions->addSwitchObserver(m_switchObserver);
    }
    if (auto waiter = core->waiterService()) {
        waiter->addBadgeAnimationObserver(
            whileAlive(m_weakFlag, [this](const QString& name, const QString& title, const QString& animation,
                                          const QString& body, const QString& desc) {
                // An empty animation means there is nothing to show. The same test guards the
                // queried badge in slotShowBadge; the two calls differ in the first argument, true
                // here and false there.
                if (!animation.isEmpty())
                    BadgeDialog::showBadgeDialog(true, name, title, animation, body, desc, this);
            }));
    }
}

// Stops the announcements and takes back the session switch observer. It may be called when
// nothing was added, as addObserbers does on its first run: the null m_switchObserver then skips
// the second part.
void MainWindow::removeObservers()
{
    Announcements::instance()->stop();
    auto core = VORQCore::shareInstance();
    if (!core)
        return;
    if (m_switchObserver) {
        if (auto sessions = core->sessionService())
            sessions->remvoeSwitchObserver(m_switchObserver);
        // Cleared even when the session service is already gone, so a later call does not try to
        // remove the same observer again.
        m_switchObserver = nullptr;
    }
}

// Subscribes to the host's upgrade news. Each report can do two things: open a popup when it
// carries details, and mark the left bar in any case.
void MainWindow::addHostUpgradeObserver()
{
    auto upgrades = fromCore<&VORQCore::upgradeService>();
    if (!upgrades)
        return;
    auto* observer = new QDremUpgradeObserver;
    observer->showNewVersion = whileAlive(m_weakFlag, [this](const QString& version, const QString& notes, int value) {
        // One filled field is enough for the popup. Version "", notes "" and value -1 give the
        // mark alone, while version "", notes "" and value 0 still open it.
        if (!version.isEmpty() || !notes.isEmpty() || value != -1) {
            // Captures copies, because the call may run long after the callback's reference
            // arguments have ended.
            const auto show = [version, notes, value] {
                if (UpgradePopup* popup = UpgradePopup::createDialog(nullptr))
                    popup->showNewPop(version, notes, value);
            };
            // A window off the screen tells its news once it is back (OnceOnScreen.h).
            if (OnceOnScreen::onScreen(this))
                show();
            else
                new OnceOnScreen(this, this, show);
        }
        // Outside the test above, so a report without details still marks the left bar, and at
        // once even when the popup waits for the window to return.
        if (m_leftBar)
            m_leftBar->showHasVersion();
    });
    upgrades->addDremUpgradeObserver(observer);
}

// Hands a message to the main web page and returns what the container answers. It returns false,
// with the window left as it is, when the new UI is off or there is no web container.
bool MainWindow::forwardDremMessageToWeb(const std::string& message)
{
    if (!m_newUI || !m_webContainer)
        return false;
    // The window is brought up and the main frame selected before the message goes out, so the
    // user is looking at the page that reacts to it.
    showMainWindow();
    m_webContainer->switchMainWebFrame();
    return m_webContainer->forwardDremMessage(QString::fromStdString(message));
}

void MainWindow::popupRisk(const QString& tip, const QString& content, const QString& ruleUrl,
                           const QString& examData, const QString& sid, int code, const QString& customerPin)
{
    if (!VORQCore::shareInstance())
        return;
    PopupDialog::showRiskDialog(tip, content, ruleUrl, examData, sid, code, customerPin, this);
}

// Shows the inspection prompt and blocks until it closes. The user's choice does not come back as
// a return value: it travels through the dialog's signals to SignalCenter, whose own signals of
// the same names pass it on.
void MainWindow::popupInspection(const QString& msgId, const QString& content, const QString& tip,
                                 const QString& ruleText, const QString& ruleUrl, const QString& examData,
                                 const QString& sid, const QString& customerPin)
{
    if (!VORQCore::shareInstance())
        return;
    PopupDialog* dialog =
        PopupDialog::createInspectionDialog(msgId, content, tip, ruleText, ruleUrl, examData, sid, customerPin);
    // Checked before the connections and exec(), which all need a dialog. No dialog means no
    // prompt.
    if (!dialog)
        return;
    SignalCenter* hub = SignalCenter::instance();
    connect(dialog, &PopupDialog::sigResend, hub, &SignalCenter::sigResend);
    connect(dialog, &PopupDialog::sigEdit, hub, &SignalCenter::sigEdit);
    // Lives for the length of exec(), which runs its own event loop. Timers, core events and even
    // a quit can be handled while the prompt is open, so the lines after exec() use the local
    // dialog and no window state.
    NestedLoop loop(this);
    dialog->exec();
    dialog->deleteLater();
}

// The negative-service variant of popupInspection: the same blocking sequence, but its answers go
// out on separate SignalCenter signals and its exposure is reported.
void MainWindow::popupNegativeService(const QString& msgId, const QString& content, const QString& defaultTip,
                                      const QString& defaultText, const QString& title, const QString& toastContent)
{
    if (!VORQCore::shareInstance())
        return;
    // Reported before the dialog is created, so the event is sent even if no dialog comes back.
    // The core test above must stay ahead of it, since exposureLabel reads the shop id from the
    // core.
    VORQCore::epPoint("negativeWindow_expose",
                      exposureLabel({{"toastTitle", title}, {"toastContent", toastContent}, {"msgId", msgId}}),
                      std::string());
    PopupDialog* dialog =
        PopupDialog::createNegativeServiceDialog(msgId, content, defaultTip, defaultText, title, toastContent);
    if (!dialog)
        return;
    SignalCenter* hub = SignalCenter::instance();
    connect(dialog, &PopupDialog::sigResend, hub, &SignalCenter::sigNegativeServiceResend);
    // The dialog's signal carries only the edited text, so the message id is added here for
    // receivers to match the edit to its message. With the hub as context, the connection does not
    // depend on this window.
    connect(dialog, &PopupDialog::sigEdit, hub,
            [hub, msgId](QString edited) { emit hub->sigNegativeServiceEdit(msgId, edited); });
    NestedLoop loop(this);
    dialog->exec();
    dialog->deleteLater();
}

// Shows the exam at once, or leaves it to OnceOnScreen while the window is off the screen. The
// JSON is copied into a byte array first, so the waiting call keeps its own copy.
void MainWindow::popupTrainingExam(const std::string& json)
{
    const QByteArray exam = QByteArray::fromStdString(json);
    if (OnceOnScreen::onScreen(this))
        WaiterTrainingExam::showExam(exam, this);
    else
        new OnceOnScreen(this, this, [this, exam] { WaiterTrainingExam::showExam(exam, this); });
}

// Asks whether to clean the cache now or later. The kind comes from autoCleanCache and goes back
// unchanged to the setting service, to cleanCache on confirm or remindLaterClean on cancel. The
// prompt opens without blocking, and each button fetches the service anew when pressed.
void MainWindow::popupCleanCache(int kind)
{
    auto* dialog = new CommonTipDialog(ConfirmCancelButtons, this);
    dialog->setObjectName(QStringLiteral("cleanCachePrompt"));
    dialog->setBottomBtnTxt(tr("Remind later"), tr("Clean up"));
    dialog->setIconTips(QStringLiteral("warn"), QString());
    dialog->setTipInfo(
        tr("Important! The cache content of the Tallo workbench is overloaded. If not cleaned up in a timely manner, "
           "it will cause serious problems such as workbench crashes and lagging, which will affect reception. Please "
           "clean up as soon as possible after the reception work is completed! (Cache cleaning takes some time and "
           "cannot be received normally during this period)"),
        Qt::PlainText);
    // 440 x 220 with buttons 80 wide, grown where the warning or a button text would be cut.
    auto widthFor = [dialog](const char* name) {
        // Looked up by object name, so the names passed below must match the dialog's exactly,
        // "cancleBtn" included. A button that is not found counts as width 0 and gets the scaled
        // 80.
        auto* button = dialog->findChild<QPushButton*>(QLatin1String(name));
        return std::max(DpiTool::scaleDefault(80), button ? button->sizeHint().width() : 0);
    };
    // Set after the button texts, because the size hints are measured from them. With a scaled
    // minimum of 80, a text needing 110 gives 110 and one needing 50 gives 80.
    dialog->setBottomBtnWidth(widthFor("cancleBtn"), widthFor("confirmBtn"));
    // The width must be fixed before the height is worked out: the wrapped warning's height is
    // computed from dialog->width() below.
    dialog->setFixedWidth(DpiTool::scaleDefault(440));
    dialog->setMinimumHeight(DpiTool::scaleDefault(220));
    dialog->setMaximumHeight(QWIDGETSIZE_MAX);
    const int height = dialog->layout() && dialog->layout()->hasHeightForWidth()
        ? dialog->layout()->totalHeightForWidth(dialog->width())
        : dialog->sizeHint().height();
    // The scaled 220 is a floor. If it comes to 220 pixels, a layout needing 260 gives a height of
    // 260 and one needing 180 gives 220.
    dialog->setFixedHeight(std::max(DpiTool::scaleDefault(220), height));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &CommonTipDialog::sigConfirm, this, [this, kind] {
        auto settings = fromCore<&VORQCore::settingService>();
        if (!settings)
            return;
        // Cleaning can finish long after the prompt has closed, and the window may be gone by
        // then. The weak flag keeps the toast from using a dead parent.
        settings->cleanCache(kind, whileAlive(m_weakFlag, [this](int) {
            Toast::show(0, tr("It has been cleaned up and you can receive it quickly now"), this, false, 2000);
        }));
    });
    connect(dialog, &CommonTipDialog::sigCancel, this, [kind] {
        if (auto settings = fromCore<&VORQCore::settingService>())
            settings->remindLaterClean(kind);
    });
    dialog->open();
}

// Runs once the settings can be read. autoCleanCache decides whether its callback comes at all;
// each call of it opens one cache prompt for the given kind.
void MainWindow::slotSettingInitialized()
{
    auto settings = fromCore<&VORQCore::settingService>();
    if (settings)
        settings->autoCleanCache(whileAlive(m_weakFlag, [this](int kind) { popupCleanCache(kind); }));
    // Independent of the setting service: the theme is refreshed even when there is no service to
    // ask about the cache.
    if (m_leftBar)
        m_leftBar->refreshCurrentTheme();
}

// Announces the new features unless the core supports the merge reminder. A missing core counts as
// not supporting it, so the signal is sent then too.
void MainWindow::showGuideWidget()
{
    auto core = VORQCore::shareInstance();
    if (!core || !core->supportMergeReminder())
        emit SignalCenter::instance()->sigShowNewFeatures();
}

// Asks the waiter service for the badge and shows it when the answer comes. The signal's text is
// not used. Nothing is asked while the window is hidden or another badge dialog is open.
void MainWindow::slotShowBadge(QString)
{
    auto waiter = fromCore<&VORQCore::waiterService>();
    if (!isVisible() || BadgeDialog::hasBadgeDialog() || !waiter)
        return;
    // The answer's order is title, animation, name, while showBadgeDialog takes name, title,
    // animation. All are strings, so the compiler would not notice a swap.
    waiter->queryBadgeInfo(whileAlive(m_weakFlag, [this](const QString& title, const QString& animation,
                                                         const QString& name, const QString& body,
                                                         const QString& desc) {
        if (!animation.isEmpty())
            BadgeDialog::showBadgeDialog(false, name, title, animation, body, desc, this);
    }));
}

// Follows a session switch: tells the web page which chat to open, selects the matching left bar
// panel and then puts the keyboard in the chat. Kinds 5 and 6 lead to "Chat", kinds 1, 4, 7 and 8
// to "Reception" with no call to the page.
void MainWindow::changePanelWidget(int kind, const QSessionInfo& session)
{
    VORQCefBusiness* business = VORQCefBusiness::Instance();
    // Null when the browser side is not there. The page is then not told, but the panel and the
    // focus still change.
    DialogResponse* dialogs = business ? business->GetDialogResponse() : nullptr;
    switch (kind) {
    case 6:
        // A one-to-one chat, with a colleague or a contact: the peer's pin and application, no
        // group id (the page would open a group of that id and send there).
        if (dialogs)
            dialogs->SelectSession(std::string(), session.sessionID.toStdString(), session.pin.toStdString(),
                                   session.appID.toStdString(), std::string(), std::string());
        if (m_leftBar)
            m_leftBar->changePanelWidget(QStringLiteral("Chat"));
        break;
    // For a group, session.pin is the group id and goes in the first argument, which kind 6 leaves
    // empty. The peer's pin and application stay empty in turn.
    case 5:
        // A group chat: the page opens the group of that id.
        if (dialogs)
            dialogs->SelectSession(session.pin.toStdString(), session.sessionID.toStdString(), std::string(),
                                   std::string(), std::string(), std::string());
        if (m_leftBar)
            m_leftBar->changePanelWidget(QStringLiteral("Chat"));
        break;
    case 1:
    case 4:
    case 7:
    case 8:
        if (m_leftBar)
            m_leftBar->changePanelWidget(QStringLiteral("Reception"));
        break;
    // Returns instead of breaking, so an unlisted kind changes no panel and does not take the
    // keyboard focus.
    default:
        return;
    }
    // Every way into a chat ends with the keyboard in it.
    if (m_rightStack)
        m_rightStack->chatOpened();
}

void MainWindow::slotJoinGroup(QGroupInfo* info)
{
    GroupInDialog::openDialog(info, QString(), this);
}

void MainWindow::slotExpandConsultNoOrder()
{
    if (auto sessions = fromCore<&VORQCore::sessionService>())
        sessions->switchConsultNoOrderSession();
}

void MainWindow::slotExpandOrderNoPay()
{
    if (auto sessions = fromCore<&VORQCore::sessionService>())
        sessions->switchOrderNoPaySession();
}

// Turns the selected records into one batch of downloads. It acts only in the new UI and for type
// 5.
void MainWindow::slotReceptSelectMore(std::vector<std::shared_ptr<const SelectMsg>> msgList, int type)
{
    // The records are shared with the signal's other receivers: read, never released here.
    if (!m_newUI || type != 5)
        return;
    QVector<QAttachmentDownload> downloads;
    for (const std::shared_ptr<const SelectMsg>& msg : msgList) {
        // Empty entries are passed over: three records with one null give two downloads.
        if (!msg)
            continue;
        QAttachmentDownload download;
        download.pin = msg->pin;
        download.contentType = msg->contentType;
        download.msgID = msg->msgId;
        download.fileName = msg->name;
        download.suffix = msg->fileType;
        download.sourceUrl = msg->url;
        downloads.append(download);
    }
    // A selection with nothing usable starts no batch at all.
    if (!downloads.isEmpty())
        AttachmentDownloader::downloadAttachments(4, downloads, this);
}

} // namespace vorq
