// The agent's groups end to end: the login loads the teams and their groups into
// Group.db, and the global search finds them there.
#include "AgentTest.h"

#include "common/Inbox.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/SearchTypes.h"
#include "vorq_core/VORQCore.h"

namespace e2e {
namespace {

using AgentGroupTest = AgentTest;

TEST_F(AgentGroupTest, TheLoginLoadsTheGroupsAndTheSearchFindsThem)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = R"({"clear": true, "labels": [{"labelId": "1", "name": "Default", "seq": 1}],
        "groups": [{"gid": "g7", "name": "Spring sale", "flag": 3, "labelId": "1"},
                   {"gid": "g8", "name": "Autumn", "flag": 3, "labelId": "1"}]})";
    ASSERT_EQ(200, server->answerAs("/group/script", exchange).status);

    auto found = std::make_shared<testsupport::Inbox<std::string>>();
    auto* observer = new QSearchObserver;
    observer->groupResult = [found](const QVector<QSearchInfo*>& results) {
        std::string line;
        for (const QSearchInfo* entry : results)
            line += (line.empty() ? "" : ",") + entry->pin.toStdString() + " " + entry->showName.toStdString();
        found->add(line);
        qDeleteAll(results);
    };
    const int registration = agent->core()->addSearchObserver(observer);
    ASSERT_TRUE(loginAndSync());
    ASSERT_TRUE(waitReceived("get_groups", 1));

    // The groups arrive in a push after the login; ask until they are stored.
    const bool foundIt = testsupport::pumpUntil([&] {
        const std::size_t before = found->size();
        agent->core()->search(4, "spring");
        return found->waitFor(before + 1) && found->at(before) == "g7 Spring sale";
    });
    EXPECT_TRUE(foundIt) << (found->size() ? found->all().back() : std::string("nothing told"));
    agent->core()->removeSearchObserver(registration);
}

} // namespace
} // namespace e2e
