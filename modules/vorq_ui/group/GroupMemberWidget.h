#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_export.h"

#include <QString>
#include <QVector>

#include <memory>

class QGroupInfo;
class QGroupMemberInfo;
class QLabel;
class WeakFlag;

namespace vorq {

class MembersDelegate;
class SearchFrame;
class TreeWidget;

// The detail window's member page: "Members(N)", a search over the members' pins and
// the member rows with their menu.
class VORQ_UI_EXPORT GroupMemberWidget : public BaseWidget
{
    Q_OBJECT
public:
    explicit GroupMemberWidget(QWidget* parent = nullptr);
    ~GroupMemberWidget() override;

    // Binds the page to the group and lists all its members.
    void setGroupInfo(const QGroupInfo& group);
    // A member list the window received for this group; the records become the page's.
    void setMembers(const QGroupInfo& group, int identity, const QVector<QGroupMemberInfo*>& members);

    TreeWidget* tree() const { return m_tree; }
    MembersDelegate* delegate() const { return m_delegate; }
    SearchFrame* searchFrame() const { return m_search; }
    QString title() const;

signals:
    void sigGoBack();
    void sigShowSubWindow(bool bShow);

private:
    void search(const QString& keyword);
    void setGroupBanned(int banned);
    void showMembers(const QVector<QGroupMemberInfo*>& members);

    std::shared_ptr<WeakFlag> m_alive;
    QString m_groupId;
    QLabel* m_title = nullptr;
    SearchFrame* m_search = nullptr;
    TreeWidget* m_tree = nullptr;
    MembersDelegate* m_delegate = nullptr;
    // Only the answer to the latest search is shown: answers need not come in order.
    quint64 m_serial = 0;
};

} // namespace vorq
