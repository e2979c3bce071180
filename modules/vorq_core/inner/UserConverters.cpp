#include "UserConverters.h"
#include "vorq_base/QtText.h"

#include "AvatarFiles.h"
#include "ModelConverters.h"

#include "vorq_business/user/UserModel.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserTypes.h"

using vorq::qttext::qs;

namespace {

void appendUserInfos(const std::vector<UserModel>& users, const AvatarFiles& avatars, QVector<QUserInfo*>& infos)
{
    infos.reserve(infos.size() + int(users.size()));
    const auto avatarExists = [&avatars](const std::string& path) { return avatars.exists(path); };
    for (const UserModel& user : users) {
        auto* info = new QUserInfo;
        userModelToUserInfo(user, *info, avatarExists);
        infos.push_back(info);
    }
}

void addAvatarPaths(const std::vector<UserModel>& users, std::vector<std::string_view>& paths)
{
    for (const UserModel& user : users)
        paths.push_back(user.avatar);
}

} // namespace

void teamsToTeamInfos(const std::vector<ContactsTeam>& teams, QVector<QTeamInfo*>& infos)
{
    for (const ContactsTeam& team : teams) {
        if (team.teamID.empty())
            continue;
        auto* info = new QTeamInfo;
        info->teamID = qs(team.teamID);
        info->teamName = qs(team.teamName);
        infos.push_back(info);
    }
}

void applyRostersToInfos(const std::vector<ApplyRosterModel>& applies, QVector<QApplyRoster*>& infos)
{
    for (const ApplyRosterModel& apply : applies) {
        if (apply.appPin.empty())
            continue;
        auto* info = new QApplyRoster;
        info->applyType = apply.applyType;
        info->applyID = static_cast<i64>(apply.applyID);
        info->appPin = qs(apply.appPin);
        info->app = qs(apply.app);
        info->pin = qs(apply.pin);
        info->showName = info->pin;
        info->intro = qs(apply.intro);
        info->status = apply.status;
        info->timestamp = apply.timestamp;
        infos.push_back(info);
    }
}

std::unique_ptr<QAdvisoryGroup> orgToAdvisoryGroup(const OrgModel& org)
{
    if (org.orgPin.empty())
        return nullptr;
    auto group = std::make_unique<QAdvisoryGroup>();
    group->appID = QString::fromLatin1(kOrgMemberApp);
    group->name = qs(org.orgName);
    group->orgPin = qs(org.orgPin);
    group->groupID = static_cast<i64>(org.groupID);
    return group;
}

std::unique_ptr<QUserInfo> orgToUserInfo(const OrgModel& org)
{
    if (org.orgPin.empty())
        return nullptr;
    auto user = std::make_unique<QUserInfo>();
    user->userType = 1;
    user->app = QString::fromLatin1(kOrgMemberApp);
    user->pin = qs(org.orgPin);
    user->nickname = qs(org.orgName);
    user->showName = user->nickname.isEmpty() ? maskCustomerName(user->app, user->pin) : user->nickname;
    user->teamID = qs(org.parentID);
    user->status = org.status;
    return user;
}

void userModelsToUserInfos(const std::vector<UserModel>& users, QVector<QUserInfo*>& infos)
{
    std::vector<std::string_view> paths;
    addAvatarPaths(users, paths);
    appendUserInfos(users, AvatarFiles(paths), infos);
}

void teamUsersToInfoMap(const std::map<std::string, std::vector<UserModel>>& users,
                        QMap<QString, QVector<QUserInfo*>>& infos)
{
    std::vector<std::string_view> paths;
    for (const auto& team : users)
        addAvatarPaths(team.second, paths);
    const AvatarFiles avatars(paths);
    for (const auto& team : users) {
        QVector<QUserInfo*> list;
        appendUserInfos(team.second, avatars, list);
        QVector<QUserInfo*>& slot = infos[qs(team.first)];
        qDeleteAll(slot);
        slot = std::move(list);
    }
}
