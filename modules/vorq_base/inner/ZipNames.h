#pragma once

#include <string>

namespace zip {
namespace detail {

// Why an entry name may not be written or extracted, or null when it may: empty,
// absolute, a ".." component, a backslash or a NUL. A trailing "/" marks a folder.
const char* nameRefusal(const std::string& name);

} // namespace detail
} // namespace zip
