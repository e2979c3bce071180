#pragma once

#include "vorq_base_export.h"

#include <memory>
#include <string>

namespace zip {

class ZipWriterPrivate;

// Writes a new zip archive (UTF-8 paths). Nothing reaches the path before close:
// the archive is written to a temporary file beside it and renamed into place, so an
// existing file there is replaced whole or not at all. Entry names follow the rule
// ZipReader::extractAll accepts; others are refused.
class VORQ_BASE_EXPORT ZipWriter
{
public:
    explicit ZipWriter(const std::string& path);
    // Discards an archive that was not closed; the path stays as it was.
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Open, and its folder may be written.
    bool isWritable() const;

    // A folder entry ("name/").
    bool addDirectory(const std::string& name);
    bool addFile(const std::string& name, const std::string& bytes);
    // The file's bytes, read when the archive is closed; false when it cannot be read now.
    bool addFileFromPath(const std::string& name, const std::string& sourcePath);

    // Writes and renames the archive into place. False, the path untouched, when
    // nothing was added or writing failed; the writer is closed either way.
    bool close();

private:
    std::unique_ptr<ZipWriterPrivate> d;
};

} // namespace zip
