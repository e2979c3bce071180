/*
 * Shows the friend applications in a tree and sends the user's answers to the user service. init
 * builds the tree and then registers an observer, whose reports reach showApplyRosterUsers, so
 * init has to run before anything is shown. The delegate's sigConfirm leads to slotConfirmRequest.
 * Callbacks handed to the service hold m_alive weakly and leave the page alone once it is gone.
 */
#include "ApplyRosterWidget.h"

#include "ApplyRosterDelegate.h"
#include "ContactsDelegate.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/utils/RecordNode.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QVBoxLayout>

namespace vorq {

ApplyRosterWidget::ApplyRosterWidget(QWidget* parent)
    : QWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
{
}

ApplyRosterWidget::~ApplyRosterWidget()
{
    // Released before the observer is removed, so a report or an answer arriving from here on
    // finds the page gone.
    m_alive.reset();
    if (m_rosterObserver) {
        if (const std::shared_ptr<UserService> users = fromCore<&VORQCore::userService>())
            users->removeRosterObserver(m_rosterObserver);
        m_rosterObserver = nullptr;
    }
}

void ApplyRosterWidget::init()
{
    // The margins are set on the layout that initUi creates, hence this order.
    initUi();
    adjustForDpi();
}

void ApplyRosterWidget::adjustForDpi()
{
    if (m_layout)
        m_layout->setContentsMargins(DpiTool::scaleDefault(10), 0, DpiTool::scaleDefault(10), 0);
}

void ApplyRosterWidget::initUi()
{
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_delegate = new ApplyRosterDelegate;
    connect(m_delegate, &ApplyRosterDelegate::sigConfirm, this, &ApplyRosterWidget::slotConfirmRequest);
    m_tree = new TreeWidget(m_delegate, this);
    Accessibility::nameTranslated(m_tree, staticMetaObject.className(), QT_TR_NOOP("Friend requests"));
    m_tree->init();
    m_tree->setIndentation(0);
    m_layout->addWidget(m_tree);
    // Comes last because reports are shown through m_tree and the delegate, which must exist by
    // then.
    loadApplyRosters();
}

void ApplyRosterWidget::loadApplyRosters()
{
    const std::shared_ptr<UserService> users = fromCore<&VORQCore::userService>();
    // The observer pointer also marks that loading was done, so a second call registers nothing.
    // Without a service it stays null and a later call can try again.
    if (m_rosterObserver || !users)
        return;
    m_rosterObserver = new QRosterListObserver;
    std::weak_ptr<WeakFlag> alive = m_alive;
    // Set before the observer is registered, so no report can meet an empty callback. The records
    // belong to the receiver: they pass to the tree's nodes, or are deleted here when the page no
    // longer exists.
    m_rosterObserver->applyRostersChanged = [alive, this](const QVector<QApplyRoster*>& applies, int count) {
        if (alive.lock())
            showApplyRosterUsers(applies, count);
        else
            qDeleteAll(applies);
    };
    users->addRosterObserver(m_rosterObserver);
}

void ApplyRosterWidget::showApplyRosterUsers(const QVector<QApplyRoster*>& applies, int)
{
    QVector<TreeNode*> nodes;
    for (QApplyRoster* apply : applies) {
        // Null entries are skipped. The node's id is the application's number as text, 42 giving
        // "42".
        if (apply)
            nodes.append(RecordNode::make(
                m_delegate, ApplyRosterDelegate::kApplyNode, QString::number(apply->applyID), apply));
    }
    m_tree->replaceNodes(nodes, true);
}

void ApplyRosterWidget::slotConfirmRequest(uint64_t reqID, const QString& appID, const QString& pin, int status)
{
    const std::shared_ptr<UserService> users = fromCore<&VORQCore::userService>();
    if (!users)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    users->confirmApplyRoster(reqID, appID, pin, status, [alive, this](int code, const QString& message) {
        if (alive.lock())
            showConfirmResult(code, message);
    });
}

void ApplyRosterWidget::showConfirmResult(int code, const QString& message)
{
    // Code 1 is success and shows no message. Any other code brings up the error toast.
    if (code == 1)
        return;
    Toast::show(Toast::Error, UiUtils::refusalText(tr("operation failed"), message), this, false, 2000);
}

} // namespace vorq
