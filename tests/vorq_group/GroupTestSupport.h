#pragma once

#include "vorq_business/group/GroupModel.h"
#include "vorq_business/group/inner/GroupStorage.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TCPPacket;
struct sqlite3;

namespace grouptest {

// A packet of the fixtures folder, and its body.
std::shared_ptr<TCPPacket> packetFixture(const std::string& name);
Json::Value bodyFixture(const std::string& name);

// Parses a JSON text written in a test; compact text of a value, keys sorted, so
// that bodies compare whatever the integer kinds.
Json::Value json(const std::string& text);
std::string text(const Json::Value& value);

// Every field as "name=value" in member order: equal records give equal texts.
std::string describe(const GroupModel& group);
std::string describe(const GroupMember& member);
std::string describe(const GroupTeam& team);

GroupModel makeGroup(const std::string& pin, u64 timestamp = 0, int flag = 3);
GroupMember makeMember(const std::string& groupPin, const std::string& pin, int identity = 0);
GroupTeam makeTeam(int teamType, const std::string& teamID, int seq);

std::vector<std::string> pinsOf(const std::vector<GroupModel>& groups);
std::vector<std::string> pinsOf(const std::vector<GroupMember>& members);
std::vector<std::string> idsOf(const std::vector<GroupTeam>& teams);

// Every row of a statement on a connection, each column as text ("" for NULL).
std::vector<std::vector<std::string>> rows(sqlite3* db, const std::string& sql);
std::vector<std::string> column(sqlite3* db, const std::string& sql);
void exec(sqlite3* db, const std::string& sql);
// The same on a connection of its own to a file.
void execOnFile(const std::string& path, const std::string& sql);

// The statements the work ran on the connection, with their values bound
// in (the text and values as SQLite saw them).
std::vector<std::string> statementsOf(group::GroupStorage& storage, const std::function<void()>& work);

// A user's folder with Group.db open in it.
class GroupStorageTest : public ::testing::Test
{
protected:
    void SetUp() override;

    std::string userFolder() const { return m_dir.path().toStdString(); }
    std::string databasePath() const { return userFolder() + "/group/database/Group.db"; }

    group::GroupStorage storage;

private:
    QTemporaryDir m_dir;
};

} // namespace grouptest
