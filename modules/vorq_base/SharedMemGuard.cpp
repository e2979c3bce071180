#include "SharedMemGuard.h"

#include "Logger.h"
#include "TimeCorrector.h"

#include <QSharedMemory>

SharedMemGuard::SharedMemGuard(QSharedMemory* memory)
    : m_memory(memory)
{
    if (m_memory && m_memory->isAttached()) {
        m_lockTick = TimeCorrector::tickCount();
        m_memory->lock();
    }
}

SharedMemGuard::~SharedMemGuard()
{
    if (m_memory && m_memory->isAttached())
        m_memory->unlock();
    if (m_lockTick != 0) {
        const u64 now = TimeCorrector::tickCount();
        if (now - m_lockTick > 200)
            LOG_WARN("shared memory lock " << m_lockTick << "," << now);
    }
    m_memory = nullptr;
}
