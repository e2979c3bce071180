#pragma once

#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_export.h"

#include <QPointer>
#include <QVector>

#include <memory>

class QQuickReplyPhrase;
class QTeamInfo;
class WeakFlag;

namespace vorq {

// The rows of the quick-reply panel and of the input box's search popup: groups (node
// type 1, owning a copy of their QTeamInfo) holding phrases (type 2, owning a
// QRPhraseItem). The panel edits through drag and drop and context menus; the popup
// neither drags nor edits.
class VORQ_UI_EXPORT QuickReplyDelegate : public ITreeDelegate
{
    Q_OBJECT
public:
    static constexpr int kGroupNode = 1;
    static constexpr int kPhraseNode = 2;

    QuickReplyDelegate(QWidget* owner, bool popupMode, bool editable);
    ~QuickReplyDelegate() override;

    void setEditable(bool editable) { m_editable = editable; }
    // A press on a row (the tree's pressed): a double click whose release went elsewhere is over.
    void rowPressed() { m_doubleClickRelease = false; }
    bool editable() const { return m_editable; }
    void setQRType(int qrType) { m_qrType = qrType; }
    int qrType() const { return m_qrType; }

    // Nodes holding copies of the records. A tree gives its delegate only to the nodes
    // it is given, so a phrase below a group is made with this one, which frees its copy.
    static TreeNode* newGroupNode(const QTeamInfo& group);
    TreeNode* appendPhraseNode(TreeNode* group, const QQuickReplyPhrase& phrase);
    static TreeNode* newPhraseNode(const QQuickReplyPhrase& phrase);
    static const QQuickReplyPhrase* phraseOf(const TreeNode* node);
    static const QTeamInfo* groupOf(const TreeNode* node);

    int cellHeight() override;
    QSize cellSizeHint(TreeNode* node, const QRect& rect) override;
    Cell createCell(TreeNode* node) override;
    Qt::ItemFlags nodeFlags(TreeNode* node) override;
    void releaseNodeData(int nodeType, void* data) override;
    void showTooltip(Cell cell, TreeNode* node, int area) override;
    QString accessibleText(TreeNode* node, ITreeCell* cell) const override;
    void hoverProcess(Cell cell, TreeNode* node, int area, const QRect& rect) override;
    void hoverLeave() override;
    void leftClicked(Cell cell, TreeNode* node, int area) override;
    void rightClicked(Cell cell, TreeNode* node, int area) override;
    void doubleClicked(Cell cell, TreeNode* node) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(TreeNode* node) const override;
    bool canDropMimeData(const QMimeData* data, TreeNode* node) const override;
    bool dropMimeData(const QMimeData* data, TreeNode* node) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

    // The menus as shown at a right click, for the node's kind and the rights.
    QVector<QString> menuEntries(TreeNode* node) const;

signals:
    void sigCurQuickReply(int qrType, uint64_t groupID, uint64_t phraseID, QString content, QString url,
                          QString path);
    void sigCollapseAll();

private:
    // Runs the menu entry on copies of the node's data.
    void runMenuEntry(const QString& entry, TreeNode* node);
    void editGroupName(const QTeamInfo& group, bool isNew);

    QPointer<QWidget> m_owner;
    bool m_popupMode;
    bool m_editable;
    int m_qrType = 1;
    // The tree hands the release that ends a double click over as a click of its own: the
    // phrase was chosen at the first one. The next press ends the wait, so a release that
    // went off the row does not swallow the click after it.
    bool m_doubleClickRelease = false;
    std::shared_ptr<WeakFlag> m_alive;
};

} // namespace vorq
