/*
 * Asks the waiter service for the reasons that fit a function, shows them as check boxes and sends
 * the ticked ones back with the caller's data. The constructor lays out the dialog and starts the
 * query; showReasons fills in the boxes when the answer comes, and confirming runs submit, whose
 * answer ends in onSubmitted. Both answers arrive through callbacks that hold a weak reference to
 * the dialog's alive flag, so one that comes after the dialog is gone is dropped. A success closes
 * the dialog, while a failure leaves it open with its input for another try.
 */
#include "FunFeedbackDialog.h"

#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/CountEdits.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace vorq {

namespace {

const int kFeedbackToastMs = 2000;
const int kFeedbackOffline = -1001;
// Unscaled height: initUi and showReasons both take it as the floor and scale it for the screen.
const int kFeedbackMinHeight = 364;

} // namespace

FunFeedbackDialog* FunFeedbackDialog::showFeedbackDialog(const QString& function, const QString& data,
                                                         QWidget* parent)
{
    auto* dialog = new FunFeedbackDialog(function, data, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal and returns at once, so the caller gets the pointer while the dialog is still
    // up. The pointer is no longer valid once closing has deleted the dialog.
    dialog->open();
    return dialog;
}

FunFeedbackDialog::FunFeedbackDialog(const QString& function, const QString& data, QWidget* parent)
    : DialogBase(false, true, parent)
    , m_alive(std::make_shared<WeakFlag>())
    , m_function(function)
    , m_data(data)
{
    setObjectName(QStringLiteral("FunFeedbackDialog"));
    // The layout must exist before the query: without a waiter service queryReasons adds the boxes
    // before it returns.
    initUi();
    queryReasons(m_function);
}

FunFeedbackDialog::~FunFeedbackDialog() = default;

void FunFeedbackDialog::initUi()
{
    setMinimumSize(DpiTool::scaleDefault(QSize(510, kFeedbackMinHeight)));
    setMaximumSize(DpiTool::scaleDefault(QSize(800, 900)));
    setTitleName(tr("Feedback"), 14);

    auto* content = new QHBoxLayout;
    content->setContentsMargins(DpiTool::scaleDefault(20), DpiTool::scaleDefault(24), DpiTool::scaleDefault(15),
                                DpiTool::scaleDefault(15));
    content->setSpacing(0);
    content->setAlignment(Qt::AlignTop);

    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    auto* caption = new Label;
    caption->setText(tr("Feedback detail"));
    caption->setStyleSheet(QStringLiteral("color:#595959;"));
    caption->setWordWrap(true);
    caption->setFont(UiUtils::getDefaultFont(14));
    left->addWidget(caption);
    left->addStretch();
    content->addLayout(left);
    content->addSpacing(DpiTool::scaleDefault(12));

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(DpiTool::scaleDefault(5));
    // Empty until showReasons adds the boxes; its place in the column keeps them above the text
    // editor.
    m_reasonsLayout = new QVBoxLayout;
    m_reasonsLayout->setContentsMargins(0, 0, 0, 0);
    m_reasonsLayout->setSpacing(DpiTool::scaleDefault(14));
    right->addLayout(m_reasonsLayout);
    right->addSpacing(DpiTool::scaleDefault(4));
    m_textEdit = new CountTextEdit(kMaxText, this);
    m_textEdit->setObjectName(QStringLiteral("reasonEdit"));
    m_textEdit->nameEditor(staticMetaObject.className(), QT_TR_NOOP("Feedback detail"));
    m_textEdit->setLimitMaxText(true);
    m_textEdit->setFixedSize(DpiTool::scaleDefault(QSize(360, 100)));
    m_textEdit->setPlaceholderText(tr("Please enter the specific reason"));
    // Hidden until the box with the code kOtherReason is ticked.
    m_textEdit->hide();
    right->addWidget(m_textEdit);
    right->addStretch();
    content->addLayout(right);
    content->addStretch();
    addContentLayout(content);
    addBottomBar(ConfirmCancelButtons, false);
}

void FunFeedbackDialog::queryReasons(const QString& function)
{
    std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter) {
        // Any code other than 1 selects the default reasons, so the dialog stays usable without
        // the service.
        showReasons(0, {});
        return;
    }
    // The callback captures a bare this, so it may touch the dialog only after the flag proves to
    // be alive.
    const std::weak_ptr<WeakFlag> alive = m_alive;
    waiter->queryFeedbackConfig(function.toStdString(),
                                [this, alive](int code, const std::vector<QFeedbackReason>& reasons) {
                                    if (!alive.expired())
                                        showReasons(code, reasons);
                                });
}

void FunFeedbackDialog::showReasons(int code, std::vector<QFeedbackReason> reasons)
{
    // A successful answer with an empty list is treated like a failure, since the user would have
    // nothing to tick.
    if (code != 1 || reasons.empty()) {
        reasons.clear();
        const QString defaults[] = {tr("Recognition error"), tr("Abnormal Consultation"), tr("Other reasons")};
        // The codes run 1, 2, 3, so "Other reasons" gets 3, which equals kOtherReason and opens
        // the text editor.
        for (int i = 0; i < 3; ++i) {
            QFeedbackReason reason;
            reason.code = i + 1;
            reason.msg = defaults[i];
            reasons.push_back(reason);
        }
    }
    // More reasons need more room, never less than the dialog's own minimum.
    const int n = int(reasons.size());
    // The floor holds up to 10 reasons: 18 * 7 + 230 = 356, below 364. With 11 the formula gives
    // 374 and the dialog starts to grow.
    if (n > 3)
        setMinimumHeight(DpiTool::scaleDefault(std::max(kFeedbackMinHeight, 18 * (n - 3) + 230)));
    for (const QFeedbackReason& reason : reasons) {
        CheckBox* box = createCheckBox(this, reason.code, reason.msg);
        m_reasonsLayout->addWidget(box);
        m_boxes.append(box);
    }
}

CheckBox* FunFeedbackDialog::createCheckBox(QWidget* parent, int code, const QString& text)
{
    auto* box = new CheckBox(parent);
    box->setFont(UiUtils::getDefaultFont(14));
    box->changeStyleSize(DpiTool::scaleDefault(14), DpiTool::scaleDefault(14));
    box->userNumber(code);
    box->setText(text);
    // The code is read when the box is toggled, not when it is connected. Unticking only hides the
    // editor: its text stays and is there again on the next tick.
    connect(box, &CheckBox::toggled, this, [this, box](bool checked) {
        if (box->userNumber() == kOtherReason)
            m_textEdit->setVisible(checked);
    });
    return box;
}

void FunFeedbackDialog::confirmAction()
{
    submit();
}

void FunFeedbackDialog::submit()
{
    std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    std::vector<QFeedbackReason> chosen;
    for (CheckBox* box : m_boxes) {
        if (!box->isChecked())
            continue;
        QFeedbackReason reason;
        reason.code = box->userNumber();
        reason.msg = box->text();
        // Only this reason carries free text. If it is ticked with the text empty, nothing is
        // sent, even when other boxes are ticked too.
        if (reason.code == kOtherReason) {
            reason.specificReason = m_textEdit->getContent();
            if (reason.specificReason.isEmpty()) {
                Toast::show(Toast::Warning, tr("Please choose a reason"), this, false, kFeedbackToastMs);
                return;
            }
        }
        chosen.push_back(reason);
    }
    // Reached with an empty list only when no box is ticked.
    if (chosen.empty()) {
        Toast::show(Toast::Warning, tr("Please choose a reason"), this, false, kFeedbackToastMs);
        return;
    }
    const std::weak_ptr<WeakFlag> alive = m_alive;
    waiter->submitFunFeedback(m_function.toStdString(), m_data.toStdString(), chosen,
                              [this, alive](int code, const std::string& message) {
                                  if (!alive.expired())
                                      onSubmitted(code, QString::fromStdString(message));
                              });
}

void FunFeedbackDialog::onSubmitted(int code, const QString& message)
{
    if (code == 1) {
        // Shown on the parent because this dialog closes right after; the error messages below use
        // the dialog itself, which stays open.
        Toast::show(Toast::Success, tr("Submitted successfully, thank you for your feedback"), parentWidget(), true,
                    kFeedbackToastMs);
        close();
        return;
    }
    if (code == kFeedbackOffline) {
        Toast::show(Toast::Error, tr("Feedback failed, Please try again online or after suspending"), this, true,
                    kFeedbackToastMs);
        return;
    }
    // The service's own message goes along with the general text here; the offline case above uses
    // a fixed text and ignores it.
    Toast::show(Toast::Error, UiUtils::refusalText(tr("Feedback failed, please try again later"), message), this, true,
                kFeedbackToastMs);
}

} // namespace vorq
