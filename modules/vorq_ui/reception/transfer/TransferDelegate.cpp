/*
 * Supplies the transfer tree with cells, sizes, flags and record clean-up, and turns clicks and
 * key choices on item rows into transfer signals. The mode decides which record type an item's
 * userData is cast to, so it has to match the nodes in the tree. Pointer and keyboard paths meet
 * in emitTransfer and emitTransferReason, which note the chosen row's text before they emit.
 */
#include "TransferDelegate.h"

#include "TransferCell.h"
#include "vorq_ui/reception/selector/WaiterSelectorCell.h"
#include "vorq_ui/utils/OrganisationList.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserTypes.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeNode.h"

namespace vorq {

int TransferDelegate::cellHeight()
{
    return DpiTool::scaleDefault(32);
}

QSize TransferDelegate::cellSizeHint(TreeNode* node, const QRect& rect)
{
    // Agents need the taller row for their avatar; titles and groups keep the height of
    // cellHeight.
    const bool agent = m_mode == 1 && node && node->nodeType() == kItemNode;
    return QSize(rect.width(), DpiTool::scaleDefault(agent ? 60 : 32));
}

ITreeDelegate::Cell TransferDelegate::createCell(TreeNode*)
{
    return std::make_shared<TransferCell>(m_mode);
}

Qt::ItemFlags TransferDelegate::nodeFlags(TreeNode* node)
{
    if (!node)
        return Qt::NoItemFlags;
    if (node->nodeType() == kItemNode)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Titles stay enabled but cannot be selected.
    return Qt::ItemIsEnabled;
}

void TransferDelegate::releaseNodeData(int nodeType, void* data)
{
    if (!data)
        return;
    // Deleting through void* would run no destructor, so the type is worked out from the node type
    // and the current mode. Changing the mode while old nodes live would delete them as the wrong
    // type.
    if (nodeType == kItemNode && m_mode == 1)
        delete static_cast<QUserInfo*>(data);
    else
        delete static_cast<QAdvisoryGroup*>(data);
}

QString TransferDelegate::accessibleText(TreeNode* node, ITreeCell*) const
{
    if (!node || !node->userData)
        return QString();
    if (node->nodeType() == kItemNode && m_mode == 1)
        return OrganisationList::agentText(*static_cast<const QUserInfo*>(node->userData));
    return WaiterSelectorCell::groupTitle(*static_cast<const QAdvisoryGroup*>(node->userData));
}

void TransferDelegate::leftClicked(Cell cell, TreeNode* node, int area)
{
    if (!cell || !node || node->nodeType() != kItemNode)
        return;
    // An area of -1, from a click beside the buttons, matches neither branch and does nothing.
    if (area == kTransferArea) {
        emitTransfer(node);
    } else if (area == kRemarkArea) {
        // The popup's anchor is known to the painted cell alone, hence the cast back from the
        // general cell type.
        if (auto* transferCell = dynamic_cast<TransferCell*>(cell.get()))
            emitTransferReason(transferCell->remarkCorner(), node);
    }
}

void TransferDelegate::rightClicked(Cell, TreeNode*, int) {}

void TransferDelegate::doubleClicked(Cell, TreeNode* node)
{
    // A double click transfers at once, wherever on the item row it lands.
    if (node && node->nodeType() == kItemNode)
        emitTransfer(node);
}

void TransferDelegate::emitTransfer(TreeNode* node)
{
    if (!node->userData)
        return;
    // Set before the signal, since the receiver may ask chosen() for the name once the transfer
    // has succeeded.
    m_chosen = accessibleText(node, nullptr);
    if (m_mode == 1) {
        emit sigTransferPartern(static_cast<const QUserInfo*>(node->userData)->pin);
        return;
    }
    const auto* group = static_cast<const QAdvisoryGroup*>(node->userData);
    emit sigTransferGroup(group->appID, group->venderID, static_cast<qulonglong>(group->groupID));
}

void TransferDelegate::transfer(TreeNode* node)
{
    if (node && node->nodeType() == kItemNode)
        emitTransfer(node);
}

void TransferDelegate::askRemark(TreeNode* node, const QPoint& corner)
{
    // The caller gives the corner, as a row reached by keyboard may not be hovered and then has no
    // button rectangle.
    if (node && node->nodeType() == kItemNode)
        emitTransferReason(corner, node);
}

void TransferDelegate::emitTransferReason(const QPoint& corner, TreeNode* node)
{
    if (!node->userData)
        return;
    m_chosen = accessibleText(node, nullptr);
    if (m_mode == 1) {
        emit sigTransferParternReason(corner, static_cast<const QUserInfo*>(node->userData)->pin);
        return;
    }
    const auto* group = static_cast<const QAdvisoryGroup*>(node->userData);
    emit sigTransferGroupReason(corner, group->appID, group->venderID, static_cast<qulonglong>(group->groupID));
}

} // namespace vorq
