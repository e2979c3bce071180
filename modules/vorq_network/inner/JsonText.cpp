#include "vorq_network/inner/JsonText.h"

#include "vorq_base/JSONUtils.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cstring>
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

// A parse of the common shape of the wire's JSON straight into values: no tokens, no
// per-string temporaries, keys read where they lie. It answers false for anything it
// does not take exactly as the reader below would (comments, a trailing comma, lone
// surrogate escapes, reals, long or zero-led integers, deep nesting, a syntax error)
// and the reader then decides: the two never disagree on a text both take.
class DirectParser
{
public:
    DirectParser(const char* data, std::size_t size) : m_at(data), m_end(data + size) {}

    bool parse(Json::Value& out)
    {
        skipSpaces();
        if (!value(out, 0))
            return false;
        skipSpaces();
        return m_at == m_end;
    }

private:
    // Well below the reader's stack limit, so a text deeper than this is the reader's.
    static constexpr int kMaxDepth = 100;
    // Decimal digits that fit every integer type the reader could choose.
    static constexpr int kMaxDigits = 18;

    void skipSpaces()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
            ++m_at;
    }

    bool literal(const char* word, std::size_t size)
    {
        if (std::size_t(m_end - m_at) < size || std::memcmp(m_at, word, size) != 0)
            return false;
        m_at += size;
        return true;
    }

    bool value(Json::Value& out, int depth)
    {
        if (m_at == m_end)
            return false;
        switch (*m_at) {
        case '{':
            return depth < kMaxDepth && object(out, depth + 1);
        case '[':
            return depth < kMaxDepth && array(out, depth + 1);
        case '"': {
            const char* begin = nullptr;
            const char* end = nullptr;
            if (!string(begin, end))
                return false;
            out = Json::Value(begin, end);
            return true;
        }
        case 't':
            out = true;
            return literal("true", 4);
        case 'f':
            out = false;
            return literal("false", 5);
        case 'n':
            out = Json::Value();
            return literal("null", 4);
        default:
            return number(out);
        }
    }

    bool object(Json::Value& out, int depth)
    {
        out = Json::Value(Json::objectValue);
        ++m_at;
        skipSpaces();
        if (m_at != m_end && *m_at == '}') {
            ++m_at;
            return true;
        }
        for (;;) {
            const char* begin = nullptr;
            const char* end = nullptr;
            if (m_at == m_end || *m_at != '"' || !string(begin, end))
                return false;
            // The decoded key lives in the scratch text, which the member's value reuses.
            Json::Value* member = JSONUtils::member(begin, static_cast<std::size_t>(end - begin), out);
            skipSpaces();
            if (m_at == m_end || *m_at != ':')
                return false;
            ++m_at;
            skipSpaces();
            if (!member || !value(*member, depth))
                return false;
            skipSpaces();
            if (m_at == m_end)
                return false;
            if (*m_at++ == '}')
                return true;
            if (m_at[-1] != ',')
                return false;
            skipSpaces();
        }
    }

    bool array(Json::Value& out, int depth)
    {
        out = Json::Value(Json::arrayValue);
        ++m_at;
        skipSpaces();
        if (m_at != m_end && *m_at == ']') {
            ++m_at;
            return true;
        }
        for (;;) {
            if (!value(out.append(Json::Value()), depth))
                return false;
            skipSpaces();
            if (m_at == m_end)
                return false;
            if (*m_at++ == ']')
                return true;
            if (m_at[-1] != ',')
                return false;
            skipSpaces();
        }
    }

    // The text between the quotes: in place when it has no escapes, else decoded into
    // the scratch text (valid until the next string).
    bool string(const char*& begin, const char*& end)
    {
        const char* start = ++m_at;
        while (m_at != m_end && *m_at != '"' && *m_at != '\\')
            ++m_at;
        if (m_at == m_end)
            return false;
        if (*m_at == '"') {
            begin = start;
            end = m_at++;
            return true;
        }
        m_scratch.assign(start, m_at);
        while (m_at != m_end) {
            const char c = *m_at++;
            if (c == '"') {
                begin = m_scratch.data();
                end = begin + m_scratch.size();
                return true;
            }
            if (c != '\\') {
                m_scratch += c;
                continue;
            }
            if (m_at == m_end)
                return false;
            switch (*m_at++) {
            case '"': m_scratch += '"'; break;
            case '/': m_scratch += '/'; break;
            case '\\': m_scratch += '\\'; break;
            case 'b': m_scratch += '\b'; break;
            case 'f': m_scratch += '\f'; break;
            case 'n': m_scratch += '\n'; break;
            case 'r': m_scratch += '\r'; break;
            case 't': m_scratch += '\t'; break;
            case 'u':
                if (!unicode())
                    return false;
                break;
            default:
                return false;
            }
        }
        return false;
    }

    bool hex4(unsigned& code)
    {
        if (m_end - m_at < 4)
            return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *m_at++;
            code <<= 4;
            if (c >= '0' && c <= '9')
                code += unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                code += unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                code += unsigned(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    // After backslash-u: a code point outside the surrogates, or a high and a low one paired.
    bool unicode()
    {
        unsigned code = 0;
        if (!hex4(code) || (code >= 0xDC00 && code <= 0xDFFF))
            return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            unsigned low = 0;
            if (m_end - m_at < 2 || m_at[0] != '\\' || m_at[1] != 'u')
                return false;
            m_at += 2;
            if (!hex4(low) || low < 0xDC00 || low > 0xDFFF)
                return false;
            code = 0x10000 + ((code & 0x3FF) << 10) + (low & 0x3FF);
        }
        if (code < 0x80) {
            m_scratch += char(code);
        } else if (code < 0x800) {
            m_scratch += char(0xC0 | (code >> 6));
            m_scratch += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            m_scratch += char(0xE0 | (code >> 12));
            m_scratch += char(0x80 | ((code >> 6) & 0x3F));
            m_scratch += char(0x80 | (code & 0x3F));
        } else {
            m_scratch += char(0xF0 | (code >> 18));
            m_scratch += char(0x80 | ((code >> 12) & 0x3F));
            m_scratch += char(0x80 | ((code >> 6) & 0x3F));
            m_scratch += char(0x80 | (code & 0x3F));
        }
        return true;
    }

    // An integer as the reader makes it: a signed value unless only unsigned holds it,
    // which takes more digits than are read here.
    bool number(Json::Value& out)
    {
        const bool negative = *m_at == '-';
        if (negative)
            ++m_at;
        const char* digits = m_at;
        // Unsigned, so that a run of digits longer than any integer wraps, not overflows,
        // before its count sends it to the reader.
        unsigned long long magnitude = 0;
        while (m_at != m_end && *m_at >= '0' && *m_at <= '9')
            magnitude = magnitude * 10 + unsigned(*m_at++ - '0');
        const std::ptrdiff_t count = m_at - digits;
        if (count == 0 || count > kMaxDigits || (count > 1 && *digits == '0'))
            return false;
        if (m_at != m_end && *m_at != ',' && *m_at != '}' && *m_at != ']' && *m_at != ' ' && *m_at != '\t'
            && *m_at != '\n' && *m_at != '\r')
            return false; // a real, or something the reader judges
        const auto signedMagnitude = static_cast<Json::Int64>(magnitude);
        out = Json::Value(negative ? -signedMagnitude : signedMagnitude);
        return true;
    }

    const char* m_at;
    const char* m_end;
    std::string m_scratch;
};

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
