#pragma once

#include "vorq_core_export.h"

#include <QMap>
#include <QString>
#include <QVector>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QAdvisoryGroup;
class QApplyRoster;
class QTeamInfo;
class QUserInfo;
struct ApplyRosterModel;
struct ContactsTeam;
struct OrgModel;
struct UserModel;

// contacts.db records -> the exported values. Every value is made anew for the list it
// goes into; whoever receives the list owns them. Lists keep the records' order and
// are appended to. Callable from any thread.

// Labels without an id are left out.
VORQ_CORE_EXPORT void teamsToTeamInfos(const std::vector<ContactsTeam>& teams, QVector<QTeamInfo*>& infos);
// Applications without an appPin are left out.
VORQ_CORE_EXPORT void applyRostersToInfos(const std::vector<ApplyRosterModel>& applies,
                                          QVector<QApplyRoster*>& infos);
// Null for an entry without an orgPin.
VORQ_CORE_EXPORT std::unique_ptr<QAdvisoryGroup> orgToAdvisoryGroup(const OrgModel& org);
// A colleague of the workbench's own application, shown by its pin when nameless; null
// for an entry without an orgPin.
VORQ_CORE_EXPORT std::unique_ptr<QUserInfo> orgToUserInfo(const OrgModel& org);
// One value per record, a record without a pin left at the defaults.
VORQ_CORE_EXPORT void userModelsToUserInfos(const std::vector<UserModel>& users, QVector<QUserInfo*>& infos);
// The users of each label under its teamID; a label already in the map has its list
// replaced (and the replaced values freed).
VORQ_CORE_EXPORT void teamUsersToInfoMap(const std::map<std::string, std::vector<UserModel>>& users,
                                         QMap<QString, QVector<QUserInfo*>>& infos);
