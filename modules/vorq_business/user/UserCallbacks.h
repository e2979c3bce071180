#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct ApplyRosterModel;
struct ContactsTeam;
struct OrgModel;
struct UserModel;

namespace user {

// The answers of the user module's work, called once on the "contacts" queue. Codes:
// 1 success, -1 failure (with the server's text where there is one), -2 the new
// avatar could not be uploaded. Records and lists live only for the call.
using ResultCallback = std::function<void(int code, std::string message)>;
using LabelCallback = std::function<void(int code, std::string message, const ContactsTeam& label)>;
using RenameLabelCallback =
    std::function<void(int code, std::string message, const std::string& labelId, const std::string& name)>;
using RemoveLabelCallback = std::function<void(int code, std::string message, const std::string& labelId)>;
using RosterCallback = std::function<void(int code, std::string message, const UserModel& user)>;
// The labels in teamID order and the contacts of each label by teamID.
using ContactsCallback = std::function<void(int code, const std::vector<ContactsTeam>& labels,
                                            const std::map<std::string, std::vector<UserModel>>& users)>;
using TeamsCallback = std::function<void(const std::vector<ContactsTeam>& labels)>;
using OrgsCallback = std::function<void(int code, const std::vector<OrgModel>& orgs)>;
using OrgListCallback = std::function<void(const std::vector<OrgModel>& orgs)>;
using CustomersCallback = std::function<void(const std::vector<UserModel>& users)>;
// Null when the user is not stored.
using UserBaseCallback = std::function<void(std::shared_ptr<UserModel> user)>;
// avatar the local file when cached; the presence; the local icon of the user's application.
using UserInfoCallback = std::function<void(const UserModel& user, int status, const std::string& appIconPath)>;
// The applications newest first and how many of them are unread.
using ApplyListCallback = std::function<void(const std::vector<ApplyRosterModel>& applies, int unreadCount)>;

} // namespace user
