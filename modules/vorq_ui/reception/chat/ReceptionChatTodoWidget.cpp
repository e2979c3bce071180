#include "ReceptionChatTodoWidget.h"

#include "vorq_ui/reception/TodoEditDialog.h"
#include "vorq_ui/reception/TodoSendDialog.h"

#include "vorq_ui/reception/CustomerToolPages.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/BubbleNumWidget.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ElidedLabelEx.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <json/value.h>

namespace vorq {

namespace {

const char kTodoPendingStatus[] = "PENDING_PROCESS";
const int kTodoToastMs = 2000;
const int kTodoOffline = -1001;
const int kTodoCancelKind = 2;
const int kTodoHeadHeight = 42;
const int kTodoDraftTipHeight = 18;
const int kTodoDetailWithRemark = 38;
const int kTodoDetailWithoutRemark = 28;

std::string todoEventParams(const QTodoTask& task)
{
    if (task.cPin.isEmpty())
        return std::string();
    Json::Value params(Json::objectValue);
    params["cApp"] = task.cApp.toStdString();
    params["cPin"] = task.cPin.toStdString();
    params["todoTypeCode"] = task.todoTypeCode.toStdString();
    params["remark"] = task.remark.toStdString();
    return JSONUtils::stringFromJSON(params);
}

void reportTodoEvent(const char* event, const QTodoTask& task)
{
    VORQCore::cvPoint(event, todoEventParams(task), std::string());
}

// The same draft: the locally kept suggestion of one customer of one shop.
bool sameTodoDraft(const QTodoTask& a, const QTodoTask& b)
{
    return a.createdStatus == 1 && b.createdStatus == 1 && a.venderId == b.venderId && a.cApp == b.cApp
        && a.cPin == b.cPin;
}

Label* todoLabel(const QString& objectName, QWidget* parent)
{
    auto* label = new Label(parent);
    label->setObjectName(objectName);
    label->setFont(UiUtils::getDefaultFont(12, 50));
    return label;
}

QHBoxLayout* todoRow(int spacing)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DpiTool::scaleDefault(spacing));
    return row;
}

} // namespace

ReceptionChatTodoWidget::ReceptionChatTodoWidget(QWidget* parent)
    : BaseWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
{
    setObjectName(QStringLiteral("ReceptionChatTodoWidget"));
    initUi();
    initConnectSignals();
    updateFoldButton();
    setFixedHeight(DpiTool::scaleDefault(74));
}

ReceptionChatTodoWidget::~ReceptionChatTodoWidget() = default;

void ReceptionChatTodoWidget::initUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(DpiTool::scaleDefault(12), DpiTool::scaleDefault(8), DpiTool::scaleDefault(12),
                               DpiTool::scaleDefault(8));
    layout->setSpacing(DpiTool::scaleDefault(5));

    auto* tipRow = todoRow(5);
    m_tipIcon = new Label(this);
    m_tipIcon->setFixedSize(DpiTool::scaleDefault(QSize(12, 12)));
    m_tipIcon->hide();
    m_tipLabel = todoLabel(QStringLiteral("agentTipLbl"), this);
    m_tipLabel->hide();
    m_countdown = new CountdownLabel(this);
    m_countdown->setObjectName(QStringLiteral("CountdownLbl"));
    m_countdown->setFixedSize(DpiTool::scaleDefault(QSize(30, 18)));
    m_countdown->setFont(UiUtils::getDefaultFont(12, 50));
    m_countdown->hide();
    tipRow->addWidget(m_tipIcon);
    tipRow->addWidget(m_tipLabel);
    tipRow->addStretch();
    tipRow->addWidget(m_countdown);
    layout->addLayout(tipRow);

    auto* titleRow = todoRow(5);
    m_typeLabel = new Label(this);
    m_typeLabel->setObjectName(QStringLiteral("TaskTypeLbl"));
    m_typeLabel->setFont(UiUtils::getDefaultFont(14, 57));
    m_foldButton = new TextButton(this);
    m_foldButton->setObjectName(QStringLiteral("FoldBtn"));
    m_foldButton->setFixedSize(DpiTool::scaleDefault(QSize(50, 22)));
    m_foldButton->setFont(UiUtils::getDefaultFont(12, 50));
    titleRow->addWidget(m_typeLabel);
    titleRow->addStretch();
    titleRow->addWidget(m_foldButton);
    layout->addLayout(titleRow);

    m_detailRow = new BaseWidget(this);
    m_detailRow->setFixedHeight(DpiTool::scaleDefault(26));
    auto* detail = todoRow(5);
    m_detailRow->setLayout(detail);
    auto* info = new BaseWidget(m_detailRow);
    info->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* lines = new QVBoxLayout(info);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    auto* deadlineLine = todoRow(2);
    m_deadlineCaption = todoLabel(QStringLiteral("DeadlineLbl"), info);
    m_deadlineCaption->setText(tr("deadline:"));
    m_endTimeLabel = todoLabel(QStringLiteral("EndTimeLbl"), info);
    m_statusLabel = todoLabel(QStringLiteral("StatusLbl"), info);
    // Room for the longer state of the two languages ("Overdue").
    m_statusLabel->setFixedSize(DpiTool::scaleDefault(QSize(54, 18)));
    m_statusLabel->setAlignment(Qt::AlignCenter);
    m_statusLabel->hide();
    deadlineLine->addWidget(m_deadlineCaption);
    deadlineLine->addWidget(m_endTimeLabel);
    deadlineLine->addWidget(m_statusLabel);
    deadlineLine->addStretch();
    lines->addLayout(deadlineLine);
    auto* remarkLine = todoRow(2);
    m_remarkCaption = todoLabel(QStringLiteral("RemarkLbl"), info);
    m_remarkCaption->setText(tr("remark:"));
    m_remarkText = new ElidedLabelEx(12, info);
    m_remarkText->setObjectName(QStringLiteral("RemarkTxtLbl"));
    m_remarkText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    remarkLine->addWidget(m_remarkCaption);
    remarkLine->addWidget(m_remarkText);
    lines->addLayout(remarkLine);
    detail->addWidget(info);

    m_cancelButton = new PushButton(tr("Cancel"), m_detailRow);
    m_cancelButton->setObjectName(QStringLiteral("cancleBtn"));
    m_modifyButton = new PushButton(tr("Modify"), m_detailRow);
    m_modifyButton->setObjectName(QStringLiteral("cancleBtn"));
    m_primaryButton = new PushButton(tr("Process"), m_detailRow);
    m_primaryButton->setObjectName(QStringLiteral("borderBtn"));
    for (QPushButton* button : {m_cancelButton, m_modifyButton, m_primaryButton})
        detail->addWidget(button);
    sizeButtons();
    layout->addWidget(m_detailRow);
}

void ReceptionChatTodoWidget::initConnectSignals()
{
    connect(m_countdown, &CountdownLabel::sigUpdated, this, &ReceptionChatTodoWidget::storeCountdown);
    connect(m_countdown, &CountdownLabel::sigFinished, this, &ReceptionChatTodoWidget::slotCountdownFinished);
    connect(m_foldButton, &QPushButton::clicked, this, &ReceptionChatTodoWidget::toggleFold);
    connect(m_cancelButton, &QPushButton::clicked, this, &ReceptionChatTodoWidget::cancelClicked);
    connect(m_modifyButton, &QPushButton::clicked, this, &ReceptionChatTodoWidget::modifyClicked);
    connect(m_primaryButton, &QPushButton::clicked, this, &ReceptionChatTodoWidget::primaryClicked);
}

int ReceptionChatTodoWidget::refreshTodo(const QTodoTask& task)
{
    if (task.createdStatus == 0
        && (task.todoID == 0 || task.todoType.isEmpty() || task.todoItemStatus != QLatin1String(kTodoPendingStatus))) {
        hide();
        return -1;
    }
    if (task.createdStatus == 1) {
        const bool tip = !task.createTip.isEmpty();
        m_tipIcon->setVisible(tip);
        if (tip)
            m_tipIcon->showIcon(QStringLiteral(":/svg/base/purple_star.svg"));
        m_tipLabel->setText(task.createTip);
        m_tipLabel->setVisible(tip);
        m_countdown->setDuration(task.countdown);
        m_primaryButton->setText(tr("Create"));
        sizeButtons();
        m_foldButton->hide();
        reportTodoEvent("auto_todolist_expose", task);
    } else {
        m_primaryButton->setText(tr("Process"));
        sizeButtons();
        m_foldButton->show();
        m_tipIcon->hide();
        m_tipLabel->hide();
        m_countdown->setDuration(0);
    }
    m_task = task;
    m_typeLabel->setText(task.todoType);
    showDeadline();
    const bool remark = !task.remark.isEmpty();
    if (remark)
        m_remarkText->setLabelText(task.remark, QString());
    m_remarkCaption->setVisible(remark);
    m_remarkText->setVisible(remark);
    m_detailHeight = remark ? kTodoDetailWithRemark : kTodoDetailWithoutRemark;
    m_detailRow->setFixedHeight(DpiTool::scaleDefault(m_detailHeight));
    m_detailRow->setVisible(m_expanded);
    updateHeight();
    show();
    return task.overdueStatus;
}

void ReceptionChatTodoWidget::showDeadline()
{
    m_endTimeLabel->setText(TextUtils::timestampToString(m_task.deadlineTime, QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    if (m_task.overdueStatus == 2 || m_task.overdueStatus == 1) {
        const QString state = m_task.overdueStatus == 2 ? QStringLiteral("red") : QStringLiteral("orange");
        m_statusLabel->setText(m_task.overdueStatus == 2 ? tr("Overdue") : tr("be overdue"));
        UiUtils::updateState(m_endTimeLabel, state);
        UiUtils::updateState(m_statusLabel, state);
        m_statusLabel->show();
    } else {
        UiUtils::updateState(m_endTimeLabel, QStringLiteral("normal"));
        m_statusLabel->hide();
    }
}

void ReceptionChatTodoWidget::clearTodo()
{
    m_task = QTodoTask();
    m_countdown->reset();
    hide();
}

void ReceptionChatTodoWidget::retranslate()
{
    m_deadlineCaption->setText(tr("deadline:"));
    m_remarkCaption->setText(tr("remark:"));
    m_cancelButton->setText(tr("Cancel"));
    m_modifyButton->setText(tr("Modify"));
    m_primaryButton->setText(isDraft() ? tr("Create") : tr("Process"));
    sizeButtons();
    updateFoldButton();
    showDeadline();
}

void ReceptionChatTodoWidget::sizeButtons()
{
    UiUtils::sizeTextButton(m_cancelButton, 40, 24);
    UiUtils::sizeTextButton(m_modifyButton, 40, 24);
    UiUtils::sizeTextButton(m_primaryButton, 50, 24);
}

void ReceptionChatTodoWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    BaseWidget::changeEvent(event);
}

void ReceptionChatTodoWidget::updateHeight()
{
    const int height = kTodoHeadHeight + (m_expanded ? m_detailHeight : 0) + (isDraft() ? kTodoDraftTipHeight : 0);
    setFixedHeight(DpiTool::scaleDefault(height));
}

void ReceptionChatTodoWidget::updateFoldButton()
{
    UiUtils::updateState(m_foldButton, m_expanded ? QStringLiteral("up") : QStringLiteral("down"));
    m_foldButton->setText(m_expanded ? tr("Fold") : tr("Expand"));
}

void ReceptionChatTodoWidget::toggleFold()
{
    m_expanded = !m_expanded;
    m_detailRow->setVisible(m_expanded);
    updateHeight();
    updateFoldButton();
}

void ReceptionChatTodoWidget::storeCountdown(qint64 remaining)
{
    if (!isDraft())
        return;
    m_task.countdown = static_cast<int>(remaining);
    if (auto waiter = fromCore<&VORQCore::waiterService>())
        waiter->updateCountdown(m_task);
}

void ReceptionChatTodoWidget::slotCountdownFinished()
{
    if (!isDraft()) {
        LOG_WARN("vorq::ReceptionChatTodoWidget::slotCountdownFinished: not a draft");
        return;
    }
    if (m_task.isAutoCreate) {
        createDraft(true);
        return;
    }
    const QTodoTask draft = m_task;
    dropDraft(draft);
}

void ReceptionChatTodoWidget::primaryClicked()
{
    if (isDraft()) {
        createDraft(false);
        return;
    }
    QSessionInfo session;
    session.sessionType = 4;
    session.venderID = m_task.venderId;
    session.appID = m_task.cApp;
    session.pin = m_task.cPin;
    TodoSendDialog::showDialog(session, m_task.todoID, m_task.processTemplate, this);
}

// The draft stays, in the core and on the card, until the server took it: a refused or
// offline creation keeps it for the agent to try again.
void ReceptionChatTodoWidget::createDraft(bool automatic)
{
    auto waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter || m_creating)
        return;
    reportTodoEvent("auto_todolist_click", m_task);
    if (!automatic)
        m_countdown->pause();
    m_creating = true;
    m_primaryButton->setEnabled(false);
    const QTodoTask draft = m_task;
    std::weak_ptr<WeakFlag> alive = m_alive;
    waiter->submitTodo(m_sid.toStdString(), draft, false,
                       [this, alive, draft, automatic](int code, const std::string& message) {
                           if (!alive.lock())
                               return;
                           m_creating = false;
                           m_primaryButton->setEnabled(true);
                           if (code == 1) {
                               if (automatic)
                                   dropDraft(draft);
                               return;
                           }
                           if (!automatic && sameTodoDraft(m_task, draft) && m_countdown->isVisible())
                               m_countdown->start();
                           if (code == kTodoOffline)
                               showError(tr("Save task failed. Please try again online or after suspending"));
                           else
                               showError(UiUtils::refusalText(tr("Save task failed. Please try again later"),
                                                              QString::fromStdString(message)));
                       });
}

void ReceptionChatTodoWidget::dropDraft(const QTodoTask& draft)
{
    if (auto waiter = fromCore<&VORQCore::waiterService>())
        waiter->deleteTodoCreate(draft);
    if (sameTodoDraft(m_task, draft))
        clearTodo();
    reportTodoEvent("auto_todolist_cancel", draft);
}

void ReceptionChatTodoWidget::cancelClicked()
{
    if (isDraft()) {
        const QTodoTask draft = m_task;
        dropDraft(draft);
        return;
    }
    askCancelTask();
}

// The task is taken when the question opens: a session switch meanwhile must not
// cancel the next customer's task.
void ReceptionChatTodoWidget::askCancelTask()
{
    auto* dialog = new CommonTipDialog(ConfirmCancelButtons, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setTipInfo(tr("Do you want to cancel this task?"));
    dialog->setBottomBtnTxt(tr("No"), tr("Yes"));
    dialog->setBottomBtnWidth(DpiTool::scaleDefault(60), DpiTool::scaleDefault(90));
    dialog->setWindowModality(Qt::WindowModal);
    const QTodoTask task = m_task;
    std::weak_ptr<WeakFlag> alive = m_alive;
    connect(dialog, &CommonTipDialog::sigConfirm, this, [this, task, alive] {
        auto waiter = fromCore<&VORQCore::waiterService>();
        if (!waiter)
            return;
        waiter->processTodo(kTodoCancelKind, task, std::string(), [this, alive](int code, const std::string&) {
            if (!alive.lock() || code == 1)
                return;
            showError(code == kTodoOffline ? tr("Failed to cancel the task. Please try again online or after suspending")
                                       : tr("Failed to cancel the task. Please try again later"));
        });
    });
    dialog->open();
}

void ReceptionChatTodoWidget::modifyClicked()
{
    if (!isDraft()) {
        TodoEditDialog::showDialog(m_task, QString(), true, this, QString());
        return;
    }
    // The draft goes once the editor created its task; a closed editor keeps it.
    const QTodoTask draft = m_task;
    TodoEditDialog* editor = TodoEditDialog::showDialog(draft, QString(), false, this, QString());
    connect(editor, &TodoEditDialog::sigTodoCreated, this, [this, draft] {
        if (auto waiter = fromCore<&VORQCore::waiterService>())
            waiter->deleteTodoCreate(draft);
        if (sameTodoDraft(m_task, draft))
            clearTodo();
        reportTodoEvent("auto_todolist_edit", draft);
    });
}

void ReceptionChatTodoWidget::showError(const QString& text)
{
    Toast::show(Toast::Error, text, this, false, kTodoToastMs);
}

} // namespace vorq
