#pragma once

#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_export.h"

#include <memory>

class QTeamInfo;
class QUserInfo;
class WeakFlag;

namespace vorq {

// The contact list's side of the tree: labels (type 1, a QTeamInfo) holding contacts
// (type 2, a QUserInfo); the label and contact menus (a right click, or the Menu key) and
// the double click (or Return) to chat.
class VORQ_UI_EXPORT ContactsDelegate : public ITreeDelegate
{
    Q_OBJECT
public:
    static constexpr int kLabelNode = 1;
    static constexpr int kContactNode = 2;

    ContactsDelegate();
    ~ContactsDelegate() override;

    // What a label or contact operation answered: every code but 1 fails, and the
    // message (the fallback when it is empty) is shown in a tip dialog. Whether it failed.
    static bool showFailure(int code, const QString& message, const QString& fallback);

    int cellHeight() override;
    QSize cellSizeHint(TreeNode* node, const QRect& rect) override;
    Cell createCell(TreeNode* node) override;
    Qt::ItemFlags nodeFlags(TreeNode* node) override;
    void releaseNodeData(int nodeType, void* data) override;
    void showTooltip(Cell cell, TreeNode* node, int area) override;
    QString accessibleText(TreeNode* node, ITreeCell* cell) const override;
    void rightClicked(Cell cell, TreeNode* node, int area) override;
    void doubleClicked(Cell cell, TreeNode* node) override;
    void keyActivated(Cell cell, TreeNode* node) override;

private:
    void showLabelMenu(const QTeamInfo& label);
    void showContactMenu(const QUserInfo& contact);
    static void addLabel();
    static void renameLabel(const QTeamInfo& label);
    static void removeLabel(const QTeamInfo& label);
    static void remark(const QUserInfo& contact);
    static void moveContact(const QUserInfo& contact);
    static void removeContact(const QUserInfo& contact);
    static void consult(const QUserInfo& contact);
    static bool canConsult(const QUserInfo& contact);

    std::shared_ptr<WeakFlag> m_alive;
};

} // namespace vorq
