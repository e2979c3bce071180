#pragma once

#include "vorq_base/Types.h"

#include <string>

// The records of Group.db, one row each (member order is column order). A default
// record has every number 0 and every text empty. The _qp members hold the pinyin of
// the text before them (search forms); the _jp members are a second search form the
// server never fills.

// One group of the agent's, found by pin. It is listed under the team whose teamType
// and teamID equal its groupType and teamID; an empty teamID means no team.
struct GroupModel
{
    int groupType = 0;          // 1 ordinary group, 2 sale group
    int subType = 0;            // business type: 1, 2, 5 or 6, else 0
    std::string pin;            // the group id ("gid" on the wire)
    std::string nickname;       // the group name
    std::string nickname_qp;
    std::string nickname_jp;
    std::string namecard;
    std::string namecard_qp;
    std::string namecard_jp;
    std::string ownerApp;
    std::string ownerPin;       // lower case
    int identity = 0;
    std::string avatar;         // address of the group's picture
    std::string sCode;
    std::string approvalRule;
    std::string intro;
    std::string notice;
    std::string tips;
    std::string threshold;
    std::string autoReply;
    std::string belong;
    u64 timestamp = 0;          // created, as the server gives it
    int banned = 0;             // the whole group is muted
    int canSearch = 0;
    int maxMember = 0;
    int memberCount = 0;
    u64 groupVer = 0;           // 0 marks the group's information stale
    u64 memberVer = 0;          // 0 marks the member list stale
    int flag = 0;               // 3 while the agent is in the group, 1 or 2 once gone
    std::string teamID;
    u64 lastTimestamp = 0;
};

// One member of one group, found by (groupPin, memberAppPin).
struct GroupMember
{
    int groupType = 0;
    std::string groupPin;
    std::string memberAppPin;   // lower(pin) ":" lower(app); empty without either
    std::string app;
    std::string pin;            // lower case
    std::string nickname;       // the member's alias
    std::string nickname_qp;
    std::string nickname_jp;
    std::string gnamecard;      // the member's name card in this group
    std::string gnamecard_qp;
    std::string gnamecard_jp;
    u64 joinTime = 0;
    int banned = 0;
    int identity = 0;           // 0 member, 1 sub-administrator, 2 administrator
    int removed = 0;            // 1 marks a member to delete in bulk
};

// One team (folder) of groups, found by (teamType, teamID); lists are read by seq.
struct GroupTeam
{
    int teamType = 0;           // 1 sorts ordinary groups, 2 sale groups
    std::string teamID;
    std::string teamName;
    int seq = 0;
    int sttr = 0;
    int kind = 0;
    u64 teamVer = 0;            // 0 when no version is known
    int removed = 0;
};
