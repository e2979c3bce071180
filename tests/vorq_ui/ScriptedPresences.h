#pragma once

#include "ContactsStandIn.h"

#include "common/ParsedJson.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

// The organisation the transfer and agent selector cases script: alice online, bob busy,
// carol offline, as the stored tree reads it.
namespace presencetest {

inline constexpr const char* kScripted = "After-sales[alice:1 bob:3 carol:6 ]Night shift[]";

// The stored organisation as one line: "name[agent:status ...]" per group ("name[agent ...]"
// without the presences).
inline std::string storedOrganisation(bool presences = true)
{
    auto text = std::make_shared<std::string>();
    auto done = std::make_shared<bool>(false);
    VORQCore::shareInstance()->userService()->queryOrgs(
        false, false,
        [text, done, presences](const QVector<QAdvisoryGroup*>& groups, const QMap<QString, QVector<QUserInfo*>>& members) {
            for (const QAdvisoryGroup* group : groups) {
                *text += group->name.toStdString() + "[";
                for (const QUserInfo* agent : members.value(group->orgPin))
                    *text += agent->pin.toStdString() + (presences ? ":" + std::to_string(agent->status) : "") + " ";
                *text += "]";
            }
            qDeleteAll(groups);
            for (const QVector<QUserInfo*>& list : members)
                qDeleteAll(list);
            *done = true;
        });
    testsupport::pumpUntil([done] { return *done; }, 10000);
    return *text;
}

// The agents of a stored tree whatever their presences, which also order them.
inline std::set<std::string> agentsOf(const std::string& tree)
{
    std::set<std::string> pins;
    for (std::size_t at = tree.find(':'); at != std::string::npos; at = tree.find(':', at + 1))
        pins.insert(tree.substr(tree.find_last_of("[ ", at) + 1, at - tree.find_last_of("[ ", at) - 1));
    return pins;
}

// The colleague's name as the core holds it.
inline std::string storedNickname(const char* pin)
{
    auto name = std::make_shared<std::string>();
    auto done = std::make_shared<bool>(false);
    VORQCore::shareInstance()->userService()->queryUserBase(
        QStringLiteral("vi.ridiru"), QString::fromLatin1(pin), [name, done](const QUserInfo& user) {
            *name = user.nickname.toStdString();
            *done = true;
        });
    testsupport::pumpUntil([done] { return *done; }, 10000);
    return *name;
}

// The presences a case pushed put back as the script gave them: the next case's set-up
// reads the tree again, but the core keeps the presences pushed since. Nothing for a tree
// of other agents, which the next set-up replaces.
inline void putBackPresences(devserver::DevServer& server)
{
    const std::string stored = storedOrganisation();
    if (stored == kScripted || agentsOf(stored) != agentsOf(kScripted))
        return;
    for (const char* presence : {R"({"uid": "alice", "app": "vi.ridiru", "inf": 1, "ct": 1})",
                                 R"({"uid": "bob", "app": "vi.ridiru", "inf": 3, "ct": 1})",
                                 R"({"uid": "carol", "app": "vi.ridiru", "inf": 0, "ct": 1})"})
        contactstest::pushUser(server, "broadcast", testsupport::parsed(presence));
    EXPECT_TRUE(testsupport::pumpUntil([] { return storedOrganisation() == kScripted; }, 15000))
        << storedOrganisation();
}

// The scripted tree stored in place of an earlier case's (which may hold as many agents), with
// the presences and the names the script gave: the core keeps those pushed, scripted or read
// since for its agents.
inline ::testing::AssertionResult scriptedTreeStored(devserver::DevServer& server)
{
    if (!testsupport::pumpUntil([] { return agentsOf(storedOrganisation()) == agentsOf(kScripted); }, 30000))
        return ::testing::AssertionFailure() << "stored " << storedOrganisation();
    putBackPresences(server);
    const std::string stored = storedOrganisation();
    if (stored != kScripted)
        return ::testing::AssertionFailure() << "stored " << stored;
    contactstest::pushUser(server, "get_card", testsupport::parsed(R"([{"app": "vi.ridiru", "pin": "alice", "nickname": "Alice Wong"},
                                     {"app": "vi.ridiru", "pin": "bob", "nickname": "bob"},
                                     {"app": "vi.ridiru", "pin": "carol", "nickname": "Carol"}])"));
    const auto named = [] {
        return storedNickname("alice") == "Alice Wong" && storedNickname("bob") == "bob" && storedNickname("carol") == "Carol";
    };
    if (!testsupport::pumpUntil(named, 15000))
        return ::testing::AssertionFailure() << "bob named " << storedNickname("bob");
    return ::testing::AssertionSuccess();
}

} // namespace presencetest
