/*
 * Plays an animated picture by passing work between the main thread and one serial decoding queue.
 * A request decodes a frame on the queue and posts an Answer back; take shows it and scheduleNext
 * starts the timer whose timeout makes the next request. One request at a time runs for each play,
 * and the generation number tells its answers from those of an earlier one.
 */
#include "AnimatedPicture.h"

#include "vorq_base/ImageUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"

#include <QImageReader>

#include <algorithm>

namespace vorq {

namespace {

// A frame that asks for no time still shows for a moment, as browsers do.
constexpr int kShortestDelayMs = 20;

// One thread for every animation: a frame at the size shown decodes in a few milliseconds.
std::shared_ptr<SerialQueue> decodingQueue()
{
    static const std::shared_ptr<SerialQueue> queue = std::make_shared<SerialQueue>("AnimatedPicture");
    return queue;
}

AnimatedPicture::FrameReader& frameReader()
{
    static AnimatedPicture::FrameReader reader;
    return reader;
}

// The reader a frame asked for now is read with; set and taken on the main thread only.
AnimatedPicture::FrameReader currentFrameReader()
{
    // The caller gets a copy, so a request already queued keeps its reader when setFrameReader
    // installs another.
    if (frameReader())
        return frameReader();
    return [](QImageReader& reader) { return reader.read(); };
}

} // namespace

// The state of one play call. Queued jobs share ownership, so stop can let go of it while a read
// is still running.
struct AnimatedPicture::Decoder
{
    QString path;
    QSize box;
    QByteArray format;
    QSize scaled;
    QImageReader reader;

    // Opens the file at its first frame; false when it cannot be read or is over the cap.
    bool open()
    {
        reader.setFileName(QString());
        reader.setDecideFormatFromContent(true);
        reader.setFormat(format);
        // Setting the name again drops the position reached, which is how a loop gets back to the
        // first frame.
        reader.setFileName(path);
        const QSize own = reader.size();
        if (!own.isValid() || static_cast<long long>(own.width()) * own.height() > ImageUtils::kMaxPixels) {
            LOG_WARN("animated picture refused, size " << own.width() << "x" << own.height() << ": "
                                                       << LogMask::text(path.toStdString()));
            return false;
        }
        // A 400x200 picture in a 100x100 box becomes 100x50. A 4000x10 one would come out 100x0,
        // so each side is kept at 1 or more.
        scaled = own.width() <= box.width() && own.height() <= box.height()
                     ? own
                     : own.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        reader.setScaledSize(scaled);
        return true;
    }
};

// What a decoding job hands to the main thread; a null frame means failure.
struct AnimatedPicture::Answer
{
    unsigned generation = 0;
    QImage frame;
    int delay = 0;
    int frames = 0;
};

AnimatedPicture::AnimatedPicture(QObject* parent)
    : QObject(parent)
{
    m_next.setSingleShot(true);
    connect(&m_next, &QTimer::timeout, this, &AnimatedPicture::requestFrame);
}

AnimatedPicture::~AnimatedPicture() = default;

void AnimatedPicture::setObserver(Observer observer)
{
    m_observer = std::move(observer);
}

void AnimatedPicture::play(const QString& path, const QSize& box)
{
    stop();
    auto decoder = std::make_shared<Decoder>();
    decoder->path = path;
    decoder->box = box.expandedTo(QSize(1, 1));
    m_decoder = decoder;
    const unsigned generation = m_generation;
    // Expires with the object, so the answer posted to the main thread touches this only while it
    // exists.
    std::weak_ptr<int> alive = m_alive;
    m_requested = true;
    decodingQueue()->dispatch([this, alive, decoder, generation, read = currentFrameReader()] {
        Answer answer;
        answer.generation = generation;
        // A PNG of several frames is read by the animated-PNG reader.
        decoder->reader.setFileName(decoder->path);
        if (decoder->reader.format() == "png") {
            QImageReader animated(decoder->path, "apng");
            if (animated.canRead() && animated.imageCount() > 1)
                decoder->format = "apng";
        }
        if (decoder->open()) {
            const int count = decoder->reader.imageCount();
            // The 2 is no real count: it marks a format that can animate but gives no number, so
            // that isAnimated holds.
            answer.frames = count > 0 ? count : decoder->reader.supportsAnimation() ? 2 : 1;
            answer.frame = read(decoder->reader);
            answer.delay = decoder->reader.nextImageDelay();
        }
        MainQueue::asyncDispatch([this, alive, answer] {
            if (!alive.expired())
                take(answer);
        });
    });
}

void AnimatedPicture::stop()
{
    // Answers still on their way now carry an old generation, and take drops them. Pause and speed
    // outlast a stop.
    ++m_generation;
    m_next.stop();
    m_decoder.reset();
    m_requested = false;
    m_frame = QImage();
    m_frames = 0;
}

void AnimatedPicture::setPaused(bool paused)
{
    m_paused = paused;
    if (paused)
        m_next.stop();
    else
        scheduleNext();
}

void AnimatedPicture::jumpToNextFrame()
{
    if (m_paused && isAnimated())
        requestFrame();
}

void AnimatedPicture::setSpeed(int percent)
{
    m_speed = std::clamp(percent, 0, 1000);
    // scheduleNext leaves a running timer alone, so the old wait must end for the new speed to
    // apply at once.
    m_next.stop();
    scheduleNext();
}

void AnimatedPicture::requestFrame()
{
    const std::shared_ptr<Decoder> decoder = m_decoder;
    if (!decoder || m_requested)
        return;
    m_requested = true;
    const unsigned generation = m_generation;
    const int frames = m_frames;
    std::weak_ptr<int> alive = m_alive;
    decodingQueue()->dispatch([this, alive, decoder, generation, frames, read = currentFrameReader()] {
        Answer answer;
        answer.generation = generation;
        answer.frames = frames;
        // At the end the file plays again from its first frame.
        if (!decoder->reader.canRead() && !decoder->open())
            answer.frames = 0;
        if (answer.frames > 0) {
            answer.frame = read(decoder->reader);
            answer.delay = decoder->reader.nextImageDelay();
            // canRead can promise a frame that then fails to decode; one more try is made from the
            // start.
            if (answer.frame.isNull() && decoder->open()) {
                answer.frame = read(decoder->reader);
                answer.delay = decoder->reader.nextImageDelay();
            }
        }
        MainQueue::asyncDispatch([this, alive, answer] {
            if (!alive.expired())
                take(answer);
        });
    });
}

void AnimatedPicture::take(const Answer& answer)
{
    // An old answer must leave m_requested alone, as the flag now belongs to the newer play.
    if (answer.generation != m_generation)
        return;
    m_requested = false;
    if (answer.frame.isNull()) {
        // Looked at before stop clears the frame: failed is reported only when nothing has shown
        // yet.
        const bool first = m_frame.isNull();
        stop();
        if (first && m_observer.failed)
            m_observer.failed();
        return;
    }
    m_frame = answer.frame;
    m_frames = answer.frames;
    m_delay = std::max(answer.delay, kShortestDelayMs);
    if (m_observer.frame)
        m_observer.frame(m_frame);
    // If the observer called play or stop, a request is running or no decoder is left, and no
    // timer starts.
    scheduleNext();
}

void AnimatedPicture::setFrameReader(FrameReader reader)
{
    frameReader() = std::move(reader);
}

void AnimatedPicture::scheduleNext()
{
    if (m_paused || m_speed == 0 || !isAnimated() || m_requested || !m_decoder || m_next.isActive())
        return;
    // A 100 ms delay at 200 percent waits 50 ms. Speed 0 has returned above, before the division.
    m_next.start(m_delay * 100 / m_speed);
}

} // namespace vorq
