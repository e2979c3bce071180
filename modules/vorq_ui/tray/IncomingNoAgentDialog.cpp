/*
 * Takes the popup from a notice to its end. showIncomingNoAgent checks and parses the notice,
 * swaps the list's node for a new one, restarts the tick count, then places and shows the window.
 * A click on the row, cancel and the settings button hide the dialog and leave it held for the
 * next notice, while running out of ticks closes and deletes it. The static methods work on the
 * one instance held in OpenNoAgent and do nothing, or report false, when there is none.
 */
#include "IncomingNoAgentDialog.h"

#include "IncomingNoAgentDelegate.h"
#include "ReminderPopup.h"
#include "TrayMainWindow.h"
#include "TrayTimings.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/SingleDialog.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QTimer>
#include <QVBoxLayout>

namespace vorq {

namespace {

using OpenNoAgent = SingleDialog<IncomingNoAgentDialog>;

} // namespace

IncomingNoAgentDialog* IncomingNoAgentDialog::instance(QWidget* mainWindow)
{
    // The main window counts only when the dialog is created; a later call with another window
    // gets the existing dialog, still tied to the first.
    if (!OpenNoAgent::current())
        OpenNoAgent::hold(new IncomingNoAgentDialog(mainWindow));
    return OpenNoAgent::current();
}

void IncomingNoAgentDialog::hideDialog()
{
    IncomingNoAgentDialog* dialog = OpenNoAgent::current();
    if (!dialog)
        return;
    // The timer is stopped along with hiding, otherwise the ticks would go on and close the hidden
    // dialog. sigDialogHidden follows even if the dialog was not visible, so listeners must bear a
    // repeat.
    dialog->m_timer->stop();
    dialog->m_ticks = 0;
    dialog->m_tree->clearSelection();
    dialog->hide();
    emit dialog->sigDialogHidden();
}

void IncomingNoAgentDialog::closeDialog()
{
    IncomingNoAgentDialog* dialog = OpenNoAgent::take();
    if (!dialog)
        return;
    dialog->m_timer->stop();
    dialog->m_ticks = 0;
    dialog->close();
    emit dialog->sigDialogHidden();
    // Deleted later rather than at once, because slotTick calls this from inside the dialog's own
    // timer signal and the object has to outlive that call.
    dialog->deleteLater();
}

bool IncomingNoAgentDialog::isShowing()
{
    return OpenNoAgent::current() && OpenNoAgent::current()->isVisible();
}

// The main window is not handed to the base class but kept in a QPointer, which turns null when
// that window is destroyed; the placing code tests for this.
IncomingNoAgentDialog::IncomingNoAgentDialog(QWidget* mainWindow)
    : PopupWindow(nullptr, false, true)
    , m_mainWindow(mainWindow)
{
    frameReminderPopup(this);
    setTitleName(tr("incoming platform risk"), 14);

    auto* content = new QVBoxLayout;
    content->setSpacing(0);
    content->setContentsMargins(0, 0, 0, 0);
    m_delegate = new IncomingNoAgentDelegate;
    m_tree = reminderList(m_delegate, this);
    Accessibility::nameTranslated(m_tree, staticMetaObject.className(), QT_TR_NOOP("Incoming consultations"));
    content->addWidget(m_tree);
    content->addStretch();
    addContentLayout(content);
    connect(m_delegate, &IncomingNoAgentDelegate::sigClickItem, this, &IncomingNoAgentDialog::slotClickItem);

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &IncomingNoAgentDialog::slotTick);
    // The window message of this popup is registered nowhere on this system: no process
    // posts it, so it gets no socket.
    hide();
}

IncomingNoAgentDialog::~IncomingNoAgentDialog()
{
    OpenNoAgent::leave(this);
}

bool IncomingNoAgentDialog::isShowable(const std::string& notice)
{
    // The root is tested with isObject first, because looking up a key in an array or a number is
    // an error in JsonCpp. A missing key yields a null value, which fails its own isObject test.
    // The alert text is not required.
    Json::Value json;
    return JSONUtils::parseJSON(notice, json) && json.isObject() && json["storeInfo"].isObject()
           && json["customerInfo"].isObject();
}

void IncomingNoAgentDialog::showIncomingNoAgent(const std::string& notice)
{
    if (!isShowable(notice)) {
        LOG_WARN("incoming no agent notice dropped: no store or customer");
        return;
    }
    Json::Value json;
    // The result needs no check here: the same text has just passed isShowable, which keeps its
    // parsed value to itself.
    JSONUtils::parseJSON(notice, json);
    // Ownership goes to the tree node below, and the delegate's releaseNodeData deletes it by its
    // node type.
    auto* info = new QIncomingNoAgentInfo;
    const Json::Value& store = json["storeInfo"];
    info->customerPin = QString::fromStdString(JSONUtils::optString("customerPin", json["customerInfo"]));
    info->storeId = QString::fromStdString(JSONUtils::optString("storeId", store));
    info->storeName = QString::fromStdString(JSONUtils::optString("storeName", store));
    info->alertMsg = QString::fromStdString(JSONUtils::optString("alertMsg", json));
    info->storeSid = QString::fromStdString(JSONUtils::optString("storeSid", store));
    // Kept apart from the node's data, so the tracking parameters do not depend on the node still
    // being there.
    m_storeSid = info->storeSid;
    m_customerPin = info->customerPin;
    m_tree->replaceNodes({new TreeNode(IncomingNoAgentDelegate::kInfoNode, info->storeSid, info, nullptr)}, false);
    m_tree->setFixedHeight(DpiTool::scaleDefault(IncomingNoAgentDelegate::kRowHeight));
    setFixedHeight(DpiTool::scaleDefault(IncomingNoAgentDelegate::kRowHeight + 68));
    // A notice that comes while the popup is open starts the full count again; at tick 29 it would
    // otherwise vanish one tick later.
    m_ticks = 0;
    m_timer->start(TrayTimings::current().noAgentTick);
    if (m_mainWindow) {
        const QRect main = m_mainWindow->rect();
        // rect() is local to the main window, so the corner is mapped to the screen. For a window
        // 1200 wide and a popup 360 wide, x is 1199 + 1 - 360 = 840, which puts the right edges
        // flush.
        move(m_mainWindow->mapToGlobal(QPoint(main.right() + 1 - width(), main.top())));
    }
    show();
    track("realtime_unattended_remind_expo", true);
}

std::string IncomingNoAgentDialog::trackingParams() const
{
    auto core = VORQCore::shareInstance();
    if (!core)
        return std::string();
    Json::Value params(Json::objectValue);
    params["customerPin"] = m_customerPin.toStdString();
    params["sid"] = m_storeSid.toStdString();
    params["venderId"] = core->getVenderId();
    return JSONUtils::stringFromJSON(params);
}

void IncomingNoAgentDialog::track(const char* event, bool exposure) const
{
    if (!VORQCore::shareInstance())
        return;
    if (exposure)
        VORQCore::epPoint(event, trackingParams(), std::string());
    else
        VORQCore::cvPoint(event, trackingParams(), std::string());
}

void IncomingNoAgentDialog::slotTick()
{
    // Ticks 1 to 29 return here and the 30th closes the dialog.
    if (++m_ticks < kCloseTicks)
        return;
    m_timer->stop();
    m_ticks = 0;
    closeDialog();
}

void IncomingNoAgentDialog::slotClickItem(QIncomingNoAgentInfo* info)
{
    if (!info)
        return;
    QSessionInfo session;
    session.sessionType = 4;
    session.appID = QStringLiteral("im.customer");
    session.pin = info->customerPin;
    // The session takes the store's id from the notice, whereas trackingParams reports the
    // venderId of the core.
    session.venderID = info->storeId;
    if (auto service = fromCore<&VORQCore::sessionService>())
        service->switchSession(true, session);
    showTrayMainWindow(m_mainWindow);
    hideDialog();
    // Still valid after hideDialog, which neither deletes the dialog nor clears the pin and store
    // sid that the event carries.
    track("realtime_unattended_jump_click", false);
}

void IncomingNoAgentDialog::cancelAction()
{
    hideDialog();
    track("realtime_unattended_close_click", false);
}

void IncomingNoAgentDialog::functionAction()
{
    showTrayMainWindow(m_mainWindow);
    // Sent through the shared AppSetting object, so this popup needs no link to the settings
    // window itself.
    emit AppSetting::instance()->sigJumpSetting(3);
    hideDialog();
    track("realtime_unattended_setting_click", false);
}

} // namespace vorq
