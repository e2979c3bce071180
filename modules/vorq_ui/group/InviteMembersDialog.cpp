/*
 * Lets the user collect people from two tabs or a search and invite them to a group in one
 * request. Candidates come from the user service and picks are copied into a second tree, so they
 * outlive a change of tab or search. The candidate delegate holds the picked keys and the selected
 * tree holds the people to send; the two must change together, which the select and deselect slots
 * see to. Answers may come late: a weak flag tells whether the dialog still exists, and a serial
 * number whether a candidate list is still wanted.
 */
#include "InviteMembersDialog.h"

#include "GroupRows.h"
#include "InviteMembersDelegate.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ElidedLabelEx.h"
#include "vorq_ui_base/NavBars.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/SingleDialog.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vorq {

namespace {

const int kCustomerLimit = 1000;
const int kCustomerSearchLimit = 100;
const int kInviteToastMs = 2000;

using OpenInvite = SingleDialog<InviteMembersDialog>;

// The node key is personKey, which is what slotDeselectUser later removes by. The node takes over
// the user, and the delegate deletes it in releaseNodeData.
TreeNode* personNode(ITreeDelegate* delegate, QUserInfo* user)
{
    auto* node = new TreeNode(InviteMembersDelegate::kUserNode,
                              InviteMembersDelegate::personKey(user->app, user->pin), user, nullptr);
    node->setTreeDelegate(delegate);
    return node;
}

} // namespace

InviteMembersDialog* InviteMembersDialog::openDialog(int groupType, const QString& groupId, QWidget* parent)
{
    // An invite window that is still held is closed first, and its sigClosed is sent by hand here,
    // as cancelAction does for a normal end.
    if (InviteMembersDialog* old = OpenInvite::take()) {
        emit old->sigClosed();
        old->close();
    }
    auto* dialog = new InviteMembersDialog(parent);
    // The flags are changed before show(), because setWindowFlags hides a widget that is already
    // visible.
    dialog->setWindowFlags(dialog->windowFlags() | Qt::Tool);
    dialog->initUi();
    OpenInvite::hold(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Runs after initUi, since the answer with the members uses the candidate delegate and tree
    // created there.
    dialog->setGroup(groupType, groupId);
    dialog->show();
    return dialog;
}

InviteMembersDialog* InviteMembersDialog::currentDialog()
{
    return OpenInvite::current();
}

InviteMembersDialog::InviteMembersDialog(QWidget* parent)
    : DialogBase(false, parent, true)
    , m_alive(std::make_shared<WeakFlag>())
{
}

InviteMembersDialog::~InviteMembersDialog()
{
    // Dropped first, so that from here on the lock in a pending callback fails and the callback
    // leaves the dialog alone.
    m_alive.reset();
    // Covers a window that ends without cancelAction, such as one closed from its title bar; after
    // cancelAction this is a second call for the same dialog.
    OpenInvite::leave(this);
}

QString InviteMembersDialog::countText() const
{
    return m_count->text();
}

void InviteMembersDialog::initUi()
{
    setFixedSize(DpiTool::scaleDefault(QSize(750, 620)));
    setTitleName(tr("Invite group members"), 14);
    auto* content = new QHBoxLayout;
    content->setContentsMargins(DpiTool::scaleDefault(5), DpiTool::scaleDefault(2), DpiTool::scaleDefault(5),
                                DpiTool::scaleDefault(2));
    content->setSpacing(DpiTool::scaleDefault(8));
    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    content->addLayout(left);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color:#EFF3FF;"));
    content->addWidget(line);
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    content->addLayout(right);
    addContentLayout(content);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(DpiTool::scaleDefault(15), 0, DpiTool::scaleDefault(15), 0);
    bottom->setSpacing(DpiTool::scaleDefault(10));
    bottom->addStretch();
    auto* cancel = new PushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancleBtn"));
    UiUtils::sizeTextButton(cancel, 70, 28);
    connect(cancel, &QPushButton::clicked, this, &InviteMembersDialog::cancelAction);
    bottom->addWidget(cancel);
    m_confirm = new PushButton(tr("Confirm"), this);
    m_confirm->setObjectName(QStringLiteral("confirmBtn"));
    UiUtils::sizeTextButton(m_confirm, 70, 28);
    connect(m_confirm, &QPushButton::clicked, this, &InviteMembersDialog::slotConfirm);
    bottom->addWidget(m_confirm);
    addBottomLayout(DpiTool::scaleDefault(46), bottom);

    // The columns were placed in the content layout above, left first, so the order of these two
    // calls does not affect where they appear.
    initRightLayout(right);
    initLeftLayout(left);
}

void InviteMembersDialog::initLeftLayout(QVBoxLayout* column)
{
    auto* tabs = new HorizontalNavBar(this);
    tabs->setObjectName(QStringLiteral("inviteTabs"));
    tabs->setFixedHeight(DpiTool::scaleDefault(40));
    tabs->setSpacing(DpiTool::scaleDefault(10));
    tabs->setContentsMargins(DpiTool::scaleDefault(10), 0, DpiTool::scaleDefault(10), 0);
    auto* customers = new PushButton(tr("Customers"), tabs);
    customers->setObjectName(QStringLiteral("customersTab"));
    // 70 cuts the word off in the default font.
    customers->setFixedWidth(DpiTool::scaleDefault(80));
    customers->setFont(UiUtils::getDefaultFont(12, 50));
    tabs->addButton(customers, kCustomersTab);
    auto* organisation = new PushButton(tr("Organization"), tabs);
    organisation->setObjectName(QStringLiteral("organisationTab"));
    organisation->setFixedWidth(DpiTool::scaleDefault(90));
    organisation->setFont(UiUtils::getDefaultFont(12, 50));
    tabs->addButton(organisation, kOrganisationTab);
    tabs->addHorStretch();
    connect(tabs, &HorizontalNavBar::sigButtonClicked, this, &InviteMembersDialog::slotNavBarSwitch);
    column->addWidget(tabs);

    m_search = new SearchFrame(this);
    m_search->setObjectName(QStringLiteral("searchFrame"));
    m_search->setPlaceholderText(tr("search key"));
    m_search->setFixedHeight(DpiTool::scaleDefault(32));
    connect(m_search, &SearchFrame::sigTextChanged, this, &InviteMembersDialog::slotSearchTextChanged);
    column->addWidget(m_search);

    m_candidateDelegate = new InviteMembersDelegate(1);
    connect(m_candidateDelegate, &InviteMembersDelegate::sigSelectedUser, this, &InviteMembersDialog::slotSelectedUser);
    connect(m_candidateDelegate, &InviteMembersDelegate::sigDeselectUser, this, &InviteMembersDialog::slotDeselectUser);
    m_candidates = new TreeWidget(m_candidateDelegate, this);
    m_candidates->setObjectName(QStringLiteral("candidateTree"));
    Accessibility::nameTranslated(m_candidates, staticMetaObject.className(), QT_TR_NOOP("Who can be invited"));
    column->addWidget(m_candidates);
    m_noResults = new EmptyWidget(tr("no results found"), 100, QStringLiteral(":/png/base/empty.png"), this);
    m_noResults->setObjectName(QStringLiteral("noResults"));
    m_noResults->hide();
    column->addWidget(m_noResults);
    // Kept last: choosing a tab leads to slotNavBarSwitch, and the load it starts uses
    // m_candidates and m_noResults, which must exist by then.
    tabs->setChecked(kCustomersTab);
}

void InviteMembersDialog::initRightLayout(QVBoxLayout* column)
{
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("countLabel"));
    m_count->setFont(UiUtils::getDefaultFont(12, 50));
    m_count->setFixedHeight(DpiTool::scaleDefault(22));
    column->addWidget(m_count);
    m_selectedDelegate = new InviteMembersDelegate(2);
    // Goes to slotDeselectMember, not slotDeselectUser: a double click on this side must also
    // clear the pick held by the candidate delegate.
    connect(m_selectedDelegate, &InviteMembersDelegate::sigDeselectUser, this,
            &InviteMembersDialog::slotDeselectMember);
    m_selected = new TreeWidget(m_selectedDelegate, this);
    m_selected->setObjectName(QStringLiteral("selectedTree"));
    Accessibility::nameTranslated(m_selected, staticMetaObject.className(), QT_TR_NOOP("Selected"));
    m_selected->setFixedWidth(DpiTool::scaleDefault(360));
    column->addWidget(m_selected);
    m_nobodySelected = new EmptyWidget(tr("No selected contact"), 100, QStringLiteral(":/png/base/empty.png"), this);
    m_nobodySelected->setObjectName(QStringLiteral("nobodySelected"));
    m_nobodySelected->setFixedWidth(DpiTool::scaleDefault(360));
    column->addWidget(m_nobodySelected);
    // Needs the label, the tree and the empty view, so it follows their creation; with nobody
    // picked it shows the empty view in place of the tree.
    updateSelectedCount();
}

// Stores the group the invitation goes to and asks for its members, so they can be shown as not
// pickable. Until the answer comes, or if there is no service, members look like other candidates.
void InviteMembersDialog::setGroup(int groupType, const QString& groupId)
{
    m_groupType = groupType;
    m_groupId = groupId;
    const std::shared_ptr<GroupService> service = fromCore<&VORQCore::groupService>();
    if (!service)
        return;
    // The members with their applications: a pin alone could name a stranger.
    std::weak_ptr<WeakFlag> alive = m_alive;
    service->searchGroupMember(groupId, QString(), 0,
                               [alive, this](const QString& answered, int, const QVector<QGroupMemberInfo*>& members) {
                                   QSet<QString> keys;
                                   for (const QGroupMemberInfo* member : members)
                                       if (member)
                                           keys.insert(InviteMembersDelegate::personKey(member->app, member->pin));
                                   // The callback owns the members, so they are freed before the
                                   // checks below can return; the keys are plain strings and stay
                                   // valid.
                                   qDeleteAll(members);
                                   // The flag is tested before m_groupId is read, as the dialog
                                   // may be gone. An answer for another group than the current one
                                   // is dropped.
                                   if (!alive.lock() || answered != m_groupId)
                                       return;
                                   m_candidateDelegate->setExistingMembers(keys);
                                   // Rows already on show have to be drawn again to get the new
                                   // check state.
                                   m_candidates->refreshData();
                               });
}

void InviteMembersDialog::slotNavBarSwitch(int btnID)
{
    // Remembered because a search looks in the current tab, and clearing the search text loads
    // that tab again.
    m_tab = btnID;
    if (btnID == kCustomersTab)
        loadCustomers();
    else if (btnID == kOrganisationTab)
        loadOrgUsers();
}

quint64 InviteMembersDialog::nextRequest()
{
    // Each load or search takes a new number, which makes the answers to all earlier ones out of
    // date. With a search holding 5 and the next one 6, a late answer to 5 no longer matches in
    // fillCandidates.
    return ++m_serial;
}

// Empties the list at once and brings the tree back, since an earlier search without results may
// have hidden it. The serial is taken before the service check, so an older answer cannot fill the
// emptied list even when there is no service.
void InviteMembersDialog::loadCustomers()
{
    m_candidates->removeAll();
    m_candidates->show();
    m_noResults->hide();
    const quint64 serial = nextRequest();
    const std::shared_ptr<UserService> service = fromCore<&VORQCore::userService>();
    if (!service)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    service->queryCustomers(kCustomerLimit, [alive, this, serial](const QVector<QUserInfo*>& users) {
        // The users belong to the callback, so they are deleted here when no dialog is left to
        // take them.
        if (!alive.lock()) {
            qDeleteAll(users);
            return;
        }
        fillCandidates(serial, users, false);
    });
}

// Works as loadCustomers does, with the same serial, so a quick change of tab cannot let the
// slower answer overwrite the newer list.
void InviteMembersDialog::loadOrgUsers()
{
    m_candidates->removeAll();
    m_candidates->show();
    m_noResults->hide();
    const quint64 serial = nextRequest();
    const std::shared_ptr<UserService> service = fromCore<&VORQCore::userService>();
    if (!service)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    service->allOrgUsers([alive, this, serial](int, const QVector<QUserInfo*>& users) {
        if (!alive.lock()) {
            qDeleteAll(users);
            return;
        }
        fillCandidates(serial, users, false);
    });
}

void InviteMembersDialog::slotSearchTextChanged(const QString& key)
{
    // Without a key there is nothing to search for, so the full list of the current tab is loaded
    // again.
    if (key.isEmpty()) {
        slotNavBarSwitch(m_tab);
        return;
    }
    if (m_tab == kCustomersTab)
        searchCustomerCandidates(key);
    else if (m_tab == kOrganisationTab)
        searchOrgCandidates(key);
}

// Unlike a load, a search leaves the old rows in place until its answer replaces them, so the list
// does not go blank between keystrokes.
void InviteMembersDialog::searchCustomerCandidates(const QString& key)
{
    const std::shared_ptr<UserService> service = fromCore<&VORQCore::userService>();
    if (!service)
        return;
    const quint64 serial = nextRequest();
    std::weak_ptr<WeakFlag> alive = m_alive;
    service->searchCustomers(key, kCustomerSearchLimit, [alive, this, serial](const QVector<QUserInfo*>& users) {
        if (!alive.lock()) {
            qDeleteAll(users);
            return;
        }
        fillCandidates(serial, users, true);
    });
}

void InviteMembersDialog::searchOrgCandidates(const QString& key)
{
    const std::shared_ptr<UserService> service = fromCore<&VORQCore::userService>();
    if (!service)
        return;
    const quint64 serial = nextRequest();
    std::weak_ptr<WeakFlag> alive = m_alive;
    service->searchOrgUsers(key, 0, true, [alive, this, serial](const QVector<QUserInfo*>& users) {
        if (!alive.lock()) {
            qDeleteAll(users);
            return;
        }
        fillCandidates(serial, users, true);
    });
}

// Takes ownership of the users: each one ends up in a node or is deleted here. Callers must have
// checked the alive flag first, as m_serial is read at once.
void InviteMembersDialog::fillCandidates(quint64 serial, const QVector<QUserInfo*>& users, bool search)
{
    if (serial != m_serial) {
        qDeleteAll(users);
        return;
    }
    QVector<TreeNode*> nodes;
    nodes.reserve(users.size());
    for (QUserInfo* user : users) {
        if (user)
            nodes.append(personNode(m_candidateDelegate, user));
    }
    m_candidates->replaceNodes(nodes, true);
    // Only a search swaps the tree for the "no results" view. An empty tab keeps the tree visible
    // with no rows.
    if (search) {
        m_candidates->setVisible(!nodes.isEmpty());
        m_noResults->setVisible(nodes.isEmpty());
    }
}

void InviteMembersDialog::slotSelectedUser(const QUserInfo& info)
{
    // The selected tree gets its own copy, because each tree's delegate deletes its users and the
    // candidate's record goes when that list is replaced.
    m_selected->appendNode(personNode(m_selectedDelegate, new QUserInfo(info)));
    updateSelectedCount();
}

void InviteMembersDialog::slotDeselectUser(const QUserInfo& info)
{
    // The pick itself is already cleared when this runs: by leftClicked for a candidate, or by
    // slotDeselectMember for a double click on the right.
    m_selected->removeNode({InviteMembersDelegate::personKey(info.app, info.pin)});
    updateSelectedCount();
}

void InviteMembersDialog::slotDeselectMember(const QUserInfo& info)
{
    // The pick is cleared before the refresh, so the candidate's row is drawn with its box empty,
    // or as a member if the group already has that person.
    m_candidateDelegate->removeSelected(info);
    m_candidates->refreshData();
    slotDeselectUser(info);
}

void InviteMembersDialog::updateSelectedCount()
{
    // The count is read from the tree, so call this after each added or removed node. Exactly one
    // of the tree and the empty view is shown.
    const int count = m_selected->nodeCount();
    m_count->setText(tr("%1 person selected").arg(count));
    m_nobodySelected->setVisible(count <= 0);
    m_selected->setVisible(count > 0);
}

void InviteMembersDialog::slotConfirm()
{
    QVector<QGroupMemberInfo> members;
    for (int row = 0; row < m_selected->nodeCount(); ++row) {
        const auto* user = static_cast<const QUserInfo*>(m_selected->node(row)->userData);
        if (!user)
            continue;
        QGroupMemberInfo member;
        member.app = user->app;
        member.pin = user->pin;
        member.nickname = user->nickname;
        members.append(member);
    }
    const std::shared_ptr<GroupService> service = fromCore<&VORQCore::groupService>();
    // With nobody picked, confirming closes the dialog just as Cancel does and sends nothing.
    if (!service || members.isEmpty()) {
        cancelAction();
        return;
    }
    // Disabled while the request runs, so a second click cannot send the same invitation twice; a
    // failure enables it again.
    m_confirm->setEnabled(false);
    std::weak_ptr<WeakFlag> alive = m_alive;
    service->inviteMembers(m_groupId, members, [alive, this](int code, const QString& message) {
        if (!alive.lock())
            return;
        // Only code 1 counts as success and closes the dialog. With any other code it stays open
        // with the picks kept, so the user can try again.
        if (code == 1) {
            cancelAction();
            return;
        }
        m_confirm->setEnabled(true);
        Toast::show(Toast::Error, UiUtils::refusalText(tr("Failed to invite members"), message), this, false,
                    kInviteToastMs);
    });
}

void InviteMembersDialog::cancelAction()
{
    // The dialog gives up its place as the open one before the signal goes out, so a listener that
    // asks for currentDialog does not depend on when this window is destroyed.
    OpenInvite::leave(this);
    emit sigClosed();
    // WA_DeleteOnClose, set in openDialog, makes this the end of the object too, so nothing may
    // use the dialog's pointer for long afterwards.
    close();
}

} // namespace vorq
