#include "ImgCroppingWidget.h"

#include "AvatarImageCache.h"
#include "inner/CutImg.h"

#include "vorq_base/ImageUtils.h"
#include "vorq_base/Logger.h"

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

void ImgCroppingWidget::updateImage(const QString& path, int size, std::function<void(bool read)> done)
{
    // Read by the shared reader off the main thread (the agent may choose any file); a
    // smaller picture is enlarged here, where it is small. A failed read keeps the picture
    // shown; a read asked for again before it is in is answered only the last time.
    m_reading = path;
    auto take = [this, path, size, done](const ScaledPicture& picture) {
        if (path != m_reading)
            return;
        const bool read = !picture.pixmap.isNull();
        if (read) {
            QPixmap pixmap = picture.pixmap;
            pixmap.setDevicePixelRatio(1);
            int width = pixmap.width();
            int height = pixmap.height();
            ::ImageUtils::scaledSize(size, width, height);
            m_picture = QSize(width, height) == pixmap.size()
                            ? pixmap
                            : pixmap.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        } else {
            LOG_ERROR("read avatar path failed");
        }
        emit sigUpdate();
        if (done)
            done(read);
    };
    const ScaledPicture now =
        AvatarImageCache::shareCache()->scaledPicture(path, QSize(size, size), 1.0, this, take);
    if (!now.pixmap.isNull() || now.refused)
        take(now);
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
