#pragma once

#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_export.h"

class QGroupInfo;

namespace vorq {

// The rows of the search results: one QSearchInfo per item node (type 2), freed with the
// node. A click opens the row's conversation, or offers to join a group the agent is not
// in. The list kind (2 chat records, 3 customers, 4 groups, 5 organisation, 6 order
// matches, 7 exact matches) chooses the row layout.
class VORQ_UI_EXPORT SearchDelegate : public ITreeDelegate
{
    Q_OBJECT
public:
    static constexpr int kTitleNode = 1;
    static constexpr int kItemNode = 2;
    static constexpr int kRowHeight = 60;

    void setSearchType(int kind);
    int searchType() const { return m_kind; }

    int cellHeight() override;
    QSize cellSizeHint(TreeNode* node, const QRect& rect) override;
    Cell createCell(TreeNode* node) override;
    Qt::ItemFlags nodeFlags(TreeNode* node) override;
    void releaseNodeData(int nodeType, void* data) override;
    QString accessibleText(TreeNode* node, ITreeCell* cell) const override;
    void showTooltip(Cell cell, TreeNode* node, int area) override;
    void leftClicked(Cell cell, TreeNode* node, int area) override;

signals:
    // The receiver owns the record; one that nobody hears is freed.
    void sigJoinGroup(QGroupInfo* info);
    void sigItemClicked();

private:
    int m_kind = 0;
};

} // namespace vorq
