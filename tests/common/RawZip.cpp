#include "common/RawZip.h"

#include <zip.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace testsupport {

bool writeRawZip(const std::string& path, const std::vector<RawZipEntry>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const RawZipEntry& entry : entries) {
        zip_int64_t index = -1;
        if (!entry.name.empty() && entry.name.back() == '/' && entry.bytes.empty()) {
            index = zip_dir_add(archive, entry.name.substr(0, entry.name.size() - 1).c_str(), ZIP_FL_ENC_RAW);
        } else {
            // libzip never frees a buffer of length 0: an empty entry gets none.
            void* copy = entry.bytes.empty() ? nullptr : std::malloc(entry.bytes.size());
            if (copy)
                std::memcpy(copy, entry.bytes.data(), entry.bytes.size());
            zip_source_t* source = zip_source_buffer(archive, copy, entry.bytes.size(), copy != nullptr);
            index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_RAW);
            if (index < 0)
                zip_source_free(source);
        }
        if (index < 0) {
            zip_discard(archive);
            return false;
        }
        if (entry.mode)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(entry.mode) << 16);
        else
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_DOS, 0);
        if (entry.stored)
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    return zip_close(archive) == 0;
}

bool patchFile(const std::string& path, const std::string& from, const std::string& to)
{
    QFile file(QString::fromStdString(path));
    if (from.size() != to.size() || !file.open(QIODevice::ReadWrite))
        return false;
    QByteArray data = file.readAll();
    const QByteArray a(from.data(), int(from.size()));
    if (!data.contains(a))
        return false;
    data.replace(a, QByteArray(to.data(), int(to.size())));
    file.seek(0);
    return file.write(data) == data.size();
}

std::vector<std::string> rawZipNames(const std::string& path)
{
    std::vector<std::string> names;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive)
        return names;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        names.push_back(zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW));
    zip_discard(archive);
    return names;
}

std::string rawZipEntry(const std::string& path, const std::string& name)
{
    std::string bytes;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive)
        return bytes;
    if (zip_file_t* file = zip_fopen(archive, name.c_str(), 0)) {
        char buffer[4096];
        zip_int64_t n = 0;
        while ((n = zip_fread(file, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, std::size_t(n));
        zip_fclose(file);
    }
    zip_discard(archive);
    return bytes;
}

std::vector<std::string> treeOf(const std::string& folder)
{
    std::vector<std::string> out;
    const QDir root(QString::fromStdString(folder));
    QDirIterator it(root.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        std::string name = root.relativeFilePath(info.filePath()).toStdString();
        if (info.isDir() && !info.isSymLink())
            name += "/";
        out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace testsupport
