#pragma once

#include <string>

namespace devserver {

class DevServer;

// The plug-in module's files in the stand-in's file service:
//   GET /files/plugin/logos/logo-<0..499>.png and /files/plugin/icons/icon-<0..99>.png,
//   pictures of one pixel (any other name answers 404);
//   GET /files/h5/<variant>.zip, web packages of "config.json" and its files: the sound
//   "reception-3.3.0", "reception-3.4.0" and "empty-list" (no file listed), and the
//   faulty "no-config", "no-list", "bad-md5", "upper-md5" (digests in capitals),
//   "missing-file", "list-outside" (a listed path "../x"), "traversal" (an entry
//   "../x"), "absolute" ("/abs"), "symlink" (a linked folder), "huge" (an entry of 65
//   MiB) and "not-zip".
void installPluginFiles(DevServer& server);

// The "pkgVersion" of the built web package; "" when it was not built.
std::string shippedWebPagesVersion(const std::string& package);

// The archive of a variant; "" for a name that is none.
std::string webPackageArchive(const std::string& variant);

} // namespace devserver
