#include "vorq_network/inner/DirectParser.h"

#include "vorq_base/JSONUtils.h"

#include <cstring>

namespace vorqnet {
namespace {

// Well below the reader's stack limit, so a text deeper than this is the reader's.
constexpr int kMaxDepth = 100;
// Decimal digits that fit every integer type the reader could choose.
constexpr int kMaxDigits = 18;

// The value into a fresh one's place: its payload alone, without the comments and offsets
// a move also swaps, which a parsed value never has.
void put(Json::Value& out, Json::Value&& value)
{
    out.swapPayload(value);
}

} // namespace

bool DirectParser::parse(Json::Value& out)
{
    skipSpaces();
    if (!value(out, 0))
        return false;
    skipSpaces();
    return m_at == m_end;
}

void DirectParser::skipSpaces()
{
    while (m_at != m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
        ++m_at;
}

bool DirectParser::literal(const char* word, std::size_t size)
{
    if (std::size_t(m_end - m_at) < size || std::memcmp(m_at, word, size) != 0)
        return false;
    m_at += size;
    return true;
}

bool DirectParser::value(Json::Value& out, int depth)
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
        put(out, Json::Value(begin, end));
        return true;
    }
    case 't':
        put(out, Json::Value(true));
        return literal("true", 4);
    case 'f':
        put(out, Json::Value(false));
        return literal("false", 5);
    case 'n':
        put(out, Json::Value());
        return literal("null", 4);
    default:
        return number(out);
    }
}

bool DirectParser::object(Json::Value& out, int depth)
{
    put(out, Json::Value(Json::objectValue));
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
        // The decoded key lives in the scratch text, which the member's value reuses: the
        // member takes the process's lasting copy of its name, or a copy of its own.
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

bool DirectParser::array(Json::Value& out, int depth)
{
    put(out, Json::Value(Json::arrayValue));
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
bool DirectParser::string(const char*& begin, const char*& end)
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

bool DirectParser::hex4(unsigned& code)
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
bool DirectParser::unicode()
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
bool DirectParser::number(Json::Value& out)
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
    put(out, Json::Value(negative ? -signedMagnitude : signedMagnitude));
    return true;
}

bool DirectParser::openObject(int depth)
{
    skipSpaces();
    if (depth > kMaxDepth || m_at == m_end || *m_at != '{')
        return false;
    ++m_at;
    return true;
}

DirectParser::Member DirectParser::member(bool& first, std::string_view& key)
{
    skipSpaces();
    if (m_at == m_end)
        return Member::Refused;
    if (*m_at == '}') {
        ++m_at;
        return Member::End;
    }
    if (!first) {
        if (*m_at != ',')
            return Member::Refused;
        ++m_at;
        skipSpaces();
    }
    first = false;
    const char* begin = nullptr;
    const char* end = nullptr;
    if (m_at == m_end || *m_at != '"' || !string(begin, end))
        return Member::Refused;
    skipSpaces();
    if (m_at == m_end || *m_at != ':')
        return Member::Refused;
    ++m_at;
    skipSpaces();
    key = std::string_view(begin, static_cast<std::size_t>(end - begin));
    return Member::Next;
}

bool DirectParser::text(std::string& out, bool& isText)
{
    isText = m_at != m_end && *m_at == '"';
    if (!isText)
        return true;
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!string(begin, end))
        return false;
    out.assign(begin, end);
    return true;
}

bool DirectParser::finish()
{
    skipSpaces();
    return m_at == m_end;
}

} // namespace vorqnet
