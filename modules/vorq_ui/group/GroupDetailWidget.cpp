/*
 * Shows one group in a side panel that stacks a state page, the information page and, on demand,
 * the members page and the text field page. showDetail builds the panel and registers a group
 * observer; its news lands in onGroupInfo and onGroupMembers, which check that it is for this
 * group and pass the data to the pages. slotGoBack discards the on-demand pages and clears their
 * pointers, so a set pointer also tells that such a page is open.
 */
#include "GroupDetailWidget.h"

#include "GroupInfoWidget.h"
#include "GroupMemberWidget.h"
#include "GroupRows.h"
#include "GroupStatePage.h"
#include "GroupTextWidget.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/SingleDialog.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace vorq {

namespace {

const int kDetailWidth = 350;

using OpenDetail = SingleDialog<GroupDetailWidget>;

} // namespace

GroupDetailWidget* GroupDetailWidget::showDetail(const QPoint& topRight, int, int height, int groupType,
                                                 const QString& groupId, QWidget* parent)
{
    if (GroupDetailWidget* old = OpenDetail::take()) {
        old->close();
    }
    auto* detail = new GroupDetailWidget(parent);
    detail->setAttribute(Qt::WA_DeleteOnClose);
    // The pin must be set before initUi, which hands it to the information page, and the pages
    // must exist before addObserver, whose callbacks use them.
    detail->m_group.groupType = groupType;
    detail->m_group.pin = groupId;
    detail->initUi();
    OpenDetail::hold(detail);
    const int width = DpiTool::scaleDefault(kDetailWidth);
    detail->setFixedSize(width, height);
    // With the corner at x = 1000 and a width of 350 the left edge is 652, so the panel reaches 2
    // pixels past the corner.
    detail->move(topRight.x() - width + 2, topRight.y());
    detail->addObserver();
    detail->updateView();
    detail->show();
    return detail;
}

GroupDetailWidget* GroupDetailWidget::currentDetail()
{
    return OpenDetail::current();
}

GroupDetailWidget::GroupDetailWidget(QWidget* parent)
    : AutoHideWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_alive(std::make_shared<WeakFlag>())
{
}

GroupDetailWidget::~GroupDetailWidget()
{
    // Dropped first, so that a callback arriving from here on finds the flag dead and leaves the
    // object alone.
    m_alive.reset();
    removeObserver();
    OpenDetail::leave(this);
}

QWidget* GroupDetailWidget::currentPage() const
{
    return m_stack->currentWidget();
}

QString GroupDetailWidget::stateText() const
{
    return m_state ? m_state->text() : QString();
}

void GroupDetailWidget::initUi()
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack);
    m_state = std::make_unique<GroupStatePage>(m_stack);
    m_infoPage = new GroupInfoWidget;
    m_infoPage->initUi();
    m_infoPage->resetGroup(m_group.pin);
    m_stack->addWidget(m_infoPage);
    connect(m_infoPage, &GroupInfoWidget::sigShowMembers, this, &GroupDetailWidget::slotShowMembers);
    connect(m_infoPage, &GroupInfoWidget::sigModifyField, this, &GroupDetailWidget::slotModifyField);
    connect(m_infoPage, &GroupInfoWidget::sigShowSubWindow, this, &GroupDetailWidget::slotShowSubWindow);
}

void GroupDetailWidget::addObserver()
{
    const std::shared_ptr<GroupService> service = fromCore<&VORQCore::groupService>();
    if (!service)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    // Set only once a service is there, so removeObserver has nothing to undo when none was
    // registered.
    m_observer = new QGroupObserver;
    m_observer->groupInfoChanged = [alive, this](int identity, const QGroupInfo& group) {
        if (alive.lock())
            onGroupInfo(identity, group);
    };
    m_observer->groupMembersChanged = [alive, this](const QString& groupId, int identity,
                                                    const QVector<QGroupMemberInfo*>& members) {
        if (!alive.lock()) {
            qDeleteAll(members);
            return;
        }
        onGroupMembers(groupId, identity, members);
    };
    service->addGroupObserver(3, m_group.groupType, m_group.pin, m_observer, false);
}

void GroupDetailWidget::removeObserver()
{
    if (!m_observer)
        return;
    if (const std::shared_ptr<GroupService> service = fromCore<&VORQCore::groupService>())
        service->removeGroupObserver(m_group.pin, m_observer);
    m_observer = nullptr;
}

void GroupDetailWidget::onGroupInfo(int identity, const QGroupInfo& group)
{
    if (group.pin != m_group.pin)
        return;
    m_group = group;
    m_identity = identity;
    m_infoPage->setGroupInfo(identity, group);
    updateView();
}

void GroupDetailWidget::onGroupMembers(const QString& groupId, int identity, const QVector<QGroupMemberInfo*>& members)
{
    // A list for another group is not this window's.
    if (groupId != m_group.pin) {
        qDeleteAll(members);
        return;
    }
    // The information page copies what it previews, so it goes first. The list itself is then left
    // to the members page, or deleted below when that page is not open.
    m_infoPage->setMembers(groupId, identity, members);
    if (m_memberPage) {
        m_memberPage->setMembers(m_group, identity, members);
        return;
    }
    qDeleteAll(members);
}

void GroupDetailWidget::updateView()
{
    // News that arrives while a members or field page is open must not pull the user back to the
    // information page.
    if (m_state->update(m_group.flag) && !m_memberPage && !m_fieldPage)
        m_stack->setCurrentWidget(m_infoPage);
}

void GroupDetailWidget::slotShowMembers()
{
    // Built on first use and kept until slotGoBack; a repeated call only refreshes the group and
    // raises the page.
    if (!m_memberPage) {
        m_memberPage = new GroupMemberWidget(m_stack);
        m_stack->addWidget(m_memberPage);
        connect(m_memberPage, &GroupMemberWidget::sigGoBack, this, &GroupDetailWidget::slotGoBack);
        connect(m_memberPage, &GroupMemberWidget::sigShowSubWindow, this, &GroupDetailWidget::slotShowSubWindow);
    }
    m_memberPage->setGroupInfo(m_group);
    m_stack->setCurrentWidget(m_memberPage);
}

void GroupDetailWidget::slotModifyField(int field, const QString& txt)
{
    if (!m_fieldPage) {
        m_fieldPage = new GroupTextWidget(1, m_stack);
        m_fieldPage->initUi();
        m_stack->addWidget(m_fieldPage);
        connect(m_fieldPage, &GroupTextWidget::sigGoBack, this, &GroupDetailWidget::slotGoBack);
        connect(m_fieldPage, &GroupTextWidget::sigShowSubWindow, this, &GroupDetailWidget::slotShowSubWindow);
    }
    m_fieldPage->setFieldInfo(m_group, m_identity, field, txt);
    m_stack->setCurrentWidget(m_fieldPage);
}

void GroupDetailWidget::slotGoBack()
{
    if (m_fieldPage)
        m_fieldPage->releaseSubWindows();
    for (QWidget* page : {static_cast<QWidget*>(m_memberPage), static_cast<QWidget*>(m_fieldPage)}) {
        if (page) {
            // removeWidget does not delete the page, and the page may be the sender whose
            // sigGoBack is still running, so its deletion waits for the event loop.
            m_stack->removeWidget(page);
            page->deleteLater();
        }
    }
    // Cleared at once: onGroupMembers must not pass a list to a page awaiting deletion, and the
    // next opening must build a new one.
    m_memberPage = nullptr;
    m_fieldPage = nullptr;
    // A state page, when there is one, comes before the information page here too.
    QWidget* state = m_state->page();
    m_stack->setCurrentWidget(state ? state : m_infoPage);
}

void GroupDetailWidget::slotShowSubWindow(bool bShow)
{
    showChildWindow(bShow);
}

void GroupDetailWidget::slotCloseClicked()
{
    OpenDetail::leave(this);
    close();
}

void GroupDetailWidget::closeSelf()
{
    slotCloseClicked();
}

} // namespace vorq
