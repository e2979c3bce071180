// The browser library's outside links while the host workbench's channel is open.
#include "ChannelFixture.h"
#include "common/TestSupport.h"
#include "common/UrlCatcher.h"
#include "vorq_browser/VORQBrowser.h"

using ipctest::ChannelStartTest;

TEST_F(ChannelStartTest, OutsideLinksGoToTheHostAndNeverToTheSystemBrowser)
{
    ASSERT_TRUE(startChannel());
    ASSERT_TRUE(channel->isSupported());
    UrlCatcher catcher({QStringLiteral("http"), QStringLiteral("https")});
    vorq::VORQBrowser::Instance()->OpenOutSideUrl(QStringLiteral("shop.zorvan.com/a?b=1"), true);
    vorq::VORQBrowser::Instance()->OpenOutSideUrl(QStringLiteral("file:///etc/passwd"), true);
    ASSERT_TRUE(host->waitMessages("OpenUrl", 1));
    const Json::Value arguments = host->messages("OpenUrl")[0]["arguments"];
    EXPECT_EQ(arguments[0].asString(), "https://shop.zorvan.com/a?b=1");
    EXPECT_TRUE(arguments[1].asBool());
    testsupport::pumpFor(300);
    EXPECT_EQ(host->messages("OpenUrl").size(), 1u);
    EXPECT_TRUE(catcher.opened.isEmpty());
}
