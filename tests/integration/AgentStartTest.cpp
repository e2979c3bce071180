// A second start of the workbench keeps what the first one set up before the server
// answers again.
#include "AgentTest.h"

#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"

#include <QDir>
#include <QDirIterator>

using namespace e2e;

namespace {

const char kPackagePath[] = "/files/emoji/emojihd.zip";

// The installed small-emoji package folders under the data root that hold pictures.
std::vector<std::string> smallEmojiFolders(const std::string& root)
{
    std::vector<std::string> found;
    QDirIterator it(QString::fromStdString(root), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // A folder counts once its 2x subfolder exists, so a package folder created but not yet
        // unpacked is passed over. The walk goes through all levels under the root, wherever the
        // user's folder lies.
        if (it.fileName().startsWith(QStringLiteral("small_")) && QDir(path + QStringLiteral("/2x")).exists())
            found.push_back(path.toStdString());
    }
    return found;
}

class AgentStartTest : public AgentTest
{
protected:
    void support(const Json::Value& script)
    {
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = JSONUtils::stringFromJSON(script);
        ASSERT_EQ(200, server->answerAs("/support/script", exchange).status);
    }
    // Counts over the whole life of the server, which restartAgent leaves running, so the total
    // covers both starts of the agent.
    std::size_t packageDownloads() const
    {
        std::size_t count = 0;
        for (const devserver::HttpExchange& request : server->httpRequests())
            count += request.method == "GET" && request.path == kPackagePath ? 1 : 0;
        return count;
    }
};

} // namespace

TEST_F(AgentStartTest, TheSmallEmojiPackageOutlivesARestartWhoseConfigurationIsLate)
{
    Json::Value config(Json::objectValue);
    config["syncSmallEmojis"] = "true";
    config["redPacketSwitchToB"] = "1";
    config["enableBlacklistAbility"] = "1";
    Json::Value script(Json::objectValue);
    script["config"] = config;
    support(script);
    ASSERT_TRUE(loginAndSync());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return smallEmojiFolders(data).size() == 1; }, 20000));
    EXPECT_EQ(packageDownloads(), 1u);
    const std::string folder = smallEmojiFolders(data).front();

    // The next start's configuration answer does not come while the test looks.
    Json::Value held(Json::objectValue);
    held["faults"][0]["call"] = "talloWorkbenchConfig";
    held["faults"][0]["kind"] = "silence";
    support(held);
    // Taken before the restart: a count above it proves that the second start has asked, and not
    // that the first one had.
    const int asked = server->gatewayCalls("talloWorkbenchConfig");
    restartAgent();
    ASSERT_TRUE(loginAndSync());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return server->gatewayCalls("talloWorkbenchConfig") > asked; }));
    // The result is dropped on purpose: running out the 1500 ms is the good case. The wait gives a
    // wrong removal time to happen before the checks below look.
    testsupport::pumpUntil([&] { return !QDir(QString::fromStdString(folder)).exists(); }, 1500);
    EXPECT_TRUE(QDir(QString::fromStdString(folder)).exists());
    // Comparing the whole list catches a second folder as well as a changed path. With the
    // download count still 1, the folder is the first start's own and not a fresh copy.
    EXPECT_EQ(smallEmojiFolders(data), std::vector<std::string>{folder});
    EXPECT_EQ(packageDownloads(), 1u);
}
