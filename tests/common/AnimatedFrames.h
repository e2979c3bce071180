#pragma once

// The frames every vorq::AnimatedPicture reads while a Reads lives, and how many of them
// were read on the main thread: a picture from outside is never decoded there.
#include "vorq_ui_base/AnimatedPicture.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QMutex>
#include <QThread>

#include <memory>

namespace animatedframes {

class Reads
{
public:
    Reads()
        : m_state(std::make_shared<State>())
    {
        auto state = m_state;
        QThread* main = QCoreApplication::instance()->thread();
        vorq::AnimatedPicture::setFrameReader([state, main](QImageReader& reader) {
            QImage frame = reader.read();
            QMutexLocker lock(&state->mutex);
            ++state->read;
            state->onMainThread += QThread::currentThread() == main ? 1 : 0;
            return frame;
        });
    }
    ~Reads() { vorq::AnimatedPicture::setFrameReader(nullptr); }
    Reads(const Reads&) = delete;
    Reads& operator=(const Reads&) = delete;

    int read() const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->read;
    }
    int onMainThread() const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->onMainThread;
    }

private:
    struct State
    {
        QMutex mutex;
        int read = 0;
        int onMainThread = 0;
    };
    std::shared_ptr<State> m_state; // a frame may still be read on the queue after this
};

} // namespace animatedframes
