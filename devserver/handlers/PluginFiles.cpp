/*
 * Serves one-pixel pictures and zipped web packages, some of them deliberately faulty.
 * Installation stores the pictures at once but registers only a route for each package name; the
 * archive is built when first requested. The lookup checks the name, then takes the archive from a
 * shared cache or builds it, either in memory from small fixed texts or from a built package
 * folder on disk. A mutex covers both the cache and the building.
 */
#include "devserver/handlers/PluginFiles.h"

#include "devserver/DevServerPrivate.h"
#include "devserver/handlers/EmojiFiles.h"

#include <json/value.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#ifndef VORQ_WEBPAGES_DIR
#error "VORQ_WEBPAGES_DIR names the folder of the built web packages"
#endif

namespace devserver {

namespace {

const int kLogos = 500;
const int kIcons = 100;

// The names are matched again in pluginPackageVariant; one added here without a branch there is
// served as the sound 3.3.0 package.
const char* const kVariants[] = {"reception-3.3.0", "reception-3.4.0", "empty-list", "no-config", "no-list",
                                 "bad-md5", "upper-md5", "missing-file", "list-outside", "traversal",
                                 "absolute", "symlink", "huge", "not-zip"};

// The workbench's own web packages as built; each is served as it was shipped and as a
// newer version.
const char* const kWebPackages[] = {"receptionHtml", "chathtml", "redPacketHtml"};
// An array rather than a pointer, so sizeof gives 7 with the terminator; the literal 6 in
// webPagesArchive is its length and must change with it.
const char kNewer[] = "-newer";

// A file that cannot be opened reads as empty, so a missing "config.json" is turned away by the
// callers' JSON checks.
std::string readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// "web-<package>" or "web-<package>-newer": the built folder zipped, the newer one with
// pkgVersion + ".1" in its "config.json". "" when the package was not built.
std::string webPagesArchive(const std::string& variant)
{
    const bool newer = variant.size() > sizeof(kNewer) && variant.compare(variant.size() - 6, 6, kNewer) == 0;
    // Cuts off "web-" and, if present, the suffix: "web-chathtml-newer" has 18 characters, and 18
    // - 4 - 6 leaves the 8 of "chathtml".
    const std::string name = variant.substr(4, variant.size() - 4 - (newer ? 6 : 0));
    const QString folder = QStringLiteral(VORQ_WEBPAGES_DIR) + '/' + QString::fromStdString(name);
    Json::Value config;
    if (!parse(readAll(folder + "/config.json"), config) || !config.isObject())
        return std::string();
    if (newer)
        config["pkgVersion"] = config["pkgVersion"].asString() + ".1";
    std::vector<ZipItem> items{{"config.json", compact(config), 0, true}};
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const std::string relative = QDir(folder).relativeFilePath(path).toStdString();
        // The top-level config is already in the archive, possibly with its raised version; adding
        // the disk copy would give a second entry under that name. A "config.json" in a subfolder
        // is still included.
        if (relative != "config.json")
            items.push_back({relative, readAll(path), 0, true});
    }
    return zipArchive(items);
}

} // namespace

// Reads the disk on every call, unlike the archives, which are cached.
std::string shippedWebPagesVersion(const std::string& package)
{
    Json::Value config;
    const QString folder = QStringLiteral(VORQ_WEBPAGES_DIR) + '/' + QString::fromStdString(package);
    return parse(readAll(folder + "/config.json"), config) && config.isObject() ? config["pkgVersion"].asString()
                                                                              : std::string();
}

namespace {

std::vector<std::string> webPagesVariants()
{
    std::vector<std::string> names;
    for (const char* name : kWebPackages) {
        names.push_back(std::string("web-") + name);
        names.push_back(std::string("web-") + name + kNewer);
    }
    return names;
}

// Only a to f are changed, which is enough for hexadecimal digests: "3fa9" becomes "3FA9".
std::string upper(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'f')
            c = char(c - 'a' + 'A');
    }
    return text;
}

// A package of three files, two of them listed with their digests; the variant
// changes one thing.
std::string pluginPackageVariant(const std::string& name)
{
    const std::string version = name == "reception-3.4.0" ? "3.4.0" : "3.3.0";
    const std::string index = "<html><body>reception " + version + "</body></html>";
    const std::string script = "console.log('reception " + version + "');";
    const std::string style = "body { margin: 0; }";
    Json::Value list(Json::arrayValue);
    Json::Value entry(Json::objectValue);
    entry["path"] = "index.html";
    // "bad-md5" lists the digest of a different text, while "upper-md5" lists the right digest in
    // capitals.
    entry["md5"] = name == "bad-md5" ? md5Hex("another") : name == "upper-md5" ? upper(md5Hex(index)) : md5Hex(index);
    list.append(entry);
    entry["path"] = "js/app.js";
    entry["md5"] = md5Hex(script);
    list.append(entry);
    // Starts afresh because entry still carries the script's md5; the path-only entries added
    // below depend on this too.
    entry = Json::Value(Json::objectValue);
    entry["path"] = "css/app.css"; // existence only
    list.append(entry);
    // These extra entries are listed but no such file is packed, and they carry no md5.
    if (name == "missing-file") {
        entry["path"] = "img/logo.png";
        list.append(entry);
    } else if (name == "list-outside") {
        entry["path"] = "../x";
        list.append(entry);
    }
    Json::Value config(Json::objectValue);
    config["pkgVersion"] = version;
    // "empty-list" has a fileList without entries, while "no-list" lacks the member altogether.
    if (name == "empty-list")
        config["fileList"] = Json::Value(Json::arrayValue);
    else if (name != "no-list")
        config["fileList"] = list;

    std::vector<ZipItem> items;
    if (name != "no-config")
        items.push_back({"config.json", compact(config), 0, true});
    if (name != "empty-list") {
        items.push_back({"index.html", index, 0, true});
        items.push_back({"js/", "", 0, false});
        items.push_back({"js/app.js", script, 0, false});
        items.push_back({"css/", "", 0, false});
        items.push_back({"css/app.css", style, 0, false});
    }
    if (name == "traversal") {
        items.push_back({"../x", "x", 0, false});
    } else if (name == "absolute") {
        items.push_back({"/abs", "x", 0, false});
    } else if (name == "symlink") {
        // The mode 0120777 marks a Unix symbolic link, and the entry's content is the link's
        // target.
        items.push_back({"linked", "/tmp", 0120777, false});
    } else if (name == "huge") {
        // 65u << 20 is 68,157,440 zero bytes, created in memory before zipping.
        items.push_back({"big.bin", std::string(65u << 20, '\0'), 0100644, true});
    } else if (name == "not-zip") {
        return "this is no archive";
    }
    return zipArchive(items);
}

// Archives by variant name; the mutex must be held for every access to the map.
struct ArchiveCache
{
    std::mutex mutex;
    std::map<std::string, std::string> archives;
};

ArchiveCache& archiveCache()
{
    static ArchiveCache cache;
    return cache;
}

} // namespace

// Unknown names are turned away before the cache is touched, so they never add entries to it.
std::string webPackageArchive(const std::string& variant)
{
    bool known = false;
    for (const char* name : kVariants)
        known = known || variant == name;
    bool webPages = false;
    for (const std::string& name : webPagesVariants())
        webPages = webPages || variant == name;
    if (!known && !webPages)
        return std::string();
    // Made on first use: the large ones cost their time only where they are used.
    ArchiveCache& cache = archiveCache();
    // Held during the build as well, so simultaneous first requests build an archive once;
    // requests for other variants wait meanwhile.
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto it = cache.archives.find(variant);
    // An empty result is stored too, so a web package built after its first request is not noticed
    // until the process restarts.
    if (it == cache.archives.end())
        it = cache.archives.emplace(variant, webPages ? webPagesArchive(variant) : pluginPackageVariant(variant)).first;
    return it->second;
}

void installPluginFiles(DevServer& server)
{
    // Adding the index to the colour gives each picture its own content: logos run from 0x204000
    // to 0x2041F3.
    for (int i = 0; i < kLogos; ++i)
        server.putFile("plugin/logos/logo-" + std::to_string(i) + ".png", pixelPng(0x204000u + unsigned(i)));
    for (int i = 0; i < kIcons; ++i)
        server.putFile("plugin/icons/icon-" + std::to_string(i) + ".png", pixelPng(0x002040u + unsigned(i)));
    std::vector<std::string> variants(std::begin(kVariants), std::end(kVariants));
    for (const std::string& name : webPagesVariants())
        variants.push_back(name);
    for (const std::string& variant : variants) {
        // The name is captured by value because the handler outlives the loop and the local
        // vector.
        server.route("GET", "/files/h5/" + variant + ".zip", [variant](const HttpExchange&) {
            return HttpAnswer::text(webPackageArchive(variant), 200, "application/zip");
        });
    }
}

} // namespace devserver
