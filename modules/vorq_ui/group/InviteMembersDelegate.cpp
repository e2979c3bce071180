/*
 * Decides how people in the invite lists look and react to clicks, with one class serving both
 * lists by mode. In mode 1 a click toggles the person's key in the picked set and a signal reports
 * the change; the draw then derives the check state from the picked and member sets. In mode 2 the
 * picked set is not touched by clicks, and a double click only asks the listener to drop the
 * person.
 */
#include "InviteMembersDelegate.h"

#include "InviteMemberCell.h"
#include "vorq_core/UserTypes.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeNode.h"

namespace vorq {

namespace {

QUserInfo* personOf(TreeNode* node)
{
    if (!node || node->nodeType() != InviteMembersDelegate::kUserNode)
        return nullptr;
    return static_cast<QUserInfo*>(node->userData);
}

} // namespace

InviteMembersDelegate::InviteMembersDelegate(int mode)
    : m_mode(mode)
{
}

QString InviteMembersDelegate::personKey(const QString& app, const QString& pin)
{
    // Lower case on both parts makes the key ignore case: pin "Ann" in application "Shop" gives
    // "ann:shop", the same as "ANN" in "shop".
    return pin.toLower() + QLatin1Char(':') + app.toLower();
}

void InviteMembersDelegate::removeSelected(const QUserInfo& user)
{
    m_picked.remove(personKey(user.app, user.pin));
}

void InviteMembersDelegate::setExistingMembers(const QSet<QString>& members)
{
    m_members = members;
}

bool InviteMembersDelegate::isPicked(const QUserInfo& user) const
{
    return m_picked.contains(personKey(user.app, user.pin));
}

int InviteMembersDelegate::checkState(const QUserInfo& user) const
{
    const QString key = personKey(user.app, user.pin);
    // Picked first: a person picked before the member list came stays picked.
    if (m_picked.contains(key))
        return kPicked;
    return m_members.contains(key) ? kMember : kNotPicked;
}

int InviteMembersDelegate::cellHeight()
{
    return DpiTool::scaleDefault(32);
}

QSize InviteMembersDelegate::cellSizeHint(TreeNode* node, const QRect& rect)
{
    return QSize(rect.width(), DpiTool::scaleDefault(node ? 60 : 50));
}

bool InviteMembersDelegate::cellFillsRow(TreeNode* node) const
{
    // A person's row begins with its background.
    return node && node->nodeType() == kUserNode && node->userData;
}

ITreeDelegate::Cell InviteMembersDelegate::createCell(TreeNode*)
{
    return std::make_shared<InviteMemberCell>();
}

Qt::ItemFlags InviteMembersDelegate::nodeFlags(TreeNode* node)
{
    return node ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void InviteMembersDelegate::releaseNodeData(int nodeType, void* data)
{
    // A node of this type owns its QUserInfo, so the record must come from new and must not be
    // shared between two nodes.
    if (nodeType == kUserNode)
        delete static_cast<QUserInfo*>(data);
}

QString InviteMembersDelegate::accessibleText(TreeNode* node, ITreeCell*) const
{
    const QUserInfo* person = personOf(node);
    if (!person)
        return QString();
    return person->showName.isEmpty() ? person->pin : person->showName;
}

void InviteMembersDelegate::beforeDrawCell(Cell cell, TreeNode* node)
{
    auto* row = dynamic_cast<InviteMemberCell*>(cell.get());
    const QUserInfo* user = personOf(node);
    if (!row)
        return;
    // Set before each draw, so a pick or a late member list shows at the next repaint. Mode 2 and
    // rows without a person get 0, which draws no box.
    row->setCheckState(m_mode == 1 && user ? checkState(*user) : 0);
}

void InviteMembersDelegate::leftClicked(Cell cell, TreeNode* node, int)
{
    const QUserInfo* user = personOf(node);
    if (m_mode != 1 || !user)
        return;
    const QString key = personKey(user->app, user->pin);
    // Someone picked before the member list arrived can still be unpicked here. After that the key
    // is only in m_members, so the next click returns at this point.
    if (m_members.contains(key) && !m_picked.contains(key))
        return;
    const QUserInfo copy = *user;
    // remove() returns true only if the key was there, so one call both tests and unpicks.
    if (m_picked.remove(key)) {
        emit sigDeselectUser(copy);
    } else {
        m_picked.insert(key);
        emit sigSelectedUser(copy);
    }
    if (cell)
        emit cell->currentChanged();
}

void InviteMembersDelegate::doubleClicked(Cell, TreeNode* node)
{
    // The signal carries a copy, so the listener may remove the row and its record while still
    // using the person's data.
    if (m_mode == 2 && personOf(node))
        emit sigDeselectUser(QUserInfo(*personOf(node)));
}

} // namespace vorq
