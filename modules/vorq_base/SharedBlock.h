#pragma once

#include "vorq_base_export.h"

#include <QString>

#include <memory>
#include <string>

class QSharedMemory;

// A block of shared memory of the account processes of one OS user, read and written
// in areas of text padded with zeros. Only a segment this user owns, no one else may
// read and of at least the block's size is used: what another user placed under the
// key is not to be trusted. Reads copy an area into a private buffer and parse that,
// never the block; writes rewrite an area whole. The caller holds the block's lock
// (SharedMemGuard on memory()) around every sequence.
class VORQ_BASE_EXPORT SharedBlock
{
public:
    SharedBlock();
    ~SharedBlock();
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;

    // Attaches the segment of the key, making it at size bytes when there is none;
    // true once attached.
    bool attach(const QString& key, int size);
    void detach();
    bool isAttached() const;
    QSharedMemory* memory() const { return m_memory.get(); }
    // The permission bits of the attached segment; -1 when they cannot be read.
    int segmentMode() const;

    // The scratch copy that reads go through; without it nothing is read.
    void allocateBuffer(int size);
    void releaseBuffer();

    // The area copied to the scratch buffer, zeros after it; null when it cannot be.
    const char* readArea(int offset, int size);
    // The text, then zeros to the area's end; a longer text is refused and logged
    // with what it is.
    bool writeArea(int offset, int size, const std::string& text, const char* what);

private:
    char* area(int offset, int size) const;

    std::unique_ptr<QSharedMemory> m_memory;
    std::unique_ptr<char[]> m_buffer;
    int m_bufferSize = 0;
    // The block's own size: a larger segment another program of the user holds under a key
    // that meets this one is never read or written past it.
    int m_size = 0;
};
