#pragma once

#include "vorq_media_export.h"
#include "vorq_ui_base/AnimatedPicture.h"

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSize>

#include <memory>

class WeakFlag;

namespace media {

struct ReadImageData;

// The picture a view shows: decoded off the user-interface thread at most as large as
// the largest screen, turned in quarter steps; an animated one plays with its frames
// decoded off that thread too, at the same size.
class VORQ_MEDIA_EXPORT ImageReader : public QObject
{
    Q_OBJECT
public:
    explicit ImageReader(QObject* parent = nullptr);
    ~ImageReader() override;

    void setFile(const QString& path);
    void clear();
    QString filePath() const { return m_path; }
    QPixmap currentPixmap() const;
    // Smoothly scaled to fit the size; unscaled within a pixel of it.
    QPixmap scaledPixmap(const QSizeF& size) const;
    void rotate(int delta);
    void resetRotation();
    int rotation() const { return m_rotation; }
    // Asks for the file again, keeping the current picture until the new one is there.
    void reload(const QString& path);
    // Animated pictures only.
    void jumpToNextFrame();
    void setPaused(bool paused);
    // Percent of the normal speed, within 0 to 1000.
    void setSpeed(int percent);
    int speed() const { return m_animation.speed(); }
    // Turned by the current rotation.
    QImage rotatedImage(const QImage& image) const;
    QPixmap rotatedPixmap(const QPixmap& pixmap) const;
    bool isLoaded() const { return m_loaded; }
    bool isAnimated() const { return m_animated; }
    QSize pixmapSize() const { return m_pixmapSize; }
    QSize imageSize() const { return m_imageSize; }

signals:
    void animatedFrameChanged(QRect rect);
    void updateLoadedPixmapItem();
    void fileChanged();
    void sigReadError();

private:
    void load();
    void applyImage(const std::shared_ptr<ReadImageData>& data);

    std::shared_ptr<WeakFlag> m_alive;
    QString m_path;
    QPixmap m_pixmap;
    vorq::AnimatedPicture m_animation;
    QPixmap m_frame; // the animation's frame showing
    bool m_loaded = false;
    bool m_animated = false;
    QSize m_imageSize;
    QSize m_pixmapSize;
    int m_rotation = 0;
    int m_maxSize = 0;
};

} // namespace media
