#include "AvatarFiles.h"

#include "vorq_base/FileUtils.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <unordered_map>

namespace {

// The folder part of a path with a folder and a name; empty otherwise.
std::string_view folderOf(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == path.size())
        return std::string_view();
    return path.substr(0, slash);
}

} // namespace

AvatarFiles::AvatarFiles(const std::vector<std::string_view>& paths)
{
    // The names by folder; the paths of one folder mostly come one after another.
    std::vector<std::pair<std::string_view, std::unordered_set<std::string_view>>> byFolder;
    for (std::string_view path : paths) {
        const std::string_view folder = folderOf(path);
        if (folder.empty())
            continue;
        auto found = std::find_if(byFolder.rbegin(), byFolder.rend(),
                                  [folder](const auto& entry) { return entry.first == folder; });
        if (found == byFolder.rend()) {
            byFolder.emplace_back(folder, std::unordered_set<std::string_view>());
            byFolder.back().second.reserve(paths.size());
            found = byFolder.rbegin();
        }
        found->second.insert(path.substr(folder.size() + 1));
    }
    for (const auto& [folderView, names] : byFolder) {
        if (names.size() < kListedFolder)
            continue;
        const std::string folder(folderView);
        DIR* dir = opendir(folder.c_str());
        if (!dir) {
            // Only a folder that is not there holds none of them for sure.
            if (errno == ENOENT || errno == ENOTDIR)
                m_listed.push_back(ListedFolder{folderView, {}});
            continue;
        }
        ListedFolder listed{folderView, {}};
        listed.present.reserve(names.size());
        while (const dirent* file = readdir(dir)) {
            const auto named = names.find(std::string_view(file->d_name));
            if (named == names.end())
                continue;
            // A link counts by its target, and some file systems do not tell the kind.
            if ((file->d_type != DT_LNK && file->d_type != DT_UNKNOWN) ||
                FileUtils::fileExists(folder + "/" + std::string(*named)))
                listed.present.insert(*named);
        }
        closedir(dir);
        m_listed.push_back(std::move(listed));
    }
}

bool AvatarFiles::exists(const std::string& path) const
{
    if (path.empty())
        return false;
    const std::string_view folder = folderOf(path);
    if (!folder.empty()) {
        for (const ListedFolder& listed : m_listed) {
            if (listed.path == folder)
                return listed.present.count(std::string_view(path).substr(folder.size() + 1)) != 0;
        }
    }
    return FileUtils::fileExists(path);
}
