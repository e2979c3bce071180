/*
 * Builds and runs a group's information page: member preview, group name, four text rows, mute
 * switch and the buttons to invite, mute all and quit. initUi creates the controls and must come
 * before resetGroup, setGroupInfo and setMembers, which fill them. User actions go to the group or
 * session service with a callback that first checks m_alive, while other pages and sub windows are
 * announced by signal. The name field's read-only state doubles as the editing flag, shared by
 * setGroupInfo, eventFilter and slotSaveName. Requests are built from m_group, the last data
 * delivered.
 */
#include "GroupInfoWidget.h"

#include "GroupRows.h"
#include "GroupTextWidget.h"
#include "InviteMembersDialog.h"
#include "MembersDelegate.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TextUtils.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/MessageUtil.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ElidedLabelEx.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/SwitchButton.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QCursor>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vorq {

namespace {

const int kInfoToastMs = 2000;
// The most rows copied into the preview; a longer list also brings up the More bar.
const int kPreviewRows = 5;
const int kGroupSession = 2;

// Adds a title and value line to the column and returns the value label, empty until setGroupInfo
// fills it. The value can be selected with the mouse.
QLabel* infoValue(QWidget* parent, QVBoxLayout* column, const QString& title)
{
    auto* line = new QHBoxLayout;
    line->setSpacing(DpiTool::scaleDefault(8));
    line->setContentsMargins(DpiTool::scaleDefault(5), 0, 0, 0);
    auto* name = new QLabel(title, parent);
    name->setFont(UiUtils::getDefaultFont(12, 50));
    // Measured with the font just set, so the title takes exactly its own width and the value gets
    // the rest.
    name->setFixedWidth(QFontMetrics(name->font()).horizontalAdvance(title));
    line->addWidget(name);
    auto* value = new QLabel(parent);
    // Plain text keeps a value that contains angle brackets from being read as markup.
    value->setTextFormat(Qt::PlainText);
    value->setFont(UiUtils::getDefaultFont(12, 50));
    value->setContextMenuPolicy(Qt::NoContextMenu);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(value, 1);
    column->addLayout(line);
    return value;
}

// The size is in unscaled pixels and serves for both button and icon, so the icon fills the
// button. An empty tip suits a caller that sets name and tip itself, as the rename button does.
QPushButton* iconButton(QWidget* parent, const char* name, const char* icon, const QString& tip, int size)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    button->setFixedSize(DpiTool::scaleDefault(QSize(size, size)));
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setIconSize(DpiTool::scaleDefault(QSize(size, size)));
    button->setFlat(true);
    return button;
}

} // namespace

GroupInfoWidget::GroupInfoWidget(QWidget* parent)
    : BaseWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
{
}

GroupInfoWidget::~GroupInfoWidget()
{
    // Dropped before the observer is removed, so that news or request answers that still come find
    // the flag dead.
    m_alive.reset();
    removeSessionObserver();
    // The search field may hold the keyboard: its focus-out as the page goes must not reach
    // this part of it, gone before the widget's own teardown.
    if (m_search)
        disconnect(m_search, nullptr, this, nullptr);
}

void GroupInfoWidget::initUi()
{
    auto* page = new QVBoxLayout(this);
    page->setSpacing(0);
    page->setContentsMargins(0, DpiTool::scaleDefault(10), 0, DpiTool::scaleDefault(5));
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // The keyboard goes to the page's controls (the area scrolls to each); the area itself
    // would be a stop that does nothing.
    scroll->setFocusPolicy(Qt::NoFocus);
    page->addWidget(scroll);
    // Placed outside the scroll area, so it stays in view while the sections scroll.
    m_quit = new QPushButton(tr("Quit Group"), this);
    m_quit->setObjectName(QStringLiteral("quitBtn"));
    m_quit->setFixedHeight(DpiTool::scaleDefault(32));
    connect(m_quit, &QPushButton::clicked, this, &GroupInfoWidget::slotQuitGroup);
    page->addWidget(m_quit);

    auto* content = new BaseWidget;
    content->setObjectName(QStringLiteral("scrollContent"));
    auto* sections = new QVBoxLayout(content);
    sections->setSpacing(DpiTool::scaleDefault(10));
    sections->setContentsMargins(0, 0, DpiTool::scaleDefault(5), DpiTool::scaleDefault(15));
    const int side = DpiTool::scaleDefault(15);

    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(side);
    searchRow->setContentsMargins(side, 0, side, 0);
    m_search = new SearchFrame(this);
    m_search->setObjectName(QStringLiteral("searchFrame"));
    m_search->setPlaceholderText(tr("search key"));
    m_search->setFixedHeight(DpiTool::scaleDefault(32));
    // The filter goes on the inner field because that is what receives focus and keys; eventFilter
    // knows it by this object name.
    if (auto* field = m_search->findChild<LineEdit*>(QStringLiteral("InputLineEdit")))
        field->installEventFilter(this);
    searchRow->addWidget(m_search);
    m_allBanned = iconButton(this, "allBanned", ":/svg/group/all_banned.svg", tr("All Mute"), 32);
    // Hidden until setGroupInfo brings an identity other than 0.
    m_allBanned->hide();
    connect(m_allBanned, &QPushButton::clicked, this, &GroupInfoWidget::slotSetBanned);
    searchRow->addWidget(m_allBanned);
    auto* add = iconButton(this, "addMember", ":/svg/group/add_member.svg", tr(" Add Member"), 32);
    connect(add, &QPushButton::clicked, this, &GroupInfoWidget::slotAddMemberClicked);
    searchRow->addWidget(add);
    sections->addLayout(searchRow);

    m_delegate = new MembersDelegate(this);
    connect(m_delegate, &MembersDelegate::sigShowSubWindow, this, &GroupInfoWidget::sigShowSubWindow);
    m_tree = new TreeWidget(m_delegate, this);
    m_tree->setObjectName(QStringLiteral("memberPreview"));
    Accessibility::nameTranslated(m_tree, staticMetaObject.className(), QT_TR_NOOP("Members"));
    m_tree->setMinimumHeight(1);
    m_tree->setMaximumHeight(DpiTool::scaleDefault(205));
    // The height of an empty preview. setMembers fixes a new one for each list, up to 205 for five
    // rows.
    m_tree->setFixedHeight(DpiTool::scaleDefault(5));
    sections->addWidget(m_tree);
    m_moreBar = new BaseWidget(this);
    m_moreBar->setFixedHeight(DpiTool::scaleDefault(24));
    auto* moreRow = new QHBoxLayout(m_moreBar);
    moreRow->setSpacing(side);
    moreRow->setContentsMargins(0, 0, 0, 0);
    auto* more = new QToolButton(m_moreBar);
    more->setObjectName(QStringLiteral("showMore"));
    more->setText(tr("More"));
    more->setFont(UiUtils::getDefaultFont(12, 50));
    more->setFixedSize(DpiTool::scaleDefault(QSize(80, 24)));
    connect(more, &QToolButton::clicked, this, &GroupInfoWidget::sigShowMembers);
    moreRow->addWidget(more);
    m_moreBar->hide();
    sections->addWidget(m_moreBar);
    sections->addWidget(GroupRows::separator(this));

    auto* header = new QHBoxLayout;
    header->setSpacing(DpiTool::scaleDefault(8));
    header->setContentsMargins(side, 0, side, 0);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(DpiTool::scaleDefault(5));
    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(DpiTool::scaleDefault(8));
    m_name = new LineEdit(this);
    m_name->setObjectName(QStringLiteral("groupName"));
    Accessibility::nameTranslated(m_name, staticMetaObject.className(), QT_TR_NOOP("Group name"));
    m_name->setContextMenuPolicy(Qt::NoContextMenu);
    m_name->setFont(UiUtils::getDefaultFont(14, 50));
    // Read-only is the resting state; the rename button or a failed save opens the field.
    m_name->setReadOnly(true);
    m_name->setFixedHeight(DpiTool::scaleDefault(32));
    m_name->installEventFilter(this);
    connect(m_name, &LineEdit::returnPressed, this, &GroupInfoWidget::slotSaveName);
    nameLine->addWidget(m_name);
    m_editName = iconButton(this, "editName", ":/svg/group/edit.svg", QString(), 14);
    Accessibility::nameAndTipTranslated(m_editName, staticMetaObject.className(), QT_TR_NOOP("Rename group"));
    m_editName->hide();
    connect(m_editName, &QPushButton::clicked, this, &GroupInfoWidget::slotEnableEditName);
    nameLine->addWidget(m_editName);
    lines->addLayout(nameLine);
    m_number = infoValue(this, lines, tr("Group number:"));
    m_created = infoValue(this, lines, tr("Creation time:"));
    m_owner = infoValue(this, lines, tr("Group Owner:"));
    header->addLayout(lines);
    sections->addLayout(header);
    sections->addWidget(GroupRows::separator(this));

    // In the order of the field numbers: index 0 is field 1 (intro), index 3 is field 4 (auto
    // reply). eventFilter, fieldText and setGroupInfo rely on the same order.
    const QString titles[] = {GroupTextWidget::introTitle(), GroupTextWidget::noticeTitle(),
                              GroupTextWidget::thresholdTitle(), GroupTextWidget::autoReplyTitle()};
    for (int i = 0; i < 4; ++i) {
        auto* row = new QVBoxLayout;
        row->setSpacing(DpiTool::scaleDefault(5));
        row->setContentsMargins(side, 0, side, 0);
        auto* title = new QLabel(titles[i], this);
        title->setFont(UiUtils::getDefaultFont(14, 50));
        title->setFixedHeight(DpiTool::scaleDefault(24));
        row->addWidget(title);
        auto* valueRow = new QHBoxLayout;
        valueRow->setSpacing(DpiTool::scaleDefault(i == 3 ? 8 : 4));
        m_rows[i] = new ElidedLabelEx(12, this);
        m_rows[i]->setObjectName(QStringLiteral("fieldRow%1").arg(i + 1));
        m_rows[i]->setMaximumWidth(DpiTool::scaleDefault(300));
        m_rows[i]->installEventFilter(this);
        // A Tab stop named by its title: Space and Return open its editor as a click does.
        m_rows[i]->setFocusPolicy(Qt::StrongFocus);
        m_rows[i]->setAccessibleName(titles[i]);
        valueRow->addWidget(m_rows[i], 1);
        m_arrows[i] = new QLabel(this);
        m_arrows[i]->setFixedWidth(DpiTool::scaleDefault(16));
        m_arrows[i]->setPixmap(QIcon(QStringLiteral(":/svg/group/right_arrow.svg"))
                                   .pixmap(DpiTool::scaleDefault(QSize(16, 16))));
        // The arrow answers to the same filter as its row, so a click on either opens the same
        // field.
        m_arrows[i]->installEventFilter(this);
        m_arrows[i]->setFocusProxy(m_rows[i]);
        valueRow->addWidget(m_arrows[i]);
        row->addLayout(valueRow);
        sections->addLayout(row);
        sections->addWidget(GroupRows::separator(this));
    }

    auto* muteRow = new QHBoxLayout;
    muteRow->setContentsMargins(side, DpiTool::scaleDefault(10), side, 0);
    auto* mute = new QLabel(tr("Mute Notifications"), this);
    mute->setFont(UiUtils::getDefaultFont(12, 50));
    muteRow->addWidget(mute);
    muteRow->addStretch();
    m_shield = new SwitchButton(this);
    m_shield->setObjectName(QStringLiteral("muteSwitch"));
    Accessibility::nameTranslated(m_shield, staticMetaObject.className(), QT_TR_NOOP("Mute Notifications"));
    m_shield->setFixedSize(DpiTool::scaleDefault(QSize(40, 20)));
    connect(m_shield, &SwitchButton::statusChanged, this, &GroupInfoWidget::slotSetShield);
    muteRow->addWidget(m_shield);
    sections->addLayout(muteRow);
    sections->addStretch();
    // Set last, once the layout is in place and filled. The scroll area takes ownership of the
    // content, which had no parent until here.
    scroll->setWidget(content);
}

// The removal names the group by m_group.pin, so it has to run while the pin is still that of the
// group the observer was added for; resetGroup therefore calls it before changing the pin.
void GroupInfoWidget::removeSessionObserver()
{
    if (!m_sessionObserver)
        return;
    if (const std::shared_ptr<SessionService> service = fromCore<&VORQCore::sessionService>())
        service->removeSessionObserver(kGroupSession, m_group.pin, m_sessionObserver);
    m_sessionObserver = nullptr;
}

// Points the page at a group: empties the preview, moves the session observer over and leaves the
// other details to setGroupInfo.
void GroupInfoWidget::resetGroup(const QString& groupId)
{
    m_tree->removeAll();
    m_delegate->setGroupId(groupId);
    removeSessionObserver();
    m_group.pin = groupId;
    const std::shared_ptr<SessionService> service = fromCore<&VORQCore::sessionService>();
    if (!service)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    m_sessionObserver = new QSessionObserver;
    m_sessionObserver->onSessionChanged = [alive, this](const QSessionInfo& session) {
        // News of another session is ignored. The mark is a set of bits, of which only the shield
        // bit moves the switch.
        if (alive.lock() && session.sessionID == m_group.pin)
            m_shield->setChecked((session.mark & QSessionInfo::MarkShield) != 0);
    };
    service->addSessionObserver(kGroupSession, groupId, m_sessionObserver);
}

// Gives the field's stored text, which is what sigModifyField carries, and not the joined text on
// show. Callers pass 1 to 4, and the default branch serves 4.
QString GroupInfoWidget::fieldText(int field) const
{
    switch (field) {
    case 1:
        return m_group.intro;
    case 2:
        return m_group.notice;
    case 3:
        return m_group.threshold;
    default:
        return m_group.autoReply;
    }
}

QString GroupInfoWidget::rowText(int field) const
{
    // The label may show a shortened text, so the whole one is read from the property setGroupInfo
    // sets. Field 1 is index 0; numbers outside 1 to 4 give an empty string.
    return field >= 1 && field <= 4 ? m_rows[field - 1]->property("fullText").toString() : QString();
}

void GroupInfoWidget::setGroupInfo(int identity, const QGroupInfo& info)
{
    m_group = info;
    m_identity = identity;
    // While the user is editing, news must not overwrite the typed name.
    if (m_name->isReadOnly())
        m_name->setText(info.nickname);
    m_number->setText(info.pin);
    m_created->setText(TextUtils::timestampToString(info.timestamp, QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    m_owner->setText(info.ownerPin);
    const QString empties[] = {GroupTextWidget::noIntroText(), GroupTextWidget::noNoticeText(),
                               GroupTextWidget::noThresholdText(), GroupTextWidget::noAutoReplyText()};
    for (int i = 0; i < 4; ++i) {
        Json::Value parts(Json::arrayValue);
        QString shown;
        // A text that cannot be parsed, or that joins to nothing, leaves shown empty, and the row
        // then gets its placeholder.
        if (GroupService::parseTextConent(fieldText(i + 1), 100, parts))
            shown = MessageUtil::joinTexts(parts);
        if (shown.isEmpty())
            shown = empties[i];
        m_rows[i]->setProperty("fullText", shown);
        m_rows[i]->setLabelText(shown, QString());
    }
    // Identity 2 has no quit button and identity 0 no mute-all button; identity 1 gets both.
    m_quit->setVisible(identity != 2);
    m_allBanned->setVisible(identity != 0);
    // Editing hides the rename button, so news arriving meanwhile must not bring it back.
    m_editName->setVisible(canEdit() && m_name->isReadOnly());
    m_delegate->setGroupBanned(info.banned);
    m_delegate->setIdentity(identity);
}

// Copies at most five members into nodes for the tree, skipping null entries, and leaves the list
// itself to the caller, which goes on to use or delete it.
void GroupInfoWidget::setMembers(const QString&, int identity, const QVector<QGroupMemberInfo*>& members)
{
    if (!VORQCore::shareInstance())
        return;
    QVector<TreeNode*> nodes;
    for (const QGroupMemberInfo* member : members) {
        if (!member)
            continue;
        if (nodes.size() == kPreviewRows)
            break;
        auto* node = new TreeNode(MembersDelegate::kMemberNode, member->pin, new QGroupMemberInfo(*member), nullptr);
        node->setTreeDelegate(m_delegate);
        nodes.append(node);
    }
    m_delegate->setIdentity(identity);
    m_tree->replaceNodes(nodes, true);
    m_moreBar->setVisible(members.size() > kPreviewRows);
    // Three rows give 40 * 3 + 5 = 125 before scaling, five give 205.
    m_tree->setFixedHeight(DpiTool::scaleDefault(40 * nodes.size() + 5));
}

// Serves three kinds of watched object: the field rows with their arrows, the name field, and the
// search's inner field. Only the key presses handled here are consumed; everything else passes on
// to the base filter.
bool GroupInfoWidget::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < 4; ++i) {
        if (watched != m_rows[i] && watched != m_arrows[i])
            continue;
        if (event->type() == QEvent::Enter)
            static_cast<QWidget*>(watched)->setCursor(Qt::PointingHandCursor);
        else if (event->type() == QEvent::MouseButtonRelease)
            emit sigModifyField(i + 1, fieldText(i + 1));
        else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool opens = key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // Enter on the keypad carries KeypadModifier, so that bit is masked out; Ctrl+Return
            // and the like stay unhandled.
            if (opens && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                // A held key opens the editor once; its repeats are swallowed so that they reach
                // nothing else.
                if (!key->isAutoRepeat())
                    emit sigModifyField(i + 1, fieldText(i + 1));
                return true;
            }
        }
    }
    // Leaving the field counts as saving. The event is not consumed, so the field still handles
    // its own loss of focus.
    if (watched == m_name && event->type() == QEvent::FocusOut && !m_name->isReadOnly())
        slotSaveName();
    // The pointer's focus in or out of the search opens the members page; the keyboard
    // passing through it (Tab to All mute and Add member, the window's activation) leaves
    // the page where it is, and opens it on Return or Down.
    if (watched->objectName() == QLatin1String("InputLineEdit") && m_search->isAncestorOf(static_cast<QWidget*>(watched))) {
        if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            && static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
            emit sigShowMembers();
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
                emit sigShowMembers();
                return true;
            }
        }
    }
    return BaseWidget::eventFilter(watched, event);
}

// Switches the read-only flag and the rename button together: the button shows only while the
// field is closed and canEdit() holds.
void GroupInfoWidget::setNameEditing(bool editing)
{
    m_name->setReadOnly(!editing);
    m_editName->setVisible(!editing && canEdit());
    QPointer<LineEdit> name = m_name;
    // The restyle and the focus wait 100 ms, whether editing starts or ends. The timer is dropped
    // with the page, and the pointer guards against the field going first.
    QTimer::singleShot(100, this, [name] {
        if (!name)
            return;
        UiUtils::updateStyle(name);
        name->setFocus(Qt::OtherFocusReason);
    });
}

void GroupInfoWidget::slotEnableEditName()
{
    if (canEdit())
        setNameEditing(true);
}

void GroupInfoWidget::slotCancelEditName()
{
    setNameEditing(false);
}

void GroupInfoWidget::slotSaveName()
{
    // Return and the focus leaving both land here: the first one saves.
    if (m_name->isReadOnly())
        return;
    // Taken at the time of the action, so that the toast of a later answer appears at the same
    // place.
    const QPoint at = Menu::openingPoint();
    const QString name = m_name->text().trimmed();
    // A name of blanks only brings the old one back and leaves the field open; nothing is sent.
    if (name.isEmpty()) {
        m_name->setText(m_group.nickname);
        Toast::show(Toast::Error, tr("Invalid group name"), at, kInfoToastMs);
        return;
    }
    // Closed before the request, so the focus leaving afterwards does not save a second time.
    setNameEditing(false);
    const std::shared_ptr<GroupService> service = fromCore<&VORQCore::groupService>();
    if (name == m_group.nickname || !service)
        return;
    // A copy carries the new name; m_group keeps the old one until setGroupInfo delivers the
    // change.
    QGroupInfo renamed = m_group;
    renamed.nickname = name;
    std::weak_ptr<WeakFlag> alive = m_alive;
    service->modifyGroup(renamed, 16, [alive, this, at](int code, const QString& message) {
        if (!alive.lock())
            return;
        // An answer of 1 means success; after any other the field opens again for another try.
        if (code == 1) {
            Toast::show(Toast::Success, tr("Group name modified successfully"), at, kInfoToastMs);
            return;
        }
        Toast::show(Toast::Error, UiUtils::refusalText(tr("Failed to modify the group name"), message), at,
                    kInfoToastMs);
        setNameEditing(true);
    });
}

void GroupInfoWidget::slotQuitGroup()
{
    const QPoint at = Menu::openingPoint();
    emit sigShowSubWindow(true);
    // Shared with the confirm handler; it stays false when the dialog closes without a
    // confirmation.
    auto confirmed = std::make_shared<bool>(false);
    std::weak_ptr<WeakFlag> alive = m_alive;
    // Should the page go while the question is open, the question closes unanswered.
    QPointer<CommonTipDialog> dialog = new CommonTipDialog(ConfirmCancelButtons, this);
    dialog->setTipInfo(tr("Are you sure you want to quit the group?"), Qt::PlainText);
    connect(dialog, &CommonTipDialog::sigConfirm, dialog, [confirmed] { *confirmed = true; });
    NestedLoop loop(this, dialog);
    dialog->exec();
    delete dialog;
    // The page may have gone while the dialog's loop ran, so nothing of this object, not even a
    // signal, may be used before this check.
    if (loop.openerGone() || !alive.lock())
        return;
    // Balances the true sent before the dialog, whether or not the user confirmed.
    emit sigShowSubWindow(false);
    const std::shared_ptr<GroupService> service = fromCore<&VORQCore::groupService>();
    if (!*confirmed || !service)
        return;
    // The toasts need no member, so this is not captured; the flag still keeps them from appearing
    // once the page is gone.
    service->quitGroup(m_group.groupType, m_group.pin, [alive, at](int code, const QString& message) {
        if (!alive.lock())
            return;
        if (code == 1)
            Toast::show(Toast::Success, tr("You have quit the group"), at, kInfoToastMs);
        else
            Toast::show(Toast::Error, UiUtils::refusalText(tr("Failed to quit the group"), message), at,
                        kInfoToastMs);
    });
}

void GroupInfoWidget::slotSetBanned()
{
    const std::shared_ptr<GroupService> service = fromCore<&VORQCore::groupService>();
    if (!service)
        return;
    const QPoint at = Menu::openingPoint();
    std::weak_ptr<WeakFlag> alive = m_alive;
    // Works as a toggle on the last known state: banned equal to 1 sends 3, any other value sends
    // 1. m_group.banned is not changed here but follows with the next setGroupInfo.
    service->modifyGroupBanned(m_group.pin, m_group.banned == 1 ? 3 : 1, QString(), QString(),
                               [alive, at](int code, const QString& message) {
                                   if (!alive.lock())
                                       return;
                                   if (code == 1)
                                       Toast::show(Toast::Success, tr("Set forbidden speech successfully"), at,
                                                   kInfoToastMs);
                                   else
                                       Toast::show(Toast::Error,
                                                   UiUtils::refusalText(tr("Failed to set forbidden speech"), message),
                                                   at, kInfoToastMs);
                               });
}

// Runs once the switch has moved, so the request carries the new state and a failure has to move
// it back: if turning mute on fails, checked is true and the switch returns to off.
void GroupInfoWidget::slotSetShield(bool checked)
{
    const std::shared_ptr<SessionService> service = fromCore<&VORQCore::sessionService>();
    if (!service)
        return;
    const QPoint at = Menu::openingPoint();
    QSessionInfo session;
    session.sessionType = kGroupSession;
    session.sessionID = m_group.pin;
    session.mark = checked ? QSessionInfo::MarkShield : 0;
    std::weak_ptr<WeakFlag> alive = m_alive;
    service->settingSessionShield(session, [alive, this, checked, at](int result) {
        if (!alive.lock())
            return;
        if (result == 1) {
            Toast::show(Toast::Success, tr("Mute notifications set successfully"), at, kInfoToastMs);
            return;
        }
        m_shield->setChecked(!checked);
        Toast::show(Toast::Error, tr("Mute notifications setting failed"), at, kInfoToastMs);
    });
}

void GroupInfoWidget::slotAddMemberClicked()
{
    InviteMembersDialog* dialog = InviteMembersDialog::openDialog(m_group.groupType, m_group.pin, this);
    // Without a dialog no signal goes out, since no sigClosed would follow to balance it.
    if (!dialog)
        return;
    emit sigShowSubWindow(true);
    connect(dialog, &InviteMembersDialog::sigClosed, this, &GroupInfoWidget::slotAddMemberClosed);
}

// Counterpart of the true sent on opening; without it the panel would not learn that the sub
// window is gone.
void GroupInfoWidget::slotAddMemberClosed()
{
    emit sigShowSubWindow(false);
}

} // namespace vorq
