#pragma once

#include "vorq_ui/reception/session/tree/SessionCell.h"
#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_export.h"

#include "vorq_core/SessionTypes.h"

#include <memory>

class QWidget;
class WeakFlag;

namespace vorq {

class Menu;
class TreeWidget;

// The behaviour of a session-list tree: row sizes, cells, releasing rows' data, and the
// agent's clicks, keys and menus on a row.
class VORQ_UI_EXPORT SessionBaseDelegate : public ITreeDelegate
{
    Q_OBJECT
public:
    SessionBaseDelegate();
    ~SessionBaseDelegate() override;

    int cellHeight() override;
    QSize cellSizeHint(TreeNode* node, const QRect& rect) override;
    // Every row is cellHeight() high, and a row of a session or customer paints its
    // ground first.
    bool heightFollowsType() const override { return true; }
    bool cellFillsRow(TreeNode* node) const override;
    Qt::ItemFlags nodeFlags(TreeNode* node) override;
    void releaseNodeData(int nodeType, void* data) override;
    void leftClicked(Cell cell, TreeNode* node, int area) override;
    void rightClicked(Cell cell, TreeNode* node, int area) override;
    void curNodeChanged(TreeNode* node) override;
    void doubleClicked(Cell cell, TreeNode* node) override;

    // The consultation of a customer row: a session made on the spot.
    static QSessionInfo customerSession(const QString& app, const QString& pin);
    // Brings a tree's session rows to these sessions in place: a delivery paints only the
    // rows whose sessions changed.
    static void showSessions(TreeWidget* tree, const QVector<const QSessionInfo*>& sessions);

protected:
    // The entries every row menu shares, in their order around the kind's own entries.
    void addContactEntry(Menu& menu, const SessionCellInfo& info);
    void addMarkTipOffEntries(Menu& menu, const SessionCellInfo& info, const QString& app, const QString& pin,
                              const QSessionInfo& session, int kind);
    // "add black" or "delete black" where the shop may blacklist; the popup is a child of
    // the parent widget.
    void addBlacklistEntry(Menu& menu, const SessionCellInfo& info, const QString& venderId, const QString& pin,
                           const QString& sessionID, QWidget* parent);
    // Runs the menu at the cursor and releases it afterwards.
    static void runMenu(Menu* menu);

    std::shared_ptr<WeakFlag> m_alive;
};

// Trees of customer rows of the consulted page.
class VORQ_UI_EXPORT CustomerDelegate : public SessionBaseDelegate
{
    Q_OBJECT
public:
    explicit CustomerDelegate(QWidget* parent);

    Cell createCell(TreeNode* node) override;
    void releaseNodeData(int nodeType, void* data) override;
    void showTooltip(Cell cell, TreeNode* node, int area) override;
    QString accessibleText(TreeNode* node, ITreeCell* cell) const override;
    void hoverProcess(Cell cell, TreeNode* node, int area, const QRect& rect) override;
    void leftClicked(Cell cell, TreeNode* node, int area) override;
    void rightClicked(Cell cell, TreeNode* node, int area) override;
    void curNodeChanged(TreeNode* node) override;
    void doubleClicked(Cell cell, TreeNode* node) override;

    void showSessionRightMenu(SessionCellInfo info, QCustomerInfo customer);

private:
    QWidget* m_parent;
};

// Trees of session rows: the current lists (kinds 1 and 2) and the past sessions (3).
class VORQ_UI_EXPORT SessionDelegate : public SessionBaseDelegate
{
    Q_OBJECT
public:
    SessionDelegate(int listKind, QWidget* parent);

    int listKind() const { return m_listKind; }
    Cell createCell(TreeNode* node) override;
    void releaseNodeData(int nodeType, void* data) override;
    void showTooltip(Cell cell, TreeNode* node, int area) override;
    QString accessibleText(TreeNode* node, ITreeCell* cell) const override;
    void hoverProcess(Cell cell, TreeNode* node, int area, const QRect& rect) override;
    void leftClicked(Cell cell, TreeNode* node, int area) override;
    void rightClicked(Cell cell, TreeNode* node, int area) override;
    void curNodeChanged(TreeNode* node) override;
    void escEventAction(TreeNode* node) override;
    void doubleClicked(Cell cell, TreeNode* node) override;

    void showSessionRightMenu(SessionCellInfo info, QSessionInfo session);

signals:
    // The agent asked to take the session off its list.
    void sigDeleteNode(QSessionInfo sessionInfo);

private:
    int m_listKind;
    QWidget* m_parent;
};

} // namespace vorq
