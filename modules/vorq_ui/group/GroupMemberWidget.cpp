/*
 * Lists a group's members under a counted title and keeps that list in step with two sources: the
 * page's own searches and the lists its owner passes in. Both end in showMembers, which matches
 * rows by pin and redraws only those whose record differs. Binding a group with setGroupInfo comes
 * first, because it sets the pin that searches are sent with and answers are checked against.
 * Whichever route a record arrives by, the page owns it and must either give it to a row or free
 * it.
 */
#include "GroupMemberWidget.h"

#include "GroupRows.h"
#include "MembersDelegate.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeText.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace vorq {

namespace {

// A keyword lists at most this many members; the empty one lists them all.
const int kMemberSearchLimit = 100;

// The answer's record for a member already shown; whether the row changed. What the row
// took from the member's card (its nickname, its picture) stays unless the answer names it.
bool takeAnswer(QGroupMemberInfo& shown, const QGroupMemberInfo& answer)
{
    // Empty nickname and picture in the answer mean "not given", while an empty name card is taken
    // over as it is. So a row "Ann" keeps her name when the answer's nickname is empty, but loses
    // a name card that the answer leaves empty.
    QGroupMemberInfo next = answer;
    if (next.nickname.isEmpty())
        next.nickname = shown.nickname;
    if (next.avatar.isEmpty())
        next.avatar = shown.avatar;
    // Compared after the gaps are filled, so a nickname or picture missing from the answer does
    // not count as a change, and before the move below overwrites the old values.
    const bool changed = next.app != shown.app || next.pin != shown.pin || next.nickname != shown.nickname
                         || next.gnamecard != shown.gnamecard || next.avatar != shown.avatar
                         || next.joinTime != shown.joinTime || next.banned != shown.banned
                         || next.identity != shown.identity;
    shown = std::move(next);
    return changed;
}

// The title's count changes with every answer: its line is drawn from the kept laid-out
// text, where a label shapes its text anew at every paint.
class CountTitle : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        drawFrame(&painter);
        painter.setPen(palette().color(foregroundRole()));
        TreeText::draw(&painter, contentsRect(), text(), font(), int(alignment()));
    }
};

} // namespace

GroupMemberWidget::GroupMemberWidget(QWidget* parent)
    : BaseWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(DpiTool::scaleDefault(10));
    column->setContentsMargins(DpiTool::scaleDefault(20), DpiTool::scaleDefault(10), DpiTool::scaleDefault(5),
                               DpiTool::scaleDefault(5));
    auto* header = new QHBoxLayout;
    header->setSpacing(DpiTool::scaleDefault(15));
    header->setContentsMargins(0, 0, DpiTool::scaleDefault(10), 0);
    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("goBack"));
    back->setText(tr("Go Back"));
    back->setFont(UiUtils::getDefaultFont(14, 50));
    back->setFixedSize(DpiTool::scaleDefault(QSize(80, 24)));
    connect(back, &QToolButton::clicked, this, &GroupMemberWidget::sigGoBack);
    header->addWidget(back);
    header->addStretch();
    m_title = new CountTitle(tr("Members"), this);
    m_title->setObjectName(QStringLiteral("membersTitle"));
    m_title->setFont(UiUtils::getDefaultFont(14, 50));
    m_title->setFixedHeight(DpiTool::scaleDefault(24));
    header->addWidget(m_title);
    column->addLayout(header);
    column->addWidget(GroupRows::separator(this));
    m_search = new SearchFrame(this);
    m_search->setObjectName(QStringLiteral("searchFrame"));
    m_search->setPlaceholderText(tr("search key"));
    m_search->setFixedHeight(DpiTool::scaleDefault(32));
    connect(m_search, &SearchFrame::sigTextChanged, this, &GroupMemberWidget::search);
    column->addWidget(m_search);
    m_delegate = new MembersDelegate(this);
    connect(m_delegate, &MembersDelegate::sigShowSubWindow, this, &GroupMemberWidget::sigShowSubWindow);
    // The tree is built on the delegate, so the delegate has to exist by now.
    m_tree = new TreeWidget(m_delegate, this);
    Accessibility::nameTranslated(m_tree, staticMetaObject.className(), QT_TR_NOOP("Members"));
    column->addWidget(m_tree);
}

GroupMemberWidget::~GroupMemberWidget()
{
    // Dropped before anything else goes: a search answer arriving from now on fails its lock and
    // frees its records without touching the page.
    m_alive.reset();
}

QString GroupMemberWidget::title() const
{
    return m_title->text();
}

// The pin is stored before the search starts, since the search copies it and its answer is
// compared with it. The empty keyword asks for the whole list; the user's own identity comes only
// with the answer.
void GroupMemberWidget::setGroupInfo(const QGroupInfo& group)
{
    m_groupId = group.pin;
    m_delegate->setGroupId(group.pin);
    setGroupBanned(group.banned);
    search(QString());
}

void GroupMemberWidget::setMembers(const QGroupInfo& group, int identity, const QVector<QGroupMemberInfo*>& members)
{
    // A list from the window outdates any search still on its way.
    ++m_serial;
    setGroupBanned(group.banned);
    m_delegate->setIdentity(identity);
    showMembers(members);
}

void GroupMemberWidget::setGroupBanned(int banned)
{
    // Unchanged values stop here, so a repeated member list does not cost a repaint of the tree.
    if (m_delegate->groupBanned() == banned)
        return;
    m_delegate->setGroupBanned(banned);
    // Kept rows draw their muted marks anew.
    m_tree->refreshData();
}

void GroupMemberWidget::search(const QString& keyword)
{
    const std::shared_ptr<GroupService> service = fromCore<&VORQCore::groupService>();
    if (!service)
        return;
    // Taken only once there is a service to ask, so a call that cannot search leaves an earlier
    // one valid. If searches 5 and 6 are both running, answer 5 no longer equals m_serial and is
    // dropped, even when it arrives last.
    const quint64 serial = ++m_serial;
    std::weak_ptr<WeakFlag> alive = m_alive;
    const QString groupId = m_groupId;
    service->searchGroupMember(
        groupId, keyword, keyword.isEmpty() ? 0 : kMemberSearchLimit,
        [alive, this, serial, groupId](const QString& answered, int identity,
                                       const QVector<QGroupMemberInfo*>& members) {
            // The lock is tested first because the other tests read members of the page. The pin
            // tests drop answers for a group the page has since left. Dropped records are freed
            // here, as the callback owns them.
            if (!alive.lock() || serial != m_serial || answered != m_groupId || groupId != m_groupId) {
                qDeleteAll(members);
                return;
            }
            m_delegate->setIdentity(identity);
            showMembers(members);
        });
}

// Takes over the records in the list. Null entries are skipped, and answer and keys are filled
// together so that one index names the same member in both.
void GroupMemberWidget::showMembers(const QVector<QGroupMemberInfo*>& members)
{
    QVector<QGroupMemberInfo*> answer;
    QStringList keys;
    answer.reserve(members.size());
    keys.reserve(members.size());
    for (QGroupMemberInfo* member : members) {
        if (member) {
            answer.append(member);
            keys.append(member->pin);
        }
    }
    // Rows of members still listed keep their nodes and cells: only what differs is drawn again.
    TreeWidget::NodeSync sync;
    // The callbacks hold references to the local lists, so they are good only during syncNodes
    // below. A new node takes the record itself, and its slot is cleared so that the final
    // clean-up does not free it too.
    sync.make = [&](int at) {
        auto* node = new TreeNode(MembersDelegate::kMemberNode, keys.at(at), answer.at(at), nullptr);
        answer[at] = nullptr;
        return node;
    };
    // A kept node keeps its own record and only copies the values in. The answer's record is then
    // freed, and the result tells the tree whether the row needs drawing again.
    sync.refresh = [&](TreeNode* node, int at) {
        QGroupMemberInfo* shown = GroupRows::memberOf(node);
        const bool changed = shown && takeAnswer(*shown, *answer.at(at));
        delete answer.at(at);
        answer[at] = nullptr;
        return changed;
    };
    m_tree->syncNodes(keys, sync);
    // Frees the records that neither callback took; the slots they used are null by now, which
    // delete ignores.
    qDeleteAll(answer);
    // Counts the records received, nulls left out: three entries with one null give "Members(2)".
    // During a search it is therefore the number of hits.
    m_title->setText(keys.isEmpty() ? tr("Members") : tr("Members(%1)").arg(keys.size()));
}

} // namespace vorq
