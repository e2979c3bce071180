#include "ZipNames.h"

namespace zip {
namespace detail {

const char* nameRefusal(const std::string& name)
{
    if (name.empty() || name == "/")
        return "empty name";
    if (name.find('\0') != std::string::npos)
        return "NUL in name";
    if (name.find('\\') != std::string::npos)
        return "backslash in name";
    if (name.front() == '/')
        return "absolute name";
    std::string::size_type start = 0;
    while (start <= name.size()) {
        std::string::size_type end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return "parent component in name";
        start = end + 1;
    }
    return nullptr;
}

} // namespace detail
} // namespace zip
