/*
 * Connects a bar of buttons and sliders with a media player in both directions. Clicks and slider
 * moves call the player; the player's signals set which of play and pause shows, where the seek
 * slider stands and what is enabled. Because the seek slider's valueChanged is taken as a seek by
 * the user, code that moves it blocks its signals first. The last known volume is kept in
 * m_volume, so that muting can show 0 without losing it.
 */
#include "vorq_media/video/VideoControl.h"

#include "vorq_media/video/vlcpp/MediaPlayer.h"

#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"

#include <QBoxLayout>
#include <QSignalBlocker>
#include <QSlider>

namespace media {

namespace {

constexpr int kSeekRange = 1000;
// Compared with what MediaPlayer::state() returns, so the numbers have to agree with it.
constexpr int kStateBuffering = 2;
constexpr int kStatePlaying = 3;
constexpr int kStatePaused = 4;
constexpr int kStateStopped = 5;
constexpr int kStateEnded = 6;

vorq::PushButton* makeButton(const QString& name, const QSize& size, QWidget* parent)
{
    auto* button = new vorq::PushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(vorq::DpiTool::scaleDefault(size));
    // A Tab stop, not a click stop: a click leaves the keyboard where it was.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

VideoControl::VideoControl(QWidget* parent)
    : vorq::BaseWidget(parent)
{
    using vorq::DpiTool;
    setFixedHeight(DpiTool::scaleDefault(44));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_seek = new QSlider(Qt::Horizontal, this);
    m_seek->setObjectName(QStringLiteral("Seek"));
    m_seek->setFixedHeight(DpiTool::scaleDefault(4));
    m_seek->setRange(0, kSeekRange);
    vorq::Accessibility::nameTranslated(m_seek, staticMetaObject.className(), QT_TR_NOOP("Position in the video"));
    // valueChanged covers dragging, clicks and keys, but also setValue() from code.
    connect(m_seek, &QSlider::valueChanged, this, &VideoControl::slotChangePosition);
    layout->addWidget(m_seek);
    layout->addStretch();

    auto* row = new QHBoxLayout;
    const int margin = DpiTool::scaleDefault(10);
    row->setContentsMargins(margin, margin, margin, margin);
    row->setSpacing(DpiTool::scaleDefault(5));
    row->setAlignment(Qt::AlignCenter);
    layout->addLayout(row);
    row->addStretch(4);
    m_play = makeButton(QStringLiteral("Play"), QSize(13, 18), this);
    m_pause = makeButton(QStringLiteral("Pause"), QSize(13, 18), this);
    // Play and pause take turns in one place; the player's signals swap them, not the clicks.
    m_pause->hide();
    vorq::Accessibility::nameAndTipTranslated(m_play, staticMetaObject.className(), QT_TR_NOOP("Play"));
    vorq::Accessibility::nameAndTipTranslated(m_pause, staticMetaObject.className(), QT_TR_NOOP("Pause"));
    row->addWidget(m_play);
    row->addWidget(m_pause);
    row->addStretch(3);
    m_mute = makeButton(QStringLiteral("Volume"), QSize(16, 17), this);
    // Checkable, so a click has flipped the button before clicked() is sent; slotUpdateMute relies
    // on that order.
    m_mute->setCheckable(true);
    vorq::Accessibility::nameAndTipTranslated(m_mute, staticMetaObject.className(), QT_TR_NOOP("Mute"));
    row->addWidget(m_mute);
    m_volumeSlider = new QSlider(Qt::Horizontal, this);
    m_volumeSlider->setObjectName(QStringLiteral("VolumeSlider"));
    m_volumeSlider->setFixedSize(DpiTool::scaleDefault(QSize(100, 16)));
    m_volumeSlider->setRange(0, 100);
    vorq::Accessibility::nameTranslated(m_volumeSlider, staticMetaObject.className(), QT_TR_NOOP("Volume"));
    connect(m_volumeSlider, &QSlider::valueChanged, this, &VideoControl::slotVolumeChanged);
    row->addWidget(m_volumeSlider);

    connect(m_play, &QPushButton::clicked, this, &VideoControl::slotPlayClicked);
    connect(m_pause, &QPushButton::clicked, this, &VideoControl::slotPauseClicked);
    connect(m_mute, &QPushButton::clicked, this, &VideoControl::slotUpdateMute);
}

VideoControl::~VideoControl() = default;

void VideoControl::setPlayer(std::shared_ptr<MediaPlayer> player)
{
    // Otherwise a former player that lives on elsewhere would keep moving this bar.
    if (m_player)
        m_player->disconnect(this);
    m_player = std::move(player);
    if (!m_player)
        return;
    // Connected by name and checked at run time only: a signature that does not match gives a
    // warning and no connection.
    connect(m_player.get(), SIGNAL(positionChanged(float)), this, SLOT(slotPositionChanged(float)));
    connect(m_player.get(), SIGNAL(paused()), this, SLOT(slotShowPlay()));
    connect(m_player.get(), SIGNAL(stopped()), this, SLOT(slotEnd()));
    // A video that plays to its end reports that, not a stop.
    connect(m_player.get(), SIGNAL(endReached()), this, SLOT(slotEnd()));
    connect(m_player.get(), SIGNAL(playing()), this, SLOT(slotPlaying()));
}

bool VideoControl::isActive() const
{
    if (!m_player)
        return false;
    const int state = m_player->state();
    return state == kStateBuffering || state == kStatePlaying || state == kStatePaused;
}

// A player that is not active counts as not muted.
bool VideoControl::isMuted() const
{
    return isActive() && m_player->isMuted();
}

void VideoControl::setMute(bool mute)
{
    if (!isActive())
        return;
    m_player->setMute(mute);
    showMuted(mute);
}

void VideoControl::togglePlay()
{
    if (!m_player)
        return;
    switch (m_player->state()) {
    case kStatePlaying:
        m_player->pause();
        break;
    case kStatePaused:
        m_player->play();
        break;
    // slotEnd has disabled the controls. Buffering and ended fall to the default and change
    // nothing.
    case kStateStopped:
        enableControls(true);
        m_player->play();
        break;
    default:
        break;
    }
}

void VideoControl::showMuted(bool muted)
{
    // setChecked() does not send clicked(), so this does not come back through slotUpdateMute.
    m_mute->setChecked(muted);
    m_volumeSlider->setEnabled(!muted);
    const QSignalBlocker blocker(m_volumeSlider);
    // Muted at 70, the slider shows 0; m_volume still has the 70 to return to.
    m_volumeSlider->setValue(muted ? 0 : m_volume);
}

// Play and pause are left out, so a video that has ended can be started again.
void VideoControl::enableControls(bool enabled)
{
    m_seek->setEnabled(enabled);
    m_mute->setEnabled(enabled);
    m_volumeSlider->setEnabled(enabled);
}

void VideoControl::slotShowPlay()
{
    m_pause->hide();
    m_play->show();
}

void VideoControl::slotPlaying()
{
    m_play->hide();
    m_pause->show();
    m_seek->setEnabled(true);
    m_mute->setEnabled(true);
    const int volume = m_player ? m_player->volume() : -1;
    // -1 stands for no volume to be had; the last known one stays.
    if (volume != -1)
        m_volume = volume;
    showMuted(isMuted());
}

void VideoControl::slotEnd()
{
    slotShowPlay();
    if (m_seek->value() != kSeekRange) {
        // Unblocked, the move to the end would make slotChangePosition seek the player.
        const QSignalBlocker blocker(m_seek);
        m_seek->setValue(kSeekRange);
    }
    enableControls(false);
}

void VideoControl::slotPlayClicked()
{
    if (!m_player)
        return;
    enableControls(true);
    // Of the states, only ended gets a stop() before play(); togglePlay leaves that state alone.
    if (m_player->state() == kStateEnded)
        m_player->stop();
    m_player->play();
}

void VideoControl::slotPauseClicked()
{
    if (m_player)
        m_player->pause();
}

void VideoControl::slotPositionChanged(float val)
{
    const int value = static_cast<int>(val * kSeekRange);
    if (value == m_seek->value())
        return;
    // Progress must not seek: a position of 0.4567 becomes 456, and sent back it would set the
    // player to 0.456.
    const QSignalBlocker blocker(m_seek);
    m_seek->setValue(value);
}

void VideoControl::slotChangePosition(int val)
{
    // The cast keeps the fraction: 250 becomes 0.25, where whole numbers would give 0.
    if (m_player)
        m_player->setPosition(static_cast<float>(val) / kSeekRange);
}

void VideoControl::slotUpdateMute()
{
    if (!isActive()) {
        // The button follows the player, not the click.
        m_mute->setChecked(!m_mute->isChecked());
        return;
    }
    // The click has flipped the button: without a sound device the engine keeps no
    // mute flag to flip.
    const bool mute = m_mute->isChecked();
    m_player->setMute(mute);
    showMuted(mute);
}

// Moving the slider to 0 does not silence the video: muting is the button's.
void VideoControl::slotVolumeChanged(int value)
{
    // At 0 m_volume keeps its last value too, and a move without an active player is undone by the
    // next slotPlaying.
    if (value == m_volume || value == 0 || !isActive())
        return;
    m_volume = value;
    m_player->setVolume(value);
}

} // namespace media
