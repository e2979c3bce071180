#include "GroupServicePrivate.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/QtText.h"

#include "CoreContext.h"

#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/group/GroupModel.h"
#include "vorq_business/session/SessionModel.h"
#include "vorq_business/session/SessionModule.h"
#include "vorq_core/chat/ChatModule.h"

#include <algorithm>

using vorq::qttext::qs;
using vorq::qttext::utf8;

namespace {

const int kOrdinaryGroup = 1;
const int kJoined = 3;
const int kGroupSession = 2;

} // namespace

GroupTeamsHandover::~GroupTeamsHandover()
{
    if (handed)
        return;
    qDeleteAll(teams);
    for (const QVector<QGroupInfo*>& list : groups)
        qDeleteAll(list);
}

GroupMembersHandover::~GroupMembersHandover()
{
    if (!handed)
        qDeleteAll(members);
}

GroupServicePrivate::GroupServicePrivate(std::shared_ptr<CoreContext> context)
    : m_context(context)
    , m_ticks(&TimeCorrector::tickCount)
{
}

GroupServicePrivate::~GroupServicePrivate()
{
    // The module reports to this object: nothing queued may reach it any more.
    if (m_module)
        m_module->didQuit();
    std::lock_guard<std::mutex> lock(m_mutex);
    delete m_listObserver;
    for (QGroupObserver* observer : m_registered)
        delete observer;
}

void GroupServicePrivate::init(group::GroupModule::ProcessorFactory makeProcessor)
{
    auto context = m_context.lock();
    if (!context || m_module)
        return;
    group::GroupTimings timings;
    timings.requestTimeoutSec = context->coreConfig().groupRequestTimeoutSec;
    timings.teamsDelayMs = context->coreConfig().groupTeamsDelayMs;
    m_module = std::make_shared<group::GroupModule>(context->tcpClient(), context->cloudStorage(), this, timings,
                                                    std::move(makeProcessor));
    context->setGroupModule(m_module);
    std::weak_ptr<group::GroupModule> weakModule = m_module;
    std::weak_ptr<GroupServicePrivate> weakSelf = weak_from_this();
    CoreModuleHooks hooks;
    hooks.changeUser = [weakModule, weakSelf](const std::string& appId, const std::string& pin, bool loggedIn,
                                              const std::string& folder, const CoreModuleHooks::DatabaseCallback&) {
        if (auto self = weakSelf.lock())
            self->didChangeUser(appId, pin);
        if (auto module = weakModule.lock())
            module->didChangeUser(appId, pin, loggedIn ? TimeCorrector::currentTimestamp() : 0, folder);
    };
    hooks.quit = [weakModule] {
        if (auto module = weakModule.lock())
            module->didQuit();
    };
    context->attachModule(CoreModule::Group, std::move(hooks));
    context->onAuthSucceed(CoreModule::Group, [weakModule](const std::string&) {
        if (auto module = weakModule.lock())
            module->authSucceed();
    });
}

void GroupServicePrivate::setTickSource(std::function<u64()> ticks)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ticks = ticks ? std::move(ticks) : std::function<u64()>(&TimeCorrector::tickCount);
}

// --- Observers and the cache -----------------------------------------------------------------

u64 GroupServicePrivate::addGroupListObserver(QGroupListObserver* observer)
{
    if (!m_module || !observer)
        return 0;
    QGroupListObserver* replaced = nullptr;
    u64 token = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_listObserver != observer)
            replaced = m_listObserver;
        m_listObserver = observer;
        token = ++m_listToken;
    }
    delete replaced;
    // The new observer gets the stored lists.
    m_module->notifyGroupTeams();
    return token;
}

void GroupServicePrivate::removeGroupListRegistration(u64 token)
{
    QGroupListObserver* removed = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (token == 0 || token != m_listToken || !m_listObserver)
            return;
        removed = m_listObserver;
        m_listObserver = nullptr;
    }
    delete removed;
}

void GroupServicePrivate::removeGroupListObserver(QGroupListObserver* observer)
{
    if (!m_module || !observer)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_listObserver != observer)
            return;
        m_listObserver = nullptr;
    }
    delete observer;
}

std::shared_ptr<QGroupCacheInfo> GroupServicePrivate::addGroupObserver(int requestKind, int groupType,
                                                                       const std::string& groupId,
                                                                       QGroupObserver* observer, bool useCache,
                                                                       bool* taken)
{
    if (taken)
        *taken = false;
    if (!m_module || !observer)
        return nullptr;
    if (groupId.empty()) {
        LOG_WARN("gid invalid, group observer refused");
        return nullptr;
    }
    const InfoCallback callback = observer->groupInfoChanged;
    std::shared_ptr<QGroupCacheInfo> cached;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // One object under two registrations would be freed twice.
        if (!m_registered.insert(observer).second) {
            LOG_WARN("group observer registered already, refused, " << LogMask::text(groupId));
            return nullptr;
        }
        m_groupObservers[groupId].push_back(observer);
        if (taken)
            *taken = true;
        if (useCache)
            cached = addGroupCache(groupType, groupId);
    }
    if (!cached)
        requestGroupInfo(requestKind, groupType, groupId, callback);
    return cached;
}

void GroupServicePrivate::removeGroupObserver(const std::string& groupId, QGroupObserver* observer)
{
    if (!m_module || groupId.empty() || !observer)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto list = m_groupObservers.find(groupId);
        if (list == m_groupObservers.end())
            return;
        auto found = std::find(list->second.begin(), list->second.end(), observer);
        if (found == list->second.end())
            return;
        list->second.erase(found);
        if (list->second.empty())
            m_groupObservers.erase(list);
        m_registered.erase(observer);
    }
    delete observer;
}

std::size_t GroupServicePrivate::groupObserverCount(const std::string& groupId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto list = m_groupObservers.find(groupId);
    return list == m_groupObservers.end() ? 0 : list->second.size();
}

std::shared_ptr<QGroupCacheInfo> GroupServicePrivate::groupCacheInfo(int groupType, const std::string& groupId)
{
    if (!m_module)
        return nullptr;
    if (groupId.empty()) {
        LOG_WARN("gid invalid, group cache");
        return nullptr;
    }
    std::shared_ptr<QGroupCacheInfo> cached;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        cached = addGroupCache(groupType, groupId);
    }
    if (!cached)
        requestGroupInfo(0, groupType, groupId, nullptr);
    return cached;
}

std::shared_ptr<QGroupCacheInfo> GroupServicePrivate::addGroupCache(int groupType, const std::string& groupId)
{
    const QString pin = qs(groupId);
    std::shared_ptr<QGroupCacheInfo> entry;
    auto found = std::find_if(m_groupCaches.begin(), m_groupCaches.end(),
                              [&pin](const std::shared_ptr<QGroupCacheInfo>& e) { return e->info.pin == pin; });
    if (found != m_groupCaches.end()) {
        entry = *found;
        m_groupCaches.erase(found);
    } else {
        entry = std::make_shared<QGroupCacheInfo>();
        entry->info.groupType = groupType;
        entry->info.pin = pin;
    }
    m_groupCaches.push_front(entry);
    if (m_groupCaches.size() > kCacheLimit)
        m_groupCaches.pop_back();
    if (entry->info.nickname.isEmpty())
        return nullptr;
    // Only posts: the answer takes the lock later, on the "group logic" queue.
    if (m_ticks() - entry->updateTick > kRefreshAfterMs)
        requestGroupInfo(0, groupType, groupId, nullptr);
    return entry;
}

void GroupServicePrivate::updateGroupCache(int identity, const QGroupInfo& group)
{
    auto found = std::find_if(m_groupCaches.begin(), m_groupCaches.end(),
                              [&group](const std::shared_ptr<QGroupCacheInfo>& e) { return e->info.pin == group.pin; });
    if (found == m_groupCaches.end())
        return;
    // The user interface may hold the old entry and read it on the main thread.
    auto fresh = std::make_shared<QGroupCacheInfo>();
    fresh->updateTick = m_ticks();
    fresh->selfIdentity = identity;
    fresh->info = group;
    *found = std::move(fresh);
}

void GroupServicePrivate::requestGroupInfo(int requestKind, int groupType, const std::string& groupId,
                                           InfoCallback callback)
{
    if (!m_module)
        return;
    std::weak_ptr<GroupServicePrivate> weak = weak_from_this();
    m_module->requestGroupInfo(
        requestKind, groupType, groupId,
        [weak, groupId, callback = std::move(callback)](int identity, std::shared_ptr<GroupModel> group) {
            // On the "group logic" queue.
            auto self = weak.lock();
            if (!self)
                return;
            QGroupInfo info;
            info.pin = qs(groupId);
            if (group) {
                groupModelToGroupInfo(*group, info);
                std::lock_guard<std::mutex> lock(self->m_mutex);
                self->updateGroupCache(identity, info);
            }
            if (callback)
                self->postToMain([callback, identity, info](GroupServicePrivate&) { callback(identity, info); });
        });
}

void GroupServicePrivate::didChangeUser(const std::string& appId, const std::string& pin)
{
    const std::string key = TextUtils::mergeString(pin, appId, ":");
    std::lock_guard<std::mutex> lock(m_mutex);
    if (key == m_userKey)
        return;
    // Holders keep their entries; none of the other user's groups is answered again.
    m_groupCaches.clear();
    m_userKey = key;
}

void GroupServicePrivate::postToMain(std::function<void(GroupServicePrivate&)> delivery)
{
    std::weak_ptr<GroupServicePrivate> weak = weak_from_this();
    MainQueue::asyncDispatch([weak, delivery = std::move(delivery)] {
        if (auto self = weak.lock())
            delivery(*self);
    });
}

// --- Conversions ----------------------------------------------------------------------------------

void GroupServicePrivate::groupModelToGroupInfo(const GroupModel& group, QGroupInfo& info)
{
    info.groupType = group.groupType;
    info.subType = group.subType;
    info.pin = qs(group.pin);
    info.nickname = qs(group.nickname);
    info.ownerApp = qs(group.ownerApp);
    info.ownerPin = qs(group.ownerPin);
    info.avatar = qs(group.avatar);
    info.sCode = qs(group.sCode);
    info.approvalRule = qs(group.approvalRule);
    info.intro = qs(group.intro);
    info.notice = qs(group.notice);
    info.tips = qs(group.tips);
    info.threshold = qs(group.threshold);
    info.autoReply = qs(group.autoReply);
    info.belong = qs(group.belong);
    info.timestamp = group.timestamp;
    info.flag = group.flag;
    info.banned = group.banned;
    info.canSearch = group.canSearch;
    info.memberCount = group.memberCount;
    info.maxMember = group.maxMember;
    info.teamID = qs(group.teamID);
}

void GroupServicePrivate::groupModelsToGroupInfos(const std::vector<GroupModel>& groups, QVector<QGroupInfo*>& infos)
{
    infos.reserve(infos.size() + int(groups.size()));
    for (const GroupModel& group : groups) {
        auto* info = new QGroupInfo;
        groupModelToGroupInfo(group, *info);
        infos.append(info);
    }
}

void GroupServicePrivate::groupsByTeamToGroupInfos(const GroupsByTeam& groups,
                                                   QMap<QString, QVector<QGroupInfo*>>& infos)
{
    for (const auto& entry : groups)
        groupModelsToGroupInfos(entry.second, infos[qs(entry.first)]);
}

void GroupServicePrivate::groupTeamsToTeamInfos(const std::vector<GroupTeam>& teams, QVector<QTeamInfo*>& infos)
{
    for (const GroupTeam& team : teams) {
        if (team.teamID.empty())
            continue;
        auto* info = new QTeamInfo;
        info->teamID = qs(team.teamID);
        info->teamName = qs(team.teamName);
        infos.append(info);
    }
}

bool GroupServicePrivate::groupMemberToMemberInfo(const GroupMember& member, QGroupMemberInfo& info)
{
    if (member.pin.empty())
        return false;
    info.app = qs(member.app);
    info.pin = qs(member.pin);
    info.nickname = qs(member.nickname);
    info.gnamecard = qs(member.gnamecard);
    info.joinTime = member.joinTime;
    info.banned = member.banned;
    info.identity = member.identity;
    return true;
}

void GroupServicePrivate::groupMembersToMemberInfos(const std::vector<GroupMember>& members,
                                                    QVector<QGroupMemberInfo*>& infos)
{
    infos.reserve(infos.size() + int(members.size()));
    for (const GroupMember& member : members) {
        auto* info = new QGroupMemberInfo;
        groupMemberToMemberInfo(member, *info);
        infos.append(info);
    }
}

bool GroupServicePrivate::memberInfoToGroupMember(const QGroupMemberInfo& info, GroupMember& member)
{
    if (info.pin.isEmpty())
        return false;
    member.app = utf8(info.app);
    member.pin = utf8(info.pin);
    member.nickname = utf8(info.nickname);
    member.gnamecard = utf8(info.gnamecard);
    member.banned = info.banned;
    member.identity = info.identity;
    return true;
}

void GroupServicePrivate::memberInfosToGroupMembers(const QVector<QGroupMemberInfo>& infos,
                                                    std::vector<GroupMember>& members)
{
    for (const QGroupMemberInfo& info : infos) {
        GroupMember member;
        if (memberInfoToGroupMember(info, member))
            members.push_back(std::move(member));
    }
}

// --- group::IGroupDelegate -------------------------------------------------------------------------

void GroupServicePrivate::recvGroupTeams(const std::vector<GroupTeam>& saleTeams, const GroupsByTeam& saleGroups,
                                         const std::vector<GroupTeam>& normalTeams, const GroupsByTeam& normalGroups)
{
    std::function<void(const QVector<QTeamInfo*>&, const QMap<QString, QVector<QGroupInfo*>>&,
                       const QVector<QTeamInfo*>&, const QMap<QString, QVector<QGroupInfo*>>&)>
        callback;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_listObserver)
            callback = m_listObserver->groupListChanged;
    }
    if (!callback)
        return;
    auto sale = std::make_shared<GroupTeamsHandover>();
    groupTeamsToTeamInfos(saleTeams, sale->teams);
    groupsByTeamToGroupInfos(saleGroups, sale->groups);
    auto normal = std::make_shared<GroupTeamsHandover>();
    groupTeamsToTeamInfos(normalTeams, normal->teams);
    groupsByTeamToGroupInfos(normalGroups, normal->groups);
    postToMain([callback, sale, normal](GroupServicePrivate&) {
        sale->handed = normal->handed = true;
        callback(sale->teams, sale->groups, normal->teams, normal->groups);
    });
}

void GroupServicePrivate::recvGroupInfo(int identity, const GroupModel& group)
{
    QGroupInfo info;
    groupModelToGroupInfo(group, info);
    std::vector<InfoCallback> callbacks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto list = m_groupObservers.find(group.pin);
        if (list != m_groupObservers.end()) {
            for (QGroupObserver* observer : list->second) {
                if (observer->groupInfoChanged)
                    callbacks.push_back(observer->groupInfoChanged);
            }
        }
        // Observed or not: the cache answers the next lookup with this report.
        updateGroupCache(identity, info);
    }
    removeGroupSession(group);
    if (callbacks.empty())
        return;
    postToMain([callbacks, identity, info](GroupServicePrivate&) {
        for (const InfoCallback& callback : callbacks)
            callback(identity, info);
    });
}

void GroupServicePrivate::recvGroupMembers(const std::string& groupId, int identity,
                                           const std::vector<GroupMember>& members)
{
    std::vector<std::function<void(const QString&, int, const QVector<QGroupMemberInfo*>&)>> callbacks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto list = m_groupObservers.find(groupId);
        if (list == m_groupObservers.end())
            return;
        for (QGroupObserver* observer : list->second) {
            if (observer->groupMembersChanged)
                callbacks.push_back(observer->groupMembersChanged);
        }
    }
    const QString id = qs(groupId);
    // Each receiver owns, and frees, objects of its own.
    for (const auto& callback : callbacks) {
        auto handover = std::make_shared<GroupMembersHandover>();
        groupMembersToMemberInfos(members, handover->members);
        postToMain([callback, id, identity, handover](GroupServicePrivate&) {
            handover->handed = true;
            callback(id, identity, handover->members);
        });
    }
}

void GroupServicePrivate::recvGroupMember(const std::string& groupId, const GroupMember& member)
{
    std::vector<std::function<void(const QString&, const QGroupMemberInfo&)>> callbacks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto list = m_groupObservers.find(groupId);
        if (list == m_groupObservers.end())
            return;
        for (QGroupObserver* observer : list->second) {
            if (observer->groupMemberChanged)
                callbacks.push_back(observer->groupMemberChanged);
        }
    }
    if (callbacks.empty())
        return;
    QGroupMemberInfo info;
    groupMemberToMemberInfo(member, info);
    const QString id = qs(groupId);
    postToMain([callbacks, id, info](GroupServicePrivate&) {
        for (const auto& callback : callbacks)
            callback(id, info);
    });
}

void GroupServicePrivate::groupTipMessage(int, const std::string& groupId, const std::string& tip)
{
    auto context = m_context.lock();
    auto chat = context ? context->chatModule() : nullptr;
    if (chat)
        chat->groupTipMessage(groupId, tip);
}

void GroupServicePrivate::removeGroupSession(const GroupModel& group)
{
    if (group.groupType != kOrdinaryGroup || group.flag == kJoined)
        return;
    auto context = m_context.lock();
    auto sessions = context ? context->sessionModule() : nullptr;
    if (!sessions)
        return;
    SessionModel session;
    session.sessionType = kGroupSession;
    session.sessionID = group.pin;
    session.ownerType = 1;
    sessions->removeSession(session, nullptr);
}
