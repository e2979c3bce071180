#include "TextList.h"

#include "vorq_base/JSONUtils.h"

namespace db {

const char kListedTexts[] = "(select value from json_each(?))";

namespace {

template <class Text>
std::string listed(const std::vector<Text>& texts)
{
    // Written straight: built once per received batch, where a document of values
    // would allocate each text twice over.
    size_t size = 2;
    for (const Text& text : texts)
        size += text.size() + 3;
    std::string list;
    list.reserve(size);
    list += '[';
    for (const Text& text : texts) {
        // SQLite's JSON reader ends a string at an escaped NUL, so such a text would match
        // the row of its part before the NUL: it is left out and matches nothing.
        if (text.find('\0') != std::string::npos)
            continue;
        if (list.size() > 1)
            list += ',';
        JSONUtils::appendUTF8JSONString(list, text.data(), text.data() + text.size());
    }
    list += ']';
    return list;
}

} // namespace

std::string listedTexts(const std::vector<std::string>& texts)
{
    return listed(texts);
}

std::string listedTextViews(const std::vector<std::string_view>& texts)
{
    return listed(texts);
}

std::string listedNumbers(const std::vector<i64>& numbers)
{
    std::string list = "[";
    for (const i64 number : numbers) {
        if (list.size() > 1)
            list += ',';
        list += std::to_string(number);
    }
    list += ']';
    return list;
}

} // namespace db
