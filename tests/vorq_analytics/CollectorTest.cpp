/*
 * Posts one text after another to an analytics collector running on a local test server and
 * compares the HTTP status of each answer with the one expected. The helpers build those texts:
 * batch() writes the JSON, encoded() runs the full encoder over it, and encodedRaw() runs the text
 * step alone. post() turns the asynchronous client call into a blocking one, so the uploads the
 * collector records stand in the order of the cases.
 */
#include "AnalyticsTestSupport.h"

#include "devserver/DevServer.h"
#include "vorq_analytics/ZorvanAnalyticsConfig.h"
#include "vorq_analytics/inner/ZorvanAnEncoder.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/HttpRequest.h"
#include "vorq_network/HttpResponse.h"

#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <vector>

using devserver::AnalyticsCollector;

namespace {

std::string encoded(const std::string& json)
{
    ZorvanAnEncoder encoder(ZorvanAnalyticsConfig::defaultAlphabet());
    std::vector<char> out(json.size() * 4 + 64);
    // A non-zero result is a failure, and the helper then gives an empty text instead of a
    // half-filled buffer.
    if (encoder.encode(reinterpret_cast<const unsigned char*>(json.data()), int(json.size()), out.data(),
                       int(out.size())) != 0)
        return std::string();
    // The string is built up to the first NUL. The vector starts zeroed, so whatever part the
    // encoder leaves unwritten ends the text.
    return out.data();
}

// The text step alone over bytes that are no gzip stream.
std::string encodedRaw(const std::string& bytes)
{
    ZorvanAnEncoder encoder(ZorvanAnalyticsConfig::defaultAlphabet());
    std::vector<char> out(bytes.size() * 2 + 8);
    encoder.encodeText(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()), out.data(),
                       int(out.size()));
    return out.data();
}

// The token goes in as raw JSON, so the caller brings the quotes. That lets one case pass an
// object where a string belongs.
std::string batch(const std::string& token)
{
    return R"({"data":[{"typ":"cl"}],"report_ts":"5","std":"KEY","token":)" + token + "}";
}

// Posts a text as the library does and answers the HTTP status.
int post(const std::string& url, const std::string& text, const std::string& appKey)
{
    // -1 means no answer yet. A missing response is stored as 0, which also ends the wait below.
    std::atomic<int> status{-1};
    HttpClient::postBuryingPoint(
        url, text, [appKey](HttpRequest& request) { request.appendHeader("Zorvan-STD", appKey); },
        [&status](std::shared_ptr<HttpResponse> response) { status = response ? response->status : 0; });
    antest::waitFor([&status] { return status >= 0; });
    return status;
}

// The stand-in's collector keeps only batches it could decode whose token and key
// check out, and answers every other text with an error without falling over.
TEST(CollectorTest, RefusesWhatDoesNotDecodeOrCheckOut)
{
    devserver::DevServer server;
    ASSERT_TRUE(server.start());
    auto collector = AnalyticsCollector::install(server);
    // The token is computed over "5", the same value batch() writes as report_ts; with another
    // value the accepted case would not check out.
    const std::string good = "\"" + AnalyticsCollector::token("5", ZorvanAnalyticsConfig::defaultTokenSecret()) + "\"";
    // The accepted case must stay last: the checks after the loop expect an error on all uploads
    // before the last one.
    const struct
    {
        const char* what;
        std::string text;
        std::string header;
        int status;
    } cases[] = {
        {"length", "abc", "KEY", 400},
        {"alphabet", "!!!!", "KEY", 400},
        {"no gzip", encodedRaw("plain bytes!"), "KEY", 400},
        {"no JSON", encoded("not json"), "KEY", 400},
        {"wrong secret", encoded(batch("\"" + AnalyticsCollector::token("5", "0000000000000000") + "\"")), "KEY", 403},
        {"token not text", encoded(batch(R"({"a":1})")), "KEY", 403},
        {"key header", encoded(batch(good)), "OTHER", 403},
        {"accepted", encoded(batch(good)), "KEY", 200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(post(collector->collectorUrl(), c.text, c.header), c.status) << c.what;

    const auto uploads = collector->uploads();
    // Refused texts are recorded too, so there is one upload for each case.
    ASSERT_EQ(uploads.size(), std::size(cases));
    for (size_t i = 0; i + 1 < uploads.size(); ++i) {
        EXPECT_FALSE(uploads[i].error.empty()) << cases[i].what;
        EXPECT_TRUE(uploads[i].body.isNull()) << cases[i].what;
    }
    EXPECT_EQ(uploads.back().error, "");
    ASSERT_EQ(collector->events().size(), 1u);
    EXPECT_EQ(collector->events()[0]["typ"].asString(), "cl");
}

} // namespace
