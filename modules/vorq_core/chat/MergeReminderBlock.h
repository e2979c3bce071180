#pragma once

#include "vorq_base/SharedBlock.h"
#include "vorq_core/MergeReminderTypes.h"
#include "vorq_core_export.h"

#include <list>
#include <string>

// The block of shared memory that the account processes of one OS user share for
// merged reminders: the selected account in bytes 0-511 and the account list in the
// 51,200 bytes after, each one compact JSON text padded with zeros (all zeros: no
// account). Called from one queue; every read and write expects the caller to hold
// the block's lock.
class VORQ_CORE_EXPORT MergeReminderBlock : private SharedBlock
{
public:
    static constexpr int kSelectedSize = 512;
    static constexpr int kListOffset = 512;
    static constexpr int kListSize = 51200;
    static constexpr int kBlockSize = 51722;

    explicit MergeReminderBlock(const std::string& key) : m_key(QString::fromStdString(key)) {}

    // Attaches the block, making it when there is none; true once attached.
    bool attach() { return SharedBlock::attach(m_key, kBlockSize); }
    using SharedBlock::detach;
    using SharedBlock::isAttached;
    using SharedBlock::memory;
    using SharedBlock::releaseBuffer;
    // The scratch copy the readers parse; without it nothing is read.
    void allocateBuffer() { SharedBlock::allocateBuffer(kListSize); }

    // True once the area was read, whether or not its text parsed (then the account
    // stays empty, the list gets nothing).
    bool readSelectedAccount(MRAccountInfo& out);
    bool readAllAccount(std::list<MRAccountInfo>& out);
    // An account without app id and pin clears the area; a text longer than the area
    // is refused and nothing is written.
    bool writeSelectedAccount(const MRAccountInfo& account);
    // Whole entries, oldest first, are left out until the text fits; the list keeps
    // what was written.
    bool writeAllAccount(std::list<MRAccountInfo>& list);

    static bool parseAccount(const char* text, int length, MRAccountInfo& account);
    static bool parseAccountList(const char* text, int length, std::list<MRAccountInfo>& list);
    // Empty texts are left out, "key" always written; an empty list is no text.
    static std::string accountToJson(const MRAccountInfo& account);
    static std::string accountListToJson(const std::list<MRAccountInfo>& list);

private:
    QString m_key;
};
