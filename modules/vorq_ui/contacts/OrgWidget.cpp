/*
 * Builds the tree, then asks the user service once for the organisation's groups and members and
 * shows the answer as nodes. The answer may come after the page is gone, so the callback checks a
 * weak flag before it touches the page. Whichever branch runs takes over the records.
 */
#include "OrgWidget.h"

#include "ContactsDelegate.h"
#include "OrgDelegate.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/utils/OrganisationList.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace vorq {

OrgWidget::OrgWidget(QWidget* parent)
    : QWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
{
}

OrgWidget::~OrgWidget()
{
    // From here on, a late answer fails its lock().
    m_alive.reset();
}

void OrgWidget::init()
{
    initUi();
    adjustForDpi();
}

void OrgWidget::adjustForDpi()
{
    // Does nothing before initUi() has made the layout, which is why init() calls it second.
    if (m_layout)
        m_layout->setContentsMargins(DpiTool::scaleDefault(10), 0, DpiTool::scaleDefault(10), 0);
}

void OrgWidget::initUi()
{
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_delegate = new OrgDelegate;
    m_tree = new TreeWidget(m_delegate, this);
    Accessibility::nameTranslated(m_tree, "vorq::OrgWidget", QT_TRANSLATE_NOOP("vorq::OrgWidget", "Organisation"));
    m_tree->init();
    m_tree->setIndentation(0);
    m_layout->addWidget(m_tree);
    // Last, because the answer is put straight into m_tree.
    loadOrgs();
}

void OrgWidget::loadOrgs()
{
    const std::shared_ptr<UserService> users = fromCore<&VORQCore::userService>();
    if (!users)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    users->queryOrgs(true, false,
                     [alive, this](const QVector<QAdvisoryGroup*>& groups,
                                   const QMap<QString, QVector<QUserInfo*>>& members) {
                         // The raw records have one taker: the tree's nodes while the page lives,
                         // otherwise free().
                         if (alive.lock())
                             showOrgUsers(groups, members);
                         else
                             OrganisationList::free(groups, members);
                     });
}

void OrgWidget::showOrgUsers(const QVector<QAdvisoryGroup*>& groups, const QMap<QString, QVector<QUserInfo*>>& members)
{
    // The node types passed here must be the delegate's own, since it casts and frees the records
    // by them.
    m_tree->replaceNodes(
        OrganisationList::nodes(m_delegate, OrgDelegate::kGroupNode, OrgDelegate::kColleagueNode, groups, members),
        true);
}

} // namespace vorq
