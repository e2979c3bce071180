#include "vorq_network/inner/JsonText.h"

#include <json/reader.h>
#include <json/writer.h>

#include <exception>
#include <memory>
#include <sstream>

namespace vorqnet {
namespace {

// Builders are not cheap; one per thread.
Json::StreamWriter& writer()
{
    thread_local std::unique_ptr<Json::StreamWriter> w([] {
        Json::StreamWriterBuilder b;
        b["indentation"] = "";
        b["emitUTF8"] = true;
        return b.newStreamWriter();
    }());
    return *w;
}

Json::CharReader& reader()
{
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
    std::ostringstream out;
    writer().write(value, &out);
    return out.str();
}

bool parseJson(const char* data, std::size_t size, Json::Value& out)
{
    if (size == 0)
        return false;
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
