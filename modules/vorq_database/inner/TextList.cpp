#include "TextList.h"

#include "vorq_base/JSONUtils.h"

#include <cstring>

namespace db {

// A text holding a NUL is listed as the array of its parts between the NULs, joined back
// here: SQLite's JSON reader ends a string at an escaped NUL.
const char kListedTexts[] = "(select case when json_each_list.type = 'array' then "
                            "(select group_concat(json_each_part.value, char(0)) from json_each(json_each_list.value) "
                            "AS json_each_part) else json_each_list.value end as value "
                            "from json_each(?) AS json_each_list)";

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
        if (list.size() > 1)
            list += ',';
        const char* begin = text.data();
        const char* const end = begin + text.size();
        const char* nul = text.empty() ? nullptr : static_cast<const char*>(std::memchr(begin, '\0', text.size()));
        if (!nul) {
            JSONUtils::appendUTF8JSONString(list, begin, end);
            continue;
        }
        list += '[';
        for (;;) {
            JSONUtils::appendUTF8JSONString(list, begin, nul);
            if (nul == end)
                break;
            list += ',';
            begin = nul + 1;
            nul = static_cast<const char*>(std::memchr(begin, '\0', size_t(end - begin)));
            if (!nul)
                nul = end;
        }
        list += ']';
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
