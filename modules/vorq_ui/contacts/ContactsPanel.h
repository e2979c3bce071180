#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <memory>

class QRosterListObserver;
class QStackedWidget;
class QVBoxLayout;
class WeakFlag;

namespace vorq {

class HorizontalNavBar;
class NavButton;

// The contacts page: the "Friends", "Groups", "Organization" and "New Friends" tabs over
// one list page, built afresh at every tab click; the unread applications on the last tab.
class VORQ_UI_EXPORT ContactsPanel : public BaseWidget, public IDpiAdapter
{
public:
    enum Tab
    {
        FriendsTab = 1,
        GroupsTab = 2,
        OrganizationTab = 3,
        NewFriendsTab = 4
    };

    explicit ContactsPanel(QWidget* parent = nullptr);
    ~ContactsPanel() override;

    void init();
    void adjustForDpi() override;
    HorizontalNavBar* navBar() const { return m_navBar; }
    NavButton* tabButton(int tab) const;
    QWidget* currentPage() const { return m_currentPage; }

protected:
    void initUi();
    void initForDpi();
    void initObservers();
    void changeEvent(QEvent* event) override;

private:
    void slotNavBarSwitch(int tab);

    std::shared_ptr<WeakFlag> m_alive;
    QVBoxLayout* m_layout = nullptr;
    HorizontalNavBar* m_navBar = nullptr;
    NavButton* m_tabs[4] = {};
    QStackedWidget* m_stack = nullptr;
    QWidget* m_currentPage = nullptr;
    QRosterListObserver* m_rosterObserver = nullptr;
};

} // namespace vorq
