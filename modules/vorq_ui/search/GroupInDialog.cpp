/*
 * Asks the agent to confirm joining one group and carries the request through. openDialog replaces
 * the dialog held in m_dialog, shows the new one and fills it through showGroupInfo; confirmAction
 * then sends the request and joinGroupResult receives the answer. A refusal goes to showError,
 * which leaves the dialog open for another try, while success switches to the group's session and
 * closes it. The answer arrives in a callback that may outlive the dialog, so the callback holds a
 * weak reference to d->alive and does nothing once that token is dropped or replaced.
 */
#include "GroupInDialog.h"

#include "vorq_base/Logger.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/UserHeadWidget.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vorq {

namespace {

const int kJoinedGroupSession = 2;
// Serves both as the group type compared in joinGroupResult and as the owner type given to the
// session; other group types become 1 there.
const int kJoinedSaleGroup = 2;

} // namespace

// Does not own the dialog: openDialog sets WA_DeleteOnClose, so closing is what deletes it, and
// closeDialog or the destructor clears this pointer.
GroupInDialog* GroupInDialog::m_dialog = nullptr;

struct GroupInDialog::Private
{
    QVBoxLayout* contentLayout = nullptr;
    BaseWidget* content = nullptr;
    UserHeadWidget* head = nullptr;
    Label* nameLabel = nullptr;
    Label* hintLabel = nullptr;
    LineEdit* codeEdit = nullptr;
    Label* errorLabel = nullptr;
    // The dialog holds the sole lasting strong reference, so resetting or replacing it expires the
    // weak ones in pending callbacks.
    std::shared_ptr<WeakFlag> alive = std::make_shared<WeakFlag>();
    std::unique_ptr<QGroupInfo> group;
    QString source;
};

GroupInDialog::GroupInDialog(QWidget* parent)
    : DialogBase(false, parent, true)
    , d(std::make_unique<Private>())
{
    // initForDpi sizes d->content, so the widgets must exist first.
    initUi();
    initForDpi();
}

GroupInDialog::~GroupInDialog()
{
    // A join answer still on its way finds the token gone.
    d->alive.reset();
    // Deletion is deferred, so openDialog may already have stored a newer dialog here; the older
    // one must not clear that pointer.
    if (m_dialog == this)
        m_dialog = nullptr;
}

void GroupInDialog::closeEvent(QCloseEvent* event)
{
    DialogBase::closeEvent(event);
    // A close that was ignored keeps the token, and with it the pending answer. After an accepted
    // one a fresh token goes in, so a request sent later from the same dialog would still get its
    // answer.
    if (event->isAccepted())
        d->alive = std::make_shared<WeakFlag>();
}

void GroupInDialog::initUi()
{
    d->content = new BaseWidget(this);
    d->contentLayout = new QVBoxLayout(d->content);
    d->contentLayout->setContentsMargins(DpiTool::scaleDefault(10), DpiTool::scaleDefault(10),
                                         DpiTool::scaleDefault(10), DpiTool::scaleDefault(10));
    d->contentLayout->setSpacing(DpiTool::scaleDefault(10));

    auto* first = new QHBoxLayout;
    first->setSpacing(DpiTool::scaleDefault(5));
    d->head = new UserHeadWidget(d->content);
    d->head->showStatus(false);
    d->head->setHeadSize(QSize(48, 48));
    first->addWidget(d->head);
    d->nameLabel = new Label(d->content);
    d->nameLabel->setObjectName("groupNameLabel");
    d->nameLabel->setText(tr("group name"));
    d->nameLabel->setFont(UiUtils::getDefaultFont(12, 50));
    d->nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    d->nameLabel->setWordWrap(true);
    first->addWidget(d->nameLabel, 1);
    d->contentLayout->addLayout(first);

    auto* second = new QVBoxLayout;
    second->setContentsMargins(0, 0, 0, 0);
    second->setSpacing(DpiTool::scaleDefault(5));
    d->hintLabel = new Label(d->content);
    d->hintLabel->setObjectName("groupHintLabel");
    d->hintLabel->setFont(UiUtils::getDefaultFont(12, 50));
    d->hintLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    second->addWidget(d->hintLabel);
    d->codeEdit = new LineEdit(d->content);
    d->codeEdit->setObjectName("groupCodeEdit");
    Accessibility::nameTranslated(d->codeEdit, GroupInDialog::staticMetaObject.className(), QT_TR_NOOP("Verification code"));
    d->codeEdit->setFixedHeight(DpiTool::scaleDefault(30));
    d->codeEdit->hide();
    second->addWidget(d->codeEdit);
    d->errorLabel = new Label(d->content);
    d->errorLabel->setObjectName("groupErrorLabel");
    d->errorLabel->setFont(UiUtils::getDefaultFont(12, 50));
    d->errorLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    d->errorLabel->setStyleSheet("border:none; color: rgb(240,37,15);");
    // The fixed height reserves room for a wrapped message, so the rows above do not move when an
    // error appears or is cleared.
    d->errorLabel->setFixedHeight(DpiTool::scaleDefault(60));
    d->errorLabel->setWordWrap(true);
    second->addWidget(d->errorLabel);
    d->contentLayout->addLayout(second);

    setTitleName(tr("Join A Group"), 14);
    addContentWidget(d->content);
    addBottomBar(ConfirmCancelButtons, false);
}

void GroupInDialog::initForDpi()
{
    setFixedSize(DpiTool::scaleDefault(QSize(400, 300)));
    d->content->setFixedSize(DpiTool::scaleDefault(QSize(380, 200)));
}

void GroupInDialog::adjustForDpi()
{
    initForDpi();
}

void GroupInDialog::openDialog(QGroupInfo* group, const QString& source, QWidget* parent)
{
    // Owned from the first line, so the early return below frees the record as well.
    std::unique_ptr<QGroupInfo> owned(group);
    if (!owned || owned->pin.isEmpty()) {
        LOG_WARN("join group id is empty");
        return;
    }
    // Runs after the check: a record that cannot be used leaves a dialog already open untouched.
    closeDialog();
    auto* dialog = new GroupInDialog(parent);
    m_dialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    dialog->showGroupInfo(owned.release(), source);
}

void GroupInDialog::closeDialog()
{
    // m_dialog is cleared before close(), so currentDialog() already answers null while the close
    // is handled.
    GroupInDialog* dialog = m_dialog;
    m_dialog = nullptr;
    if (dialog)
        dialog->close();
}

GroupInDialog* GroupInDialog::currentDialog()
{
    return m_dialog;
}

void GroupInDialog::showGroupInfo(QGroupInfo* group, const QString& source)
{
    d->group.reset(group);
    d->source = source;
    // Without a record the widgets keep their former text, and confirmAction has nothing to send.
    if (!d->group)
        return;
    const bool needsCode = !d->group->sCode.isEmpty();
    d->head->updateLogo(d->group->avatar, QString());
    d->nameLabel->setText(d->group->nickname.isEmpty() ? d->group->pin : d->group->nickname);
    d->hintLabel->setText(needsCode ? tr("Please enter the group verification code")
                                    : tr("No need for group verification"));
    d->codeEdit->setVisible(needsCode);
}

QString GroupInDialog::errorText() const
{
    return d->errorLabel->text();
}

bool GroupInDialog::codeVisible() const
{
    // isVisibleTo ignores whether the dialog itself is on screen, so the answer also holds before
    // it is shown.
    return d->codeEdit->isVisibleTo(const_cast<GroupInDialog*>(this));
}

void GroupInDialog::setConfirmEnabled(bool enabled)
{
    if (auto* confirm = findChild<PushButton*>("confirmBtn"))
        confirm->setEnabled(enabled);
}

void GroupInDialog::showError(const QString& message)
{
    setConfirmEnabled(true);
    UiUtils::setPlainText(d->errorLabel, UiUtils::refusalText(tr("failed to join the group"), message));
}

void GroupInDialog::confirmAction()
{
    d->errorLabel->clear();
    if (!d->group)
        return;
    // sCode decides whether a code is asked for; what is sent is the text typed by the agent, not
    // sCode.
    const QString code = d->group->sCode.isEmpty() ? QString() : d->codeEdit->text();
    const auto groups = VORQCore::shareInstance()->groupService();
    if (!groups) {
        LOG_WARN("join group without the group service");
        showError(QString());
        return;
    }
    // Blocks a second request while this one is pending; showError enables the button again.
    setConfirmEnabled(false);
    std::weak_ptr<WeakFlag> alive = d->alive;
    groups->joinInGroup(d->group->pin, code, d->source,
                        [this, alive](int result, const QString& message, const QGroupInfo& joined) {
                            if (alive.lock())
                                joinGroupResult(result, message, joined);
                        });
}

void GroupInDialog::joinGroupResult(int code, const QString& message, const QGroupInfo& group)
{
    if (code != 1) {
        showError(message);
        return;
    }
    const auto sessions = VORQCore::shareInstance()->sessionService();
    // A sale group by the record asked to join or by the answer.
    const int groupType = d->group->groupType == kJoinedSaleGroup || group.groupType == kJoinedSaleGroup
                              ? kJoinedSaleGroup
                              : 1;
    QSessionInfo session;
    session.sessionType = kJoinedGroupSession;
    // A record of type 1 answered as type 2 gives 2; types 0 and 3 give 1.
    session.ownerType = groupType;
    session.pin = d->group->pin;
    // Without the session service the join still counts: no chat is opened, but the dialog closes.
    if (sessions) {
        if (groupType == kJoinedSaleGroup) {
            sessions->switchSession(session, 4, true);
            sessions->activateSession(session, true);
        } else {
            sessions->switchSession(session, 5, true);
        }
    }
    closeDialog();
}

void GroupInDialog::cancelAction()
{
    closeDialog();
}

} // namespace vorq
