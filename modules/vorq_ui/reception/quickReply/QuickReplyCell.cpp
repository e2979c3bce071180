/*
 * Paints the rows of the quick-reply tree, group headers and phrases with code, text and
 * thumbnail, and answers hit tests and tooltips for them. Thumbnails come from the shared
 * QRPictureCache: drawPicture() takes an entry and has load() read it, and pictureReady then makes
 * the cell holding that entry emit currentChanged. An entry's state is 0 while unread, 1 with a
 * pixmap and 2 when missing. Drawing casts node->userData by node type, QTeamInfo for 1 and
 * QRPhraseItem otherwise, so whoever fills the tree must keep the two in step.
 */
#include "QuickReplyCell.h"

#include "vorq_base/TextUtils.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/MessageUtil.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"

#include <QPainter>

#include <json/json.h>

namespace vorq {

namespace {

// The heights and the thumbnail's edge are unscaled; they go through DpiTool::scaleDefault() where
// they are used.
const int kRowHeight = 26;
const int kLineHeight = 18;
const int kThumbnail = 20;
const int kGroupMaximum = 100;
const QColor kGroupBackground("#F7F7F7");
const QColor kGroupText("#595959");
const QColor kHoverBackground("#F2F6FE");
const QColor kSelectedBackground("#E5EDFE");
const QColor kPopupBackground("#FFFFFF");
const QColor kPhraseText("#262626");
const QColor kCodeText("#1F57C8");
const QColor kBadgeBackground("#F7F7F7");
const QColor kFrame("#D9D9D9");
const QColor kMissingBackground("#F7F8FA");
const QColor kLoadingDots("#86909C");
const int kLeftCentred = Qt::AlignLeft | Qt::AlignVCenter;

QString missingPicture()
{
    return QStringLiteral(":/svg/quickReply/picture_missing.svg");
}

// The edge belongs to the key because the pixmap is read at that size: one file at edges 20 and 40
// makes two entries.
QString pictureKey(const QString& path, int edge)
{
    return QString::number(edge) + QLatin1Char(':') + path;
}

// The phrase's kind in a letter: the agent's own, the team's or a card.
QString typeBadge(int qrType)
{
    switch (qrType) {
    case 1:
        return QuickReplyCell::tr("个");
    case 2:
        return QuickReplyCell::tr("团");
    case 3:
        return QuickReplyCell::tr("卡");
    default:
        return QString();
    }
}

} // namespace

// Created on first use and never deleted, so it does not vanish at program exit while cells may
// still refer to it.
QRPictureCache& QRPictureCache::instance()
{
    static QRPictureCache* cache = new QRPictureCache;
    if (!cache->m_alive)
        cache->m_alive = std::make_shared<WeakFlag>();
    return *cache;
}

QRPictureCache::QRPictureCache()
    : m_pictures(kPicturesHeld)
{
}

// May add an entry but reads no file; that is left to load(). pictureState() can therefore ask for
// an entry's state without starting a read.
std::shared_ptr<QRPictureInfo> QRPictureCache::picture(const QString& path, int edge)
{
    const QString key = pictureKey(path, edge);
    if (const std::shared_ptr<QRPictureInfo>* held = m_pictures.object(key))
        return *held;
    auto made = std::make_shared<QRPictureInfo>();
    made->path = path;
    made->edge = edge;
    // The least recently asked for goes; a cell still showing it keeps its own copy.
    m_pictures.insert(key, new std::shared_ptr<QRPictureInfo>(made));
    return made;
}

// Called from painting, possibly many times for one entry; the reading flag and the state let a
// single read through.
void QRPictureCache::load(const std::shared_ptr<QRPictureInfo>& picture)
{
    // A picture not on disk (its download failed or never came) or that did not read is
    // shown as missing: read once, no read loop of its repaints.
    if (picture && picture->path.isEmpty() && picture->state == 0) {
        picture->state = 2;
        emit pictureReady(picture.get());
    }
    if (!picture || picture->path.isEmpty() || picture->state != 0 || picture->reading)
        return;
    // Set before the reader is asked, because take() may run further down in this same call and
    // clears it. Set afterwards, it would stay true.
    picture->reading = true;
    ++m_reads;
    // Read by the shared reader off the main thread at the thumbnail's size.
    std::weak_ptr<QRPictureInfo> weakPicture = picture;
    // Both pointers are weak, so a pending read does not keep a dropped entry alive. clear()
    // replaces m_alive, which discards the results of reads begun before it even where a cell
    // still holds the entry.
    std::weak_ptr<WeakFlag> alive = m_alive;
    auto take = [weakPicture, alive](const ScaledPicture& read) {
        std::shared_ptr<QRPictureInfo> held = weakPicture.lock();
        if (!held || alive.expired())
            return;
        held->reading = false;
        held->pixmap = read.pixmap;
        held->state = read.pixmap.isNull() ? 2 : 1;
        emit instance().pictureReady(held.get());
    };
    const ScaledPicture now = AvatarImageCache::shareCache()->scaledPicture(
        picture->path, QSize(picture->edge, picture->edge), 1.0, this, take);
    // In memory already or refused: the result is taken on the spot, so pictureReady can be
    // emitted while the cell that called load() is still painting.
    if (!now.pixmap.isNull() || now.refused)
        take(now);
}

void QRPictureCache::clear()
{
    // Reads under way land on pictures nobody holds any more.
    m_pictures.clear();
    m_alive = std::make_shared<WeakFlag>();
    m_reads = 0;
}

QuickReplyCell::QuickReplyCell(QWidget* owner, bool popupMode)
    : m_owner(owner)
    , m_popupMode(popupMode)
{
    // The signal reaches every cell, so each compares the pointer with its own entry. The pointer
    // is only compared here, not followed.
    connect(&QRPictureCache::instance(), &QRPictureCache::pictureReady, this,
            [this](const QRPictureInfo* picture) {
                if (m_picture && m_picture.get() == picture)
                    emit currentChanged();
            });
}

QuickReplyCell::~QuickReplyCell() = default;

void QuickReplyCell::setNode(TreeNode* node)
{
    // A null node leaves the old binding in place; resetNode() is the way to unbind.
    if (!node)
        return;
    // drawPicture() takes an entry only when it holds none, so without this the new node would be
    // drawn with the previous one's thumbnail.
    m_picture.reset();
    boundNode = node;
}

void QuickReplyCell::resetNode()
{
    m_picture.reset();
    boundNode = nullptr;
}

// Rows 0 to 8 give the digits 1 to 9, row 9 gives (9 + 1) % 10 = 0, and other rows give -1, for
// which no digit is drawn.
int QuickReplyCell::rowDigit(int row)
{
    return row >= 0 && row < 10 ? (row + 1) % 10 : -1;
}

const QString& QuickReplyCell::displayText(QRPhraseItem& item)
{
    if (!item.displayDerived) {
        // Set before parsing, so content that does not parse is not tried again at each paint.
        // Code that changes phrase.content has to clear this flag for the new text to show.
        item.displayDerived = true;
        Json::Value texts;
        if (WaiterService::parseTextConent(item.phrase.content, texts))
            item.displayText = MessageUtil::joinTexts(texts).trimmed();
    }
    return item.displayText;
}

int QuickReplyCell::pictureState(const QQuickReplyPhrase& phrase)
{
    // Without a picture of its own to load, a phrase or card has nothing to report as coming or
    // failed.
    if (phrase.url.isEmpty() || phrase.qrType == 3)
        return QQuickReplyPhrase::ImageCached;
    // Tested before localName, since a download under way would otherwise count as failed while
    // that name is empty.
    if (phrase.imageState == QQuickReplyPhrase::ImageDownloading)
        return QQuickReplyPhrase::ImageDownloading;
    if (phrase.localName.isEmpty())
        return QQuickReplyPhrase::ImageFailed;
    // A file that did not read is drawn as missing, and told so.
    const int read = QRPictureCache::instance().picture(phrase.localName, DpiTool::scaleDefault(kThumbnail))->state;
    // A picture not read yet counts as cached too; only a finished read without a result turns it
    // into a failure.
    return read == 2 ? QQuickReplyPhrase::ImageFailed : QQuickReplyPhrase::ImageCached;
}

int QuickReplyCell::drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    if (!node || !node->userData)
        return 0;
    CustomPainter draw(painter, option.rect);
    if (node->nodeType() == 1)
        drawGroup(draw, node, option);
    else
        drawPhrase(draw, node, option);
    return 0;
}

void QuickReplyCell::drawGroup(CustomPainter& draw, TreeNode* node, const TreeCellOption& option)
{
    const QTeamInfo& group = *static_cast<QTeamInfo*>(node->userData);
    draw.drawBackground(option.rect, kGroupBackground);
    // Unscaled, in a row that starts at x 40 the drawn arrow covers 52 to 63, so the title begins
    // 63 + 1 - 40 + 4 = 28 from the row's left.
    QRect arrow = CustomPainter::dpiRect(12, 9, 12, 12);
    draw.drawSvgImage(option.expanded ? QStringLiteral(":/svg/workbench/pull_down.svg")
                                      : QStringLiteral(":/svg/workbench/pull_right.svg"),
                      arrow);
    // The arrow's rectangle is absolute now; the text's is relative to the row.
    QRect text(arrow.right() + 1 - option.rect.left() + DpiTool::scaleDefault(4), 0,
               option.rect.width() - DpiTool::scaleDefault(50), DpiTool::scaleDefault(kRowHeight));
    // The numbers are filled in before the name is joined on, so a group name that contains %1
    // stays as it is. Three children give "(3/100)".
    const QString title = group.teamName + QStringLiteral(" (%1/%2)").arg(node->childCount()).arg(kGroupMaximum);
    draw.drawElidedText(title, text, kGroupText, 12, kLeftCentred);
}

void QuickReplyCell::drawPhrase(CustomPainter& draw, TreeNode* node, const TreeCellOption& option)
{
    QRPhraseItem& item = *static_cast<QRPhraseItem*>(node->userData);
    // Hovering wins over selection when a row is both.
    const QColor background = option.hovered  ? kHoverBackground
                              : option.selected ? kSelectedBackground
                              : m_popupMode     ? kPopupBackground
                                                : kGroupBackground;
    draw.drawBackground(option.rect, background);
    const QString& text = displayText(item);

    const int rowHeight = option.rect.height();
    const int lineHeight = DpiTool::scaleDefault(kLineHeight);
    const int top = (rowHeight - lineHeight) / 2;
    int x = DpiTool::scaleDefault(12);
    if (m_popupMode) {
        const QString badge = typeBadge(item.phrase.qrType);
        if (!badge.isEmpty()) {
            QRect box(x, top, lineHeight, lineHeight);
            draw.drawText(badge, box, kPhraseText, 12, kBadgeBackground, 2);
            x += DpiTool::scaleDefault(26);
        }
        const int digit = rowDigit(node->row());
        if (digit >= 0) {
            QRect box(x, top, DpiTool::scaleDefault(14), lineHeight);
            draw.drawText(QString::number(digit), box, kPhraseText, 12, kBadgeBackground, 2);
            x += DpiTool::scaleDefault(22);
        }
    }
    // Drawn before the text, whose width depends on it. Unscaled, a popup row with both badges has
    // x at 12 + 26 + 22 = 60; at a row width of 300 that leaves 300 - 60 - 6 = 234, and 210 beside
    // a thumbnail of 20 with its gap of 4.
    const int thumbnail = drawPicture(draw, item, option);
    int available = option.rect.width() - x - DpiTool::scaleDefault(6);
    if (thumbnail > 0)
        available -= thumbnail + DpiTool::scaleDefault(4);
    if (available <= 0)
        return;

    const QString& code = item.phrase.quickCode;
    if (code.isEmpty()) {
        QRect line(x, top, available, lineHeight);
        draw.drawElidedText(text, line, kPhraseText, 12, kLeftCentred);
        return;
    }
    const int codeWidth =
        draw.textWidth(code, UiUtils::getDefaultFont(12, 50)) + DpiTool::scaleDefault(4);
    QRect codeRect(x, top, qMin(available, codeWidth), lineHeight);
    draw.drawElidedText(code, codeRect, kCodeText, 12, kLeftCentred);
    // The text follows only if more than 20 is left for it. With 210 available, a codeWidth of 60
    // leaves the text 150, while one of 195 puts the code there alone.
    if (codeWidth + DpiTool::scaleDefault(20) < available) {
        QRect line(x + codeWidth, top, available - codeWidth, lineHeight);
        draw.drawElidedText(text, line, kPhraseText, 12, kLeftCentred);
    }
}

int QuickReplyCell::drawPicture(CustomPainter& draw, const QRPhraseItem& item, const TreeCellOption& option)
{
    const int edge = DpiTool::scaleDefault(kThumbnail);
    const bool coming = pictureState(item.phrase) == QQuickReplyPhrase::ImageDownloading;
    // Taken once and kept until the node changes, so later paints need no lookup. An empty
    // localName gets an entry too, which load() marks as missing.
    if (!m_picture && !coming && !item.phrase.url.isEmpty() && item.phrase.qrType != 3)
        m_picture = QRPictureCache::instance().picture(item.phrase.localName, edge);
    // Zero tells drawPhrase() to reserve no room; otherwise the edge is returned even if only the
    // empty frame was drawn.
    if (!m_picture && !coming)
        return 0;

    const int rowHeight = option.rect.height();
    QRect frame(option.rect.width() - DpiTool::scaleDefault(6) - edge - 1, (rowHeight - edge) / 2 - 1, edge + 2,
                edge + 2);
    draw.childRect(frame);
    draw.drawInterBackground(frame, kFrame, DpiTool::scaleDefault(2));
    // The frame is one pixel larger on each side, so this leaves exactly edge by edge for the
    // picture.
    const QRect box = frame.adjusted(1, 1, -1, -1);
    if (coming) {
        // Three dots while the download runs: neither the missing mark nor a picture.
        QRect inner = box;
        draw.drawInterBackground(inner, kMissingBackground, DpiTool::scaleDefault(2));
        if (QPainter* painter = draw.painter()) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(kLoadingDots);
            const qreal radius = DpiTool::scaleDefault(2);
            const QPointF centre = QRectF(box).center();
            // Centres lie three radii apart: with a radius of 2 they sit at -6, 0 and 6 from the
            // middle, with gaps of 2 between the dots.
            for (int dot = -1; dot <= 1; ++dot)
                painter->drawEllipse(centre + QPointF(dot * 3 * radius, 0), radius, radius);
            painter->restore();
        }
    } else if (m_picture->state == 1 && !m_picture->pixmap.isNull() && draw.painter()) {
        // In logical pixels, as the box is. A picture of 20 by 10 in a box of 20 by 20 fills the
        // width and is moved down by 5.
        const QSize size = m_picture->pixmap.size() / m_picture->pixmap.devicePixelRatio();
        QRect target(box.topLeft(), size.boundedTo(box.size()));
        if (target.width() < box.width())
            target.moveLeft(box.left() + (box.width() - target.width()) / 2);
        else if (target.height() < box.height())
            target.moveTop(box.top() + (box.height() - target.height()) / 2);
        draw.painter()->drawPixmap(target, m_picture->pixmap);
    } else if (m_picture->state == 2) {
        // Marked as missing, not a grey square that reads as a picture still coming.
        QRect inner = box;
        draw.drawInterBackground(inner, kMissingBackground, DpiTool::scaleDefault(2));
        if (draw.painter())
            CustomPainter::drawSvg(draw.painter(), missingPicture(), box);
    } else {
        // This paint leaves the frame empty; the cell's currentChanged announces the result.
        // Paints in the meantime come here again and load() turns them away.
        QRPictureCache::instance().load(m_picture);
    }
    return edge;
}

// The position plays no part: a row is one area as a whole, decided by its node's type.
int QuickReplyCell::hitTest(TreeNode* node, const QPoint&, const QRect&)
{
    if (!node)
        return NoArea;
    if (node->nodeType() == 2)
        return PhraseArea;
    if (node->nodeType() == 1)
        return GroupArea;
    return NoArea;
}

QString QuickReplyCell::tooltipText(int area)
{
    if (!boundNode || !boundNode->userData)
        return QString();
    // The area is checked against the bound node's type before the cast, so an area that belongs
    // to another kind of row gives an empty text and not a wrong cast. Cards have no tooltip.
    if (area == PhraseArea && boundNode->nodeType() == 2) {
        QRPhraseItem& item = *static_cast<QRPhraseItem*>(boundNode->userData);
        return item.phrase.qrType == 3 ? QString() : TextUtils::shortenTooltip(displayText(item), 50);
    }
    if (area == GroupArea && boundNode->nodeType() == 1)
        return static_cast<QTeamInfo*>(boundNode->userData)->teamName;
    return QString();
}

} // namespace vorq
