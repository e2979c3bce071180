#include "GroupWindowsTest.h"

#include "common/TestSupport.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"

#include <memory>

void GroupWindowsTest::TearDown()
{
    Json::Value clear(Json::objectValue);
    clear["clear"] = true;
    postScript("/group/script", clear);
    postScript("/group/sale/script", clear);
    WorkbenchTest::TearDown();
}

int GroupWindowsTest::postScript(const char* path, const Json::Value& body)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(body);
    return standIn().answerAs(path, exchange).status;
}

QString GroupWindowsTest::agentApp()
{
    return VORQCore::shareInstance()->currentUser().app;
}

Json::Value GroupWindowsTest::rosterItem(const QString& pin, const char* alias, const char* identity,
                                         const QString& app)
{
    Json::Value item(Json::objectValue);
    item["user"]["app"] = (app.isEmpty() ? agentApp() : app).toStdString();
    item["user"]["pin"] = pin.toStdString();
    if (*alias)
        item["alias"] = alias;
    if (*identity)
        item["identity"] = identity;
    return item;
}

void GroupWindowsTest::loadGroup(const char* gid, const char* agentIdentity, const std::vector<Json::Value>& members,
                                 const Json::Value& groupFields, int groupType)
{
    const QUserInfo& agent = VORQCore::shareInstance()->currentUser();
    Json::Value script(Json::objectValue);
    Json::Value group = groupFields.isObject() ? groupFields : Json::Value(Json::objectValue);
    group["gid"] = gid;
    if (!group.isMember("name"))
        group["name"] = "Group " + std::string(gid);
    group["flag"] = 3;
    script["groups"].append(group);
    Json::Value& roster = script["rosters"][gid];
    roster["ver"] = ++m_version;
    roster["items"].append(rosterItem(agent.pin, "Me", agentIdentity));
    for (const Json::Value& member : members)
        roster["items"].append(member);
    ASSERT_EQ(postScript("/group/script", script), 200);
    // As the detail window does: the registration asks for the group and its roster.
    auto* observer = new QGroupObserver;
    auto loaded = std::make_shared<int>(-1);
    observer->groupMembersChanged = [loaded](const QString&, int, const QVector<QGroupMemberInfo*>& stored) {
        *loaded = stored.size();
        qDeleteAll(stored);
    };
    auto service = VORQCore::shareInstance()->groupService();
    service->addGroupObserver(3, groupType, gid, observer, false);
    const int expected = 1 + static_cast<int>(members.size());
    const bool stored = testsupport::pumpUntil([&] { return *loaded == expected; }, 15000);
    service->removeGroupObserver(gid, observer);
    ASSERT_TRUE(stored) << *loaded << " of " << expected;
}

int GroupWindowsTest::pushGroup(const char* type, const Json::Value& body)
{
    Json::Value push(Json::objectValue);
    push["type"] = type;
    push["body"] = body;
    return postScript("/group/push", push);
}

std::string GroupWindowsTest::storedPins(const char* gid, const QString& key)
{
    auto pins = std::make_shared<std::string>();
    auto done = std::make_shared<bool>(false);
    VORQCore::shareInstance()->groupService()->searchGroupMember(
        gid, key, 0, [pins, done](const QString&, int, const QVector<QGroupMemberInfo*>& members) {
            for (const QGroupMemberInfo* member : members)
                *pins += (pins->empty() ? "" : " ") + member->pin.toStdString();
            qDeleteAll(members);
            *done = true;
        });
    testsupport::pumpUntil([done] { return *done; });
    return *pins;
}

std::vector<Json::Value> GroupWindowsTest::sent(const char* type)
{
    std::vector<Json::Value> packets;
    for (const Json::Value& packet : standIn().received()) {
        if (packet["type"].asString() == type)
            packets.push_back(packet);
    }
    return packets;
}

std::vector<std::string> GroupWindowsTest::saleCalls(const std::vector<const char*>& keys)
{
    devserver::HttpExchange exchange;
    exchange.method = "GET";
    Json::Value answer;
    JSONUtils::parseJSON(standIn().answerAs("/group/sale/calls", exchange).body, answer);
    std::vector<std::string> calls;
    for (const Json::Value& call : answer["calls"]) {
        std::string line = call["uri"].asString();
        for (const char* key : keys) {
            if (call.isMember(key))
                line += std::string(" ") + key + "=" + call[key].asString();
        }
        calls.push_back(line);
    }
    return calls;
}
