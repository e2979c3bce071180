/*
 * Builds the contacts page: a bar of tab buttons over a stack that holds one list page at a time.
 * A click on the bar reaches slotNavBarSwitch, which drops the present page and makes the chosen
 * one. The button table drives creation, widths and translation alike, so the three stay in step.
 * A roster observer runs beside this and puts the unread count on the last button. The owner has
 * to call init after construction, as the constructor builds no widgets.
 */
#include "ContactsPanel.h"

#include "ApplyRosterWidget.h"
#include "ContactsDelegate.h"
#include "ContactsWidget.h"
#include "GroupsWidget.h"
#include "OrgWidget.h"
#include "vorq_base/Logger.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/NavBars.h"
#include "vorq_ui_base/NavWidgets.h"
#include "vorq_ui_base/UiUtils.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vorq {

namespace {

struct TabSpec
{
    int id;
    const char* text;
    int width;
};

// The order here is the order of the buttons, and the IDs must stay within 1 to 4, because id - 1
// is the index into m_tabs. The texts are only marked for translation and kept in source form, so
// that they can be translated anew when the language changes.
const TabSpec kTabs[] = {{ContactsPanel::FriendsTab, QT_TRANSLATE_NOOP("vorq::ContactsPanel", "Friends"), 110},
                         {ContactsPanel::GroupsTab, QT_TRANSLATE_NOOP("vorq::ContactsPanel", "Groups"), 110},
                         {ContactsPanel::OrganizationTab, QT_TRANSLATE_NOOP("vorq::ContactsPanel", "Organization"), 130},
                         {ContactsPanel::NewFriendsTab, QT_TRANSLATE_NOOP("vorq::ContactsPanel", "New Friends"), 130}};

} // namespace

ContactsPanel::ContactsPanel(QWidget* parent)
    : BaseWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
{
}

ContactsPanel::~ContactsPanel()
{
    // Expired before the observer is taken back, so a count that still arrives in between is
    // ignored.
    m_alive.reset();
    if (m_rosterObserver) {
        if (const std::shared_ptr<UserService> users = fromCore<&VORQCore::userService>())
            users->removeRosterObserver(m_rosterObserver);
        m_rosterObserver = nullptr;
    }
}

void ContactsPanel::init()
{
    LOG_INFO("vorq::ContactsPanel::init enter");
    // The widgets come before the observer, whose callback uses the last tab button without a null
    // check. Call init once: a second call would make a second set of buttons and another
    // observer.
    initUi();
    initForDpi();
    initObservers();
    LOG_INFO("vorq::ContactsPanel::init leave");
}

NavButton* ContactsPanel::tabButton(int tab) const
{
    // Tab 3 gives m_tabs[2]; 0 or 5 gives null instead of reading outside the array. Before init
    // the result is null for a valid tab too.
    return tab >= FriendsTab && tab <= NewFriendsTab ? m_tabs[tab - 1] : nullptr;
}

void ContactsPanel::initUi()
{
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_navBar = new HorizontalNavBar(this);
    m_navBar->setSplitWidth(1);
    m_navBar->setFixedHeight(DpiTool::scaleDefault(40));
    m_layout->addWidget(m_navBar);
    for (const TabSpec& tab : kTabs) {
        auto* button = new NavButton(QCoreApplication::translate("vorq::ContactsPanel", tab.text), this);
        m_tabs[tab.id - 1] = button;
        m_navBar->addButton(button, tab.id);
    }
    initForDpi();
    m_navBar->addHorStretch();
    connect(m_navBar, &HorizontalNavBar::sigButtonClicked, this, &ContactsPanel::slotNavBarSwitch);
    m_stack = new QStackedWidget(this);
    m_layout->addWidget(m_stack);
    // Comes last, so that the slot is connected and the stack exists if checking the first tab
    // reports a click.
    m_navBar->setChecked(FriendsTab);
}

void ContactsPanel::initForDpi()
{
    for (const TabSpec& tab : kTabs) {
        // The buttons are null until initUi has made them, and a DPI change may come earlier.
        if (NavButton* button = m_tabs[tab.id - 1]) {
            button->setFixedWidth(DpiTool::scaleDefault(tab.width));
            button->setFont(UiUtils::getDefaultFont(14, 50));
        }
    }
}

void ContactsPanel::adjustForDpi()
{
    initForDpi();
}

void ContactsPanel::initObservers()
{
    const std::shared_ptr<UserService> users = fromCore<&VORQCore::userService>();
    if (!users)
        return;
    m_rosterObserver = new QRosterListObserver;
    std::weak_ptr<WeakFlag> alive = m_alive;
    // Captures this, so the weak flag is tested before any member is touched; it expires at the
    // start of the destructor.
    m_rosterObserver->unreadCountChanged = [alive, this](int count) {
        if (alive.lock())
            m_tabs[NewFriendsTab - 1]->setCurNum(count);
    };
    users->addRosterObserver(m_rosterObserver);
}

void ContactsPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        for (const TabSpec& tab : kTabs) {
            if (NavButton* button = m_tabs[tab.id - 1])
                button->setText(QCoreApplication::translate("vorq::ContactsPanel", tab.text));
        }
    }
    // Passed on in each case, so that the base class sees language changes as well.
    BaseWidget::changeEvent(event);
}

void ContactsPanel::slotNavBarSwitch(int tab)
{
    if (m_currentPage) {
        // This only takes the page out of the stack and does not delete it. The deletion waits for
        // the event loop, as code of the page may still be running.
        m_stack->removeWidget(m_currentPage);
        // Its destructor takes back its own observers.
        m_currentPage->deleteLater();
        // Cleared at once, so that currentPage does not hand out a page awaiting deletion, even
        // when the tab matches no case below.
        m_currentPage = nullptr;
    }
    switch (tab) {
    case FriendsTab: {
        // As in the other cases, the page joins the stack, which becomes its parent, before init
        // builds its contents.
        auto* page = new ContactsWidget(this);
        m_stack->addWidget(page);
        page->init();
        m_currentPage = page;
        break;
    }
    case GroupsTab: {
        auto* page = new GroupsWidget(this);
        m_stack->addWidget(page);
        page->init();
        m_currentPage = page;
        break;
    }
    case OrganizationTab: {
        auto* page = new OrgWidget(this);
        m_stack->addWidget(page);
        page->init();
        m_currentPage = page;
        break;
    }
    case NewFriendsTab: {
        auto* page = new ApplyRosterWidget(this);
        m_stack->addWidget(page);
        page->init();
        m_currentPage = page;
        break;
    }
    default:
        m_stack->setCurrentWidget(nullptr);
        return;
    }
    // Made after the window: its stops come right after the tabs, where it lies.
    UiUtils::setTabOrderOfLateHolder(m_navBar, m_currentPage);
    m_stack->setCurrentWidget(m_currentPage);
}

} // namespace vorq
