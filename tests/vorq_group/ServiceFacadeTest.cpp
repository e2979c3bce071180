// The group service facade: what each operation hands the module, what its callback is
// told on the main thread, the text splitter, and the configured request time-out and
// the core object's getter of a started core.
#include "FrontTestSupport.h"

#include "GroupTestSupport.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/CoreTestSupport.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_core/inner/GroupServicePrivate.h"
#include "vorq_network/TCPClient.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using grouptest::Calls;
using grouptest::ProcessorScript;
using grouptest::RecordingProcessor;

QGroupMemberInfo memberInfo(const QString& app, const QString& pin, const QString& nickname)
{
    QGroupMemberInfo m;
    m.app = app;
    m.pin = pin;
    m.nickname = nickname;
    m.joinTime = 99; // never handed on
    return m;
}

class GroupServiceFacadeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainQueue::startQueue();
        context = std::make_shared<CoreContext>();
        auto d = std::make_shared<GroupServicePrivate>(context);
        d->init(RecordingProcessor::factory(calls, script));
        service = std::make_unique<GroupService>(d);
    }
    void TearDown() override
    {
        service.reset();
        context.reset();
    }

    bool settle() { return grouptest::drain(*context->groupModule()); }

    std::shared_ptr<Calls> calls = std::make_shared<Calls>();
    std::shared_ptr<ProcessorScript> script = std::make_shared<ProcessorScript>();
    std::shared_ptr<CoreContext> context;
    std::unique_ptr<GroupService> service;
};

GroupService::ResultCallback told(std::shared_ptr<Calls> calls)
{
    return [calls](int code, const QString& message) {
        calls->add(std::string(MainQueue::isMainThread() ? "main " : "elsewhere ") + std::to_string(code) + " "
                   + message.toStdString());
    };
}

} // namespace

// Members without a pin are left out of lists, but a removal always names one member;
// the processor hears each operation once with the converted arguments, and the
// callback is told on the main thread.
TEST_F(GroupServiceFacadeTest, OperationsHandTheModuleTheirConvertedArguments)
{
    const QGroupMemberInfo colleague = memberInfo("im.waiter", "agent_02", "Second");
    const QGroupMemberInfo noPin = memberInfo("im.waiter", "", "Nobody");
    QGroupInfo group;
    group.pin = "g1";
    group.nickname = "Name";
    group.intro = "Intro";
    group.notice = "Notice";
    group.autoReply = "Reply";
    group.sCode = "42";
    group.canSearch = 1;
    group.approvalRule = "Rule";
    group.ownerPin = "never sent";
    auto results = std::make_shared<Calls>();
    struct Case {
        std::function<void()> call;
        const char* line;
    };
    const Case cases[] = {
        {[&] {
             service->createGroup(group, {noPin, colleague}, told(results));
         },
         "createGroup 1 Name|Intro|Notice|42 [im.waiter/agent_02/Second t0]"},
        {[&] {
             service->createGroup("Name", "42", {colleague, noPin}, told(results));
         },
         "createGroup 1 Name|||42 [im.waiter/agent_02/Second t0]"},
        {[&] {
             service->inviteMembers("g1", {noPin, colleague}, told(results));
         },
         "inviteMembers g1 [im.waiter/agent_02/Second t0]"},
        {[&] { service->deleteMember(3, "g1", noPin, told(results)); }, "deleteMember 3 g1 [// t0]"},
        {[&] { service->deleteMember(3, "g1", colleague, told(results)); },
         "deleteMember 3 g1 [im.waiter/agent_02/Second t0]"},
        {[&] { service->changeGroupAdmin("g1", 2, colleague, told(results)); },
         "changeGroupAdmin g1 2 im.waiter/agent_02/Second"},
        {[&] { service->modifyGroup(group, 0x90, told(results)); },
         "modifyGroup g1 Name|Intro|Notice|Reply|42|1|Rule 144"},
        {[&] { service->modifyGroupBanned("g1", 2, "vi.buyer", "b1", told(results)); },
         "modifyGroupBanned g1 2 [vi.buyer/b1/ t0]"},
        {[&] { service->modifyGroupBanned("g1", 1, "vi.buyer", "", told(results)); }, "modifyGroupBanned g1 1 []"},
        {[&] { service->modifyMemberNickname("g1", "Alias", told(results)); }, "modifyMemberNickname g1 Alias"},
        {[&] { service->quitGroup(2, "s1", told(results)); }, "quitGroup 2 s1"},
        {[&] { service->deleteGroup("g1", told(results)); }, "deleteGroup g1"},
        {[&] { service->saleGroupSwitch(true); }, "saleGroupSwitch on"},
        {[&] { service->groupInfo(2, "s1", nullptr); }, "groupInfo 1 2 s1"},
        // Asked even without a callback.
        {[&] { service->queryGroupMember(7, "g1", nullptr); }, "queryGroupMember g1"},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        c.call();
        expected.push_back(c.line);
    }
    // Never asked without a callback.
    service->loadAllGroup(1, nullptr);
    service->searchGroupMember("g1", "", 100, nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(calls->all(), expected);
    EXPECT_EQ(results->all(), std::vector<std::string>(12, "main 1 "));
}

TEST_F(GroupServiceFacadeTest, ReadsAnswerConvertedValuesThatTheReceiverOwns)
{
    {
        std::lock_guard<std::mutex> lock(script->mutex);
        script->identity = 2;
        GroupMember twin = grouptest::makeMember("g1", "a");
        script->members = {grouptest::makeMember("g1", "a", 2), twin, grouptest::makeMember("g1", "b")};
        script->normalTeams = {grouptest::makeTeam(1, "0", 1), grouptest::makeTeam(1, "", 2)};
        GroupModel g = grouptest::makeGroup("g1");
        g.teamID = "0";
        script->normalGroups = {{"0", {g}}};
    }
    auto told = std::make_shared<Calls>();
    service->queryGroupMember(0, "g1", [told](const QString& id, int identity, const QMap<QString, bool>& pins) {
        told->add("pins " + id.toStdString() + " " + std::to_string(identity) + " "
                  + pins.keys().join(",").toStdString());
    });
    service->searchGroupMember("g1", "", 100,
                               [told](const QString& id, int identity, const QVector<QGroupMemberInfo*>& members) {
                                   std::string line = "members " + id.toStdString() + " " + std::to_string(identity);
                                   for (const QGroupMemberInfo* m : members)
                                       line += " " + m->pin.toStdString() + "/" + std::to_string(m->identity);
                                   told->add(line);
                                   qDeleteAll(members);
                               });
    service->loadAllGroup(
        1, [told](const QVector<QTeamInfo*>& teams, const QMap<QString, QVector<QGroupInfo*>>& groups) {
            std::string line = "teams";
            for (const QTeamInfo* t : teams)
                line += " " + t->teamID.toStdString() + "/" + t->teamName.toStdString();
            for (auto it = groups.begin(); it != groups.end(); ++it)
                for (const QGroupInfo* g : it.value())
                    line += " " + it.key().toStdString() + ":" + g->pin.toStdString() + "/" + g->nickname.toStdString();
            told->add(line);
            qDeleteAll(teams);
            for (const auto& list : groups)
                qDeleteAll(list);
        });
    service->joinInGroup("g7", "42", "search", [told](int code, const QString& message, const QGroupInfo& group) {
        told->add("joined " + std::to_string(code) + " " + message.toStdString() + " " + group.pin.toStdString() + "/"
                  + group.nickname.toStdString() + "/" + std::to_string(group.flag));
    });
    ASSERT_TRUE(settle());
    EXPECT_EQ(told->all(),
              (std::vector<std::string>{"pins g1 2 a,b", "members g1 2 a/2 a/0 b/0", "teams 0/team 0 0:g1/group g1",
                                        "joined 1 welcome g7/joined g7/3"}));
    EXPECT_EQ(calls->all(),
              (std::vector<std::string>{"queryGroupMember g1", "searchGroupMember g1  100", "loadAllGroup 1",
                                        "joinInGroup g7 42 search"}));
}

// Emoji codes are "#E-" with one of a, b, j, n, s and two digits; a limit cuts after
// the code at which the texts' bytes plus two per code reach it.
TEST(GroupServiceText, ParseTextConentSplitsEmojiCodes)
{
    struct Case {
        const char* text;
        int limit;
        const char* parts;
    };
    const Case cases[] = {
        {"ab#E-s01cd", 0, R"([{"content":"ab","type":1},{"content":"#E-s01","type":2},{"content":"cd","type":1}])"},
        {"ab#E-s01cd", 3, R"([{"content":"ab","type":1},{"content":"#E-s01","type":2}])"},
        {"ab#E-s01cd", 5, R"([{"content":"ab","type":1},{"content":"#E-s01","type":2},{"content":"cd","type":1}])"},
        {"no codes at all", 2, R"([{"content":"no codes at all","type":1}])"},
        {"#E-x01 is no code", 0, R"([{"content":"#E-x01 is no code","type":1}])"},
        {"", 0, "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " limit " + std::to_string(c.limit));
        Json::Value parts(Json::arrayValue);
        EXPECT_TRUE(GroupService::parseTextConent(QString::fromUtf8(c.text), c.limit, parts));
        EXPECT_EQ(grouptest::text(parts), grouptest::text(grouptest::json(c.parts)));
    }
}

// The group requests of a started core wait the configured time-out.
TEST(GroupServiceCore, TheConfiguredTimeOutReachesTheGroupNetwork)
{
    MainQueue::startQueue();
    auto server = std::make_unique<devserver::DevServer>();
    ASSERT_TRUE(server->start());
    QTemporaryDir root;
    CoreConfig config;
    coretest::useLoopbackEndpoints(config);
    config.dataRoot = root.path().toStdString();
    config.tcpServer = "127.0.0.1";
    config.tcpPort = server->imPort();
    config.groupRequestTimeoutSec = 1;
    auto context = std::make_shared<CoreContext>();
    context->initContext(config);

    // The configured time-out reaches the network of a module the service makes.
    std::shared_ptr<TCPClient> client = context->tcpClient();
    ASSERT_TRUE(client);
    ASSERT_TRUE(testsupport::connectAgent(*client, *server));
    server->silence("group_get");
    auto calls = std::make_shared<Calls>();
    auto script = std::make_shared<ProcessorScript>();
    script->groupInfoOverNetwork = true;
    auto d = std::make_shared<GroupServicePrivate>(context);
    d->init(RecordingProcessor::factory(calls, script));
    auto told = std::make_shared<Calls>();
    d->requestGroupInfo(0, 1, "g1", [told](int identity, const QGroupInfo& group) {
        told->add(std::to_string(identity) + " " + group.pin.toStdString());
    });
    EXPECT_TRUE(told->waitFor(1, 8000));
    EXPECT_EQ(told->all(), (std::vector<std::string>{"0 g1"}));
    EXPECT_EQ(calls->all(), (std::vector<std::string>{"groupInfo 0 1 g1", "group_get answered -1"}));

    d.reset();
    context->quitApp();
    client->closeConnect();
}

TEST(GroupServiceCore, TheCoreObjectHandsOutTheGroupServiceOnceStarted)
{
    VORQCore core;
    EXPECT_FALSE(core.groupService());
    QTemporaryDir root;
    CoreConfig config;
    coretest::useLoopbackEndpoints(config);
    config.dataRoot = root.path().toStdString();
    core.initCore(config);
    EXPECT_TRUE(core.groupService());
    core.quitApp();
}
