/*
 * Paints the row of one friend application and tells which of its buttons lies under a point.
 * drawNode lays the row out and stores the button rectangles, and hitTest only compares against
 * them, so a click is judged by the last painting. The binding gets one function that reads the
 * user from a node and one that writes news about that user into the node's record. The area codes
 * that hitTest answers are those ApplyRosterDelegate acts on.
 */
#include "ApplyRosterCell.h"

#include "ApplyRosterDelegate.h"
#include "ContactsCell.h"
#include "ContactsDelegate.h"
#include "vorq_base/TextUtils.h"
#include "vorq_core/SessionTypes.h"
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

const QColor kApplyTextColour(0x33, 0x33, 0x33);
const QColor kIntroColour(0x99, 0x99, 0x99);
const QColor kButtonColour(0x37, 0x68, 0xFA);
const QColor kButtonHoverColour(0x31, 0x18, 0xFA);
const QColor kButtonHoverFill(55, 104, 250, 26);

// userData carries no type of its own, so the node type has to be checked before the cast. The
// result is also null for an application node without a record.
QApplyRoster* applyOf(TreeNode* node)
{
    if (!node || node->nodeType() != ApplyRosterDelegate::kApplyNode)
        return nullptr;
    return static_cast<QApplyRoster*>(node->userData);
}

} // namespace

ApplyRosterCell::ApplyRosterCell()
    : m_binding(*this, {[](TreeNode* node) -> std::optional<UserCellBinding::User> {
                            const QApplyRoster* apply = applyOf(node);
                            if (!apply)
                                return std::nullopt;
                            return UserCellBinding::User{apply->app, apply->pin, apply->avatar};
                        },
                        [](TreeNode* node, const QUserInfo& news) {
                            QApplyRoster* shown = applyOf(node);
                            // A user is the pair of app and pin: the same pin under another app is
                            // somebody else, and the news is not taken.
                            if (!shown || shown->app != news.app || !TextUtils::isEqual(shown->pin, news.pin))
                                return false;
                            // False tells that nothing was written, here because name and avatar
                            // are already the ones shown.
                            if (shown->showName == news.showName && shown->avatar == news.avatar)
                                return false;
                            // News without a name keeps the name that came with the application,
                            // whereas the avatar is taken over even when empty.
                            if (!news.showName.isEmpty())
                                shown->showName = news.showName;
                            shown->avatar = news.avatar;
                            return true;
                        },
                        &fromCore<&VORQCore::userService>})
{
}

ApplyRosterCell::~ApplyRosterCell() = default;

// An unknown status gives an empty text, which the painting and the accessible text both take as
// nothing to show.
QString ApplyRosterCell::statusText(int status)
{
    switch (status) {
    case 1:
        return tr("Waiting Verify");
    case 2:
        return tr("Passed");
    case 3:
        return tr("Rejected");
    case 4:
        return tr("Expired");
    default:
        return QString();
    }
}

void ApplyRosterCell::setNode(TreeNode* node)
{
    boundNode = node;
    m_binding.bind(node);
}

void ApplyRosterCell::resetNode()
{
    m_binding.reset();
    boundNode = nullptr;
}

// The right side is laid out first. textEnd follows the left edge of whatever is placed there, and
// name and message share the room between the avatar and that edge.
int ApplyRosterCell::drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    QApplyRoster* apply = applyOf(node);
    if (!apply || !painter)
        return 0;
    CustomPainter draw(painter, option.rect);
    ContactsCell::drawRowBackground(draw, option);

    QRect avatar = CustomPainter::dpiRect(30, 14, 32, 32);
    QPixmap face = m_binding.avatar(apply->app, apply->avatar, false, false, avatar.size());
    draw.drawHeadImage(avatar, face, QString());

    const int width = option.rect.width();
    const int height = option.rect.height();
    // The buttons keep their place on a wide page and move in from the right edge
    // on a narrow one, so that they stay reachable.
    const int edge = qMin(DpiTool::scaleDefault(500), width);
    // Used when the row has neither buttons nor a status text: at scale 1 a row 800 wide ends its
    // text at 392.
    int textEnd = width / 2 - DpiTool::scaleDefault(8);
    // Emptied at each painting, because an empty rectangle contains no point: a row that has lost
    // its buttons can no longer be hit where they were.
    m_agreeRect = QRect();
    m_refuseRect = QRect();
    const QFontMetrics metrics(UiUtils::getDefaultFont(12, 50));
    // Type 2 in status 1 is a received application still waiting. A type 1 application in the same
    // status goes to the other branch and shows "Waiting Verify".
    if (apply->applyType == 2 && apply->status == 1) {
        const int top = (height - DpiTool::scaleDefault(26)) / 2;
        // At scale 1 a row 800 wide has its edge at 500, with "Refuse" starting at 425 and "Agree"
        // at 350. A row 300 wide has them at 225 and 150.
        QRect refuse(edge - DpiTool::scaleDefault(75), top, DpiTool::scaleDefault(60), DpiTool::scaleDefault(26));
        QRect agree(edge - DpiTool::scaleDefault(150), top, DpiTool::scaleDefault(60), DpiTool::scaleDefault(26));
        // The buttons are laid out from the row's own corner, so the cursor is moved into the same
        // coordinates before the comparison.
        const QPoint mouse = option.cursorPos - option.rect.topLeft();
        for (auto [rect, text] : {std::pair<QRect, QString>(agree, tr("Agree")), {refuse, tr("Refuse")}}) {
            const bool under = rect.contains(mouse);
            QRect area = rect;
            if (under)
                draw.drawText(text, area, kButtonHoverColour, 12, kButtonHoverFill, DpiTool::scaleDefault(4));
            else
                draw.drawText(text, area, kButtonColour, 12, Qt::AlignCenter);
        }
        // Moved back by the row's corner, since hitTest compares these with the position it is
        // given.
        m_agreeRect = agree.translated(option.rect.topLeft());
        m_refuseRect = refuse.translated(option.rect.topLeft());
        textEnd = agree.left();
    } else if (!statusText(apply->status).isEmpty()) {
        const QString text = statusText(apply->status);
        // A text 50 wide gets a box of 58, which at edge 500 starts at 427. For a type 1
        // application the icon then starts at 413 and the name must end there.
        const int boxWidth = metrics.horizontalAdvance(text) + DpiTool::scaleDefault(8);
        QRect box(edge - DpiTool::scaleDefault(15) - boxWidth, (height - DpiTool::scaleDefault(26)) / 2, boxWidth,
            DpiTool::scaleDefault(26));
        textEnd = box.left();
        draw.drawText(text, box, kApplyTextColour, 12, Qt::AlignRight | Qt::AlignVCenter);
        if (apply->applyType == 1) {
            QRect icon(textEnd - DpiTool::scaleDefault(14), (height - DpiTool::scaleDefault(14)) / 2,
                DpiTool::scaleDefault(14), DpiTool::scaleDefault(14));
            textEnd = icon.left();
            draw.drawSvgImage(QStringLiteral(":/svg/contacts/apply_roster.svg"), icon);
        }
    }
    const int left = DpiTool::scaleDefault(70);
    // Kept from going negative: in a row 200 wide "Agree" starts at 50, left of the text's start
    // at 70, and the text gets no width.
    const int columns = qMax(0, textEnd - left);
    QRect name(left, height / 2 - DpiTool::scaleDefault(16), columns, DpiTool::scaleDefault(16));
    draw.drawElidedText(apply->showName, name, kApplyTextColour, 12, Qt::AlignLeft | Qt::AlignVCenter);
    if (apply->app == QLatin1String("ee")) {
        // The badge follows the name as drawn, so an elided name counts with the column's width
        // and not its full length. A name 60 wide puts the badge at 138.
        const int nameWidth = qMin(metrics.horizontalAdvance(apply->showName), columns);
        QRect badge(left + nameWidth + DpiTool::scaleDefault(8), height / 2 - DpiTool::scaleDefault(16),
            DpiTool::scaleDefault(48), DpiTool::scaleDefault(15));
        draw.drawSvgImage(QStringLiteral(":/svg/contacts/Zorvan.svg"), badge);
    }
    QRect intro(left, height / 2, columns, DpiTool::scaleDefault(16));
    draw.drawElidedText(apply->intro, intro, kIntroColour, 12, Qt::AlignLeft | Qt::AlignVCenter);
    return 0;
}

// The answer -1 stands for no area.
int ApplyRosterCell::hitTest(TreeNode* node, const QPoint& pos, const QRect&)
{
    if (!applyOf(node))
        return -1;
    if (m_agreeRect.contains(pos))
        return ApplyRosterDelegate::kAgreeArea;
    if (m_refuseRect.contains(pos))
        return ApplyRosterDelegate::kRefuseArea;
    return -1;
}

QString ApplyRosterCell::tooltipText(int)
{
    return QString();
}

} // namespace vorq
