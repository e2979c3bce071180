#include "vorq_base/JSONUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {
Json::Value parsed(const std::string& text)
{
    Json::Value v;
    EXPECT_TRUE(JSONUtils::parseJSON(text, v)) << text;
    return v;
}
} // namespace

TEST(JSONUtils, ParseAcceptsAndRejects)
{
    Json::Value v;
    EXPECT_FALSE(JSONUtils::parseJSON("", v));
    EXPECT_FALSE(JSONUtils::parseJSON(nullptr, 3, v));
    EXPECT_FALSE(JSONUtils::parseJSON("{}", 0, v));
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
    EXPECT_EQ(JSONUtils::stringFromJSON(Json::Value(5)), "");
    EXPECT_EQ(JSONUtils::stringFromJSON(Json::Value()), "");
    Json::Value zh;
    zh["k"] = "\xe4\xb8\xad/\"\n";
    EXPECT_EQ(JSONUtils::stringFromJSON(zh), "{\"k\":\"\\u4e2d/\\\"\\n\"}");
    EXPECT_EQ(JSONUtils::jsonEncode({}), "");
    EXPECT_EQ(JSONUtils::jsonEncode({{"z", "1"}, {"a", "2"}}), "{\"a\":\"2\",\"z\":\"1\"}");
}

TEST(JSONUtils, KeyReaders)
{
    const Json::Value v = parsed(R"({"n":12,"t":true,"nul":null,"o":{},"arr":[1],"s":"42","neg":"-42",
        "frac":"4.2","blank":" 42","nine":"123456789","r3":3.0,"r35":3.5,"up":"TRUE","cap":"True",
        "one":1,"zero":0,"five":"5","m1":-1,"big":18446744073709551615,"word":"AbC"})");
    EXPECT_EQ(JSONUtils::optString("n", v), "12");
    EXPECT_EQ(JSONUtils::optString("t", v), "true");
    for (const char* k : {"nul", "o", "arr", "missing", ""})
        EXPECT_EQ(JSONUtils::optString(k, v, "d"), "d") << k;
    EXPECT_EQ(JSONUtils::optString("n", Json::Value(3), "d"), "d");

    EXPECT_EQ(JSONUtils::optInt("s", v, 7), 42);
    for (const char* k : {"neg", "frac", "blank", "nine", "r35", "o", "missing"})
        EXPECT_EQ(JSONUtils::optInt(k, v, 7), 7) << k;
    EXPECT_EQ(JSONUtils::optInt("r3", v, 7), 3);

    EXPECT_TRUE(JSONUtils::optBool("t", v));
    EXPECT_TRUE(JSONUtils::optBool("up", v));
    EXPECT_FALSE(JSONUtils::optBool("cap", v));
    EXPECT_TRUE(JSONUtils::optBool("one", v));
    EXPECT_FALSE(JSONUtils::optBool("zero", v));
    EXPECT_FALSE(JSONUtils::optBool("missing", v));
    EXPECT_FALSE(JSONUtils::optBool("o", v));   // never the library's logic error
    EXPECT_FALSE(JSONUtils::optBool("arr", v));

    EXPECT_EQ(JSONUtils::optInt64("five", v), 0);
    EXPECT_EQ(JSONUtils::optUInt64("m1", v), 0u);
    EXPECT_EQ(JSONUtils::optUInt64("big", v), 18446744073709551615ull);
    EXPECT_EQ(JSONUtils::optInt64("m1", v), -1);
    EXPECT_EQ(JSONUtils::optUInt("m1", v), 0u);
    EXPECT_DOUBLE_EQ(JSONUtils::optDouble("r35", v), 3.5);
    EXPECT_DOUBLE_EQ(JSONUtils::optDouble("s", v), 0.0);
    EXPECT_FLOAT_EQ(JSONUtils::optFloat("n", v), 12.0f);
    EXPECT_EQ(JSONUtils::optLowerString("word", v), "abc");
    EXPECT_EQ(JSONUtils::optLowerString("n", v), "");
}

TEST(JSONUtils, ObjectAndArrayReaders)
{
    const Json::Value v = parsed(R"({"o":{"x":1},"list":["a",2,true,null],"bad":["a",{}]})");
    EXPECT_EQ(JSONUtils::optObject("o", v)["x"].asInt(), 1);
    const Json::Value& none = JSONUtils::optObject("missing", v);
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(JSONUtils::optInt("x", none, 9), 9);
    EXPECT_TRUE(JSONUtils::optObject("x", Json::Value()).isNull());
    EXPECT_TRUE(JSONUtils::optObject("x", Json::Value(5)).isNull()); // not an object: no throw
    EXPECT_TRUE(JSONUtils::optObject("x", Json::Value(Json::arrayValue)).isNull());

    std::vector<std::string> out{"keep"};
    EXPECT_TRUE(JSONUtils::optStringArray("list", v, out));
    EXPECT_EQ(out, (std::vector<std::string>{"keep", "a", "2", "true", ""}));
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
    EXPECT_EQ(JSONUtils::stringFromJSON(t),
              "{\"e\":\"\",\"i\":-3,\"k\":\"v\",\"l\":-5000000000,\"u\":3,\"ul\":18446744073709551615,"
              "\"vs\":[],\"vu\":[1,2]}");

    Json::Value number(5);
    EXPECT_FALSE(JSONUtils::put("k", 1, number)); // not an object: left as it was
    EXPECT_EQ(number.asInt(), 5);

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
    const std::string start = "{\"name0\":0,\"name1\":1,\"name10\":10,";
    EXPECT_EQ(JSONUtils::member("name0", 5, many)->asInt(), 0);
    Json::Value number(5);
    EXPECT_EQ(JSONUtils::member("k", 1, number), nullptr);
    Json::Value none;
    *JSONUtils::member("made", 4, none) = true;
    EXPECT_EQ(JSONUtils::stringFromJSON(none), "{\"made\":true}");
    EXPECT_EQ(JSONUtils::stringFromJSON(many).substr(0, start.size()), start);
}
