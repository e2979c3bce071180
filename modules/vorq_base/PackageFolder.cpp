#include "vorq_base/LogMask.h"
#include "vorq_base/PackageFolder.h"

#include "vorq_base/CipherUtils.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/ZipReader.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char kStagingPrefix[] = "~staging-"; // "~" is in no package folder's name

bool isFolder(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    return info.isDir() && !info.isSymLink();
}

bool exists(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    return info.exists() || info.isSymLink();
}

bool complete(const std::string& folder, const PackageFolder::Check& check)
{
    return isFolder(folder) && (!check || check(folder));
}

bool removeAny(const std::string& path)
{
    if (!exists(path))
        return true;
    return isFolder(path) ? FileUtils::removeDirectory(path) : FileUtils::removeFile(path);
}

} // namespace

bool PackageFolder::verify(const std::string& archive, const Digest& digest)
{
    if (!FileUtils::isFile(archive))
        return false;
    if (digest.size != 0 && FileUtils::fileSize(archive) != digest.size)
        return false;
    if (!digest.sha256.empty())
        return TextUtils::tolower(digest.sha256) == CipherUtils::fileSHA256(archive);
    if (!digest.md5.empty())
        return TextUtils::tolower(digest.md5) == CipherUtils::fileMD5(archive);
    return false;
}

std::string PackageFolder::unpack(const std::string& archive, const std::string& parent, const Check& check)
{
    if (parent.empty() || !isFolder(parent))
        return std::string();
    const std::string staging = FileUtils::appendComponent(parent, kStagingPrefix + TextUtils::UUID_String());
    bool unpacked = false;
    {
        zip::ZipReader reader(archive);
        unpacked = reader.isReadable() && reader.extractAll(staging);
        reader.close();
    }
    if (unpacked && complete(staging, check))
        return staging;
    LOG_ERROR("package archive not unpacked, " << LogMask::text(archive, 260));
    removeAny(staging);
    return std::string();
}

bool PackageFolder::restore(const std::string& target, const std::string& backup, const Check& check)
{
    if (!exists(backup))
        return true;
    if (complete(target, check))
        return FileUtils::removeDirectory(backup);
    LOG_WARN("package folder incomplete, its backup restored, " << LogMask::text(target, 260));
    return removeAny(target) && FileUtils::moveDirectory(backup, target);
}

bool PackageFolder::swap(const std::string& staging, const std::string& target, const std::string& backup,
                         const Check& check)
{
    if (!complete(staging, check) || !restore(target, backup, check)) {
        removeAny(staging);
        return false;
    }
    const bool hadTarget = exists(target);
    if (hadTarget && !FileUtils::moveDirectory(target, backup)) {
        LOG_ERROR("rename folder failed! " << LogMask::text(target, 260));
        removeAny(staging);
        return false;
    }
    if (!FileUtils::moveDirectory(staging, target)) {
        LOG_ERROR("package not put in place, " << LogMask::text(target, 260));
        if (hadTarget)
            FileUtils::moveDirectory(backup, target);
        removeAny(staging);
        return false;
    }
    if (hadTarget && !FileUtils::removeDirectory(backup))
        LOG_WARN("remove folder failed! " << LogMask::text(backup, 260));
    return true;
}

void PackageFolder::removeLeftovers(const std::string& parent)
{
    if (!isFolder(parent))
        return;
    const QDir folder(QString::fromStdString(parent));
    for (const QString& name :
         folder.entryList(QStringList() << QString::fromLatin1(kStagingPrefix) + QLatin1Char('*'),
                          QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // A link of that name is no folder of ours: neither followed nor removed.
        const std::string path = FileUtils::appendComponent(parent, name.toStdString());
        if (isFolder(path))
            FileUtils::removeDirectory(path);
    }
}
