#pragma once

#include <functional>
#include <string>
#include <vector>

namespace devserver {

class DevServer;

// One entry of an archive the stand-in serves, whatever its name or kind.
struct ZipItem
{
    std::string name;    // "x/" for a folder
    std::string bytes;
    unsigned mode = 0;   // Unix type and permission bits; 0 stores none
    bool deflate = false;
};

// A zip archive of the entries, in memory.
std::string zipArchive(const std::vector<ZipItem>& items);
// A PNG of one pixel of the colour (0xRRGGBB).
std::string pixelPng(unsigned rgb);
// A PNG of the size, each pixel the colour (0xRRGGBB) the function gives for its column and row.
std::string drawnPng(unsigned width, unsigned height, const std::function<unsigned(unsigned, unsigned)>& colourAt);

// The small-emoji packages the emoji gateway may name ("package" of POST /emoji/script,
// e.g. "missing-3x.zip", a query allowed), GET /files/emoji/<name>.zip:
// "emojihd" (8 emojis), "emojihd-200", and the faulty "no-json", "empty-list",
// "missing-3x", "outside-name" (the second image named "../k02"), "traversal"
// ("../x"), "absolute" ("/abs"), "symlink" (a linked folder), "oversized" (an entry
// of 65 MiB) and "many" (10,001 entries).
void installEmojiFiles(DevServer& server);

} // namespace devserver
