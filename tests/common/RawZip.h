#pragma once

#include <string>
#include <vector>

namespace testsupport {

// One entry of an archive written as it stands, whatever its name or kind: how a
// hostile or foreign archive looks to the reader.
struct RawZipEntry
{
    std::string name;     // "x/" for a folder; any bytes but NUL
    std::string bytes;
    unsigned mode = 0;    // Unix type and permission bits; 0 stores none
    bool stored = false;  // no compression
};

// Writes the archive with libzip itself; false when it could not.
bool writeRawZip(const std::string& path, const std::vector<RawZipEntry>& entries);

// Replaces every occurrence of a text in the file, e.g. a name's character by a NUL
// in both headers, or a size field; false when it is not there.
bool patchFile(const std::string& path, const std::string& from, const std::string& to);

// The entry names of an archive in stored order; empty when it cannot be read.
std::vector<std::string> rawZipNames(const std::string& path);
// The bytes of one entry; empty when it is missing.
std::string rawZipEntry(const std::string& path, const std::string& name);

// Every file and folder below the folder, relative, sorted ("a/", "a/b.txt").
std::vector<std::string> treeOf(const std::string& folder);

} // namespace testsupport
