/*
 * Shows a notice and three rows, each carrying a state id. Picking a row sends its id to
 * selectState(), which maps it through presenceOf() to a presence and reason, asks the login
 * service for the switch and closes the dialog.
 */
#include "StatusConfirmDialog.h"

#include "vorq_core/LoginService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/title/UserStateItemWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vorq {

namespace {

// The presence and its reason sent for a row's state id; suspending gives the first reason.
std::pair<int, int> presenceOf(int stateId)
{
    // The cases must cover the ids given to the rows in the constructor; an id without a case
    // falls through to {0, 0}.
    switch (stateId) {
    case 1:
        return {1, 0};
    case 6:
        return {6, 0};
    case 3:
        return {3, 11};
    default:
        return {0, 0};
    }
}

} // namespace

StatusConfirmDialog::StatusConfirmDialog(QWidget* parent)
    : DialogBase(false, parent, true)
{
    setFixedSize(DpiTool::scaleDefault(QSize(400, 230)));
    setTitleName(tr("Customer service status settings"), 14);

    auto* content = new QVBoxLayout;
    content->setSpacing(DpiTool::scaleDefault(5));
    content->setContentsMargins(
        DpiTool::scaleDefault(15), DpiTool::scaleDefault(15), DpiTool::scaleDefault(15), DpiTool::scaleDefault(15));
    auto* notice = new QLabel(tr("Detected that you are offline, please reset the customer service status"), this);
    // Wrapped, the notice needs two lines at this width: their height is its least.
    notice->setWordWrap(true);
    notice->setFont(UiUtils::getDefaultFont(14, 50));
    // Measured after wrapping and font are set, because heightForWidth depends on both.
    notice->setMinimumHeight(notice->heightForWidth(DpiTool::scaleDefault(360)));
    content->addWidget(notice);
    // The dialog owns each row, and they all report to the same slot: only the id tells them apart
    // there.
    const auto addRow = [this, content](const QString& text, int stateId, const QString& desc, const char* name) {
        auto* row = new UserStateItemWidget(text, stateId, desc, this);
        row->setObjectName(QLatin1String(name));
        row->setFixedHeight(DpiTool::scaleDefault(28));
        content->addWidget(row);
        connect(row, &UserStateItemWidget::sigSelectState, this, &StatusConfirmDialog::selectState);
        return row;
    };
    m_onlineItem = addRow(tr("online"), 1, QString(), "UserOnline");
    m_offlineItem = addRow(
        tr("offline"), 6, tr("Unable to send and receive messages, may result in leaving messages"), "UserOffline");
    m_suspendItem = addRow(
        tr("suspend"), 3, tr("Can accommodate current customers, unable to accommodate new customers"), "UserSuspend");
    content->addStretch();
    addContentLayout(content);
}

StatusConfirmDialog::~StatusConfirmDialog() = default;

void StatusConfirmDialog::selectState(int stateId)
{
    // The row's id is not sent as it stands: suspend, id 3, becomes switchPresence(3, 11), while
    // online, id 1, becomes switchPresence(1, 0).
    const std::pair<int, int> presence = presenceOf(stateId);
    if (const std::shared_ptr<VORQCore> core = VORQCore::shareInstance()) {
        // The empty callback ignores the result: the dialog closes without waiting for the
        // server's answer.
        if (const std::shared_ptr<LoginService> login = core->loginService())
            login->switchPresence(presence.first, presence.second, [](int) {});
    }
    close();
}

} // namespace vorq
