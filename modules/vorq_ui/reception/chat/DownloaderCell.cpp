#include "DownloaderCell.h"

#include "DownloaderDelegate.h"
#include "vorq_core/AttachmentTypes.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeText.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QApplication>

namespace vorq {

namespace {

const QColor kRowColour(0xFD, 0xFD, 0xFD);
const QColor kHoverColour(0xEF, 0xF3, 0xFF);
const QColor kSelectedColour(0xE1, 0xE9, 0xFE);
const QColor kTitleColour(0x26, 0x26, 0x26);
const QColor kGreyText(0x8C, 0x8C, 0x8C);
const QColor kBlue(0x37, 0x68, 0xFA);
const QColor kRed(0xF3, 0x3B, 0x50);
const QColor kGreen(0x00, 0xB2, 0x6F);
const QColor kBoxColour(0xF7, 0xF7, 0xF7);

// The rows' font, made again only when the scale changes: building a font for every row
// drawn costs more than the row.
const QFont& rowFont()
{
    static int pixelSize = -1;
    static QFont font;
    const int size = DpiTool::scaleDefault(12);
    if (size != pixelSize) {
        pixelSize = size;
        font = UiUtils::getDefaultFont(12, 50);
    }
    return font;
}

// The picture scaled into the box, its aspect kept, centred.
QRect fittedTarget(const QSize& picture, const QRect& box)
{
    if (picture.isEmpty())
        return box;
    const QSize fitted = picture.scaled(box.size(), Qt::KeepAspectRatio);
    return QRect(box.x() + (box.width() - fitted.width()) / 2, box.y() + (box.height() - fitted.height()) / 2,
                 fitted.width(), fitted.height());
}

} // namespace

DownloaderCell::DownloaderCell()
    : m_alive(std::make_shared<WeakFlag>())
{
}

DownloaderCell::~DownloaderCell()
{
    leaveNode();
    m_alive.reset();
}

QString DownloaderCell::stateText(int state)
{
    switch (state) {
    case 0:
        return QCoreApplication::translate("DownloaderCell", "Waiting");
    case 1:
        return QCoreApplication::translate("DownloaderCell", "Downloading");
    case 2:
        return QCoreApplication::translate("DownloaderCell", "Succeed");
    case -1:
        return QCoreApplication::translate("DownloaderCell", "Canceled");
    case -60:
        return QCoreApplication::translate("DownloaderCell", "File not exist");
    case -70:
        return QCoreApplication::translate("DownloaderCell", "Download Failed");
    case -80:
        return QCoreApplication::translate("DownloaderCell", "Copy Failed");
    case -90:
        return QCoreApplication::translate("DownloaderCell", "Message not exist");
    default:
        return QString();
    }
}

QColor DownloaderCell::stateColor(int state)
{
    switch (state) {
    case 0:
        return kGreyText;
    case 1:
        return kBlue;
    case 2:
        return kGreen;
    case -1:
    case -60:
    case -70:
    case -80:
    case -90:
        return kRed;
    default:
        return kTitleColour;
    }
}

QString DownloaderCell::iconPath(int contentType, const QString& suffix)
{
    if (contentType == 3)
        return QStringLiteral(":/svg/download/image.svg");
    if (contentType == 6)
        return QStringLiteral(":/svg/download/video.svg");
    if (contentType == 5) {
        const QString lower = suffix.toLower();
        for (const char* kind : {"pdf", "xls", "ppt", "doc"}) {
            if (lower.contains(QLatin1String(kind)))
                return QStringLiteral(":/svg/download/%1.svg").arg(QLatin1String(kind));
        }
    }
    return QStringLiteral(":/svg/download/file.svg");
}

void DownloaderCell::setNode(TreeNode* node)
{
    if (node == boundNode)
        return;
    leaveNode();
    boundNode = node;
    QAttachmentDownload* record = DownloaderDelegate::recordOf(node);
    std::shared_ptr<ChatService> chat = fromCore<&VORQCore::chatService>();
    if (!record || !chat)
        return;
    auto* observer = new QAttachmentDownloadObserver();
    std::weak_ptr<WeakFlag> alive = m_alive;
    observer->onDownloadChanged = [this, alive](const QAttachmentDownload& current) {
        if (!alive.expired())
            recordChanged(current);
    };
    m_observer = observer;
    chat->addAttachmentDownloadObserver(*record, observer);
}

void DownloaderCell::resetNode()
{
    leaveNode();
}

void DownloaderCell::leaveNode()
{
    QAttachmentDownload* record = DownloaderDelegate::recordOf(boundNode);
    if (m_observer && record) {
        if (std::shared_ptr<ChatService> chat = fromCore<&VORQCore::chatService>())
            chat->removeAttachmentDownloadObserver(record->sessionType, record->downloadID, m_observer);
    }
    m_observer = nullptr;
    m_thumb.reset();
    boundNode = nullptr;
}

void DownloaderCell::recordChanged(const QAttachmentDownload& current)
{
    QAttachmentDownload* record = DownloaderDelegate::recordOf(boundNode);
    if (!record || record->downloadID != current.downloadID)
        return;
    if (record->state == current.state && record->progress == current.progress && record->thumb == current.thumb)
        return;
    record->state = current.state;
    record->progress = current.progress;
    record->thumb = current.thumb;
    if (current.state == 2 && m_thumb && m_thumb->loadState != 1) {
        m_thumb->loadState = 0;
        m_thumb->path.clear();
        AvatarImageCache::shareCache()->forgetPicture(current.thumb);
    }
    emit currentChanged();
}

int DownloaderCell::drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    QAttachmentDownload* record = DownloaderDelegate::recordOf(node);
    if (!record || !painter)
        return 0;
    const QRect row = option.rect;
    const int width = row.width();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(row, kRowColour);
    if (option.hovered || option.selected) {
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(row), DpiTool::scaleDefault(4), DpiTool::scaleDefault(4));
        painter->fillPath(rounded, option.hovered ? kHoverColour : kSelectedColour);
    }

    const int rowHeight = row.height();
    const QRect check(row.x() + DpiTool::scaleDefault(12), row.y() + (rowHeight - DpiTool::scaleDefault(16)) / 2, DpiTool::scaleDefault(16), DpiTool::scaleDefault(16));
    if ((m_checkFlags & kCheckable) && (m_checkFlags & kTicked))
        CustomPainter::drawSvg(painter, QStringLiteral(":/svg/base/check_box_sel.svg"), check);
    else if (m_checkFlags & kUnticked)
        CustomPainter::drawSvg(painter, QStringLiteral(":/svg/base/check_box.svg"), check);

    const QRect box(row.x() + DpiTool::scaleDefault(40), row.y() + (rowHeight - DpiTool::scaleDefault(48)) / 2, DpiTool::scaleDefault(48), DpiTool::scaleDefault(48));
    drawFileIcon(painter, *record, box);

    const QFont& font = rowFont();
    painter->setFont(font);
    const int line = DpiTool::scaleDefault(20);
    const int gap = DpiTool::scaleDefault(4);
    const bool downloading = record->state == 1;
    const int block = downloading ? line + gap + DpiTool::scaleDefault(6) + gap + line : line + gap + line;
    const int top = row.y() + (rowHeight - block) / 2;
    const int textLeft = row.x() + DpiTool::scaleDefault(100);
    const int textWidth = width - DpiTool::scaleDefault(220);
    const QRect firstLine(textLeft, top, textWidth, line);

    for (QRect& area : m_areas)
        area = QRect();
    int right = row.x() + width - DpiTool::scaleDefault(22);
    const int iconSide = DpiTool::scaleDefault(14);
    const QRect deleteIcon(right - iconSide, top + (line - iconSide) / 2, iconSide, iconSide);
    CustomPainter::drawSvg(painter, QStringLiteral(":/svg/download/del.svg"), deleteIcon);
    m_areas[AreaDelete - 1] = QRect(right - iconSide, top, iconSide, line);
    right -= iconSide + DpiTool::scaleDefault(8);

    QString buttonIcon;
    QString buttonText;
    QColor buttonColour = kBlue;
    int area = AreaRetry;
    if (record->state == 2) {
        buttonIcon = QStringLiteral(":/svg/download/folder.svg");
        buttonText = QCoreApplication::translate("DownloaderCell", "open");
        area = AreaOpen;
    } else if (record->state == 0 || downloading) {
        buttonIcon = QStringLiteral(":/svg/download/cancel.svg");
        buttonText = QCoreApplication::translate("DownloaderCell", "cancel");
        buttonColour = kRed;
        area = AreaCancel;
    } else {
        buttonIcon = QStringLiteral(":/svg/download/retry.svg");
        buttonText = QCoreApplication::translate("DownloaderCell", "retry");
    }
    const int labelWidth = TreeText::width(buttonText, font) + DpiTool::scaleDefault(4);
    const QRect label(right - labelWidth, top + (line - DpiTool::scaleDefault(18)) / 2, labelWidth, DpiTool::scaleDefault(18));
    const QRect buttonIconRect(label.left() - iconSide, top + (line - iconSide) / 2, iconSide, iconSide);
    painter->setPen(buttonColour);
    TreeText::draw(painter, label, buttonText, font, Qt::AlignCenter);
    CustomPainter::drawSvg(painter, buttonIcon, buttonIconRect);
    m_areas[area - 1] = QRect(buttonIconRect.left(), top, iconSide + labelWidth, line);

    const int titleWidth = std::max(0, buttonIconRect.left() - DpiTool::scaleDefault(8) - textLeft);
    painter->setPen(kTitleColour);
    TreeText::draw(painter, QRect(textLeft, top, titleWidth, line), record->fileName, font,
                   Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideMiddle);

    int lastTop = firstLine.bottom() + 1 + gap;
    if (downloading) {
        const QRectF bar(textLeft, lastTop, textWidth, DpiTool::scaleDefault(6));
        QPainterPath track;
        track.addRoundedRect(bar, bar.height() / 2, bar.height() / 2);
        painter->fillPath(track, kBoxColour);
        const int percent = std::max(0, std::min(100, record->progress));
        if (percent > 0) {
            QPainterPath done;
            done.addRoundedRect(QRectF(bar.x(), bar.y(), bar.width() * percent / 100.0, bar.height()),
                                bar.height() / 2, bar.height() / 2);
            painter->fillPath(done, kBlue);
        }
        lastTop += DpiTool::scaleDefault(6) + gap;
    }
    const QString state = stateText(record->state);
    int x = textLeft;
    if (!state.isEmpty()) {
        const int stateWidth = TreeText::width(state, font) + DpiTool::scaleDefault(8);
        painter->setPen(stateColor(record->state));
        TreeText::draw(painter, QRect(x, lastTop, stateWidth, line), state, font, Qt::AlignLeft | Qt::AlignVCenter);
        x += stateWidth;
    }
    QString detail = record->fileSize;
    if (!record->pin.isEmpty() && !record->msgTime.isEmpty()) {
        if (!detail.isEmpty())
            detail += QStringLiteral("  |  ");
        detail += QCoreApplication::translate("DownloaderCell", "%1 send in %2").arg(record->pin, record->msgTime);
    }
    if (!detail.isEmpty()) {
        const int detailWidth = std::max(0, textLeft + textWidth - x);
        painter->setPen(kGreyText);
        TreeText::draw(painter, QRect(x, lastTop, detailWidth, line), detail, font, Qt::AlignLeft | Qt::AlignVCenter);
    }
    painter->restore();
    return 0;
}

void DownloaderCell::drawFileIcon(QPainter* painter, const QAttachmentDownload& record, const QRect& box)
{
    const QString icon = iconPath(record.contentType, record.suffix);
    const bool pictured = record.contentType == 3 || record.contentType == 6;
    if (!pictured || record.thumb.isEmpty()) {
        m_thumb.reset();
        CustomPainter::drawSvg(painter, icon, box);
        return;
    }
    if (!m_thumb || m_thumb->path != record.thumb)
        loadThumbnail(record.thumb, box);
    if (m_thumb->loadState != 1 || m_thumb->picture.isNull()) {
        CustomPainter::drawSvg(painter, icon, box);
        return;
    }
    // The row moves as the list scrolls: the picture is fitted into today's box.
    m_thumb->target = fittedTarget(m_thumb->picture.size(), box);
    if (m_thumb->target != box) {
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(box), DpiTool::scaleDefault(4), DpiTool::scaleDefault(4));
        painter->fillPath(rounded, kBoxColour);
    }
    painter->drawPixmap(m_thumb->target, m_thumb->picture);
}

void DownloaderCell::loadThumbnail(const QString& path, const QRect& box)
{
    if (!m_thumb)
        m_thumb = std::make_unique<Thumbnail>();
    m_thumb->path = path;
    m_thumb->picture = QPixmap();
    m_thumb->loadState = 0;
    m_thumb->target = box;
    // Read by the shared reader off the main thread at the box's size, once for every cell
    // that shows the path; the row is drawn again once it is in.
    auto take = [this, path](const ScaledPicture& picture) {
        if (!m_thumb || m_thumb->path != path)
            return;
        takeThumbnail(picture);
        emit currentChanged();
    };
    const ScaledPicture now = AvatarImageCache::shareCache()->scaledPicture(path, box.size(), 1.0, this, take);
    if (!now.pixmap.isNull() || now.refused)
        takeThumbnail(now);
}

void DownloaderCell::takeThumbnail(const ScaledPicture& picture)
{
    m_thumb->loadState = picture.refused ? 2 : 1;
    m_thumb->picture = picture.pixmap;
}

int DownloaderCell::hitTest(TreeNode* node, const QPoint& pos, const QRect&)
{
    if (!DownloaderDelegate::recordOf(node))
        return -1;
    for (int i = 0; i < 4; ++i) {
        if (m_areas[i].contains(pos))
            return i + 1;
    }
    return -1;
}

QString DownloaderCell::tooltipText(int)
{
    return QString();
}

} // namespace vorq
