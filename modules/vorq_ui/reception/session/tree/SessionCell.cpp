/*
 * Paints the rows of customer sessions and of customers, and keeps each row current while its node
 * is bound. SessionBaseCell handles binding: setNode compares a key made by the subclass and, when
 * it differs, swaps the observers, which write into m_info and emit currentChanged for a repaint.
 * The subclasses choose the observers and compose the row from shared drawing steps, which pass on
 * a left or right edge so that later parts fit in what remains. Painting also stores rectangles
 * and texts that hit testing, tooltips and staleArea read later, so those answers belong to the
 * last paint.
 */
#include "SessionCell.h"

#include "vorq_ui/MessageUtil.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/tray/NoReplyBadge.h"
#include "vorq_ui/utils/RowAvatar.h"

#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/LanguageManager.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

#include <algorithm>
#include <limits>

namespace vorq {

namespace {

int scaledLength(int value)
{
    return DpiTool::scaleDefault(value);
}

const QColor kRowHover("#F0F0F0");
const QColor kRowSelected("#E1E2E5");
const QColor kRowPlain("#FFFDFDFD");
const QColor kRowNameColour("#262626");
const QColor kRowShopColour("#F08433");
const QColor kRowTimeColour("#8C8C8C");
const QColor kRowSummaryColour("#999999");
// Sessions of this app show the plain time of the last message even while a customer waits; the
// pill, its partial repaint and staleArea test for it alike.
const QString kPlainTimeApp = QStringLiteral("orrin.customer");
const int kAlignLeftTop = Qt::AlignLeft | Qt::AlignTop;
const int kAlignLeftCentre = Qt::AlignLeft | Qt::AlignVCenter;

// The cast rests on which list the cell serves: customerOfRow reads the same node type as a
// QCustomerInfo, so a SessionCell must get nodes that carry a QSessionInfo.
QSessionInfo* sessionOfRow(TreeNode* node)
{
    if (!node || node->nodeType() != SessionBaseCell::kRowNode)
        return nullptr;
    return static_cast<QSessionInfo*>(node->userData);
}

QCustomerInfo* customerOfRow(TreeNode* node)
{
    if (!node || node->nodeType() != SessionBaseCell::kRowNode)
        return nullptr;
    return static_cast<QCustomerInfo*>(node->userData);
}

bool maskBit(u64 mask, int index)
{
    // Counts from 0 at the lowest bit: mask 10, binary 1010, has bits 1 and 3 set.
    return (mask >> index) & 1U;
}

QString boundedText(const QString& text, int limit)
{
    // A summary of any length paints in bounded time.
    return text.size() > limit ? text.left(limit) : text;
}

int& bindingCount()
{
    static int count = 0;
    return count;
}

int& summaryCount()
{
    static int count = 0;
    return count;
}

// A line of the row (rect in its coordinates) from the laid-out texts TreeText keeps, so a
// row painted again lays out and cuts nothing anew.
void drawRowText(CustomPainter& painter, const QString& text, QRect rect, const QColor& colour, int fontSize,
                 int weight, int flags)
{
    QPainter* raw = painter.painter();
    if (!raw)
        return;
    painter.childRect(rect);
    raw->save();
    raw->setPen(colour);
    TreeText::draw(raw, rect, text, UiUtils::getDefaultFont(fontSize, weight), flags);
    raw->restore();
}

// Sessions whose clock error was logged; bounded, as sessions come and go.
QSet<QString>& loggedClockErrors()
{
    static QSet<QString> logged;
    return logged;
}

} // namespace

// --- SessionCellInfo ---------------------------------------------------------------------------

bool SessionCellInfo::applyUser(const QUserInfo& user)
{
    if (user.app != app || !TextUtils::isEqual(user.pin, pin))
        return false;
    // The old values are kept to tell whether anything taken over differs; an equal record returns
    // false and spares a repaint.
    SessionCellInfo before = *this;
    // A customer without a show name goes by the pin, so the name is empty only if the pin is.
    name = user.showName.isEmpty() ? pin : user.showName;
    avatar = user.avatar;
    contactGroup = user.teamID;
    status = user.status;
    appBadge = user.appIcon;
    userName = user.userName;
    shopName = user.shopName;
    return before.name != name || before.avatar != avatar || before.contactGroup != contactGroup ||
           before.status != status || before.appBadge != appBadge || before.userName != userName ||
           before.shopName != shopName;
}

bool SessionCellInfo::applyCustomer(const QCustomerInfo& customer)
{
    if (customer.appID != app || !TextUtils::isEqual(customer.pin, pin))
        return false;
    const bool changed =
        starredFlag != customer.starredFlag || orderStatus != customer.orderStatus || blacklist != customer.blacklist;
    starredFlag = customer.starredFlag;
    orderStatus = customer.orderStatus;
    blacklist = customer.blacklist;
    return changed;
}

// --- SessionBaseCell ---------------------------------------------------------------------------

SessionBaseCell::SessionBaseCell()
    : m_alive(std::make_shared<bool>(true))
{
}

SessionBaseCell::~SessionBaseCell()
{
    // Ends the avatar callback, which captured this cell, before its request is dropped. Observers
    // are removed in the subclasses' destructors, while their own members still exist.
    m_alive.reset();
    RowAvatar::drop(m_avatarObserver);
}

SessionBaseCell::Metrics SessionBaseCell::metrics(int layoutMode)
{
    // Mode 1 is the compact row; every other value gets the roomy one. The numbers are unscaled:
    // lengths go through scaledLength where they are used, font sizes do not.
    if (layoutMode == 1)
        return {42, 4, 16, 22, 15, 24, 12, 11, 10};
    return {60, 10, 18, 32, 16, 36, 14, 12, 12};
}

int SessionBaseCell::bindingsMade()
{
    return bindingCount();
}

int SessionBaseCell::summariesMade()
{
    return summaryCount();
}

const SessionBaseCell::LastMessageSummary& SessionBaseCell::summaryOf(const QString& lastMessage)
{
    // One message is remembered per cell, and the read flag separates an empty message already
    // read from nothing read yet. The returned reference points at that one entry, so the next
    // call with other text overwrites it.
    if (m_summary.read && m_summary.message == lastMessage)
        return m_summary;
    ++summaryCount();
    const std::string body = lastMessage.toStdString();
    m_summary.message = lastMessage;
    m_summary.redPacket = boundedText(MessageUtil::redPacketSummary(body), 64);
    // Cut before it is simplified, so the whitespace pass too runs over at most 512 characters.
    m_summary.text = boundedText(MessageUtil::messageSummary(body), 512).simplified();
    m_summary.read = true;
    return m_summary;
}

void SessionBaseCell::setNode(TreeNode* node)
{
    // Even for the same customer the row's content may be new, so the next paint has to be a whole
    // one rather than the pill alone.
    m_drawnWhole = false;
    const QString binding = bindingOf(node);
    // The same customer again (a new delivery of the list): the registrations stay.
    if (m_info && !binding.isEmpty() && binding == m_binding) {
        // A new delivery can bring a new node for the same customer, so the pointer is replaced
        // although nothing is registered again.
        boundNode = node;
        return;
    }
    // Removal needs the app and pin in m_info, so it comes before they are cleared and before the
    // node changes.
    removeObservers();
    m_info.reset();
    m_binding.clear();
    boundNode = node;
    if (!node || binding.isEmpty())
        return;
    m_binding = binding;
    ++bindingCount();
    addObservers(node);
}

void SessionBaseCell::resetNode()
{
    m_drawnWhole = false;
    // Unlike setNode, giving the cell up also drops its avatar observer; the observers go before
    // the binding is cleared.
    RowAvatar::drop(m_avatarObserver);
    removeObservers();
    m_info.reset();
    m_binding.clear();
    boundNode = nullptr;
}

int SessionBaseCell::drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    if (!node || !painter || node->nodeType() == TreeNode::kGroupType)
        return 0;
    CustomPainter draw(painter, option.rect);
    drawRow(node, draw, option);
    return 0;
}

int SessionBaseCell::hitTest(TreeNode* node, const QPoint& pos, const QRect&)
{
    if (!node || node->nodeType() != kRowNode || !node->userData)
        return -1;
    const std::pair<const QRect*, int> areas[] = {{&m_markRect, SESSION_MARK_ROLE},
                                                  {&m_nameRect, SESSION_NAME_ROLE},
                                                  {&m_deleteRect, SESSION_DELETE_BTN_ROLE},
                                                  {&m_userNameRect, SESSION_USER_NAME_ROLE},
                                                  {&m_shopNameRect, SESSION_SHOP_NAME_ROLE}};
    for (const auto& area : areas)
        if (area.first->contains(pos))
            return area.second;
    return -1;
}

QString SessionBaseCell::tooltipText(int area)
{
    if (!boundNode || !boundNode->userData)
        return QString();
    switch (area) {
    case SESSION_NAME_ROLE:
        return boundedTip(customerName());
    case SESSION_DELETE_BTN_ROLE:
        return tr("remove(Esc)");
    case SESSION_USER_NAME_ROLE:
        return m_info ? boundedTip(m_info->userName) : QString();
    case SESSION_SHOP_NAME_ROLE:
        return m_info ? boundedTip(m_info->shopName) : QString();
    default:
        return QString();
    }
}

QString SessionBaseCell::boundedTip(const QString& text)
{
    // A name of any length makes a tip of a bounded one.
    constexpr int kLongestTip = 256;
    // A name of 300 characters gives 256 and an ellipsis; one of exactly 256 is left whole.
    return text.size() <= kLongestTip ? text : text.left(kLongestTip) + QChar(0x2026);
}

QString SessionBaseCell::customerName() const
{
    return QString();
}

void SessionBaseCell::takeUser(const QUserInfo& user)
{
    // m_info is null while nothing is bound. applyUser refuses another customer's record, so
    // unrelated or repeated news causes no repaint.
    if (m_info && m_info->applyUser(user))
        emit currentChanged();
}

void SessionBaseCell::takeCustomer(const QCustomerInfo& customer)
{
    if (m_info && m_info->applyCustomer(customer))
        emit currentChanged();
}

QString SessionBaseCell::nameOr(const QString& pin) const
{
    if (!m_info || m_info->name.isEmpty())
        return pin;
    return m_info->name;
}

void SessionBaseCell::startInfo(const QString& app, const QString& pin)
{
    m_info = std::make_unique<SessionCellInfo>();
    // The pin stands in as the name until user news arrives.
    m_info->name = m_info->pin = pin;
    m_info->app = app;
}

void SessionBaseCell::observeUser(UserService& users, std::function<void(const QUserInfo&)> changed)
{
    // startInfo must have run, as m_info supplies the key. What addUserObserver returns is applied
    // without currentChanged, while later news goes through the callback.
    auto* observer = new QUserObserver;
    observer->userInfoChanged = std::move(changed);
    m_userObserver = observer;
    if (auto known = users.addUserObserver(m_info->app, m_info->pin, observer, true, false))
        m_info->applyUser(*known);
}

void SessionBaseCell::observeCustomer(WaiterService& waiter, QCustomerObserver* observer)
{
    m_customerObserver = observer;
    // The cached record answers at once; the service asks only for a customer it lacks.
    if (auto known = waiter.addCustomerObserver(m_info->app, m_info->pin, observer, true))
        m_info->applyCustomer(*known);
}

void SessionBaseCell::removeObservers()
{
    auto core = VORQCore::shareInstance();
    // Taken from m_info because removal needs the same key as registration; m_info is therefore
    // reset last.
    const QString app = m_info ? m_info->app : QString();
    const QString pin = m_info ? m_info->pin : QString();
    if (m_userObserver) {
        if (auto users = core ? core->userService() : nullptr)
            users->removeUserObserver(app, pin, m_userObserver);
        m_userObserver = nullptr;
    }
    if (m_customerObserver) {
        if (auto waiter = core ? core->waiterService() : nullptr)
            waiter->removeCustomerObserver(app, pin, m_customerObserver);
        m_customerObserver = nullptr;
    }
    m_info.reset();
}

QRect SessionBaseCell::absolute(const TreeCellOption& option, const QRect& rect) const
{
    return rect.translated(option.rect.topLeft());
}

void SessionBaseCell::drawAvatar(CustomPainter& painter, const TreeCellOption& option)
{
    const Metrics m = metrics(option.layoutMode);
    const int size = scaledLength(m.avatarSize);
    QRect avatar(scaledLength(12), (option.rect.height() - size) / 2, size, size);
    std::weak_ptr<bool> alive = m_alive;
    const auto ready = [this, alive](const QString& path) {
        // The picture may arrive after the cell is gone or bound elsewhere: the flag covers the
        // first, the path comparison the second.
        if (alive.lock() && m_info && path == m_info->avatar)
            emit currentChanged();
    };
    const bool gray = m_info->status == 6;
    const bool black = m_info->blacklist != 0;
    QPixmap face = RowAvatar::pixmap(m_avatarObserver, ready, {m_info->app, m_info->avatar, gray, black, avatar.size()});
    painter.drawHeadImage(avatar, face, m_info->appBadge.isEmpty() ? m_info->designerIcon : m_info->appBadge);
}

int SessionBaseCell::drawName(CustomPainter& painter, const TreeCellOption& option, int x, int limit)
{
    const Metrics m = metrics(option.layoutMode);
    // All three are emptied first, so the form of name not drawn this time leaves no area behind.
    m_nameRect = m_userNameRect = m_shopNameRect = QRect();
    const int top = scaledLength(m.line1Top);
    const int height = scaledLength(m.line1Height);
    if (!m_info->userName.isEmpty() && !m_info->shopName.isEmpty()) {
        const QRect area = absolute(option, QRect(x, top, limit - x - scaledLength(10), height));
        const QString shop = QStringLiteral("@") + boundedText(m_info->shopName, 256);
        const QString user = boundedText(m_info->userName, 256);
        if (painter.measureRect(user, shop, area, m_userNameRect, m_shopNameRect, scaledLength(30), 12)) {
            // measureRect worked from an absolute area, while the draw calls expect the row's
            // coordinates.
            QRect userRect = m_userNameRect.translated(-option.rect.topLeft());
            QRect shopRect = m_shopNameRect.translated(-option.rect.topLeft());
            painter.drawElidedText(user, userRect, kRowNameColour, 12, 57, kAlignLeftCentre);
            painter.drawElidedText(shop, shopRect, kRowShopColour, 12, 50, kAlignLeftCentre);
        }
        return limit - scaledLength(10);
    }
    // Measured and cut once per name and font (TreeText keeps both), not at every paint.
    const QFont font = UiUtils::getDefaultFont(m.nameFont, 57);
    QString name = boundedText(m_info->name, 256);
    const int room = scaledLength(100);
    const int advance = TreeText::width(name, font);
    int width = advance + scaledLength(10);
    // From an advance of 90 on, at scale 1, the name gets a fixed 104 pixels: 80 gives 90, 95
    // gives 104 with the text still whole, 150 gives 104 with the text cut to 100.
    if (width >= room) {
        width = room + scaledLength(4);
        // A whole-pixel advance of the room itself may still be cut by its fractions.
        name = advance > room ? TreeText::line(name, font, room).shown
                              : QFontMetrics(font).elidedText(name, Qt::ElideRight, room);
    }
    QRect rect(x, top, width, height);
    drawRowText(painter, name, rect, kRowNameColour, m.nameFont, 57, kAlignLeftCentre);
    m_nameRect = rect;
    return x + width;
}

void SessionBaseCell::drawTime(CustomPainter& painter, const TreeCellOption& option, quint64 time)
{
    const QString text = UiUtils::formatTimestamp(time);
    if (text.isEmpty())
        return;
    const Metrics m = metrics(option.layoutMode);
    QRect rect(option.rect.width() - scaledLength(12) - scaledLength(37), scaledLength(m.line1Top), scaledLength(37), scaledLength(m.line1Height));
    drawRowText(painter, text, rect, kRowTimeColour, m.timeFont, 50, Qt::AlignRight | Qt::AlignVCenter);
}

void SessionBaseCell::drawOrderStatus(CustomPainter& painter, const TreeCellOption& option, int& x)
{
    const QString icon = m_info->orderStatus == 2   ? QStringLiteral(":/svg/list/list_unpaid.svg")
                         : m_info->orderStatus == 3 ? QStringLiteral(":/svg/list/list_prepaid.svg")
                                                    : QString();
    if (icon.isEmpty())
        return;
    const Metrics m = metrics(option.layoutMode);
    const bool compact = option.layoutMode == 1;
    const int w = scaledLength(compact ? 34 : 36);
    const int h = scaledLength(compact ? 14 : 16);
    const int y = compact ? scaledLength(m.line1Top) + (scaledLength(m.line1Height) - h) - 1 : scaledLength(m.line1Top) + (scaledLength(m.line1Height) - h) / 2;
    QRect rect(x, y, w, h);
    painter.drawSvgImage(icon, rect);
    // x goes past the icon and a gap, 40 in the roomy row, which is what rightAreaWidth reserves
    // for it.
    x += w + scaledLength(4);
}

// Lays the marks out so that they end 4 before right, and returns the edge left for whatever comes
// next, another 4 before the first mark.
int SessionBaseCell::drawMarks(CustomPainter& painter, const TreeCellOption& option, int right)
{
    static const char* const kIcons[] = {":/svg/mark/mark_yellow_icon.svg", ":/svg/mark/mark_green_icon.svg",
                                         ":/svg/mark/mark_blue_icon.svg", ":/svg/mark/mark_red_icon.svg"};
    const Metrics m = metrics(option.layoutMode);
    const int d = scaledLength(option.layoutMode == 1 ? 10 : 12);
    const int half = d / 2;
    const int lineTop = scaledLength(m.line2Top);
    const int lineHeight = scaledLength(m.line2Height);
    const int y = lineTop + (lineHeight - d) / 2;
    m_markRect = QRect();
    const int flags = m_info->starredFlag;
    int x0 = 0;
    if (flags == 0) {
        // An unmarked row keeps the place of one mark free whether hovered or not, so the summary
        // does not jump when the gray mark appears under the mouse.
        x0 = right - d - scaledLength(4);
        if (option.hovered) {
            QRect icon(x0, y, d, d);
            painter.drawSvgImage(QStringLiteral(":/svg/list/list_mark_gray.svg"), icon);
            m_markRect = absolute(option, QRect(x0, lineTop, d, lineHeight));
        }
        return x0 - scaledLength(4);
    }
    // Marks overlap by half. Room for four is assumed, then given back per absent flag: with d 12,
    // right 292 and flags 5, x0 goes from 258 to 270, the two marks stand at 270 and 276, and 266
    // is returned.
    x0 = right - (d + 3 * half) - scaledLength(4);
    for (int i = 0; i < 4; ++i)
        if (!maskBit(flags, i))
            x0 += half;
    int drawn = 0;
    for (int i = 0; i < 4; ++i) {
        if (!maskBit(flags, i))
            continue;
        QRect icon(x0 + drawn * half, y, d, d);
        painter.drawSvgImage(QString::fromLatin1(kIcons[i]), icon);
        ++drawn;
    }
    if (option.hovered)
        m_markRect = absolute(option, QRect(x0, lineTop, d + (drawn - 1) * half, lineHeight));
    return x0 - scaledLength(4);
}

// --- SessionCell -------------------------------------------------------------------------------

SessionCell::SessionCell()
{
    auto settings = fromCore<&VORQCore::settingService>();
    m_repeatMark = settings && settings->getRepeatMarkSwitch() == 1;
    connect(AppSetting::instance(), &AppSetting::sigRepeatMark, this, &SessionCell::slotRepeatMark);
}

SessionCell::~SessionCell()
{
    // By now the weak pointers held by the callbacks have expired, so news arriving during the
    // removal is ignored.
    removeObservers();
}

void SessionCell::slotRepeatMark(bool bDrawRepeatMark)
{
    // Only stored: nothing is emitted, so the change shows at the row's next paint.
    m_repeatMark = bDrawRepeatMark;
}

bool SessionCell::clockErrorLogged(const QString& sessionID)
{
    return loggedClockErrors().contains(sessionID);
}

QString SessionCell::bindingOf(TreeNode* node) const
{
    const QSessionInfo* session = sessionOfRow(node);
    if (!session)
        return QString();
    // The vender and sid belong to the key because the observers capture both; a change in either
    // must register anew. The pin is lowered, so a different spelling of its case keeps the
    // binding. The four texts go in with one arg call, so a percent sign in a pin is not taken for
    // a placeholder.
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(session->sessionType)
        .arg(session->appID, session->pin.toLower(), session->venderID, session->sid);
}

QString SessionCell::customerName() const
{
    const QSessionInfo* session = sessionOfRow(boundNode);
    return session ? nameOr(session->pin) : QString();
}

void SessionCell::addObservers(TreeNode* node)
{
    const QSessionInfo* session = sessionOfRow(node);
    if (!session)
        return;
    startInfo(session->appID, session->pin);
    auto core = VORQCore::shareInstance();
    // Weak, since the services may keep the callbacks longer than the cell lives. It needs a cell
    // already owned by a shared_ptr, so this cannot run from the constructor.
    std::weak_ptr<SessionCell> weak = weak_from_this();
    auto users = core ? core->userService() : nullptr;
    // Types 1 and 4 follow the user record, type 4 alone the customer record too; other types
    // register nothing here.
    if ((session->sessionType == 1 || session->sessionType == 4) && users) {
        observeUser(*users, [weak](const QUserInfo& user) {
            if (auto cell = weak.lock())
                cell->refreshUserInfo(user);
        });
    }
    auto waiter = core ? core->waiterService() : nullptr;
    if (session->sessionType == 4 && waiter) {
        auto* observer = new QCustomerObserver;
        const QString venderId = session->venderID;
        const QString sid = session->sid;
        observer->onCustomerChanged = [weak](const QCustomerInfo& customer) {
            if (auto cell = weak.lock())
                cell->refreshCustomerInfo(customer);
        };
        observer->key = venderId;
        observer->onTodoStateChanged = [weak, venderId](const QString& vender, const QString& app, const QString& pin,
                                                        int state) {
            auto cell = weak.lock();
            // The vender is compared with the one captured at binding, app and pin with the
            // current m_info. An unchanged state ends here, sparing a repaint.
            if (!cell || !cell->m_info || vender != venderId || app != cell->m_info->app ||
                !TextUtils::isEqual(pin, cell->m_info->pin) || state == cell->m_info->todoState)
                return;
            cell->m_info->todoState = state;
            emit cell->currentChanged();
        };
        observer->tagKey = sid;
        observer->onTagsChanged = [weak, sid](const QString&, const QString& tagSid,
                                              const QVector<QCustomerBizTag>& tags) {
            auto cell = weak.lock();
            if (!cell || !cell->m_info || tagSid != sid)
                return;
            cell->m_info->bizTags = tags;
            emit cell->currentChanged();
        };
        observeCustomer(*waiter, observer);
        m_info->designerIcon = MessageUtil::designerChatIcon(session->venderID);
    }
}

void SessionCell::setBizTags(const QVector<QCustomerBizTag>& tags)
{
    if (!m_info)
        return;
    m_info->bizTags = tags;
    emit currentChanged();
}

void SessionCell::refreshUserInfo(const QUserInfo& user)
{
    if (!m_info)
        return;
    LOG_INFO("vorq::SessionCell::refreshUserInfo enter");
    takeUser(user);
    LOG_INFO("vorq::SessionCell::refreshUserInfo leave");
}

void SessionCell::refreshCustomerInfo(const QCustomerInfo& customer)
{
    if (!m_info)
        return;
    LOG_INFO("vorq::SessionCell::refreshCustomerInfo enter");
    takeCustomer(customer);
    LOG_INFO("vorq::SessionCell::refreshCustomerInfo leave");
}

int SessionCell::rightAreaWidth(const QSessionInfo& session) const
{
    // Width kept free right of the name, unscaled until the end. Base 44 holds the time or pill; a
    // waiting repeat customer needs 65, an order icon 40 more, the transform tag 52 more, so all
    // together give 157. Needs m_info.
    int right = 44;
    if (m_listKind == 1 && session.noReplyTime != 0 && session.appID != kPlainTimeApp && maskBit(session.consultMask, 1))
        right = 65;
    if (m_info->orderStatus == 2 || m_info->orderStatus == 3)
        right += 40;
    if (maskBit(session.consultMask, 8))
        right += 52;
    return scaledLength(right);
}

namespace {

// A pill with the pixel around it its smoothed edge reaches.
QRect withEdge(const QRect& pill)
{
    return pill.adjusted(-1, -1, 1, 1);
}

} // namespace

QColor SessionCell::rowBackground(const QSessionInfo& session, const TreeCellOption& option) const
{
    // Hover beats selection, and both beat the state colours. In list kind 1, bit 0 with a waiting
    // customer beats unread messages, and those beat reply type 7 with bit 5. The pill is blended
    // on the same colour, so fill and pill must both take it from here.
    if (option.hovered)
        return kRowHover;
    if (option.selected)
        return kRowSelected;
    if (m_listKind == 1) {
        if (maskBit(session.consultMask, 0) && session.noReplyTime != 0)
            return QColor("#FEDADA");
        if (session.unreadCount >= 1)
            return QColor("#FEE8C5");
        if (session.replyType == 7 && maskBit(session.consultMask, 5))
            return QColor("#FEF5EB");
    } else if (m_listKind == 2 && session.unreadCount >= 1)
        return QColor("#fff2cc");
    return kRowPlain;
}

// Repaints just the waiting pill when nothing else was exposed, and tells whether that was enough.
// It relies on the rest of the row being painted already, which m_drawnWhole records, and leaves
// the other hit rectangles as that paint set them.
bool SessionCell::drawPillAlone(CustomPainter& painter, const TreeCellOption& option, const QSessionInfo& session)
{
    // The name and marks of line 1 end before the widest pill; a hovered row's delete
    // button reaches into it.
    if (!m_drawnWhole || option.hovered || m_listKind != 1 || session.noReplyTime == 0 ||
        session.appID == kPlainTimeApp)
        return false;
    const Metrics m = metrics(option.layoutMode);
    const int h = scaledLength(option.layoutMode == 1 ? 14 : 16);
    const int right = option.rect.width() - scaledLength(12);
    const int widest = scaledLength(44);
    // The place the widest pill can take: at scale 1 in a row 300 wide it is 244 to 287, and 243
    // to 288 with the edge. If more than that is exposed, the whole row is drawn.
    const QRect place(right - widest, scaledLength(m.line1Top) + (scaledLength(m.line1Height) - h) / 2, widest, h);
    if (!absolute(option, withEdge(place)).contains(option.exposed))
        return false;
    painter.drawBackground(option.exposed, rowBackground(session, option));
    // Cleared first, as drawNoReplyTime may return without a pill and staleArea must then not see
    // the old one.
    m_waitRect = QRect();
    m_waitText.clear();
    // The exposed part is bare ground, and nothing beside it is drawn.
    drawNoReplyTime(painter, option, session, std::numeric_limits<int>::min());
    return true;
}

void SessionCell::drawRow(TreeNode* node, CustomPainter& painter, const TreeCellOption& option)
{
    const QSessionInfo* found = sessionOfRow(node);
    // Tried before the rectangles are emptied, since a repaint of the pill alone must keep them.
    if (m_info && found && drawPillAlone(painter, option, *found))
        return;
    m_riskWarnRect = m_aiReplyRect = m_repeatRect = m_riskSessionRect = m_transformRect = m_addBizTagRect =
        m_deleteRect = m_markRect = m_waitRect = QRect();
    m_waitText.clear();
    m_bizTagRects.clear();
    // Stays false if the row cannot be drawn, so no pill is later painted on an empty ground.
    m_drawnWhole = false;
    if (!m_info || !found)
        return;
    m_drawnWhole = true;
    const QSessionInfo& session = *found;
    const Metrics m = metrics(option.layoutMode);
    const bool compact = option.layoutMode == 1;
    const int width = option.rect.width();
    m_cursor = option.cursorPos;

    painter.drawBackground(option.rect, rowBackground(session, option));

    drawAvatar(painter, option);
    const int avatarSize = scaledLength(m.avatarSize);
    const QRect avatar(scaledLength(12), (option.rect.height() - avatarSize) / 2, avatarSize, avatarSize);
    if ((m_listKind == 1 || m_listKind == 2) && session.unreadCount > 0)
        painter.drawUnreadCount(avatar, scaledLength(compact ? 6 : 7), scaledLength(compact ? 12 : 14), session.unreadCount);

    const int x1 = avatar.right() + scaledLength(10);
    // The name stops before what rightAreaWidth reserves: 244 in a plain row 300 wide at scale 1.
    const int limit = width - scaledLength(12) - rightAreaWidth(session);
    int x = drawName(painter, option, x1, limit);
    const bool waiting = m_listKind == 1 && session.noReplyTime != 0 && session.appID != kPlainTimeApp;
    if (m_listKind == 1 && maskBit(session.consultMask, 8)) {
        const QString tag = tr("transform platform");
        const int tw = TreeText::width(tag, UiUtils::getDefaultFont(compact ? 12 : 14, 50));
        QRect rect(x, scaledLength(m.line1Top), tw + scaledLength(4), scaledLength(m.line1Height));
        painter.drawText(tag, rect, QColor("#F08433"), compact ? 12 : 14, 50, kAlignLeftCentre);
        m_transformRect = rect;
        x += tw + scaledLength(4);
    }
    if (waiting)
        drawNoReplyTime(painter, option, session, x);
    else
        drawTime(painter, option, session.lastTimestamp);
    if (waiting && maskBit(session.consultMask, 1) && m_repeatMark) {
        const int w = scaledLength(compact ? 14 : 17);
        const int h = scaledLength(compact ? 14 : 16);
        const int y =
            compact ? scaledLength(m.line1Top) + (scaledLength(m.line1Height) - h) - 1 : scaledLength(m.line1Top) + (scaledLength(m.line1Height) - h) / 2;
        QRect rect(x, y, w, h);
        painter.drawSvgImage(repeatMarkPicture(), rect);
        m_repeatRect = rect;
        x += w + 4;
    }
    drawOrderStatus(painter, option, x);
    drawBizTags(painter, option, session, x);

    const int d = scaledLength(compact ? 12 : 14);
    // Kept in absolute coordinates to match the cursor, and set whether or not the button is
    // painted.
    m_deleteRect = absolute(option, QRect(width - d, 0, d, d));
    if (option.hovered) {
        QRect rect(width - d, 0, d, d);
        painter.drawSvgImage(m_deleteRect.contains(m_cursor) ? QStringLiteral(":/svg/list/list_delete_hover.svg")
                                                            : QStringLiteral(":/svg/list/list_delete.svg"),
                             rect);
    }
    drawLine2(painter, option, session);
}

void SessionCell::drawNoReplyTime(CustomPainter& painter, const TreeCellOption& option, const QSessionInfo& session,
                                  int clearFrom)
{
    const u64 now = TimeCorrector::currentTimestamp();
    // The wait would be negative when the local clock lags behind the recorded time, so no pill is
    // drawn.
    if (now < session.noReplyTime) {
        // The 1 s redraw would repeat this at every paint: once per session is enough.
        QSet<QString>& logged = loggedClockErrors();
        if (!logged.contains(session.sessionID)) {
            // The set starts over at 1000 entries, after which a session may be logged once more.
            if (logged.size() >= 1000)
                logged.clear();
            logged.insert(session.sessionID);
            LOG_WARN("local time error " << now << ", no reply " << session.noReplyTime);
        }
        return;
    }
    const NoReplyBadge badge = noReplyBadge(NoReplyBadgeStyle::TrayMessage, qint64(session.noReplyTime), qint64(now));
    if (!badge.shown())
        return;
    const Metrics m = metrics(option.layoutMode);
    const bool compact = option.layoutMode == 1;
    const int h = scaledLength(compact ? 14 : 16);
    // The text can need more than the badge's nominal width; the pill takes the larger and grows
    // to the left, as its right edge is fixed.
    const int w = std::max(scaledLength(badge.width), noReplyBadgeWidth(badge, 11));
    QRect rect(option.rect.width() - scaledLength(12) - w, scaledLength(m.line1Top) + (scaledLength(m.line1Height) - h) / 2, w, h);
    // staleArea compares with this text and place, so both are stored as drawn, the rectangle in
    // the row's coordinates.
    m_waitText = badge.text;
    m_waitRect = rect;
    // Smooth whether the row's other parts were drawn before it or not.
    painter.painter()->setRenderHint(QPainter::Antialiasing);
    // Nothing drawn earlier reaches under the pill here, so its ground is the plain row colour and
    // can be handed to the painter. With clearFrom 200 a pill starting at 201 qualifies, as its
    // edge begins at 200; otherwise the call goes without that colour.
    if (withEdge(rect).left() >= clearFrom)
        painter.drawText(badge.text, rect, badge.textColour, 11, false, badge.fill, compact ? 7 : 8,
                         rowBackground(session, option));
    else
        painter.drawText(badge.text, rect, badge.textColour, 11, false, badge.fill, compact ? 7 : 8);
}

// Tells what the passing time has made outdated: a null rectangle if the text would read the same,
// the whole row if no pill is there yet, else the pill's place. The badge is worked out as in
// drawNoReplyTime, or the comparison would mislead.
QRect SessionCell::staleArea(const QRect& row)
{
    const QSessionInfo* session = sessionOfRow(boundNode);
    if (!m_info || !session || m_listKind != 1 || session->noReplyTime == 0 || session->appID == kPlainTimeApp)
        return QRect();
    const u64 now = TimeCorrector::currentTimestamp();
    const NoReplyBadge badge = now < session->noReplyTime ? NoReplyBadge()
                               : noReplyBadge(NoReplyBadgeStyle::TrayMessage, qint64(session->noReplyTime), qint64(now));
    if (badge.text == m_waitText)
        return QRect();
    if (m_waitRect.isEmpty())
        return row;
    // Pills of another width keep their right edge.
    QRect pill = m_waitRect;
    // The right edge is kept and the wider of the old and new pill is covered. A pill from 258 to
    // 287 that becomes 36 wide starts at 252, and with its edge 251 to 288 is redrawn, within what
    // drawPillAlone accepts.
    pill.setLeft(std::min(pill.left(), pill.right() + 1 - std::max(scaledLength(badge.width), noReplyBadgeWidth(badge, 11))));
    return withEdge(pill).translated(row.topLeft());
}

QString SessionBaseCell::repeatMarkPicture()
{
    // The Chinese mark holds a glyph an English agent cannot read.
    return LanguageManager::Instance()->language() == LANGUAGE_CHINESE
               ? QStringLiteral(":/svg/list/list_repeat_consult.svg")
               : QStringLiteral(":/svg/list/list_repeat_consult_en.svg");
}

void SessionCell::drawBizTags(CustomPainter& painter, const TreeCellOption& option, const QSessionInfo& session, int& x)
{
    auto waiter = fromCore<&VORQCore::waiterService>();
    // Venders outside the list get neither tags nor the chip to add one.
    if (!waiter || !waiter->isVenderInBizTagWhiteList())
        return;
    const Metrics m = metrics(option.layoutMode);
    const bool compact = option.layoutMode == 1;
    const int width = option.rect.width();
    const QCustomerBizTag* shown = nullptr;
    for (const QCustomerBizTag& tag : m_info->bizTags)
        if (!tag.tagName.isEmpty()) {
            shown = &tag;
            break;
        }
    QPainter* raw = painter.painter();
    if (shown) {
        // The tag set is named on the row as in the chat head, its pill at most 120 wide.
        const QString& text = shown->tagName;
        QColor border("#8C8C8C");
        QColor colour("#333333");
        if (shown->tagLevel == QLatin1String("1")) {
            border = QColor("#ADC7FC");
            colour = QColor("#3768FA");
        } else if (shown->tagLevel == QLatin1String("2")) {
            border = QColor("#FDB1B3");
            colour = QColor("#F33B50");
        }
        const int p = scaledLength(4);
        // The padding counts towards the 120: at scale 1 a text 200 wide is cut to 112 and one of
        // 40 gives a pill of 48.
        const int tw = qMin(TreeText::width(text, UiUtils::getDefaultFont(12, 50)),
                            scaledLength(120) - 2 * p);
        const int cw = tw + 2 * p;
        const int limit = width - scaledLength(12) - rightAreaWidth(session) - scaledLength(8);
        // A tag that does not fit is left out rather than squeezed, and x stays.
        if (x < limit && cw <= limit - x) {
            const QRect chip = absolute(option, QRect(x, scaledLength(m.line1Top), cw, scaledLength(m.line1Height)));
            raw->save();
            raw->setRenderHint(QPainter::Antialiasing);
            raw->setPen(QPen(border, 1));
            raw->setBrush(Qt::NoBrush);
            // Half a pixel inwards, the pen of width 1 runs along pixel centres and stays sharp.
            raw->drawRoundedRect(QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
            raw->restore();
            QRect inner(x + p, scaledLength(m.line1Top), tw, scaledLength(m.line1Height));
            painter.drawElidedText(text, inner, colour, 12, 50, Qt::AlignCenter);
            m_bizTagRects.append(chip);
            // Back to the row's coordinates. right() is the last pixel, so + 2 leaves a gap of
            // one: a chip from 100 to 147 gives 149.
            x = chip.right() - option.rect.left() + 2;
        }
        // A named tag rules out the chip below, even if there was no room for it.
        return;
    }
    // The dashed chip is offered under the mouse alone, and just for a session with a sid, the key
    // by which tags arrive.
    if (!option.hovered || session.sid.isEmpty())
        return;
    const QString text = tr("business");
    const int fontSize = compact ? 12 : 14;
    const int tw = TreeText::width(text, UiUtils::getDefaultFont(fontSize, 50));
    const QRect chip = absolute(option, QRect(x, scaledLength(m.line1Top), tw + scaledLength(8), scaledLength(m.line1Height)));
    raw->save();
    raw->setRenderHint(QPainter::Antialiasing);
    raw->setPen(QPen(QColor("#B0B2B8"), 1, Qt::DashLine));
    raw->setBrush(Qt::NoBrush);
    raw->drawRoundedRect(QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    raw->restore();
    QRect inner = chip.translated(-option.rect.topLeft());
    painter.drawText(text, inner, QColor("#515357"), fontSize, 50, Qt::AlignCenter);
    m_addBizTagRect = chip;
    x = chip.right() - option.rect.left() + 2;
}

void SessionCell::drawLine2(CustomPainter& painter, const TreeCellOption& option, const QSessionInfo& session)
{
    const Metrics m = metrics(option.layoutMode);
    const bool compact = option.layoutMode == 1;
    const int width = option.rect.width();
    const int top = scaledLength(m.line2Top);
    const int height = scaledLength(m.line2Height);
    const int font = m.line2Font;
    const int avatarSize = scaledLength(m.avatarSize);
    int x2 = scaledLength(12) + avatarSize - 1 + scaledLength(10);
    for (const QSessionTag& tag : session.tags) {
        if (tag.type != 1 || tag.name.isEmpty())
            continue;
        const QString text = boundedText(tag.name, 64);
        const int tw = TreeText::width(text, UiUtils::getDefaultFont(font, 50));
        if (x2 >= width)
            break;
        QRect rect(x2, top, tw + scaledLength(4), height);
        painter.drawText(text, rect, QColor("#F53333"), font, false, QColor("#FCEDED"), 2);
        x2 = rect.right() - option.rect.left() + 2;
    }
    m_aiMarkKind = 0;
    if (m_listKind == 1 && session.replyType >= 3 && session.replyType <= 6) {
        static const char* const kIcons[] = {":/svg/list/list_ai_msg.svg", ":/svg/list/list_recommend_msg.svg",
                                             ":/svg/list/list_plugin_answer.svg",
                                             ":/svg/list/list_plugin_answer_call_waiter.svg"};
        // Reply types 3 to 6 become kinds 1 to 4, with 0 for no mark; tooltipText picks its text
        // by the kind. Type 5 gives kind 3 and the third icon.
        m_aiMarkKind = session.replyType - 2;
        const int size = scaledLength(compact ? 12 : 14);
        QRect rect(x2, top + (height - size) / 2, size, size);
        painter.drawSvgImage(QString::fromLatin1(kIcons[m_aiMarkKind - 1]), rect);
        m_aiReplyRect = rect;
        x2 += size + 4;
    }
    // Read once and used again at the end for the text; no other summaryOf call comes between, so
    // the reference stays valid.
    const LastMessageSummary& last = summaryOf(session.lastMsg);
    if (!last.redPacket.isEmpty()) {
        const int tw = TreeText::width(last.redPacket, UiUtils::getDefaultFont(12, 50));
        QRect rect(x2, top, tw, height);
        painter.drawElidedText(last.redPacket, rect, QColor("#FF3333"), font, kAlignLeftTop);
        x2 = rect.right() - option.rect.left() + 2;
    }
    if (m_listKind == 1 && maskBit(session.consultMask, 9)) {
        const QString tag = tr("[超期售后申请]");
        const int tw = TreeText::width(tag, UiUtils::getDefaultFont(font, 50));
        QRect rect(x2, top, tw + scaledLength(4), height);
        painter.drawText(tag, rect, QColor("#F08433"), font, 50, kAlignLeftTop);
        x2 = rect.right() - option.rect.left() + 2;
    }
    int r2 = width - scaledLength(8);
    const int todo = m_info->todoState;
    // States outside 0 to 2 show no icon and r2 stays 8 from the edge; with one it becomes 274 in
    // a row 300 wide at scale 1.
    if (todo >= 0 && todo <= 2) {
        const int size = scaledLength(14);
        const int ix = width - scaledLength(14) - scaledLength(12);
        QRect rect(ix, top + (height - size) / 2, size, size);
        painter.drawSvgImage(todo == 2 ? QStringLiteral(":/svg/list/todo_red.svg")
                                       : QStringLiteral(":/svg/list/todo_blue.svg"),
                             rect);
        r2 = ix;
    }
    r2 = drawMarks(painter, option, r2);
    const int icon = scaledLength(compact ? 12 : 14);
    if (m_listKind == 1 && maskBit(session.consultMask, 3)) {
        QRect rect(r2 - icon, top + (height - icon) / 2, icon, icon);
        painter.drawSvgImage(QStringLiteral(":/svg/list/list_risk_warn.svg"), rect);
        m_riskWarnRect = rect;
        r2 -= icon + 4;
    }
    // Emptied whenever this line is painted, so a session without the mark does not keep the tip
    // of an earlier one.
    m_riskTips.clear();
    if (m_listKind == 1 && maskBit(session.consultMask, 6)) {
        QRect rect(r2 - icon, top + (height - icon) / 2, icon, icon);
        painter.drawSvgImage(QStringLiteral(":/svg/list/list_risk_c_session.svg"), rect);
        m_riskSessionRect = rect;
        m_riskTips = session.riskTips;
        r2 -= icon + 4;
    }
    // Bit 7 in list kind 1 takes precedence, so a row gets at most one of the two tags. The robot
    // tag does not depend on the list kind.
    if (m_listKind == 1 && maskBit(session.consultMask, 7)) {
        const int w = scaledLength(compact ? 64 : 70);
        QRect rect(x2, top, w, height);
        painter.drawText(tr("[AI Answer]"), rect, QColor(session.msgSourceFlag == 3 ? "#6B36FA" : "#3768FA"), font,
                         50, kAlignLeftTop);
        x2 += w;
    } else if (session.replyType == 7) {
        const int w = scaledLength(compact ? 45 : 48);
        QRect rect(x2, top, w, height);
        painter.drawText(tr("[Robot]"), rect, QColor(maskBit(session.consultMask, 4) ? "#999999" : "#F08433"), font, 50,
                         kAlignLeftTop);
        x2 += w;
    }
    // With no room left the summary is dropped, as its rectangle would have no width.
    if (r2 <= x2)
        return;
    drawRowText(painter, last.text, QRect(x2, top, r2 - x2, height), kRowSummaryColour, font, 50, kAlignLeftTop);
}

int SessionCell::hitTest(TreeNode* node, const QPoint& pos, const QRect& rect)
{
    if (!node || node->nodeType() != kRowNode || !node->userData)
        return -1;
    const std::pair<const QRect*, int> areas[] = {{&m_riskWarnRect, SESSION_RISK_WARN_ROLE},
                                                  {&m_repeatRect, SESSION_REPEAT_CONSULT_ROLE},
                                                  {&m_aiReplyRect, SESSION_AI_REPLY_ROLE},
                                                  {&m_riskSessionRect, SESSION_RISK_SESSION_ROLE}};
    for (const auto& area : areas)
        if (area.first->contains(pos))
            return area.second;
    auto waiter = fromCore<&VORQCore::waiterService>();
    // Asked again at the time of the hit, so tag rectangles of an earlier paint count just while
    // the vender is on the list.
    if (waiter && waiter->isVenderInBizTagWhiteList()) {
        for (const QRect& tag : m_bizTagRects)
            if (tag.contains(pos))
                return SESSION_BIZ_TAG_ROLE;
        if (m_addBizTagRect.contains(pos))
            return SESSION_ADD_BIZ_TAG_ROLE;
    }
    return SessionBaseCell::hitTest(node, pos, rect);
}

QString SessionCell::tooltipText(int area)
{
    if (!boundNode || !boundNode->userData)
        return QString();
    switch (area) {
    case SESSION_RISK_WARN_ROLE:
        return tr("Message risk warning");
    case SESSION_REPEAT_CONSULT_ROLE:
        return tr("Repeat consulting");
    case SESSION_RISK_SESSION_ROLE:
        return boundedTip(m_riskTips);
    case SESSION_AI_REPLY_ROLE:
        switch (m_aiMarkKind) {
        case 1:
            return tr("Velmor auto response");
        case 2:
            return tr("Velmor auxiliary response");
        case 3:
            return tr("The robot has answered for you");
        case 4:
            return tr("The robot has answered, but customer service is still required to intervene and reply");
        default:
            return QString();
        }
    default:
        return SessionBaseCell::tooltipText(area);
    }
}

// --- CustomerCell ------------------------------------------------------------------------------

CustomerCell::CustomerCell() = default;

CustomerCell::~CustomerCell()
{
    // Called here so that CustomerCell's own version runs and also removes the session observer; a
    // virtual call from the base destructor would not reach it.
    removeObservers();
}

QString CustomerCell::bindingOf(TreeNode* node) const
{
    const QCustomerInfo* customer = customerOfRow(node);
    if (!customer)
        return QString();
    // No vender or sid here, as the callbacks of a customer row match by app and pin alone.
    return customer->appID + QLatin1Char('|') + customer->pin.toLower();
}

QString CustomerCell::customerName() const
{
    const QCustomerInfo* customer = customerOfRow(boundNode);
    return customer ? nameOr(customer->pin) : QString();
}

void CustomerCell::addObservers(TreeNode* node)
{
    const QCustomerInfo* customer = customerOfRow(node);
    if (!customer)
        return;
    startInfo(customer->appID, customer->pin);
    auto core = VORQCore::shareInstance();
    std::weak_ptr<CustomerCell> weak = weak_from_this();
    if (auto users = core ? core->userService() : nullptr) {
        observeUser(*users, [weak](const QUserInfo& user) {
            if (auto cell = weak.lock())
                cell->takeUser(user);
        });
    }
    if (auto waiter = core ? core->waiterService() : nullptr) {
        auto* observer = new QCustomerObserver;
        observer->onCustomerChanged = [weak](const QCustomerInfo& info) {
            if (auto cell = weak.lock())
                cell->takeCustomer(info);
        };
        observeCustomer(*waiter, observer);
    }
    auto sessions = core ? core->sessionService() : nullptr;
    // The session news fills the time and summary of the row, and is asked for only once the
    // customer observer exists.
    if (sessions && m_customerObserver) {
        auto* observer = new QSessionObserver;
        observer->onSessionChanged = [weak](const QSessionInfo& session) {
            auto cell = weak.lock();
            if (!cell || !cell->m_info || session.appID != cell->m_info->app ||
                !TextUtils::isEqual(session.pin, cell->m_info->pin))
                return;
            // The sole source of the row's summary and time; removeObservers empties both, so a
            // new customer does not start with an old message.
            cell->m_lastMessage = session.lastMsg;
            cell->m_lastTime = session.lastTimestamp;
            emit cell->currentChanged();
        };
        m_sessionObserver = observer;
        // removeObservers must pass the same 4, true, app and pin to match this registration.
        sessions->addSessionObserver(4, customer->appID, customer->pin, true, observer);
    }
}

void CustomerCell::removeObservers()
{
    m_lastMessage.clear();
    m_lastTime = 0;
    if (m_sessionObserver) {
        if (auto sessions = fromCore<&VORQCore::sessionService>())
            sessions->removeSessionObserver(4, m_info ? m_info->app : QString(), m_info ? m_info->pin : QString(),
                                            true, m_sessionObserver);
        m_sessionObserver = nullptr;
    }
    // Last, because the base resets m_info, from which the call above takes app and pin.
    SessionBaseCell::removeObservers();
}

void CustomerCell::drawRow(TreeNode* node, CustomPainter& painter, const TreeCellOption& option)
{
    const QCustomerInfo* customer = customerOfRow(node);
    m_markRect = m_deleteRect = QRect();
    if (!m_info || !customer)
        return;
    const Metrics m = metrics(option.layoutMode);
    const int width = option.rect.width();
    m_cursor = option.cursorPos;
    // At each paint the node's record decides the order status, over whatever an observer put into
    // m_info.
    m_info->orderStatus = customer->orderStatus;
    painter.drawBackground(option.rect, option.hovered ? kRowHover : option.selected ? kRowSelected : kRowPlain);
    drawAvatar(painter, option);
    const int x1 = scaledLength(12) + scaledLength(m.avatarSize) - 1 + scaledLength(10);
    const bool ordered = m_info->orderStatus == 2 || m_info->orderStatus == 3;
    // An order icon takes 40 more, as in rightAreaWidth, so the space kept free beside the margin
    // grows from 40 to 80.
    int x = drawName(painter, option, x1, width - scaledLength(12) - scaledLength(ordered ? 80 : 40));
    drawOrderStatus(painter, option, x);
    drawTime(painter, option, m_lastTime);
    const int r2 = drawMarks(painter, option, width - scaledLength(8));
    // The right end is set by the marks, 272 in an unmarked roomy row 300 wide at scale 1; a
    // narrow row may leave nothing for the summary.
    if (r2 <= x1)
        return;
    const QRect rect(x1, scaledLength(m.line2Top), r2 - x1, scaledLength(m.line2Height));
    drawRowText(painter, summaryOf(m_lastMessage).text, rect, kRowSummaryColour, m.line2Font, 50, kAlignLeftTop);
}

} // namespace vorq
