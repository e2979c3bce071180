#pragma once

#include "TrayPeerObservers.h"
#include "TrayRowCell.h"
#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_export.h"

#include <memory>

namespace vorq {


// The rows of the tray's message list: one node of type kSessionNode per unread session,
// its data an owned QSessionInfo copy.
class VORQ_UI_EXPORT TrayMessageDelegate : public ITreeDelegate
{
    Q_OBJECT
public:
    static constexpr int kSessionNode = 2;
    static constexpr int kRowHeight = 76;

    int cellHeight() override;
    QSize cellSizeHint(TreeNode* node, const QRect& rect) override;
    Cell createCell(TreeNode* node) override;
    Qt::ItemFlags nodeFlags(TreeNode* node) override;
    void releaseNodeData(int nodeType, void* data) override;
    QString accessibleText(TreeNode* node, ITreeCell* cell) const override;
    void leftClicked(Cell cell, TreeNode* node, int area) override;

signals:
    void sigCurSession(int sessionType, QString sessionID);
};

// Paints one session row; kept current by the core's observers of the bound session.
class VORQ_UI_EXPORT TrayMessageCell : public TrayRowCell
{
    Q_OBJECT
public:
    TrayMessageCell();
    ~TrayMessageCell() override;

    void setNode(TreeNode* node) override;
    void resetNode() override;
    int drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option) override;
    int hitTest(TreeNode* node, const QPoint& pos, const QRect& rect) override;
    QString tooltipText(int area) override;

    const QString& name() const { return m_name; }

private:
    void addObservers();
    void removeObservers();
    void paintSession(QPainter* painter, TreeNode* node, const TreeCellOption& option);

    TrayPeerObservers m_peer;
    QString m_name;
    int m_state = 0;
    int m_black = 0;
};

} // namespace vorq
