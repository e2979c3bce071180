#pragma once

#include "vorq_media_export.h"

#include "vorq_ui_base/BaseWidget.h"

#include <QTimer>

#include <memory>

class QVBoxLayout;

namespace media {

class MediaPlayer;
class VideoControl;

// The viewer's video: a black native surface the player draws into, its control bar
// below, and the play 200 ms after the file is open.
class VORQ_MEDIA_EXPORT VideoWidget : public vorq::BaseWidget
{
    Q_OBJECT
public:
    explicit VideoWidget(QWidget* parent = nullptr);
    ~VideoWidget() override;

    // False without the engine, for an empty path, a missing file or one the player
    // cannot open.
    bool openFile(const QString& path);
    void stop();
    // Removes the surface and the bar.
    void clear();
    QWidget* surface() const { return m_surface; }
    VideoControl* controlBar() const { return m_control; }
    MediaPlayer* player() const { return m_player.get(); }

signals:
    void sigError();

private slots:
    void slotPlay();

private:
    std::shared_ptr<MediaPlayer> m_player;
    QVBoxLayout* m_layout = nullptr;
    vorq::BaseWidget* m_surface = nullptr;
    VideoControl* m_control = nullptr;
    QTimer m_start;
};

} // namespace media
