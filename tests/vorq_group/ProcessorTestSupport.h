#pragma once

#include "FrontTestSupport.h"

#include "vorq_business/group/IGroupDelegate.h"
#include "vorq_business/group/inner/GroupProcessor.h"
#include "vorq_business/group/inner/GroupStorage.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TCPClient;

namespace devserver {
class DevServer;
}

namespace grouptest {

// Writes every report as one line on its calls:
//   "teams sale[<team>:<pin>,<pin>;...] normal[...]"
//   "info <identity> <pin> f<flag> team<team> <name> avatar=<avatar>"
//   "members <group> <identity> <pin>,<pin>"
//   "tip <type> <group> <text>"
class RecordingDelegate : public group::IGroupDelegate {
public:
    explicit RecordingDelegate(std::shared_ptr<Calls> calls);

    void recvGroupTeams(const std::vector<GroupTeam>& saleTeams,
                        const std::map<std::string, std::vector<GroupModel>>& saleGroups,
                        const std::vector<GroupTeam>& normalTeams,
                        const std::map<std::string, std::vector<GroupModel>>& normalGroups) override;
    void recvGroupInfo(int identity, const GroupModel& group) override;
    void recvGroupMembers(const std::string& groupId, int identity, const std::vector<GroupMember>& members) override;
    void recvGroupMember(const std::string& groupId, const GroupMember& member) override;
    void groupTipMessage(int groupType, const std::string& groupId, const std::string& text) override;

private:
    std::shared_ptr<Calls> m_calls;
};

// The group module with its own processor for the agent "waiter" of "vi.ridiru"
// (nickname "Agent Z") logged in to the stand-in, Group.db in a temporary folder, a
// request time-out of one second and team notifications gathered for 100 ms.
class GroupProcessorTest : public ::testing::Test {
protected:
    static constexpr const char* kApp = "vi.ridiru";
    static constexpr const char* kPin = "waiter";
    static constexpr const char* kNickname = "Agent Z";

    void SetUp() override;
    void TearDown() override;

    // Runs the work on the group queue with the processor and the store, and waits for
    // it and for what it handed to the main thread.
    void onQueue(const std::function<void(group::GroupProcessor&, group::GroupStorage&)>& work);
    // The types of the packets the stand-in received while the work ran on the queue.
    std::vector<std::string> typesSentBy(const std::function<void(group::GroupProcessor&)>& work);
    std::vector<Json::Value> sentBy(const std::function<void(group::GroupProcessor&)>& work);
    // Routes of the stand-in, answered in process.
    Json::Value post(const std::string& path, const Json::Value& body);
    Json::Value get(const std::string& path);
    // The reports whose line starts with the prefix, in order.
    std::vector<std::string> reportsOf(const std::string& prefix) const;
    bool waitForReports(const std::string& prefix, std::size_t count);
    // A stored group, read on the queue.
    std::shared_ptr<GroupModel> storedGroup(const std::string& pin);
    std::vector<GroupTeam> storedTeams(int teamType);
    std::vector<std::string> storedMembers(const std::string& groupPin);

    std::unique_ptr<devserver::DevServer> server;
    std::shared_ptr<TCPClient> client;
    std::shared_ptr<Calls> reports = std::make_shared<Calls>();
    std::unique_ptr<RecordingDelegate> delegate;
    std::shared_ptr<group::GroupModule> module;
    QTemporaryDir folder;

private:
    group::GroupProcessor* m_processor = nullptr;
    std::shared_ptr<group::GroupStorage> m_storage;
};

// The agent as a member of a group.
GroupMember agentMember();
GroupMember member(const std::string& pin, const std::string& nickname, const std::string& app = "vi.ridiru");

} // namespace grouptest
