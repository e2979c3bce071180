#include "WaiterSelectorPopup.h"

#include "WaiterSelector.h"
#include "WaiterSelectorDelegate.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace vorq {

namespace {

void freeOrganisation(const QVector<QAdvisoryGroup*>& groups, const QMap<QString, QVector<QUserInfo*>>& members)
{
    qDeleteAll(groups);
    for (const QVector<QUserInfo*>& agents : members)
        qDeleteAll(agents);
}

// A node that frees its record through the delegate, wherever it ends up.
TreeNode* nodeOf(WaiterSelectorDelegate* delegate, int type, const QString& key, void* data)
{
    auto* node = new TreeNode(type, key, data, nullptr);
    node->setTreeDelegate(delegate);
    return node;
}

} // namespace

WaiterSelectorPopup::WaiterSelectorPopup(WaiterSelector* parent)
    : AutoHideWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_alive(std::make_shared<WeakFlag>())
{
    setFixedSize(DpiTool::scaleDefault(QSize(484, 406)));
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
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
    m_tree->init();
    m_column->addWidget(m_tree, 1);

    connect(m_delegate, &WaiterSelectorDelegate::sigSelected, this, [this](const QString& app, const QString& pin) {
        if (!pin.isEmpty())
            emit sigSelected(app, pin);
    });
    connect(m_search, &SearchFrame::sigTextChanged, this, &WaiterSelectorPopup::search);
    loadOrganisation();
}

WaiterSelectorPopup::~WaiterSelectorPopup()
{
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
    const std::shared_ptr<UserService> service = WaiterSelectorDelegate::userService();
    if (!service)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    service->queryOrgs(false, false,
                       [alive, this](const QVector<QAdvisoryGroup*>& groups,
                                     const QMap<QString, QVector<QUserInfo*>>& members) {
                           if (!alive.lock()) {
                               freeOrganisation(groups, members);
                               return;
                           }
                           showOrganisation(groups, members);
                       });
}

void WaiterSelectorPopup::showOrganisation(const QVector<QAdvisoryGroup*>& groups,
                                           const QMap<QString, QVector<QUserInfo*>>& members)
{
    // Each list is taken once: agents of a key no group names, or of a key named twice,
    // are freed here rather than owned twice or not at all.
    QMap<QString, QVector<QUserInfo*>> left = members;
    QVector<TreeNode*> nodes;
    for (QAdvisoryGroup* group : groups) {
        if (!group)
            continue;
        TreeNode* node = nodeOf(m_delegate, WaiterSelectorDelegate::kGroupNode, group->orgPin, group);
        group->memberCount = 0;
        group->onlineCount = 0;
        for (QUserInfo* agent : left.take(group->orgPin)) {
            if (!agent)
                continue;
            ++group->memberCount;
            if (agent->status == 1 || agent->status == 3)
                ++group->onlineCount;
            node->appendChild(nodeOf(m_delegate, WaiterSelectorDelegate::kAgentNode, agent->appPin, agent));
        }
        nodes.append(node);
    }
    for (const QVector<QUserInfo*>& agents : left)
        qDeleteAll(agents);
    m_tree->replaceNodes(nodes, true);
}

void WaiterSelectorPopup::search(const QString& text)
{
    if (text.isEmpty()) {
        m_tree->show();
        showEmptyView(false);
        loadOrganisation();
        return;
    }
    const std::shared_ptr<UserService> service = WaiterSelectorDelegate::userService();
    if (!service)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    service->searchOrgUsers(text, 0, false, [alive, this](const QVector<QUserInfo*>& users) {
        if (!alive.lock() || !m_search->isVisible()) {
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
        if (agent)
            nodes.append(nodeOf(m_delegate, WaiterSelectorDelegate::kAgentNode, agent->appPin, agent));
    }
    m_tree->replaceNodes(nodes, true);
    m_tree->setVisible(!nodes.isEmpty());
    showEmptyView(nodes.isEmpty());
}

void WaiterSelectorPopup::showEmptyView(bool shown)
{
    if (!shown) {
        delete m_emptyView;
        m_emptyView = nullptr;
        return;
    }
    if (m_emptyView)
        return;
    m_emptyView = new QWidget(this);
    m_emptyView->setObjectName(QStringLiteral("emptyView"));
    auto* column = new QVBoxLayout(m_emptyView);
    column->addStretch();
    auto* picture = new QLabel(m_emptyView);
    picture->setFixedHeight(DpiTool::scaleDefault(154));
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(QPixmap(QStringLiteral(":/png/base/empty.png"))
                           .scaledToWidth(DpiTool::scaleDefault(154), Qt::SmoothTransformation));
    column->addWidget(picture);
    auto* text = new QLabel(tr("no results found"), m_emptyView);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color:#BFBFBF;"));
    column->addWidget(text);
    column->addStretch();
    m_column->addWidget(m_emptyView, 1);
}

} // namespace vorq
