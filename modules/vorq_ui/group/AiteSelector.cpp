/*
 * Runs the mention popup: searchMember sends a query to the group service, the answer goes through
 * showMembers into the tree, and a click or Return leaves as sigSelMember. An answer may come late
 * or after the popup is gone, so each query carries a serial and the callback looks at m_alive
 * before it touches the object. The key of the rows on show is kept apart from the last key asked
 * for, as a choice may be made while a newer query is still running.
 */
#include "AiteSelector.h"

#include "AiteDelegate.h"
#include "GroupRows.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QVBoxLayout>

namespace vorq {

namespace {

const int kMentionLimit = 100;
// Must match AiteDelegate's row height, or the popup's computed height no longer fits its rows.
const int kMentionRowHeight = 32;
const int kMentionMaxRows = 5;
const int kMentionWidth = 300;

} // namespace

AiteSelector::AiteSelector(const QPoint& anchor, QWidget* parent)
    : BaseWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_alive(std::make_shared<WeakFlag>())
    , m_anchor(anchor)
{
    // Without translucency the margin the shadow falls in would come out black: the
    // contents fill the window then.
    const bool translucent = BorderUtils::takeTranslucency(this);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    const int shadowMargin = translucent ? DpiTool::scaleDefault(8) : 0;
    outer->setContentsMargins(shadowMargin, shadowMargin, shadowMargin, shadowMargin);
    auto* contents = new BaseWidget(this);
    contents->setObjectName(QStringLiteral("contentsWidget"));
    if (translucent)
        BorderUtils::setDefaultShandow(contents, 40, 10, false);
    outer->addWidget(contents);
    auto* inner = new QVBoxLayout(contents);
    inner->setSpacing(0);
    const int margin = DpiTool::scaleDefault(4);
    inner->setContentsMargins(margin, margin, margin, margin);
    auto* delegate = new AiteDelegate;
    m_tree = new TreeWidget(delegate, this);
    Accessibility::nameTranslated(m_tree, staticMetaObject.className(), QT_TR_NOOP("Members to mention"));
    // The popup's height follows its rows alone, below the view's own minimum.
    m_tree->setMinimumSize(1, 1);
    inner->addWidget(m_tree);
    connect(delegate, &AiteDelegate::sigMemberClicked, this, &AiteSelector::handleMemberClicked);
}

AiteSelector::~AiteSelector()
{
    m_alive.reset();
}

void AiteSelector::searchMember(const QString& groupId, const QString& key)
{
    // m_lastKey starts empty, so without m_queried a first query with an empty key would pass for
    // a repeat and never be sent.
    if (m_queried && key == m_lastKey)
        return;
    queryMembers(groupId, key);
    m_queried = true;
    m_lastKey = key;
}

void AiteSelector::keyPressed(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const TreeNode* node = m_tree->currentNode();
        if (node && node->nodeType() == AiteDelegate::kMemberNode && node->userData) {
            const auto* member = static_cast<const QGroupMemberInfo*>(node->userData);
            emit sigSelMember(m_shownKey, member->app, member->pin, member->nickname);
        }
        break;
    }
    case Qt::Key_Up:
        m_tree->selectPrevNode();
        break;
    case Qt::Key_Down:
        m_tree->selectNextNode();
        break;
    default:
        break;
    }
}

void AiteSelector::queryMembers(const QString& groupId, const QString& key)
{
    const std::shared_ptr<GroupService> service = fromCore<&VORQCore::groupService>();
    if (!service)
        return;
    // Raising the serial makes earlier answers stale: with "a" sent as 1 and "ab" as 2, a late
    // answer 1 no longer equals m_serial and is dropped.
    const quint64 serial = ++m_serial;
    std::weak_ptr<WeakFlag> alive = m_alive;
    service->searchGroupMember(groupId, key, kMentionLimit,
                               [alive, this, serial, key](const QString&, int identity,
                                                          const QVector<QGroupMemberInfo*>& members) {
                                   // The flag comes first, since m_serial may be read only while
                                   // the popup lives. The callback owns the members, so a dropped
                                   // list is deleted here.
                                   if (!alive.lock() || serial != m_serial) {
                                       qDeleteAll(members);
                                       return;
                                   }
                                   if (members.isEmpty()) {
                                       emit sigCloseSelf();
                                       return;
                                   }
                                   showMembers(key, identity, members);
                               });
}

// Takes over the members: each becomes the data of its own node. Identities 1 and 2 get the "All
// Member" row in front, and the first row is made current so that Return has something to choose.
void AiteSelector::showMembers(const QString& key, int identity, const QVector<QGroupMemberInfo*>& members)
{
    QVector<TreeNode*> nodes;
    if (identity == 1 || identity == 2) {
        auto* all = new QGroupMemberInfo;
        all->pin = QLatin1String(GroupRows::kAllMembersPin);
        all->nickname = tr("All Member");
        nodes.append(new TreeNode(AiteDelegate::kMemberNode, all->pin, all, nullptr));
    }
    for (QGroupMemberInfo* member : members) {
        if (member)
            nodes.append(new TreeNode(AiteDelegate::kMemberNode, member->pin, member, nullptr));
    }
    m_tree->replaceNodes(nodes, false);
    if (!nodes.isEmpty())
        m_tree->setCurrentNode(nodes.front());
    const int rows = nodes.size();
    // Three rows give 32 * 3 + 26 = 122 before scaling. Five give 32 * 5 + 26 = 186, and further
    // rows add nothing to that.
    const int height = DpiTool::scaleDefault(rows <= kMentionMaxRows ? kMentionRowHeight * rows + 26 : 186);
    // The top moves up by the height, so the bottom edge stays at the anchor however many rows
    // there are.
    setGeometry(m_anchor.x(), m_anchor.y() - height, DpiTool::scaleDefault(kMentionWidth), height);
    show();
    m_shownKey = key;
}

void AiteSelector::handleMemberClicked(const QString& app, const QString& pin, const QString& nickname)
{
    emit sigSelMember(m_shownKey, app, pin, nickname);
}

} // namespace vorq
