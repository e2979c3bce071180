#pragma once

#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_export.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QGroupMemberInfo;
class QWidget;
class WeakFlag;

namespace vorq {

// The member lists' side of the tree (the member page and the information page's
// preview): one member per row (type 2, a QGroupMemberInfo the node owns) and the menu
// of what the agent may do to a member, each step confirmed where it cannot be undone.
// It has no Qt parent: its tree deletes it.
class VORQ_UI_EXPORT MembersDelegate : public ITreeDelegate
{
    Q_OBJECT
public:
    static constexpr int kHeaderNode = 1;
    static constexpr int kMemberNode = 2;
    static constexpr int kNameArea = 2;

    // widget: the parent of the confirmations and the anchor of the toasts.
    explicit MembersDelegate(QWidget* widget);
    ~MembersDelegate() override;

    // A new group forgets the agent's identity.
    void setGroupId(const QString& groupId);
    void setIdentity(int identity) { m_identity = identity; }
    void setGroupBanned(int banned) { m_groupBanned = banned; }
    int groupBanned() const { return m_groupBanned; }
    int identity() const { return m_identity; }

    // The menu items for the member, in order, with their actions.
    struct MenuItem
    {
        QString text;
        std::function<void()> action;
    };
    QVector<MenuItem> menuItems(const QGroupMemberInfo& member);

    int cellHeight() override;
    QSize cellSizeHint(TreeNode* node, const QRect& rect) override;
    bool heightFollowsType() const override { return true; }
    bool cellFillsRow(TreeNode* node) const override;
    Cell createCell(TreeNode* node) override;
    Qt::ItemFlags nodeFlags(TreeNode* node) override;
    void releaseNodeData(int nodeType, void* data) override;
    void beforeDrawCell(Cell cell, TreeNode* node) override;
    void showTooltip(Cell cell, TreeNode* node, int area) override;
    QString accessibleText(TreeNode* node, ITreeCell* cell) const override;
    void leftClicked(Cell cell, TreeNode* node, int area) override;
    void rightClicked(Cell cell, TreeNode* node, int area) override;

signals:
    void sigMemberClicked(const QString& app, const QString& pin, const QString& nickname);
    // True while a confirmation is open.
    void sigShowSubWindow(bool bShow);

private:
    // Runs the call once the agent confirms the question.
    void confirmThen(const QString& question, const std::function<void()>& call);
    // The toast of a failed answer.
    std::function<void(int, const QString&)> resultHandler();

    std::shared_ptr<WeakFlag> m_alive;
    QString m_groupId;
    int m_identity = 0;
    int m_groupBanned = 0;
    QPointer<QWidget> m_widget;
};

} // namespace vorq
