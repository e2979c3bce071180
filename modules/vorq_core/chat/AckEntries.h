#pragma once

#include "vorq_core_export.h"

#include <cstddef>
#include <string>
#include <vector>

namespace chat {

// Acknowledgement entries, gathered by the chat network straight into the body texts
// of their packets: at most 10 entries a body, in order.
class VORQ_CORE_EXPORT AckEntries
{
public:
    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }

private:
    friend class ChatNetwork;
    std::vector<std::string> m_bodies; // "[entry,entry", closed when sent
    std::size_t m_count = 0;
};

} // namespace chat
