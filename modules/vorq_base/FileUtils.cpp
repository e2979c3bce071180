#include "FileUtils.h"

std::string FileUtils::appendComponent(const std::string& folder, const std::string& name)
{
    if (folder.empty() || name.empty())
        return folder;
    const char last = folder.back();
    if (last == '/' || last == '\\')
        return folder + name;
    return folder + "/" + name;
}
