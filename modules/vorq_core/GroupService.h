#pragma once

#include "vorq_core/GroupTypes.h"
#include "vorq_core_export.h"

#include <QMap>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <string>

namespace Json {
class Value;
}
class CoreContext;
class GroupServicePrivate;

// The groups for the user interface: the group observers and the list observer, a
// small cache of recently used groups, and the agent's group requests. Called on the
// main thread; every operation returns at once and every callback, observer included,
// runs later on the main thread. Codes are the group module's (1 success). Observer
// records handed over belong to the service once registered. Objects handed to a
// callback in containers of pointers belong to the callback. Copies share one private
// part; without a module nothing is done and no callback is called.
class VORQ_CORE_EXPORT GroupService {
public:
    using ResultCallback = std::function<void(int code, const QString& message)>;
    using GroupCallback = std::function<void(int identity, const QGroupInfo& group)>;
    using JoinCallback = std::function<void(int code, const QString& message, const QGroupInfo& group)>;
    using TeamsCallback
        = std::function<void(const QVector<QTeamInfo*>& teams, const QMap<QString, QVector<QGroupInfo*>>& groups)>;
    // Every member's pin, as a key.
    using MemberPinsCallback
        = std::function<void(const QString& groupId, int identity, const QMap<QString, bool>& pins)>;
    using MembersCallback
        = std::function<void(const QString& groupId, int identity, const QVector<QGroupMemberInfo*>& members)>;

    explicit GroupService(std::shared_ptr<CoreContext> context);
    // A facade over a private part that is already set up.
    explicit GroupService(std::shared_ptr<GroupServicePrivate> d);
    GroupService(const GroupService& other);
    GroupService(GroupService&& other) noexcept;
    GroupService& operator=(const GroupService& other);
    GroupService& operator=(GroupService&& other) noexcept;
    ~GroupService();

    // --- Observers and the cache ------------------------------------------------------------
    // The one list observer: told the stored lists at once, and every change. Another
    // observer replaces (and frees) the one held. The answer is the registration's token
    // (0 when nothing was registered).
    u64 addGroupListObserver(QGroupListObserver* observer);
    void removeGroupListObserver(QGroupListObserver* observer);
    // Frees the list observer only while the token's registration holds it: a page that
    // was replaced cannot take its successor's observer with it.
    void removeGroupListRegistration(u64 token);
    // Registers the observer for the group; one registered already, one for an empty id,
    // or any while no user is logged in, is refused and stays the caller's: `taken` tells
    // which, since a null answer is also "not cached yet". With useCache, a filled cache
    // entry is answered at once (see groupCacheInfo); otherwise, and for a group not known
    // yet, the group is asked for and the observer's groupInfoChanged told.
    std::shared_ptr<QGroupCacheInfo> addGroupObserver(int requestKind, int groupType, const QString& groupId,
                                                      QGroupObserver* observer, bool useCache,
                                                      bool* taken = nullptr);
    // Frees the observer when it is registered for the group.
    void removeGroupObserver(const QString& groupId, QGroupObserver* observer);
    // How many observers are registered for the group.
    int groupObserverCount(const QString& groupId) const;
    // The cached group, or null (and the group asked for) while it is not known. An entry
    // is a snapshot: later changes come as new entries. A filled entry older than an hour
    // is refreshed in the background.
    std::shared_ptr<QGroupCacheInfo> groupCacheInfo(int groupType, const QString& groupId);
    // The group, fresh within five seconds; a group not known comes with its id only.
    void groupInfo(int groupType, const std::string& groupId, GroupCallback callback);

    // --- Requests of the agent ----------------------------------------------------------------
    // Actions 1 owner, 2 add an administrator, 3 remove one.
    void changeGroupAdmin(const QString& groupId, int action, const QGroupMemberInfo& member, ResultCallback callback);
    // The group's name, intro, notice and verification code; members without a pin are
    // left out.
    void createGroup(const QGroupInfo& group, const QVector<QGroupMemberInfo>& members, ResultCallback callback);
    void createGroup(const QString& name, const QString& sCode, const QVector<QGroupMemberInfo>& members,
                     ResultCallback callback);
    void deleteGroup(const QString& groupId, ResultCallback callback);
    // The action type counts for sale groups only.
    void deleteMember(int actionType, const QString& groupId, const QGroupMemberInfo& member, ResultCallback callback);
    void inviteMembers(const QString& groupId, const QVector<QGroupMemberInfo>& members, ResultCallback callback);
    void joinInGroup(const QString& groupId, const QString& sCode, const QString& source, JoinCallback callback);
    // The fields named by the bits of modifyField change.
    void modifyGroup(const QGroupInfo& group, int modifyField, ResultCallback callback);
    // Operations 1 mute the group, 2 the member, 3 and 4 lift those; without a member
    // pin no member is named.
    void modifyGroupBanned(const QString& groupId, int operation, const QString& memberApp, const QString& memberPin,
                           ResultCallback callback);
    void modifyMemberNickname(const QString& groupId, const QString& nickname, ResultCallback callback);
    // The group type addresses the request (1 ordinary, 2 sale group).
    void quitGroup(int groupType, const QString& groupId, ResultCallback callback);

    // --- Reads ------------------------------------------------------------------------------------
    // Nothing is asked without a callback.
    void loadAllGroup(int teamType, TeamsCallback callback);
    void queryGroupMember(int kind, const QString& groupId, MemberPinsCallback callback);
    // Every stored member for an empty keyword; nothing is asked without a callback.
    void searchGroupMember(const QString& groupId, const QString& keyword, int limit, MembersCallback callback);
    // The agent's sale-group setting.
    void saleGroupSwitch(bool on);

    // Splits a text into {"type": 1, "content": text} and {"type": 2, "content": emoji
    // code} parts appended to parts (see parseTextContentToJson). Always true.
    static bool parseTextConent(const QString& text, int limit, Json::Value& parts);

private:
    std::shared_ptr<GroupServicePrivate> d;
};
