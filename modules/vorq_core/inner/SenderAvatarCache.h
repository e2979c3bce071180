#pragma once

#include "vorq_core_export.h"

#include <json/value.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The sender of one message of a batch handed to a chat page (chat kinds 2 and 4).
struct MessageSender
{
    std::string key; // lower-case app ":" lower-case pin
    std::string app;
    std::string pin;
    std::string clientType;
};

// What the cache reads of a stored user record.
struct SenderRecord
{
    std::string app;
    std::string pin;
    std::string avatar; // local path
    int maskFlag = 0;

    template <class UserRecord>
    static SenderRecord of(const UserRecord& user)
    {
        return SenderRecord{user.app, user.pin, user.avatar, user.maskFlag};
    }
};

// The user and waiter modules as the cache sees them. Replies and notices arrive on
// the modules' own queues.
class ISenderDirectory
{
public:
    virtual ~ISenderDirectory() = default;
    virtual void pullUser(const std::string& app, const std::string& pin,
                          std::function<void(const SenderRecord& user)> reply) = 0;
    // A user's avatar download finished.
    virtual void addAvatarListener(std::function<void(const SenderRecord& user)> listener) = 0;
    // The shop's avatar changed (URL, local path).
    virtual void addShopAvatarListener(std::function<void(const std::string& url, const std::string& path)> listener) = 0;
};

// One sender, shared by the recent list and every page that showed it.
struct SenderAvatarInfo
{
    std::string key;
    std::string app;
    std::string pin;
    std::string clientType;
    std::string avatar;  // local path, empty until known
    std::string maskPin; // empty until known

    // {"app","pin","path","maskPin"}; without force only when there is a path or mask.
    bool toJson(Json::Value& entry, bool force, const std::string& defaultAvatar) const;
};

// The senders of every open chat page with their avatars and masked pins. Unknown senders
// are looked up once while they stay among the 100 most recent; changes reach the page
// through one callback on the main thread. Thread-safe; nothing is called out, and
// nothing posted, while the lock is held.
class VORQ_CORE_EXPORT SenderAvatarCache : public std::enable_shared_from_this<SenderAvatarCache>
{
public:
    using PageCallback = std::function<void(const std::string& sessionKey, Json::Value senders)>;

    static constexpr std::size_t kRecentLimit = 100;
    // The IM service's own sender, never looked up.
    static const char* const kSystemSender;

    explicit SenderAvatarCache(std::shared_ptr<ISenderDirectory> directory);

    void attach(PageCallback callback);
    void addContext(const std::string& sessionKey);
    void clearContext(const std::string& sessionKey);
    void removeContext(const std::string& sessionKey);
    // Appends an entry for every sender new to the page; true when it appended any.
    bool appendMessagesJson(const std::string& sessionKey, const std::vector<MessageSender>& senders,
                            Json::Value& entries);
    void updateSender(const std::string& app, const std::string& pin, const std::string& avatar,
                      const std::string& maskPin);
    void setDefaultAvatar(const std::string& url, const std::string& path);

private:
    using Sender = std::shared_ptr<SenderAvatarInfo>;
    using Push = std::pair<std::string, Json::Value>;

    static bool isSilent(const SenderAvatarInfo& sender);
    // Under the lock; a sender to look up goes to lookups.
    Sender findOrAdd(std::vector<Sender>& page, const MessageSender& input, std::vector<Sender>& lookups);
    void collectPushes(const std::string& key, std::vector<Push>& pushes) const;
    void lookUp(const std::vector<Sender>& senders);
    void post(std::vector<Push> pushes);
    void onUserRecord(const SenderRecord& user, bool download);

    std::shared_ptr<ISenderDirectory> m_directory;
    mutable std::mutex m_mutex; // guards the members below
    std::vector<Sender> m_recent; // oldest first
    std::map<std::string, std::vector<Sender>> m_sessions;
    PageCallback m_callback;
    std::string m_defaultAvatar;
};
