#pragma once

#include "vorq_base/Types.h"
#include "vorq_business/group/GroupModel.h"

#include <json/value.h>

#include <string>
#include <vector>

// The answers of the group protocol as the group network hands them to the
// processor. code is the server's (1 success) or, for a failed answer, the failure
// code the network sets, with its text in msg.

// The answer to a join request ("group_in").
struct GroupIn
{
    int code = -1;
    std::string msg;
    std::string nickName;
    GroupModel group;
};

// The answer to an invitation of members ("group_invite").
struct GroupInvite
{
    int code = -1;
    std::string msg;
    std::string gid;
    std::string nickName;
    int remain = 0;             // with failure code 236000: invitations left
    std::vector<GroupMember> invitees;
    Json::Value failResult;     // as the server sent it
};

// The answer or push of "group_set": a group created or changed.
struct GroupSet
{
    int code = -1;
    std::string msg;
    std::string nickName;       // the acting user
    GroupModel group;
    int modifyFiled = 0;        // the changed fields, bits of group::GroupSerializer::ModifiedField
    std::vector<GroupMember> invitees;
    Json::Value failResult;
    int max = 0;                // with failure code 236000: the member limit
};

// One entry of a group's file list ("group_file_get").
struct GroupFile
{
    std::string senderApp;
    std::string sender;
    u64 mid = 0;
    std::string name;
    std::string type;
    std::string url;
    std::string thumbnail;
    std::string desc;
    std::string md5;
    unsigned int size = 0;
    i64 timestamp = 0;
};
