#include "vorq_network/inner/JsonText.h"

#include "vorq_network/inner/DirectParser.h"

#include <json/reader.h>
#include <json/writer.h>

#include <exception>
#include <memory>

namespace vorqnet {
namespace {

void appendQuoted(std::string& out, const char* text, const char* end)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    const char* plain = text; // start of the run not yet appended
    for (const char* c = text; c < end; ++c) {
        const unsigned char ch = static_cast<unsigned char>(*c);
        if (ch >= 0x20 && ch != '"' && ch != '\\')
            continue;
        out.append(plain, c);
        plain = c + 1;
        switch (ch) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out += hex[ch >> 4];
            out += hex[ch & 0xf];
        }
    }
    out.append(plain, end);
    out += '"';
}

void appendJson(std::string& out, const Json::Value& value);

void appendMember(std::string& out, bool& first, const char* key, const char* keyEnd, const Json::Value& value)
{
    if (!first)
        out += ',';
    first = false;
    appendQuoted(out, key, keyEnd);
    out += ':';
    appendJson(out, value);
}

void appendObject(std::string& out, const Json::Value& object)
{
    out += '{';
    bool first = true;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const char* keyEnd = nullptr;
        const char* key = it.memberName(&keyEnd);
        appendMember(out, first, key, keyEnd, *it);
    }
    out += '}';
}

void appendJson(std::string& out, const Json::Value& value)
{
    switch (value.type()) {
    case Json::nullValue:
        out += "null";
        break;
    case Json::intValue:
        out += std::to_string(value.asLargestInt());
        break;
    case Json::uintValue:
        out += std::to_string(value.asLargestUInt());
        break;
    case Json::realValue:
        out += Json::valueToString(value.asDouble());
        break;
    case Json::stringValue: {
        const char* text = nullptr;
        const char* end = nullptr;
        if (value.getString(&text, &end))
            appendQuoted(out, text, end);
        break;
    }
    case Json::booleanValue:
        out += value.asBool() ? "true" : "false";
        break;
    case Json::arrayValue: {
        out += '[';
        const Json::ArrayIndex size = value.size();
        for (Json::ArrayIndex i = 0; i < size; ++i) {
            if (i > 0)
                out += ',';
            appendJson(out, value[i]);
        }
        out += ']';
        break;
    }
    case Json::objectValue:
        appendObject(out, value);
        break;
    }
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
    std::string out;
    appendJson(out, value);
    return out;
}

void appendCompactJson(std::string& out, const Json::Value& value)
{
    appendJson(out, value);
}

void appendJsonString(std::string& out, const std::string& text)
{
    appendQuoted(out, text.data(), text.data() + text.size());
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
