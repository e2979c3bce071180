#pragma once

#include "vorq_base/Types.h"

#include <string>

// The records of contacts.db, one table each (member order is column order; members
// marked "not a column" are kept in memory only). Every user is keyed by its appPin:
// the lower-cased pin, ":" and the lower-cased application id, empty when either is
// empty. Times are server-corrected milliseconds. Plain values, copied freely.

// Organisation members are users of the workbench's own application, whatever the
// logged-in client's application id: their presence and cards are keyed with it.
constexpr char kOrgMemberApp[] = "vi.ridiru";

// The presence of a user nobody knows the presence of (codes 1, 3, 4 and 6).
constexpr int kStatusUnknown = 6;

// A user card, a contact (teamID set) or a cached user (teamID empty).
struct UserModel
{
    int contactType = 0;
    std::string appPin;
    std::string app;
    std::string pin;            // lower case
    std::string realPin;        // as the server sent it
    std::string talloId;
    std::string talloAccount;
    std::string nickname;
    std::string nickname_qp;    // pinyin of the nickname
    std::string nickname_jp;
    std::string namecard;       // the remark name the agent gave the contact
    std::string namecard_qp;
    std::string namecard_jp;
    std::string avatar;         // avatar URL
    std::string intro;          // signature
    std::string userName;       // the pin of the card's customer information
    std::string shopName;
    int plusFlag = 0;
    u64 encourage = 0;
    int flag = 0;
    int maskFlag = 0;           // 1: show the pin masked
    std::string fields;
    u64 ver = 0;
    std::string teamID;         // the contact label; empty for a cached user
    int transientFlag = 0;      // not a column: a caller's mark on a record in hand
    u64 lastTimestamp = 0;      // when the card was last stored
    u64 lastDownTime = 0;       // when the avatar was last downloaded
};

// A contact label (teamType 1; teamID is the server's "labelId"). teamVer stays 0
// while the label's roster still has to be pulled.
struct ContactsTeam
{
    int teamType = 1;
    std::string teamID;
    std::string teamName;
    int seq = 0;                // sort position
    int sttr = 0;               // the label's attribute, "attr" on the wire
    u64 teamVer = 0;
    int removed = 0;
};

// The presence and consultation state of one user.
struct UserStatus
{
    std::string appPin;
    std::string app;
    std::string pin;
    int status = kStatusUnknown;
    int terminal = 0;           // 0 to 7
    int consultingStatus = 0;
    u64 activeTime = 0;         // written with consultingStatus
    u64 lastTimestamp = 0;      // written with status and terminal
};

// One node of the organisation tree: a group (orgKind 1) or a member (orgKind 10).
struct OrgModel
{
    int orgKind = 0;
    std::string parentID;       // orgPin of the parent group; empty for a top group
    std::string orgPin;         // a group's id in decimal, or a member's lower-case pin
    std::string appID;
    std::string appPin;
    std::string orgName;        // group name or member nickname
    u64 groupID = 0;            // the group, for a member its group
    int status = kStatusUnknown; // not a column: a member's presence, filled by the reads
};

// A friend application (applyType 1 or 2, as the server's "applyType" is 1 or not).
struct ApplyRosterModel
{
    int applyType = 0;
    u64 applyID = 0;            // the server's id
    std::string appPin;
    std::string app;
    std::string pin;            // as sent
    std::string intro;          // the applicant's message
    u64 timestamp = 0;
    int status = 0;             // 1 to 4
    int isRead = 0;
    int flag = 0;
};

// Business information of a customer application (type 1).
struct AppInfoModel
{
    int type = 1;
    std::string appID;
    std::string bizName;
    std::string url;            // icon URL
    std::string localName;
    std::string extraStr1;
    std::string extraStr2;
    int extraVal1 = 0;
    int extraVal2 = 0;
    u64 downTimestamp = 0;      // when the icon was last downloaded
};
