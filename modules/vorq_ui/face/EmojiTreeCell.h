#pragma once

#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_export.h"

#include <QPointer>

namespace vorq {

class EmojiTreeDelegate;

// One painted row of the importer: a group with its arrow and name, or an emoji with its
// picture, file name, size and result.
class VORQ_UI_EXPORT EmojiTreeCell : public ITreeCell
{
    Q_OBJECT
public:
    explicit EmojiTreeCell(EmojiTreeDelegate* delegate);

    void setNode(TreeNode* node) override;
    void resetNode() override;
    int drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option) override;
    int hitTest(TreeNode* node, const QPoint& pos, const QRect& rect) override;
    QString tooltipText(int area) override;

private:
    void drawGroup(TreeNode* node, QPainter* painter, const TreeCellOption& option);
    void drawEmoji(TreeNode* node, QPainter* painter, const TreeCellOption& option);

    QPointer<EmojiTreeDelegate> m_delegate;
};

} // namespace vorq
