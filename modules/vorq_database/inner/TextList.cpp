#include "TextList.h"

namespace db {

const char kListedTexts[] = "(select value from json_each(?))";

std::string listedTexts(const std::vector<std::string>& texts)
{
    // Written straight, with only the escapes JSON requires: built once per received
    // batch, where a document of values would allocate each text twice over.
    static const char hex[] = "0123456789abcdef";
    size_t size = 2;
    for (const std::string& text : texts)
        size += text.size() + 3;
    std::string list;
    list.reserve(size);
    list += '[';
    for (const std::string& text : texts) {
        if (list.size() > 1)
            list += ',';
        list += '"';
        for (const char c : text) {
            const unsigned char byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                list += '\\';
                list += c;
            } else if (byte < 0x20) {
                list += "\\u00";
                list += hex[byte >> 4];
                list += hex[byte & 0xf];
            } else {
                list += c;
            }
        }
        list += '"';
    }
    list += ']';
    return list;
}

} // namespace db
