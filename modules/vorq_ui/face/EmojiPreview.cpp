#include "EmojiPreview.h"

#include "vorq_base/ImageUtils.h"
#include "vorq_ui_base/DpiTool.h"

#include <QImageReader>
#include <QPainter>

namespace vorq {

namespace {

const int kPreviewPreviewEdge = 200;
const int kPreviewPreviewMargin = 10;

} // namespace

EmojiPreview::EmojiPreview(QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("PreviewLabel"));
}

bool EmojiPreview::setPreview(const QRect& rc, const QString& filePath)
{
    bool read = false;
    if (rc.isEmpty()) {
        m_preview = QPixmap();
        read = ImageUtils::readImage(filePath, DpiTool::scaleDefault(kPreviewPreviewEdge), m_preview);
    } else {
        if (filePath.isEmpty())
            return false;
        QImageReader reader;
        reader.setDecideFormatFromContent(true);
        reader.setAutoTransform(true);
        reader.setFileName(filePath);
        reader.setClipRect(rc);
        const QImage crop = reader.read();
        if (!crop.isNull()) {
            int w = crop.width();
            int h = crop.height();
            ImageUtils::scaledSize(width() - 2, w, h);
            m_preview = QPixmap::fromImage(crop.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            read = true;
        }
    }
    if (!read)
        return false;
    if (!m_preview.isNull() && isVisible())
        update();
    return !m_preview.isNull();
}

QPoint EmojiPreview::placeFor(const QPoint& cellCentre, int hostWidth)
{
    const int margin = DpiTool::scaleDefault(kPreviewPreviewMargin);
    const int x = cellCentre.x() > hostWidth / 2 ? margin : hostWidth - margin - DpiTool::scaleDefault(kPreviewPreviewEdge);
    return QPoint(x, margin);
}

void EmojiPreview::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (m_preview.isNull())
        return;
    int w = m_preview.width();
    int h = m_preview.height();
    ImageUtils::scaledSize(width() - 2, w, h);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRect((width() - w) / 2, (height() - h) / 2, w, h), m_preview);
}

} // namespace vorq
