/*
 * Gives the tree the size, cell, flags and spoken text of its application rows and turns the
 * user's choice into sigConfirm. A mouse click arrives with the area of a button, while the
 * keyboard opens a menu with the same two choices, and both emit status 2 for agreeing and 3 for
 * refusing. The nodes own their QApplyRoster records, which are freed in releaseNodeData.
 */
#include "ApplyRosterDelegate.h"

#include "ApplyRosterCell.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/tree/TreeNode.h"

#include <QCursor>
#include <QPointer>
#include <QStringList>

namespace vorq {

int ApplyRosterDelegate::cellHeight()
{
    return DpiTool::scaleDefault(32);
}

QSize ApplyRosterDelegate::cellSizeHint(TreeNode* node, const QRect& rect)
{
    if (!node)
        return QSize(rect.width(), DpiTool::scaleDefault(50));
    // Nodes of type 1 are 32 high and the others 60, before scaling.
    return QSize(rect.width(), DpiTool::scaleDefault(node->nodeType() == 1 ? 32 : 60));
}

ITreeDelegate::Cell ApplyRosterDelegate::createCell(TreeNode*)
{
    return std::make_shared<ApplyRosterCell>();
}

Qt::ItemFlags ApplyRosterDelegate::nodeFlags(TreeNode* node)
{
    if (!node)
        return Qt::NoItemFlags;
    // Rows of type 1 can be used but not selected.
    if (node->nodeType() == 1)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void ApplyRosterDelegate::releaseNodeData(int nodeType, void* data)
{
    // The type decides what may be deleted: the cast is valid for an application's record only,
    // and data of another node type is left alone.
    if (nodeType == kApplyNode)
        delete static_cast<QApplyRoster*>(data);
}

QString ApplyRosterDelegate::accessibleText(TreeNode* node, ITreeCell*) const
{
    if (!node || node->nodeType() != kApplyNode || !node->userData)
        return QString();
    const auto* apply = static_cast<const QApplyRoster*>(node->userData);
    QStringList parts{apply->showName};
    if (!apply->intro.isEmpty())
        parts << apply->intro;
    // A pending application says so through its Agree and Refuse buttons, the others by their state.
    const QString status = ApplyRosterCell::statusText(apply->status);
    // A sent application in status 1 reads as "name, message, Waiting Verify", while a received
    // one stops after the message.
    if (!(apply->applyType == 2 && apply->status == 1) && !status.isEmpty())
        parts << status;
    return parts.join(QStringLiteral(", "));
}

void ApplyRosterDelegate::leftClicked(Cell, TreeNode* node, int area)
{
    if (!node || node->nodeType() != kApplyNode || !node->userData)
        return;
    const auto* apply = static_cast<const QApplyRoster*>(node->userData);
    // The numbers sent are those statusText shows as "Passed" and "Rejected".
    if (area == kAgreeArea)
        emit sigConfirm(static_cast<uint64_t>(apply->applyID), apply->app, apply->pin, 2);
    else if (area == kRefuseArea)
        emit sigConfirm(static_cast<uint64_t>(apply->applyID), apply->app, apply->pin, 3);
}

void ApplyRosterDelegate::keyActivated(Cell, TreeNode* node)
{
    if (!node || node->nodeType() != kApplyNode || !node->userData)
        return;
    // The keyboard's way to the row's two buttons: the same choice, under the row.
    const QApplyRoster apply = *static_cast<const QApplyRoster*>(node->userData);
    // apply is a copy because the tree's nodes can be replaced while the menu is open, which frees
    // the record. Rows painted without the two buttons open no menu.
    if (apply.applyType != 2 || apply.status != 1)
        return;
    // Stays 0 when the menu closes without a choice, and then nothing is emitted.
    int chosen = 0;
    Menu menu(60, 12);
    menu.setAction(ApplyRosterCell::tr("Agree"), [&chosen](bool) { chosen = 2; });
    menu.setAction(ApplyRosterCell::tr("Refuse"), [&chosen](bool) { chosen = 3; });
    QPointer<ApplyRosterDelegate> alive(this);
    // Run from the tree's key, which holds the tree and its page; the delegate waits too.
    NestedLoop loop(this, &menu);
    menu.exec(Menu::openingPoint());
    // alive comes first: the delegate may have been destroyed while the menu ran, and the signal
    // is emitted from it.
    if (alive && !loop.openerGone() && chosen != 0)
        emit sigConfirm(static_cast<uint64_t>(apply.applyID), apply.app, apply.pin, chosen);
}

} // namespace vorq
