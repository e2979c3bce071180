#include "ZipReader.h"

#include "FileUtils.h"
#include "Logger.h"
#include "inner/ZipNames.h"

#include "inner/LibZip.h"
#include "vorq_base/LogMask.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zip {

using namespace libzip;

namespace {

const std::size_t kChunk = 64 * 1024;
// The central directory read for the name check: far above what the entry limit lets through.
const u64 kMaxCentralDirectory = 64ull << 20;

struct Entry
{
    zip_uint64_t index = 0;
    std::vector<std::string> components; // the relative path, without empty or "." parts
    bool directory = false;
    u64 size = 0;
};

unsigned readLE(const unsigned char* p, int bytes)
{
    unsigned value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

u64 readLE64(const unsigned char* p)
{
    return (u64(readLE(p + 4, 4)) << 32) | readLE(p, 4);
}

bool readAt(int fd, u64 offset, std::size_t length, std::vector<unsigned char>& out)
{
    out.resize(length);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, out.data() + done, length - done, off_t(offset + done));
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

// libzip turns a NUL inside a stored name into a blank before any caller sees the
// name, so the central directory is read here once to refuse such names instead.
// False when the directory cannot be read the way libzip read it.
bool storedNamesHoldNoNul(const std::string& path, u64 entries, bool& clean)
{
    clean = true;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info;
    if (::fstat(fd, &info) != 0 || info.st_size < 22)
        return false;
    const u64 size = u64(info.st_size);
    const u64 tailLength = std::min<u64>(size, 65535 + 22);
    std::vector<unsigned char> tail;
    if (!readAt(fd, size - tailLength, std::size_t(tailLength), tail))
        return false;
    u64 cdOffset = 0;
    u64 cdSize = 0;
    u64 cdEntries = 0;
    bool found = false;
    for (std::size_t p = std::size_t(tailLength) - 22 + 1; p-- > 0 && !found;) {
        const unsigned char* e = tail.data() + p;
        if (readLE(e, 4) != 0x06054b50)
            continue;
        cdEntries = readLE(e + 10, 2);
        cdSize = readLE(e + 12, 4);
        cdOffset = readLE(e + 16, 4);
        const u64 eocdAt = size - tailLength + p;
        if (cdEntries == 0xFFFF || cdSize == 0xFFFFFFFF || cdOffset == 0xFFFFFFFF) {
            std::vector<unsigned char> record;
            if (eocdAt < 20 || !readAt(fd, eocdAt - 20, 20, record) || readLE(record.data(), 4) != 0x07064b50)
                continue;
            const u64 at = readLE64(record.data() + 8);
            if (at + 56 > size || !readAt(fd, at, 56, record) || readLE(record.data(), 4) != 0x06064b50)
                continue;
            cdEntries = readLE64(record.data() + 32);
            cdSize = readLE64(record.data() + 40);
            cdOffset = readLE64(record.data() + 48);
        }
        found = cdEntries == entries && cdOffset <= eocdAt && cdSize <= eocdAt - cdOffset;
    }
    if (!found || cdSize > kMaxCentralDirectory)
        return false;
    std::vector<unsigned char> cd;
    if (!readAt(fd, cdOffset, std::size_t(cdSize), cd))
        return false;
    std::size_t q = 0;
    for (u64 i = 0; i < entries; ++i) {
        if (q + 46 > cd.size() || readLE(cd.data() + q, 4) != 0x02014b50)
            return false;
        const std::size_t nameLength = readLE(cd.data() + q + 28, 2);
        const std::size_t rest = nameLength + readLE(cd.data() + q + 30, 2) + readLE(cd.data() + q + 32, 2);
        if (q + 46 + rest > cd.size())
            return false;
        if (std::memchr(cd.data() + q + 46, 0, nameLength))
            clean = false;
        q += 46 + rest;
    }
    return true;
}

std::string canonical(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

bool inside(const std::string& root, const std::string& path)
{
    if (path.empty())
        return false;
    if (root == "/" || path == root)
        return true;
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
}

std::vector<std::string> componentsOf(const std::string& name)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (start < name.size()) {
        std::string::size_type end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (end > start && name.compare(start, end - start, ".") != 0)
            parts.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string joined(const std::string& root, const std::vector<std::string>& parts, std::size_t count)
{
    std::string path = root;
    for (std::size_t i = 0; i < count; ++i)
        path += (path.empty() || path.back() != '/' ? "/" : "") + parts[i];
    return path;
}

} // namespace

class ZipReaderPrivate
{
public:
    std::string path;
    zip_t* archive = nullptr;
    ExtractLimits limits;

    // The files and folders one extractAll made, taken back when it fails.
    std::vector<std::string> madeFiles;
    std::vector<std::string> madeFolders;

    bool refuse(const std::string& what) const
    {
        LOG_ERROR("zip extract refused, " << LogMask::text(what) << ", " << LogMask::text(path, 260));
        return false;
    }

    bool plan(std::vector<Entry>& entries) const;
    bool checkPaths(const std::string& root, const std::vector<Entry>& entries) const;
    bool makeFolders(const std::string& root, const std::vector<std::string>& parts, std::size_t count);
    bool writeFile(const std::string& root, const Entry& entry);
    void takeBack();
};

// Every entry judged before anything is written.
bool ZipReaderPrivate::plan(std::vector<Entry>& entries) const
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0)
        return refuse("entries unreadable");
    if (u64(count) > limits.maxEntries)
        return refuse(std::to_string(count) + " entries");
    bool clean = true;
    if (!storedNamesHoldNoNul(path, u64(count), clean))
        return refuse("central directory unreadable");
    if (!clean)
        return refuse("NUL in name");
    u64 total = 0;
    entries.reserve(std::size_t(count));
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
            return refuse("entry " + std::to_string(i) + " unreadable");
        const std::string name = st.name;
        if (const char* why = detail::nameRefusal(name))
            return refuse(std::string(why) + " \"" + name + "\"");
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return refuse("encrypted entry \"" + name + "\"");
        Entry entry;
        entry.index = i;
        entry.components = componentsOf(name);
        entry.directory = name.back() == '/';
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive, i, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX) {
            const unsigned type = (attributes >> 16) & S_IFMT;
            if (type == S_IFDIR)
                entry.directory = true;
            else if (type == S_IFLNK)
                return refuse("link \"" + name + "\"");
            else if (type != 0 && type != S_IFREG)
                return refuse("special file \"" + name + "\"");
        }
        if (!entry.directory) {
            if (entry.components.empty())
                return refuse("file without name \"" + name + "\"");
            entry.size = st.size;
            if (entry.size > limits.maxEntryBytes)
                return refuse("entry \"" + name + "\" of " + std::to_string(entry.size) + " bytes");
            total += entry.size;
            if (total > limits.maxTotalBytes)
                return refuse("more than " + std::to_string(limits.maxTotalBytes) + " bytes in all");
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

// What is already in the folder may not lead out of it: every existing part of an
// entry's path resolves inside, and no file is written through a link.
bool ZipReaderPrivate::checkPaths(const std::string& root, const std::vector<Entry>& entries) const
{
    for (const Entry& entry : entries) {
        for (std::size_t n = 1; n <= entry.components.size(); ++n) {
            const std::string path = joined(root, entry.components, n);
            struct stat info;
            if (::lstat(path.c_str(), &info) != 0)
                break;
            const bool last = n == entry.components.size();
            if (last && !entry.directory) {
                if (!S_ISREG(info.st_mode))
                    return refuse("\"" + path + "\" is there and no regular file");
                break;
            }
            if (!inside(root, canonical(path)))
                return refuse("\"" + path + "\" leads out of the folder");
            struct stat target;
            if (::stat(path.c_str(), &target) != 0 || !S_ISDIR(target.st_mode))
                return refuse("\"" + path + "\" is there and no folder");
        }
    }
    return true;
}

bool ZipReaderPrivate::makeFolders(const std::string& root, const std::vector<std::string>& parts, std::size_t count)
{
    for (std::size_t n = 1; n <= count; ++n) {
        const std::string path = joined(root, parts, n);
        if (::mkdir(path.c_str(), 0700) == 0) {
            madeFolders.push_back(path);
            continue;
        }
        struct stat info;
        if (errno != EEXIST || ::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return refuse("folder \"" + path + "\" cannot be made");
        if (!inside(root, canonical(path)))
            return refuse("\"" + path + "\" leads out of the folder");
    }
    return true;
}

bool ZipReaderPrivate::writeFile(const std::string& root, const Entry& entry)
{
    const std::size_t parents = entry.components.size() - 1;
    if (!makeFolders(root, entry.components, parents))
        return false;
    const std::string parent = canonical(joined(root, entry.components, parents));
    if (!inside(root, parent))
        return refuse("the folder of \"" + entry.components.back() + "\" lies outside");
    const std::string target = parent + "/" + entry.components.back();
    const bool existed = ::access(target.c_str(), F_OK) == 0;
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return refuse("\"" + target + "\" cannot be written");
    if (!existed)
        madeFiles.push_back(target);
    bool ok = ::fchmod(fd, 0600) == 0;
    zip_file_t* file = ok ? zip_fopen_index(archive, entry.index, 0) : nullptr;
    u64 written = 0;
    std::vector<char> buffer(kChunk);
    while (file) {
        const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
        if (n < 0) {
            ok = refuse("entry \"" + target + "\" unreadable, " + zip_file_strerror(file));
            break;
        }
        if (n == 0)
            break;
        written += u64(n);
        // Bounded here as well as by libzip's own checks: the limits were judged on this size.
        if (written > entry.size) {
            ok = refuse("entry \"" + target + "\" holds more than the " + std::to_string(entry.size) + " bytes it names");
            break;
        }
        for (zip_int64_t done = 0; done < n;) {
            const ssize_t w = ::write(fd, buffer.data() + done, std::size_t(n - done));
            if (w <= 0) {
                ok = refuse("writing \"" + target + "\" failed");
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    if (!file && ok)
        ok = refuse("entry \"" + target + "\" cannot be opened");
    if (file && zip_fclose(file) != 0)
        ok = ok && refuse("entry \"" + target + "\" failed its check");
    if (::close(fd) != 0)
        ok = ok && refuse("writing \"" + target + "\" failed");
    return ok;
}

void ZipReaderPrivate::takeBack()
{
    for (const std::string& file : madeFiles)
        ::unlink(file.c_str());
    for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it)
        ::rmdir(it->c_str());
    madeFiles.clear();
    madeFolders.clear();
}

ZipReader::ZipReader(const std::string& path, QIODevice::OpenMode mode)
    : d(std::make_unique<ZipReaderPrivate>())
{
    d->path = path;
    if (mode != QIODevice::OpenMode(QIODevice::ReadOnly) || path.empty())
        return;
    int error = 0;
    d->archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!d->archive)
        LOG_WARN("zip open failed, " << error << ", " << LogMask::text(path, 260));
}

ZipReader::~ZipReader()
{
    close();
}

bool ZipReader::isReadable() const
{
    return d->archive != nullptr;
}

void ZipReader::setLimits(const ExtractLimits& limits)
{
    d->limits = limits;
}

bool ZipReader::extractAll(const std::string& folder)
{
    if (!d->archive || folder.empty())
        return d->refuse("no archive or folder");
    std::vector<Entry> entries;
    if (!d->plan(entries))
        return false;
    if (!FileUtils::makeDirectory(folder))
        return d->refuse("folder \"" + folder + "\" cannot be made");
    const std::string root = canonical(folder);
    if (root.empty() || !d->checkPaths(root, entries))
        return false;
    for (const Entry& entry : entries) {
        const bool ok = entry.directory ? d->makeFolders(root, entry.components, entry.components.size())
                                        : d->writeFile(root, entry);
        if (!ok) {
            d->takeBack();
            return false;
        }
    }
    d->madeFiles.clear();
    d->madeFolders.clear();
    return true;
}

void ZipReader::close()
{
    if (d->archive)
        zip_discard(d->archive);
    d->archive = nullptr;
}

} // namespace zip
