#include "TodoEditDialog.h"

#include "TodoSelector.h"
#include "selector/OrderSelector.h"
#include "selector/WaiterSelector.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/CountEdits.h"
#include "vorq_ui_base/DateTimeSelector.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <json/value.h>

namespace vorq {

namespace {

const int kEditToastMs = 2000;
// The code of a save the client refused to send (offline or suspended).
const int kEditSaveOffline = -1001;
const int kEditRemarkMax = 100;
const u64 kEditFourHoursMs = 4ULL * 3600 * 1000;
const u64 kEditDayMs = 24ULL * 3600 * 1000;
const u64 kEditMinuteMs = 60 * 1000;
enum DeadlineChoice
{
    FourHours = 1,
    OneDay = 2,
    OtherTime = 3
};
// The scenes of the type tree: a new task, one the quality system created, any other.
const int kSceneCreate = 1;
const int kSceneInspection = 2;
const int kSceneModify = 3;

QHBoxLayout* editorRow()
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DpiTool::scaleDefault(10));
    return row;
}

RedStarLabel* editorRequiredCaption(const QString& text)
{
    auto* caption = new RedStarLabel(text);
    caption->setFontSize(14);
    caption->setFixedSize(DpiTool::scaleDefault(QSize(100, 32)));
    return caption;
}

Label* editorCaption(const QString& text)
{
    auto* caption = new Label;
    caption->setText(text);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setFont(UiUtils::getDefaultFont(14, 50));
    caption->setFixedSize(DpiTool::scaleDefault(QSize(100, 32)));
    return caption;
}

} // namespace

TodoEditDialog* TodoEditDialog::showDialog(const QSessionInfo& session, const QString& text, QWidget* parent,
                                           const QString& sid)
{
    QTodoTask task;
    task.venderId = session.venderID;
    task.cApp = session.appID;
    task.cPin = session.pin;
    if (const std::shared_ptr<VORQCore> core = VORQCore::shareInstance()) {
        const QUserInfo agent = core->currentUser();
        task.assigneeApp = agent.app;
        task.assigneePin = agent.pin;
    }
    return showDialog(task, text, false, parent, sid);
}

TodoEditDialog* TodoEditDialog::showDialog(const QTodoTask& task, const QString& text, bool modify, QWidget* parent,
                                           const QString& sid)
{
    auto* dialog = new TodoEditDialog(task, text, modify, parent, sid);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

TodoEditDialog::TodoEditDialog(const QTodoTask& task, const QString& text, bool modify, QWidget* parent,
                               const QString& sid)
    : DialogBase(false, parent, true)
    , m_alive(std::make_shared<WeakFlag>())
    , m_modify(modify)
    , m_task(task)
    , m_sid(sid)
{
    initLayout();
    initData(text);
    setFixedSize(DpiTool::scaleDefault(QSize(568, 460)));
    initTodoTypesByScene();
    VORQCore::epPoint("todolist_expose", pointParam(), std::string());
}

TodoEditDialog::~TodoEditDialog() = default;

void TodoEditDialog::initLayout()
{
    // A task of the shop is edited; anything else (a new one, an assistant's draft) is made.
    setTitleName(m_modify ? tr("Edit to-do") : tr("New to-do"), 14);
    setFocusPolicy(Qt::ClickFocus);
    auto* content = new QVBoxLayout;
    content->setSpacing(DpiTool::scaleDefault(15));
    const int margin = DpiTool::scaleDefault(15);
    content->setContentsMargins(margin, margin, margin, margin);
    addContentLayout(content);
    initTodoLayout(content);
    initDeadlineLayout(content);
    initOrderLayout(content);
    initFollowerLayout(content);
    initOtherLayout(content);
    content->addStretch();
    addBottomBar(ConfirmCancelButtons, false);
}

void TodoEditDialog::initTodoLayout(QVBoxLayout* layout)
{
    QHBoxLayout* row = editorRow();
    row->addWidget(editorRequiredCaption(tr("To-do")));
    m_typeSelector = new TodoSelector;
    m_typeSelector->setFieldName(tr("To-do"), true);
    m_typeSelector->setFixedSize(DpiTool::scaleDefault(QSize(320, 32)));
    row->addWidget(m_typeSelector);
    row->addStretch();
    layout->addLayout(row);
}

void TodoEditDialog::initDeadlineLayout(QVBoxLayout* layout)
{
    QHBoxLayout* row = editorRow();
    RedStarLabel* caption = editorRequiredCaption(tr("Deadline"));
    row->addWidget(caption);
    auto* choices = new QHBoxLayout;
    choices->setContentsMargins(0, 0, 0, 0);
    choices->setSpacing(DpiTool::scaleDefault(10));
    m_deadlineGroup = new QButtonGroup(this);
    const auto makeButton = [this, choices](const QString& text, int id, bool fixedHeight) {
        auto* button = new RadioButton(text);
        button->changeStyleSize(DpiTool::scaleDefault(14), DpiTool::scaleDefault(14));
        button->setFont(UiUtils::getDefaultFont(12, 50));
        if (fixedHeight)
            button->setFixedHeight(DpiTool::scaleDefault(22));
        m_deadlineGroup->addButton(button, id);
        choices->addWidget(button);
        return button;
    };
    m_fourHourButton = makeButton(tr("4 Hour"), FourHours, false);
    m_dayButton = makeButton(tr("24 Hour"), OneDay, true);
    m_otherButton = makeButton(tr("Other"), OtherTime, true);
    m_deadlinePicker = new DateTimeSelector;
    m_deadlinePicker->setTextFont(12);
    m_deadlinePicker->setFixedSize(DpiTool::scaleDefault(QSize(170, 32)));
    Accessibility::nameTranslated(m_deadlinePicker, staticMetaObject.className(), QT_TR_NOOP("Deadline"));
    m_deadlinePicker->hide();
    choices->addWidget(m_deadlinePicker);
    connect(m_deadlineGroup, &QButtonGroup::idToggled, this,
            &TodoEditDialog::slotHouerRadioToggled);
    Accessibility::choiceGroup(m_deadlineGroup, caption);
    row->addLayout(choices);
    row->addStretch();
    layout->addLayout(row);
}

void TodoEditDialog::initOrderLayout(QVBoxLayout* layout)
{
    QHBoxLayout* row = editorRow();
    row->addWidget(editorCaption(tr("Related Orders")));
    m_orderSelector = new OrderSelector;
    m_orderSelector->setFieldName(tr("Related Orders"));
    m_orderSelector->setFixedSize(DpiTool::scaleDefault(QSize(320, 32)));
    row->addWidget(m_orderSelector);
    row->addStretch();
    layout->addLayout(row);
}

void TodoEditDialog::initFollowerLayout(QVBoxLayout* layout)
{
    QHBoxLayout* row = editorRow();
    row->addWidget(editorRequiredCaption(tr("Follower")));
    m_followerSelector = new WaiterSelector;
    m_followerSelector->setFieldName(tr("Follower"), true);
    m_followerSelector->setFixedSize(DpiTool::scaleDefault(QSize(320, 32)));
    row->addWidget(m_followerSelector);
    row->addStretch();
    layout->addLayout(row);
}

void TodoEditDialog::initOtherLayout(QVBoxLayout* layout)
{
    QHBoxLayout* row = editorRow();
    row->addWidget(editorCaption(tr("Remarks")), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DpiTool::scaleDefault(5));
    m_remarkEdit = new CountTextEdit(kEditRemarkMax);
    m_remarkEdit->setLimitMaxText(true);
    m_remarkEdit->nameEditor(staticMetaObject.className(), QT_TR_NOOP("Remarks"));
    m_remarkEdit->setFixedSize(DpiTool::scaleDefault(QSize(320, 106)));
    column->addWidget(m_remarkEdit);
    m_remarkTip = new Label;
    m_remarkTip->setObjectName(QStringLiteral("RemarkTip"));
    m_remarkTip->setFont(UiUtils::getDefaultFont(12, 50));
    m_remarkTip->setFixedHeight(DpiTool::scaleDefault(16));
    m_remarkTip->setText(tr("Message length exceeding 100 will be truncated"));
    column->addWidget(m_remarkTip);
    row->addLayout(column);
    row->addStretch();
    layout->addLayout(row);
}

void TodoEditDialog::initData(const QString& text)
{
    if (!m_task.todoType.isEmpty())
        m_typeSelector->setCurrentType(m_task.todoType, m_task.todoTypeCode, m_task.processTemplate);
    if (m_task.deadlineTime > 0)
        m_otherButton->setChecked(true);
    m_orderSelector->setData(m_task.orderIds, m_task.cApp, m_task.cPin);
    m_followerSelector->setData(m_task.assigneeApp, m_task.assigneePin);
    m_remarkEdit->insertText(text.isEmpty() ? m_task.remark : text);
}

void TodoEditDialog::initTodoTypesByScene()
{
    if (!m_typeSelector)
        return;
    if (!(m_modify && m_task.todoID != 0 && !m_task.venderId.isEmpty())) {
        m_typeSelector->queryTodoTypes(kSceneCreate);
        return;
    }
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    waiter->queryTodoDetail(m_task.venderId, m_task.todoID, [this, alive](int code, const QString& creatorPin) {
        if (alive.expired() || !m_typeSelector)
            return;
        int scene = kSceneCreate;
        if (code == 1)
            scene = creatorPin == QString::fromUtf8("质检系统") ? kSceneInspection : kSceneModify;
        m_typeSelector->queryTodoTypes(scene);
    });
}

void TodoEditDialog::slotHouerRadioToggled(int btnID, bool bFlag)
{
    if (bFlag)
        m_deadlineChoice = btnID;
    if (btnID != OtherTime) {
        m_deadlinePicker->hide();
        return;
    }
    // The bounds and value are the merchant's clock, whatever the machine's zone.
    const QDateTime now = TextUtils::merchantDateTime(TimeCorrector::currentTimestamp());
    QDateTime minimum = now;
    QDateTime value = now.addDays(1);
    if (m_task.deadlineTime > 0) {
        value = TextUtils::merchantDateTime(m_task.deadlineTime);
        if (m_task.deadlineTime <= TimeCorrector::currentTimestamp())
            minimum = value;
    }
    m_deadlinePicker->setMinimumDateTime(minimum);
    m_deadlinePicker->setMaximumDateTime(minimum.addYears(1));
    m_deadlinePicker->setDateTime(value);
    m_deadlinePicker->show();
}

void TodoEditDialog::showError(const QString& text)
{
    Toast::show(Toast::Error, text, this, false, kEditToastMs);
}

bool TodoEditDialog::checkContentValidity()
{
    if (!m_typeSelector->hasCurrentType()) {
        showError(tr("Please select a to-do list"));
        return false;
    }
    const QTodoType type = m_typeSelector->currentType();
    m_task.todoType = type.name;
    m_task.todoTypeCode = type.typeCode;
    m_task.processTemplate = type.processTemplate;

    // Counted from the moment of confirm, not of the button's press.
    u64 deadline = 0;
    if (m_deadlineChoice == FourHours)
        deadline = TimeCorrector::currentTimestamp() + kEditFourHoursMs;
    else if (m_deadlineChoice == OneDay)
        deadline = TimeCorrector::currentTimestamp() + kEditDayMs;
    else if (m_deadlineChoice == OtherTime && m_deadlinePicker->isValid())
        deadline = static_cast<u64>(m_deadlinePicker->dateTime().toMSecsSinceEpoch());
    if (deadline == 0) {
        showError(tr("Please select an end time"));
        return false;
    }
    // A task is due ahead: only a task's own deadline, kept as it was, may have passed.
    const u64 cut = deadline / kEditMinuteMs * kEditMinuteMs;
    if (deadline <= TimeCorrector::currentTimestamp() && cut != m_task.deadlineTime) {
        showError(tr("Please select an end time later than now"));
        return false;
    }
    m_task.deadlineTime = cut;

    m_task.orderIds = m_orderSelector->selectedOrderIds();
    if (!m_followerSelector->hasSelection()) {
        showError(tr("Please select the follow-up person"));
        return false;
    }
    m_task.assigneeApp = m_followerSelector->app();
    m_task.assigneePin = m_followerSelector->pin();
    m_task.remark = m_remarkEdit->getContent();
    return true;
}

void TodoEditDialog::confirmAction()
{
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter || !checkContentValidity())
        return;
    VORQCore::cvPoint("todolist_submit_expose", pointParam(), std::string());
    // One save at a time: a second press before the answer would save the task twice.
    QPushButton* confirm = findChild<QPushButton*>(QStringLiteral("confirmBtn"));
    if (confirm)
        confirm->setEnabled(false);
    std::weak_ptr<WeakFlag> alive = m_alive;
    waiter->submitTodo(m_sid.toStdString(), m_task, m_modify, [this, alive](int code, const std::string& message) {
        if (!alive.expired())
            saved(code, message);
    });
}

void TodoEditDialog::saved(int code, const std::string& message)
{
    if (code == 1) {
        // Told where the focus goes back to: the dialog is closing.
        Accessibility::announce(tr("To-do saved"));
        if (m_modify)
            emit sigTodoChanged(m_task.todoID);
        else
            emit sigTodoCreated();
        close();
        return;
    }
    if (QPushButton* confirm = findChild<QPushButton*>(QStringLiteral("confirmBtn")))
        confirm->setEnabled(true);
    if (code == kEditSaveOffline)
        showError(tr("Save task failed. Please try again online or after suspending"));
    else
        showError(UiUtils::refusalText(tr("Save task failed. Please try again later"), QString::fromStdString(message)));
}

void TodoEditDialog::cancelAction()
{
    VORQCore::cvPoint("todolist_cancel_expose", pointParam(), std::string());
    DialogBase::cancelAction();
}

std::string TodoEditDialog::pointParam() const
{
    // Analytics carry no customer account and none of the agent's free text.
    if (m_task.cPin.isEmpty())
        return std::string();
    Json::Value param(Json::objectValue);
    param["cApp"] = m_task.cApp.toStdString();
    param["todoTypeCode"] = m_task.todoTypeCode.toStdString();
    param["sid"] = m_sid.toStdString();
    return JSONUtils::stringFromJSON(param);
}

} // namespace vorq
