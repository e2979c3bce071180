/*
 * Shows the assistance mode of the account or of one session, and opens the menu that changes it.
 * Modes arrive from the waiter service as pushes and meet in displayStatus, which stores the mode
 * and picks the new or the classic look. A click opens a menu, whose key comes back to
 * slotSelectItem; the account's switch sends the request itself, a session's switch emits the key.
 * The look follows once the service answers with success. The style and the offline flag are
 * static, shared by the switches, so their order of writing and drawing matters throughout.
 */
#include "RobotSwitchWidget.h"

#include "RobotMenuWidget.h"

#include "vorq_ui/SignalCenter.h"
#include "vorq_ui/WorkbenchTimings.h"

#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ElidedLabelEx.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/UiUtils.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace vorq {

namespace {

// The switch draws its look again whenever its state may have changed (the chat head at
// every session switch): a label reads and renders its icon, or polishes its style again,
// only when the icon, its size or the state changed.
void showIconOnce(Label* label, const QString& path)
{
    // The remembered key joins path and size, such as "a.svg@16x16", so the same icon is rendered
    // again after its label was resized. The size must therefore be set before this call, and
    // icons drawn past this function would leave the key stale.
    const QString shown = path + QLatin1Char('@') + QString::number(label->width()) + QLatin1Char('x')
                          + QString::number(label->height());
    if (label->property("iconShown").toString() == shown)
        return;
    label->showIcon(path);
    label->setProperty("iconShown", shown);
}

void updateStateOnce(QWidget* widget, const QString& state)
{
    if (widget->property("state").toString() != state)
        UiUtils::updateState(widget, state);
}

// Kinds of switch and menu. The kind decides which observer is registered, which member holds the
// displayed mode in the new style, and whether a chosen key is sent to the service or emitted.
enum : int
{
    kGlobal = 0,
    kSession = 1
};

// Modes as the waiter reports them, and the menu keys that request them.
enum : int
{
    // No mode set. For a session it means that the account's mode applies (sessionPush); for the
    // account it is the one state in which the trusted default may step in.
    kNone = 0,
    kStopped = 1,
    kOpen = 2,
    kUnauthorized = 3,
    kRecommend = 4,
    kTrusted = 5,
    // Shares the value 3 with kUnauthorized. The two do not meet as long as menu keys and reported
    // modes are kept apart: in slotSelectItem 3 opens the settings page, in the drawing methods it
    // is a mode.
    kSettingKey = 3
};

// The server's tips are tool tips: a longer text is cut here (logged).
const int kMaxTips = 500;

const char kIconOpen[] = ":/svg/workbench/title_robot_open.svg";
const char kIconStop[] = ":/svg/workbench/title_robot_stop.svg";
const char kIconUnauthorized[] = ":/svg/workbench/title_robot_unauthorized.svg";
const char kIconOpenDisabled[] = ":/svg/workbench/title_robot_open_disable.svg";
const char kIconStopDisabled[] = ":/svg/workbench/title_robot_stop_disable.svg";
const char kArrowDown[] = ":/svg/base/arrow_down.svg";
const char kHelp[] = ":/svg/base/help_grey.svg";

// A text of 620 characters is logged with that length and comes back as its first 500; the second
// parameter names the text in the log.
QString boundedTips(const std::string& text, const char* what)
{
    QString tips = QString::fromStdString(text);
    if (tips.size() > kMaxTips) {
        LOG_WARN("robot switch " << what << " cut from " << tips.size() << " characters");
        tips.truncate(kMaxTips);
    }
    return tips;
}

void clickEvent(const char* name)
{
    VORQCore::clickBuryingPoint(name);
}

} // namespace

// Static because the style belongs to the account: the account's push sets it, and session
// switches read it when they draw or open a menu.
bool RobotSwitchWidget::s_newStyle = false;
bool RobotSwitchWidget::s_offline = false;

// --- RobotSwitchMenuItem ---------------------------------------------------------------------------------------

RobotSwitchMenuItem::RobotSwitchMenuItem(int key, bool selected, const QString& text, const QString& tips,
                                         bool detailed, QWidget* parent)
    : ClickableCard(parent)
    , m_key(key)
    , m_selected(selected)
    , m_text(text)
    , m_tips(tips)
    , m_detailed(detailed)
{
    setMouseTracking(true);
    setAccessibleName(text);
    // The row reports its key even when it is the selected one; the check against the current mode
    // comes later, in switchGlobalStatus and switchSessionStatus.
    connect(this, &QAbstractButton::clicked, this, [this] { emit sigSelectState(m_key); });
    if (detailed)
        buildDetailed();
    else
        buildSimple();
}

RobotSwitchMenuItem::~RobotSwitchMenuItem() = default;

void RobotSwitchMenuItem::buildSimple()
{
    setFixedHeight(DpiTool::scaleDefault(24));
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(DpiTool::scaleDefault(4));
    layout->setContentsMargins(DpiTool::scaleDefault(10), 0, DpiTool::scaleDefault(10), 0);
    auto* check = new Label(this);
    check->setObjectName(QStringLiteral("Check"));
    check->setFixedSize(DpiTool::scaleDefault(QSize(12, 12)));
    // The settings row gets no mark, but its empty box keeps the text in line with the rows above.
    if (m_key == kStopped || m_key == kOpen)
        check->showIcon(m_selected ? QStringLiteral(":/svg/workbench/chat_menu_select.svg")
                                   : QStringLiteral(":/svg/workbench/chat_menu_unselect.svg"));
    m_textLabel = new Label(this);
    m_textLabel->setObjectName(QStringLiteral("State"));
    m_textLabel->setFixedHeight(DpiTool::scaleDefault(20));
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_textLabel->setFont(UiUtils::getDefaultFont(12, 50));
    m_textLabel->setAttribute(Qt::WA_NoSystemBackground);
    m_textLabel->setText(m_text);
    layout->addWidget(check);
    layout->addWidget(m_textLabel);
    // Qt shows a tool tip that looks like HTML as rich text, so the server's text goes through
    // plainToolTip first.
    if (!m_tips.isEmpty()) {
        auto* help = new Label(this);
        help->setObjectName(QStringLiteral("Help"));
        help->setFixedSize(DpiTool::scaleDefault(QSize(12, 12)));
        help->showIcon(QString::fromLatin1(kHelp));
        help->setToolTip(UiUtils::plainToolTip(m_tips));
        layout->addWidget(help);
    }
    layout->addStretch();
}

void RobotSwitchMenuItem::buildDetailed()
{
    setObjectName(QStringLiteral("VELMORRobotMenuItem"));
    setFixedSize(DpiTool::scaleDefault(QSize(290, 60)));
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(DpiTool::scaleDefault(4));
    layout->setContentsMargins(DpiTool::scaleDefault(12), DpiTool::scaleDefault(8), DpiTool::scaleDefault(12),
                               DpiTool::scaleDefault(8));
    auto* first = new QHBoxLayout;
    first->setSpacing(DpiTool::scaleDefault(5));
    first->setContentsMargins(0, 0, 0, 0);
    auto* icon = new Label(this);
    icon->setFixedSize(DpiTool::scaleDefault(QSize(20, 20)));
    icon->setAlignment(Qt::AlignCenter);
    icon->showIcon(QStringLiteral(":/svg/base/AI.svg"));
    m_textLabel = new Label(this);
    m_textLabel->setObjectName(QStringLiteral("TextLbl"));
    m_textLabel->setFixedHeight(DpiTool::scaleDefault(20));
    m_textLabel->setFont(UiUtils::getDefaultFont(14, 50));
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_textLabel->setText(m_text);
    first->addWidget(icon);
    first->addWidget(m_textLabel);
    first->addStretch();
    auto* second = new QHBoxLayout;
    second->setSpacing(0);
    // The indent of 25 is the icon's 20 plus the spacing of 5 in the first line, so the
    // description starts under the name.
    second->setContentsMargins(DpiTool::scaleDefault(25), 0, 0, 0);
    // The descriptions are longer than one line of the row: they end in an ellipsis, the
    // whole text their tool tip.
    m_descLabel = new ElidedLabelEx(12, this);
    m_descLabel->setObjectName(QStringLiteral("DescLbl"));
    m_descLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The label may shrink below the width of its text; otherwise a long description would press
    // against the fixed width of the row instead of being elided.
    m_descLabel->setMinimumWidth(1);
    m_descLabel->setLabelText(m_tips);
    second->addWidget(m_descLabel, 1);
    layout->addLayout(first);
    layout->addLayout(second);
    UiUtils::updateState(this, m_selected ? QStringLiteral("select") : QStringLiteral("normal"));
    UiUtils::updateState(m_textLabel, QStringLiteral("normal"));
    UiUtils::updateState(m_descLabel, QStringLiteral("normal"));
}

// The property is written before the style refresh that reads it. The labels are included for
// detailed rows only, since a simple row has no description label.
void RobotSwitchMenuItem::setHovered(bool hovered)
{
    setProperty("hovered", hovered);
    if (m_detailed) {
        m_textLabel->setProperty("hovered", hovered);
        m_descLabel->setProperty("hovered", hovered);
        UiUtils::updateStyle(m_textLabel);
        UiUtils::updateStyle(m_descLabel);
    }
    UiUtils::updateStyle(this);
}

void RobotSwitchMenuItem::enterEvent(QEvent* event)
{
    ClickableCard::enterEvent(event);
    setHovered(true);
}

void RobotSwitchMenuItem::leaveEvent(QEvent* event)
{
    ClickableCard::leaveEvent(event);
    setHovered(false);
}

// --- RobotSwitchMenu -------------------------------------------------------------------------------------------

RobotSwitchMenu::RobotSwitchMenu(int kind, QWidget* parent)
    : AutoHideWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_kind(kind)
{
    if (BorderUtils::takeTranslucency(this))
        BorderUtils::setDefaultShandow(this, 40, 10, false);
}

RobotSwitchMenu::~RobotSwitchMenu() = default;

// Must run once, before addRow: it installs the menu's layout and returns the contents widget,
// whose layout is the QVBoxLayout that addRow appends to and the two menu builders cast to.
QWidget* RobotSwitchMenu::buildFrame(int margin, int spacing)
{
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    const int frame = DpiTool::scaleDefault(4);
    outer->setContentsMargins(frame, frame, frame, frame);
    auto* contents = new BaseWidget(this);
    contents->setObjectName(QStringLiteral("contentsWidget"));
    outer->addWidget(contents);
    auto* box = new QVBoxLayout(contents);
    const int inner = DpiTool::scaleDefault(margin);
    box->setContentsMargins(inner, inner, inner, inner);
    box->setSpacing(DpiTool::scaleDefault(spacing));
    return contents;
}

// Rows appear in the order of the calls. The contents widget owns the row; the returned pointer is
// for the caller to keep, not to delete.
RobotSwitchMenuItem* RobotSwitchMenu::addRow(QWidget* contents, int key, bool selected, const QString& text,
                                             const QString& tips, bool detailed)
{
    auto* row = new RobotSwitchMenuItem(key, selected, text, tips, detailed, contents);
    connect(row, &RobotSwitchMenuItem::sigSelectState, this, &RobotSwitchMenu::slotSelectItem);
    contents->layout()->addWidget(row);
    return row;
}

// Built for the account's switch and returned without being shown; openMenu places it. Status 2
// marks the first row, 1 the second, and another value neither. Without a settings address both
// the line and the settings row are left out.
RobotSwitchMenu* RobotSwitchMenu::classicMenu(int status, const QString& hoverTips, const QString& settingAddress,
                                              QWidget* parent)
{
    auto* menu = new RobotSwitchMenu(kGlobal, parent);
    QWidget* contents = menu->buildFrame(6, 5);
    auto* box = static_cast<QVBoxLayout*>(contents->layout());
    menu->m_enable = menu->addRow(contents, kOpen, status == kOpen, tr("Enable Assistance"), hoverTips, false);
    menu->m_stop = menu->addRow(contents, kStopped, status == kStopped, tr("Stop Assistance"), QString(), false);
    if (!settingAddress.isEmpty()) {
        auto* line = new QFrame(contents);
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(QStringLiteral("color:#EBEBEB;"));
        line->setFixedHeight(1);
        box->addWidget(line);
        menu->m_setting = menu->addRow(contents, kSettingKey, false, tr("Setting"), QString(), false);
    }
    box->addStretch();
    return menu;
}

RobotSwitchMenu* RobotSwitchMenu::modelMenu(int kind, int globalStatus, int sessionStatus, QWidget* parent)
{
    auto* menu = new RobotSwitchMenu(kind, parent);
    QWidget* contents = menu->buildFrame(12, 8);
    auto* box = static_cast<QVBoxLayout*>(contents->layout());
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    auto* title = new Label(contents);
    title->setObjectName(QStringLiteral("TitleLbl"));
    title->setFixedHeight(DpiTool::scaleDefault(22));
    title->setFont(UiUtils::getDefaultFont(14, 50));
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setText(tr("Please select the model"));
    titleRow->addWidget(title);
    if (kind == kGlobal) {
        auto* help = new Label(contents);
        help->setObjectName(QStringLiteral("Help"));
        help->setFixedSize(DpiTool::scaleDefault(QSize(16, 16)));
        help->showIcon(QString::fromLatin1(kHelp));
        help->setToolTip(tr("modify robot status"));
        titleRow->addWidget(help);
    }
    titleRow->addStretch();
    box->addLayout(titleRow);
    // Each kind marks its own mode: with the account on 5 and the session on 4, the session's menu
    // marks Recommend Reply and the account's menu Trusted Reply.
    const int current = kind == kSession ? sessionStatus : globalStatus;
    // The trusted row is created in every case and hidden below when it is not offered, so the
    // three row pointers are set for both kinds.
    menu->m_trusted = menu->addRow(
        contents, kTrusted, current == kTrusted, tr("Trusted Reply"),
        tr("Automatically select direct reply or recommended response based on customer questions"), true);
    menu->m_recommend = menu->addRow(contents, kRecommend, current == kRecommend, tr("Recommend Reply"),
                                     tr("Only recommended responses, manual decision whether to send"), true);
    menu->m_stop = menu->addRow(contents, kStopped, current == kStopped, tr("Close Assistance"),
                                tr("Close assistance, manual independent processing of all sessions"), true);
    // A session cannot be more automatic than the account.
    if (kind == kSession && globalStatus == kRecommend)
        menu->m_trusted->hide();
    box->addStretch();
    return menu;
}

void RobotSwitchMenu::slotSelectItem(int iKey)
{
    // The key goes out while the menu is still open. placeAndShow sets delete on close, and Qt
    // defers that deletion, so the row that emitted the key can return from its click.
    emit sigSelectItem(iKey);
    closeSelf();
}

void RobotSwitchMenu::closeSelf()
{
    close();
}

// --- RobotSwitchWidget -----------------------------------------------------------------------------------------

RobotSwitchWidget::RobotSwitchWidget(int kind, QWidget* parent)
    : ClickableCard(parent)
    , m_life(std::make_shared<WeakFlag>())
    , m_iconLabel(new Label(this))
    , m_stateText(new Label(this))
    , m_arrowLabel(new Label(this))
    , m_kind(kind)
{
    connect(this, &QAbstractButton::clicked, this, &RobotSwitchWidget::openMenu);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(DpiTool::scaleDefault(2), 0, DpiTool::scaleDefault(2), 0);
    layout->setSpacing(DpiTool::scaleDefault(4));
    m_iconLabel->setObjectName(QStringLiteral("Icon"));
    m_stateText->setObjectName(QStringLiteral("StateText"));
    m_arrowLabel->setObjectName(QStringLiteral("Arrow"));
    layout->addWidget(m_iconLabel);
    layout->addWidget(m_stateText);
    layout->addWidget(m_arrowLabel);
    // The arrow and the whole switch start hidden; without a core no observer is added and it
    // stays that way until something else shows it.
    m_arrowLabel->hide();
    adjustForDpi();
    hide();
    const auto waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    // Callbacks given to the service capture this next to a weak pointer to m_life and test it
    // before touching a member, because a call may come after the switch is gone.
    std::weak_ptr<WeakFlag> life = m_life;
    if (kind == kGlobal) {
        waiter->addRobotAssistanceObserver([this, life](bool newStyle, bool itemMenu, bool show, int status,
                                                        const std::string& unauthorizedTips,
                                                        const std::string& hoverTips, const std::string& address,
                                                        bool answered) {
            if (!life.expired())
                globalPush(newStyle, itemMenu, show, status, unauthorizedTips, hoverTips, address, answered);
        });
    } else {
        waiter->addSessionRobotObserver([this, life](int status) {
            if (!life.expired())
                sessionPush(status);
        });
    }
}

RobotSwitchWidget::~RobotSwitchWidget()
{
    // The callbacks hold weak pointers, so dropping this reference turns them into no-ops before
    // the members are torn down.
    m_life.reset();
}

void RobotSwitchWidget::adjustForDpi()
{
    m_iconLabel->setFixedSize(DpiTool::scaleDefault(QSize(16, 16)));
    m_stateText->setFont(UiUtils::getDefaultFont(12, 50));
    m_arrowLabel->setFixedSize(DpiTool::scaleDefault(QSize(16, 16)));
}

void RobotSwitchWidget::globalPush(bool newStyle, bool itemMenu, bool show, int status,
                                   const std::string& unauthorizedTips, const std::string& hoverTips,
                                   const std::string& settingAddress, bool answered)
{
    // The flags and tips are stored before displayStatus, which chooses the look by the style and
    // may need the unauthorized tips. In item menu mode the tips and the address keep their former
    // values.
    m_serverAnswered = answered;
    setVisible(show);
    m_itemMenuMode = itemMenu;
    s_newStyle = newStyle;
    if (!itemMenu) {
        m_unauthorizedTips = boundedTips(unauthorizedTips, "unauthorized tips");
        m_hoverTips = boundedTips(hoverTips, "hover tips");
        // The server's settings page opens in the browser: web addresses only.
        m_settingAddress.clear();
        // The address was cleared first, so one from an earlier push does not outlive a push whose
        // address is empty or dropped.
        if (TextUtils::isHttpUrl(settingAddress))
            m_settingAddress = QString::fromStdString(settingAddress);
        else if (!settingAddress.empty())
            LOG_WARN("robot switch setting address dropped, not a web address");
    }
    displayStatus(status);
    // kNone is not passed on: it is no mode that a session could follow.
    if (m_kind == kGlobal && s_newStyle && status != kNone)
        emit sigGlobalRobotStatus(status);
    // Comes last because it judges by the answer flag, the style and the mode that this push has
    // just stored.
    applyTrustedDefault();
}

void RobotSwitchWidget::sessionPush(int status)
{
    // With the account on 4, a push of 0 is stored and drawn as 4.
    if (status == kNone)
        status = m_globalStatus;
    // Made visible before drawing: in the new style drawNewStyle hides a session's switch again
    // when offline, and the reverse order would undo that.
    setVisible(m_globalStatus != kStopped && m_globalStatus != kUnauthorized);
    // Stored here as well, since the classic branch of displayStatus does not write the session's
    // mode.
    m_sessionStatus = status;
    displayStatus(status);
}

// The account's mode replaces the session's own: a session on 5 goes to 4 when the account does. A
// stopped or unauthorized account hides the switch, and while offline it is not shown again. An
// equal mode skips the redraw.
void RobotSwitchWidget::setGlobalStatus(int status)
{
    m_globalStatus = status;
    if (status == kStopped || status == kUnauthorized)
        hide();
    else if (!s_offline)
        show();
    if (status != m_sessionStatus) {
        m_sessionStatus = status;
        drawNewStyle(status);
        update();
    }
}

// In the new style a session's switch writes m_sessionStatus and the account's writes
// m_globalStatus; the classic style writes m_globalStatus for both. While offline the account's
// switch neither stores nor draws a new-style status, so its grey look stays until setOfflineState
// draws m_globalStatus again.
void RobotSwitchWidget::displayStatus(int status)
{
    if (s_newStyle) {
        if (m_kind == kSession)
            m_sessionStatus = status;
        else if (s_offline)
            return;
        else
            m_globalStatus = status;
        drawNewStyle(status);
    } else {
        m_globalStatus = status;
        drawClassic(status);
    }
    update();
}

void RobotSwitchWidget::showArrow(const QString& icon, int side, const QString& tips)
{
    // Resized before the icon is drawn, because showIconOnce compares and renders at the label's
    // current size; the arrow uses 12 and the help mark 16.
    m_arrowLabel->setFixedSize(DpiTool::scaleDefault(QSize(side, side)));
    showIconOnce(m_arrowLabel, icon);
    m_arrowLabel->setToolTip(UiUtils::plainToolTip(tips));
    m_arrowLabel->show();
}

// The third label has three uses here: an arrow in item menu mode, where openMenu works even when
// unauthorized; a help mark that carries the server's tips; or nothing when there are no tips.
void RobotSwitchWidget::drawUnauthorized(bool itemMenuArrow)
{
    setCursor(Qt::ArrowCursor);
    showIconOnce(m_iconLabel, QString::fromLatin1(kIconUnauthorized));
    showStateText(kUnauthorized, s_newStyle);
    if (itemMenuArrow)
        showArrow(QString::fromLatin1(kArrowDown), 12, QString());
    else if (!m_unauthorizedTips.isEmpty())
        showArrow(QString::fromLatin1(kHelp), 16, m_unauthorizedTips);
    else
        m_arrowLabel->hide();
}

void RobotSwitchWidget::showStateText(int status, bool newStyle)
{
    // Remembered so that changeEvent can set the same text again in a new language; Qt does not
    // translate a text that was set in code.
    m_textStatus = status;
    m_textNewStyle = newStyle;
    if (status == kUnauthorized)
        m_stateText->setText(tr("Unauthorized"));
    else if (newStyle)
        m_stateText->setText(status == kTrusted     ? tr("Trusted Assistance")
                             : status == kRecommend ? tr("Recommend Assistance")
                                                    : tr("Assistance Stopped"));
    else
        m_stateText->setText(status == kOpen ? tr("Open") : tr("Stop"));
    // A reader hears the state it shows.
    setAccessibleName(m_stateText->text());
}

void RobotSwitchWidget::changeEvent(QEvent* event)
{
    // A negative status means that no state text has been set yet, so there is nothing to
    // translate.
    if (event->type() == QEvent::LanguageChange && m_textStatus >= 0)
        showStateText(m_textStatus, m_textNewStyle);
    ClickableCard::changeEvent(event);
}

// Draws the modes 5, 4 and 1; another value, kNone and the classic kOpen included, gets the
// unauthorized look. The text state returns to normal first, since layDisabledLook may have left
// it on "disable".
void RobotSwitchWidget::drawNewStyle(int status)
{
    updateStateOnce(m_stateText, QStringLiteral("normal"));
    if (status == kTrusted || status == kRecommend || status == kStopped) {
        setCursor(Qt::PointingHandCursor);
        showIconOnce(m_iconLabel, QString::fromLatin1(status == kStopped ? kIconStop : kIconOpen));
        showStateText(status, true);
        showArrow(QString::fromLatin1(kArrowDown), 12, QString());
    } else {
        drawUnauthorized(false);
    }
    // The rest concerns session switches. The disabled look goes on top of the normal one just
    // drawn: it takes over its text, swaps the icon and removes the arrow.
    if (m_kind != kSession)
        return;
    if (s_offline) {
        hide();
        return;
    }
    if (m_disabled) {
        if (m_sessionStatus == kNone)
            m_sessionStatus = m_globalStatus;
        layDisabledLook(m_sessionStatus);
    }
}

// Knows the modes 2 and 1 only, so a new-style mode such as 5 would be drawn here as unauthorized.
void RobotSwitchWidget::drawClassic(int status)
{
    updateStateOnce(m_stateText, QStringLiteral("normal"));
    if (status == kOpen || status == kStopped) {
        setCursor(Qt::PointingHandCursor);
        showIconOnce(m_iconLabel, QString::fromLatin1(status == kOpen ? kIconOpen : kIconStop));
        showStateText(status, false);
        showArrow(QString::fromLatin1(kArrowDown), 12, QString());
    } else {
        drawUnauthorized(m_itemMenuMode);
    }
}

// Changes the look alone; clicks are stopped by the flags that openMenu tests. The text stays, and
// a status other than 5, 4 or 1 keeps the icon already shown.
void RobotSwitchWidget::layDisabledLook(int status)
{
    m_arrowLabel->hide();
    if (status == kRecommend || status == kTrusted)
        showIconOnce(m_iconLabel, QString::fromLatin1(kIconOpenDisabled));
    else if (status == kStopped)
        showIconOnce(m_iconLabel, QString::fromLatin1(kIconStopDisabled));
    updateStateOnce(m_stateText, QStringLiteral("disable"));
    setCursor(Qt::ArrowCursor);
    update();
}

void RobotSwitchWidget::setDisabledState(bool disabled)
{
    // With the account stopped or unauthorized the call is ignored and m_disabled keeps its value.
    if (m_globalStatus == kStopped || m_globalStatus == kUnauthorized)
        return;
    // Set before drawing, because drawNewStyle reads the flag and would lay the disabled look
    // again over a switch that is being enabled.
    m_disabled = disabled;
    if (disabled) {
        layDisabledLook(m_sessionStatus);
    } else {
        drawNewStyle(m_sessionStatus);
        update();
    }
}

void RobotSwitchWidget::setOfflineState(bool offline)
{
    // A repeated value, an unauthorized account and the classic style change nothing and emit
    // nothing.
    if (offline == s_offline || m_globalStatus == kUnauthorized || !s_newStyle)
        return;
    // Written before the redraw and before sigOffline, so both the drawing and the listeners see
    // the new value. The signal goes out on the way back online too, not just on going offline.
    s_offline = offline;
    if (offline) {
        layDisabledLook(m_globalStatus);
    } else {
        drawNewStyle(m_globalStatus);
        update();
    }
    emit sigOffline();
}

void RobotSwitchWidget::hideWhenOffline()
{
    if (s_offline)
        hide();
}

void RobotSwitchWidget::openMenu()
{
    if (m_disabled || s_offline)
        return;
    // Tested before the unauthorized check, so the item menu opens for an unauthorized account as
    // well.
    if (m_itemMenuMode) {
        const auto waiter = fromCore<&VORQCore::waiterService>();
        if (!waiter)
            return;
        std::weak_ptr<WeakFlag> life = m_life;
        waiter->queryRobotMenuItems([this, life](int, const QVector<QRobotMenuItem>& items) {
            // The answer comes later, when the switch may be gone or the mode changed. Statuses 1
            // to 3 still open the menu; 0, 4 and 5 drop the items.
            if (life.expired() || m_globalStatus < kStopped || m_globalStatus > kUnauthorized)
                return;
            openRobotMenu(items);
        });
        return;
    }
    if (m_globalStatus == kUnauthorized)
        return;
    RobotSwitchMenu* menu = s_newStyle ? RobotSwitchMenu::modelMenu(m_kind, m_globalStatus, m_sessionStatus, this)
                                       : RobotSwitchMenu::classicMenu(m_globalStatus, m_hoverTips, m_settingAddress, this);
    // The window takes the size its layout asks for, so a hidden trusted row or a missing settings
    // row leaves no gap.
    menu->layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(menu, &RobotSwitchMenu::sigSelectItem, this, &RobotSwitchWidget::slotSelectItem);
    placeAndShow(menu);
}

void RobotSwitchWidget::openRobotMenu(const QVector<QRobotMenuItem>& items)
{
    auto* menu = new RobotMenuWidget(this);
    menu->initUi(items);
    connect(menu, &RobotMenuWidget::sigSelectItem, this, &RobotSwitchWidget::slotSelectItemCode);
    placeAndShow(menu);
}

void RobotSwitchWidget::placeAndShow(QWidget* menu)
{
    // The menu deletes itself when it closes, and no pointer to it is kept here; as a child it
    // also goes with the switch if that is deleted first.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A top-level window is placed in screen coordinates. For a switch 24 high its corner lies 24
    // below the switch's top edge and 10 to the left, so directly beneath it.
    menu->move(mapToGlobal(QPoint(-10, height())));
    menu->show();
    clickEvent("Tallo_RobotStatus_Click");
}

void RobotSwitchWidget::slotSelectItem(int iKey)
{
    // The switch does not know which session it stands for; switchSessionStatus gets the ids from
    // its caller.
    if (m_kind == kSession) {
        emit sigSessionRobotStatus(iKey);
        return;
    }
    // The click is counted whether or not a request is sent: choosing the current mode again sends
    // nothing but still counts. The settings key without an address is the exception and returns
    // early.
    switch (iKey) {
    case kStopped:
        switchGlobalStatus(kStopped);
        clickEvent(s_newStyle ? "Tallo_RobotStatus_VELMOR_Off" : "Tallo_RobotStatus_Off");
        break;
    case kOpen:
        switchGlobalStatus(kOpen);
        clickEvent("Tallo_RobotStatus_On");
        break;
    case kSettingKey:
        if (m_settingAddress.isEmpty())
            return;
        VORQBrowser::Instance()->OpenOutSideUrl(m_settingAddress, true);
        clickEvent("Tallo_RobotStatus_Set");
        break;
    case kRecommend:
        switchGlobalStatus(kRecommend);
        clickEvent("Tallo_RobotStatus_On_Recommend");
        break;
    case kTrusted:
        switchGlobalStatus(kTrusted);
        clickEvent("Tallo_RobotStatus_On_Trusted");
        break;
    default:
        break;
    }
}

// A fixed status of 0 or more is the requested mode and is taken on success whatever the answer
// carries; -1 takes the status from the answer. So resultHandler(5) yields 5 for an answer of 0,
// and resultHandler(-1) yields 4 for an answer of 4.
RobotSwitchWidget::Result RobotSwitchWidget::resultHandler(int fixedStatus)
{
    std::weak_ptr<WeakFlag> life = m_life;
    return [this, life, fixedStatus](int code, const std::string& message, int status, int pluginType,
                                     const std::string& pluginId) {
        if (!life.expired())
            handleResult(code, message, pluginType, pluginId, fixedStatus >= 0 ? fixedStatus : status);
    };
}

void RobotSwitchWidget::switchGlobalStatus(int status)
{
    const auto waiter = fromCore<&VORQCore::waiterService>();
    if (status == m_globalStatus || !waiter)
        return;
    // Nothing is drawn yet: the look changes when the answer arrives, so a refusal needs no way
    // back.
    waiter->switchRobotAssistanceStatus(status, QString(), resultHandler(status));
}

void RobotSwitchWidget::switchSessionStatus(const std::string& sessionId, const std::string& customerPin, int status)
{
    const auto waiter = fromCore<&VORQCore::waiterService>();
    if (status == m_sessionStatus || !waiter)
        return;
    // The mode shown afterwards is the one in the answer, not the one asked for.
    waiter->switchSessionRobotStatus(sessionId, customerPin, status, resultHandler(-1));
}

void RobotSwitchWidget::slotSelectItemCode(const QString& itemCode)
{
    const auto waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    // The item code makes the choice here, so -1 stands in the place of a mode and the answer
    // tells which status results.
    waiter->switchRobotAssistanceStatus(-1, itemCode, resultHandler(-1));
}

void RobotSwitchWidget::acceptStatus(int status)
{
    // Stores the mode first, so the signal below carries the new value. Offline nothing was
    // stored, and nothing is emitted.
    displayStatus(status);
    // The chat heads follow the account's mode: the agent's own change reaches them as a
    // push from the server would.
    if (m_kind == kGlobal && s_newStyle && !s_offline)
        emit sigGlobalRobotStatus(m_globalStatus);
}

void RobotSwitchWidget::handleResult(int code, const std::string& message, int pluginType,
                                     const std::string& pluginId, int status)
{
    // Code 1 alone counts as success. The answer may also name a plugin, which is opened at the
    // side after the new mode is drawn.
    if (code == 1) {
        acceptStatus(status);
        if (!pluginId.empty())
            emit SignalCenter::instance()->sigOpenRightPlugin(pluginType, QString::fromStdString(pluginId));
        return;
    }
    LOG_WARN("robot switch refused, code " << code);
    const QString text =
        UiUtils::refusalText(tr("Setting failed. Please try again later"), QString::fromStdString(message));
    auto* dialog = new CommonTipDialog(ConfirmButton, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFixedSize(DpiTool::scaleDefault(QSize(440, 220)));
    dialog->setInfoAlignCenter();
    // Shown as plain text, so markup in the server's message is not interpreted.
    dialog->setTipInfo(text, Qt::PlainText);
    dialog->setTitleName(tr("Intelligent assistance"), 14);
    dialog->setIconTips(QStringLiteral("warn"), tr("Intelligent assistance settings failed"));
    // open() returns at once, so the service's callback is not held up; the dialog deletes itself
    // when closed.
    dialog->open();
}

// The timer and the server's answer may come in either order. If the timer fires first, the due
// flag waits and the next answered globalPush applies the default; if the answer is first, the
// timer applies it.
void RobotSwitchWidget::scheduleTrustedDefault()
{
    std::weak_ptr<WeakFlag> life = m_life;
    QTimer::singleShot(WorkbenchTimings::current().trustedDefaultDelay, this, [this, life] {
        if (life.expired())
            return;
        m_trustedDefaultDue = true;
        applyTrustedDefault();
    });
}

void RobotSwitchWidget::applyTrustedDefault()
{
    // Only once the server said in this session that the account is in the new style without a
    // mode: a mode the agent chose, a copy stored by an earlier run and the classic style, whose
    // switch would draw the result as unauthorized, are never overridden.
    const auto waiter = fromCore<&VORQCore::waiterService>();
    // Leaving here keeps the due flag, so a later push tries again.
    if (!m_trustedDefaultDue || !m_serverAnswered || m_kind != kGlobal || !waiter)
        return;
    // Used up before the mode is looked at: if the account is on 4 now, the default is dropped,
    // and a later push of 0 does not bring it back without a new schedule.
    m_trustedDefaultDue = false;
    if (!s_newStyle || m_globalStatus != kNone)
        return;
    std::weak_ptr<WeakFlag> life = m_life;
    // Has its own callback instead of resultHandler: the agent did not ask for this change, so a
    // refusal stays silent and opens no dialog.
    waiter->switchRobotAssistanceStatus(kTrusted, QString(),
                                        [this, life](int code, const std::string&, int, int, const std::string&) {
                                            if (!life.expired() && code == 1)
                                                acceptStatus(kTrusted);
                                        });
}

} // namespace vorq
