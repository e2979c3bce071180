/*
 * Turns JSON values into compact text and text back into values. A parse tries DirectParser first
 * and, when that gives up, runs the JsonCpp reader over the whole text again, so the reader
 * decides on whatever DirectParser turned down. The output value is replaced by a swap on success
 * and left as it was on failure.
 */
#include "vorq_network/inner/JsonText.h"

#include "vorq_network/inner/DirectParser.h"
#include "vorq_base/JSONUtils.h"

#include <json/reader.h>

#include <exception>
#include <memory>

namespace vorqnet {
namespace {

Json::CharReader& reader()
{
    // One reader per thread, built on first use, so parses on different threads share no state.
    thread_local std::unique_ptr<Json::CharReader> r([] {
        Json::CharReaderBuilder b;
        b["collectComments"] = false;
        b["failIfExtra"] = true;
        b["rejectDupKeys"] = false;
        b["stackLimit"] = 200;
        return b.newCharReader();
    }());
    return *r;
}

} // namespace

std::string compactJson(const Json::Value& value)
{
    std::string out;
    JSONUtils::appendUTF8JSON(out, value);
    return out;
}

void appendCompactJson(std::string& out, const Json::Value& value)
{
    JSONUtils::appendUTF8JSON(out, value);
}

bool parseJson(const char* data, std::size_t size, Json::Value& out)
{
    if (size == 0)
        return false;
    {
        Json::Value direct;
        if (DirectParser(data, size).parse(direct)) {
            out.swap(direct);
            return true;
        }
    }
    Json::Value parsed;
    std::string errors;
    try {
        if (!reader().parse(data, data + size, &parsed, &errors))
            return false;
    } catch (const std::exception&) {
        return false; // nesting over the stack limit
    }
    out.swap(parsed);
    return true;
}

bool parseJson(const std::string& text, Json::Value& out)
{
    return parseJson(text.data(), text.size(), out);
}

} // namespace vorqnet
