#pragma once

#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_export.h"

#include <QSet>
#include <QString>

class QUserInfo;

namespace vorq {

// The invite dialog's two lists: mode 1 the candidates (a click picks or unpicks, members
// cannot be picked), mode 2 the picked people (a double click unpicks). People are told
// apart by application and pin: a customer and a colleague may share a pin.
class VORQ_UI_EXPORT InviteMembersDelegate : public ITreeDelegate
{
    Q_OBJECT
public:
    static constexpr int kUserNode = 2;
    static constexpr int kPicked = 0x21;
    static constexpr int kNotPicked = 0x9;
    static constexpr int kMember = 0x2000020;

    explicit InviteMembersDelegate(int mode);

    // The key of a person in the lists, the trees' node keys and the picked set.
    static QString personKey(const QString& app, const QString& pin);

    void removeSelected(const QUserInfo& user);
    // The group's members, by personKey.
    void setExistingMembers(const QSet<QString>& members);
    bool isPicked(const QUserInfo& user) const;
    // The check state the row of the user is drawn with.
    int checkState(const QUserInfo& user) const;

    int cellHeight() override;
    QSize cellSizeHint(TreeNode* node, const QRect& rect) override;
    bool heightFollowsType() const override { return true; }
    bool cellFillsRow(TreeNode* node) const override;
    Cell createCell(TreeNode* node) override;
    Qt::ItemFlags nodeFlags(TreeNode* node) override;
    void releaseNodeData(int nodeType, void* data) override;
    QString accessibleText(TreeNode* node, ITreeCell* cell) const override;
    void beforeDrawCell(Cell cell, TreeNode* node) override;
    void leftClicked(Cell cell, TreeNode* node, int area) override;
    void doubleClicked(Cell cell, TreeNode* node) override;

signals:
    void sigSelectedUser(const QUserInfo& info);
    void sigDeselectUser(const QUserInfo& info);

private:
    int m_mode;
    QSet<QString> m_members;
    QSet<QString> m_picked;
};

} // namespace vorq
