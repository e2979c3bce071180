#pragma once

#include "vorq_media_export.h"

#include "vorq_media/video/vlcpp/Media.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <memory>

struct libvlc_event_t;
struct libvlc_media_player_t;

namespace media {

class Instance;

// Plays one video into a native window and turns the engine's events, which come on
// its own thread, into signals (queued to receivers on the user-interface thread).
class VORQ_MEDIA_EXPORT MediaPlayer : public QObject
{
    Q_OBJECT
public:
    explicit MediaPlayer(std::shared_ptr<Instance> instance);
    // Detaches the events and stops before the handles go: the events' user data is
    // this object.
    ~MediaPlayer() override;

    bool open(const QString& path);
    // Its native window is the player's, where a window system is there; set before play.
    void setVideoWidget(QWidget* widget);
    QWidget* videoWidget() const { return m_widget; }

    float position() const;
    float rate() const;
    int length() const;
    int time() const;
    int volume() const;
    void setVolume(int volume);
    bool isMuted() const;
    void setMute(bool mute);
    bool toggleMute();
    int state() const;
    bool isPlaying() const { return state() == 3; }
    bool isPaused() const { return state() == 4; }
    bool isSeekable() const;
    bool hasVout() const;
    // 640 x 480 until the video is shown.
    QSize videoSize() const;
    // The shown picture at its own size into the file; false without a video output.
    bool takeSnapshot(const QString& path) const;
    void toggleFullscreen();
    // The engine's track id; -1 silences the video.
    void setAudioTrack(int track);

public slots:
    void setPosition(float pos);
    void setPlaybackRate(float rate);
    bool play();
    void pause();
    void togglePause();
    void resume();
    void stop();

signals:
    void error();
    void lengthChanged(int length);
    void mediaChanged();
    void opening();
    void pausableChanged(bool pausable);
    void paused();
    void playing();
    void volumeChanged(int volume);
    void positionChanged(float position);
    void stopped();
    void stateChanged();
    // The video played to its end.
    void endReached();

private:
    static void onEvent(const libvlc_event_t* event, void* data);
    void attachEvents(bool attach);

    std::shared_ptr<Instance> m_instance;
    std::shared_ptr<libvlc_media_player_t> m_player;
    Media m_media;
    QPointer<QWidget> m_widget;
};

} // namespace media
