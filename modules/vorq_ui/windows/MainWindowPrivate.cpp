/*
 * Turns commands that arrive from the host workbench into actions on the main window. bind()
 * stores the window and registers the channel observer; its callbacks then open a web page, a
 * customer, colleague or group session, or pass keys, skin and tray requests on. A command that
 * needs an answer first (store id, verification, group status) goes on in a callback, so its
 * session opens later than the call returns. Those callbacks capture raw pointers and are
 * therefore wrapped with m_alive. Services are fetched from the core at each use, and a session
 * command ends quietly when its service is missing.
 */
#include "MainWindowPrivate.h"

#include "MainWindow.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/WhileAlive.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/CoreObserver.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ipc/ParvuChannelManager.h"
#include "vorq_ipc/ParvuChannelTypes.h"
#include "vorq_ui/search/GroupInDialog.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_base/LogMask.h"
#include "vorq_ui_base/UiUtils.h"

#include <json/value.h>

#include <QMetaObject>

namespace vorq {

namespace {

const char kWebUiPin[] = "new_web_ui";
// Must stay a char array: webPageOfPin() takes its length with sizeof, which on a pointer would
// give the pointer's size.
const char kWebUiPrefix[] = "new_web_ui/";
constexpr int kToastMs = 2000;
constexpr int kWarningToast = 1;
constexpr int kErrorToast = 2;

// Fills only the type, app and pin. A caller that needs more sets it on the result, as
// openDesignerChat() does with venderID and switchGroupSession() with ownerType.
QSessionInfo sessionOf(int kind, const std::string& app, const std::string& pin)
{
    QSessionInfo session;
    session.sessionType = kind;
    session.appID = QString::fromStdString(app);
    session.pin = QString::fromStdString(pin);
    return session;
}

} // namespace

MainWindowPrivate::MainWindowPrivate()
    : m_alive(std::make_shared<WeakFlag>())
{
}

// Giving up the flag is the signal for callbacks still held by the channel or waiting for a
// service's answer, which captured this object or the window as plain pointers.
MainWindowPrivate::~MainWindowPrivate()
{
    m_alive.reset();
}

// Returns whether the channel is in use, not whether this call registered anything: a second call
// also gives true. The window is stored even on false, because the commands and toasts need it
// without the channel too.
bool MainWindowPrivate::bind(MainWindow* window)
{
    m_owner = window;
    if (!ParvuChannelManager::inUse())
        return false;
    addParvuChannelObserver();
    return true;
}

void MainWindowPrivate::addParvuChannelObserver()
{
    // The flag keeps a second call from registering another observer, which would run each command
    // twice.
    if (!ParvuChannelManager::inUse() || !m_owner || m_channelBound)
        return;
    m_channelBound = true;
    MainWindow* window = m_owner;
    auto* observer = new ParvuChannelObserver;
    // The result matters here: the channel gets back whether the window passed the text to its web
    // page, which is false in the classic layout.
    observer->commandFilterCallback =
        whileAlive(m_alive, [window](const std::string& text) { return window->forwardDremMessageToWeb(text); });
    observer->openWindowCallback = whileAlive(
        m_alive, [this](int type, const std::string& app, const std::string& pin, const std::string& extra) {
            openWindowCommand(type, app, pin, extra);
        });
    observer->openWorkbenchCallback =
        whileAlive(m_alive, [this](const std::string& json) { jsOpenTALLOWorkbench(json); });
    observer->openGroupCallback = whileAlive(m_alive, [this](const std::string& type, const std::string& id) {
        openGroupCommand(type, id);
    });
    observer->trayMessageListCallback =
        whileAlive(m_alive, [window](bool show, QRect& rect) { window->showTrayMessageList(show, rect); });
    // Shared by the hot key and the shortcut callback. Only the keys listed in the message are
    // passed on; the settings hear nothing about the others.
    auto applyKeys = [](const std::vector<ParvuKeyInfo>& keys) {
        AppSetting* settings = AppSetting::instance();
        for (const ParvuKeyInfo& key : keys)
            settings->changeShortcutKey(key.functionName, key.valid, unsigned(key.keyCode), unsigned(key.modifiers));
    };
    observer->hotKeysCallback = whileAlive(m_alive, applyKeys);
    observer->shortcutsCallback = whileAlive(m_alive, applyKeys);
    observer->skinCallback = whileAlive(m_alive, [](int skin) { AppSetting::instance()->changeSkin(skin); });
    // The window comes up before the signal, so that whatever answers it appears over a visible
    // window.
    observer->baseSettingCallback = whileAlive(m_alive, [window] {
        window->showMainWindow();
        emit AppSetting::instance()->sigModifyPersonal();
    });
    // The agent is logged out and the program ends with the host's pipe. A quit already under way
    // is not started again, since quitApp() ignores a second call.
    observer->pipeClosedCallback = whileAlive(m_alive, [window] { window->quitApp(); });
    // Comes after all callbacks are set, so the channel never sees a half-filled observer. winId()
    // also makes Qt create the native window if there is none yet.
    ParvuChannelManager::sharedInstance()->enterMainUI(unsigned(window->winId()), observer);

    auto* report = new ZpqReportObserver;
    report->reportInterfaceException =
        whileAlive(m_alive, [](int code, const QString& a, const QString& b, const QString& c) {
            // Asked again for each report, because the channel's state may have changed since the
            // observer was registered.
            if (ParvuChannelManager::inUse())
                ParvuChannelManager::sharedInstance()->UploadInterfaceException(code, a, b, c);
        });
    report->reportCefException = whileAlive(m_alive, [](int code, const QString& a, const QString& b,
                                                          const QString& c, const QString& d, const QString& e) {
        if (ParvuChannelManager::inUse())
            ParvuChannelManager::sharedInstance()->UploadCefException(code, a, b, c, d, e);
    });
    m_reportObserver = report;
    auto burying = fromCore<&VORQCore::buryingPoint>();
    if (burying)
        burying->addZpqReportObserver(report);
    else
        delete report;
}

// Without an account manager no account counts as selected.
bool MainWindowPrivate::isSelectedAccount() const
{
    auto manager = MAManager::Instance();
    return manager && manager->isSelectedAccount();
}

CommonTipDialog* MainWindowPrivate::createOfflineTipDialog(QWidget* parent)
{
    auto* dialog = new CommonTipDialog(ConfirmButton, parent);
    dialog->setObjectName(QStringLiteral("offlineSyncTip"));
    dialog->setFixedSize(DpiTool::scaleDefault(QSize(440, 220)));
    dialog->setBottomBtnWidth(DpiTool::scaleDefault(80), DpiTool::scaleDefault(80));
    dialog->setTitle(tr("Mobile end not offline prompt"));
    dialog->setBottomBtnTxt(QString(), tr("Got it"));
    // Plain text is stated so that Qt does not guess the format, whatever a translation contains.
    dialog->setTipInfo(tr("Offline synchronization failed, please update your mobile device to the latest version"),
                       Qt::PlainText);
    // The dialog frees itself once closed, so a caller must not use the pointer after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

// Gives the part of the pin from the slash on, or an empty text when the prefix is missing. The
// prefix has 11 characters and sizeof counts the end mark as a twelfth, so taking off 2 lands on
// the slash: "new_web_ui/orders" gives "/orders", and "new_web_ui/" gives "/". Text in front of
// the prefix is dropped.
std::string MainWindowPrivate::webPageOfPin(const std::string& pin)
{
    const std::size_t at = pin.find(kWebUiPrefix);
    if (at == std::string::npos)
        return std::string();
    // The route keeps its leading slash: a page routes paths from the root.
    return pin.substr(at + sizeof(kWebUiPrefix) - 2);
}

// The pin decides first: the two web forms select a layout or page and must be caught before the
// session code, which would take them for a person's pin. For other pins the window is shown, then
// type and extra choose between a verified jump and a direct session.
void MainWindowPrivate::openWindowCommand(int type, const std::string& app, const std::string& pin,
                                          const std::string& extra)
{
    if (!m_owner)
        return;
    if (pin == kWebUiPin) {
        LOG_WARN("OpenTALLOWindow with pin NEW_WEB_UI, switch to new web UI");
        m_owner->switchNewUI();
        m_owner->showMainWindow();
        return;
    }
    if (pin.find(kWebUiPrefix) != std::string::npos) {
        LOG_WARN("OpenTALLOWindow with  NEW_WEB_UI, switch to new web page");
        m_owner->switchNewUI();
        m_owner->showMainWindow();
        const std::string page = webPageOfPin(pin);
        LOG_WARN("OpenTALLOWindow with NEW_WEB_UI, switch to page " << LogMask::text(page));
        // After the queued layout switch, so that the web container shows the page.
        QMetaObject::invokeMethod(
            m_owner, whileAlive(m_alive, [window = m_owner, page] { window->switchWebPage(page); }),
            Qt::QueuedConnection);
        return;
    }
    m_owner->showMainWindow();
    // Type 3 with extra data has to pass the server's verification first; without it the same type
    // opens its session directly. An empty app becomes "ee" on both ways.
    if (type == 3 && !extra.empty()) {
        p2pJumpVerification(app.empty() ? "ee" : app, pin, extra);
        return;
    }
    openSessionWindow(type, app, pin);
}

// Only type 1 uses the given app, with "im.customer" for an empty one; types 2 to 4 each have a
// fixed app. Type 4 with pin "abc", for example, opens a session of type 1 in "zorvan.waiter". An
// unknown type opens nothing.
void MainWindowPrivate::openSessionWindow(int type, const std::string& app, const std::string& pin)
{
    auto sessions = fromCore<&VORQCore::sessionService>();
    if (pin.empty() || !sessions)
        return;
    switch (type) {
    case 1: {
        const QSessionInfo session = sessionOf(QSessionInfo::TypeConsultation, app.empty() ? "im.customer" : app, pin);
        // The customer has to be among the consultations before the switch, so a failed move ends
        // here with a toast and leaves the current session alone.
        if (!sessions->moveToConsulting(session, false)) {
            toast(kErrorToast, tr("Unable to view session"));
            return;
        }
        sessions->switchSession(session, 1, false);
        return;
    }
    case 2:
        sessions->switchSession(sessionOf(1, "vi.ridiru", pin), 6, false);
        return;
    case 3:
        sessions->switchSession(sessionOf(1, "ee", pin), 6, false);
        return;
    case 4:
        sessions->switchSession(sessionOf(1, "zorvan.waiter", pin), 6, false);
        return;
    default:
        return;
    }
}

// Expects an object with "api" and "params". The window is shown before parsing, so even a
// malformed message brings it up. Broken JSON or an empty api is only logged, while an unknown api
// also tells the agent.
void MainWindowPrivate::jsOpenTALLOWorkbench(const std::string& json)
{
    if (m_owner)
        m_owner->showMainWindow();
    Json::Value root;
    if (!JSONUtils::parseJSON(json, root) || !root.isObject()) {
        LOG_WARN("js open tallo error " << LogMask::text(LogMask::jsonText(json)));
        return;
    }
    const std::string api = JSONUtils::optString("api", root);
    if (api.empty()) {
        LOG_WARN("js open tallo api invalid " << LogMask::text(LogMask::jsonText(json)));
        return;
    }
    // A missing "params" yields a null value, not an error; the handlers test isObject() and then
    // treat their fields as empty.
    const Json::Value& params = root["params"];
    if (api == "JewelryDesigner1v1") {
        jewelryDesigner1v1(params);
    } else if (api == "OpenOfficialP2P") {
        openOfficialP2P(params);
    } else {
        LOG_WARN("open tallo api not supported " << LogMask::text(LogMask::jsonText(json)));
        toast(kWarningToast, tr("Function not supported, please upgrade or download a new version from the official "
                                "website"));
    }
}

void MainWindowPrivate::jewelryDesigner1v1(const Json::Value& params)
{
    const std::string app = params.isObject() ? JSONUtils::optString("capp", params) : std::string();
    const std::string pin = params.isObject() ? JSONUtils::optLowerString("cpin", params) : std::string();
    if (app.empty() || pin.empty()) {
        LOG_WARN("JewelryDesigner1v1 params invalid " << LogMask::text(app) << ", " << LogMask::text(pin));
        return;
    }
    auto waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    // A store id already known opens the chat at once; otherwise it is queried and the chat opens
    // from the answer.
    const std::string vendorId = waiter->designerVenderID();
    if (!vendorId.empty()) {
        openDesignerChat(app, pin, vendorId);
        return;
    }
    // App and pin are captured by value because the locals are gone when the answer comes. The
    // code is ignored: a non-empty id alone counts as success.
    waiter->queryDesignerVenderID(whileAlive(m_alive, [this, app, pin](int, const std::string& found) {
        if (!found.empty())
            openDesignerChat(app, pin, found);
        else
            toast(kErrorToast, tr("Lost store information. Please try again online or after suspending"));
    }));
}

// Like type 1 of openSessionWindow(), but the session carries the store id, and both service calls
// get true as their last argument.
void MainWindowPrivate::openDesignerChat(const std::string& app, const std::string& pin, const std::string& vendorId)
{
    auto sessions = fromCore<&VORQCore::sessionService>();
    if (!sessions)
        return;
    QSessionInfo session = sessionOf(QSessionInfo::TypeConsultation, app, pin);
    session.venderID = QString::fromStdString(vendorId);
    if (!sessions->moveToConsulting(session, true)) {
        toast(kErrorToast, tr("Unable to view session"));
        return;
    }
    sessions->switchSession(session, 1, true);
}

void MainWindowPrivate::openOfficialP2P(const Json::Value& params)
{
    const std::string app = params.isObject() ? JSONUtils::optString("app", params) : std::string();
    const std::string pin = params.isObject() ? JSONUtils::optLowerString("pin", params) : std::string();
    if (app.empty() || pin.empty()) {
        LOG_WARN("openOfficialP2P params invalid " << LogMask::text(app) << ", " << LogMask::text(pin));
        return;
    }
    // Indexing is allowed here because params is known to be an object: anything else left app and
    // pin empty and returned above.
    const Json::Value& verify = params["verifyDta"];
    // A missing, null or empty "{}" value means no verification is asked for, and the session
    // opens directly.
    if (verify.isObject() && !verify.empty()) {
        p2pJumpVerification(app, pin, JSONUtils::stringFromJSON(verify));
        return;
    }
    openP2PSession(app, pin);
}

// Opens the session only if the server answers 1. Every other code leaves the current session as
// it is and shows a toast; an empty pin is dropped without one.
void MainWindowPrivate::p2pJumpVerification(const std::string& app, const std::string& pin,
                                            const std::string& verifyData)
{
    // The verification data is the server's proof for this jump: only its size is logged.
    LOG_DEBUG("verification param  , " << LogMask::text(app) << ", " << LogMask::text(pin) << ", " << verifyData.size()
                                       << " bytes");
    auto users = fromCore<&VORQCore::userService>();
    if (pin.empty() || !users)
        return;
    users->p2pJumpVerification(app, pin, verifyData,
                               whileAlive(m_alive, [this, app, pin](int code, const std::string& message) {
                                   switch (code) {
                                   case 1:
                                       openP2PSession(app, pin);
                                       return;
                                   case -1:
                                       toast(kWarningToast, tr("Please try again online or after suspending"));
                                       return;
                                   case -3:
                                       toast(kWarningToast, tr("Network request failed, please try again later"));
                                       return;
                                   // For codes without a text of their own, the server's message
                                   // goes to refusalText() together with the general text.
                                   default:
                                       toast(kWarningToast,
                                             UiUtils::refusalText(
                                                 tr("An unknown error has occurred, please try again later"),
                                                 QString::fromStdString(message)));
                                   }
                               }));
}

void MainWindowPrivate::openP2PSession(const std::string& app, const std::string& pin)
{
    auto sessions = fromCore<&VORQCore::sessionService>();
    if (pin.empty() || !sessions)
        return;
    sessions->switchSession(sessionOf(1, app, pin), 6, false);
}

// The type selects only the source handed to the join dialog: "office" gives "CONTACT", "normal"
// an empty one. An empty id ends in the same toast as an unknown type.
void MainWindowPrivate::openGroupCommand(const std::string& groupType, const std::string& groupId)
{
    if (m_owner)
        m_owner->showMainWindow();
    if (groupType == "office" && !groupId.empty()) {
        queryGroup(1, groupId, QStringLiteral("CONTACT"));
    } else if (groupType == "normal" && !groupId.empty()) {
        queryGroup(1, groupId, QString());
    } else {
        toast(kWarningToast, tr("The group type is not supported"));
        LOG_WARN("The group type is not supported " << LogMask::text(groupType) << ", " << LogMask::text(groupId));
    }
}

void MainWindowPrivate::queryGroup(int kind, const std::string& groupId, const QString& source)
{
    auto groups = fromCore<&VORQCore::groupService>();
    if (!groups)
        return;
    groups->groupInfo(kind, groupId,
                      whileAlive(m_alive, [this, kind, groupId, source](int code, const QGroupInfo& group) {
                          // Logs only; the answer goes on to handleGroupInfo() in any case, which
                          // picks the toast for these values too.
                          if (group.flag <= 1)
                              LOG_WARN("group not exist " << kind << ", " << LogMask::text(groupId));
                          handleGroupInfo(code, group, source);
                      }));
}

// The status alone decides, and the answer's code is left unused. The session is opened with the
// group's own groupType, not with the kind used for the query.
void MainWindowPrivate::handleGroupInfo(int, const QGroupInfo& group, const QString& source)
{
    // The group's status: 3 the agent is in it, 2 it may be joined, 1 it is gone.
    switch (group.flag) {
    case 3:
        switchGroupSession(group.groupType, group.pin.toStdString());
        return;
    case 2: {
        // A copy on the heap, since the reference is only good during the callback while the
        // dialog stays open for the agent's decision. The status is not copied.
        auto* invited = new QGroupInfo;
        invited->groupType = group.groupType;
        invited->pin = group.pin;
        invited->nickname = group.nickname;
        invited->avatar = group.avatar;
        invited->intro = group.intro;
        GroupInDialog::openDialog(invited, source, m_owner);
        return;
    }
    case 1:
        toast(kWarningToast, tr("No group information found."));
        return;
    // Also reached with status 0. Unlike 1, it does not say the group is gone, so the text
    // suggests trying again.
    default:
        toast(kWarningToast, tr("No group information found. Please try again online or after suspending"));
    }
}

// The kind sets both ownerType and the switch's second argument: 1 goes with 5, and 2 with 4. Any
// other kind is logged and the current session stays. The app is left empty, as a group is found
// by its id.
void MainWindowPrivate::switchGroupSession(int kind, const std::string& groupId)
{
    auto sessions = fromCore<&VORQCore::sessionService>();
    if (groupId.empty() || !sessions)
        return;
    QSessionInfo session = sessionOf(2, std::string(), groupId);
    session.ownerType = kind;
    if (kind == 1)
        sessions->switchSession(session, 5, false);
    else if (kind == 2)
        sessions->switchSession(session, 4, false);
    else
        LOG_WARN("switch group session failed " << kind << ", " << LogMask::text(groupId));
}

// Each toast stays for two seconds and is tied to the main window; level is one of the toast
// constants above.
void MainWindowPrivate::toast(int level, const QString& text) const
{
    Toast::show(level, text, m_owner, false, kToastMs);
}

} // namespace vorq
