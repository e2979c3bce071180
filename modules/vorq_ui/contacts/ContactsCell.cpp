/*
 * Paints the two kinds of row in the contacts tree, label headers and contacts, and supplies the
 * tooltip of a contact's name. drawNode picks the painting by node type. drawContact leaves the
 * name's place in m_nameRect, hitTest reads it, and tooltipText takes the text from the bound
 * node. The binding writes news about a user into the node's own record, so the next painting
 * shows it. The row background is shared with ApplyRosterCell.
 */
#include "ContactsCell.h"

#include "ContactsDelegate.h"
#include "vorq_base/TextUtils.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"

#include <QFontMetrics>
#include <QPainter>

namespace vorq {

namespace {

const QColor kRowColour(0xFD, 0xFD, 0xFD);
const QColor kHoverColour(0xEF, 0xF3, 0xFF);
const QColor kSelectedColour(0xE1, 0xE9, 0xFE);
const QColor kTextColour(0x33, 0x33, 0x33);
const QColor kShopColour(0xF0, 0x84, 0x33);

// Header nodes keep a QTeamInfo in the same userData pointer, so the type check has to come before
// the cast. Callers take null as "not a contact row".
QUserInfo* contactOf(TreeNode* node)
{
    if (!node || node->nodeType() != ContactsDelegate::kContactNode)
        return nullptr;
    return static_cast<QUserInfo*>(node->userData);
}

} // namespace

ContactsCell::ContactsCell()
    : m_binding(*this, {[](TreeNode* node) { return UserCellBinding::userOf(contactOf(node)); },
                        [](TreeNode* node, const QUserInfo& news) {
                            QUserInfo* shown = contactOf(node);
                            // Both app and pin must match, or the record would be overwritten with
                            // another user's data.
                            if (!shown || shown->app != news.app || !TextUtils::isEqual(shown->pin, news.pin))
                                return false;
                            // The label is the roster's, not the card's.
                            const QString labelId = shown->teamID;
                            *shown = news;
                            // The assignment above replaced the whole record, so the label saved
                            // before it is put back: a contact under label "7" stays there even if
                            // the news names none.
                            shown->teamID = labelId;
                            return true;
                        },
                        &fromCore<&VORQCore::userService>})
{
}

ContactsCell::~ContactsCell() = default;

void ContactsCell::setNode(TreeNode* node)
{
    boundNode = node;
    m_binding.bind(node);
}

void ContactsCell::resetNode()
{
    m_binding.reset();
    boundNode = nullptr;
}

int ContactsCell::drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    // A node without a record is left unpainted, since both branches read from it.
    if (!node || !painter || !node->userData)
        return 0;
    if (node->nodeType() == ContactsDelegate::kLabelNode)
        drawHeader(painter, option, static_cast<const QTeamInfo*>(node->userData)->teamName);
    else if (QUserInfo* contact = contactOf(node))
        drawContact(*contact, painter, option);
    return 0;
}

void ContactsCell::drawHeader(QPainter* painter, const TreeCellOption& option, const QString& title)
{
    painter->fillRect(option.rect, kRowColour);
    CustomPainter draw(painter, option.rect);
    QRect arrow = CustomPainter::dpiRect(0, 10, 12, 12);
    draw.drawSvgImage(option.expanded ? QStringLiteral(":/svg/workbench/pull_down.svg")
                                      : QStringLiteral(":/svg/workbench/pull_right.svg"),
                      arrow);
    // In a row 300 wide, at scale 1, the title runs from 16 to 292: 16 are kept for the arrow and
    // 8 stay free on the right.
    QRect name(DpiTool::scaleDefault(16), DpiTool::scaleDefault(8),
               option.rect.width() - DpiTool::scaleDefault(8) - DpiTool::scaleDefault(16), DpiTool::scaleDefault(18));
    draw.drawElidedText(title, name, kTextColour, 13, Qt::AlignLeft | Qt::AlignVCenter);
}

void ContactsCell::drawRowBackground(CustomPainter& draw, const TreeCellOption& option)
{
    // Hover is tested first, so a selected row under the cursor shows the hover colour.
    if (option.hovered)
        draw.drawBackground(option.rect, kRowColour, kHoverColour, DpiTool::scaleDefault(4));
    else if (option.selected)
        draw.drawBackground(option.rect, kRowColour, kSelectedColour, DpiTool::scaleDefault(4));
    else
        draw.drawBackground(option.rect, kRowColour);
}

void ContactsCell::drawContact(QUserInfo& contact, QPainter* painter, const TreeCellOption& option)
{
    CustomPainter draw(painter, option.rect);
    drawRowBackground(draw, option);

    QRect avatar = CustomPainter::dpiRect(14, 14, 32, 32);
    QPixmap face = m_binding.avatar(contact.app, contact.avatar, contact.status == 6, contact.extraFlag != 0,
                                    avatar.size());
    draw.drawHeadImage(avatar, face, contact.appIcon);

    // Cleared at each painting and set again only for a contact drawn by its showName. A row with
    // user and shop name therefore has no name area and no tooltip.
    m_nameRect = QRect();
    const int height = option.rect.height();
    const int nameTop = (height - DpiTool::scaleDefault(16)) / 2;
    // Both names are needed for the two-part form. If either is missing the row falls back to
    // showName.
    if (!contact.userName.isEmpty() && !contact.shopName.isEmpty()) {
        // Unlike the other rectangles here this one includes the row's own position, as
        // measureRect works in absolute coordinates. A row 300 wide leaves 230 for both texts.
        QRect area(option.rect.left() + DpiTool::scaleDefault(60), option.rect.top() + nameTop,
                   option.rect.width() - DpiTool::scaleDefault(60) - DpiTool::scaleDefault(10),
                   DpiTool::scaleDefault(16));
        QRect nameRect;
        QRect shopRect;
        const QString shop = QStringLiteral("@") + contact.shopName;
        // On false neither text is drawn.
        if (draw.measureRect(contact.userName, shop, area, nameRect, shopRect, DpiTool::scaleDefault(100), 12)) {
            // measureRect answers absolute rectangles; the drawing takes relative ones.
            nameRect.translate(-option.rect.topLeft());
            shopRect.translate(-option.rect.topLeft());
            draw.drawElidedText(contact.userName, nameRect, kTextColour, 12, Qt::AlignLeft | Qt::AlignBottom);
            draw.drawElidedText(shop, shopRect, kShopColour, 12, Qt::AlignLeft | Qt::AlignBottom);
        }
        return;
    }
    // The room is what remains after 60 on the left and 10 on the right: 230 in a row 300 wide, or
    // 182 when the badge needs its 48.
    const QFontMetrics metrics(UiUtils::getDefaultFont(12, 50));
    const int available = option.rect.width() - DpiTool::scaleDefault(60) - DpiTool::scaleDefault(10) -
                          (contact.app == QLatin1String("ee") ? DpiTool::scaleDefault(48) : 0);
    // A text 100 wide gets 108, and a longer one is cut to the room left. In a row only 60 wide
    // with a badge the room would be -58, so it is raised to 0.
    const int width = qMin(metrics.horizontalAdvance(contact.showName) + DpiTool::scaleDefault(8), qMax(0, available));
    QRect name(DpiTool::scaleDefault(60), nameTop, width, DpiTool::scaleDefault(16));
    draw.drawElidedText(contact.showName, name, kTextColour, 12, Qt::AlignLeft | Qt::AlignVCenter);
    m_nameRect = name;
    if (contact.app == QLatin1String("ee")) {
        // Placed directly behind the name: a name 108 wide puts it at 168.
        QRect badge(DpiTool::scaleDefault(60) + width, (height - DpiTool::scaleDefault(12)) / 2,
                    DpiTool::scaleDefault(48), DpiTool::scaleDefault(15));
        draw.drawSvgImage(QStringLiteral(":/svg/contacts/Zorvan.svg"), badge);
    }
}

int ContactsCell::hitTest(TreeNode* node, const QPoint& pos, const QRect&)
{
    // Painting a header does not clear m_nameRect, so the node is checked too, and a rectangle
    // left from a contact does not count for a header.
    if (contactOf(node) && m_nameRect.contains(pos))
        return kNameArea;
    return -1;
}

QString ContactsCell::tooltipText(int area)
{
    // Only the area is passed in, so the contact comes from the node bound by setNode. After
    // resetNode there is none and the tip is empty.
    const QUserInfo* contact = contactOf(boundNode);
    if (area != kNameArea || !contact)
        return QString();
    // A name of any length makes a tip of a bounded one.
    constexpr int kLongestTip = 256;
    if (contact->showName.size() <= kLongestTip)
        return contact->showName;
    // A name of 300 characters gives its first 256 and an ellipsis, 257 in all.
    return contact->showName.left(kLongestTip) + QChar(0x2026);
}

} // namespace vorq
