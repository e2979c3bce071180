/*
 * Answers path questions as plain text work where it can, and goes to the disk through Qt or POSIX
 * calls where links, ownership or clocks matter. The config and cache-root methods rest on
 * makeAppCacheDir, the runtime folders on makePrivateFolder, and the copies of URLs on a SHA-256
 * name with a filtered extension. Two static strings are shared between calls: the cache folder,
 * guarded by a mutex, and the bus connection name, which has no lock. Until appCachePath has
 * stored an existing folder, appTempPath answers the system's temporary folder.
 */
#include "FileUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/QtText.h"

#include "CipherUtils.h"
#include "Logger.h"
#include "TextUtils.h"
#include "TimeCorrector.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <cerrno>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

// Read and written under cachePathMutex; empty until appCachePath is called.
QString FileUtils::m_appCachePath;
QString FileUtils::m_fileManagerBus;

using vorq::qttext::qs;
using vorq::qttext::utf8;

namespace {

// Longest wait for the file manager's reply; when it runs out the call counts as failed and the
// folder is opened instead.
constexpr int kShowItemsTimeoutMs = 5000;

std::mutex& cachePathMutex()
{
    // A function-local static is built on first use, and its construction is thread-safe.
    static std::mutex m;
    return m;
}

// A scheme of two or more characters followed by "://": a URL. Everything else,
// drive-like prefixes included, is a local path.
bool looksLikeUrl(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '.' || c == '-';
        if (!(letter || (i > 0 && other)))
            break;
        ++i;
    }
    return i >= 2 && text.compare(i, 3, "://") == 0;
}

// The last element of the path (of a URL: of its decoded path), read as text: a file
// information object answers nothing for an element longer than a file name can be,
// and a received link may be that long.
QString lastElement(const std::string& pathOrUrl)
{
    // Decoding comes before the cut at the last "/", so an encoded separator cannot stay in the
    // result: the URL path "/x/a%2Fb.png" gives "b.png".
    const QString path = looksLikeUrl(pathOrUrl)
                             ? QUrl(qs(pathOrUrl), QUrl::TolerantMode).path(QUrl::FullyDecoded)
                             : qs(pathOrUrl);
    // Without a "/" lastIndexOf answers -1 and mid(0) keeps the whole text; a path ending in "/"
    // gives an empty name.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Owner-only access for data folders made here.
void makePrivate(const QString& folder)
{
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

std::string FileUtils::appendComponent(const std::string& folder, const std::string& name)
{
    if (folder.empty() || name.empty())
        return folder;
    const char last = folder.back();
    if (last == '/' || last == '\\')
        return folder + name;
    return folder + "/" + name;
}

// Compares cleaned texts without touching the disk, so links are not resolved; isBelowFolder is
// the check that resolves them.
std::string FileUtils::pathInside(const std::string& folder, const std::string& name)
{
    if (folder.empty() || !isPathComponent(name))
        return std::string();
    const std::string path = appendComponent(folder, name);
    const QString cleanFolder = QDir::cleanPath(qs(folder));
    // The prefix ends in "/" so that "/data/ab" does not pass as being inside "/data/a"; the root
    // folder has its separator already and must not get a second.
    const QString prefix = cleanFolder.endsWith(QLatin1Char('/')) ? cleanFolder : cleanFolder + QLatin1Char('/');
    const QString cleanPath = QDir::cleanPath(qs(path));
    if (!cleanPath.startsWith(prefix) || cleanPath.size() == prefix.size())
        return std::string();
    return path;
}

void FileUtils::appCachePath(const QString& folder)
{
    std::lock_guard<std::mutex> lock(cachePathMutex());
    if (folder != m_appCachePath)
        m_appCachePath = folder;
}

QString FileUtils::appConfigPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        return QString();
    // makeAppCacheDir refuses a base that does not exist, so the config folder itself is made
    // first.
    QDir().mkpath(folder);
    // Rewrites folder in place to the application's own folder. The result is not tested here,
    // because the directory check below covers a failed base as well as a failed subfolder.
    makeAppCacheDir(folder);
    return directoryExists(folder) ? folder : QString();
}

QString FileUtils::cacheRootFile()
{
    const QString config = appConfigPath();
    return config.isEmpty() ? QString() : config + QStringLiteral("/user.ini");
}

QString FileUtils::storedCacheRoot()
{
    const QString file = cacheRootFile();
    if (file.isEmpty() || !QFileInfo::exists(file))
        return QString();
    return QSettings(file, QSettings::IniFormat).value(QStringLiteral("Cache/RootPath")).toString();
}

bool FileUtils::storeCacheRoot(const QString& root)
{
    const QString file = cacheRootFile();
    if (file.isEmpty())
        return false;
    QSettings user(file, QSettings::IniFormat);
    user.setValue(QStringLiteral("Cache/RootPath"), root);
    // setValue may keep the value in memory for a while; sync writes it out, so the status has to
    // be read after it.
    user.sync();
    if (user.status() != QSettings::NoError) {
        LOG_ERROR("cache root not written, status " << int(user.status()));
        return false;
    }
    return true;
}

QString FileUtils::appTempPath()
{
    QString cache;
    {
        // The lock covers just the copy, so the disk checks below do not hold up a thread that
        // sets the folder.
        std::lock_guard<std::mutex> lock(cachePathMutex());
        cache = m_appCachePath;
    }
    if (!cache.isEmpty() && directoryExists(cache)) {
        const QString candidate = cache + QStringLiteral("/app temps");
        if (makeDirectory(candidate))
            return candidate;
    }
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

bool FileUtils::appendAppCacheDir(QString& folder)
{
    if (folder.isEmpty())
        return false;
    // With the application name "demo", "/home/u/.config" becomes "/home/u/.config/ZorVan/demo".
    // The name is read at call time, so it must be set before, and a second call on the same
    // string nests the path again.
    folder = QDir(folder).absoluteFilePath(QStringLiteral("ZorVan/") + QCoreApplication::applicationName());
    return true;
}

bool FileUtils::makeAppCacheDir(QString& folder)
{
    // A missing base fails here and leaves folder unchanged; past this point folder holds the
    // extended path even when the method answers false.
    if (folder.isEmpty() || !QDir(folder).exists())
        return false;
    appendAppCacheDir(folder);
    if (QDir(folder).exists())
        return true;
    const QString parent = QFileInfo(folder).absolutePath();
    // Must be asked before mkpath, which may create the parent too. A parent that was there keeps
    // its permissions; one made here is closed to other users like the folder itself.
    const bool parentExisted = QDir(parent).exists();
    if (!QDir().mkpath(folder))
        return false;
    if (!parentExisted)
        makePrivate(parent);
    makePrivate(folder);
    return true;
}

std::string FileUtils::applicationDirPath()
{
    // An unset variable and an empty one both fall back to the executable's folder. The other
    // application paths below do not look at the variable.
    const QString chosen = qEnvironmentVariable("VORQ_APPLICATION_DIR");
    return utf8(chosen.isEmpty() ? QCoreApplication::applicationDirPath() : chosen);
}

QString FileUtils::applicationParentPath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
}

// Goes three levels up from the executable's folder: "/opt/a/b/bin" gives "/opt".
QString FileUtils::applicationPositionPath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../../.."));
}

QString FileUtils::subApplicationPath(QString name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

bool FileUtils::makePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // mkdir tests and creates in one step, so no other process can slip in between. EEXIST goes on
    // to the checks below, since the folder may have been made earlier.
    if (native.isEmpty() || (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST))
        return false;
    struct stat info {};
    // lstat looks at the entry itself, so a link fails the directory test even when it points to a
    // folder of this user.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return false;
    // What others placed in a folder they could write into stays theirs after a chmod.
    if ((info.st_mode & 022) != 0)
        return false;
    // Mode 0755 has no write bit for others, so it gets here and is narrowed to 0700; 0775 was
    // refused above.
    return (info.st_mode & 077) == 0 || ::chmod(native.constData(), 0700) == 0;
}

namespace {

// The runtime folder's path: the environment's, or a private one under the temporary folder.
QString runtimeBase(bool make)
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty()) {
        // The user id keeps the fallback folders of several users apart, since they may share one
        // temporary folder.
        base = QDir::tempPath() + QStringLiteral("/vorq-runtime-") + QString::number(::getuid());
        // With make false the path is worked out and the disk left alone, which is all
        // runtimeScope needs.
        if (make && !FileUtils::makePrivateFolder(base))
            return QString();
    }
    return base;
}

// The display the process draws on: its Wayland socket and its X display without the
// screen number (":0.1" is on ":0"). One user's desktop sessions may share a runtime folder,
// never a display.
QByteArray displaySession()
{
    QByteArray x = qgetenv("DISPLAY");
    const int colon = x.lastIndexOf(':');
    // The dot is searched after the colon because a host name may hold dots itself: "pc.lan:0.1"
    // becomes "pc.lan:0".
    const int dot = x.indexOf('.', colon + 1);
    if (colon >= 0 && dot > colon)
        x.truncate(dot);
    return qgetenv("WAYLAND_DISPLAY") + '\n' + x;
}

} // namespace

QString FileUtils::runtimeScope()
{
    // Processes that are to share names must hash the same bytes, so the path is cleaned first:
    // "/run/user/1000/" and "/run/user/1000" give one scope.
    const QByteArray digest = QCryptographicHash::hash(
        QFile::encodeName(QDir::cleanPath(runtimeBase(false))) + '\n' + displaySession(), QCryptographicHash::Sha1);
    // Twelve hexadecimal digits keep 48 bits of the digest; for user 1000 the scope is "1000_" and
    // those digits, 17 characters.
    return QString::number(::getuid()) + QLatin1Char('_') + QString::fromLatin1(digest.toHex().left(12));
}

QString FileUtils::userRuntimeFolder(const QString& name)
{
    const QString base = runtimeBase(true);
    if (base.isEmpty())
        return QString();
    const QString folder = base + QLatin1Char('/') + name;
    // One level is made at a time, so a name with a "/" in it needs its inner parent to exist
    // already.
    if (!makePrivateFolder(folder)) {
        LOG_ERROR("runtime folder is not private: " << folder.toStdString());
        return QString();
    }
    return folder;
}

bool FileUtils::fileExists(const std::string& path)
{
    return !path.empty() && fileExists(qs(path));
}

bool FileUtils::fileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool FileUtils::isFile(const std::string& path)
{
    return !path.empty() && QFileInfo(qs(path)).isFile();
}

bool FileUtils::directoryExists(const std::string& path)
{
    return !path.empty() && directoryExists(qs(path));
}

bool FileUtils::directoryExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

u64 FileUtils::fileSize(const std::string& path)
{
    if (path.empty())
        return 0;
    const QFileInfo info(qs(path));
    // 0 stands for a missing file as well as for an empty one.
    return info.exists() ? static_cast<u64>(info.size()) : 0;
}

u64 FileUtils::directorySize(const std::string& path)
{
    if (path.empty())
        return 0;
    const QDir dir(qs(path));
    if (!dir.exists())
        return 0;
    // Adds up the files of this level, then each subfolder through a recursive call, so the call
    // stack grows as deep as the folder tree.
    u64 total = 0;
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files))
        total += static_cast<u64>(file.size());
    // Linked folders are not followed: a link back up would never end.
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        total += directorySize(appendComponent(path, utf8(sub.fileName())));
    return total;
}

std::string FileUtils::fileMimeType(const std::string& path)
{
    if (path.empty())
        return std::string();
    return utf8(QMimeDatabase().mimeTypeForFile(qs(path), QMimeDatabase::MatchContent).name());
}

std::string FileUtils::fileName(const std::string& pathOrUrl)
{
    if (pathOrUrl.empty())
        return std::string();
    return utf8(lastElement(pathOrUrl));
}

std::string FileUtils::fileBaseName(const std::string& pathOrUrl)
{
    if (pathOrUrl.empty())
        return std::string();
    const QString name = lastElement(pathOrUrl);
    // "a.tar.gz" gives "a" and ".profile" gives "". With no dot indexOf answers -1, and left(-1)
    // keeps the whole name.
    return utf8(name.left(name.indexOf(QLatin1Char('.'))));
}

std::string FileUtils::fileExtension(const std::string& pathOrUrl)
{
    if (pathOrUrl.empty())
        return std::string();
    const QString name = lastElement(pathOrUrl);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? std::string() : TextUtils::tolower(utf8(name.mid(dot + 1)));
}

std::string FileUtils::checkFileExtension(const std::string& text)
{
    // "PNG" passes through with its case kept, while "/x/a.PNG" gives "png".
    if (text.find_first_of("/\\") != std::string::npos)
        return fileExtension(text);
    return text;
}

std::string FileUtils::fileDir(const std::string& path)
{
    if (path.empty())
        return std::string();
    // A relative path is taken from the current working directory: "a/b.png" in "/w" gives "/w/a".
    // The file need not exist.
    return utf8(QFileInfo(qs(path)).absolutePath());
}

std::string FileUtils::fileName(const std::string& name, const std::string& extension)
{
    // An empty extension leaves the name bare, with no trailing dot; cacheNameForUrl relies on
    // this when safeExtension answers "".
    if (name.empty() || extension.empty())
        return name;
    return name + "." + extension;
}

std::string FileUtils::makeFileName(const std::string& extension)
{
    return fileName(TextUtils::UUID_String(), extension);
}

bool FileUtils::isPathComponent(const std::string& name)
{
    // The explicit length 3 puts the NUL into the searched set; a plain literal would end before
    // it.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string FileUtils::safeFileName(const std::string& name)
{
    if (!isPathComponent(name))
        return TextUtils::UUID_String();
    if (name.size() <= kMaxFileNameBytes)
        return name;
    // Cut at a character's first byte, so that the name stays valid UTF-8.
    std::size_t cut = kMaxFileNameBytes;
    // Bytes of the form 10xxxxxx continue a character. When a three-byte character covers bytes
    // 221 to 223, the cut moves from 222 to 221 and the character is dropped whole.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.substr(0, cut);
}

std::string FileUtils::safeExtension(const std::string& extension)
{
    if (extension.empty() || extension.size() > 10)
        return std::string();
    for (const char c : extension) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum)
            return std::string();
    }
    return extension;
}

std::string FileUtils::cachePathForUrl(const std::string& folder, const std::string& url,
                                       const std::string& extension)
{
    if (folder.empty() || url.empty())
        return std::string();
    return appendComponent(folder, cacheNameForUrl(url, extension));
}

std::string FileUtils::cacheNameForUrl(const std::string& url, const std::string& extension)
{
    if (url.empty())
        return std::string();
    // The query is hashed too, so "a.png?v=1" and "a.png?v=2" get different names.
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray(url.data(), int(url.size())), QCryptographicHash::Sha256).toHex();
    // A given extension wins over the URL's, and either one passes through safeExtension. A URL
    // path ending in "a.PNG" gives 64 hexadecimal digits and ".png".
    const std::string type = extension.empty() ? fileExtension(url) : extension;
    return fileName(digest.toStdString(), safeExtension(type));
}

bool FileUtils::isBelowFolder(const std::string& folder, const std::string& path)
{
    if (folder.empty() || path.empty())
        return false;
    // canonicalFilePath resolves links and answers "" for a path that does not exist, so nothing
    // lies below a missing folder.
    const QString root = QFileInfo(qs(folder)).canonicalFilePath();
    if (root.isEmpty())
        return false;
    const QFileInfo info(qs(path));
    QString resolved;
    if (info.exists()) {
        resolved = info.canonicalFilePath();
    } else {
        // Missing, or a link to nothing: placed by its folder.
        const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
        // The last element cannot be resolved, so it has to be a plain name; a path ending in "/"
        // has an empty one and is refused.
        if (parent.isEmpty() || !isPathComponent(utf8(info.fileName())))
            return false;
        resolved = parent + QLatin1Char('/') + info.fileName();
    }
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    // Both sides are resolved by now, so comparing texts is enough. The length test excludes the
    // folder itself.
    return resolved.size() > prefix.size() && resolved.startsWith(prefix);
}

QString FileUtils::toLocalPath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    return QUrl::fromLocalFile(path).toString();
}

QString FileUtils::fileSaveFilter(const QString& path)
{
    static const struct { const char* extension; const char* filter; } filters[] = {
        {"bmp", "Image(*.bmp)"},  {"jpg", "Image(*.jpg)"},  {"jpeg", "Image(*.jpg)"},
        {"png", "Image(*.png)"},  {"gif", "Image(*.gif)"},  {"mp4", "Video(*.mp4)"},
        {"txt", "Text(*.txt)"},   {"doc", "Doc(*.doc)"},    {"docx", "Docx(*.docx)"},
        {"xls", "Xls(*.xls)"},    {"xlsx", "Xlsx(*.xlsx)"}, {"pdf", "PDF(*.pdf)"},
    };
    // The suffix is compared in lower case, so extensions added to the table must be lower case
    // too.
    const QString extension = QFileInfo(path).suffix().toLower();
    for (const auto& entry : filters)
        if (extension == QLatin1String(entry.extension))
            return QString::fromLatin1(entry.filter);
    return QString();
}

bool FileUtils::makeDirectory(const std::string& path)
{
    return makeDirectory(qs(path));
}

bool FileUtils::makeDirectory(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (QDir(path).exists())
        return true;
    // mkpath makes missing parents as well. A plain file at that path fails both this and the test
    // above, and is logged.
    if (QDir().mkpath(path))
        return true;
    LOG_ERROR("make path failed, " << LogMask::text(utf8(path), 260));
    return false;
}

bool FileUtils::makeDirectory(const std::string& base, const std::string& name)
{
    if (base.empty() || name.empty() || !directoryExists(base))
        return false;
    // Makes just this level and fails when the folder exists, unlike the overloads above, which
    // accept an existing one.
    return QDir(qs(base)).mkdir(qs(name));
}

bool FileUtils::copyFile(const std::string& from, const std::string& to)
{
    if (from.empty() || to.empty())
        return false;
    // Compared as text before the disk is asked, so the same text twice is true even for a missing
    // file.
    if (from == to)
        return true;
    if (!fileExists(from))
        return false;
    return QFile::copy(qs(from), qs(to));
}

bool FileUtils::moveFile(const std::string& from, const std::string& to)
{
    if (from.empty() || to.empty())
        return false;
    if (from == to)
        return true;
    if (!fileExists(from))
        return false; // nothing was moved
    // Where a plain rename is not possible, as between file systems, QFile::rename falls back to
    // copying and removing the source.
    return QFile::rename(qs(from), qs(to));
}

bool FileUtils::moveDirectory(const std::string& from, const std::string& to)
{
    if (from.empty() || to.empty())
        return false;
    return QDir().rename(qs(from), qs(to));
}

bool FileUtils::removeFile(const std::string& path)
{
    if (path.empty())
        return false;
    const QFileInfo info(qs(path));
    // exists answers false for a link to nothing, so the link test is needed to have such a link
    // removed. A path already gone counts as success.
    if (!info.exists() && !info.isSymLink())
        return true;
    if (QFile::remove(info.filePath()))
        return true;
    LOG_ERROR("remove path failed, " << LogMask::text(path, 260));
    return false;
}

bool FileUtils::removeDirectory(const std::string& path)
{
    if (path.empty())
        return false;
    // A link is removed itself: following it would empty the folder it points at.
    // (Links below the folder are removed, never followed, by removeRecursively.)
    const QFileInfo entry(qs(path));
    if (entry.isSymLink())
        return QFile::remove(entry.filePath());
    QDir dir(qs(path));
    if (!dir.exists())
        return true;
    return dir.removeRecursively();
}

namespace {

i64 createdTime(const QFileInfo& file)
{
    // The probe and the files to be removed both get their times here, so they fall back to the
    // modification time alike and stay comparable.
    QDateTime created = file.birthTime();
    if (!created.isValid())
        created = file.lastModified();
    return created.toMSecsSinceEpoch();
}

// The time cut-off in the clock that stamps the folder's files: the program's clock is the
// server's, and the machine's may be days away from it, so only an age carries over. The
// file clock's "now" is a probe file's own time. Clocks within a minute are taken as one:
// the probe's time is coarse (whole seconds on some file systems), a clean-up counts days.
i64 cutOffInFileClock(const QString& folder, u64 time)
{
    const i64 programNow = static_cast<i64>(TimeCorrector::currentTimestamp());
    // The dot at the start of the name keeps the probe out of the listing in removeFiles, and the
    // file is deleted when probe goes out of scope.
    QTemporaryFile probe(folder + QStringLiteral("/.clock-XXXXXX"));
    if (!probe.open()) {
        LOG_WARN("no probe file in the cache folder, its files compared with the program's clock, "
                 << LogMask::text(folder.toStdString(), 260));
        return static_cast<i64>(time);
    }
    // With the program's clock at 1000000 and the probe at 1300000 the offset is 300000; a cut-off
    // of 900000 becomes 1200000, still 100000 ms before now.
    const i64 offset = createdTime(QFileInfo(probe.fileName())) - programNow;
    constexpr i64 kSameClockMs = 60000;
    return offset > -kSameClockMs && offset < kSameClockMs ? static_cast<i64>(time)
                                                           : static_cast<i64>(time) + offset;
}

} // namespace

bool FileUtils::removeFiles(const std::string& folder, u64 time)
{
    // A zero time is refused, not read as a cut-off at the epoch.
    if (folder.empty() || time == 0 || !directoryExists(folder))
        return false;
    // A linked folder leads out of the cache: its files are never the cache's to remove.
    if (QFileInfo(qs(folder)).isSymLink()) {
        LOG_WARN("cache folder is a link, not cleaned, " << LogMask::text(folder, 260));
        return false;
    }
    const QDir dir(qs(folder));
    const i64 cutOff = cutOffInFileClock(dir.path(), time);
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        // A link loses only itself; what it names stays.
        if (createdTime(file) < cutOff)
            QFile::remove(file.filePath());
    }
    return true;
}

bool FileUtils::updateFilePermissions(const std::string& path)
{
    if (!fileExists(path))
        return false;
    const QString file = qs(path);
    // The write bits are added to the present ones, because setPermissions replaces the whole set.
    return QFile::setPermissions(file, QFile::permissions(file) | QFile::WriteOwner | QFile::WriteUser);
}

std::string FileUtils::readFileText(const std::string& path)
{
    // An empty answer stands for an empty file as well as for one that could not be opened.
    QFile file(qs(path));
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_ERROR("fail to open file " << path);
        return std::string();
    }
    return file.readAll().toStdString();
}

bool FileUtils::encryptAndWriteFile(const std::string& key, const std::string& text, const std::string& path)
{
    if (path.empty())
        return false;
    QFile file(qs(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        LOG_ERROR("fail to open file \n" << path);
        return false;
    }
    std::string encrypted;
    // An empty text skips the cipher and leaves an empty file, so that an empty cipher result can
    // be taken as a failure.
    if (!text.empty()) {
        encrypted = CipherUtils::aes256Encrypt(text, key);
        if (encrypted.empty()) {
            file.close();
            LOG_ERROR("fail to encrypt");
            return false;
        }
    }
    const qint64 written = file.write(encrypted.data(), static_cast<qint64>(encrypted.size()));
    file.close();
    // QFile buffers its writes, so the byte count alone does not show that the data reached the
    // file; the error state is read after the close that flushes the buffer.
    return written == static_cast<qint64>(encrypted.size()) && file.error() == QFileDevice::NoError;
}

std::string FileUtils::readFileAndDecrypt(const std::string& key, const std::string& path)
{
    if (path.empty())
        return std::string();
    QFile file(qs(path));
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_ERROR("fail to open file \n" << path);
        return std::string();
    }
    const QByteArray content = file.readAll();
    // encryptAndWriteFile leaves an empty file for an empty text, so there is nothing to decrypt.
    if (content.isEmpty())
        return std::string();
    return CipherUtils::aes256Dencrypt(content.toStdString(), key);
}

void FileUtils::openFile(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void FileUtils::setFileManagerBus(const QString& connectionName)
{
    // Stored without a lock, so it must not run while another thread is in openFileDirectory.
    m_fileManagerBus = connectionName;
}

void FileUtils::openFileDirectory(const QString& path)
{
    const QFileInfo file(path);
    const QUrl folder = QUrl::fromLocalFile(file.absolutePath());
    // A named connection must have been opened under that name before; an unknown name is not
    // connected and takes the fallback below.
    QDBusConnection bus = m_fileManagerBus.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(m_fileManagerBus);
    if (!bus.isConnected()) {
        QDesktopServices::openUrl(folder);
        return;
    }
    // The file manager opens the folder with the file selected; without one on the bus
    // (or when it fails) the desktop opens the folder.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString()} << QString();
    // The answer arrives through the event loop. The watcher has no parent, so the handler's
    // deleteLater is what frees it.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kShowItemsTimeoutMs));
    // folder is captured by value, because this method has returned by the time the answer comes.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [folder](QDBusPendingCallWatcher* answer) {
        if (answer->isError()) {
            LOG_INFO("the file manager did not show the file (" << answer->error().name().toStdString()
                                                                << "); opening its folder");
            QDesktopServices::openUrl(folder);
        }
        answer->deleteLater();
    });
}
