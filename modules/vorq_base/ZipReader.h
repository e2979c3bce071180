#pragma once

#include "Types.h"
#include "vorq_base_export.h"

#include <QIODevice>

#include <memory>
#include <string>

namespace zip {

// What one extractAll accepts. Archives come from servers and users: their names and
// sizes are refused before anything is written.
struct VORQ_BASE_EXPORT ExtractLimits
{
    u64 maxEntries = 10000;
    u64 maxEntryBytes = 64ull << 20;
    u64 maxTotalBytes = 256ull << 20;
};

class ZipReaderPrivate;

// Reads a zip archive (UTF-8 paths). Only QIODevice::ReadOnly opens it.
class VORQ_BASE_EXPORT ZipReader
{
public:
    explicit ZipReader(const std::string& path, QIODevice::OpenMode mode = QIODevice::ReadOnly);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // The file opened as a zip archive.
    bool isReadable() const;
    void setLimits(const ExtractLimits& limits);

    // Writes every entry below the folder (made, 0700, when missing): folders 0700 and
    // regular files 0600, nothing else. The whole archive is refused, with nothing
    // written, for an entry that is a link or a special file, a name that is empty,
    // absolute, holds a ".." component, a backslash or a NUL, a path that would lead
    // out of the folder through a link already there, or sizes past the limits. A
    // failure while writing takes back the files and folders this call made.
    bool extractAll(const std::string& folder);
    void close();

private:
    std::unique_ptr<ZipReaderPrivate> d;
};

} // namespace zip
