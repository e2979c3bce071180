#pragma once

#include "vorq_business/group/GroupModule.h"
#include "vorq_business/group/IGroupDelegate.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core_export.h"

#include <QMap>
#include <QString>
#include <QVector>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class CoreContext;
struct GroupMember;
struct GroupModel;
struct GroupTeam;

// Records made for a callback on the main thread: freed with the holder unless the
// delivery handed them over (the receiver owns them then).
struct GroupTeamsHandover {
    QVector<QTeamInfo*> teams;
    QMap<QString, QVector<QGroupInfo*>> groups;
    bool handed = false;
    ~GroupTeamsHandover();
};

struct GroupMembersHandover {
    QVector<QGroupMemberInfo*> members;
    bool handed = false;
    ~GroupMembersHandover();
};

// The group service's private part: makes and owns the group module and is its
// delegate, keeps the observers and the cache of recently used groups (under one lock,
// shared by the main thread and the "group logic" queue), and carries every report to
// the main thread. Holds the context weakly (the context owns the service).
class VORQ_CORE_EXPORT GroupServicePrivate : public group::IGroupDelegate,
                                             public std::enable_shared_from_this<GroupServicePrivate> {
public:
    using InfoCallback = std::function<void(int identity, const QGroupInfo& group)>;
    using GroupsByTeam = std::map<std::string, std::vector<GroupModel>>;

    // At most this many groups stay cached; a filled entry is refreshed after an hour.
    static constexpr std::size_t kCacheLimit = 49;
    static constexpr u64 kRefreshAfterMs = 3600000;

    explicit GroupServicePrivate(std::shared_ptr<CoreContext> context);
    // Stops the module (nothing queued reaches this object afterwards) and frees the
    // observers still held.
    ~GroupServicePrivate() override;
    GroupServicePrivate(const GroupServicePrivate&) = delete;
    GroupServicePrivate& operator=(const GroupServicePrivate&) = delete;

    // Makes the module, keeps it in the context and joins the core's user change, quit
    // and authentication; once.
    void init(group::GroupModule::ProcessorFactory makeProcessor = nullptr);

    // The clock the cache's ages are read on: the system's stopwatch unless set.
    void setTickSource(std::function<u64()> ticks);

    std::shared_ptr<CoreContext> context() const { return m_context.lock(); }
    std::shared_ptr<group::GroupModule> module() const { return m_module; }

    // --- Observers and the cache (main thread) ---------------------------------------------
    // Registered at once; the stored lists follow from the "group logic" queue.
    u64 addGroupListObserver(QGroupListObserver* observer);
    void removeGroupListObserver(QGroupListObserver* observer);
    void removeGroupListRegistration(u64 token);
    // A refused observer stays the caller's (`taken` stays false).
    std::shared_ptr<QGroupCacheInfo> addGroupObserver(int requestKind, int groupType, const std::string& groupId,
                                                      QGroupObserver* observer, bool useCache, bool* taken = nullptr);
    void removeGroupObserver(const std::string& groupId, QGroupObserver* observer);
    std::size_t groupObserverCount(const std::string& groupId);
    std::shared_ptr<QGroupCacheInfo> groupCacheInfo(int groupType, const std::string& groupId);
    // The answer runs on the main thread, with the group's id only when it is unknown.
    void requestGroupInfo(int requestKind, int groupType, const std::string& groupId, InfoCallback callback);
    // Any thread: the cache of another user's groups is dropped.
    void didChangeUser(const std::string& appId, const std::string& pin);

    // --- Conversions between the stored records and the exported values ------------------------
    static void groupModelToGroupInfo(const GroupModel& group, QGroupInfo& info);
    static void groupModelsToGroupInfos(const std::vector<GroupModel>& groups, QVector<QGroupInfo*>& infos);
    static void groupsByTeamToGroupInfos(const GroupsByTeam& groups, QMap<QString, QVector<QGroupInfo*>>& infos);
    // Teams without an id are left out.
    static void groupTeamsToTeamInfos(const std::vector<GroupTeam>& teams, QVector<QTeamInfo*>& infos);
    // False, info untouched, for a member without a pin.
    static bool groupMemberToMemberInfo(const GroupMember& member, QGroupMemberInfo& info);
    // One object per member, a member without a pin left at its defaults.
    static void groupMembersToMemberInfos(const std::vector<GroupMember>& members, QVector<QGroupMemberInfo*>& infos);
    // False, member untouched, for an info without a pin.
    static bool memberInfoToGroupMember(const QGroupMemberInfo& info, GroupMember& member);
    // Infos without a pin are left out.
    static void memberInfosToGroupMembers(const QVector<QGroupMemberInfo>& infos, std::vector<GroupMember>& members);

    // --- group::IGroupDelegate (on the "group logic" queue) ----------------------------------
    void recvGroupTeams(const std::vector<GroupTeam>& saleTeams, const GroupsByTeam& saleGroups,
                        const std::vector<GroupTeam>& normalTeams, const GroupsByTeam& normalGroups) override;
    void recvGroupInfo(int identity, const GroupModel& group) override;
    void recvGroupMembers(const std::string& groupId, int identity, const std::vector<GroupMember>& members) override;
    void recvGroupMember(const std::string& groupId, const GroupMember& member) override;
    void groupTipMessage(int groupType, const std::string& groupId, const std::string& text) override;

private:
    // With m_mutex held, for a group id: the group's entry moved to the front (made when
    // missing, the least recently used one dropped beyond the limit); the entry when it
    // is filled, else null.
    std::shared_ptr<QGroupCacheInfo> addGroupCache(int groupType, const std::string& groupId);
    // With m_mutex held: the group's entry, where it is, becomes a new one with the
    // answer. Entries are never written once handed out.
    void updateGroupCache(int identity, const QGroupInfo& group);
    // A left ordinary group leaves the session list.
    void removeGroupSession(const GroupModel& group);
    // Runs the delivery on the main thread while this part lives.
    void postToMain(std::function<void(GroupServicePrivate&)> delivery);

    std::weak_ptr<CoreContext> m_context;
    std::shared_ptr<group::GroupModule> m_module;

    std::mutex m_mutex; // guards every member below
    QGroupListObserver* m_listObserver = nullptr; // owned
    u64 m_listToken = 0;                          // of the registration that holds it
    std::map<std::string, std::vector<QGroupObserver*>> m_groupObservers; // owned, by group id
    std::set<QGroupObserver*> m_registered;
    std::deque<std::shared_ptr<QGroupCacheInfo>> m_groupCaches; // most recently used first
    std::string m_userKey;
    std::function<u64()> m_ticks;
};
