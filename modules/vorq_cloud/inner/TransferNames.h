#pragma once

#include <string>

namespace cloud {

// A file or folder name that comes from outside: one path component (no separator,
// no NUL), not "." or "..".
bool isPathComponent(const std::string& name);
// The folder joined with the name when the name is one component and the result stays
// inside the folder; empty otherwise.
std::string pathInside(const std::string& folder, const std::string& name);
// Only http and https URLs are fetched or sent to.
bool isHttpUrl(const std::string& url);

} // namespace cloud
