/*
 * Wraps a libvlc media player as a Qt object. open() builds the media and the native player and
 * attaches the events; setVideoWidget() and play() come after it. Calls go straight to libvlc,
 * while answers come back through onEvent as signals. Before a successful open() there is no
 * native player: commands do nothing and getters return a fallback.
 */
#include "vorq_media/video/vlcpp/MediaPlayer.h"

#include "vorq_media/video/vlcpp/Instance.h"

#include <vlc/vlc.h>

namespace media {

namespace {

// Every event but the title change; the end of the video (end reached) among them, so
// that a video that ends says so.
const libvlc_event_e kEvents[] = {
    libvlc_MediaPlayerMediaChanged,     libvlc_MediaPlayerNothingSpecial,  libvlc_MediaPlayerOpening,
    libvlc_MediaPlayerBuffering,        libvlc_MediaPlayerPlaying,         libvlc_MediaPlayerPaused,
    libvlc_MediaPlayerStopped,          libvlc_MediaPlayerForward,         libvlc_MediaPlayerBackward,
    libvlc_MediaPlayerEndReached,       libvlc_MediaPlayerEncounteredError, libvlc_MediaPlayerTimeChanged,
    libvlc_MediaPlayerPositionChanged,  libvlc_MediaPlayerSeekableChanged, libvlc_MediaPlayerPausableChanged,
    libvlc_MediaPlayerSnapshotTaken,    libvlc_MediaPlayerLengthChanged,   libvlc_MediaPlayerVout,
    libvlc_MediaPlayerAudioVolume};

const QSize kDefaultVideoSize(640, 480);

} // namespace

// Sharing the Instance keeps the engine's handle alive for as long as this player exists.
MediaPlayer::MediaPlayer(std::shared_ptr<Instance> instance)
    : m_instance(std::move(instance))
{
}

MediaPlayer::~MediaPlayer()
{
    if (!m_player)
        return;
    // Detached first, so the final stop emits no stopped() from an object being destroyed.
    attachEvents(false);
    libvlc_media_player_stop(m_player.get());
    m_player.reset();
}

bool MediaPlayer::open(const QString& path)
{
    // Fails as long as the engine has not finished starting, because openMedia checks isCreated().
    if (!m_instance || !m_media.openMedia(*m_instance, path, true))
        return false;
    libvlc_media_player_t* player = libvlc_media_player_new_from_media(m_media.handle());
    if (!player)
        return false;
    // By default libvlc takes key and mouse input on the X11 window; switched off, these events
    // can reach the Qt widget.
    libvlc_video_set_key_input(player, 0);
    libvlc_video_set_mouse_input(player, 0);
    // On a second open the old player is detached while m_player still points to it, since
    // attachEvents works on m_player; the new one is attached after the swap.
    if (m_player) {
        attachEvents(false);
        libvlc_media_player_stop(m_player.get());
    }
    m_player = std::shared_ptr<libvlc_media_player_t>(player, libvlc_media_player_release);
    attachEvents(true);
    return true;
}

// Needs a non-null m_player. Detaching must name the same type, callback and user data as
// attaching, or libvlc finds no match.
void MediaPlayer::attachEvents(bool attach)
{
    libvlc_event_manager_t* events = libvlc_media_player_event_manager(m_player.get());
    for (const libvlc_event_e type : kEvents) {
        if (attach)
            libvlc_event_attach(events, type, onEvent, this);
        else
            libvlc_event_detach(events, type, onEvent, this);
    }
}

// Called by libvlc on its own thread. A slot connected directly would run there too and must not
// call back into libvlc, which can deadlock.
void MediaPlayer::onEvent(const libvlc_event_t* event, void* data)
{
    auto* player = static_cast<MediaPlayer*>(data);
    switch (event->type) {
    case libvlc_MediaPlayerMediaChanged:
        emit player->mediaChanged();
        break;
    case libvlc_MediaPlayerOpening:
        emit player->opening();
        break;
    case libvlc_MediaPlayerPlaying:
        emit player->playing();
        break;
    case libvlc_MediaPlayerPaused:
        emit player->paused();
        break;
    case libvlc_MediaPlayerStopped:
        emit player->stopped();
        break;
    case libvlc_MediaPlayerEndReached:
        emit player->endReached();
        break;
    case libvlc_MediaPlayerEncounteredError:
        emit player->error();
        break;
    case libvlc_MediaPlayerPositionChanged:
        // A fraction of the whole length: 0.5 is the middle.
        emit player->positionChanged(event->u.media_player_position_changed.new_position);
        break;
    case libvlc_MediaPlayerPausableChanged:
        emit player->pausableChanged(event->u.media_player_pausable_changed.new_pausable != 0);
        break;
    case libvlc_MediaPlayerLengthChanged:
        // In milliseconds, so a 90 second video gives 90000.
        emit player->lengthChanged(static_cast<int>(event->u.media_player_length_changed.new_length));
        break;
    case libvlc_MediaPlayerAudioVolume:
        // libvlc reports the volume as a fraction here, while setVolume() takes percent: 0.5
        // becomes 50.
        emit player->volumeChanged(static_cast<int>(event->u.media_player_audio_volume.volume * 100));
        break;
    default:
        break;
    }
    // Relies on the order of libvlc's event numbers: the range also takes in buffering, forward
    // and backward, but not media, time, position or length changes. The specific signal, if there
    // is one, goes out before stateChanged().
    if (event->type >= libvlc_MediaPlayerNothingSpecial && event->type <= libvlc_MediaPlayerEncounteredError)
        emit player->stateChanged();
}

// open() does not pass a remembered widget to the new native player, so call this again after each
// open(). winId() creates the native window if the widget has none yet.
void MediaPlayer::setVideoWidget(QWidget* widget)
{
    m_widget = widget;
    if (m_widget && m_player && Instance::drawsIntoWindows())
        libvlc_media_player_set_xwindow(m_player.get(), static_cast<uint32_t>(m_widget->winId()));
}

bool MediaPlayer::play()
{
    // 0 only means that playback was started; a later failure arrives as error().
    return m_player && libvlc_media_player_play(m_player.get()) == 0;
}

void MediaPlayer::pause()
{
    // set_pause with 1 is no toggle, so pausing twice stays paused.
    if (m_player && libvlc_media_player_can_pause(m_player.get()))
        libvlc_media_player_set_pause(m_player.get(), 1);
}

void MediaPlayer::resume()
{
    if (m_player && libvlc_media_player_can_pause(m_player.get()))
        libvlc_media_player_set_pause(m_player.get(), 0);
}

void MediaPlayer::togglePause()
{
    // Unlike set_pause, this libvlc call flips between paused and playing.
    if (m_player && libvlc_media_player_can_pause(m_player.get()))
        libvlc_media_player_pause(m_player.get());
}

void MediaPlayer::stop()
{
    if (!m_player)
        return;
    // videoWidget() is null from here until setVideoWidget() is called again.
    m_widget = nullptr;
    libvlc_media_player_stop(m_player.get());
}

void MediaPlayer::setPosition(float pos)
{
    if (m_player)
        libvlc_media_player_set_position(m_player.get(), pos);
}

void MediaPlayer::setPlaybackRate(float rate)
{
    if (m_player)
        libvlc_media_player_set_rate(m_player.get(), rate);
}

float MediaPlayer::position() const
{
    return m_player ? libvlc_media_player_get_position(m_player.get()) : -1.0f;
}

float MediaPlayer::rate() const
{
    return m_player ? libvlc_media_player_get_rate(m_player.get()) : -1.0f;
}

int MediaPlayer::length() const
{
    return m_player ? static_cast<int>(libvlc_media_player_get_length(m_player.get())) : -1;
}

int MediaPlayer::time() const
{
    return m_player ? static_cast<int>(libvlc_media_player_get_time(m_player.get())) : -1;
}

int MediaPlayer::volume() const
{
    return m_player ? libvlc_audio_get_volume(m_player.get()) : -1;
}

void MediaPlayer::setVolume(int volume)
{
    // An unchanged level emits nothing, which ends the loop when a slider both sets the volume and
    // follows volumeChanged().
    if (!m_player || volume == this->volume())
        return;
    libvlc_audio_set_volume(m_player.get(), volume);
    emit volumeChanged(volume);
}

bool MediaPlayer::isMuted() const
{
    // libvlc answers -1 when the mute state is undefined; that counts as not muted.
    return m_player && libvlc_audio_get_mute(m_player.get()) == 1;
}

void MediaPlayer::setMute(bool mute)
{
    if (m_player && mute != isMuted())
        libvlc_audio_set_mute(m_player.get(), mute ? 1 : 0);
}

bool MediaPlayer::toggleMute()
{
    if (!m_player)
        return false;
    libvlc_audio_toggle_mute(m_player.get());
    return isMuted();
}

int MediaPlayer::state() const
{
    // get_media returns a reference of its own, which must be released; it is fetched only to
    // learn whether a media is set. isPlaying() and isPaused() compare the result with 3 and 4,
    // libvlc's playing and paused states.
    libvlc_media_t* media = m_player ? libvlc_media_player_get_media(m_player.get()) : nullptr;
    if (!media)
        return libvlc_NothingSpecial;
    libvlc_media_release(media);
    return libvlc_media_player_get_state(m_player.get());
}

bool MediaPlayer::isSeekable() const
{
    return m_player && libvlc_media_player_is_seekable(m_player.get());
}

bool MediaPlayer::hasVout() const
{
    return m_player && libvlc_media_player_has_vout(m_player.get()) > 0;
}

QSize MediaPlayer::videoSize() const
{
    unsigned width = 0;
    unsigned height = 0;
    // hasVout() also covers the missing player, so m_player is not null when the size is read.
    if (!hasVout() || libvlc_video_get_size(m_player.get(), 0, &width, &height) != 0)
        return kDefaultVideoSize;
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

bool MediaPlayer::takeSnapshot(const QString& path) const
{
    // Zero for both width and height keeps the picture's original size.
    return hasVout() && libvlc_video_take_snapshot(m_player.get(), 0, path.toUtf8().constData(), 0, 0) != -1;
}

void MediaPlayer::toggleFullscreen()
{
    if (m_player)
        libvlc_toggle_fullscreen(m_player.get());
}

void MediaPlayer::setAudioTrack(int track)
{
    if (m_player)
        libvlc_audio_set_track(m_player.get(), track);
}

} // namespace media
