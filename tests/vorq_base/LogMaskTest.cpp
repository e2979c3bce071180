#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"

#include <QUrl>
#include <gtest/gtest.h>

TEST(LogMaskTest, AnAddressKeepsSchemeHostPortAndPathOnly)
{
    EXPECT_EQ(LogMask::url(QStringLiteral("https://agent:secret@shop.example.test:8443/p/q?token=abc#frag")),
              QStringLiteral("https://shop.example.test:8443/p/q"));
    EXPECT_EQ(LogMask::url(std::string("http://shop.example.test/plugin/freeLogin?aid=AID-1&pin=p")),
              "http://shop.example.test/plugin/freeLogin");
    EXPECT_EQ(LogMask::url(QUrl(QStringLiteral("http://shop.example.test/#access_token=T"))),
              QStringLiteral("http://shop.example.test/"));
}

TEST(LogMaskTest, CredentialsAddressesAndInnerJsonAreMaskedAtAnyDepth)
{
    Json::Value given;
    ASSERT_TRUE(JSONUtils::parseJSON(
        R"({"aid":"AID-1","list":[{"token":"T-1","pin":"p"}],"url":"https://x.test/a?ticket=TK-1",)"
        R"("setting":"{\"proxy\":{\"proxypass\":\"PX-1\",\"proxyuser\":\"u\"}}","n":3,"ticket":"TK-2"})",
        given));
    const std::string masked = JSONUtils::stringFromJSON(LogMask::json(given, {"ticket"}));
    EXPECT_EQ(masked, R"({"aid":"***","list":[{"pin":"p","token":"***"}],"n":3,)"
                      R"("setting":"{\"proxy\":{\"proxypass\":\"***\",\"proxyuser\":\"u\"}}","ticket":"***",)"
                      R"("url":"https://x.test/a"})");
    EXPECT_EQ(LogMask::jsonText("not json, pwd=secret"), "(20 bytes)");
    EXPECT_EQ(LogMask::jsonText(R"({"pwd":"secret"})"), R"({"pwd":"***"})");
}

TEST(LogMaskTest, AChosenTextIsOneBoundedLine)
{
    EXPECT_EQ(LogMask::text("short"), "short");
    EXPECT_EQ(LogMask::text("two\nlines\r\tand a tab"), "two lines  and a tab");
    EXPECT_EQ(LogMask::text(std::string(1 << 20, 'x'), 8), "xxxxxxxx... (1048576 bytes)");
    // "é" is two bytes: a cut inside it keeps neither.
    EXPECT_EQ(LogMask::text("ab\xC3\xA9z", 3), "ab... (5 bytes)");
    EXPECT_EQ(LogMask::text("ab\xC3\xA9z", 4), "ab\xC3\xA9... (5 bytes)");
}
