#include "ImgCroppingWidget.h"

#include "inner/CutImg.h"

#include "vorq_base/ImageUtils.h"
#include "vorq_base/Logger.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace vorq {

ImgCroppingWidget::ImgCroppingWidget(QWidget* parent)
    : QWidget(parent)
{
    init();
}

void ImgCroppingWidget::init()
{
    if (m_frame)
        return;
    m_frame = new CutImg(this);
    connect(m_frame, &CutImg::sigMouseRelease, this, &ImgCroppingWidget::slotCutImg);
    connect(this, &ImgCroppingWidget::sigUpdate, this, &ImgCroppingWidget::slotUpdateWidget, Qt::QueuedConnection);
}

namespace {

// The picture with its longer side at size. A PNG is decoded whole (within the pixel cap)
// and scaled after: its reader scales while it decodes, averaging row by row, several
// times slower than a smooth scale of the decoded picture. Other readers scale well.
QImage readAtSize(const QString& path, int size)
{
    // Only a regular file is looked into: a pipe would block the format probe.
    if (!QFileInfo(path).isFile() || QImageReader::imageFormat(path) != "png")
        return ::ImageUtils::readImage(path, size);
    const QImage whole = ::ImageUtils::readImage(path, 0);
    int width = whole.width();
    int height = whole.height();
    ::ImageUtils::scaledSize(size, width, height);
    if (whole.isNull() || (width == whole.width() && height == whole.height()))
        return whole;
    return whole.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

bool ImgCroppingWidget::updateImage(const QString& path, int size)
{
    // A failed read keeps the picture shown.
    const QImage picture = readAtSize(path, size);
    const bool read = !picture.isNull();
    if (read)
        m_picture = QPixmap::fromImage(picture);
    else
        LOG_ERROR("read avatar path failed");
    emit sigUpdate();
    return read;
}

void ImgCroppingWidget::slotCutImg()
{
    if (m_picture.isNull())
        return;
    // As an image with alpha: a pixmap's copy would shrink to the part inside the
    // picture, and what lies outside it comes out transparent.
    const QImage picture = m_picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    emit sigCutImg(QPixmap::fromImage(picture.copy(m_frame->geometry())));
}

void ImgCroppingWidget::slotUpdateWidget()
{
    repaint();
}

void ImgCroppingWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(m_picture.rect(), m_picture);
    QPainterPath dimmed;
    dimmed.addRect(QRect(0, 0, width(), height()));
    QPainterPath frame;
    frame.addRect(m_frame->geometry());
    painter.setOpacity(0.5);
    painter.fillPath(dimmed.subtracted(frame), Qt::black);
}

} // namespace vorq
