#pragma once

#include "vorq_media_export.h"

#include "vorq_ui_base/BaseWidget.h"

#include <memory>

class QSlider;

namespace vorq {
class PushButton;
}

namespace media {

class MediaPlayer;

// The bar under a video: the seek slider "Seek" along its top, "Play" and "Pause",
// "Volume" (mute) and "VolumeSlider". It follows the player through its signals;
// progress moves the slider without seeking.
class VORQ_MEDIA_EXPORT VideoControl : public vorq::BaseWidget
{
    Q_OBJECT
public:
    explicit VideoControl(QWidget* parent = nullptr);
    ~VideoControl() override;

    void setPlayer(std::shared_ptr<MediaPlayer> player);
    // The player's mute flag while it is active (buffering, playing or paused).
    bool isMuted() const;
    void setMute(bool mute);
    void togglePlay();
    int volume() const { return m_volume; }

protected slots:
    void slotShowPlay();
    void slotPlayClicked();
    void slotPauseClicked();
    void slotPlaying();
    void slotEnd();
    void slotPositionChanged(float val);
    void slotChangePosition(int val);
    void slotUpdateMute();

private:
    bool isActive() const;
    void slotVolumeChanged(int value);
    void showMuted(bool muted);
    void enableControls(bool enabled);

    std::shared_ptr<MediaPlayer> m_player;
    QSlider* m_seek = nullptr;
    vorq::PushButton* m_play = nullptr;
    vorq::PushButton* m_pause = nullptr;
    vorq::PushButton* m_mute = nullptr;
    QSlider* m_volumeSlider = nullptr;
    int m_volume = 0;
};

} // namespace media
