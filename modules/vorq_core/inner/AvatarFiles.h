#pragma once

#include "vorq_core_export.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// Which of many avatar files exist, answered as a lookup of each would (a file of any
// kind; a link by what it points to). A folder holding at least kListedFolder of the
// paths is listed once rather than each of them looked up; other paths are looked up
// when asked.
class VORQ_CORE_EXPORT AvatarFiles
{
public:
    static constexpr std::size_t kListedFolder = 16;

    // The texts viewed must outlive the object.
    explicit AvatarFiles(const std::vector<std::string_view>& paths);
    bool exists(const std::string& path) const;

private:
    struct ListedFolder
    {
        std::string_view path;
        std::unordered_set<std::string_view> present; // names
    };

    std::vector<ListedFolder> m_listed;
};
