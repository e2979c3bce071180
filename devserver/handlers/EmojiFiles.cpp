#include "devserver/handlers/EmojiFiles.h"

#include "devserver/DevServerPrivate.h"

#include <zlib.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace devserver {

namespace {

void put16(std::string& out, unsigned value)
{
    out.push_back(char(value & 0xff));
    out.push_back(char((value >> 8) & 0xff));
}

void put32(std::string& out, unsigned long value)
{
    put16(out, unsigned(value & 0xffff));
    put16(out, unsigned((value >> 16) & 0xffff));
}

void put32BigEndian(std::string& out, unsigned long value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char((value >> shift) & 0xff));
}

unsigned long crcOf(const std::string& bytes)
{
    return crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size()));
}

// Raw deflate (no zlib header), as zip entries hold it.
std::string deflated(const std::string& bytes)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::string();
    std::string out(deflateBound(&stream, uLong(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// The entries of a package: "emojihd/emojis.json" and one image per emoji in "2x" and
// "3x"; the first three and the eighth are quick emojis, the seventh is not listed.
std::vector<ZipItem> packageItems(int count)
{
    std::vector<ZipItem> items = {{"emojihd/", "", 0, false}, {"emojihd/2x/", "", 0, false},
                                  {"emojihd/3x/", "", 0, false}};
    Json::Value list(Json::arrayValue);
    for (int i = 1; i <= count; ++i) {
        const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
        const std::string prefix = "k" + number;
        Json::Value entry(Json::objectValue);
        entry["id"] = i;
        entry["code"] = "#E-" + prefix;
        entry["filePrefixName"] = prefix;
        entry["fileExtName"] = "png";
        entry["flag"] = i <= 3 || i == 8 ? 3 : i == 7 ? 0 : 1;
        entry["sort"] = i;
        entry["desc"]["zh_CN"] = "\xe8\xa1\xa8\xe6\x83\x85" + number; // "emoji" in Chinese
        list.append(entry);
        const std::string image = pixelPng(0x102030u + unsigned(i));
        items.push_back({"emojihd/2x/" + prefix + ".png", image, 0, false});
        items.push_back({"emojihd/3x/" + prefix + ".png", image, 0, false});
    }
    Json::Value root(Json::objectValue);
    root["data"]["list"] = list;
    items.insert(items.begin() + 1, ZipItem{"emojihd/emojis.json", compact(root), 0, true});
    return items;
}

std::string emojiPackageVariant(const std::string& name)
{
    if (name == "emojihd-200")
        return zipArchive(packageItems(200));
    std::vector<ZipItem> items = packageItems(8);
    if (name == "no-json") {
        items.erase(items.begin() + 1);
    } else if (name == "empty-list") {
        items[1].bytes = "{\"data\":{\"list\":[]}}";
    } else if (name == "missing-3x") {
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (it->name == "emojihd/3x/k05.png") {
                items.erase(it);
                break;
            }
        }
    } else if (name == "outside-name") {
        const std::string plain = "\"filePrefixName\":\"k02\"";
        std::string& list = items[1].bytes;
        const std::string::size_type at = list.find(plain);
        if (at != std::string::npos)
            list.replace(at, plain.size(), "\"filePrefixName\":\"../k02\"");
    } else if (name == "traversal") {
        items.push_back({"../x", "x", 0, false});
    } else if (name == "absolute") {
        items.push_back({"/abs", "x", 0, false});
    } else if (name == "symlink") {
        items.erase(items.begin() + 2); // "emojihd/2x/" becomes a link out of the folder
        items.insert(items.begin() + 2, ZipItem{"emojihd/2x", "/tmp", 0120777, false});
    } else if (name == "oversized") {
        items.push_back({"emojihd/big.bin", std::string(65u << 20, '\0'), 0100644, true});
    } else if (name == "many") {
        for (std::size_t i = items.size(); i < 10001; ++i)
            items.push_back({"emojihd/filler/" + std::to_string(i), "", 0, false});
    } else if (name != "emojihd") {
        return std::string();
    }
    return zipArchive(items);
}

} // namespace

std::string zipArchive(const std::vector<ZipItem>& items)
{
    std::string out;
    std::string directory;
    for (const ZipItem& item : items) {
        const std::string data = item.deflate ? deflated(item.bytes) : item.bytes;
        const unsigned method = item.deflate ? 8 : 0;
        const unsigned long crc = crcOf(item.bytes);
        const unsigned long offset = out.size();
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0);
        put16(out, method);
        put16(out, 0);      // time
        put16(out, 0x21);   // 1 January 1980
        put32(out, crc);
        put32(out, data.size());
        put32(out, item.bytes.size());
        put16(out, unsigned(item.name.size()));
        put16(out, 0);
        out += item.name;
        out += data;

        put32(directory, 0x02014b50);
        put16(directory, item.mode ? (3u << 8) | 20u : 20u); // made on Unix when a mode is kept
        put16(directory, 20);
        put16(directory, 0);
        put16(directory, method);
        put16(directory, 0);
        put16(directory, 0x21);
        put32(directory, crc);
        put32(directory, data.size());
        put32(directory, item.bytes.size());
        put16(directory, unsigned(item.name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, (unsigned long)item.mode << 16);
        put32(directory, offset);
        directory += item.name;
    }
    const unsigned long directoryOffset = out.size();
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, unsigned(items.size() & 0xffff));
    put16(out, unsigned(items.size() & 0xffff));
    put32(out, directory.size());
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

std::string drawnPng(unsigned width, unsigned height, const std::function<unsigned(unsigned, unsigned)>& colourAt)
{
    const auto chunk = [](std::string& out, const char* type, const std::string& body) {
        put32BigEndian(out, body.size());
        const std::string typed = std::string(type, 4) + body;
        out += typed;
        put32BigEndian(out, crcOf(typed));
    };
    std::string header;
    put32BigEndian(header, width);
    put32BigEndian(header, height);
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
    std::string rows;
    rows.reserve(std::size_t(height) * (1 + 3 * std::size_t(width)));
    for (unsigned y = 0; y < height; ++y) {
        rows += '\0';
        for (unsigned x = 0; x < width; ++x) {
            const unsigned rgb = colourAt(x, y);
            rows += char((rgb >> 16) & 0xff);
            rows += char((rgb >> 8) & 0xff);
            rows += char(rgb & 0xff);
        }
    }
    std::string pixels(compressBound(uLong(rows.size())), '\0');
    uLongf length = uLongf(pixels.size());
    compress(reinterpret_cast<Bytef*>(&pixels[0]), &length, reinterpret_cast<const Bytef*>(rows.data()),
             uLong(rows.size()));
    pixels.resize(length);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", pixels);
    chunk(png, "IEND", std::string());
    return png;
}

std::string pixelPng(unsigned rgb)
{
    return drawnPng(1, 1, [rgb](unsigned, unsigned) { return rgb; });
}

void installEmojiFiles(DevServer& server)
{
    // Made on first request: the large ones cost their time only where they are used.
    struct Cache
    {
        std::mutex mutex;
        std::map<std::string, std::string> archives;
    };
    auto cache = std::make_shared<Cache>();
    for (const char* name : {"emojihd", "emojihd-200", "no-json", "empty-list", "missing-3x", "outside-name",
                             "traversal", "absolute", "symlink", "oversized", "many"}) {
        const std::string variant = name;
        server.route("GET", "/files/emoji/" + variant + ".zip", [cache, variant](const HttpExchange&) {
            std::lock_guard<std::mutex> lock(cache->mutex);
            auto it = cache->archives.find(variant);
            if (it == cache->archives.end())
                it = cache->archives.emplace(variant, emojiPackageVariant(variant)).first;
            return HttpAnswer::text(it->second, 200, "application/zip");
        });
    }
}

} // namespace devserver
