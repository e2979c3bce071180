/*
 * Supplies the tree with member rows and turns a right click into a menu of group actions. What
 * the menu offers follows from the agent's identity, the member's identity and the mute state, so
 * setIdentity and setGroupBanned have to be called before a menu is built. A chosen action goes to
 * the group service, in some cases after confirmThen has asked, and resultHandler reports a
 * failure as a toast. Menus and questions run nested event loops, during which the delegate itself
 * may be deleted; the weak references to m_alive let the callbacks notice that.
 */
#include "MembersDelegate.h"

#include "GroupRows.h"
#include "MemberCell.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"

#include <QCursor>
#include <QToolTip>

namespace vorq {

namespace {

const int kMemberToastMs = 2000;

} // namespace

MembersDelegate::MembersDelegate(QWidget* widget)
    : m_alive(std::make_shared<WeakFlag>())
    , m_widget(widget)
{
}

MembersDelegate::~MembersDelegate()
{
    // Expires the weak references held by pending menu actions and service answers, which then do
    // nothing.
    m_alive.reset();
}

void MembersDelegate::setGroupId(const QString& groupId)
{
    // The comparison must come before the assignment. Setting the same group again keeps the
    // identity; a different one drops it to 0, and menuItems returns nothing until setIdentity is
    // called.
    if (groupId != m_groupId)
        m_identity = 0;
    m_groupId = groupId;
}

int MembersDelegate::cellHeight()
{
    return DpiTool::scaleDefault(32);
}

QSize MembersDelegate::cellSizeHint(TreeNode* node, const QRect& rect)
{
    if (!node)
        return QSize(rect.width(), DpiTool::scaleDefault(50));
    // Unscaled heights are 32 for a header, 40 for other rows and 50 without a node.
    return QSize(rect.width(), DpiTool::scaleDefault(node->nodeType() == kHeaderNode ? 32 : 40));
}

bool MembersDelegate::cellFillsRow(TreeNode* node) const
{
    // A member's row begins with its background.
    return GroupRows::memberOf(node) != nullptr;
}

ITreeDelegate::Cell MembersDelegate::createCell(TreeNode*)
{
    return std::make_shared<MemberCell>();
}

Qt::ItemFlags MembersDelegate::nodeFlags(TreeNode* node)
{
    return GroupRows::rowFlags(node);
}

void MembersDelegate::releaseNodeData(int nodeType, void* data)
{
    GroupRows::releaseRow(nodeType, data);
}

void MembersDelegate::beforeDrawCell(Cell cell, TreeNode*)
{
    // The cell knows only its member, so the group-wide mute is handed over before each paint;
    // MemberCell::showsMuted needs both.
    if (auto* member = dynamic_cast<MemberCell*>(cell.get()))
        member->setGroupBanned(m_groupBanned);
}

QString MembersDelegate::accessibleText(TreeNode* node, ITreeCell*) const
{
    const QGroupMemberInfo* member = GroupRows::memberOf(node);
    return member ? GroupRows::memberName(*member) : QString();
}

void MembersDelegate::showTooltip(Cell cell, TreeNode* node, int area)
{
    if (cell && GroupRows::memberOf(node) && area == kNameArea)
        QToolTip::showText(QCursor::pos(), UiUtils::plainToolTip(cell->tooltipText(area)));
}

void MembersDelegate::leftClicked(Cell, TreeNode* node, int)
{
    if (const QGroupMemberInfo* member = GroupRows::memberOf(node))
        emit sigMemberClicked(member->app, member->pin, member->nickname);
}

QVector<MembersDelegate::MenuItem> MembersDelegate::menuItems(const QGroupMemberInfo& member)
{
    QVector<MenuItem> items;
    // Only identities 1 and 2 get a menu, and not for a member of identity 2 or of their own rank.
    // So 1 acting on 1 gets nothing, 1 on 0 gets removal and, unless the whole group is muted, the
    // mute item, and 2 on 1 gets removal, blacklist and "Cancel Administrator".
    if ((m_identity != 1 && m_identity != 2) || member.identity == 2 || member.identity == m_identity)
        return items;
    std::weak_ptr<WeakFlag> alive = m_alive;
    const QString groupId = m_groupId;
    // Each action runs only while the delegate lives and names a group.
    const auto guarded = [alive, groupId](std::function<void(GroupService&)> call) {
        // The group id was captured when the menu was built, so a later setGroupId does not
        // redirect the action to another group. The service is looked up only when the action
        // runs.
        return [alive, groupId, call] {
            const std::shared_ptr<GroupService> service = fromCore<&VORQCore::groupService>();
            if (alive.lock() && service && !groupId.isEmpty())
                call(*service);
        };
    };
    const auto done = resultHandler();
    items.append({tr("Remove"), [this, alive, member, groupId, guarded, done] {
                      // Checked before confirmThen because that call uses this. The guarded call
                      // checks again, since the delegate may go while the question is open.
                      if (alive.lock())
                          confirmThen(tr("Are you sure you want to delete the member?"),
                                      guarded([member, groupId, done](GroupService& service) {
                                          service.deleteMember(1, groupId, member, done);
                                      }));
                  }});
    if (member.identity == 0 && m_groupBanned != 1) {
        // The item flips the member's own state: a muted member is offered speech and 4 is sent,
        // any other is offered the mute and 2 is sent. While the whole group is muted the item is
        // left out.
        const bool muted = member.banned == 1;
        items.append({muted ? tr("Permission To Speak") : tr("Not Allowed To Speak"),
                      guarded([member, groupId, done, muted](GroupService& service) {
                          service.modifyGroupBanned(groupId, muted ? 4 : 2, member.app, member.pin, done);
                      })});
    }
    if (m_identity == 2) {
        items.append({tr("Add Blacklist"), [this, alive, member, groupId, guarded, done] {
                          if (alive.lock())
                              confirmThen(tr("Remove this member and add it to the blacklist?"),
                                          guarded([member, groupId, done](GroupService& service) {
                                              // Differs from plain removal only in the first
                                              // argument, 2 instead of 1.
                                              service.deleteMember(2, groupId, member, done);
                                          }));
                      }});
        if (member.identity == 1 || member.identity == 0) {
            // An administrator (identity 1) is sent action 3 and becomes ordinary; an ordinary
            // member (0) is sent 2 and is promoted. Like the mute, this runs without a question.
            const int action = member.identity == 1 ? 3 : 2;
            items.append({member.identity == 1 ? tr("Cancel Administrator") : tr("Set Administrator"),
                          guarded([member, groupId, done, action](GroupService& service) {
                              service.changeGroupAdmin(groupId, action, member, done);
                          })});
        }
    }
    return items;
}

void MembersDelegate::rightClicked(Cell, TreeNode* node, int)
{
    const QGroupMemberInfo* member = GroupRows::memberOf(node);
    if (!member)
        return;
    // A copy: the list may be rebuilt while the menu is open.
    const QVector<MenuItem> items = menuItems(QGroupMemberInfo(*member));
    if (items.isEmpty())
        return;
    // An item's confirmation runs inside the menu's loop; should the page go meanwhile, the
    // menu closes, and the page goes after it.
    QPointer<Menu> menu = new Menu(105, 14, m_widget);
    for (const MenuItem& item : items) {
        const std::function<void()> action = item.action;
        menu->setAction(item.text, [action](bool) { action(); });
    }
    NestedLoop loop(m_widget, menu);
    menu->exec(Menu::openingPoint());
    // The QPointer is null if the menu was already destroyed during its loop, and deleting null
    // does nothing.
    delete menu;
}

void MembersDelegate::confirmThen(const QString& question, const std::function<void()>& call)
{
    // Announced before the loop starts and withdrawn after it, so a listener sees a matching pair
    // as long as the page and the delegate survive.
    emit sigShowSubWindow(true);
    std::weak_ptr<WeakFlag> alive = m_alive;
    // Should the page go while the question is open, the question closes unanswered.
    QPointer<CommonTipDialog> dialog = new CommonTipDialog(ConfirmCancelButtons, m_widget);
    // Plain text keeps characters such as "<" in the question from being read as markup.
    dialog->setTipInfo(question, Qt::PlainText);
    connect(dialog, &CommonTipDialog::sigConfirm, dialog, [call] { call(); });
    NestedLoop loop(m_widget, dialog);
    dialog->exec();
    delete dialog;
    // After exec the delegate may be gone, so only locals are used up to this test, and the signal
    // is emitted only if both the opener and the delegate are still there.
    if (!loop.openerGone() && alive.lock())
        emit sigShowSubWindow(false);
}

std::function<void(int, const QString&)> MembersDelegate::resultHandler()
{
    std::weak_ptr<WeakFlag> alive = m_alive;
    QPointer<QWidget> widget = m_widget;
    // The handler captures no this, so it may be called after the delegate is deleted. Code 1
    // counts as success and stays silent; any other code shows the toast, with the service's
    // message passed to refusalText.
    return [alive, widget](int code, const QString& message) {
        if (!alive.lock() || code == 1)
            return;
        Toast::show(Toast::Error, UiUtils::refusalText(tr("Operation failed, please try again later"), message),
                    widget.data(), false, kMemberToastMs);
    };
}

} // namespace vorq
