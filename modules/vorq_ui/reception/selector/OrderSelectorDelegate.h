#pragma once

#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_export.h"

#include <QString>
#include <QVector>

#include <memory>
#include <vector>

class QOrderInfo;
class WeakFlag;

namespace vorq {

class ImageDownloaderObserver;

// The order list's rows: one level of orders (nodes of kind 2 holding a QOrderInfo),
// ticked and unticked by a left click, the ticks kept in the order they were made.
class VORQ_UI_EXPORT OrderSelectorDelegate : public ITreeDelegate
{
    Q_OBJECT
public:
    static constexpr int kOrderNode = 2;

    void setSelection(const QVector<QString>& ids) { m_selected = ids; }
    QVector<QString> selection() const { return m_selected; }

    int cellHeight() override;
    QSize cellSizeHint(TreeNode* node, const QRect& rect) override;
    Cell createCell(TreeNode* node) override;
    Qt::ItemFlags nodeFlags(TreeNode* node) override;
    void releaseNodeData(int nodeType, void* data) override;
    QString accessibleText(TreeNode* node, ITreeCell* cell) const override;
    void beforeDrawCell(Cell cell, TreeNode* node) override;
    void leftClicked(Cell cell, TreeNode* node, int area) override;

signals:
    void sigSelectChanged();

private:
    QVector<QString> m_selected;
};

// One painted order: its tick, number and time, up to three product pictures, the
// amount, the pieces and the status.
class VORQ_UI_EXPORT OrderSelectorCell : public ITreeCell
{
    Q_OBJECT
public:
    // Check flags: the row can be ticked, draw an empty box, draw a ticked box.
    static constexpr int kCheckable = 1;
    static constexpr int kEmptyBox = 8;
    static constexpr int kTickedBox = 32;
    static constexpr int kMaxPictures = 3;

    OrderSelectorCell();
    ~OrderSelectorCell() override;

    void setCheckFlags(int flags) { m_checkFlags = flags; }

    void setNode(TreeNode* node) override;
    void resetNode() override;
    int drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option) override;
    int hitTest(TreeNode* node, const QPoint& pos, const QRect& rect) override;
    QString tooltipText(int area) override;

    // The texts the row shows, in their order: id, amount, pieces, status.
    static QString readOut(const QOrderInfo& order);

private:
    void cancelPictures();

    std::shared_ptr<WeakFlag> m_alive;
    int m_checkFlags = 0;
    std::vector<std::shared_ptr<ImageDownloaderObserver>> m_pictures;
};

} // namespace vorq
