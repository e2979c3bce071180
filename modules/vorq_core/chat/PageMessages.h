#pragma once

#include <cstddef>
#include <string>

namespace chat {

// New messages as a chat page takes them: the text of a JSON array of their page
// objects, and how many it holds. Received messages come by the thousand; written as
// text where they are converted, they are never JSON values on the way to the page.
struct PageMessages
{
    std::string json;
    std::size_t count = 0;
};

} // namespace chat
