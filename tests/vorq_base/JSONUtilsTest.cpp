/*
 * Holds the JSON helpers to fixed results and to jsoncpp's own writers. The functions at the top
 * supply awkward strings, boundary numbers and seeded random values, and libraryText and
 * libraryUTF8Text turn them into the text the helpers must match byte for byte. Other tests cover
 * parsing, the opt readers, which fall back to a default where a value doesn't fit, and put,
 * append and member, which turn a null value into a container and leave a value of the wrong type
 * alone.
 */
#include "vorq_base/JSONUtils.h"

#include <json/writer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {
Json::Value parsed(const std::string& text)
{
    Json::Value v;
    EXPECT_TRUE(JSONUtils::parseJSON(text, v)) << text;
    return v;
}

// The text stored rows and peers were written with.
std::string libraryText(const Json::Value& value)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::FastWriter writer;
    writer.omitEndingLineFeed();
    return writer.write(value);
#pragma GCC diagnostic pop
}

// The wire's text: the library's stream writer, no indentation, bytes past ASCII as they are.
std::string libraryUTF8Text(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

std::string utf8Text(const Json::Value& value)
{
    // Unlike stringFromJSON, which gives an empty string for a bare scalar, this form writes one,
    // so strings can be compared without a container.
    std::string text;
    JSONUtils::appendUTF8JSON(text, value);
    return text;
}

// Awkward strings, as values and as member names: every control byte, quotes and
// backslashes, DEL, embedded NUL, UTF-8 of each length, and the invalid sequences the
// library's writer reads in its own way (cut short, overlong, surrogates, past U+10FFFF,
// bare continuation bytes, a lead byte taking the next ASCII byte as its tail).
std::vector<std::string> awkwardStrings()
{
    std::string controls;
    for (char c = 1; c < 0x20; ++c)
        controls += c;
    // Strings with a NUL need the explicit length, or they would end there. Literals such as
    // "\x80" "a" are split because a hex escape swallows the hex digits after it, and the a would
    // become part of the number.
    return {"", "plain", "with space", "\"\\/", controls, std::string("a\0b", 3), std::string(1, '\0'),
            "\x7f", "caf\xc3\xa9", "\xe4\xb8\xad\xe6\x96\x87", "\xe4\xb8\xad/\"\n",
            "\xf0\x9f\x98\x80", "\xf4\x8f\xbf\xbf", "\xef\xbf\xbf", "\xff", "\x80", "\x80" "a",
            "\xc3", "\xc3" "a", "\xe4\xb8", "\xf0\x9f\x98", "\xc0\x80", "\xe0\x80\x80",
            "\xf0\x80\x80\x80", "\xed\xa0\x80", "\xed\xbf\xbf" "x", "\xf4\x90\x80\x80",
            "\xf7\xbf\xbf\xbf", "\xf8\x88\x80\x80\x80", "\xfe\xff", "tail\xe4"};
}

std::vector<Json::Value> awkwardScalars()
{
    // Integers at the edges of the 32-bit and 64-bit ranges; 1 << 63 is one more than the largest
    // signed 64-bit value, so it fits only unsigned.
    std::vector<Json::Value> values = {
        Json::Value(), Json::Value(true), Json::Value(false), Json::Value(0), Json::Value(-1),
        Json::Value(INT_MIN), Json::Value(INT_MAX), Json::Value(UINT_MAX),
        Json::Value(Json::Int64(std::numeric_limits<std::int64_t>::min())),
        Json::Value(Json::Int64(std::numeric_limits<std::int64_t>::max())),
        Json::Value(Json::UInt64(std::numeric_limits<std::uint64_t>::max())),
        Json::Value(Json::UInt64(1) << 63), Json::Value(Json::stringValue),
    };
    // 9007199254740993 is 2^53 + 1, which a double can't hold, so it is stored as
    // 9007199254740992; 18446744073709551616 is 2^64, one past the largest unsigned integer. NaN
    // and the infinities have no JSON form, so the library's choice is what counts.
    for (double d : {0.0, -0.0, 1.0, -3.0, 0.1, 1.0 / 3.0, 2.5e-8, 1e15, 1e16, 1e17, 1e21, 9007199254740993.0,
                     -1e-300, 5e-324, DBL_MAX, -DBL_MAX, DBL_MIN, 18446744073709551616.0,
                     std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()})
        values.emplace_back(d);
    for (const std::string& s : awkwardStrings())
        values.emplace_back(s);
    return values;
}

// A value of up to `depth` levels, its strings and names drawn from bytes that need
// escapes as often as from ones that do not.
class ValueMaker
{
public:
    // The same seed repeats the same sequence, so the seed and index in a failure message are
    // enough to make the value again.
    explicit ValueMaker(unsigned int seed) : m_random(seed) {}

    Json::Value make(int depth)
    {
        // At depth 0 the draw stops at 7, which shuts out the array and object cases and ends the
        // recursion. Above that, two draws in ten make a container.
        switch (pick(depth > 0 ? 10 : 8)) {
        case 0: return Json::Value();
        case 1: return Json::Value(pick(2) == 1);
        case 2: return Json::Value(Json::Int64(m_random()));
        case 3: return Json::Value(Json::UInt64(m_random()));
        // Cast to int before subtracting, since in unsigned arithmetic a draw below 1000 would
        // wrap. The range is -1000 to 999.
        case 4: return Json::Value(int(pick(2000)) - 1000);
        case 5: return Json::Value(realNumber());
        case 6:
        case 7: return Json::Value(text());
        case 8: {
            Json::Value array(Json::arrayValue);
            for (unsigned int n = pick(6); n > 0; --n)
                array.append(make(depth - 1));
            // One array in eight gets an element 0 to 2 places past its end: with three elements
            // and a draw of 2, index 5 is set and 3 and 4 are holes.
            if (pick(8) == 0)
                array[array.size() + pick(3)] = make(depth - 1); // holes read as null
            return array;
        }
        default: {
            Json::Value object(Json::objectValue);
            for (unsigned int n = pick(6); n > 0; --n) {
                // A statement of its own, so that the name is drawn before the value whichever
                // side of the assignment is evaluated first. A repeated name replaces the earlier
                // member, so the object may end up smaller than the count drawn.
                const std::string name = text();
                object[name] = make(depth - 1);
            }
            return object;
        }
        }
    }

private:
    // The distribution includes both ends, hence count - 1. The count must be at least 1, as 0
    // would wrap to the largest unsigned int.
    unsigned int pick(unsigned int count) { return std::uniform_int_distribution<unsigned int>(0, count - 1)(m_random); }

    double realNumber()
    {
        switch (pick(4)) {
        case 0: return double(int(pick(200000)) - 100000); // integers held as doubles
        case 1: return std::uniform_real_distribution<double>(-1e6, 1e6)(m_random);
        // Scales by a power of two from -1000 to 999, reaching very small and very large
        // magnitudes that the uniform draw above hardly touches.
        case 2: return std::ldexp(std::uniform_real_distribution<double>(-1, 1)(m_random), int(pick(2000)) - 1000);
        default: {
            const std::uint64_t bits = m_random();
            double d;
            std::memcpy(&d, &bits, sizeof(d)); // any pattern: NaNs, infinities, subnormals
            return d;
        }
        }
    }

    std::string text()
    {
        // An array of chars, not a string literal, so sizeof is the number of entries with no
        // closing NUL added.
        static const char kTricky[] = {'"', '\\', '/', '\0', '\n', '\x01', '\x1f', '\x7f', '\x80', '\xbf', '\xc0',
                                       '\xc3', '\xdf', '\xe0', '\xed', '\xef', '\xf0', '\xf4', '\xf7', '\xf8', '\xff'};
        std::string s;
        for (unsigned int n = pick(12); n > 0; --n) {
            switch (pick(3)) {
            case 0: s += char('a' + pick(26)); break;
            case 1: s += kTricky[pick(sizeof(kTricky))]; break;
            default: s += char(pick(256)); break;
            }
        }
        return s;
    }

    // Each draw moves this on, so adding or reordering a draw changes the values a seed yields
    // from there on.
    std::mt19937_64 m_random;
};
} // namespace

TEST(JSONUtils, ParseAcceptsAndRejects)
{
    Json::Value v;
    EXPECT_FALSE(JSONUtils::parseJSON("", v));
    EXPECT_FALSE(JSONUtils::parseJSON(nullptr, 3, v));
    EXPECT_FALSE(JSONUtils::parseJSON("{}", 0, v));
    // What passes beyond strict JSON documents is pinned here: text after the first value, a
    // trailing comma, a comment and a leading byte order mark. Single quotes, unquoted names, NaN
    // and a missing value are refused.
    struct Case { const char* text; bool ok; } cases[] = {
        {"5", true}, {"\"s\"", true}, {"null", true},
        {"{\"a\":1} trailing", true},
        {"{\"a\":1,}", true},
        {"{\"a\":1} // note", true},
        {"{'a':1}", false},
        {"{1:1}", false},
        {"[NaN]", false},
        {"{\"a\":}", false},
        {"\xEF\xBB\xBF{\"a\":1}", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JSONUtils::parseJSON(c.text, v), c.ok) << c.text;
    EXPECT_EQ(parsed("{\"a\":1,\"a\":2}")["a"].asInt(), 2);
    EXPECT_EQ(parsed("{\"a\":1} x")["a"].asInt(), 1);
}

TEST(JSONUtils, DeepNestingFailsWithoutThrowing)
{
    // The library's reader throws once nesting passes its stack limit. parseJSON has to turn that
    // into false; an exception leaving it would fail the test.
    const std::string deep = std::string(2000, '[') + std::string(2000, ']');
    Json::Value v;
    EXPECT_FALSE(JSONUtils::parseJSON(deep, v));
}

TEST(JSONUtils, CompactWriter)
{
    Json::Value v;
    v["b"] = 1;
    v["a"] = "x";
    EXPECT_EQ(JSONUtils::stringFromJSON(v), "{\"a\":\"x\",\"b\":1}");
    EXPECT_EQ(JSONUtils::stringFromJSON(Json::Value(Json::objectValue)), "{}");
    EXPECT_EQ(JSONUtils::stringFromJSON(Json::Value(Json::arrayValue)), "[]");
    // A bare number or null gives an empty string, so an empty result means there was no object or
    // array to write. jsonEncode likewise gives an empty string, not {}, for no pairs.
    EXPECT_EQ(JSONUtils::stringFromJSON(Json::Value(5)), "");
    EXPECT_EQ(JSONUtils::stringFromJSON(Json::Value()), "");
    Json::Value zh;
    zh["k"] = "\xe4\xb8\xad/\"\n";
    EXPECT_EQ(JSONUtils::stringFromJSON(zh), "{\"k\":\"\\u4e2d/\\\"\\n\"}");
    EXPECT_EQ(JSONUtils::jsonEncode({}), "");
    EXPECT_EQ(JSONUtils::jsonEncode({{"z", "1"}, {"a", "2"}}), "{\"a\":\"2\",\"z\":\"1\"}");

    // appendJSON adds to what is there, so "f(" must survive, and the three refused scalars must
    // add nothing after the closing bracket.
    std::string call = "f(";
    EXPECT_TRUE(JSONUtils::appendJSON(call, v));
    EXPECT_TRUE(JSONUtils::appendJSON(call, Json::Value(Json::arrayValue)));
    for (const Json::Value& scalar : {Json::Value(5), Json::Value("s"), Json::Value()})
        EXPECT_FALSE(JSONUtils::appendJSON(call, scalar));
    EXPECT_EQ(call, "f({\"a\":\"x\",\"b\":1}[]");
}

// Every scalar, alone in an array, as a member, and every awkward string as a member
// name, nested in each other: the library writer's text byte for byte.
TEST(JSONUtils, CompactWriterWritesTheLibraryText)
{
    Json::Value all(Json::arrayValue);
    Json::Value named(Json::objectValue);
    for (const Json::Value& scalar : awkwardScalars()) {
        Json::Value alone(Json::arrayValue);
        alone.append(scalar);
        EXPECT_EQ(JSONUtils::stringFromJSON(alone), libraryText(alone));
        Json::Value member(Json::objectValue);
        member["v"] = scalar;
        EXPECT_EQ(JSONUtils::stringFromJSON(member), libraryText(member));
        all.append(scalar);
    }
    for (const std::string& name : awkwardStrings()) {
        Json::Value object(Json::objectValue);
        // The same bytes serve as name and value, so one comparison covers the quoting of both.
        object[name] = name;
        EXPECT_EQ(JSONUtils::stringFromJSON(object), libraryText(object));
        named[name] = all;
    }
    Json::Value holes(Json::arrayValue);
    // Setting index 3 leaves 0 to 2 as holes, index 5 leaves 4, and [2] inside it leaves two more.
    // They are written as null, as the last check spells out.
    holes[3] = 1;
    holes[5][2]["x"] = Json::Value(Json::arrayValue);
    Json::Value fixedNames(Json::objectValue);
    // The library keeps a StaticString by pointer instead of copying it, so the writer also meets
    // names and values that the tree doesn't own.
    fixedNames[Json::StaticString("fixed")] = Json::Value(Json::objectValue);
    fixedNames["copied"] = Json::StaticString("unowned value");
    Json::Value nested(Json::objectValue);
    nested["all"] = all;
    nested["named"] = named;
    nested["holes"] = holes;
    nested["fixed"] = fixedNames;
    nested["deep"][0][0]["a"][0]["b"] = "end";
    for (const Json::Value* v : {&all, &named, &holes, &fixedNames, &nested}) {
        EXPECT_EQ(JSONUtils::stringFromJSON(*v), libraryText(*v)) << libraryText(*v);
        EXPECT_EQ(utf8Text(*v), libraryUTF8Text(*v)) << libraryUTF8Text(*v);
    }
    for (const std::string& text : awkwardStrings()) {
        EXPECT_EQ(utf8Text(Json::Value(text)), libraryUTF8Text(Json::Value(text)));
        std::string quoted;
        JSONUtils::appendUTF8JSONString(quoted, text.data(), text.data() + text.size());
        EXPECT_EQ(quoted, libraryUTF8Text(Json::Value(text)));
    }
    EXPECT_EQ(JSONUtils::stringFromJSON(holes), "[null,null,null,1,null,[null,null,{\"x\":[]}]]");
}

// The writer walks an object in its own order; that order is the one getMemberNames
// lists, the names' bytes compared unsigned and a prefix first.
// Strings quoted on their own, in both forms, as the library quotes a member: escapes of
// every length next to plain runs of every length, so that the quoting's pieces meet at
// each offset of its stack room.
TEST(JSONUtils, StringsAreQuotedAsTheLibraryQuotesThem)
{
    std::vector<std::string> texts = {"", "plain", "\"\\/\b\f\n\r\t\x01\x1f\x7f", "中文 \xf0\x9f\x98\x80",
                                      "bad \xff\x80\xc0\xaf\xed\xa0\x80\xe4\xb8", std::string("nul\0in", 6),
                                      "\xe4\xb8", "\xf0\x9f\x98"};
    // Runs of 0 to 48 escapes meet plain runs of up to 300 bytes. The plain step is escapes % 7 +
    // 1: with 0, 7 or 14 escapes every length is tried, with 13 every seventh, which keeps the
    // number of texts down. Plain bytes are put in front as well as behind, so the escapes start
    // at many offsets.
    for (const char* escaped : {"中", "\xf0\x9f\x98\x80", "\n", "\x01"})
        for (int escapes = 0; escapes <= 48; escapes += 1)
            for (int plain = 0; plain <= 300; plain += escapes % 7 + 1) {
                std::string text;
                for (int i = 0; i < escapes; ++i)
                    text += escaped;
                text += std::string(static_cast<std::size_t>(plain), 'a');
                texts.push_back(text + escaped + "b");
                texts.push_back(std::string(static_cast<std::size_t>(plain), 'p') + text);
            }
    // Escapes of 2, 6 and 12 bytes mixed, so that the room left meets every size at the end.
    for (int shortOnes = 0; shortOnes < 6; ++shortOnes)
        for (int chinese = 0; chinese < 44; ++chinese)
            for (int emoji = 0; emoji < 3; ++emoji) {
                // In the escaped form a newline takes 2 bytes, the Chinese character 6 and the
                // emoji 12, as a surrogate pair. The longest mix is 5 * 2 + 43 * 6 + 2 * 12 = 292
                // bytes. In the UTF-8 form the last two stay at 3 and 4 bytes.
                std::string text(static_cast<std::size_t>(shortOnes), '\n');
                for (int i = 0; i < chinese; ++i)
                    text += "中";
                for (int i = 0; i < emoji; ++i)
                    text += "\xf0\x9f\x98\x80";
                texts.push_back(text);
            }
    for (const std::string& value : texts) {
        Json::Value object(Json::objectValue);
        object["k"] = value;
        // appendJSONString writes just the quoted string, so the name and braces are added by hand
        // to match the library's whole object. The end pointer, not a NUL, marks where the value
        // stops.
        std::string quoted = "{\"k\":";
        JSONUtils::appendJSONString(quoted, value.data(), value.data() + value.size());
        quoted += '}';
        // ASSERT stops at the first mismatch; one quoting error could otherwise print thousands.
        ASSERT_EQ(quoted, libraryText(object)) << value;
        std::string wire = "{\"k\":";
        JSONUtils::appendUTF8JSONString(wire, value.data(), value.data() + value.size());
        wire += '}';
        ASSERT_EQ(wire, libraryUTF8Text(object)) << value;
    }
}

TEST(JSONUtils, ObjectOrderIsTheMemberNamesOrder)
{
    // Names that would sort differently with signed bytes, or if a NUL ended them: "\xff" comes
    // last because it counts as 255, "a" precedes "a\0", and "10" precedes "9".
    const std::vector<std::string> names = {"b", "a", "ab", "A", "", std::string("a\0", 2), std::string("\0", 1),
                                            "\xff", "\x7f", "\xe4\xb8\xad", "10", "9", "a\xc3", "Z", "_"};
    Json::Value object(Json::objectValue);
    for (const std::string& name : names)
        object[name] = Json::Value(Json::UInt64(name.size()));
    const Json::Value::Members listed = object.getMemberNames();
    std::vector<std::string> walked;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const char* end = nullptr;
        const char* begin = it.memberName(&end);
        walked.emplace_back(begin, end);
    }
    EXPECT_EQ(walked, listed);
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(listed, sorted);
    EXPECT_EQ(JSONUtils::stringFromJSON(object), libraryText(object));
}

TEST(JSONUtils, CompactWriterMatchesTheLibraryOnGeneratedValues)
{
    for (unsigned int seed = 1; seed <= 4; ++seed) {
        ValueMaker maker(seed);
        for (int i = 0; i < 1500; ++i) {
            Json::Value value = maker.make(4);
            // Scalars are wrapped because stringFromJSON writes nothing for them at the top level.
            // The moved-from value gets the array back before it is read again.
            if (!value.isObject() && !value.isArray()) {
                Json::Value wrapped(Json::arrayValue);
                wrapped.append(std::move(value));
                value = std::move(wrapped);
            }
            const std::string expected = libraryText(value);
            ASSERT_EQ(JSONUtils::stringFromJSON(value), expected) << "seed " << seed << " value " << i;
            ASSERT_EQ(utf8Text(value), libraryUTF8Text(value)) << "seed " << seed << " value " << i;
        }
    }
}

// The writer keeps one buffer per thread: texts written one after another, a long one
// among them, and texts written on other threads at once stay whole and separate.
TEST(JSONUtils, CompactWriterTextsStaySeparate)
{
    Json::Value small(Json::objectValue);
    small["k"] = "v";
    Json::Value large(Json::arrayValue);
    // An element takes 11 bytes with its quotes and comma, so the text is 20000 * 11 + 1 = 220001
    // bytes, well past the 64 KB asserted below.
    for (int i = 0; i < 20000; ++i)
        large.append(std::string(8, char('a' + i % 26)));
    const std::string smallText = libraryText(small);
    const std::string largeText = libraryText(large);
    ASSERT_GT(largeText.size(), 64u * 1024u);
    EXPECT_EQ(JSONUtils::stringFromJSON(small), smallText);
    EXPECT_EQ(JSONUtils::stringFromJSON(large), largeText);
    // The small text again, after the large one: leftovers of the long text in the buffer would
    // show here.
    EXPECT_EQ(JSONUtils::stringFromJSON(small), smallText);
    std::vector<std::thread> writers;
    // One slot per thread, sized before the threads start, so the counts need no lock; they are
    // read after the joins.
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is copied because the loop goes on changing it. Threads with even and odd t start on
        // different texts, so short and long ones are being written at the same time.
        writers.emplace_back([&, t] {
            for (int i = 0; i < 60; ++i) {
                if (JSONUtils::stringFromJSON(i % 2 == t % 2 ? small : large) != (i % 2 == t % 2 ? smallText : largeText))
                    ++mismatches[t];
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

TEST(JSONUtils, KeyReaders)
{
    const Json::Value v = parsed(R"({"n":12,"t":true,"nul":null,"o":{},"arr":[1],"s":"42","neg":"-42",
        "frac":"4.2","blank":" 42","nine":"123456789","r3":3.0,"r35":3.5,"up":"TRUE","cap":"True",
        "one":1,"zero":0,"five":"5","m1":-1,"big":18446744073709551615,"word":"AbC"})");
    EXPECT_EQ(JSONUtils::optString("n", v), "12");
    EXPECT_EQ(JSONUtils::optString("t", v), "true");
    // A null, a container, an absent member and an empty name give the default, while the number
    // and the boolean above become text.
    for (const char* k : {"nul", "o", "arr", "missing", ""})
        EXPECT_EQ(JSONUtils::optString(k, v, "d"), "d") << k;
    EXPECT_EQ(JSONUtils::optString("n", Json::Value(3), "d"), "d");

    EXPECT_EQ(JSONUtils::optInt("s", v, 7), 42);
    // Text is read as an int when it is plain digits such as "42"; a sign, a fraction, a leading
    // space or nine digits give the default. A double must be whole: 3.0 gives 3, but 3.5 gives 7.
    for (const char* k : {"neg", "frac", "blank", "nine", "r35", "o", "missing"})
        EXPECT_EQ(JSONUtils::optInt(k, v, 7), 7) << k;
    EXPECT_EQ(JSONUtils::optInt("r3", v, 7), 3);

    EXPECT_TRUE(JSONUtils::optBool("t", v));
    EXPECT_TRUE(JSONUtils::optBool("up", v));
    // Case matters in text: "TRUE" counts as true, "True" doesn't.
    EXPECT_FALSE(JSONUtils::optBool("cap", v));
    EXPECT_TRUE(JSONUtils::optBool("one", v));
    EXPECT_FALSE(JSONUtils::optBool("zero", v));
    EXPECT_FALSE(JSONUtils::optBool("missing", v));
    EXPECT_FALSE(JSONUtils::optBool("o", v));   // never the library's logic error
    EXPECT_FALSE(JSONUtils::optBool("arr", v));

    // Text isn't parsed here, so "5" gives 0, though optInt reads "42". A negative number read as
    // unsigned also gives 0: -1 must not wrap to 18446744073709551615.
    EXPECT_EQ(JSONUtils::optInt64("five", v), 0);
    EXPECT_EQ(JSONUtils::optUInt64("m1", v), 0u);
    EXPECT_EQ(JSONUtils::optUInt64("big", v), 18446744073709551615ull);
    EXPECT_EQ(JSONUtils::optInt64("m1", v), -1);
    EXPECT_EQ(JSONUtils::optUInt("m1", v), 0u);
    EXPECT_DOUBLE_EQ(JSONUtils::optDouble("r35", v), 3.5);
    EXPECT_DOUBLE_EQ(JSONUtils::optDouble("s", v), 0.0);
    EXPECT_FLOAT_EQ(JSONUtils::optFloat("n", v), 12.0f);
    EXPECT_EQ(JSONUtils::optLowerString("word", v), "abc");
    // A number isn't turned into text here, while optString gives "12" for the same member.
    EXPECT_EQ(JSONUtils::optLowerString("n", v), "");
}

TEST(JSONUtils, ObjectAndArrayReaders)
{
    const Json::Value v = parsed(R"({"o":{"x":1},"list":["a",2,true,null],"bad":["a",{}]})");
    EXPECT_EQ(JSONUtils::optObject("o", v)["x"].asInt(), 1);
    // Held by reference after the call, so the null returned for an absent member has to outlive
    // it. It can go straight into another reader, which then gives its own default.
    const Json::Value& none = JSONUtils::optObject("missing", v);
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(JSONUtils::optInt("x", none, 9), 9);
    EXPECT_TRUE(JSONUtils::optObject("x", Json::Value()).isNull());
    EXPECT_TRUE(JSONUtils::optObject("x", Json::Value(5)).isNull()); // not an object: no throw
    EXPECT_TRUE(JSONUtils::optObject("x", Json::Value(Json::arrayValue)).isNull());

    // Elements are added after what the vector already holds, and a null element becomes an empty
    // string.
    std::vector<std::string> out{"keep"};
    EXPECT_TRUE(JSONUtils::optStringArray("list", v, out));
    EXPECT_EQ(out, (std::vector<std::string>{"keep", "a", "2", "true", ""}));
    // "bad" has a usable "a" before the object that fails it, so this also shows that a refusal
    // leaves no half-added list.
    std::vector<std::string> untouched{"x"};
    EXPECT_FALSE(JSONUtils::optStringArray("o", v, untouched));
    EXPECT_FALSE(JSONUtils::optStringArray("bad", v, untouched));
    EXPECT_EQ(untouched, std::vector<std::string>{"x"});

    EXPECT_TRUE(JSONUtils::hasKey("o", v));
    EXPECT_FALSE(JSONUtils::hasKey("", v));
    EXPECT_TRUE(JSONUtils::hasKey("n", parsed(R"({"n":null})")));
}

TEST(JSONUtils, IndexReaders)
{
    const Json::Value a = parsed(R"(["s", 5, "17", true, "x"])");
    EXPECT_EQ(JSONUtils::optString(0u, a), "s");
    // By index a number isn't turned into text, though by name it is. Text is still read as an
    // int, "17" giving 17.
    EXPECT_EQ(JSONUtils::optString(1u, a), "");
    EXPECT_EQ(JSONUtils::optInt(1u, a), 5);
    EXPECT_EQ(JSONUtils::optInt(2u, a), 17);
    EXPECT_EQ(JSONUtils::optInt(4u, a), 0);
    EXPECT_TRUE(JSONUtils::optBool(3u, a));
    EXPECT_FALSE(JSONUtils::optBool(2u, a));
    EXPECT_EQ(JSONUtils::optString(5u, a), "");
    EXPECT_EQ(JSONUtils::optInt(0u, parsed(R"({"a":1})")), 0);
}

TEST(JSONUtils, Writers)
{
    Json::Value t;
    EXPECT_TRUE(JSONUtils::put("k", std::string("v"), t));
    EXPECT_TRUE(t.isObject());
    // An empty std::string is refused and the old value stays, but an empty C string, as two lines
    // below, is stored.
    EXPECT_FALSE(JSONUtils::put("k", std::string(), t));
    EXPECT_EQ(t["k"].asString(), "v");
    EXPECT_TRUE(JSONUtils::put("e", "", t));
    EXPECT_EQ(t["e"].asString(), "");
    EXPECT_FALSE(JSONUtils::put("p", static_cast<const char*>(nullptr), t));
    EXPECT_FALSE(JSONUtils::put("n", Json::Value(), t));
    for (bool ok : {JSONUtils::put("", 1, t), JSONUtils::put("", std::string("x"), t),
                    JSONUtils::put("", static_cast<u64>(1), t), JSONUtils::put("", Json::Value(1), t)})
        EXPECT_FALSE(ok);
    EXPECT_TRUE(JSONUtils::put("i", -3, t));
    EXPECT_TRUE(JSONUtils::put("u", 3u, t));
    EXPECT_TRUE(JSONUtils::put("l", static_cast<i64>(-5000000000LL), t));
    EXPECT_TRUE(JSONUtils::put("ul", static_cast<u64>(18446744073709551615ULL), t));
    EXPECT_TRUE(JSONUtils::put("vs", std::vector<std::string>{}, t));
    EXPECT_TRUE(JSONUtils::put("vu", std::vector<u64>{1, 2}, t));
    // The refused names leave no trace, the empty list is written as [], and members come in name
    // order, not in the order of the calls.
    EXPECT_EQ(JSONUtils::stringFromJSON(t),
              "{\"e\":\"\",\"i\":-3,\"k\":\"v\",\"l\":-5000000000,\"u\":3,\"ul\":18446744073709551615,"
              "\"vs\":[],\"vu\":[1,2]}");

    Json::Value number(5);
    EXPECT_FALSE(JSONUtils::put("k", 1, number)); // not an object: left as it was
    EXPECT_EQ(number.asInt(), 5);

    // A null value becomes an array on the first append. An empty vector succeeds and adds
    // nothing; an object is refused and stays empty.
    Json::Value arr;
    EXPECT_TRUE(JSONUtils::append(std::vector<std::string>{"a"}, arr));
    EXPECT_TRUE(JSONUtils::append(std::vector<u64>{7}, arr));
    EXPECT_TRUE(JSONUtils::append(std::vector<u64>{}, arr));
    EXPECT_EQ(JSONUtils::stringFromJSON(arr), "[\"a\",7]");
    Json::Value obj(Json::objectValue);
    EXPECT_FALSE(JSONUtils::append(std::vector<std::string>{"a"}, obj));
    EXPECT_TRUE(obj.empty());
}

// Member names outlive the text they came from and the thread that wrote them, long
// names, names with a NUL and more names than are kept are written whole, and copies
// and rewrites of a member read the same.
TEST(JSONUtils, WrittenNamesLastAndStayWhole)
{
    Json::Value written;
    std::thread writer([&written] {
        // One string is reused for the four names and dies with the thread, so a member that
        // merely pointed into it would read a later name or freed memory.
        std::string name = "msgId";
        JSONUtils::put(name, std::string("m1"), written);
        name = "sender";
        JSONUtils::put(name, static_cast<u64>(7), written);
        name.assign(70, 'n');
        JSONUtils::put(name, 1, written);
        name.assign("a\0b", 3);
        JSONUtils::put(name, std::string("nul"), written);
    });
    writer.join();
    // Copied before msgId is rewritten below, so it must go on reading "m1" while the original
    // reads "m2".
    const Json::Value copied = written;
    EXPECT_EQ(JSONUtils::optString("msgId", copied), "m1");
    EXPECT_EQ(JSONUtils::optUInt64("sender", copied), 7u);
    EXPECT_EQ(JSONUtils::optInt(std::string(70, 'n'), copied), 1);
    EXPECT_EQ(JSONUtils::optString(std::string("a\0b", 3), copied), "nul");
    EXPECT_FALSE(JSONUtils::hasKey("a", copied));
    EXPECT_EQ(copied.size(), 4u);

    JSONUtils::put("msgId", std::string("m2"), written);
    EXPECT_EQ(written.size(), 4u);
    EXPECT_EQ(JSONUtils::optString("msgId", written), "m2");
    EXPECT_EQ(JSONUtils::optString("msgId", copied), "m1");

    Json::Value many(Json::objectValue);
    for (int i = 0; i < 5000; ++i)
        JSONUtils::put("name" + std::to_string(i), i, many);
    ASSERT_EQ(many.size(), 5000u);
    for (int i = 0; i < 5000; i += 499)
        EXPECT_EQ(JSONUtils::optInt("name" + std::to_string(i), many, -1), i) << i;
    // Names sort by bytes, not by number, so name10 comes straight after name1.
    const std::string start = "{\"name0\":0,\"name1\":1,\"name10\":10,";
    EXPECT_EQ(JSONUtils::member("name0", 5, many)->asInt(), 0);
    Json::Value number(5);
    // member returns a pointer to the named member and makes it if it is absent, turning a null
    // value into an object on the way. For a value such as 5 it returns a null pointer, so a
    // caller unsure of the type must check before writing through it.
    EXPECT_EQ(JSONUtils::member("k", 1, number), nullptr);
    Json::Value none;
    *JSONUtils::member("made", 4, none) = true;
    EXPECT_EQ(JSONUtils::stringFromJSON(none), "{\"made\":true}");
    EXPECT_EQ(JSONUtils::stringFromJSON(many).substr(0, start.size()), start);
}
