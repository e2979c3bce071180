/*
 * Keeps the decoded picture, its rotation and its animation together for a view. setFile and
 * reload ask the shared loader, whose answer reaches applyImage later; that fills the state and
 * then reports it by a signal. m_pixmap is stored turned by m_rotation, while m_frame is stored as
 * it came and turned when it is read, and the code must not mix the two.
 */
#include "vorq_media/picture/ImageReader.h"

#include "vorq_media/picture/ImageLoader.h"
#include "vorq_media/picture/ReadImageData.h"

#include "vorq_core/inner/WeakFlag.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTransform>

#include <algorithm>

namespace media {

ImageReader::ImageReader(QObject* parent)
    : QObject(parent)
    , m_alive(std::make_shared<WeakFlag>())
{
    m_animation.setObserver({[this](const QImage& frame) {
                                 m_frame = QPixmap::fromImage(frame);
                                 emit animatedFrameChanged(QRect(QPoint(), frame.size()));
                             },
                             nullptr});
    // The longest edge of all screens, taken once: 1920 x 1080 beside 1080 x 2560 gives 2560. With
    // no screen it stays 0, which fitSize treats as no limit.
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QSize size = screen->size();
        m_maxSize = std::max(m_maxSize, std::max(size.width(), size.height()));
    }
}

ImageReader::~ImageReader()
{
    m_alive.reset();
    clear();
}

// The path and the two sizes stay, so isLoaded tells whether they count.
void ImageReader::clear()
{
    m_pixmap = QPixmap();
    m_animation.stop();
    m_frame = QPixmap();
    m_loaded = false;
    m_animated = false;
    m_rotation = 0;
}

void ImageReader::setFile(const QString& path)
{
    clear();
    m_path = path;
    load();
}

// Without clear(), so the rotation stays as well and applyImage turns the new picture by it.
void ImageReader::reload(const QString& path)
{
    m_path = path;
    load();
}

void ImageReader::load()
{
    const std::shared_ptr<ImageLoader> loader = ImageLoader::instance();
    if (!loader) {
        emit sigReadError();
        return;
    }
    // The answer may come after this object is gone; a weak pointer lets the callback notice,
    // which a shared one would prevent.
    std::weak_ptr<WeakFlag> alive = m_alive;
    loader->loadImage(m_path, m_maxSize, [this, alive](std::shared_ptr<ReadImageData> data) {
        if (!alive.expired())
            applyImage(data);
    });
}

void ImageReader::applyImage(const std::shared_ptr<ReadImageData>& data)
{
    if (!data || data->image.isNull()) {
        emit sigReadError();
        return;
    }
    const QPixmap pixmap = QPixmap::fromImage(data->image);
    m_pixmap = m_rotation != 0 ? rotatedPixmap(pixmap) : pixmap;
    if (m_pixmap.isNull()) {
        emit sigReadError();
        return;
    }
    m_loaded = true;
    m_imageSize = data->size;
    m_pixmapSize = m_pixmap.size();
    if (!m_imageSize.isValid())
        m_imageSize = m_pixmapSize;
    m_animation.stop();
    m_frame = QPixmap();
    m_animated = data->animated;
    if (m_animated)
        m_animation.play(m_path, data->image.size());
    // Last, since a listener reads the new state straight away.
    emit fileChanged();
}

void ImageReader::jumpToNextFrame()
{
    if (m_animated)
        m_animation.jumpToNextFrame();
}

void ImageReader::setPaused(bool paused)
{
    if (m_animated)
        m_animation.setPaused(paused);
}

void ImageReader::setSpeed(int percent)
{
    if (m_animated)
        m_animation.setSpeed(std::clamp(percent, 0, 1000));
}

QImage ImageReader::rotatedImage(const QImage& image) const
{
    if (m_rotation == 0)
        return image;
    return image.transformed(QTransform().rotate(m_rotation));
}

QPixmap ImageReader::rotatedPixmap(const QPixmap& pixmap) const
{
    if (m_rotation == 0)
        return pixmap;
    return pixmap.transformed(QTransform().rotate(m_rotation));
}

QPixmap ImageReader::currentPixmap() const
{
    return m_animated && !m_frame.isNull() ? rotatedPixmap(m_frame) : m_pixmap;
}

QPixmap ImageReader::scaledPixmap(const QSizeF& size) const
{
    if (!m_loaded)
        return QPixmap();
    // Rounded once: scaling to a rounded size again with the aspect kept would lose up to
    // a pixel on the long edge.
    const QSize target = QSizeF(m_pixmap.size()).scaled(size, Qt::KeepAspectRatio).toSize();
    const QPixmap base = currentPixmap();
    if (std::abs(base.width() - size.width()) <= 1 && std::abs(base.height() - size.height()) <= 1)
        return base;
    return base.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void ImageReader::rotate(int delta)
{
    // Kept within 0 to 359 for negative turns too: -90 from 0 gives (-90 + 360) % 360, which is
    // 270.
    m_rotation = ((m_rotation + delta) % 360 + 360) % 360;
    // The frame is unturned and takes the whole rotation; m_pixmap has the earlier turns in it and
    // takes only the delta.
    if (m_animated && !m_frame.isNull())
        m_pixmap = rotatedPixmap(m_frame);
    else
        m_pixmap = m_pixmap.transformed(QTransform().rotate(delta));
    m_pixmapSize = m_pixmap.size();
    emit updateLoadedPixmapItem();
}

void ImageReader::resetRotation()
{
    if (m_rotation != 0)
        rotate(-m_rotation);
}

} // namespace media
