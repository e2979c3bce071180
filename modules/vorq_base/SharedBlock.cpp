#include "SharedBlock.h"

#include "Logger.h"

#include <QFile>
#include <QSharedMemory>

#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

namespace {

const char kAreaFailure[] = "read current account mem failed";

// The owner and mode of the segment behind a key, as the system reports them.
bool segmentStatus(const QSharedMemory& memory, shmid_ds& status)
{
    // The library's segment on this system is the one its key file names.
    const key_t key = ::ftok(QFile::encodeName(memory.nativeKey()).constData(), 'Q');
    if (key == -1)
        return false;
    const int id = ::shmget(key, 0, 0);
    return id != -1 && ::shmctl(id, IPC_STAT, &status) == 0;
}

} // namespace

SharedBlock::SharedBlock() : m_memory(new QSharedMemory) {}

SharedBlock::~SharedBlock()
{
    detach();
}

bool SharedBlock::attach(const QString& key, int size)
{
    if (m_memory->isAttached())
        return true;
    m_memory->setKey(key);
    // The system's key of a segment is made of its key file's inode, and so another key's
    // segment that a killed process left may answer this key. Detached as the only one
    // holding it, the library removes it with its key file: made again, the key is new.
    // A segment no other process holds is such a left one (the last of a group to quit
    // removes its own): its text is another run's, never this group's.
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool created = false;
        bool attached = m_memory->attach(QSharedMemory::ReadWrite);
        if (!attached)
            attached = created = m_memory->create(size, QSharedMemory::ReadWrite);
        // Another process made it in between.
        if (!attached && m_memory->error() == QSharedMemory::AlreadyExists)
            attached = m_memory->attach(QSharedMemory::ReadWrite);
        if (!attached) {
            LOG_ERROR(" create share memory failed, " << int(m_memory->error()));
            return false;
        }
        shmid_ds status {};
        const bool read = segmentStatus(*m_memory, status);
        if (read && status.shm_perm.uid == ::getuid() && (status.shm_perm.mode & 077) == 0
            && m_memory->size() >= size && (created || status.shm_nattch > 1)) {
            m_size = size;
            return true;
        }
        if (read && status.shm_perm.uid == ::getuid() && !created && status.shm_nattch <= 1)
            LOG_INFO(" a shared block no process held is made again");
        else
            LOG_ERROR(" create share memory failed, the segment is not this user's own");
        m_memory->detach();
    }
    return false;
}

void SharedBlock::detach()
{
    if (m_memory->isAttached())
        m_memory->detach();
    m_size = 0;
}

bool SharedBlock::isAttached() const
{
    return m_memory->isAttached();
}

int SharedBlock::segmentMode() const
{
    shmid_ds status {};
    if (!m_memory->isAttached() || !segmentStatus(*m_memory, status))
        return -1;
    return int(status.shm_perm.mode & 0777);
}

void SharedBlock::allocateBuffer(int size)
{
    if (size < 0) {
        LOG_ERROR("shared block buffer of " << size << " bytes refused");
        return;
    }
    if (m_buffer && m_bufferSize >= size)
        return;
    m_buffer.reset(new char[std::size_t(size)]);
    m_bufferSize = size;
}

void SharedBlock::releaseBuffer()
{
    m_buffer.reset();
    m_bufferSize = 0;
}

char* SharedBlock::area(int offset, int size) const
{
    // Compared without the sum, which wraps for an offset and a size near the int's end.
    if (!m_memory->isAttached() || !m_memory->data() || offset < 0 || size < 0 || offset > m_size
        || size > m_size - offset)
        return nullptr;
    return static_cast<char*>(m_memory->data()) + offset;
}

const char* SharedBlock::readArea(int offset, int size)
{
    const char* source = area(offset, size);
    if (!source || !m_buffer || size > m_bufferSize) {
        LOG_ERROR(kAreaFailure);
        return nullptr;
    }
    std::memset(m_buffer.get(), 0, std::size_t(m_bufferSize));
    std::memcpy(m_buffer.get(), source, std::size_t(size));
    return m_buffer.get();
}

bool SharedBlock::writeArea(int offset, int size, const std::string& text, const char* what)
{
    char* target = area(offset, size);
    if (!target) {
        LOG_ERROR(kAreaFailure);
        return false;
    }
    if (text.size() > static_cast<std::size_t>(size)) {
        LOG_ERROR("shared " << what << " refused: " << text.size() << " bytes over its " << size);
        return false;
    }
    std::memset(target, 0, static_cast<std::size_t>(size));
    std::memcpy(target, text.data(), text.size());
    return true;
}
