/*
 * Feeds the contact tree with row sizes, flags and texts, and turns its clicks and keys into
 * menus, dialogs and service calls. A right click picks a menu by node type; its actions mostly
 * open a dialog, whose signal sends a request to UserService, and the answer ends in showFailure.
 * A double click or an activating key goes straight to SessionService. Services are looked up at
 * the moment of use, and a missing one means that nothing is sent. Menus run nested event loops,
 * so their actions hold a weak flag that expires with the delegate.
 */
#include "ContactsDelegate.h"

#include "ContactsCell.h"
#include "MoveContactseDialog.h"
#include "vorq_base/TextUtils.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"

#include <QCursor>
#include <QToolTip>

namespace vorq {

namespace {

// The label every agent has, which keeps its name and cannot go.
const char kDefaultLabel[] = "1";

// Blocks in the dialog's own event loop until the agent closes it, so other events, even the end
// of the page, may be handled before it returns.
void showTip(const QString& text)
{
    CommonTipDialog tip(ConfirmButton);
    // Plain text, because the tip may carry a message or a name from outside, whose tags would
    // otherwise be read as formatting.
    tip.setTipInfo(text, Qt::PlainText);
    // No parent, and nothing of anyone's is touched after it.
    tip.exec();
}

} // namespace

ContactsDelegate::ContactsDelegate()
    : m_alive(std::make_shared<WeakFlag>())
{
}

ContactsDelegate::~ContactsDelegate()
{
    // Ends the only strong reference: a menu action chosen after this finds its weak flag expired
    // and does nothing.
    m_alive.reset();
}

// Uses no state of a delegate, so an answer that comes after the page has closed can still be
// shown. On a failure it returns only once the tip is closed.
bool ContactsDelegate::showFailure(int code, const QString& message, const QString& fallback)
{
    if (code == 1)
        return false;
    showTip(UiUtils::refusalText(fallback, message));
    return true;
}

int ContactsDelegate::cellHeight()
{
    return DpiTool::scaleDefault(32);
}

QSize ContactsDelegate::cellSizeHint(TreeNode* node, const QRect& rect)
{
    // Before DPI scaling a row without a node is 50 high, a label 32, the value cellHeight gives
    // too, and a contact 60.
    if (!node)
        return QSize(rect.width(), DpiTool::scaleDefault(50));
    return QSize(rect.width(), DpiTool::scaleDefault(node->nodeType() == kLabelNode ? 32 : 60));
}

ITreeDelegate::Cell ContactsDelegate::createCell(TreeNode*)
{
    // The cell derives from enable_shared_from_this, so a shared_ptr has to own it from the start;
    // shared_from_this would fail on a cell made otherwise.
    return std::make_shared<ContactsCell>();
}

Qt::ItemFlags ContactsDelegate::nodeFlags(TreeNode* node)
{
    if (!node)
        return Qt::NoItemFlags;
    // A label stays enabled for its menu but cannot become the selected row.
    if (node->nodeType() == kLabelNode)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void ContactsDelegate::releaseNodeData(int nodeType, void* data)
{
    // Deleting through a void pointer is undefined, so the node type has to name the real class.
    // It must match what the node was filled with: a QTeamInfo under 1, a QUserInfo under 2. Data
    // of another type is left alone.
    if (nodeType == kLabelNode)
        delete static_cast<QTeamInfo*>(data);
    else if (nodeType == kContactNode)
        delete static_cast<QUserInfo*>(data);
}

QString ContactsDelegate::accessibleText(TreeNode* node, ITreeCell*) const
{
    if (!node || !node->userData)
        return QString();
    if (node->nodeType() == kLabelNode)
        return static_cast<const QTeamInfo*>(node->userData)->teamName;
    if (node->nodeType() != kContactNode)
        return QString();
    const auto* contact = static_cast<const QUserInfo*>(node->userData);
    // The joined form needs both parts: user "li" of shop "Books" reads as li@Books, but with
    // either part empty the display name is read instead.
    if (!contact->userName.isEmpty() && !contact->shopName.isEmpty())
        return contact->userName + QStringLiteral("@") + contact->shopName;
    return contact->showName;
}

void ContactsDelegate::showTooltip(Cell cell, TreeNode* node, int area)
{
    if (!cell || !node || area != ContactsCell::kNameArea)
        return;
    QToolTip::showText(QCursor::pos(), UiUtils::plainToolTip(cell->tooltipText(area)));
}

void ContactsDelegate::rightClicked(Cell, TreeNode* node, int)
{
    if (!node || !node->userData)
        return;
    // The record belongs to the node and can be freed if the tree is rebuilt while the menu is
    // open, which is why the menu actions capture it by value.
    if (node->nodeType() == kLabelNode)
        showLabelMenu(*static_cast<const QTeamInfo*>(node->userData));
    else if (node->nodeType() == kContactNode)
        showContactMenu(*static_cast<const QUserInfo*>(node->userData));
}

void ContactsDelegate::doubleClicked(Cell, TreeNode* node)
{
    if (!node || node->nodeType() != kContactNode || !node->userData)
        return;
    const std::shared_ptr<SessionService> sessions = fromCore<&VORQCore::sessionService>();
    if (!sessions)
        return;
    const auto* contact = static_cast<const QUserInfo*>(node->userData);
    QSessionInfo session;
    session.appID = contact->app;
    session.pin = contact->pin;
    // Type 1 switches straight to a session of type 1; type 4 is first moved to consulting and
    // then switched to. Contacts of other types have no effect here. The order for type 4 is that
    // of consult, which passes false where this passes true.
    if (contact->userType == 1) {
        session.sessionType = 1;
        sessions->switchSession(session, 6, true);
    } else if (contact->userType == 4) {
        session.sessionType = 4;
        sessions->moveToConsulting(session, true);
        sessions->switchSession(session, 1, true);
    }
}

void ContactsDelegate::showLabelMenu(const QTeamInfo& label)
{
    auto* menu = new Menu(95, 14);
    // The actions call static methods, so the flag protects no member: it keeps a choice from
    // taking effect once the delegate is gone.
    std::weak_ptr<WeakFlag> alive = m_alive;
    menu->setAction(tr("add new group"), [alive](bool) {
        if (alive.lock())
            addLabel();
    });
    menu->setAction(tr("rename group"), [alive, label](bool) {
        if (alive.lock())
            renameLabel(label);
    });
    menu->setAction(tr("delete group"), [alive, label](bool) {
        if (alive.lock())
            removeLabel(label);
    });
    // Parentless, run from the tree's click, which holds the tree and its page; only the
    // weak flag is read after it.
    menu->exec(Menu::openingPoint());
    // Deleted later from the event loop, so that a signal of the menu still being delivered can
    // finish first.
    menu->deleteLater();
}

void ContactsDelegate::showContactMenu(const QUserInfo& contact)
{
    auto* menu = new Menu(95, 14);
    std::weak_ptr<WeakFlag> alive = m_alive;
    menu->setAction(tr("remark"), [alive, contact](bool) {
        if (alive.lock())
            remark(contact);
    });
    menu->setAction(tr("move to"), [alive, contact](bool) {
        if (alive.lock())
            moveContact(contact);
    });
    menu->setAction(tr("delete"), [alive, contact](bool) {
        if (alive.lock())
            removeContact(contact);
    });
    // Decided once, while the menu is built. The consult method does not check again, so another
    // caller has to ask canConsult first.
    if (canConsult(contact)) {
        menu->setAction(tr("Consultation"), [alive, contact](bool) {
            if (alive.lock())
                consult(contact);
        });
    }
    // Parentless, run from the tree's click, which holds the tree and its page; only the
    // weak flag is read after it.
    menu->exec(Menu::openingPoint());
    menu->deleteLater();
}

void ContactsDelegate::addLabel()
{
    CommonModifyInfoDialog dialog(tr("add group name"), tr("group name"));
    connect(&dialog, &CommonModifyInfoDialog::sigText, [](const QString& name) {
        // Looked up when the name is given, not when the dialog opens, since the service may have
        // gone in between. The answer's callback captures nothing, so it may outlive the dialog.
        if (const std::shared_ptr<UserService> users = fromCore<&VORQCore::userService>()) {
            users->addLabel(name, [](int code, const QString& message) {
                showFailure(code, message, tr("add group name error!"));
            });
        }
    });
    // Parentless, run from the menu inside the tree's click.
    dialog.exec();
}

void ContactsDelegate::renameLabel(const QTeamInfo& label)
{
    // Compared by ID, not by name: a label that is merely called "1" can still be renamed.
    if (label.teamID == QLatin1String(kDefaultLabel)) {
        showTip(tr("Default group, you cannot rename it!"));
        return;
    }
    CommonModifyInfoDialog dialog(tr("rename group name"), tr("group name"));
    dialog.setContentText(label.teamName);
    // Only the ID is captured, as the request needs nothing else of the old label.
    const QString labelId = label.teamID;
    connect(&dialog, &CommonModifyInfoDialog::sigText, [labelId](const QString& name) {
        if (const std::shared_ptr<UserService> users = fromCore<&VORQCore::userService>()) {
            users->renameLabel(labelId, name, [](int code, const QString& message) {
                showFailure(code, message, tr("rename group name error!"));
            });
        }
    });
    // Parentless, run from the menu inside the tree's click.
    dialog.exec();
}

void ContactsDelegate::removeLabel(const QTeamInfo& label)
{
    // The same ID test as in renameLabel, made before the question so that the agent is not asked
    // to confirm what is then refused.
    if (label.teamID == QLatin1String(kDefaultLabel)) {
        showTip(tr("Default group, you cannot delete it!"));
        return;
    }
    // The label goes with its contacts: the agent confirms first.
    CommonTipDialog ask(ConfirmCancelButtons);
    ask.setTipInfo(tr("Are you sure you want to delete the group \"%1\" and its contacts?").arg(label.teamName),
                   Qt::PlainText);
    const QString labelId = label.teamID;
    // Only the confirm signal leads to the request; nothing is connected for a cancel.
    connect(&ask, &CommonTipDialog::sigConfirm, [labelId] {
        if (const std::shared_ptr<UserService> users = fromCore<&VORQCore::userService>()) {
            users->removeLabel(labelId, [](int code, const QString& message) {
                showFailure(code, message, tr("delete group error!"));
            });
        }
    });
    // Parentless, run from the menu inside the tree's click.
    ask.exec();
}

void ContactsDelegate::remark(const QUserInfo& contact)
{
    CommonModifyInfoDialog dialog(tr("remark"), tr("remark name"));
    // Empty text must get through, since clearing the remark is a valid answer. The slot below
    // turns it into the pin: for pin "li01" an emptied field sends the note "li01".
    dialog.setCheckEmpty(false);
    dialog.setContentText(contact.showName);
    connect(&dialog, &CommonModifyInfoDialog::sigText, [contact](const QString& text) {
        const QString note = text.isEmpty() ? contact.pin : text;
        if (const std::shared_ptr<UserService> users = fromCore<&VORQCore::userService>()) {
            users->modifyNote(contact.app, contact.pin, note, [](int code, const QString& message) {
                showFailure(code, message, tr("remark name error!"));
            });
        }
    });
    // Parentless, run from the menu inside the tree's click.
    dialog.exec();
}

void ContactsDelegate::moveContact(const QUserInfo& contact)
{
    MoveContactseDialog dialog(tr("move contacts"));
    // The contact's present label goes only to the dialog. The request below names the chosen
    // label, with the app and pin to identify the contact.
    dialog.setCurInfo(contact.app, contact.avatar, contact.pin, contact.teamID);
    connect(&dialog, &MoveContactseDialog::sigGroupId, [contact](const QString& labelId) {
        if (const std::shared_ptr<UserService> users = fromCore<&VORQCore::userService>()) {
            users->setRoster(labelId, contact.app, contact.pin, [](int code, const QString& message) {
                showFailure(code, message, tr("move contacts error!"));
            });
        }
    });
    // Parentless, run from the menu inside the tree's click.
    dialog.exec();
}

void ContactsDelegate::removeContact(const QUserInfo& contact)
{
    CommonTipDialog ask(ConfirmCancelButtons);
    ask.setTipInfo(tr("Are you sure you want to delete the contact?"), Qt::PlainText);
    connect(&ask, &CommonTipDialog::sigConfirm, [contact] {
        if (const std::shared_ptr<UserService> users = fromCore<&VORQCore::userService>()) {
            // The removal names the label as well as the app and pin, all as they were when the
            // menu opened.
            users->removeRoster(contact.teamID, contact.app, contact.pin, [](int code, const QString& message) {
                showFailure(code, message, tr("delete contact error!"));
            });
        }
    });
    // Parentless, run from the menu inside the tree's click.
    ask.exec();
}

bool ContactsDelegate::canConsult(const QUserInfo& contact)
{
    const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    // The app ID must pass this test and the waiter's designerVenderID must be set. With no core
    // or no waiter service the answer is no, so the menu simply lacks the entry.
    if (!core || !TextUtils::isCusomerAppID(contact.app.toStdString()))
        return false;
    const std::shared_ptr<WaiterService> waiter = core->waiterService();
    return waiter && !waiter->designerVenderID().empty();
}

void ContactsDelegate::consult(const QUserInfo& contact)
{
    const std::shared_ptr<SessionService> sessions = fromCore<&VORQCore::sessionService>();
    if (!sessions)
        return;
    QSessionInfo session;
    session.sessionType = 4;
    session.appID = contact.app;
    session.pin = contact.pin;
    // Moved before it is switched to, and with session type 4 whatever the contact's userType is,
    // unlike a double click, which goes by that type.
    sessions->moveToConsulting(session, false);
    sessions->switchSession(session, 1, false);
}

void ContactsDelegate::keyActivated(Cell cell, TreeNode* node)
{
    // The keyboard's double click: a single click only chooses the row.
    doubleClicked(cell, node);
}

} // namespace vorq
