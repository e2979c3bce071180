#include "ZipWriter.h"

#include "Logger.h"
#include "inner/ZipNames.h"

#include "inner/LibZip.h"
#include "vorq_base/LogMask.h"

#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace zip {

using namespace libzip;

namespace {

const zip_uint32_t kFileAttributes = (S_IFREG | 0644u) << 16;
const zip_uint32_t kFolderAttributes = (S_IFDIR | 0755u) << 16;

bool isFolderName(const std::string& name)
{
    return !name.empty() && name.back() == '/';
}

} // namespace

class ZipWriterPrivate
{
public:
    std::string path;
    zip_t* archive = nullptr;
    bool added = false;

    bool refuse(const std::string& name, const char* why) const
    {
        LOG_ERROR("zip entry refused, " << why << " \"" << LogMask::text(name) << "\", " << path);
        return false;
    }

    // Takes the source over; the entry keeps the given attributes.
    bool add(const std::string& name, zip_source_t* source, zip_uint32_t attributes)
    {
        if (!source)
            return refuse(name, zip_strerror(archive));
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            return refuse(name, zip_strerror(archive));
        }
        zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, attributes);
        added = true;
        return true;
    }
};

ZipWriter::ZipWriter(const std::string& path)
    : d(std::make_unique<ZipWriterPrivate>())
{
    d->path = path;
    if (path.empty())
        return;
    int error = 0;
    // Truncation only drops the old entries from this archive: the file is replaced at close.
    d->archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!d->archive)
        LOG_ERROR("zip open for writing failed, " << error << ", " << path);
}

ZipWriter::~ZipWriter()
{
    if (d->archive)
        zip_discard(d->archive);
}

bool ZipWriter::isWritable() const
{
    if (!d->archive)
        return false;
    const QFileInfo folder(QFileInfo(QString::fromStdString(d->path)).absolutePath());
    return folder.isDir() && ::access(folder.absoluteFilePath().toStdString().c_str(), W_OK | X_OK) == 0;
}

bool ZipWriter::addDirectory(const std::string& name)
{
    if (!d->archive)
        return false;
    if (const char* why = detail::nameRefusal(name))
        return d->refuse(name, why);
    std::string folder = name;
    while (isFolderName(folder))
        folder.pop_back();
    if (folder.empty())
        return d->refuse(name, "empty name");
    const zip_int64_t index = zip_dir_add(d->archive, folder.c_str(), ZIP_FL_ENC_UTF_8);
    if (index < 0)
        return d->refuse(name, zip_strerror(d->archive));
    zip_file_set_external_attributes(d->archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, kFolderAttributes);
    d->added = true;
    return true;
}

bool ZipWriter::addFile(const std::string& name, const std::string& bytes)
{
    if (!d->archive)
        return false;
    if (const char* why = detail::nameRefusal(name))
        return d->refuse(name, why);
    if (isFolderName(name))
        return d->refuse(name, "folder name for a file");
    // libzip frees the copy once the archive is written or discarded; an empty file gets
    // none, since libzip never frees a buffer of length 0.
    void* copy = bytes.empty() ? nullptr : std::malloc(bytes.size());
    if (!bytes.empty() && !copy)
        return d->refuse(name, "no memory");
    if (copy)
        std::memcpy(copy, bytes.data(), bytes.size());
    zip_source_t* source = zip_source_buffer(d->archive, copy, bytes.size(), copy != nullptr);
    if (!source)
        std::free(copy);
    return d->add(name, source, kFileAttributes);
}

bool ZipWriter::addFileFromPath(const std::string& name, const std::string& sourcePath)
{
    if (!d->archive)
        return false;
    if (const char* why = detail::nameRefusal(name))
        return d->refuse(name, why);
    if (isFolderName(name))
        return d->refuse(name, "folder name for a file");
    const int fd = ::open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    if (!regular)
        return false;
    return d->add(name, zip_source_file(d->archive, sourcePath.c_str(), 0, -1), kFileAttributes);
}

bool ZipWriter::close()
{
    if (!d->archive)
        return false;
    zip_t* archive = d->archive;
    d->archive = nullptr;
    // libzip removes the file at the path when an archive without entries is closed.
    if (!d->added) {
        zip_discard(archive);
        LOG_ERROR("zip archive without entries not written, " << d->path);
        return false;
    }
    if (zip_close(archive) != 0) {
        LOG_ERROR("zip archive not written, " << zip_strerror(archive) << ", " << d->path);
        zip_discard(archive);
        return false;
    }
    return true;
}

} // namespace zip
