#pragma once

#include "vorq_ui_base_export.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QImageReader;

namespace vorq {

// An animated picture from outside (GIF, animated PNG or WebP) played with its frames
// decoded off the main thread at the size it is shown, each frame read while the one
// before shows: the main thread only shows them. A picture over ImageUtils' pixel cap is
// refused from its header. GUI thread only.
class VORQ_UI_BASE_EXPORT AnimatedPicture final : public QObject
{
    Q_OBJECT
public:
    struct Observer
    {
        // Each frame as it is to show.
        std::function<void(const QImage& frame)> frame;
        // The file could not be read; nothing shows.
        std::function<void()> failed;
    };

    // Reads the frame the reader is at; the default is QImageReader::read.
    using FrameReader = std::function<QImage(QImageReader& reader)>;

    explicit AnimatedPicture(QObject* parent = nullptr);
    ~AnimatedPicture() override;

    void setObserver(Observer observer);
    // Plays the file fitted inside box (device pixels, aspect kept, never enlarged), looping;
    // what played before stops. A picture of one frame shows that frame only.
    void play(const QString& path, const QSize& box);
    void stop();
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    // While paused: the next frame.
    void jumpToNextFrame();
    // Percent of the normal speed, within 0 (still) to 1000.
    void setSpeed(int percent);
    int speed() const { return m_speed; }
    // The frame showing; null before the first.
    QImage currentFrame() const { return m_frame; }
    // More than one frame, known once the first has shown.
    bool isAnimated() const { return m_frames > 1; }
    // The frames asked for after this call, by every animated picture, are read by reader
    // (on the decoding queue); an empty one is the default.
    static void setFrameReader(FrameReader reader);

private:
    struct Decoder;
    struct Answer;
    void requestFrame();
    void take(const Answer& answer);
    void scheduleNext();

    Observer m_observer;
    std::shared_ptr<Decoder> m_decoder; // used on the decoding queue only
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    unsigned m_generation = 0;
    QImage m_frame;
    int m_frames = 0;
    int m_delay = 0;
    int m_speed = 100;
    bool m_paused = false;
    bool m_requested = false;
    QTimer m_next;
};

} // namespace vorq
