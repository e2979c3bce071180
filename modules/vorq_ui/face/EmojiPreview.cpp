/*
 * Shows a picture, or a crop of it, scaled into the label. setPreview records what is wanted and
 * asks the shared image cache, whose answer may come at once or later through a callback; both
 * ways end in takePicture, which works out the crop and stores what paintEvent draws.
 */
#include "EmojiPreview.h"

#include "vorq_base/ImageUtils.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/DpiTool.h"

#include <QPainter>

#include <algorithm>

namespace vorq {

namespace {

const int kPreviewPreviewEdge = 200;
const int kPreviewPreviewMargin = 10;
// The magnifier's crops are cut from the picture read with its longer side at most this.
const int kMagnifierSourceEdge = 1600;

} // namespace

EmojiPreview::EmojiPreview(QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("PreviewLabel"));
}

bool EmojiPreview::setPreview(const QRect& rc, const QString& filePath)
{
    // Recorded before the request, as takePicture reads the wanted crop and a late answer is
    // compared with both values. An empty path thus also makes a pending answer fail that test.
    m_path = filePath;
    m_wanted = rc;
    if (filePath.isEmpty())
        return false;
    // A crop comes from one larger reading of the file, so that the magnifier following
    // the pointer reads nothing again.
    const int edge = rc.isEmpty() ? DpiTool::scaleDefault(kPreviewPreviewEdge) : kMagnifierSourceEdge;
    const auto late = [this, rc, filePath](const ScaledPicture& picture) {
        if (filePath == m_path && rc == m_wanted && takePicture(picture)) {
            show();
            raise();
        }
    };
    return takePicture(AvatarImageCache::shareCache()->scaledPicture(filePath, QSize(edge, edge), devicePixelRatioF(), this,
                                                              late));
}

bool EmojiPreview::takePicture(const ScaledPicture& picture)
{
    if (picture.pixmap.isNull())
        return false;
    QRect crop;
    if (!m_wanted.isEmpty()) {
        if (picture.sourceSize.isEmpty())
            return false;
        // The crop is given in the file's pixels, but the pixmap may be smaller. A file 3200 wide
        // read at 1600 gives 0.5, so a crop at (100, 50) of 300 by 200 becomes (50, 25) of 150 by
        // 100. At least one pixel is kept each way, and a crop wholly outside the picture is
        // refused.
        const double scale = double(picture.pixmap.width()) / picture.sourceSize.width();
        crop = QRect(int(m_wanted.x() * scale), int(m_wanted.y() * scale), std::max(1, int(m_wanted.width() * scale)),
                     std::max(1, int(m_wanted.height() * scale)))
                   .intersected(picture.pixmap.rect());
        if (crop.isEmpty())
            return false;
    }
    // Stored only after the checks, so a refusal leaves the picture shown before untouched.
    m_preview = picture.pixmap;
    m_crop = crop;
    if (isVisible())
        update();
    return true;
}

QPoint EmojiPreview::placeFor(const QPoint& cellCentre, int hostWidth)
{
    const int margin = DpiTool::scaleDefault(kPreviewPreviewMargin);
    // With a host 460 wide and no scaling, a cell at x 300 puts the preview at 10, and one at x
    // 100 puts it at 250.
    const int x = cellCentre.x() > hostWidth / 2 ? margin : hostWidth - margin - DpiTool::scaleDefault(kPreviewPreviewEdge);
    return QPoint(x, margin);
}

void EmojiPreview::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (m_preview.isNull())
        return;
    const QRect source = m_crop.isEmpty() ? m_preview.rect() : m_crop;
    int w = source.width();
    int h = source.height();
    ImageUtils::scaledSize(width() - 2, w, h);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRect((width() - w) / 2, (height() - h) / 2, w, h), m_preview, source);
}

} // namespace vorq
