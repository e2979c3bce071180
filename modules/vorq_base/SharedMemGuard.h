#pragma once

#include "Types.h"
#include "vorq_base_export.h"

class QSharedMemory;

// Scoped cross-process lock of a shared-memory segment; warns when the wait and the
// hold together took more than 200 ms.
class VORQ_BASE_EXPORT SharedMemGuard
{
public:
    explicit SharedMemGuard(QSharedMemory* memory);
    ~SharedMemGuard();

    SharedMemGuard(const SharedMemGuard&) = delete;
    SharedMemGuard& operator=(const SharedMemGuard&) = delete;

private:
    u64 m_lockTick = 0;
    QSharedMemory* m_memory = nullptr;
};
