#pragma once

#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_export.h"

#include <QPoint>

namespace vorq {

// The transfer list's side of the tree, in one of three kinds: agents under their
// organisation groups (1), skill groups (2), or providers' groups under the provider (3).
// The hover buttons of an item row become the four transfer signals.
class VORQ_UI_EXPORT TransferDelegate : public ITreeDelegate
{
    Q_OBJECT
public:
    static constexpr int kTitleNode = 1;
    static constexpr int kItemNode = 2;
    // The cell's hit areas.
    static constexpr int kTransferArea = 1;
    static constexpr int kRemarkArea = 2;

    int mode() const { return m_mode; }
    // Taken by the cells made from now on.
    void setMode(int kind) { m_mode = kind; }

    int cellHeight() override;
    QSize cellSizeHint(TreeNode* node, const QRect& rect) override;
    Cell createCell(TreeNode* node) override;
    Qt::ItemFlags nodeFlags(TreeNode* node) override;
    void releaseNodeData(int nodeType, void* data) override;
    QString accessibleText(TreeNode* node, ITreeCell* cell) const override;
    void leftClicked(Cell cell, TreeNode* node, int area) override;
    void rightClicked(Cell cell, TreeNode* node, int area) override;
    void doubleClicked(Cell cell, TreeNode* node) override;
    // What an item row's two buttons do, for the keyboard: the transfer, and the remark
    // transfer with its popup at the corner (the view's coordinates).
    void transfer(TreeNode* node);
    void askRemark(TreeNode* node, const QPoint& corner);
    // The row last chosen to transfer to, as a reader hears it.
    QString chosen() const { return m_chosen; }

signals:
    void sigTransferGroup(const QString& toApp, const QString& toVenderId, qulonglong groupId);
    void sigTransferPartern(const QString& waiter);
    void sigTransferGroupReason(const QPoint& point, const QString& toApp, const QString& toVenderId,
                                qulonglong groupId);
    void sigTransferParternReason(const QPoint& point, const QString& waiter);

private:
    void emitTransfer(TreeNode* node);
    void emitTransferReason(const QPoint& corner, TreeNode* node);

    int m_mode = 1;
    QString m_chosen;
};

} // namespace vorq
