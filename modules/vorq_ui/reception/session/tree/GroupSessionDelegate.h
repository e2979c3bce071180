#pragma once

#include "vorq_core/SessionTypes.h"
#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_export.h"

#include <QString>

namespace vorq {

// The data of a group session's row: the session as the list delivered it, what its
// last message reads as (read once per message), and the group's name and avatar as the
// group service last told them (empty until then).
struct VORQ_UI_EXPORT GroupSessionRow
{
    QSessionInfo session;
    QString summary;
    // The "[@ ME]" tag when the last message mentions the agent.
    QString mention;
    bool summaryRead = false;
    QString groupName;
    QString avatarUrl;

    // Takes the session as delivered; whether the row changed.
    bool takeSession(const QSessionInfo& delivered);
    // Last messages read for their summaries since the process started.
    static int summariesMade();
};

// The group session list's side of the tree: rows of group sessions (type 2, a
// GroupSessionRow), 60 high; a click opens the session, the delete button and Escape
// ask for its removal through sigDeleteNode.
class VORQ_UI_EXPORT GroupSessionDelegate : public ITreeDelegate
{
    Q_OBJECT
public:
    static constexpr int kHeaderNode = 1;
    static constexpr int kSessionNode = 2;
    static constexpr int kNameArea = 3;
    static constexpr int kDeleteArea = 7;

    // The row of a session node, or null.
    static GroupSessionRow* rowOf(TreeNode* node);

    int cellHeight() override;
    QSize cellSizeHint(TreeNode* node, const QRect& rect) override;
    Cell createCell(TreeNode* node) override;
    Qt::ItemFlags nodeFlags(TreeNode* node) override;
    void releaseNodeData(int nodeType, void* data) override;
    QString accessibleText(TreeNode* node, ITreeCell* cell) const override;
    void showTooltip(Cell cell, TreeNode* node, int area) override;
    void leftClicked(Cell cell, TreeNode* node, int area) override;
    void curNodeChanged(TreeNode* node) override;
    void escEventAction(TreeNode* node) override;

signals:
    void sigDeleteNode(QSessionInfo sessionInfo);

private:
    static void openSession(const GroupSessionRow& row);
};

} // namespace vorq
