#pragma once

#include "vorq_core/GroupTypes.h"
#include "vorq_ui_base/AutoHideWidget.h"
#include "vorq_ui_export.h"

#include <QVector>

#include <memory>

class QStackedWidget;
class WeakFlag;

namespace vorq {

class GroupInfoWidget;
class GroupMemberWidget;
class GroupStatePage;
class GroupTextWidget;

// The panel at the right edge of a group chat: the group's state while it loads, its
// information, members and text fields. One exists at a time.
class VORQ_UI_EXPORT GroupDetailWidget : public AutoHideWidget
{
    Q_OBJECT
public:
    // topRight: the chat area's global top-right corner; the width is not used.
    static GroupDetailWidget* showDetail(const QPoint& topRight, int width, int height, int groupType,
                                         const QString& groupId, QWidget* parent);
    static GroupDetailWidget* currentDetail();
    ~GroupDetailWidget() override;

    GroupInfoWidget* infoPage() const { return m_infoPage; }
    GroupMemberWidget* memberPage() const { return m_memberPage; }
    GroupTextWidget* fieldPage() const { return m_fieldPage; }
    QWidget* currentPage() const;
    // The state text on show, empty once the group is loaded.
    QString stateText() const;

public slots:
    void slotCloseClicked();
    void slotShowMembers();
    void slotModifyField(int field, const QString& txt);
    void slotShowSubWindow(bool bShow);
    void slotGoBack();

protected:
    void closeSelf() override;

private:
    explicit GroupDetailWidget(QWidget* parent);
    void initUi();
    void addObserver();
    void removeObserver();
    void onGroupInfo(int identity, const QGroupInfo& group);
    void onGroupMembers(const QString& groupId, int identity, const QVector<QGroupMemberInfo*>& members);
    void updateView();

    std::shared_ptr<WeakFlag> m_alive;
    QGroupInfo m_group;
    int m_identity = 0;
    QGroupObserver* m_observer = nullptr;
    QStackedWidget* m_stack = nullptr;
    GroupInfoWidget* m_infoPage = nullptr;
    std::unique_ptr<GroupStatePage> m_state;
    GroupMemberWidget* m_memberPage = nullptr;
    GroupTextWidget* m_fieldPage = nullptr;
};

} // namespace vorq
