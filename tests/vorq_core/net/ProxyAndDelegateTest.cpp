#include "NetFixture.h"

#include "vorq_core/inner/CoreDelegate.h"
#include "vorq_core/inner/CoreNetwork.h"
#include "vorq_core/inner/ProxyRecord.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/NetworkProxy.h"

#include <gtest/gtest.h>

using coretest::Inbox;

TEST(ProxyRecord, StoredTextAndLayerValue)
{
    const ProxyRecord none = ProxyRecord::fromStoredText("");
    EXPECT_EQ(none.type, 0);
    EXPECT_EQ(none.toNetworkProxy(), NetworkProxy());
    for (const char* bad : {"{", "[1,2]", "\"text\"", "17"})
        EXPECT_EQ(ProxyRecord::fromStoredText(bad).toNetworkProxy(), NetworkProxy()) << bad;

    ProxyRecord socks;
    socks.type = 1;
    socks.host = "127.0.0.1";
    socks.port = 1080;
    socks.userName = "user";
    socks.password = "s3cret-pass";
    std::string stored;
    ASSERT_TRUE(socks.toStoredText(stored));
    EXPECT_EQ(stored.find("s3cret-pass"), std::string::npos) << "the password is kept protected";
    const ProxyRecord back = ProxyRecord::fromStoredText(stored);
    EXPECT_EQ(back.type, 1);
    EXPECT_EQ(back.host, "127.0.0.1");
    EXPECT_EQ(back.port, 1080);
    EXPECT_EQ(back.userName, "user");
    EXPECT_EQ(back.password, "s3cret-pass");
    EXPECT_EQ(back.toNetworkProxy().type, NetworkProxy::Socks5);
    EXPECT_EQ(back.toNetworkProxy().password, "s3cret-pass");

    ProxyRecord http = socks;
    http.type = 2;
    EXPECT_EQ(http.toNetworkProxy().type, NetworkProxy::Http);
    ProxyRecord off = socks;
    off.type = 0;
    std::string offText = "x";
    EXPECT_TRUE(off.toStoredText(offText));
    EXPECT_EQ(offText, "");

    // An unknown type keeps the layer's default type but carries the rest; the stored
    // type is read back as stored.
    const ProxyRecord odd =
        ProxyRecord::fromStoredText(R"({"type":3,"host":"proxy.lan","port":"8080","userName":"u","pwd":""})");
    EXPECT_EQ(odd.type, 3);
    const NetworkProxy value = odd.toNetworkProxy();
    EXPECT_EQ(value.type, NetworkProxy::None);
    EXPECT_EQ(value.host, "proxy.lan");
    EXPECT_EQ(value.port, 8080);
    EXPECT_EQ(value.userName, "u");
    EXPECT_EQ(ProxyRecord::fromStoredText(R"({"type":5})").type, 5);

    // A password stored in the clear (or under another user's key) is no password.
    EXPECT_EQ(ProxyRecord::fromStoredText(R"({"type":1,"pwd":"plain"})").password, "");
}

namespace {

class RecordingTracking : public ICoreTracking
{
public:
    void performance(const std::string& level, const std::string& kind, const std::string& text,
                     const std::string& extra) override
    {
        events.add("perf " + level + " " + kind + " " + text + " [" + extra + "]");
    }
    void sendTcpConnect(const std::string& traceId, u64 attempt, int result, int tls, u64 startMs, u64 endMs,
                        const std::string& detail) override
    {
        events.add("tcp " + traceId + " " + std::to_string(attempt) + " " + std::to_string(result) + " "
                   + std::to_string(tls) + " " + std::to_string(startMs) + " " + std::to_string(endMs) + " "
                   + detail);
    }
    void sendZpqInterfaceException(int kind, const QString& name, const QString& detail,
                                   const QString& extra) override
    {
        events.add("exception " + std::to_string(kind) + " " + (name + " " + detail + " " + extra).toStdString());
    }
    Inbox<std::string> events;
};

} // namespace

TEST(CoreDelegate, ForwardsToTheTrackingServiceWhenThereIsOne)
{
    auto tracking = std::make_shared<RecordingTracking>();
    std::shared_ptr<ICoreTracking> current;
    CoreDelegate delegate([&current] { return current; });
    delegate.performanceLog(0, "a", "b"); // no tracking service: dropped
    current = tracking;
    delegate.performanceLog(0, "a", "b");
    delegate.performanceLog(1, "a", "b");
    delegate.performanceLog(-3, "a", "b");
    delegate.tcpConnectPoint("trace", 2, 0, 1, 10, 20, "host");
    delegate.interfaceException(101, "gw", "\xe5\xa4\xb1\xe8\xb4\xa5", "x");
    EXPECT_EQ(tracking->events.all(),
              (std::vector<std::string>{"perf INFO a b []", "perf ERROR a b []", "perf ERROR a b []",
                                        "tcp trace 2 0 1 10 20 host",
                                        "exception 101 gw \xe5\xa4\xb1\xe8\xb4\xa5 x"}));
    CoreDelegate empty(nullptr);
    empty.performanceLog(0, "a", "b");
}

TEST(PublicAddress, OnlyAnAddressIsAccepted)
{
    struct Row
    {
        int code;
        const char* text;
        const char* accepted; // null: refused
    };
    const Row table[] = {
        {0, "203.0.113.7", "203.0.113.7"},
        {0, "203.0.113.7\n", "203.0.113.7"},
        {0, "2001:db8::1", "2001:db8::1"},
        {0, "::1", "::1"},
        {2, "203.0.113.7", nullptr},
        {0, "", nullptr},
        {0, "<html>x</html>", nullptr},
        {0, "localhost", nullptr},
        {0, "999.1.1.1", nullptr},
        {0, "10.1", nullptr},
        {0, "1.2.3.4; rm -rf", nullptr},
        {0, "2001:db8:0:0:0:0:0:1", nullptr}, // 20 characters: too long for the service
    };
    for (const auto& row : table) {
        HttpResponse response;
        response.code = row.code;
        response.text = row.text;
        std::string address = "kept";
        EXPECT_EQ(CoreNetwork::publicAddressOf(response, address), row.accepted != nullptr) << row.text;
        EXPECT_EQ(address, row.accepted ? row.accepted : "kept") << row.text;
    }
}

class PublicAddressQuery : public coretest::StandInTest
{
};

TEST_F(PublicAddressQuery, AgainstTheStandIn)
{
    Inbox<std::string> accepted;
    CoreNetwork::queryPublicAddress(server->httpBase() + "/ip/", accepted.adder());
    ASSERT_TRUE(accepted.waitFor(1));
    EXPECT_EQ(accepted.at(0), "127.0.0.1");

    server->route("GET", "/ip/", [](const devserver::HttpExchange&) {
        return devserver::HttpAnswer::text("<b>oops</b>");
    });
    CoreNetwork::queryPublicAddress(server->httpBase() + "/ip/", accepted.adder());
    testsupport::pumpFor(500);
    EXPECT_EQ(accepted.size(), 1u);
}
