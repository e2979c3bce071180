#include "vorq_base/TextUtils.h"

#include <QUrl>
#include <gtest/gtest.h>

#include <map>

TEST(UrlUtils, EncodeDecode)
{
    struct Case { const char* plain; const char* encoded; } cases[] = {
        {"A-Z_a.z~0 9", "A-Z_a.z~0+9"}, {"+", "%2B"}, {"/", "%2F"}, {"", ""},
        {"a b&c", "a+b%26c"},           {"\xe4\xb8\xad", "%E4%B8%AD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextUtils::urlEncode(c.plain), c.encoded) << c.plain;
        EXPECT_EQ(TextUtils::urlDecode(c.encoded), c.plain) << c.encoded;
    }
    EXPECT_EQ(TextUtils::urlDecode("a+b%2b%2B%41"), "a b++A");
    EXPECT_EQ(TextUtils::urlDecode("100%25"), "100%");
    // A "%" without two digits behind it stays, and nothing is read past the end.
    EXPECT_EQ(TextUtils::urlDecode("%"), "%");
    EXPECT_EQ(TextUtils::urlDecode("a%4"), "a%4");
    EXPECT_EQ(TextUtils::urlDecode("%zz"), "%zz");
}

TEST(UrlUtils, Parameters)
{
    EXPECT_EQ(TextUtils::formatUrlParams({{"b", "x y"}, {"a", "1&2"}}), "a=1%262&b=x+y");
    EXPECT_EQ(TextUtils::formatUrlParams({{"k k", "v"}}), "k k=v");
    EXPECT_EQ(TextUtils::formatUrlParams({}), "");

    struct Case { const char* url; std::map<std::string, std::string> params; const char* out; } cases[] = {
        {"", {{"a", "1"}}, ""},
        {"https://h/p", {}, "https://h/p"},
        {"https://h/p", {{"a", "1"}}, "https://h/p?a=1"},
        {"https://h/p?v=2", {{"a", "1"}}, "https://h/p?v=2&a=1"},
        {"https://h/p?", {{"a", "1"}}, "https://h/p?a=1"},
    };
    for (const auto& c : cases) {
        std::string url = c.url;
        TextUtils::appendUrlParams(url, c.params);
        EXPECT_EQ(url, c.out) << c.url;
    }
}

TEST(UrlUtils, HttpsPrefixAndValidity)
{
    EXPECT_EQ(TextUtils::httpsPrefixWithURL("http://h/x"), "https://h/x");
    EXPECT_EQ(TextUtils::httpsPrefixWithURL("https://h/x"), "https://h/x");
    // Only a leading scheme changes: an address inside a text or a query stays.
    EXPECT_EQ(TextUtils::httpsPrefixWithURL("see http://h"), "see http://h");
    EXPECT_EQ(TextUtils::httpsPrefixWithURL("https://h/?next=http://x"), "https://h/?next=http://x");
    EXPECT_EQ(TextUtils::httpsPrefixWithURL(""), "");

    EXPECT_FALSE(TextUtils::isUrlString(""));
    EXPECT_TRUE(TextUtils::isUrlString("abc"));
    EXPECT_TRUE(TextUtils::isUrlString("https://h/p?q=1"));
    EXPECT_FALSE(TextUtils::isUrlString("http://[::1"));
}

TEST(UrlUtils, SameOriginTakesSchemeHostAndPortWithDefaultPorts)
{
    const struct
    {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"https://p.zorvan.test/app/index.html?x=1", "https://p.zorvan.test", true},
        {"https://p.zorvan.test:443/", "https://P.Zorvan.test", true},
        {"http://p.zorvan.test:80/", "http://p.zorvan.test", true},
        {"https://p.zorvan.test:8443/", "https://p.zorvan.test", false},
        {"https://p.zorvan.test/", "http://p.zorvan.test", false},
        {"https://p.zorvan.test/", "https://q.zorvan.test", false},
        {"https://p.zorvan.test/", "https://p.zorvan.test.evil.test", false},
        {"https://p.zorvan.test/", "null", false},
        {"file:///tmp/a.html", "file:///tmp/a.html", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextUtils::sameOrigin(QUrl(c.a), QUrl(c.b)), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(TextUtils::sameOrigin(QUrl(c.b), QUrl(c.a)), c.same) << c.b << " / " << c.a;
    }
}

TEST(UrlUtils, BusinessMallLinks)
{
    std::string id = "keep", tag = "keep", unit = "keep";
    EXPECT_TRUE(TextUtils::bKivProductID("https://mall.zorvan.com/goods/goods-detail/123?bMallTag=7&amp;buId=9", id,
                                         tag, unit));
    EXPECT_EQ(id, "123");
    EXPECT_EQ(tag, "7");
    EXPECT_EQ(unit, "9");
    EXPECT_TRUE(TextUtils::bKivProductID(" HTTPS://mall.zorvan.com/goods/goods-detail/5?BMALLTAG=1&BUID=2 ", id, tag,
                                         unit));
    EXPECT_EQ(id, "5");
    EXPECT_EQ(tag, "1");
    EXPECT_EQ(unit, "2");

    std::string a, b, c;
    EXPECT_FALSE(TextUtils::bKivProductID("https://mall.zorvan.com/goods/goods-detail/123?bMallTag=7", a, b, c));
    std::string x = "untouched", y = "untouched", z = "untouched";
    EXPECT_FALSE(TextUtils::bKivProductID("https://mall.zorvan.com/goods/goods-detail/123", x, y, z));
    EXPECT_FALSE(TextUtils::bKivProductID("https://mall.zorvan.com/goods/goods-detail/123?a=<b>", x, y, z));
    // The host's dots match only dots.
    EXPECT_FALSE(TextUtils::bKivProductID("https://mallXzorvanYcom/goods/goods-detail/1?bMallTag=7&buId=9", x, y, z));
    EXPECT_EQ(x, "untouched");
    EXPECT_EQ(y, "untouched");
    EXPECT_EQ(z, "untouched");
}

TEST(UrlUtils, ProductPageLinksAndStoreCodes)
{
    struct Case { const char* url; const char* id; } cases[] = {
        {"https://item.zorvan.com/100012345.html", "100012345"},
        {"  http://item.zorvan.com/100012345.html?x=1  ", "100012345"},
        {"https://item.m.zorvan.com/product/100012345.html", "100012345"},
        {"https://item.zorvan.com/product/1.html", ""},
        {"https://item.zorvan.com/123.html/abc", "abc"},
        {"https://itemXzorvan.com/123.html", ""},
        {"https://item.zorvan.com/abc.html", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextUtils::zorvanProductID(c.url), c.id) << c.url;

    TextUtils::setProductPageHost("shop.example.org");
    EXPECT_EQ(TextUtils::zorvanProductID("https://shop.example.org/7.html"), "7");
    EXPECT_EQ(TextUtils::zorvanProductID("https://item.zorvan.com/7.html"), "");
    TextUtils::setProductPageHost("item.zorvan.com");

    struct Store { const char* in; const char* out; } stores[] = {
        {"store_12_345", "345"}, {"STORE_1_2", "2"}, {" store_1_2 ", "2"}, {"xstore_1_2", ""}, {"store_1", ""},
    };
    for (const auto& s : stores)
        EXPECT_EQ(TextUtils::getStoreID(s.in), s.out) << s.in;
}

// The recognisers read outside text in one pass: a megabyte of link characters, or of
// digits, neither recurses nor fails to match.
TEST(UrlUtils, LongLinkShapedTextsAreRecognised)
{
    const std::string tail(1 << 20, 'a');
    const std::string digits(1 << 20, '7');
    EXPECT_EQ(TextUtils::zorvanProductID("https://item.zorvan.com/12.html?" + tail), "12");
    // Compared as truth values: a failure message of a megabyte helps no one.
    EXPECT_TRUE(TextUtils::zorvanProductID("https://item.m.zorvan.com/product/" + digits + ".html") == digits);
    EXPECT_EQ(TextUtils::zorvanProductID("https://item.zorvan.com/12.html?" + tail + " x"), "");
    std::string id, tag, unit;
    EXPECT_TRUE(TextUtils::bKivProductID(
        "https://mall.zorvan.com/goods/goods-detail/" + digits + "?bMallTag=7&buId=9&" + tail, id, tag, unit));
    EXPECT_TRUE(id == digits) << id.size();
    EXPECT_EQ(unit, "9");
    EXPECT_TRUE(TextUtils::getStoreID("store_1_" + digits) == digits);
    EXPECT_EQ(TextUtils::getStoreID("store_" + digits + "_"), "");
}

// Each host is tried through to the end: a product host that begins the mobile one
// still lets the mobile form match.
TEST(UrlUtils, ProductLinkHostsAreAlternatives)
{
    TextUtils::setProductPageHost("item.zorvan.com");
    TextUtils::setMobileProductPageHost("item.zorvan.com.m");
    EXPECT_EQ(TextUtils::zorvanProductID("https://item.zorvan.com.m/product/5.html"), "5");
    EXPECT_EQ(TextUtils::zorvanProductID("https://item.zorvan.com/6.html"), "6");
    TextUtils::setMobileProductPageHost("item.m.zorvan.com");
}
