#pragma once

#include "Types.h"
#include "vorq_base_export.h"

#include <string>

class QString;

// Static path, folder and file operations. Paths in std::string are UTF-8; "/" is
// the only separator. Failures answer false, 0 or ""; only those named are logged.
class VORQ_BASE_EXPORT FileUtils
{
public:
    // Folder and name joined with "/", unless the folder already ends in a separator;
    // "" for an empty folder, the folder for an empty name.
    static std::string appendComponent(const std::string& folder, const std::string& name);
    // folder/name when the name is one component (isPathComponent) and the joined path
    // stays inside the folder; empty otherwise.
    static std::string pathInside(const std::string& folder, const std::string& name);

    // Folders of the application
    // Stores the cache folder that appTempPath builds on (set once at start-up).
    static void appCachePath(const QString& folder);
    // The user's config folder + "/ZorVan/" + application name, made when missing
    // (0700); "" when it cannot be had.
    static QString appConfigPath();
    // Cache folder + "/app temps" when the cache folder is set and exists, else the
    // system's temporary folder.
    static QString appTempPath();
    // The cache root the agent chose, kept in the user file of the config folder
    // ("user.ini", key "Cache/RootPath"): read at start-up, written by the settings.
    static QString cacheRootFile();
    static QString storedCacheRoot();
    // False when the file could not be written: the choice would be lost at the next start.
    static bool storeCacheRoot(const QString& root);
    // folder := absolute path of "ZorVan/<application name>" inside it; false for "".
    static bool appendAppCacheDir(QString& folder);
    // As appendAppCacheDir for an existing folder, then makes the result (0700).
    static bool makeAppCacheDir(QString& folder);
    // The folder of the override file, the publisher's key and a leftover user file: the
    // executable's, or VORQ_APPLICATION_DIR when set (tests, scripts/run).
    static std::string applicationDirPath();
    static QString applicationParentPath();
    static QString applicationPositionPath();
    // A program beside the running one: application folder + "/" + name.
    static QString subApplicationPath(QString name);
    // A folder of this user's alone: made 0700 (its parent must exist), or a real folder
    // of the user's made private again when others could only read it; false for a
    // link, another's folder, or one others could write into.
    static bool makePrivateFolder(const QString& path);
    // <the OS user's runtime folder>/<name>, made 0700 when missing; "" when it cannot
    // be made, or is a link or not the user's own private folder (where another
    // local user could place sockets or lock files).
    static QString userRuntimeFolder(const QString& name);
    // The OS user's id and a short digest of the runtime folder and the display: the
    // processes of one desktop session share what is named with it, such as the account
    // group's shared blocks; a program run with a runtime folder of its own, or on another
    // display of the user (whose sessions may share one runtime folder), stays apart.
    static QString runtimeScope();

    // Tests and sizes
    static bool fileExists(const std::string& path);
    static bool fileExists(const QString& path);
    // A regular file (or a link to one), not a folder or a device.
    static bool isFile(const std::string& path);
    static bool directoryExists(const std::string& path);
    static bool directoryExists(const QString& path);
    static u64 fileSize(const std::string& path);
    // Files below the folder, recursively; hidden files and linked folders are skipped.
    static u64 directorySize(const std::string& path);
    // Content type found from the content alone, e.g. "image/png".
    static std::string fileMimeType(const std::string& path);

    // Names and extensions. A text with a scheme and "://" is read as a URL (its
    // decoded path, without query or fragment); anything else is a local path,
    // taken literally ("a#1.png" keeps its name).
    static std::string fileName(const std::string& pathOrUrl);
    static std::string fileBaseName(const std::string& pathOrUrl); // up to the first "."
    static std::string fileExtension(const std::string& pathOrUrl); // after the last ".", lower case
    // The lower-case extension of a text holding a separator, else the text itself.
    static std::string checkFileExtension(const std::string& text);
    // Absolute folder of the path's last element.
    static std::string fileDir(const std::string& path);
    static std::string fileName(const std::string& name, const std::string& extension);
    static std::string makeFileName(const std::string& extension);
    // A file or folder name that comes from outside: one path component (no separator,
    // no NUL), not "." or "..".
    static bool isPathComponent(const std::string& name);
    // The name when it is one path component, else a new UUID text; cut to
    // kMaxFileNameBytes at a character boundary, so that the name, a "(n)" of up to
    // twenty digits and a ".ext" fit the 255 bytes of a file name.
    static std::string safeFileName(const std::string& name);
    static constexpr std::size_t kMaxFileNameBytes = 255 - (2 + 20) - (1 + 10);
    // The extension when it is 1 to 10 ASCII letters and digits, else "".
    static std::string safeExtension(const std::string& extension);
    // Where the folder keeps a copy of what the URL names: the SHA-256 of the whole URL
    // in hexadecimal, so that nothing of the URL reaches the path and two URLs never
    // share a file, with the URL's extension when it is safe, or the given one for a
    // file stored in a format of its own. "" for an empty folder or URL.
    static std::string cachePathForUrl(const std::string& folder, const std::string& url,
                                       const std::string& extension = std::string());
    // The file name of that path alone; "" for an empty URL.
    static std::string cacheNameForUrl(const std::string& url, const std::string& extension = std::string());
    // The path, its links resolved, lies strictly below the folder (a missing path, or
    // a link to nothing, by the folder that holds it); false when either is unresolved.
    static bool isBelowFolder(const std::string& folder, const std::string& path);
    static QString toLocalPath(const QString& path);
    // "Image(*.png)" and its kin for a save dialog; "" for other extensions.
    static QString fileSaveFilter(const QString& path);

    // Folders and files
    static bool makeDirectory(const std::string& path);
    static bool makeDirectory(const QString& path);
    // The one folder name inside an existing base; false when it exists already.
    static bool makeDirectory(const std::string& base, const std::string& name);
    // No overwriting: an existing destination fails. The same text twice is true.
    static bool copyFile(const std::string& from, const std::string& to);
    static bool moveFile(const std::string& from, const std::string& to);
    static bool moveDirectory(const std::string& from, const std::string& to);
    static bool removeFile(const std::string& path);
    // The folder and everything below it; a path that is a link loses only the link.
    static bool removeDirectory(const std::string& path);
    // Removes the folder's plain files created before the time (ms since the epoch in the
    // program's clock, TimeCorrector; the files' ages count, not the machine's clock; the
    // modification time where the file system keeps no creation time). A link among
    // them is removed as a link; a folder that is itself a link is left alone (false).
    static bool removeFiles(const std::string& folder, u64 time);
    // Adds the owner's write permission.
    static bool updateFilePermissions(const std::string& path);
    static std::string readFileText(const std::string& path);
    // The file holds exactly CipherUtils::aes256Encrypt(text, key).
    static bool encryptAndWriteFile(const std::string& key, const std::string& text, const std::string& path);
    static std::string readFileAndDecrypt(const std::string& key, const std::string& path);
    // Through the desktop (QDesktopServices): the file with its default application.
    static void openFile(const QString& path);
    // The file selected in the file manager (org.freedesktop.FileManager1.ShowItems on
    // the session bus), else the folder that holds it through the desktop. Returns at once.
    static void openFileDirectory(const QString& path);
    // The bus connection (by name) that openFileDirectory asks in place of the session
    // bus; empty: the session bus. For tests, whose process found no session bus at start.
    static void setFileManagerBus(const QString& connectionName);

private:
    static QString m_appCachePath;
    static QString m_fileManagerBus;
};
