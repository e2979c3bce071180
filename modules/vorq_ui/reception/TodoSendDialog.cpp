/*
 * Collects the result text for an open to-do task and submits it through WaiterService to have the
 * task processed. confirmAction checks the text, locks the confirm button and sends the request;
 * processed takes the answer and either announces the changed task and closes, or unlocks the
 * button for another try. The session and task id given at construction fill the request. m_alive
 * ties the pending answer to the dialog's lifetime, since the user may close the dialog before the
 * answer comes.
 */
#include "TodoSendDialog.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/CountEdits.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <json/value.h>

namespace vorq {

namespace {

const int kSendToastMs = 2000;
const int kSendOffline = -1001;
const int kSendResultMax = 100;
// processTodo's kind that processes a task (2 cancels it).
const int kSendProcessKind = 1;

} // namespace

// open() returns at once, so the caller gets the dialog in time to connect to sigTodoChanged. The
// dialog deletes itself on close; a caller that keeps the pointer longer needs a guard such as
// QPointer.
TodoSendDialog* TodoSendDialog::showDialog(const QSessionInfo& session, uint64_t todoID, const QString& text,
                                           QWidget* parent)
{
    auto* dialog = new TodoSendDialog(session, todoID, text, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

TodoSendDialog::TodoSendDialog(const QSessionInfo& session, uint64_t todoID, const QString& text, QWidget* parent)
    : DialogBase(false, parent, true)
    , m_alive(std::make_shared<WeakFlag>())
    , m_session(session)
    , m_todoID(todoID)
    , m_text(text)
{
    initUi();
    setFixedSize(DpiTool::scaleDefault(QSize(540, 280)));
}

// Releasing m_alive expires the weak pointer that a pending answer holds, so a late answer leaves
// the dead dialog alone.
TodoSendDialog::~TodoSendDialog() = default;

void TodoSendDialog::initUi()
{
    setTitleName(tr("Process to-do"), 14);
    setFocusPolicy(Qt::ClickFocus);
    auto* content = new QVBoxLayout;
    content->setSpacing(DpiTool::scaleDefault(15));
    const int margin = DpiTool::scaleDefault(15);
    content->setContentsMargins(margin, margin, margin, margin);
    addContentLayout(content);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DpiTool::scaleDefault(10));
    auto* caption = new Label;
    caption->setText(tr("Result"));
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setFixedSize(DpiTool::scaleDefault(QSize(70, 32)));
    caption->setFont(UiUtils::getDefaultFont(14, 50));
    row->addWidget(caption, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DpiTool::scaleDefault(5));
    m_resultEdit = new CountTextEdit(kSendResultMax);
    m_resultEdit->setFixedSize(DpiTool::scaleDefault(QSize(390, 106)));
    m_resultEdit->setLimitMaxText(true);
    m_resultEdit->insertText(m_text);
    column->addWidget(m_resultEdit);
    auto* description = new Label;
    description->setObjectName(QStringLiteral("DescLbl"));
    description->setFont(UiUtils::getDefaultFont(12, 50));
    description->setText(tr("Fill in the content and send it to the customer"));
    column->addWidget(description);
    column->addStretch();
    row->addLayout(column);
    content->addLayout(row);
    addBottomBar(ConfirmCancelButtons, false);
}

void TodoSendDialog::confirmAction()
{
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    const QString content = m_resultEdit->getContent();
    // Exactly 100 characters pass and 101 are refused; either refusal leaves the dialog open with
    // the text in place.
    if (content.size() > kSendResultMax) {
        Toast::show(Toast::Error, tr("The input text exceeds 100 words!"), this, false, kSendToastMs);
        return;
    }
    if (content.isEmpty()) {
        Toast::show(Toast::Error, tr("Please enter the content to be sent!"), this, false, kSendToastMs);
        return;
    }
    // Recorded after the checks, so a refused text leaves no submit point.
    VORQCore::cvPoint("todolist_board_dealwith_submit", pointParam(), std::string());
    QTodoTask task;
    task.todoID = m_todoID;
    task.venderId = m_session.venderID;
    task.cApp = m_session.appID;
    task.cPin = m_session.pin;
    // The customer gets the text once: no second send before the answer.
    if (QPushButton* confirm = findChild<QPushButton*>(QStringLiteral("confirmBtn")))
        confirm->setEnabled(false);
    std::weak_ptr<WeakFlag> alive = m_alive;
    waiter->processTodo(kSendProcessKind, task, content.toStdString(), [this, alive](int code, const std::string&) {
        if (!alive.expired())
            processed(code);
    });
}

void TodoSendDialog::processed(int code)
{
    // Code 1 is success. The signal goes out before close(), which starts the dialog's deletion.
    if (code == 1) {
        emit sigTodoChanged(m_todoID);
        close();
        return;
    }
    // A failure keeps the dialog and its text: the button that confirmAction locked is released,
    // so the same text can be sent again.
    if (QPushButton* confirm = findChild<QPushButton*>(QStringLiteral("confirmBtn")))
        confirm->setEnabled(true);
    // -1001 picks the message that speaks of being online; other failure codes share the general
    // one.
    Toast::show(Toast::Error,
                code == kSendOffline ? tr("Task processing failed. Please try again online or after suspending")
                                        : tr("Task processing failed. Please try again later"),
                this, false, kSendToastMs);
}

void TodoSendDialog::cancelAction()
{
    VORQCore::cvPoint("todolist_board_dealwith_cancel", pointParam(), std::string());
    DialogBase::cancelAction();
}

std::string TodoSendDialog::pointParam() const
{
    Json::Value param(Json::objectValue);
    // The cast selects JsonCpp's unsigned 64-bit number, so an id beyond 32 bits keeps all its
    // digits.
    param["todoId"] = Json::UInt64(m_todoID);
    return JSONUtils::stringFromJSON(param);
}

} // namespace vorq
