/*
 * Splits a revoked message's mid over two extra fields and joins it again: 4294967301 is kept as 5
 * in extraVal2 and in full as text.
 */
#include "vorq_core/chat/ChatMessageModel.h"

#include <cerrno>
#include <cstdlib>

namespace chat {

void ChatMessageModel::setRevokedMid(u64 revokedMid)
{
    extraVal2 = static_cast<int>(static_cast<unsigned int>(revokedMid & 0xffffffffULL));
    extraStr3 = std::to_string(revokedMid);
}

u64 ChatMessageModel::revokedMid() const
{
    if (!extraStr3.empty() && extraStr3.find_first_not_of("0123456789") == std::string::npos) {
        // strtoull reports overflow through errno, so it is cleared first; a number too large
        // falls back to extraVal2.
        errno = 0;
        const unsigned long long value = std::strtoull(extraStr3.c_str(), nullptr, 10);
        if (errno == 0)
            return value;
    }
    return static_cast<unsigned int>(extraVal2);
}

} // namespace chat
