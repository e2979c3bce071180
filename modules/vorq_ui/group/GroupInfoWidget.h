#pragma once

#include "vorq_core/GroupTypes.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_export.h"

#include <QVector>

#include <memory>

class QLabel;
class QPushButton;
struct QSessionObserver;
class WeakFlag;

namespace vorq {

class ElidedLabelEx;
class LineEdit;
class MembersDelegate;
class SearchFrame;
class SwitchButton;
class TreeWidget;

// The detail window's first page: the member search and preview, the group's name (the
// owner and administrators may rename it), number, creation time and owner, its four
// text rows, the mute switch of its chat and "Quit Group".
class VORQ_UI_EXPORT GroupInfoWidget : public BaseWidget
{
    Q_OBJECT
public:
    explicit GroupInfoWidget(QWidget* parent = nullptr);
    ~GroupInfoWidget() override;

    void initUi();
    void resetGroup(const QString& groupId);
    void setGroupInfo(int identity, const QGroupInfo& info);
    // Shows the first five; keeps none of the records.
    void setMembers(const QString& groupId, int identity, const QVector<QGroupMemberInfo*>& members);

    TreeWidget* memberTree() const { return m_tree; }
    // The text a row shows: 1 intro, 2 notice, 3 threshold, 4 auto reply.
    QString rowText(int field) const;

signals:
    void sigShowMembers();
    void sigModifyField(int field, const QString& txt);
    void sigShowSubWindow(bool bShow);

public slots:
    void slotSetBanned();
    void slotAddMemberClicked();
    void slotAddMemberClosed();
    void slotEnableEditName();
    void slotCancelEditName();
    void slotSaveName();
    void slotQuitGroup();
    void slotSetShield(bool checked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setNameEditing(bool editing);
    bool canEdit() const { return m_identity == 1 || m_identity == 2; }
    QString fieldText(int field) const;
    void removeSessionObserver();

    std::shared_ptr<WeakFlag> m_alive;
    QGroupInfo m_group;
    int m_identity = 0;
    QSessionObserver* m_sessionObserver = nullptr;
    SearchFrame* m_search = nullptr;
    QPushButton* m_allBanned = nullptr;
    TreeWidget* m_tree = nullptr;
    MembersDelegate* m_delegate = nullptr;
    BaseWidget* m_moreBar = nullptr;
    LineEdit* m_name = nullptr;
    QPushButton* m_editName = nullptr;
    QLabel* m_number = nullptr;
    QLabel* m_created = nullptr;
    QLabel* m_owner = nullptr;
    ElidedLabelEx* m_rows[4] = {};
    QLabel* m_arrows[4] = {};
    SwitchButton* m_shield = nullptr;
    QPushButton* m_quit = nullptr;
};

} // namespace vorq
