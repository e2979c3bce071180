// The object writer against JsonCpp's compact writing of the same value, in both string
// forms: each case drives the writer and builds the value it stands for at once.
#include "vorq_network/JsonObjectWriter.h"

#include <gtest/gtest.h>

#include <json/reader.h>
#include <json/writer.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using Form = JsonObjectWriter::Form;

// JsonCpp's compact text: bytes past ASCII as they are, or as \u escapes.
std::string libraryText(const Json::Value& value, Form form)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = form == Form::Utf8;
    return Json::writeString(builder, value);
}

// A text the reader refuses fails the running test without ending it, as gtest's fatal asserts
// can't be used in a function that returns a value; the caller then gets whatever was read.
Json::Value valueOfText(const std::string& text)
{
    Json::Value value;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text;
    return value;
}

// The writer and the value it should stand for, member by member.
class Both
{
public:
    // Both references are borrowed and have to outlive this object. The expected value is the
    // first entry of m_objects, so members go to the root until open() is called.
    Both(std::string& out, Form form, Json::Value& expected) : m_writer(out, form), m_objects{&expected} {}

    template <std::size_t N> void text(const char (&name)[N], const std::string& value)
    {
        m_writer.text(name, value);
        top()[name] = value;
    }
    template <std::size_t N> void textIfAny(const char (&name)[N], const std::string& value)
    {
        m_writer.textIfAny(name, value);
        if (!value.empty())
            top()[name] = value;
    }
    template <std::size_t N, typename Integer> void number(const char (&name)[N], Integer value)
    {
        m_writer.number(name, value);
        // Both branches compile for each integer type, and the cast to 64 bits leaves one
        // Json::Value constructor to choose. A signed char of -128 is thus expected as the number
        // -128, not as a character.
        if (std::is_signed<Integer>::value)
            top()[name] = static_cast<Json::Int64>(value);
        else
            top()[name] = static_cast<Json::UInt64>(value);
    }
    template <std::size_t N, std::size_t M> void literal(const char (&name)[N], const char (&json)[M])
    {
        m_writer.literal(name, json);
        top()[name] = valueOfText(json);
    }
    // A value the caller writes into the text itself, as a packet's body.
    template <std::size_t N> void appended(const char (&name)[N], const std::string& json)
    {
        // The text goes in as it stands, while the value side is parsed and written again, so it
        // has to be in the compact form JsonCpp would write: no spaces, members in key order, the
        // same escapes.
        m_writer.key(name) += json;
        top()[name] = valueOfText(json);
    }
    template <std::size_t N> void open(const char (&name)[N])
    {
        m_writer.open(name);
        // The pointer pushed below stays good while siblings are added, since JsonCpp keeps
        // members in a map whose nodes don't move.
        Json::Value& object = top()[name] = Json::Value(Json::objectValue);
        m_objects.push_back(&object);
    }
    void close()
    {
        m_writer.close();
        // Pairs with one open(); a close() too many would pop the root and leave top() reading an
        // empty vector.
        m_objects.pop_back();
    }

private:
    Json::Value& top() { return *m_objects.back(); }

    JsonObjectWriter m_writer;
    std::vector<Json::Value*> m_objects;
};

struct WriterCase
{
    std::string name;
    // Called once for each form with a fresh Both, so a case must not count on anything left from
    // an earlier call.
    std::function<void(Both&)> write;
};

// The kind of member written last. Close adds none, so there the object's closing brace is what
// meets the end of the room.
enum class Last { Object, Literal, Number, Text, Close };

// A text leaves the stack room empty; two numbers of `first` and `second` digits behind
// names of 40 bytes then leave 40 - first - second bytes, so that each kind of member
// meets every room from none up, its last byte on the room's last byte among them.
void meetTheEndOfTheRoom(Both& json, int first, int second, Last last)
{
    // The smallest number of that many digits: 3 gives 100, and 20 gives 10 to the 19th, which
    // still fits 64 unsigned bits.
    const auto ofDigits = [](int digits) {
        std::uint64_t value = 1;
        for (int i = 1; i < digits; ++i)
            value *= 10;
        return value;
    };
    json.open("a");
    json.text("a", "");
    json.number("a_member_with_a_name_of_forty_bytes_0001", ofDigits(first));
    json.number("a_member_with_a_name_of_forty_bytes_0002", ofDigits(second));
    switch (last) {
    case Last::Object:
        json.open("z");
        json.close();
        break;
    case Last::Literal:
        json.literal("z", "true");
        break;
    case Last::Number:
        json.number("z", std::numeric_limits<std::uint64_t>::max());
        break;
    case Last::Text:
        json.text("z", "x");
        break;
    case Last::Close:
        break;
    }
    json.close();
}

// A case has to write its members in key order and each name once per object: JsonCpp writes
// members sorted by key, while the writer follows the calls, and the texts are compared byte for
// byte.
std::vector<WriterCase> writerCases()
{
    std::vector<WriterCase> all = {
        {"nothing", [](Both&) {}},
        {"empty texts written or left out",
         [](Both& json) {
             // Comes out as {"a":"","c":"x","d":""}: a member left out must not leave a comma
             // behind.
             json.text("a", "");
             json.textIfAny("b", "");
             json.textIfAny("c", "x");
             json.text("d", "");
             json.textIfAny("e", "");
         }},
        {"only members left out", [](Both& json) { json.textIfAny("a", ""); }},
        {"escapes",
         [](Both& json) {
             // The nul is added as a char, since a literal turned into a std::string would end at
             // it.
             json.text("controls", std::string("\"\\/\b\f\n\r\t\x01\x1f\x7f nul") + '\0' + "end");
             json.text("plain", "plain text");
             json.textIfAny("utf8", "客服 \xf0\x9f\x98\x80 é");
             // In turn: a byte UTF-8 never has, a lone continuation byte, an overlong slash, a
             // surrogate, a five-byte form, a value past U+10FFFF, and a character cut after two
             // of its three bytes.
             json.text("z_invalid", "\xff \x80 \xc0\xaf \xed\xa0\x80 \xf8\x88\x80\x80\x80 \xf7\xbf\xbf\xbf \xe4\xb8");
         }},
        {"a text cut inside its last character", [](Both& json) { json.text("a", "x\xf0\x9f\x98"); }},
        {"numbers at their limits",
         [](Both& json) {
             json.number("char", static_cast<signed char>(-128));
             json.number("int_max", std::numeric_limits<int>::max());
             json.number("int_min", std::numeric_limits<int>::min());
             json.number("long_max", std::numeric_limits<long long>::max());
             json.number("long_min", std::numeric_limits<long long>::min());
             json.number("minus_one", -1);
             json.number("u64_max", std::numeric_limits<std::uint64_t>::max());
             json.number("unsigned_max", std::numeric_limits<unsigned>::max());
             json.number("zero", 0);
         }},
        {"nested objects",
         [](Both& json) {
             // Comes out as {"a":1,"b":{},"c":{"d":"","e":{"f":2,"g":{}}},"i":{},"k":3}, so commas
             // are checked after empty objects and after several closes in a row.
             json.number("a", 1);
             json.open("b");
             json.close();
             json.open("c");
             json.text("d", "");
             json.open("e");
             json.number("f", 2);
             json.open("g");
             json.close();
             json.close();
             json.textIfAny("h", "");
             json.close();
             json.open("i");
             json.textIfAny("j", "");
             json.close();
             json.number("k", 3);
         }},
        {"sides as packets and pages have them",
         [](Both& json) {
             json.open("from");
             json.textIfAny("app", "im.customer");
             json.textIfAny("clientType", "");
             json.textIfAny("pin", "c\"1");
             json.close();
             json.text("id", "m1");
             json.open("to");
             json.textIfAny("app", "");
             json.textIfAny("clientType", "");
             json.textIfAny("pin", "");
             json.close();
         }},
        {"values the caller writes",
         [](Both& json) {
             json.appended("body", R"([{"id":"m\"0","mid":1},{}])");
             json.literal("empty", "{}");
             json.open("from");
             json.appended("ext", R"({"a":"\u0001","b":2})");
             json.textIfAny("pin", "p");
             json.close();
             json.literal("type", "\"chat_message\"");
         }},
        {"a long text after a full room",
         [](Both& json) {
             json.number("a_member_with_a_name_of_forty_bytes_0001", 1);
             json.number("a_member_with_a_name_of_forty_bytes_0002", 2);
             // 5000 bytes and a three-byte character at the very end; the number after it shows
             // that writing goes on correctly behind a long text.
             json.text("a_member_with_a_name_of_forty_bytes_0003", std::string(5000, 'y') + "中");
             json.number("a_member_with_a_name_of_forty_bytes_0004", 4);
         }},
    };
    // Adds 5 * 20 * 20 = 2000 cases, from 38 bytes of room (1 and 1 digits) down to none (20 and
    // 20). The lambdas copy the loop variables, which are gone by the time the cases run.
    for (const Last last : {Last::Object, Last::Literal, Last::Number, Last::Text, Last::Close})
        for (int first = 1; first <= 20; ++first)
            for (int second = 1; second <= 20; ++second)
                all.push_back({"the room's end met by member kind " + std::to_string(int(last)) + " after numbers of "
                                   + std::to_string(first) + " and " + std::to_string(second) + " digits",
                               [=](Both& json) { meetTheEndOfTheRoom(json, first, second, last); }});
    return all;
}

TEST(JsonObjectWriter, WritesTheLibraryTextOfTheSameObjectInEitherForm)
{
    // Text already in the string has to stay in front unchanged, as when objects are added to a
    // list one by one.
    const std::string before = R"([{"mid":1},)";
    for (const WriterCase& c : writerCases()) {
        for (const Form form : {Form::Utf8, Form::Ascii}) {
            SCOPED_TRACE(c.name + (form == Form::Utf8 ? " (UTF-8)" : " (ASCII)"));
            std::string text = before;
            Json::Value expected(Json::objectValue);
            {
                // No case closes the root object itself, so this block ends the writer's life
                // before the text is compared.
                Both json(text, form, expected);
                c.write(json);
            }
            EXPECT_EQ(text, before + libraryText(expected, form));
        }
    }
}

} // namespace
