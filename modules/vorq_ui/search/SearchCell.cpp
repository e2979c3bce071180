/*
 * Paints a search result row and keeps the record behind it up to date while it is bound. setNode
 * ties the cell to a tree node and registers observers for the record's user, group or store name;
 * their answers are checked against the bound record, written into it and followed by
 * currentChanged. drawNode paints by kind and notes where the names, the store tag and the button
 * landed, and hitTest turns a position into one of these areas. Observers are removed with ids
 * taken from the bound record, so that record must still exist when the cell lets go of it.
 */
#include "SearchCell.h"

#include "SearchDelegate.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SearchTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/MessageUtil.h"
#include "vorq_ui/utils/RowAvatar.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"

#include <QPainter>

#include <algorithm>

namespace vorq {

namespace {

const QColor searchRowTitleColour(38, 38, 38);
const QColor searchRowMessageColour(140, 140, 140);
const QColor searchRowHighlightColour(55, 104, 250);
const QColor searchRowShopColour(0xF0, 0x84, 0x33);
const QColor searchRowTagColour(0x10, 0x2D, 0x68);
const QColor searchRowTagBackground(0xD6, 0xE3, 0xFD);
const QColor searchRowHoverBackground(0xF6, 0xF9, 0xFF);
const QColor searchRowRowBackground(0xFF, 0xFF, 0xFF);
const int searchRowLeftAlignCentred = Qt::AlignLeft | Qt::AlignVCenter;
const int searchRowLeftAlignBottom = Qt::AlignLeft | Qt::AlignBottom;

// Kinds that take user and store-name updates; 4, the groups, is left out.
bool searchPeopleKind(int kind)
{
    return kind == 2 || kind == 3 || kind == 5 || kind == 6 || kind == 7;
}

// The rectangle relative to the row, made searchRowAbsolute (the painter's kit converts in place).
QRect searchRowAbsolute(const CustomPainter& draw, QRect rect)
{
    // rect is a copy, so the caller's own rectangle stays relative to the row for the draw calls
    // that follow.
    draw.childRect(rect);
    return rect;
}

} // namespace

SearchCell::SearchCell(int kind)
    : m_alive(std::make_shared<WeakFlag>())
    , m_kind(kind)
{
}

SearchCell::~SearchCell()
{
    // Goes first, so a callback that fires from here on finds the token gone and does not touch
    // the cell.
    m_alive.reset();
    RowAvatar::drop(m_avatarObserver);
    stopWatching();
}

// Gives the bound record, or null when the cell is unbound or holds another type of node. The cast
// depends on item nodes carrying a QSearchInfo, as SearchAllItem builds them.
QSearchInfo* SearchCell::record() const
{
    if (!boundNode || boundNode->nodeType() != SearchDelegate::kItemNode)
        return nullptr;
    return static_cast<QSearchInfo*>(boundNode->userData);
}

// Decides whether a row gets a store tag. With "100" as the own id, a customer (kind 3) of "200"
// belongs to another store; "100", an empty id and "store_7" do not. Kinds 4 and 5 answer false
// whatever the id.
bool SearchCell::isOtherStore(const QSearchInfo& info, int kind)
{
    if (info.venderId.isEmpty() || !(kind == 2 || kind == 3 || kind == 6 || kind == 7))
        return false;
    if (info.venderId.toStdString() == VORQCore::shareInstance()->getVenderId())
        return false;
    return !info.venderId.startsWith(QStringLiteral("store_"));
}

// The order matters: stopWatching reads the app, pin and store id of the old record, so it has to
// run before boundNode changes, while watch needs the new one.
void SearchCell::setNode(TreeNode* node)
{
    stopWatching();
    boundNode = node;
    watch();
}

void SearchCell::resetNode()
{
    stopWatching();
    boundNode = nullptr;
}

// Registers for what can change in the record: sessionType 1 and 4 watch a user, 2 a group, and 4
// also the store name. stopWatching must have run before, because the observer fields are
// overwritten here without a removal.
void SearchCell::watch()
{
    QSearchInfo* info = record();
    if (!info)
        return;
    const auto core = VORQCore::shareInstance();
    // The lambdas hold this as a plain pointer; the weak token tells them whether the cell still
    // exists.
    std::weak_ptr<WeakFlag> alive = m_alive;
    // An observer the services refuse (no user logged in, no user or group named) stays
    // ours and is freed at once.
    if ((info->sessionType == 1 || info->sessionType == 4) && !info->app.isEmpty() && !info->pin.isEmpty()) {
        if (auto users = core->userService()) {
            auto* observer = new QUserObserver;
            observer->userInfoChanged = [alive, this](const QUserInfo& user) {
                if (alive.lock())
                    userChanged(user);
            };
            bool taken = false;
            users->addUserObserver(info->app, info->pin, observer, false, false, &taken);
            if (taken)
                m_userObserver = observer;
            else
                delete observer;
        }
    } else if (info->sessionType == 2 && !info->pin.isEmpty()) {
        if (auto groups = core->groupService()) {
            auto* observer = new QGroupObserver;
            observer->groupInfoChanged = [alive, this](int, const QGroupInfo& group) {
                if (alive.lock())
                    groupChanged(group);
            };
            // The cache answers a known group at once; an unknown one is asked for once
            // however often rows of it are bound (the group module joins the requests).
            bool taken = false;
            const auto cached = groups->addGroupObserver(0, info->ownerType, info->pin, observer, true, &taken);
            if (taken)
                m_groupObserver = observer;
            else
                delete observer;
            if (cached)
                groupChanged(cached->info);
        }
    }
    if (info->sessionType == 4) {
        if (auto waiter = core->waiterService()) {
            // A non-empty id lets drawPerson offer the button on hover.
            m_designerVenderId = waiter->designerVenderID();
            if (isOtherStore(*info, m_kind) && searchPeopleKind(m_kind)) {
                auto* observer = new VenderNameObserver;
                observer->onVenderNameChanged = [alive, this](const QString& venderId, const QString& name) {
                    if (alive.lock())
                        venderNameChanged(venderId, name);
                };
                m_venderObserver = observer;
                const QString name = waiter->addVenderNameObserver(info->venderId.toStdString(), observer);
                // An empty answer leaves the record's name as it was; a later one arrives through
                // the observer.
                if (!name.isEmpty())
                    info->venderName = name;
            }
        }
    }
}

// Undoes watch, and may run on an unbound cell or twice in a row: the pointers are null after the
// first pass, so nothing is removed again.
void SearchCell::stopWatching()
{
    m_designerVenderId.clear();
    const QSearchInfo* info = record();
    const auto core = VORQCore::shareInstance();
    if (info) {
        if (m_userObserver) {
            if (auto users = core->userService())
                users->removeUserObserver(info->app, info->pin, m_userObserver);
        }
        if (m_groupObserver) {
            if (auto groups = core->groupService())
                groups->removeGroupObserver(info->pin, m_groupObserver);
        }
        if (m_venderObserver) {
            if (auto waiter = core->waiterService())
                waiter->removeVenderNameObserver(info->venderId.toStdString(), m_venderObserver);
        }
    }
    m_userObserver = nullptr;
    m_groupObserver = nullptr;
    m_venderObserver = nullptr;
}

void SearchCell::userChanged(const QUserInfo& user)
{
    // User ids are compared without regard to case, while groupChanged wants an exact match.
    QSearchInfo* info = record();
    if (!info || !searchPeopleKind(m_kind) || info->app.compare(user.app, Qt::CaseInsensitive) != 0 ||
        info->pin.compare(user.pin, Qt::CaseInsensitive) != 0)
        return;
    if (info->status == user.status && info->showName == user.showName && info->avatar == user.avatar &&
        info->appIcon == user.appIcon && info->userName == user.userName)
        return;
    info->maskedPin = user.maskedPin;
    info->nickname = user.nickname;
    info->namecard = user.namecard;
    info->showName = user.showName;
    info->avatar = user.avatar;
    info->status = user.status;
    info->appIcon = user.appIcon;
    info->userName = user.userName;
    info->shopName = user.shopName;
    // The record is changed before the signal, so a repaint caused by it already shows the new
    // values.
    emit currentChanged();
}

void SearchCell::groupChanged(const QGroupInfo& group)
{
    QSearchInfo* info = record();
    if (!info || info->pin != group.pin)
        return;
    // A group the service does not know comes with its id only: nothing to take over.
    if (group.nickname.isEmpty() && group.avatar.isEmpty() && group.ownerPin.isEmpty() && group.flag == 0)
        return;
    if (info->nickname == group.nickname && info->avatar == group.avatar && info->groupFlag == group.flag)
        return;
    // The group record carries no name card: the row keeps its own.
    info->ownerType = group.groupType;
    info->nickname = group.nickname;
    // A group without a name shows its id: pin "123" with an empty nickname gives "123".
    info->showName = group.nickname.isEmpty() ? group.pin : group.nickname;
    info->avatar = group.avatar;
    info->groupFlag = group.flag;
    emit currentChanged();
}

void SearchCell::venderNameChanged(const QString& venderId, const QString& name)
{
    QSearchInfo* info = record();
    if (!info || !searchPeopleKind(m_kind) || !isOtherStore(*info, m_kind) || info->venderId != venderId ||
        info->venderName == name)
        return;
    info->venderName = name;
    emit currentChanged();
}

// Works from the rectangles left by the last drawNode, so before a first paint an item answers
// RowArea. The order decides where areas overlap: the button wins over the tag, and the tag over
// the names.
int SearchCell::hitTest(TreeNode* node, const QPoint& pos, const QRect&)
{
    if (!node || node->nodeType() != SearchDelegate::kItemNode)
        return NoArea;
    if (m_buttonRect.contains(pos))
        return ButtonArea;
    if (m_tagRect.contains(pos))
        return TagArea;
    if (m_userNameRect.contains(pos))
        return UserNameArea;
    if (m_shopNameRect.contains(pos))
        return ShopNameArea;
    return RowArea;
}

// The texts come from the bound record and not from what was painted, so a name cut short by
// eliding can be read in full. The button and the rest of the row have no tooltip.
QString SearchCell::tooltipText(int area)
{
    const QSearchInfo* info = record();
    if (!info)
        return QString();
    switch (area) {
    case TagArea:
        return info->venderName;
    case UserNameArea:
        return info->userName;
    case ShopNameArea:
        return info->shopName;
    default:
        return QString();
    }
}

int SearchCell::drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    if (!node || !painter || node->nodeType() != SearchDelegate::kItemNode || !node->userData)
        return 0;
    const auto& info = *static_cast<const QSearchInfo*>(node->userData);
    // Cleared on each draw, since not every kind or state sets them; an empty QRect contains no
    // point, so hitTest cannot report an area from an earlier draw.
    m_userNameRect = QRect();
    m_shopNameRect = QRect();
    m_buttonRect = QRect();
    m_tagRect = QRect();
    CustomPainter draw(painter, option.rect);
    switch (m_kind) {
    case 2:
        drawChatRecord(draw, info, option);
        break;
    case 3:
    case 5:
    case 6:
    case 7:
        drawPerson(draw, info, option);
        break;
    case 4:
        drawGroup(draw, info, option);
        break;
    default:
        break;
    }
    return 0;
}

void SearchCell::drawAvatar(CustomPainter& draw, const QSearchInfo& info)
{
    const int edge = DpiTool::scaleDefault(32);
    std::weak_ptr<WeakFlag> alive = m_alive;
    // May run after the cell was bound to another record: comparing the path avoids a repaint for
    // a picture that is not shown here.
    const auto ready = [alive, this](const QString& path) {
        const QSearchInfo* shown = alive.lock() ? record() : nullptr;
        if (shown && shown->avatar == path)
            emit currentChanged();
    };
    // Status 6 turns a user's picture gray; groups (sessionType 2) keep their colours.
    const bool gray = info.sessionType != 2 && info.status == 6;
    QPixmap pixmap = RowAvatar::pixmap(m_avatarObserver, ready, {info.app, info.avatar, gray, false, QSize(edge, edge)});
    QString badge = info.appIcon;
    if (badge.isEmpty() && info.sessionType == 4)
        badge = MessageUtil::designerChatIcon(info.venderId);
    QRect rect = CustomPainter::dpiRect(14, 14, 32, 32);
    draw.drawHeadImage(rect, pixmap, badge);
}

// Places the store tag after the title and returns the right edge left to the title; without a
// tag, right comes back unchanged. At 100% scale with x = 60 and right = 292, 232 are available. A
// title 200 wide counts as 204 and a tag 60 wide as 68; 68 + 8 + 204 exceeds 232 and 204 is over
// half of it, so the title is cut to 116 - 4 = 112. The tag then covers 176 to 244, and 172 is
// returned.
int SearchCell::drawVenderTag(CustomPainter& draw, const QSearchInfo& info, const QString& title, int x, int y,
                              int right)
{
    m_tagRect = QRect();
    if (!isOtherStore(info, m_kind))
        return right;
    const QString tag = info.venderName.isEmpty() ? info.venderId : info.venderName;
    const QFont font = UiUtils::getDefaultFont(12, 50);
    const int available = right - x;
    int titleWidth = UiUtils::getTextWidth(title, font) + DpiTool::scaleDefault(4);
    const int tagWidth = UiUtils::getTextWidth(tag, font) + DpiTool::scaleDefault(8);
    // A title shorter than half the room keeps its full width, and the tag gives way instead.
    if (tagWidth + DpiTool::scaleDefault(8) + titleWidth >= available && titleWidth >= available / 2)
        titleWidth = available / 2 - DpiTool::scaleDefault(4);
    QRect area(x + titleWidth + DpiTool::scaleDefault(4), y, std::min(available - titleWidth, tagWidth),
               DpiTool::scaleDefault(16));
    m_tagRect = searchRowAbsolute(draw, area);
    draw.drawText(tag, area, searchRowTagColour, 12, searchRowTagBackground, 4);
    return x + titleWidth;
}

void SearchCell::drawChatRecord(CustomPainter& draw, const QSearchInfo& info, const TreeCellOption& option)
{
    const QRect row(0, 0, option.rect.width(), option.rect.height());
    draw.drawBackground(searchRowAbsolute(draw, row), option.selected || option.hovered ? searchRowHoverBackground : searchRowRowBackground);
    drawAvatar(draw, info);
    const int x = DpiTool::scaleDefault(60);
    const int y = DpiTool::scaleDefault(10);
    const int height = DpiTool::scaleDefault(16);
    int right = option.rect.width() - DpiTool::scaleDefault(8);
    if (!info.userName.isEmpty() && !info.shopName.isEmpty()) {
        const QString suffix = QStringLiteral("@") + info.shopName;
        // Must come before the names are measured, since the tag takes its room from right.
        right = drawVenderTag(draw, info, info.userName + suffix, x, y, right);
        QRect name;
        QRect shop;
        draw.measureRect(info.userName, suffix, QRect(x, y, right - x, height), name, shop,
                         DpiTool::scaleDefault(50), 12);
        m_userNameRect = searchRowAbsolute(draw, name);
        m_shopNameRect = searchRowAbsolute(draw, shop);
        draw.drawElidedText(info.userName, name, searchRowTitleColour, 12, searchRowLeftAlignBottom);
        draw.drawElidedText(suffix, shop, searchRowShopColour, 12, searchRowLeftAlignBottom);
    } else {
        right = drawVenderTag(draw, info, info.showName, x, y, right);
        QRect title(x, y, right - x, height);
        draw.drawElidedText(info.showName, title, searchRowTitleColour, 12, searchRowLeftAlignCentred);
    }
    // The summary has its own line below the tag, so it uses the full width and not the shortened
    // right.
    QRect message(x, DpiTool::scaleDefault(32), option.rect.width() - DpiTool::scaleDefault(8) - x, height);
    draw.drawText(MessageUtil::messageSummary(info.msgSummary.toStdString()), info.keyword, message, searchRowMessageColour,
                  searchRowHighlightColour, 12, 50, searchRowLeftAlignCentred);
}

void SearchCell::drawPerson(CustomPainter& draw, const QSearchInfo& info, const TreeCellOption& option)
{
    const QRect row(0, 0, option.rect.width(), option.rect.height());
    draw.drawBackground(searchRowAbsolute(draw, row), option.selected || option.hovered ? searchRowHoverBackground : searchRowRowBackground);
    drawAvatar(draw, info);
    int right = option.rect.width() - DpiTool::scaleDefault(8);
    // The button needs the hover, sessionType 4 and the id read by watch. In a row 300 wide it
    // starts at 300 - 5 - 100 = 195, and right moves there too, so the text is laid out from 60 to
    // 195.
    if (info.sessionType == 4 && !m_designerVenderId.empty() && option.hovered) {
        const int width = DpiTool::scaleDefault(100);
        const int height = DpiTool::scaleDefault(26);
        right = option.rect.width() - DpiTool::scaleDefault(5) - width;
        QRect button(right, (option.rect.height() - height) / 2, width, height);
        m_buttonRect = searchRowAbsolute(draw, button);
        draw.drawText(tr("Consultation"), button, searchRowHighlightColour, 12, Qt::AlignCenter);
    }
    const QString masked = UserService::desensitizePin(info.app, info.pin);
    QString title;
    // A masked pin equal to showName is drawn once. Otherwise the record's own maskedPin is
    // preferred, and lacking that both are joined: "ab**" and "Ann" give "ab**(Ann)".
    if (masked == info.showName)
        title = masked;
    else if (!info.maskedPin.isEmpty())
        title = info.maskedPin;
    else
        title = masked + QLatin1Char('(') + info.showName + QLatin1Char(')');
    const int x = DpiTool::scaleDefault(60);
    const int y = DpiTool::scaleDefault(22);
    const int height = DpiTool::scaleDefault(16);
    right = drawVenderTag(draw, info, title, x, y, right);
    if (!info.userName.isEmpty() && !info.shopName.isEmpty()) {
        const QString suffix = QStringLiteral("@") + info.shopName;
        QRect name;
        QRect shop;
        draw.measureRect(info.userName, suffix, QRect(x, y, right - x, height), name, shop,
                         DpiTool::scaleDefault(50), 12);
        m_userNameRect = searchRowAbsolute(draw, name);
        m_shopNameRect = searchRowAbsolute(draw, shop);
        // The keyword is marked in the names here, while drawChatRecord marks it in the message
        // line.
        draw.drawText(info.userName, info.keyword, name, searchRowTitleColour, searchRowHighlightColour, 12, 50, searchRowLeftAlignCentred);
        draw.drawText(suffix, info.keyword, shop, searchRowShopColour, searchRowHighlightColour, 12, 50, searchRowLeftAlignCentred);
    } else {
        QRect text(x, y, right - x, height);
        draw.drawText(title, info.keyword, text, searchRowTitleColour, searchRowHighlightColour, 12, 50, searchRowLeftAlignCentred);
    }
}

// Leaves room for no store tag, as isOtherStore is false for kind 4, so the name may run up to the
// margin of 8 at the right.
void SearchCell::drawGroup(CustomPainter& draw, const QSearchInfo& info, const TreeCellOption& option)
{
    const QRect row(0, 0, option.rect.width(), option.rect.height());
    draw.drawBackground(searchRowAbsolute(draw, row), option.selected || option.hovered ? searchRowHoverBackground : searchRowRowBackground);
    drawAvatar(draw, info);
    const int x = DpiTool::scaleDefault(60);
    QRect text(x, DpiTool::scaleDefault(22), option.rect.width() - DpiTool::scaleDefault(8) - x,
               DpiTool::scaleDefault(16));
    draw.drawText(info.showName, info.keyword, text, searchRowTitleColour, searchRowHighlightColour, 12, 50, searchRowLeftAlignCentred);
}

} // namespace vorq
