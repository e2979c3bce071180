// The recent contacts over the day scripts/run gives the stand-in, across a second start
// over the same files: the list is newest first by the time each row shows.
#include "AgentTest.h"

#include "agent/AgentChat.h"
#include "common/SetClock.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace e2e {
namespace {

const u64 kMinute = 60000;

class RecentContactsTest : public AgentTest
{
protected:
    // The stand-in's day as the run's preparation gives it to each start of the folder;
    // the day's time.
    u64 layDay(devserver::DevServer& standIn)
    {
        const u64 day = agent::folderDayTime(app, TimeCorrector::currentTimestamp());
        for (const Json::Value& step : agent::dayScript(day, agent->config())) {
            devserver::HttpExchange exchange;
            exchange.method = "POST";
            exchange.path = step["path"].asString();
            exchange.body = JSONUtils::stringFromJSON(step["body"]);
            EXPECT_EQ(200, standIn.answerAs(exchange.path, exchange).status) << exchange.path;
        }
        return day;
    }

    agent::SessionLine row(const std::string& pin) const
    {
        for (const agent::SessionLine& line : agent->list(3))
            if (line.pin == pin)
                return line;
        return agent::SessionLine();
    }

    // The pins of the rows and the times they show, in the list's order.
    static std::string describe(const std::vector<QSessionInfo>& rows)
    {
        std::string text;
        for (const QSessionInfo& info : rows)
            text += info.pin.toStdString() + " " + std::to_string(info.lastTimestamp) + "; ";
        return text;
    }
};

TEST_F(RecentContactsTest, AreNewestFirstByTheirShownTimesAtASecondStartOverTheSameFiles)
{
    const u64 day = layDay(*server);
    ASSERT_TRUE(loginAndSync());
    // cust3 writes again after the day's messages: its row is the newest.
    Json::Value script(Json::objectValue);
    script["push"] = true;
    script["messages"].append(agent::customerMessage("cust3", "cust3-again", "text", "还在吗？", day + kMinute));
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(script);
    ASSERT_EQ(200, server->answerAs("/chat/script", exchange).status);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return row("cust3").lastTimestamp == day + kMinute; }))
        << row("cust3").lastTimestamp;

    // The second start, an hour later, over the same files and with a new stand-in, as
    // scripts/run --data starts one.
    const testsupport::SetClock later(TimeCorrector::currentTimestamp() + 60 * kMinute);
    auto second = std::make_unique<devserver::DevServer>();
    ASSERT_TRUE(second->start());
    agent::StandInPorts ports;
    ports.im = second->imPort();
    ports.http = second->httpPort();
    ASSERT_TRUE(agent::writeTesterFile(app, ports, "debug", timings, chatSettings));
    restartAgent();
    server = std::move(second);
    layDay(*server);
    ASSERT_TRUE(loginAndSync());
    ASSERT_TRUE(waitReceived("chat_session_log", 1));
    testsupport::pumpFor(testsupport::slowed(1000));
    // The agent opens the recent contacts: the page listens to the list from then on.
    auto shown = std::make_shared<std::vector<QSessionInfo>>();
    auto told = std::make_shared<int>(0);
    auto sessions = agent->core()->sessionService();
    ASSERT_TRUE(sessions);
    const u64 token = sessions->addSessionListListener(3, [shown, told](std::vector<QSessionInfo> rows, int, int) {
        *shown = std::move(rows);
        ++*told;
    });
    ASSERT_NE(0u, token);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return *told > 0; }));
    // A refresh the start's consultation log asked for comes half a second after it.
    testsupport::pumpFor(testsupport::slowed(1500));
    sessions->removeSessionListListener(3, token);
    ASSERT_EQ(3u, shown->size()) << describe(*shown);
    EXPECT_TRUE(std::is_sorted(shown->begin(), shown->end(), [](const QSessionInfo& a, const QSessionInfo& b) {
        return a.lastTimestamp > b.lastTimestamp;
    })) << describe(*shown);
    EXPECT_EQ("cust3", shown->front().pin.toStdString()) << describe(*shown);
}

// The folder's day is its first start's; a kept day that cannot be read gives way to a
// new one, kept from then on.
TEST(FolderDay, IsTheFirstStartsAndANewOneWhenTheKeptOneIsUnreadable)
{
    coretest::TempFolder folder;
    const std::string app = folder.path();
    EXPECT_EQ(1000u, agent::folderDayTime(app, 1000));
    EXPECT_EQ(1000u, agent::folderDayTime(app, 5000));
    for (const char* kept : {"", "not json", "{\"time\": \"1000\"}", "{\"time\": 0}", "[1000]"}) {
        coretest::writeFile(folder.path("day.json"), kept);
        EXPECT_EQ(7000u, agent::folderDayTime(app, 7000)) << kept;
        EXPECT_EQ(7000u, agent::folderDayTime(app, 9000)) << kept;
    }
}

} // namespace
} // namespace e2e
