#pragma once

#include "vorq_core_export.h"

#include <string>

namespace waiter {

// Display names of consult entrances, for the codes that the entry-info server leaves
// unnamed: one table for the process, read from JSON files of [code, name] pairs.
class VORQ_CORE_EXPORT ConsultEntranceNames
{
public:
    // The table shipped in the library; read once, whatever the number of calls.
    static void insertBuiltIn();
    // Adds the file's pairs; a known code keeps its name, and a pair that is not two
    // texts of bounded length is skipped. False when the file is missing, too large or
    // not an array.
    static bool insertFrom(const std::string& path);
    // The name of exactly this code; empty when unknown.
    static std::string nameOf(const std::string& code);
};

} // namespace waiter
