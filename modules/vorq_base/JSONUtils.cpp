#include "JSONUtils.h"

#include "TextUtils.h"

#include <json/reader.h>
#include <json/writer.h>

#include <charconv>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

// The member of an object by key, or null when the container is not an object, the
// key is empty or the member is missing.
const Json::Value* memberOf(const std::string& key, const Json::Value& json)
{
    if (key.empty() || !json.isObject())
        return nullptr;
    return json.find(key.data(), key.data() + key.size());
}

const Json::Value* elementOf(unsigned int index, const Json::Value& array)
{
    if (!array.isArray() || index >= array.size())
        return nullptr;
    return &array[index];
}

bool isScalar(const Json::Value& v)
{
    return !v.isNull() && !v.isObject() && !v.isArray();
}

// Writers accept an object or a null target (which becomes an object).
bool writableObject(const std::string& key, const Json::Value& target)
{
    return !key.empty() && (target.isNull() || target.isObject());
}

bool writableObject(const Json::StaticString& key, const Json::Value& target)
{
    return key.c_str()[0] != '\0' && (target.isNull() || target.isObject());
}

bool writableArray(const Json::Value& target)
{
    return target.isNull() || target.isArray();
}

// A member name kept for the process's life, so that an object can hold it without a
// copy of its own: JsonCpp copies a name twice for each member it adds under a name
// it does not own. Long names, names with a NUL and names past the table's room get
// null (the caller copies them as before), so that ids used as names, or names read
// from outside, cannot grow it without bound.
const char* lastingName(const char* name, std::size_t length)
{
    const std::size_t kMaxLength = 64;
    const std::size_t kMaxNames = 4096;
    if (length > kMaxLength || std::memchr(name, '\0', length))
        return nullptr;
    const std::string_view key(name, length);
    // Each thread looks its names up without the lock or a copy: the views point into
    // the table, or into the thread's own list of names left out.
    thread_local std::unordered_map<std::string_view, const char*> known;
    thread_local std::unordered_set<std::string> leftOut;
    const auto found = known.find(key);
    if (found != known.end())
        return found->second;
    if (known.size() >= 2 * kMaxNames)
        return nullptr;
    static std::mutex mutex;
    static auto* const names = new std::unordered_set<std::string>; // never freed: objects point into it
    const char* lasting = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = names->find(std::string(key));
        if (it == names->end() && names->size() < kMaxNames)
            it = names->insert(std::string(key)).first;
        if (it != names->end())
            lasting = it->c_str();
    }
    if (lasting)
        known.emplace(std::string_view(lasting, length), lasting);
    else
        known.emplace(std::string_view(*leftOut.insert(std::string(key)).first), nullptr);
    return lasting;
}

// The compact writer. Its text is the library's FastWriter's byte for byte (stored rows
// and peers compare it), written without that writer's copy of every member name and its
// string per value. An escape is written at to, answering its end.
inline char* writeUnicodeEscape(char* to, unsigned int unit)
{
    static const char kHex[] = "0123456789abcdef";
    to[0] = '\\';
    to[1] = 'u';
    to[2] = kHex[(unit >> 12) & 0xF];
    to[3] = kHex[(unit >> 8) & 0xF];
    to[4] = kHex[(unit >> 4) & 0xF];
    to[5] = kHex[unit & 0xF];
    return to + 6;
}

// The code point of the UTF-8 sequence at s, leaving s on its last byte; U+FFFD for a
// sequence cut short, overlong or a surrogate. As in the library, the lead byte alone
// says the length and the bytes after it are taken without checking their top bits.
unsigned int codePointAt(const char*& s, const char* end)
{
    const unsigned int kReplacement = 0xFFFD;
    const auto byte = [&s](int i) { return static_cast<unsigned int>(static_cast<unsigned char>(s[i])); };
    const unsigned int lead = byte(0);
    if (lead < 0x80)
        return lead;
    if (lead < 0xE0) {
        if (end - s < 2)
            return kReplacement;
        const unsigned int point = ((lead & 0x1F) << 6) | (byte(1) & 0x3F);
        s += 1;
        return point < 0x80 ? kReplacement : point;
    }
    if (lead < 0xF0) {
        if (end - s < 3)
            return kReplacement;
        const unsigned int point = ((lead & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
        s += 2;
        if (point >= 0xD800 && point <= 0xDFFF)
            return kReplacement;
        return point < 0x800 ? kReplacement : point;
    }
    if (lead < 0xF8) {
        if (end - s < 4)
            return kReplacement;
        const unsigned int point = ((lead & 0x07) << 18) | ((byte(1) & 0x3F) << 12) |
                                   ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
        s += 3;
        return point < 0x10000 ? kReplacement : point;
    }
    return kReplacement;
}

// The bytes written as they are: printable ASCII and DEL, but the quote and the backslash;
// in the wire's form also every byte past ASCII.
struct PlainBytes
{
    bool plain[256] = {};
    constexpr explicit PlainBytes(int last)
    {
        for (int byte = 0x20; byte <= last; ++byte)
            plain[byte] = byte != '"' && byte != '\\';
    }
};
constexpr PlainBytes kPlainBytes(0x7F);
constexpr PlainBytes kPlainUTF8Bytes(0xFF);

// Quoted, with runs of plain bytes appended whole; everything else as a short escape or
// \u escapes of UTF-16 units, gathered on the stack and appended together: a text in
// Chinese is nearly all escapes, and an append for each cost more than the escape.
void appendQuoted(std::string& out, const char* begin, const char* end, const PlainBytes& plainBytes)
{
    const std::size_t kLongestEscape = 12; // a surrogate pair
    char escapes[256];
    char* next = escapes;
    const auto flush = [&out, &escapes, &next] {
        if (next == escapes)
            return;
        out.append(escapes, static_cast<std::size_t>(next - escapes));
        next = escapes;
    };
    const auto shortEscape = [&next](char letter) {
        next[0] = '\\';
        next[1] = letter;
        next += 2;
    };
    out += '"';
    // Most names and ids have nothing to escape: one append, and no loop below to set up.
    const char* first = begin;
    while (first != end && plainBytes.plain[static_cast<unsigned char>(*first)])
        ++first;
    if (first == end) {
        out.append(begin, static_cast<std::size_t>(end - begin));
        out += '"';
        return;
    }
    const char* run = begin;
    for (const char* c = first; c != end; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (plainBytes.plain[byte])
            continue;
        if (c != run) {
            flush();
            out.append(run, static_cast<std::size_t>(c - run));
        } else if (static_cast<std::size_t>(escapes + sizeof(escapes) - next) <= kLongestEscape) {
            flush(); // the room left always holds the closing quote
        }
        switch (byte) {
        case '"':
            shortEscape('"');
            break;
        case '\\':
            shortEscape('\\');
            break;
        case '\b':
            shortEscape('b');
            break;
        case '\f':
            shortEscape('f');
            break;
        case '\n':
            shortEscape('n');
            break;
        case '\r':
            shortEscape('r');
            break;
        case '\t':
            shortEscape('t');
            break;
        default: {
            const unsigned int point = codePointAt(c, end);
            if (point < 0x10000) {
                next = writeUnicodeEscape(next, point);
            } else { // a surrogate pair of 20 bits: a point past U+10FFFF loses its top one
                next = writeUnicodeEscape(next, 0xD800 + (((point - 0x10000) >> 10) & 0x3FF));
                next = writeUnicodeEscape(next, 0xDC00 + ((point - 0x10000) & 0x3FF));
            }
        }
        }
        run = c + 1;
    }
    if (run != end) {
        flush();
        out.append(run, static_cast<std::size_t>(end - run));
    }
    *next++ = '"';
    flush();
}

template <typename Integer>
void appendInteger(std::string& out, Integer value)
{
    char digits[24];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof(digits), value);
    out.append(digits, written.ptr);
}

void appendValue(std::string& out, const Json::Value& value, const PlainBytes& plainBytes)
{
    switch (value.type()) {
    case Json::nullValue:
        out += "null";
        break;
    case Json::intValue:
        appendInteger(out, value.asLargestInt());
        break;
    case Json::uintValue:
        appendInteger(out, value.asLargestUInt());
        break;
    case Json::realValue:
        // Rare enough to take the library's own text (precision, -0, NaN and infinities).
        out += Json::valueToString(value.asDouble());
        break;
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        if (value.getString(&begin, &end))
            appendQuoted(out, begin, end, plainBytes);
        break;
    }
    case Json::booleanValue:
        out += value.asBool() ? "true" : "false";
        break;
    case Json::arrayValue: {
        // An array may have holes (an element set past its end): they read as null.
        out += '[';
        Json::ArrayIndex next = 0;
        const Json::Value::const_iterator end = value.end();
        for (auto it = value.begin(); it != end; ++it) {
            const Json::ArrayIndex index = it.index();
            for (; next < index; ++next)
                out += next > 0 ? ",null" : "null";
            if (index > 0)
                out += ',';
            appendValue(out, *it, plainBytes);
            next = index + 1;
        }
        out += ']';
        break;
    }
    case Json::objectValue: {
        // The object's own order is its names' byte order, the one getMemberNames lists.
        out += '{';
        bool first = true;
        const Json::Value::const_iterator end = value.end();
        for (auto it = value.begin(); it != end; ++it) {
            if (!first)
                out += ',';
            first = false;
            const char* nameEnd = nullptr;
            const char* name = it.memberName(&nameEnd);
            appendQuoted(out, name, nameEnd, plainBytes);
            out += ':';
            appendValue(out, *it, plainBytes);
        }
        out += '}';
        break;
    }
    }
}

} // namespace

bool JSONUtils::parseJSON(const std::string& text, Json::Value& out)
{
    if (text.empty())
        return false;
    return parseJSON(text.data(), static_cast<int>(text.size()), out);
}

bool JSONUtils::parseJSON(const char* data, int length, Json::Value& out)
{
    if (!data || length < 1)
        return false;
    // A reader costs more to make than most texts to read: one per thread.
    thread_local const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    std::string errors;
    try {
        return reader->parse(data, data + length, &out, &errors);
    } catch (const std::exception&) {
        return false;
    }
}

std::string JSONUtils::stringFromJSON(const Json::Value& value)
{
    // Written into the thread's buffer, which keeps its room, and copied out at its
    // size: one heap block per text however it grew. A buffer grown past the texts of
    // every day is given back. Through appendJSON's reference: handed the buffer itself,
    // the compiler looked its thread's address up again for every byte.
    const std::size_t kKeptRoom = 64 * 1024;
    thread_local std::string buffer;
    buffer.clear();
    if (!appendJSON(buffer, value))
        return std::string();
    std::string text(buffer);
    if (buffer.capacity() > kKeptRoom) {
        buffer.clear();
        buffer.shrink_to_fit();
    }
    return text;
}

bool JSONUtils::appendJSON(std::string& out, const Json::Value& value)
{
    if (!value.isObject() && !value.isArray())
        return false;
    appendValue(out, value, kPlainBytes);
    return true;
}

void JSONUtils::appendUTF8JSON(std::string& out, const Json::Value& value)
{
    appendValue(out, value, kPlainUTF8Bytes);
}

void JSONUtils::appendUTF8JSONString(std::string& out, const char* begin, const char* end)
{
    appendQuoted(out, begin, end, kPlainUTF8Bytes);
}

void JSONUtils::appendJSONString(std::string& out, const char* begin, const char* end)
{
    appendQuoted(out, begin, end, kPlainBytes);
}

std::string JSONUtils::jsonEncode(const std::map<std::string, std::string>& values)
{
    Json::Value object;
    for (const auto& entry : values)
        object[entry.first] = entry.second;
    return stringFromJSON(object);
}

bool JSONUtils::isJSONObject(const Json::Value& value)
{
    return value.isObject();
}

bool JSONUtils::isJSONArray(const Json::Value& value)
{
    return value.isArray();
}

bool JSONUtils::hasKey(const std::string& key, const Json::Value& value)
{
    return memberOf(key, value) != nullptr;
}

std::string JSONUtils::optString(const std::string& key, const Json::Value& json, const std::string& defaultValue)
{
    const Json::Value* m = memberOf(key, json);
    if (!m || !isScalar(*m))
        return defaultValue;
    return m->asString();
}

std::string JSONUtils::optLowerString(const std::string& key, const Json::Value& json)
{
    const Json::Value* m = memberOf(key, json);
    if (!m || !m->isString())
        return std::string();
    return TextUtils::tolower(m->asString());
}

int JSONUtils::optInt(const std::string& key, const Json::Value& json, int defaultValue)
{
    const Json::Value* m = memberOf(key, json);
    if (!m)
        return defaultValue;
    if (m->isInt())
        return m->asInt();
    if (m->isString())
        return TextUtils::toInt32(m->asString(), defaultValue);
    return defaultValue;
}

bool JSONUtils::optBool(const std::string& key, const Json::Value& json)
{
    const Json::Value* m = memberOf(key, json);
    if (!m)
        return false;
    if (m->isString()) {
        const std::string s = m->asString();
        return s == "true" || s == "TRUE";
    }
    if (m->isObject() || m->isArray())
        return false;
    return m->asBool();
}

double JSONUtils::optDouble(const std::string& key, const Json::Value& json)
{
    const Json::Value* m = memberOf(key, json);
    return m && m->isDouble() ? m->asDouble() : 0.0;
}

float JSONUtils::optFloat(const std::string& key, const Json::Value& json)
{
    const Json::Value* m = memberOf(key, json);
    return m && m->isDouble() ? m->asFloat() : 0.0f;
}

i64 JSONUtils::optInt64(const std::string& key, const Json::Value& json)
{
    const Json::Value* m = memberOf(key, json);
    return m && m->isInt64() ? static_cast<i64>(m->asInt64()) : 0;
}

u64 JSONUtils::optUInt64(const std::string& key, const Json::Value& json)
{
    const Json::Value* m = memberOf(key, json);
    return m && m->isUInt64() ? static_cast<u64>(m->asUInt64()) : 0;
}

unsigned int JSONUtils::optUInt(const std::string& key, const Json::Value& json)
{
    const Json::Value* m = memberOf(key, json);
    return m && m->isUInt() ? m->asUInt() : 0;
}

const Json::Value& JSONUtils::optObject(const std::string& key, const Json::Value& json)
{
    if (!json.isObject())
        return Json::Value::nullSingleton();
    const Json::Value* m = json.find(key.data(), key.data() + key.size());
    return m ? *m : Json::Value::nullSingleton();
}

bool JSONUtils::optStringArray(const std::string& key, const Json::Value& json, std::vector<std::string>& out)
{
    const Json::Value* m = memberOf(key, json);
    if (!m || !m->isArray())
        return false;
    for (const Json::Value& element : *m)
        if (element.isObject() || element.isArray())
            return false; // no text form: the output stays as it was
    for (const Json::Value& element : *m)
        out.push_back(element.asString());
    return true;
}

std::string JSONUtils::optString(unsigned int index, const Json::Value& array)
{
    const Json::Value* e = elementOf(index, array);
    return e && e->isString() ? e->asString() : std::string();
}

int JSONUtils::optInt(unsigned int index, const Json::Value& array)
{
    const Json::Value* e = elementOf(index, array);
    if (!e)
        return 0;
    if (e->isInt())
        return e->asInt();
    if (e->isString())
        return TextUtils::toInt32(e->asString(), 0);
    return 0;
}

bool JSONUtils::optBool(unsigned int index, const Json::Value& array)
{
    const Json::Value* e = elementOf(index, array);
    return e && e->isBool() ? e->asBool() : false;
}

Json::Value* JSONUtils::member(const char* name, std::size_t length, Json::Value& target)
{
    if (!target.isNull() && !target.isObject())
        return nullptr;
    if (const char* lasting = lastingName(name, length))
        return &target[Json::StaticString(lasting)];
    return target.demand(name, name + length);
}

bool JSONUtils::put(const std::string& key, const std::string& value, Json::Value& target)
{
    if (value.empty() || !writableObject(key, target))
        return false;
    *member(key.data(), key.size(), target) = value;
    return true;
}

bool JSONUtils::put(const std::string& key, const char* value, Json::Value& target)
{
    if (!value || !writableObject(key, target))
        return false;
    *member(key.data(), key.size(), target) = value;
    return true;
}

bool JSONUtils::put(const std::string& key, int value, Json::Value& target)
{
    if (!writableObject(key, target))
        return false;
    *member(key.data(), key.size(), target) = value;
    return true;
}

bool JSONUtils::put(const std::string& key, unsigned int value, Json::Value& target)
{
    if (!writableObject(key, target))
        return false;
    *member(key.data(), key.size(), target) = value;
    return true;
}

bool JSONUtils::put(const std::string& key, i64 value, Json::Value& target)
{
    if (!writableObject(key, target))
        return false;
    *member(key.data(), key.size(), target) = static_cast<Json::Int64>(value);
    return true;
}

bool JSONUtils::put(const std::string& key, u64 value, Json::Value& target)
{
    if (!writableObject(key, target))
        return false;
    *member(key.data(), key.size(), target) = static_cast<Json::UInt64>(value);
    return true;
}

bool JSONUtils::put(const std::string& key, const Json::Value& value, Json::Value& target)
{
    if (value.isNull() || !writableObject(key, target))
        return false;
    *member(key.data(), key.size(), target) = value;
    return true;
}

bool JSONUtils::put(const std::string& key, Json::Value&& value, Json::Value& target)
{
    if (value.isNull() || !writableObject(key, target))
        return false;
    *member(key.data(), key.size(), target) = std::move(value);
    return true;
}

bool JSONUtils::put(const std::string& key, const std::vector<std::string>& value, Json::Value& target)
{
    if (!writableObject(key, target))
        return false;
    Json::Value array(Json::arrayValue);
    for (const std::string& s : value)
        array.append(s);
    *member(key.data(), key.size(), target) = std::move(array);
    return true;
}

bool JSONUtils::put(const std::string& key, const std::vector<u64>& value, Json::Value& target)
{
    if (!writableObject(key, target))
        return false;
    Json::Value array(Json::arrayValue);
    for (u64 v : value)
        array.append(static_cast<Json::UInt64>(v));
    *member(key.data(), key.size(), target) = std::move(array);
    return true;
}

bool JSONUtils::put(const Json::StaticString& key, const std::string& value, Json::Value& target)
{
    if (value.empty() || !writableObject(key, target))
        return false;
    target[key] = value;
    return true;
}

bool JSONUtils::put(const Json::StaticString& key, const Json::StaticString& value, Json::Value& target)
{
    if (!writableObject(key, target))
        return false;
    target[key] = value;
    return true;
}

bool JSONUtils::put(const Json::StaticString& key, int value, Json::Value& target)
{
    if (!writableObject(key, target))
        return false;
    target[key] = value;
    return true;
}

bool JSONUtils::put(const Json::StaticString& key, u64 value, Json::Value& target)
{
    if (!writableObject(key, target))
        return false;
    target[key] = static_cast<Json::UInt64>(value);
    return true;
}

bool JSONUtils::put(const Json::StaticString& key, const Json::Value& value, Json::Value& target)
{
    if (value.isNull() || !writableObject(key, target))
        return false;
    target[key] = value;
    return true;
}

bool JSONUtils::put(const Json::StaticString& key, Json::Value&& value, Json::Value& target)
{
    if (value.isNull() || !writableObject(key, target))
        return false;
    target[key] = std::move(value);
    return true;
}

bool JSONUtils::append(const std::vector<std::string>& values, Json::Value& target)
{
    if (!writableArray(target))
        return false;
    for (const std::string& s : values)
        target.append(s);
    return true;
}

bool JSONUtils::append(const std::vector<u64>& values, Json::Value& target)
{
    if (!writableArray(target))
        return false;
    for (u64 v : values)
        target.append(static_cast<Json::UInt64>(v));
    return true;
}
