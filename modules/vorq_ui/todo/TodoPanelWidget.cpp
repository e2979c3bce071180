/*
 * Carries the to-do board's requests into the program and reports changed tasks back to it.
 * slotTodoPageRequest lets through only the board's own view, parses the JSON and branches on its
 * "function" field to a chat, a dialog or cancelTodo. Cancelling and both dialogs end in
 * slotTodoChanged, which sends the board the task's id. When the panel is hidden, the stored tasks
 * are read again.
 */
#include "TodoPanelWidget.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/plugin/PluginResponse.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/reception/TodoEditDialog.h"
#include "vorq_ui/reception/TodoSendDialog.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_base/LogMask.h"

#include <QEvent>
#include <QUrl>

#include <json/value.h>

namespace vorq {

namespace {

const int kCancelToastMs = 2000;
// The answer to a cancel that gets its own toast, asking the agent to go online or suspend first;
// other failures share a general text.
const int kCancelOffline = -1001;
// processTodo's kind that cancels a task.
const int kTodoCancelKind = 2;
// The longest part of a request written to the log.
const int kLoggedTodoChars = 256;

QString text(const Json::Value& request, const char* key)
{
    return QString::fromStdString(JSONUtils::optString(key, request));
}

QSessionInfo customerSession(const Json::Value& request)
{
    QSessionInfo session;
    session.sessionType = QSessionInfo::TypeConsultation;
    session.venderID = text(request, "venderId");
    session.appID = text(request, "customerApp");
    session.pin = text(request, "customerPin");
    return session;
}

// Serves cancelling and editing alike. The customer's customerApp and customerPin land in cApp and
// cPin, apart from the assignee's pair.
QTodoTask taskOf(const Json::Value& request)
{
    QTodoTask task;
    task.todoID = JSONUtils::optUInt64("todoItemId", request);
    task.todoType = text(request, "todoTypeName");
    task.todoTypeCode = text(request, "todoTypeCode");
    task.deadlineTime = JSONUtils::optUInt64("deadlineTime", request);
    task.orderIds = text(request, "orderIds");
    task.remark = text(request, "remark");
    task.processTemplate = text(request, "processTemplate");
    task.assigneeApp = text(request, "assigneeApp");
    task.assigneePin = text(request, "assigneePin");
    task.venderId = text(request, "venderId");
    task.cApp = text(request, "customerApp");
    task.cPin = text(request, "customerPin");
    return task;
}

} // namespace

// One name in three roles: the base panel's view name, the filter on incoming requests and the
// address of slotTodoChanged's messages. If they differed, the board would go unheard or miss its
// updates.
const char TodoPanelWidget::kViewName[] = "todo_frame_browser";

TodoPanelWidget::TodoPanelWidget(QWidget* parent)
    : LeftbarCommonPanel(QString::fromLatin1(kViewName), parent)
{
}

QString TodoPanelWidget::pageUrl(const CoreConfig& config)
{
    if (!config.todoUrl.empty())
        return QString::fromStdString(config.todoUrl);
    // setPath replaces the path alone: with a host URL whose path is /a, the result has
    // /promisetodo on the same scheme and host.
    QUrl board(QString::fromStdString(config.pluginHostUrl));
    board.setPath(QStringLiteral("/promisetodo"));
    return board.toString(QUrl::FullyEncoded);
}

std::string TodoPanelWidget::pointParam(uint64_t todoId)
{
    Json::Value param(Json::objectValue);
    param["todoId"] = Json::UInt64(todoId);
    return JSONUtils::stringFromJSON(param);
}

// Call it once: each call would add another connection, and a request would then be handled twice.
// Without a browser nothing is connected.
void TodoPanelWidget::init(bool passportLogin)
{
    LOG_INFO("vorq::TodoPanelWidget::init enter");
    LeftbarCommonPanel::init(passportLogin, pageUrl(fromCore<&VORQCore::getCoreConfig>()));
    if (!browser())
        return;
    connect(VORQCefBusiness::Instance(), &VORQCefBusiness::SigTodoPageRequest, this,
            &TodoPanelWidget::slotTodoPageRequest);
}

void TodoPanelWidget::slotTodoPageRequest(const QString& pluginId, const QString& param)
{
    // The bridge names the calling page's own view: only the board acts on tasks.
    if (pluginId != QLatin1String(kViewName) || param.isEmpty())
        return;
    const std::string body = param.toStdString();
    Json::Value request;
    // Fields are read by key from here on, so valid JSON that is no object, such as [1], is
    // dropped together with malformed text.
    if (!JSONUtils::parseJSON(body, request) || !request.isObject()) {
        LOG_WARN("todo request " << LogMask::text(param.left(kLoggedTodoChars).toStdString()));
        return;
    }
    LOG_DEBUG("todo request " << LogMask::text(param.left(kLoggedTodoChars).toStdString()));
    const std::string function = JSONUtils::optString("function", request);
    if (function == "jumpToChat") {
        std::shared_ptr<SessionService> sessions = fromCore<&VORQCore::sessionService>();
        if (!sessions)
            return;
        const QSessionInfo session = customerSession(request);
        VORQCore::cvPoint("todolist_board_chat", pointParam(JSONUtils::optUInt64("todoItemId", request)),
                          std::string());
        sessions->moveToConsulting(session, true);
        sessions->switchSession(session, 1, true);
    } else if (function == "processTodo") {
        if (!VORQCore::shareInstance())
            return;
        const uint64_t todoId = JSONUtils::optUInt64("todoItemId", request);
        VORQCore::cvPoint("todolist_board_dealwith", pointParam(todoId), std::string());
        if (TodoSendDialog* dialog =
                TodoSendDialog::showDialog(customerSession(request), todoId, text(request, "processTemplate"), this))
            connect(dialog, &TodoSendDialog::sigTodoChanged, this, &TodoPanelWidget::slotTodoChanged);
    } else if (function == "cancelTodo") {
        const QTodoTask task = taskOf(request);
        // Recorded when the board asks, before the agent confirms, so a declined cancel is counted
        // too.
        VORQCore::cvPoint("todolist_board_cancel", pointParam(task.todoID), std::string());
        cancelTodo(task);
    } else if (function == "modifyTodo") {
        if (TodoEditDialog* dialog = TodoEditDialog::showDialog(taskOf(request), QString(), true, this, QString()))
            connect(dialog, &TodoEditDialog::sigTodoChanged, this, &TodoPanelWidget::slotTodoChanged);
    }
}

// open() returns at once, so the request has been handled by the time the agent answers; the
// lambda therefore holds its own copy of the task. WA_DeleteOnClose frees the dialog.
void TodoPanelWidget::cancelTodo(const QTodoTask& task)
{
    auto* confirm = new CommonTipDialog(ConfirmCancelButtons, this);
    confirm->setObjectName(QStringLiteral("todoCancelConfirm"));
    confirm->setAttribute(Qt::WA_DeleteOnClose);
    confirm->setTipInfo(tr("Do you want to cancel this task?"));
    confirm->setBottomBtnTxt(tr("No"), tr("Yes"));
    confirm->setBottomBtnWidth(DpiTool::scaleDefault(60), DpiTool::scaleDefault(90));
    // As the connection's context, this ends the dialog's signal with the panel, but processTodo's
    // answer is no Qt connection; that callback must test the flag before calling cancelled.
    const std::weak_ptr<WeakFlag> alive = aliveFlag();
    connect(confirm, &CommonTipDialog::sigConfirm, this, [this, alive, task] {
        std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
        if (!waiter)
            return;
        const uint64_t todoId = task.todoID;
        waiter->processTodo(kTodoCancelKind, task, std::string(), [this, alive, todoId](int code, const std::string&) {
            if (!alive.expired())
                cancelled(todoId, code);
        });
    });
    confirm->open();
}

// 1 is success, and only then is the board told; -1001 gives the offline toast, and anything else,
// 0 included, the try-later one.
void TodoPanelWidget::cancelled(uint64_t todoId, int code)
{
    if (code == 1) {
        slotTodoChanged(todoId);
        return;
    }
    Toast::show(Toast::Error,
                code == kCancelOffline ? tr("Failed to cancel the task. Please try again online or after suspending")
                                 : tr("Failed to cancel the task. Please try again later"),
                this, false, kCancelToastMs);
}

void TodoPanelWidget::slotTodoChanged(uint64_t todoId)
{
    Json::Value changed(Json::objectValue);
    changed["todoItemId"] = Json::UInt64(todoId);
    VORQCefBusiness::Instance()->GetPluginResponse()->SendResponseToPlugin(
        QString::fromLatin1(kViewName), {QString::fromStdString(JSONUtils::stringFromJSON(changed))},
        QStringLiteral("todoItemChanged"));
}

void TodoPanelWidget::hideEvent(QHideEvent* event)
{
    // Qt also sends hide events when the window is minimised, so the rereading can run without the
    // agent switching pages.
    LeftbarCommonPanel::hideEvent(event);
    // The board marks tasks done or cancelled on the server itself and tells no one: the
    // chats' stored copies are read again.
    if (const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>())
        waiter->rereadStoredTodos();
}

void TodoPanelWidget::changeEvent(QEvent* event)
{
    // The language change stops here and reaches no base class.
    if (event->type() == QEvent::LanguageChange)
        return;
    BaseWidget::changeEvent(event);
}

} // namespace vorq
