#pragma once

#include "vorq_base_export.h"

#include <string>

// The optional test-override file "config/vorq_tester.ini" under a program's folder.
// The workbench applies all of it to its core settings; the small programs beside it,
// which have no core, read single addresses through testUrl.
class VORQ_BASE_EXPORT TesterSettings
{
public:
    static std::string filePath(const std::string& applicationFolder);
    // "TestUrlCfg/<key>" of the file beside the running program; builtIn when the file,
    // the key or its value is missing.
    static std::string testUrl(const std::string& key, const std::string& builtIn);
};
