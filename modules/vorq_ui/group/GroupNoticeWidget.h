#pragma once

#include "vorq_core/GroupTypes.h"
#include "vorq_ui_base/AutoHideWidget.h"
#include "vorq_ui_export.h"

#include <memory>

class QStackedWidget;
class WeakFlag;

namespace vorq {

class GroupStatePage;
class GroupTextWidget;

// The popup beside a group chat that shows the group's notice (editable by the owner
// and administrators). One exists at a time: it is reused, and moved, for later calls.
class VORQ_UI_EXPORT GroupNoticeWidget : public AutoHideWidget
{
    Q_OBJECT
public:
    // anchor: the global point the popup's top-right corner goes to; the width is not used.
    static GroupNoticeWidget* showNotice(const QPoint& anchor, int width, int height, int groupType,
                                         const QString& groupId, QWidget* parent);
    // The open popup, or null.
    static GroupNoticeWidget* currentNotice();
    ~GroupNoticeWidget() override;

    GroupTextWidget* textPage() const { return m_textPage; }
    // The state text on show, empty once the group is loaded.
    QString stateText() const;

public slots:
    void slotCloseClicked();
    void slotShowSubWindow(bool bShow);

protected:
    void closeSelf() override;

private:
    explicit GroupNoticeWidget(QWidget* parent);
    void initUi();
    void watchGroup(int groupType, const QString& groupId);
    void removeObserver();
    void updateView();

    std::shared_ptr<WeakFlag> m_alive;
    QGroupInfo m_group;
    int m_identity = 0;
    QGroupObserver* m_observer = nullptr;
    QStackedWidget* m_stack = nullptr;
    std::unique_ptr<GroupStatePage> m_state;
    GroupTextWidget* m_textPage = nullptr;
};

} // namespace vorq
