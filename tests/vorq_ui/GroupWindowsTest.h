#pragma once

#include "WorkbenchTest.h"

#include "vorq_base/JSONUtils.h"

#include <QString>

#include <string>
#include <vector>

class QGroupMemberInfo;

// A case of the group windows: groups and rosters scripted on the stand-in's group server
// and stored by the core the way the detail window has them stored.
class GroupWindowsTest : public WorkbenchTest
{
protected:
    void TearDown() override;

    static int postScript(const char* path, const Json::Value& body);
    // A roster entry; identity "administrator" is the owner, "sub_administrator" an
    // administrator, empty an ordinary member.
    static Json::Value rosterItem(const QString& pin, const char* alias, const char* identity = "",
                                  const QString& app = QString());
    // The group (flag 3, joined) with the agent of that identity first, then the members;
    // returns once the core has stored them all. Group type 2 stores a sale group.
    void loadGroup(const char* gid, const char* agentIdentity, const std::vector<Json::Value>& members,
                   const Json::Value& groupFields = Json::Value(), int groupType = 1);
    // A push of the group server as another member sends it.
    static int pushGroup(const char* type, const Json::Value& body);
    // The members the core holds for the key, as "pin pin ...".
    static std::string storedPins(const char* gid, const QString& key);
    // The stand-in's packets of the type received so far.
    static std::vector<Json::Value> sent(const char* type);
    // The calls of the sale groups' gateway so far, each as "<uri> key=value ..." of the keys.
    static std::vector<std::string> saleCalls(const std::vector<const char*>& keys);
    static QString agentApp();

private:
    int m_version = 0;
};
