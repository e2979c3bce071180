/*
 * Fills one tree either with the whole organisation or with the agents a search finds, and passes
 * a picked agent on as sigSelected. Both requests are answered through callbacks that may outlive
 * the popup or be overtaken by a newer request, so they share the m_alive flag and the m_lastQuery
 * counter. An answer that passes these checks replaces the tree's nodes; one that fails must free
 * the records it was handed.
 */
#include "WaiterSelectorPopup.h"

#include "vorq_ui/utils/OrganisationList.h"
#include "vorq_ui/utils/RecordNode.h"
#include "WaiterSelector.h"
#include "WaiterSelectorDelegate.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QVBoxLayout>

namespace vorq {

WaiterSelectorPopup::WaiterSelectorPopup(WaiterSelector* parent)
    : AutoHideWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_alive(std::make_shared<WeakFlag>())
{
    setFixedSize(DpiTool::scaleDefault(QSize(484, 406)));
    setMouseTracking(true);
    m_column = new QVBoxLayout(BorderUtils::addShadowedPanel(this, QStringLiteral("InnerWidget")));
    const int inner = DpiTool::scaleDefault(2);
    m_column->setContentsMargins(inner, inner, inner, inner);
    m_column->setSpacing(0);

    auto* searchBox = new QVBoxLayout;
    const int margin = DpiTool::scaleDefault(10);
    searchBox->setContentsMargins(margin, margin, margin, margin);
    m_search = new SearchFrame(this);
    m_search->setObjectName(QStringLiteral("searchFrame"));
    m_search->setFixedHeight(DpiTool::scaleDefault(32));
    searchBox->addWidget(m_search);
    m_column->addLayout(searchBox);

    m_delegate = new WaiterSelectorDelegate;
    m_tree = new TreeWidget(m_delegate, this);
    Accessibility::nameTranslated(m_tree, staticMetaObject.className(), QT_TR_NOOP("Agents"));
    m_tree->init();
    m_column->addWidget(m_tree, 1);

    connect(m_delegate, &WaiterSelectorDelegate::sigSelected, this, [this](const QString& app, const QString& pin) {
        // An agent without a pin can't be chosen: the field takes an empty pin as no selection.
        if (!pin.isEmpty())
            emit sigSelected(app, pin);
    });
    connect(m_search, &SearchFrame::sigTextChanged, this, &WaiterSelectorPopup::search);
    // Comes last because it uses the search box at once and its answer fills the tree, so both
    // must exist by then.
    loadOrganisation();
}

WaiterSelectorPopup::~WaiterSelectorPopup()
{
    // Dropped before the members and child widgets go, so an answer that comes later finds the
    // flag expired and leaves the popup alone.
    m_alive.reset();
}

void WaiterSelectorPopup::closeSelf()
{
    emit sigClose();
}

void WaiterSelectorPopup::loadOrganisation()
{
    m_search->show();
    m_search->setPlaceholderText(tr("search key"));
    const std::shared_ptr<UserService> service = fromCore<&VORQCore::userService>();
    if (!service)
        return;
    // The newest query of the box wins, whichever answer comes last.
    const int query = ++m_lastQuery;
    // The callback holds the flag weakly; a shared copy would keep it alive and hide that the
    // popup is gone.
    std::weak_ptr<WeakFlag> alive = m_alive;
    service->queryOrgs(false, false,
                       [alive, this, query](const QVector<QAdvisoryGroup*>& groups,
                                            const QMap<QString, QVector<QUserInfo*>>& members) {
                           // The flag is tested first, since m_lastQuery may only be read while
                           // the popup exists. The records belong to the callback, so a dropped
                           // answer frees them here.
                           if (!alive.lock() || query != m_lastQuery) {
                               OrganisationList::free(groups, members);
                               return;
                           }
                           showOrganisation(groups, members);
                       });
}

void WaiterSelectorPopup::showOrganisation(const QVector<QAdvisoryGroup*>& groups,
                                           const QMap<QString, QVector<QUserInfo*>>& members)
{
    m_tree->replaceNodes(OrganisationList::nodes(m_delegate, WaiterSelectorDelegate::kGroupNode,
                                                 WaiterSelectorDelegate::kAgentNode, groups, members),
                         true);
}

void WaiterSelectorPopup::search(const QString& text)
{
    // Clearing the box goes back to the whole organisation. The tree is shown again first, as a
    // search that found nobody had hidden it.
    if (text.isEmpty()) {
        m_tree->show();
        showEmptyView(false);
        loadOrganisation();
        return;
    }
    const std::shared_ptr<UserService> service = fromCore<&VORQCore::userService>();
    if (!service)
        return;
    // The counter is shared with loadOrganisation: if opening made query 1 and typing makes query
    // 2, a late answer to 1 no longer matches and can't overwrite the search's result.
    const int query = ++m_lastQuery;
    std::weak_ptr<WeakFlag> alive = m_alive;
    service->searchOrgUsers(text, 0, false, [alive, this, query](const QVector<QUserInfo*>& users) {
        // An answer is also dropped while the search box isn't visible, as when the popup is
        // hidden.
        if (!alive.lock() || query != m_lastQuery || !m_search->isVisible()) {
            qDeleteAll(users);
            return;
        }
        showFound(users);
    });
}

void WaiterSelectorPopup::showFound(const QVector<QUserInfo*>& users)
{
    QVector<TreeNode*> nodes;
    for (QUserInfo* agent : users) {
        // Null entries are skipped, so a result holding nothing else counts as empty below. Each
        // agent goes into a node of the type under which the delegate later deletes it.
        if (agent)
            nodes.append(RecordNode::make(m_delegate, WaiterSelectorDelegate::kAgentNode, agent->appPin, agent));
    }
    m_tree->replaceNodes(nodes, true);
    // Tree and empty view take turns in the column: with no nodes the tree hides and the view
    // takes its room, otherwise the reverse.
    m_tree->setVisible(!nodes.isEmpty());
    showEmptyView(nodes.isEmpty());
}

void WaiterSelectorPopup::showEmptyView(bool shown)
{
    // Safe to repeat in either state: deleting null does nothing, and a view already there is
    // kept, so two fruitless searches in a row don't stack two views.
    if (!shown) {
        delete m_emptyView;
        m_emptyView = nullptr;
        return;
    }
    if (m_emptyView)
        return;
    m_emptyView = OrganisationList::emptyResultView(this);
    m_column->addWidget(m_emptyView, 1);
}

} // namespace vorq
