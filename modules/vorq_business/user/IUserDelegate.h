#pragma once

#include <map>
#include <string>
#include <vector>

struct ApplyRosterModel;
struct ContactsTeam;
struct UserModel;

// How the user module reports to its service, and asks it who is watching. Called on
// the "contacts" queue; whatever reaches the user interface the service moves to the
// main thread itself. Records and lists live only for the call. Not owned by the module.
class IUserDelegate
{
public:
    virtual ~IUserDelegate() = default;

    // The logged-in user's card (its avatar the local file once cached) and the stored
    // avatar URL.
    virtual void currentUserChanged(const UserModel& user, const std::string& avatarUrl) = 0;
    // Whether a user observer is registered for the appPin; answers at once.
    virtual bool hasUserObserver(const std::string& appPin) = 0;
    // A user's card, presence and the local path of its application's icon.
    virtual void userInfoChanged(const UserModel& user, int status, const std::string& appIconPath) = 0;
    // The local icon of an application, for the users of that application.
    virtual void userKeyChanged(const std::string& appId, const std::string& appIconPath) = 0;
    // The contact labels.
    virtual void usersChanged(const std::vector<ContactsTeam>& teams) = 0;
    // The labels with their contacts, by teamID.
    virtual void teamUsersChanged(const std::vector<ContactsTeam>& teams,
                                  const std::map<std::string, std::vector<UserModel>>& users) = 0;
    // Whether somebody shows the friend applications; answers at once.
    virtual bool hasRosterObserver() = 0;
    virtual void applyRostersChanged(const std::vector<ApplyRosterModel>& applies, int unreadCount) = 0;
    virtual void applyUnreadCountChanged(int unreadCount) = 0;
    // The logged-in account's presence as the server reported it.
    virtual void loginStateSwitching(int status) = 0;
};
