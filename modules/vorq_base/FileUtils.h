#pragma once

#include "vorq_base_export.h"

#include <string>

class QString;

// Static path, folder and file operations. Paths in std::string are UTF-8.
class VORQ_BASE_EXPORT FileUtils
{
public:
    // Folder and name joined with "/", unless the folder already ends in a separator;
    // "" for an empty folder, the folder for an empty name.
    static std::string appendComponent(const std::string& folder, const std::string& name);
};
