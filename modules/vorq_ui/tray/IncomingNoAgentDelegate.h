#pragma once

#include "TrayPeerObservers.h"
#include "TrayRowCell.h"
#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_export.h"

#include <memory>

class QIncomingNoAgentInfo;
class QTimer;

namespace vorq {

class IncomingNoAgentCell;

// The one row of the no-agent popup: a node of type kInfoNode whose data is an owned
// QIncomingNoAgentInfo.
class VORQ_UI_EXPORT IncomingNoAgentDelegate : public ITreeDelegate
{
    Q_OBJECT
public:
    static constexpr int kInfoNode = 2;
    static constexpr int kRowHeight = 98;
    static constexpr int kTagArea = 1;

    int cellHeight() override;
    QSize cellSizeHint(TreeNode* node, const QRect& rect) override;
    Cell createCell(TreeNode* node) override;
    Qt::ItemFlags nodeFlags(TreeNode* node) override;
    void releaseNodeData(int nodeType, void* data) override;
    QString accessibleText(TreeNode* node, ITreeCell* cell) const override;
    void showTooltip(Cell cell, TreeNode* node, int area) override;
    void leftClicked(Cell cell, TreeNode* node, int area) override;

    // The cell that paints the popup's one row, once painted.
    std::shared_ptr<IncomingNoAgentCell> rowCell() const { return m_rowCell.lock(); }

signals:
    void sigClickItem(QIncomingNoAgentInfo* info);

private:
    std::weak_ptr<IncomingNoAgentCell> m_rowCell;
};

// Paints the customer's head and name, the store tag, the seconds counted and the alert.
class VORQ_UI_EXPORT IncomingNoAgentCell : public TrayRowCell
{
    Q_OBJECT
public:
    IncomingNoAgentCell();
    ~IncomingNoAgentCell() override;

    void setNode(TreeNode* node) override;
    void resetNode() override;
    int drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option) override;
    int hitTest(TreeNode* node, const QPoint& pos, const QRect& rect) override;
    QString tooltipText(int area) override;

    int seconds() const { return m_seconds; }
    QString tagText() const { return m_tagText; }
    QString alertText() const { return m_alertText; }

private:
    void addObservers();
    void removeObservers();

    TrayPeerObservers m_peer;
    QString m_tagText;
    QString m_alertText;
    QRect m_tagRect;
    int m_seconds = 1;
    QTimer* m_counterTimer = nullptr;
};

} // namespace vorq
