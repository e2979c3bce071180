#include "common/SetClock.h"
#include "devserver/AnalyticsCollector.h"
#include "vorq_analytics/ZorvanAnalyticsConfig.h"
#include "vorq_analytics/inner/ZorvanAnEncoder.h"
#include "vorq_analytics/inner/ZorvanCoreData.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/OSUtils.h"

#include <gtest/gtest.h>

#include <vector>

using devserver::AnalyticsCollector;

namespace {

const std::string kSecret = "0123456789abcdef";

DataModel row(const std::string& json)
{
    DataModel r;
    r.jsonObj = json;
    return r;
}

TEST(BatchBodyTest, MembersInKeyOrderWithTheToken)
{
    ZorvanCoreData core(kSecret);
    core.std = "KEY";
    core.uid = "device";
    const std::string ts = "1700000000123";
    // Of the four rows only the first is usable: an empty object, invalid JSON and an empty text
    // are left out. The members of the row are sorted as well, so b, a becomes a, b.
    const std::string body = core.buildBody({row(R"({"b":"2","a":"1"})"), row("{}"), row("not json"), row("")},
                                            1700000000123ull);
    EXPECT_EQ(body, R"({"clt":"app","data":[{"a":"1","b":"2"}],"jvr":"3.0","osp":"windows","osv":")" +
                        OSUtils::osVersion() + R"(","proj_id":"","report_ts":")" + ts +
                        R"(","scr":"NULL","std":"KEY","token":")" + AnalyticsCollector::token(ts, kSecret) +
                        R"(","uid":"device","ver":"3.0"})");
    EXPECT_EQ(core.token(ts).size(), 32u);
}

TEST(BatchBodyTest, DataNullDebugIdAndEmptyBatch)
{
    ZorvanCoreData core(kSecret);
    // No rows at all give an empty body, while rows of which none is usable still give a body,
    // with "data" as null.
    EXPECT_EQ(core.buildBody({}), "");
    const std::string nothing = core.buildBody({row("{}"), row("[")}, 5);
    EXPECT_NE(nothing.find(R"("data":null,"jvr")"), std::string::npos) << nothing;
    EXPECT_EQ(nothing.find("debugId"), std::string::npos);
    core.debugId = "dbg";
    const std::string debug = core.buildBody({row(R"({"a":"1"})")}, 5);
    // In key order debugId falls between data and jvr, so this text also fixes its place.
    EXPECT_NE(debug.find(R"("data":[{"a":"1"}],"debugId":"dbg","jvr")"), std::string::npos) << debug;
    // Same report time, same token.
    EXPECT_EQ(core.token("5"), ZorvanCoreData("0123456789abcdef").token("5"));
}

// A batch made now carries the program's local clock, whatever the day.
TEST(BatchBodyTest, TheReportTimeIsTheProgramsLocalClock)
{
    const u64 day = 1924992000000; // 2031-01-01 00:00 UTC
    // Declared outside the block, so that the body outlives the set clock and is examined after it
    // has ended.
    std::string body;
    {
        testsupport::SetClock clock(day);
        body = ZorvanCoreData(kSecret).buildBody({row(R"({"a":"1"})")});
    }
    Json::Value parsed;
    ASSERT_TRUE(JSONUtils::parseJSON(body, parsed)) << body;
    const u64 reported = std::stoull(parsed["report_ts"].asString());
    EXPECT_GE(reported, day);
    // A minute of slack, as the clock may run on between being set and being read.
    EXPECT_LT(reported, day + 60000);
    EXPECT_EQ(parsed["token"].asString(), AnalyticsCollector::token(parsed["report_ts"].asString(), kSecret));
}

// The standard Base64 alphabet shows the grouping and padding against known texts.
TEST(BatchEncoderTest, GroupingAndPadding)
{
    ZorvanAnEncoder encoder("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    // One byte gives two characters and "==", two give three and "=", three fill a group, and a
    // fourth starts a new one. The last case has high bytes and a zero: ff fe 00 splits into 63,
    // 63, 56, 0, hence "//4A". Its length is given because a plain literal would end at the zero.
    const struct
    {
        std::string bytes;
        std::string text;
    } cases[] = {{"M", "TQ=="}, {"Ma", "TWE="}, {"Man", "TWFu"}, {"Many", "TWFueQ=="}, {std::string("\xff\xfe\x00", 3), "//4A"}};
    for (const auto& c : cases) {
        char out[16];
        ASSERT_EQ(encoder.encodeText(reinterpret_cast<const unsigned char*>(c.bytes.data()), int(c.bytes.size()),
                                     out, sizeof(out)),
                  0);
        EXPECT_EQ(std::string(out), c.text);
    }
    char tight[8];
    // Four bytes need 8 characters and the NUL.
    EXPECT_EQ(encoder.encodeText(reinterpret_cast<const unsigned char*>("Many"), 4, tight, 8), -1);
    EXPECT_EQ(encoder.error(), "ENCODE_BUF_NOT_ENOUGH_ERROR");
}

TEST(BatchEncoderTest, RoundTripThroughGzip)
{
    const std::string alphabet = ZorvanAnalyticsConfig::defaultAlphabet();
    std::string body = R"({"data":[)";
    // 7919 shares no factor with 1000, so the 300 numbers all differ and the body is not one
    // repeated piece.
    for (int i = 0; i < 300; ++i)
        body += std::string(i ? "," : "") + R"({"cls":"click )" + std::to_string(i * 7919 % 1000) + R"(","typ":"cl"})";
    body += "]}";
    ZorvanAnEncoder encoder(alphabet);
    std::vector<char> out(body.size() * 4);
    ASSERT_EQ(encoder.encode(reinterpret_cast<const unsigned char*>(body.data()), int(body.size()), out.data(),
                             int(out.size())),
              0);
    const std::string text(out.data());
    std::string json, error;
    ASSERT_TRUE(AnalyticsCollector::decode(text, alphabet, json, error)) << error;
    EXPECT_EQ(json, body);

    // Every body begins with the gzip header bytes 31, 139, 8.
    const unsigned char gzipHead[] = {31, 139, 8};
    // Three bytes become four characters, and the terminating NUL needs a fifth.
    char head[8];
    ASSERT_EQ(encoder.encodeText(gzipHead, 3, head, sizeof(head)), 0);
    // The first four characters depend on the first three bytes alone, so they are the same
    // whatever follows in the body.
    EXPECT_EQ(text.compare(0, 4, head), 0);
}

TEST(BatchEncoderTest, OutputTooSmallForTheText)
{
    const std::string body(10000, 'a'); // compresses to a few dozen bytes
    ZorvanAnEncoder encoder(ZorvanAnalyticsConfig::defaultAlphabet());
    // Room for the compressed bytes but not for their text, which is a third longer and ends in a
    // NUL: 45 bytes would already need 61.
    std::vector<char> out(60);
    testing::internal::CaptureStdout();
    EXPECT_EQ(encoder.encode(reinterpret_cast<const unsigned char*>(body.data()), int(body.size()), out.data(),
                             int(out.size())),
              -1);
    // A text that does not fit is reported through error() only.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(encoder.error(), "ENCODE_BUF_NOT_ENOUGH_ERROR");

    // Too small even for the compressed bytes: a compression failure, reported on stdout.
    testing::internal::CaptureStdout();
    // The limit is the size passed, not the vector's. Eight bytes cannot even hold the 10-byte
    // gzip header.
    EXPECT_EQ(encoder.encode(reinterpret_cast<const unsigned char*>(body.data()), int(body.size()), out.data(), 8),
              -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "compress Error\n");
    // rfind at position 0 tests for a prefix; the code that follows it is left open.
    EXPECT_EQ(encoder.error().rfind("compression failed, deflate return: ", 0), 0u) << encoder.error();
}

} // namespace
