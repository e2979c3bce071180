#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <QMap>
#include <QString>
#include <QVector>

#include <functional>

// One group, as the group store keeps it.
class VORQ_CORE_EXPORT QGroupInfo
{
public:
    QGroupInfo();
    QGroupInfo(const QGroupInfo& other);
    QGroupInfo(QGroupInfo&& other) noexcept;
    QGroupInfo& operator=(const QGroupInfo& other);
    QGroupInfo& operator=(QGroupInfo&& other) noexcept;
    ~QGroupInfo();

    int groupType = 1;
    int subType = 0;
    QString pin;               // the group id: the key of the cache and of every change
    QString nickname;
    QString ownerApp;
    QString ownerPin;
    QString avatar;
    QString sCode;
    QString approvalRule;
    QString intro;
    QString notice;
    QString tips;
    QString threshold;
    QString autoReply;
    QString belong;
    u64 timestamp = 0;
    int flag = 0;
    int banned = 0;
    int canSearch = 0;
    int memberCount = 0;
    int maxMember = 0;
    QString teamID;
};

// One member of a group.
class VORQ_CORE_EXPORT QGroupMemberInfo
{
public:
    QGroupMemberInfo();
    QGroupMemberInfo(const QGroupMemberInfo& other);
    QGroupMemberInfo(QGroupMemberInfo&& other) noexcept;
    QGroupMemberInfo& operator=(const QGroupMemberInfo& other);
    QGroupMemberInfo& operator=(QGroupMemberInfo&& other) noexcept;
    ~QGroupMemberInfo();

    QString app;
    QString pin;               // members without one are never sent
    QString nickname;
    QString gnamecard;         // name card in this group
    QString avatar;            // the member's picture, from its user card
    u64 joinTime = 0;
    int banned = 0;
    int identity = 0;          // role in the group
};

// One entry of the group service's cache, shared as std::shared_ptr<QGroupCacheInfo>.
class VORQ_CORE_EXPORT QGroupCacheInfo
{
public:
    QGroupCacheInfo();
    QGroupCacheInfo(const QGroupCacheInfo& other);
    QGroupCacheInfo(QGroupCacheInfo&& other) noexcept;
    QGroupCacheInfo& operator=(const QGroupCacheInfo& other);
    QGroupCacheInfo& operator=(QGroupCacheInfo&& other) noexcept;
    ~QGroupCacheInfo();

    u64 updateTick = 0;        // monotonic milliseconds of the last update
    int selfIdentity = 0;      // the logged-in user's role in the group
    QGroupInfo info;
};

// The heading of a two-level list: group and contact teams, emoji groups and
// quick-reply groups.
class VORQ_CORE_EXPORT QTeamInfo
{
public:
    QTeamInfo();
    QTeamInfo(const QTeamInfo& other);
    QTeamInfo(QTeamInfo&& other) noexcept;
    QTeamInfo& operator=(const QTeamInfo& other);
    QTeamInfo& operator=(QTeamInfo&& other) noexcept;
    ~QTeamInfo();

    int teamType = 0;          // emoji or quick-reply type; 0 for group and contact teams
    QString teamID;            // empty for emoji groups
    QString teamName;
    u64 numericID = 0;         // emoji and quick-reply groups only
};

// Told of one group; registered with GroupService::addGroupObserver, which owns it from
// then on. Members run on the main thread; empty ones are skipped. A receiver owns the
// member objects it is handed.
class VORQ_CORE_EXPORT QGroupObserver
{
public:
    QGroupObserver();
    QGroupObserver(const QGroupObserver& other);
    QGroupObserver(QGroupObserver&& other) noexcept;
    QGroupObserver& operator=(const QGroupObserver& other);
    QGroupObserver& operator=(QGroupObserver&& other) noexcept;
    ~QGroupObserver();

    // identity: the agent's role in the group.
    std::function<void(int identity, const QGroupInfo& group)> groupInfoChanged;
    std::function<void(const QString& groupId, int identity, const QVector<QGroupMemberInfo*>& members)>
        groupMembersChanged;
    std::function<void(const QString& groupId, const QGroupMemberInfo& member)> groupMemberChanged;
};

// Told of the group lists; the one registered with GroupService::addGroupListObserver,
// which owns it from then on. The receiver owns every team and group object it is
// handed.
class VORQ_CORE_EXPORT QGroupListObserver
{
public:
    QGroupListObserver();
    QGroupListObserver(const QGroupListObserver& other);
    QGroupListObserver(QGroupListObserver&& other) noexcept;
    QGroupListObserver& operator=(const QGroupListObserver& other);
    QGroupListObserver& operator=(QGroupListObserver&& other) noexcept;
    ~QGroupListObserver();

    // The sale-group teams and their groups by team id, then the ordinary ones.
    std::function<void(const QVector<QTeamInfo*>& saleTeams, const QMap<QString, QVector<QGroupInfo*>>& saleGroups,
                       const QVector<QTeamInfo*>& normalTeams,
                       const QMap<QString, QVector<QGroupInfo*>>& normalGroups)>
        groupListChanged;
};
