#include "SessionDelegate.h"

#include "vorq_ui/contacts/ContactsDelegate.h"
#include "vorq_ui/contacts/MoveContactseDialog.h"
#include "vorq_ui/reception/CurrentConsultation.h"
#include "vorq_ui/reception/black/AddBlacklistWidget.h"
#include "vorq_ui/reception/mark/BizTagWidget.h"
#include "vorq_ui/reception/mark/MarkWidget.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/tray/NoReplyBadge.h"

#include "vorq_base/Logger.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/UserService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QCursor>
#include <QDebug>
#include <QPointer>
#include <QToolTip>

namespace vorq {

namespace {

template <typename T>
T* sessionRowData(TreeNode* node)
{
    if (!node || node->nodeType() != SessionBaseCell::kRowNode)
        return nullptr;
    return static_cast<T*>(node->userData);
}

// The tip of the pointer's hover, at the pointer.
void showSessionCellTooltip(const std::shared_ptr<ITreeCell>& cell, TreeNode* node, int area, const QPoint& pointer)
{
    if (!cell || !node)
        return;
    const QString text = cell->tooltipText(area);
    if (!text.isEmpty())
        QToolTip::showText(pointer, UiUtils::plainToolTip(text));
}

} // namespace

// --- SessionBaseDelegate -------------------------------------------------------------------

SessionBaseDelegate::SessionBaseDelegate()
    : m_alive(std::make_shared<WeakFlag>())
{
}

SessionBaseDelegate::~SessionBaseDelegate()
{
    m_alive.reset();
}

int SessionBaseDelegate::cellHeight()
{
    return DpiTool::scaleDefault(layoutMode() == 1 ? 42 : 60);
}

QSize SessionBaseDelegate::cellSizeHint(TreeNode*, const QRect& rect)
{
    return QSize(rect.width(), cellHeight());
}

bool SessionBaseDelegate::cellFillsRow(TreeNode* node) const
{
    return node && node->nodeType() == SessionBaseCell::kRowNode && node->userData;
}

Qt::ItemFlags SessionBaseDelegate::nodeFlags(TreeNode* node)
{
    if (!node)
        return Qt::NoItemFlags;
    if (node->nodeType() == TreeNode::kGroupType)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void SessionBaseDelegate::releaseNodeData(int, void*) {}
void SessionBaseDelegate::leftClicked(Cell, TreeNode*, int) {}
void SessionBaseDelegate::rightClicked(Cell, TreeNode*, int) {}
void SessionBaseDelegate::curNodeChanged(TreeNode*) {}
void SessionBaseDelegate::doubleClicked(Cell, TreeNode*) {}

QSessionInfo SessionBaseDelegate::customerSession(const QString& app, const QString& pin)
{
    QSessionInfo session;
    session.sessionType = QSessionInfo::TypeConsultation;
    session.appID = app;
    session.pin = pin;
    return session;
}

void SessionBaseDelegate::showSessions(TreeWidget* tree, const QVector<const QSessionInfo*>& sessions)
{
    QStringList keys;
    keys.reserve(sessions.size());
    for (const QSessionInfo* session : sessions)
        keys.append(session->sessionID);
    TreeWidget::NodeSync sync;
    sync.make = [&](int at) {
        return new TreeNode(SessionBaseCell::kRowNode, keys.at(at), new QSessionInfo(*sessions.at(at)), nullptr);
    };
    sync.refresh = [&](TreeNode* node, int at) {
        auto* shown = sessionRowData<QSessionInfo>(node);
        if (!shown || *shown == *sessions.at(at))
            return false;
        *shown = *sessions.at(at);
        return true;
    };
    tree->syncNodes(keys, sync);
}

void SessionBaseDelegate::runMenu(Menu* menu)
{
    // Parentless, run from the tree's click, which holds the tree and its page; the entries' dialogs run inside it.
    menu->exec(Menu::openingPoint());
    menu->deleteLater();
}

void SessionBaseDelegate::addContactEntry(Menu& menu, const SessionCellInfo& info)
{
    std::weak_ptr<WeakFlag> alive = m_alive;
    if (info.contactGroup.isEmpty()) {
        menu.setAction(tr("add to contacts"), [alive, info](bool) {
            if (!alive.lock())
                return;
            if (!UserService::canAddFriends(info.app)) {
                Toast::show(0, tr("The customer cannot be added as a contact person"), nullptr, false, 2000);
                return;
            }
            VORQCore::clickBuryingPoint("Tallo_SessionLIst_Add");
            MoveContactseDialog dialog(tr("add to contacts"));
            dialog.setCurInfo(info.app, info.avatar, info.pin, info.contactGroup);
            connect(&dialog, &MoveContactseDialog::sigGroupId, [info](const QString& labelId) {
                if (auto users = fromCore<&VORQCore::userService>())
                    users->setRoster(labelId, info.app, info.pin, [](int code, const QString& message) {
                        qDebug() << "add to contacts   code:" << code << "msg" << message;
                        ContactsDelegate::showFailure(code, message, tr("Add to contacts error!"));
                    });
            });
            // Parentless, inside runMenu's loop.
            dialog.exec();
        });
        return;
    }
    menu.setAction(tr("remark"), [alive, info](bool) {
        if (!alive.lock())
            return;
        VORQCore::clickBuryingPoint("Tallo_SessionLIst_Remark");
        CommonModifyInfoDialog dialog(tr("remark"), tr("remark name"));
        dialog.setContentText(info.name);
        dialog.setCheckEmpty(false);
        connect(&dialog, &CommonModifyInfoDialog::sigText, [info](const QString& text) {
            // An empty remark gives the customer back the pin as a name.
            const QString note = text.isEmpty() ? info.pin : text;
            if (auto users = fromCore<&VORQCore::userService>())
                users->modifyNote(info.app, info.pin, note, [](int code, const QString& message) {
                    qDebug() << "renameLabel   code:" << code << "model.displayName" << message;
                    ContactsDelegate::showFailure(code, message, tr("remark error!"));
                });
        });
        // Parentless, inside runMenu's loop.
        dialog.exec();
    });
}

void SessionBaseDelegate::addMarkTipOffEntries(Menu& menu, const SessionCellInfo& info, const QString& app,
                                               const QString& pin, const QSessionInfo& session, int kind)
{
    std::weak_ptr<WeakFlag> alive = m_alive;
    // The keyboard's way to the mark popup the row's mark opens under the pointer.
    const int flags = info.starredFlag;
    menu.setAction(tr("mark"), [alive, app, pin, flags](bool) {
        if (alive.lock())
            MarkWidget::showMarkWidget(app, pin, flags);
    });
    if (info.starredFlag > 0) {
        menu.setAction(tr("cancel mark"), [alive, app, pin](bool) {
            if (!alive.lock())
                return;
            VORQCore::clickBuryingPoint("Tallo_SessionLIst_MarkClear");
            if (auto waiter = fromCore<&VORQCore::waiterService>())
                waiter->modifyCustomerStarredFlag(app, pin, 0, [](int code, int) {
                    if (code == 1)
                        return;
                    Toast::show(2, tr("Marking failed!"), nullptr, true, 2000);
                    LOG_ERROR("modifyCustomerStarredFlag failed! code:" << code);
                });
        });
    }
    menu.setAction(tr("Report"), [alive, session, kind](bool) {
        if (!alive.lock())
            return;
        VORQCore::clickBuryingPoint("Tallo_SessionLIst_Report");
        if (auto service = fromCore<&VORQCore::sessionService>())
            service->switchSession(session, kind, true);
        emit AppSetting::instance()->sigTipOffCustomer();
    });
}

void SessionBaseDelegate::addBlacklistEntry(Menu& menu, const SessionCellInfo& info, const QString& venderId,
                                            const QString& pin, const QString& sessionID, QWidget* parent)
{
    auto core = VORQCore::shareInstance();
    if (!core || !core->addBlackListEnaable())
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    QPointer<QWidget> host(parent);
    const int blacklist = info.blacklist;
    const bool listed = blacklist != 0;
    menu.setAction(listed ? tr("delete black") : tr("add black"), [alive, host, venderId, pin, sessionID,
                                                                     blacklist, listed](bool) {
        if (!alive.lock())
            return;
        if (!listed)
            VORQCore::clickBuryingPoint("Tallo_SessionLIst_Black");
        auto* popup = new AddBlacklistWidget(host);
        popup->setCustomerInfo(pin, venderId, sessionID, blacklist);
        if (listed)
            popup->showDelBlackWarn();
        else
            popup->checkAddBlackFunction();
    });
}

// --- CustomerDelegate ----------------------------------------------------------------------

CustomerDelegate::CustomerDelegate(QWidget* parent)
    : m_parent(parent)
{
}

ITreeDelegate::Cell CustomerDelegate::createCell(TreeNode*)
{
    return std::make_shared<CustomerCell>();
}

void CustomerDelegate::releaseNodeData(int nodeType, void* data)
{
    if (nodeType == SessionBaseCell::kRowNode && data)
        delete static_cast<QCustomerInfo*>(data);
}

void CustomerDelegate::showTooltip(Cell cell, TreeNode* node, int area)
{
    showSessionCellTooltip(cell, node, area, QCursor::pos());
}

QString CustomerDelegate::accessibleText(TreeNode* node, ITreeCell* cell) const
{
    const QCustomerInfo* customer = sessionRowData<QCustomerInfo>(node);
    if (!customer)
        return QString();
    const auto* customerCell = dynamic_cast<CustomerCell*>(cell);
    const QString name = customerCell ? customerCell->customerName() : QString();
    return name.isEmpty() ? customer->pin : name;
}

void CustomerDelegate::hoverProcess(Cell cell, TreeNode* node, int area, const QRect&)
{
    const QCustomerInfo* customer = sessionRowData<QCustomerInfo>(node);
    auto* customerCell = dynamic_cast<CustomerCell*>(cell.get());
    if (area == SessionBaseCell::SESSION_MARK_ROLE && customer && customerCell)
        MarkWidget::showMarkWidget(customer->appID, customer->pin, customerCell->starredFlag());
}

void CustomerDelegate::leftClicked(Cell cell, TreeNode* node, int area)
{
    if (!node || node->nodeType() != SessionBaseCell::kRowNode)
        return;
    if (area == SessionBaseCell::SESSION_DELETE_BTN_ROLE) {
        qDebug() << "CustomerDelegate SESSION_DELETE_BTN_ROLE";
        return;
    }
    const QCustomerInfo* customer = sessionRowData<QCustomerInfo>(node);
    if (!customer)
        return;
    const QString app = customer->appID;
    const QString pin = customer->pin;
    if (auto service = fromCore<&VORQCore::sessionService>())
        service->switchSession(customerSession(app, pin), 0, true);
    auto* customerCell = dynamic_cast<CustomerCell*>(cell.get());
    if (area == SessionBaseCell::SESSION_MARK_ROLE && customerCell)
        MarkWidget::showMarkWidget(app, pin, customerCell->starredFlag());
}

void CustomerDelegate::rightClicked(Cell cell, TreeNode* node, int)
{
    const QCustomerInfo* customer = sessionRowData<QCustomerInfo>(node);
    auto* customerCell = dynamic_cast<CustomerCell*>(cell.get());
    if (customer && customerCell && customerCell->cellInfo())
        showSessionRightMenu(*customerCell->cellInfo(), *customer);
}

void CustomerDelegate::curNodeChanged(TreeNode* node)
{
    if (const QCustomerInfo* customer = sessionRowData<QCustomerInfo>(node))
        if (auto service = fromCore<&VORQCore::sessionService>())
            service->switchSession(customerSession(customer->appID, customer->pin), 0, true);
}

void CustomerDelegate::doubleClicked(Cell, TreeNode* node)
{
    const QCustomerInfo* customer = sessionRowData<QCustomerInfo>(node);
    auto service = fromCore<&VORQCore::sessionService>();
    if (!customer || !service)
        return;
    const QSessionInfo session = customerSession(customer->appID, customer->pin);
    service->moveToConsulting(session, true);
    service->switchPanel(1, session, true);
}

void CustomerDelegate::showSessionRightMenu(SessionCellInfo info, QCustomerInfo customer)
{
    // A mark popup open takes the clicks of this list.
    if (MarkWidget::isShowing())
        return;
    auto* menu = new Menu(106, 14);
    menu->setStyleSheet(QStringLiteral("QMenu::item{ height:%1px;padding-left:%2px;}")
                            .arg(DpiTool::scaleDefault(32))
                            .arg(DpiTool::scaleDefault(12)));
    const QSessionInfo session = customerSession(customer.appID, customer.pin);
    addContactEntry(*menu, info);
    addMarkTipOffEntries(*menu, info, customer.appID, customer.pin, session, 0);
    auto core = VORQCore::shareInstance();
    addBlacklistEntry(*menu, info, core ? QString::fromStdString(core->getVenderId()) : QString(), customer.pin,
                      QString(), m_parent);
    auto waiter = fromCore<&VORQCore::waiterService>();
    if (waiter && !waiter->designerVenderID().empty()) {
        std::weak_ptr<WeakFlag> alive = m_alive;
        menu->setAction(tr("Consultation"), [alive, session](bool) {
            if (!alive.lock())
                return;
            if (auto service = fromCore<&VORQCore::sessionService>()) {
                service->moveToConsulting(session, false);
                service->switchSession(session, 1, false);
            }
        });
    }
    runMenu(menu);
}

// --- SessionDelegate -----------------------------------------------------------------------

SessionDelegate::SessionDelegate(int listKind, QWidget* parent)
    : m_listKind(listKind)
    , m_parent(parent)
{
}

ITreeDelegate::Cell SessionDelegate::createCell(TreeNode*)
{
    auto cell = std::make_shared<SessionCell>();
    cell->setListKind(m_listKind);
    return cell;
}

void SessionDelegate::releaseNodeData(int nodeType, void* data)
{
    if (nodeType == SessionBaseCell::kRowNode && data)
        delete static_cast<QSessionInfo*>(data);
}

void SessionDelegate::showTooltip(Cell cell, TreeNode* node, int area)
{
    showSessionCellTooltip(cell, node, area, QCursor::pos());
}

QString SessionDelegate::accessibleText(TreeNode* node, ITreeCell* cell) const
{
    const QSessionInfo* session = sessionRowData<QSessionInfo>(node);
    if (!session)
        return QString();
    const auto* sessionCell = dynamic_cast<SessionCell*>(cell);
    const QString name = sessionCell ? sessionCell->customerName() : QString();
    // The counts as the row draws them: unread on the current lists, the wait on the first.
    const NoReplyBadge wait = m_listKind == 1 && session->noReplyTime != 0
                                  ? noReplyBadge(NoReplyBadgeStyle::TrayMessage, qint64(session->noReplyTime),
                                                 qint64(TimeCorrector::currentTimestamp()))
                                  : NoReplyBadge();
    return customerRowText(name.isEmpty() ? session->pin : name, m_listKind != 3 ? session->unreadCount : 0, wait);
}

void SessionDelegate::hoverProcess(Cell cell, TreeNode* node, int area, const QRect&)
{
    const QSessionInfo* session = sessionRowData<QSessionInfo>(node);
    auto* sessionCell = dynamic_cast<SessionCell*>(cell.get());
    if (area == SessionBaseCell::SESSION_MARK_ROLE && session && sessionCell)
        MarkWidget::showMarkWidget(session->appID, session->pin, sessionCell->starredFlag());
}

void SessionDelegate::leftClicked(Cell cell, TreeNode* node, int area)
{
    const QSessionInfo* found = sessionRowData<QSessionInfo>(node);
    if (!found)
        return;
    const QSessionInfo session = *found;
    if (area == SessionBaseCell::SESSION_DELETE_BTN_ROLE) {
        emit sigDeleteNode(session);
        return;
    }
    if (area == SessionBaseCell::SESSION_BIZ_TAG_ROLE || area == SessionBaseCell::SESSION_ADD_BIZ_TAG_ROLE) {
        auto sessionCell = std::dynamic_pointer_cast<SessionCell>(cell);
        auto waiter = fromCore<&VORQCore::waiterService>();
        if (!sessionCell || !sessionCell->cellInfo() || session.sid.isEmpty() || !waiter)
            return;
        // The chip lies in the row's middle: a click there opens the customer's chat too,
        // and the popup is for the chat the agent then sees.
        if (session.sessionType == QSessionInfo::TypeConsultation)
            if (auto service = fromCore<&VORQCore::sessionService>())
                if (service->receptionSessionID() != session.sessionID)
                    service->switchSession(session, m_listKind, true);
        BizTagWidget::showBizTagWidget(session.sid, session.pin, sessionCell->cellInfo()->bizTags,
                                       waiter->querySkuIdBySid(session.sid), session.venderID);
        if (BizTagWidget* popup = BizTagWidget::instance()) {
            // The cell may be bound to another row by the time the agent answers.
            std::weak_ptr<SessionCell> weakCell = sessionCell;
            const QString binding = sessionCell->binding();
            connect(popup, &BizTagWidget::sigBizTagChanged, popup,
                    [weakCell, binding, sid = session.sid](QString changed, QCustomerBizTags tags) {
                        auto shown = weakCell.lock();
                        if (shown && shown->binding() == binding && changed == sid)
                            shown->setBizTags(tags);
                    });
        }
        return;
    }
    if (session.sessionType == QSessionInfo::TypeConsultation)
        if (auto service = fromCore<&VORQCore::sessionService>())
            service->switchSession(session, m_listKind, true);
}

void SessionDelegate::rightClicked(Cell cell, TreeNode* node, int)
{
    const QSessionInfo* session = sessionRowData<QSessionInfo>(node);
    auto* sessionCell = dynamic_cast<SessionCell*>(cell.get());
    if (session && sessionCell && sessionCell->cellInfo())
        showSessionRightMenu(*sessionCell->cellInfo(), *session);
}

void SessionDelegate::curNodeChanged(TreeNode* node)
{
    const QSessionInfo* session = sessionRowData<QSessionInfo>(node);
    if (session && session->sessionType == QSessionInfo::TypeConsultation)
        if (auto service = fromCore<&VORQCore::sessionService>())
            service->switchSession(*session, m_listKind, true);
}

void SessionDelegate::escEventAction(TreeNode* node)
{
    // Escape ends the open consultation only, never another row the list holds current.
    if (node && node->userData && node->nodeType() == SessionBaseCell::kRowNode
        && CurrentConsultation::instance().isOpen(static_cast<QSessionInfo*>(node->userData)->sessionID))
        emit sigDeleteNode(*static_cast<QSessionInfo*>(node->userData));
}

void SessionDelegate::doubleClicked(Cell, TreeNode* node)
{
    const QSessionInfo* session = sessionRowData<QSessionInfo>(node);
    auto service = fromCore<&VORQCore::sessionService>();
    if (!session || !service)
        return;
    service->moveToConsulting(*session, true);
    service->switchPanel(1, *session, true);
}

void SessionDelegate::showSessionRightMenu(SessionCellInfo info, QSessionInfo session)
{
    auto* menu = new Menu(106, 14);
    menu->setStyleSheet(QStringLiteral("QMenu::item{ height:%1px;padding-left:%2px;}")
                            .arg(DpiTool::scaleDefault(32))
                            .arg(DpiTool::scaleDefault(12)));
    addContactEntry(*menu, info);
    std::weak_ptr<WeakFlag> alive = m_alive;
    QPointer<SessionDelegate> self(this);
    menu->setAction(tr("delete"), [alive, self, session](bool) {
        if (!alive.lock() || !self)
            return;
        VORQCore::clickBuryingPoint("Tallo_SessionLIst_Delete");
        emit self->sigDeleteNode(session);
    });
    addMarkTipOffEntries(*menu, info, session.appID, session.pin, session, m_listKind);
    addBlacklistEntry(*menu, info, session.venderID, session.pin, session.sessionID, m_parent);
    runMenu(menu);
}

} // namespace vorq
