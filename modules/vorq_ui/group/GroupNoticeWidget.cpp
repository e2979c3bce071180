/*
 * Shows a group's notice in a popup that is created once and then moved and rebound to other
 * groups. Each binding registers an observer with the group service; its pushes update the stored
 * group, choose between the state page and the text page, and refill the text. A flag shared with
 * the observer's callback keeps late pushes away from a destroyed popup. Closing gives up the
 * shared single place first, so a later call starts with a new popup.
 */
#include "GroupNoticeWidget.h"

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

const int kNoticeWidth = 350;

using OpenGroupNotice = SingleDialog<GroupNoticeWidget>;

} // namespace

GroupNoticeWidget* GroupNoticeWidget::showNotice(const QPoint& anchor, int, int height, int groupType,
                                                 const QString& groupId, QWidget* parent)
{
    GroupNoticeWidget* notice = OpenGroupNotice::current();
    if (!notice) {
        notice = new GroupNoticeWidget(parent);
        OpenGroupNotice::hold(notice);
        notice->initUi();
        notice->setAttribute(Qt::WA_DeleteOnClose);
    }
    const int width = DpiTool::scaleDefault(kNoticeWidth);
    // The popup reaches two pixels past the anchor: with the anchor at x 1000 and a scaled width
    // of 350, its left edge is at 652.
    notice->move(anchor.x() - width + 2, anchor.y());
    notice->setFixedSize(width, height);
    notice->show();
    // The same group keeps its observer and page, so asking for it again does not disturb a notice
    // being edited. An empty id never counts as the same group.
    if (notice->m_group.pin == groupId && !groupId.isEmpty())
        return notice;
    // Must come before m_group is replaced, because the observer is removed under the pin stored
    // there.
    notice->removeObserver();
    notice->m_group = QGroupInfo();
    notice->m_identity = 0;
    notice->watchGroup(groupType, groupId);
    notice->updateView();
    return notice;
}

GroupNoticeWidget* GroupNoticeWidget::currentNotice()
{
    return OpenGroupNotice::current();
}

GroupNoticeWidget::GroupNoticeWidget(QWidget* parent)
    : AutoHideWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_alive(std::make_shared<WeakFlag>())
{
}

GroupNoticeWidget::~GroupNoticeWidget()
{
    // The flag goes first, so a push during or after the removal finds it expired and leaves the
    // popup alone.
    m_alive.reset();
    removeObserver();
}

QString GroupNoticeWidget::stateText() const
{
    return m_state ? m_state->text() : QString();
}

void GroupNoticeWidget::initUi()
{
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(DpiTool::scaleDefault(5), 0, 0, 0);
    auto* contents = new BaseWidget(this);
    contents->setObjectName(QStringLiteral("contentsWidget"));
    outer->addWidget(contents);
    auto* inner = new QVBoxLayout(contents);
    inner->setSpacing(DpiTool::scaleDefault(5));
    inner->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(contents);
    inner->addWidget(m_stack);
    m_state = std::make_unique<GroupStatePage>(m_stack);
    m_textPage = new GroupTextWidget(0, m_stack);
    m_textPage->initUi();
    m_stack->addWidget(m_textPage);
    connect(m_textPage, &GroupTextWidget::sigGoBack, this, &GroupNoticeWidget::slotCloseClicked);
    connect(m_textPage, &GroupTextWidget::sigShowSubWindow, this, &GroupNoticeWidget::slotShowSubWindow);
}

// The pin is stored before the observer is added, as the callback ignores any group whose pin
// differs from it. Without a service the popup stays bound but receives no pushes.
void GroupNoticeWidget::watchGroup(int groupType, const QString& groupId)
{
    m_group.groupType = groupType;
    m_group.pin = groupId;
    const std::shared_ptr<GroupService> service = fromCore<&VORQCore::groupService>();
    if (!service)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    m_observer = new QGroupObserver;
    m_observer->groupInfoChanged = [alive, this](int identity, const QGroupInfo& group) {
        if (!alive.lock() || group.pin != m_group.pin)
            return;
        m_group = group;
        m_identity = identity;
        updateView();
        // Runs on every push, even while the state page is on show, so the text is ready when the
        // group loads. The text page itself decides whether an edit in progress survives.
        m_textPage->setFieldInfo(m_group, identity, GroupTextWidget::NoticeField, m_group.notice);
    };
    service->addGroupObserver(0, groupType, groupId, m_observer, false);
}

void GroupNoticeWidget::removeObserver()
{
    if (!m_observer)
        return;
    if (const std::shared_ptr<GroupService> service = fromCore<&VORQCore::groupService>())
        service->removeGroupObserver(m_group.pin, m_observer);
    m_observer = nullptr;
}

void GroupNoticeWidget::updateView()
{
    // On false the state page has already made itself the current one, so only a loaded group
    // needs the switch here.
    if (m_state->update(m_group.flag))
        m_stack->setCurrentWidget(m_textPage);
}

void GroupNoticeWidget::slotCloseClicked()
{
    // Leaves the holder before closing: with WA_DeleteOnClose the object is deleted later, and
    // showNotice must not pick it up in between.
    OpenGroupNotice::leave(this);
    close();
}

void GroupNoticeWidget::slotShowSubWindow(bool bShow)
{
    showChildWindow(bShow);
}

void GroupNoticeWidget::closeSelf()
{
    // Takes the same way out as the close button, so that the holder is left in this case too.
    slotCloseClicked();
}

} // namespace vorq
