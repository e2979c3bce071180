/*
 * Turns a file path into a running video. openFile drops the old widgets, makes a fresh
 * MediaPlayer on the shared engine, builds the surface and the bar, gives the surface to the
 * player and arms m_start; slotPlay then starts playback when that timer fires. Failures to play
 * and engine errors both leave as sigError.
 */
#include "vorq_media/video/VideoWidget.h"

#include "vorq_media/video/VideoControl.h"
#include "vorq_media/video/vlcpp/Instance.h"
#include "vorq_media/video/vlcpp/MediaPlayer.h"

#include "vorq_base/FileUtils.h"

#include <QBoxLayout>

namespace media {

namespace {

// The surface has its native window by then.
constexpr int kStartDelayMs = 200;

} // namespace

VideoWidget::VideoWidget(QWidget* parent)
    : vorq::BaseWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_start.setSingleShot(true);
    connect(&m_start, &QTimer::timeout, this, &VideoWidget::slotPlay);
}

VideoWidget::~VideoWidget()
{
    stop();
}

void VideoWidget::clear()
{
    for (QWidget* widget : {static_cast<QWidget*>(m_surface), static_cast<QWidget*>(m_control)}) {
        if (!widget)
            continue;
        m_layout->removeWidget(widget);
        // Deletion waits for the event loop, so a widget may still be running one of its own
        // handlers here; the members are nulled at once.
        widget->deleteLater();
    }
    m_surface = nullptr;
    m_control = nullptr;
    updateGeometry();
}

bool VideoWidget::openFile(const QString& path)
{
    clear();
    const std::shared_ptr<Instance> engine = Instance::instance();
    if (!engine || path.isEmpty() || !FileUtils::fileExists(path))
        return false;
    // Another owner may keep the old player alive, and its errors must not be reported for the new
    // file.
    if (m_player)
        m_player->disconnect(this);
    m_player = std::make_shared<MediaPlayer>(engine);
    connect(m_player.get(), &MediaPlayer::error, this, &VideoWidget::sigError);
    if (!m_player->open(path))
        return false;
    if (!m_surface) {
        m_surface = new vorq::BaseWidget(this);
        m_surface->setObjectName(QStringLiteral("VideoSurface"));
        QPalette palette = m_surface->palette();
        palette.setBrush(QPalette::Window, QBrush(Qt::black));
        m_surface->setPalette(palette);
        m_surface->setAutoFillBackground(true);
        m_surface->setMouseTracking(true);
        // The player draws into a window of its own.
        m_surface->setAttribute(Qt::WA_NativeWindow);
        // Without this, making the surface native would turn its parent widgets native as well.
        m_surface->setAttribute(Qt::WA_DontCreateNativeAncestors);
        m_layout->addWidget(m_surface);
    }
    if (!m_control) {
        m_control = new VideoControl(this);
        m_layout->addWidget(m_control);
        m_control->setPlayer(m_player);
    }
    m_player->setVideoWidget(m_surface);
    m_start.start(kStartDelayMs);
    return true;
}

void VideoWidget::slotPlay()
{
    m_start.stop();
    if (!m_player || !m_player->play())
        emit sigError();
}

void VideoWidget::stop()
{
    // The timer goes first, or a start still pending would play the video after the stop.
    m_start.stop();
    if (m_player)
        m_player->stop();
}

} // namespace media
