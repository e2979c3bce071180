#include "GroupSessionList.h"

#include "tree/GroupSessionDelegate.h"
#include "vorq_base/Logger.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/reception/CurrentConsultation.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QVBoxLayout>

namespace vorq {

namespace {

constexpr int kGroupSessionListKind = 4;

} // namespace

GroupSessionList::GroupSessionList(QWidget* parent)
    : QWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
{
}

GroupSessionList::~GroupSessionList()
{
    m_alive.reset();
    if (m_listToken) {
        if (const std::shared_ptr<SessionService> sessions = fromCore<&VORQCore::sessionService>())
            sessions->removeSessionListListener(kGroupSessionListKind, m_listToken);
    }
}

void GroupSessionList::init()
{
    initUi();
    addSessionListObserver();
    // The input box's Escape is not connected: typing must never remove a session.
    AppSetting* settings = AppSetting::instance();
    connect(settings, &AppSetting::sigSwitchPrevSession, this, &GroupSessionList::slotSwitchPrevSession);
    connect(settings, &AppSetting::sigSwitchNextSession, this, &GroupSessionList::slotSwitchNextSession);
}

void GroupSessionList::initUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    auto* delegate = new GroupSessionDelegate;
    connect(delegate, &GroupSessionDelegate::sigDeleteNode, this, &GroupSessionList::slotDeleteSession);
    m_tree = new TreeWidget(delegate, this);
    // A click on a row opens its chat, whose input box takes the keyboard: the list takes
    // it by Tab and by a right click, and the box keeps its caret through the click.
    m_tree->setFocusPolicy(Qt::TabFocus);
    Accessibility::nameTranslated(m_tree, staticMetaObject.className(), QT_TR_NOOP("Group chats"));
    m_tree->init();
    m_tree->setIndentation(0);
    layout->addWidget(m_tree);
    m_rowFollower = new CurrentRowFollower({m_tree}, this);
}

void GroupSessionList::addSessionListObserver()
{
    const std::shared_ptr<SessionService> sessions = fromCore<&VORQCore::sessionService>();
    if (!sessions)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    auto deliver = [alive, this](std::vector<QSessionInfo> list, int, int) {
        if (alive.lock())
            sessionTreeInit(list);
    };
    m_listToken = sessions->addSessionListListener(kGroupSessionListKind, std::move(deliver));
}

void GroupSessionList::sessionTreeInit(const std::vector<QSessionInfo>& sessions)
{
    QStringList keys;
    keys.reserve(int(sessions.size()));
    for (const QSessionInfo& session : sessions)
        keys.append(session.sessionID);
    // Kept rows keep their cells, so a delivery registers no group observer again.
    TreeWidget::NodeSync sync;
    sync.make = [&](int at) {
        auto* row = new GroupSessionRow;
        row->takeSession(sessions[std::size_t(at)]);
        return new TreeNode(GroupSessionDelegate::kSessionNode, keys.at(at), row, nullptr);
    };
    sync.refresh = [&](TreeNode* node, int at) {
        GroupSessionRow* row = GroupSessionDelegate::rowOf(node);
        return row && row->takeSession(sessions[std::size_t(at)]);
    };
    m_tree->syncNodes(keys, sync);
    switchCurSession();
}

void GroupSessionList::switchCurSession()
{
    if (m_rowFollower)
        m_rowFollower->follow();
}

void GroupSessionList::slotDeleteSession(QSessionInfo sessionInfo)
{
    CommonTipDialog question(ConfirmCancelButtons);
    question.setTipInfo(tr("Confirm to delete the current contact and its chat history?"), Qt::PlainText);
    bool confirmed = false;
    connect(&question, &CommonTipDialog::sigConfirm, this, [&confirmed] { confirmed = true; });
    NestedLoop loop(this);
    question.exec();
    if (!loop.openerGone() && confirmed)
        removeConfirmed(sessionInfo);
}

void GroupSessionList::removeConfirmed(const QSessionInfo& session)
{
    const std::shared_ptr<SessionService> sessions = fromCore<&VORQCore::sessionService>();
    if (!sessions)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    sessions->removeSessionModel(session, [alive, session](int code, QSessionInfo next) {
        if (!alive.lock())
            return;
        if (code != 1) {
            LOG_WARN("group session not removed, code " << code);
            return;
        }
        const std::shared_ptr<SessionService> service = fromCore<&VORQCore::sessionService>();
        // The removed session was open: its neighbour in the list takes its place.
        if (service && CurrentConsultation::instance().isOpen(session.sessionID) && !next.sessionID.isEmpty())
            service->switchSession(next, 0, true);
    });
}

void GroupSessionList::slotSwitchPrevSession()
{
    if (m_tree)
        m_tree->switchPrevNode();
}

void GroupSessionList::slotSwitchNextSession()
{
    if (m_tree)
        m_tree->switchNextNode();
}

} // namespace vorq
