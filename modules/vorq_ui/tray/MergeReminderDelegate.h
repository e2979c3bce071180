#pragma once

#include "TrayPeerObservers.h"
#include "TrayRowCell.h"
#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_export.h"

#include <memory>

class QMergeReminder;

namespace vorq {


// The rows of the merged reminder window: one node of type kReminderNode per reminder,
// its data an owned QMergeReminder.
class VORQ_UI_EXPORT MergeReminderDelegate : public ITreeDelegate
{
    Q_OBJECT
public:
    static constexpr int kReminderNode = 2;
    static constexpr int kRowHeight = 76;
    // Areas of a row.
    static constexpr int kDeleteArea = 1;
    static constexpr int kUserNameArea = 2;
    static constexpr int kShopNameArea = 3;

    MergeReminderDelegate();

    // With more than one account in the list each row carries its account's tag.
    void setMultiAccount(bool multi) { *m_multiAccount = multi; }

    int cellHeight() override;
    QSize cellSizeHint(TreeNode* node, const QRect& rect) override;
    Cell createCell(TreeNode* node) override;
    Qt::ItemFlags nodeFlags(TreeNode* node) override;
    void releaseNodeData(int nodeType, void* data) override;
    void showTooltip(Cell cell, TreeNode* node, int area) override;
    QString accessibleText(TreeNode* node, ITreeCell* cell) const override;
    void leftClicked(Cell cell, TreeNode* node, int area) override;

signals:
    void sigClickSession(QMergeReminder* info);
    void sigDelMergeReminder(QMergeReminder* info);

private:
    std::shared_ptr<bool> m_multiAccount;
};

// Paints one reminder row; the user or group observers fill its name and head.
class VORQ_UI_EXPORT MergeReminderCell : public TrayRowCell
{
    Q_OBJECT
public:
    explicit MergeReminderCell(std::shared_ptr<const bool> multiAccount);
    ~MergeReminderCell() override;

    void setNode(TreeNode* node) override;
    void resetNode() override;
    int drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option) override;
    int hitTest(TreeNode* node, const QPoint& pos, const QRect& rect) override;
    QString tooltipText(int area) override;
    // The name the row shows for the reminder, its shop's after it when known.
    QString shownName(const QMergeReminder& reminder) const;

    // Where the delete icon was last painted; empty while the row is not hovered.
    QRect deleteRect() const { return m_deleteRect; }

private:
    void addObservers();
    void removeObservers();
    void drawName(class CustomPainter& draw, const QMergeReminder& reminder, int left, int right);

    std::shared_ptr<const bool> m_multiAccount;
    TrayPeerObservers m_peer;
    QString m_name;
    QString m_userName;
    QString m_shopName;
    QRect m_deleteRect;
    QRect m_userNameRect;
    QRect m_shopNameRect;
};

} // namespace vorq
