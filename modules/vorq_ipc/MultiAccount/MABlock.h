#pragma once

#include "MARecords.h"
#include "vorq_base/SharedBlock.h"
#include "vorq_ipc_export.h"

#include <QString>

#include <list>

// The shared-memory block of the account processes of one OS user: the selection as
// compact JSON in bytes 0-1,023, the account list in the 102,400 bytes after it, each
// padded with zeros (all zeros: none). The caller holds the block's lock around every
// sequence (SharedMemGuard on memory()).
class VORQ_IPC_EXPORT MABlock : private SharedBlock
{
public:
    static constexpr int kSelectedSize = 1024;
    static constexpr int kListOffset = 1024;
    static constexpr int kListSize = 102400;
    static constexpr int kBlockSize = 103434;

    // The application's name, the runtime scope and "_MEM": one block per program and
    // desktop session of a user.
    static QString blockKey();

    // Attaches the block of the key, making it when there is none; true once attached.
    bool attach(const QString& key) { return SharedBlock::attach(key, kBlockSize); }
    using SharedBlock::detach;
    using SharedBlock::isAttached;
    using SharedBlock::memory;
    using SharedBlock::releaseBuffer;
    using SharedBlock::segmentMode;
    // The scratch copy that reads parse; without it nothing is read.
    void allocateBuffer() { SharedBlock::allocateBuffer(kListSize); }

    // True once the area was read, whether or not its text parsed.
    bool readSelectedAccount(MASelectedAccount& selected);
    bool readAllAccount(std::list<MAAccountInfo>& list);
    bool writeSelectedAccount(const MASelectedAccount& selected);
    bool writeAllAccount(const std::list<MAAccountInfo>& list);
};
