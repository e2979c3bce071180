/*
 * Remembers which senders each open chat page has shown, with their avatar paths and masked pins,
 * and sends the page JSON entries when these become known or change. A page must be opened with
 * addContext before appendMessagesJson accepts senders for it; that call returns what is known at
 * once and asks the directory about newly met senders. Replies pass through onUserRecord to
 * updateSender, which changes the records shared by the recent list and the pages, and post
 * carries the results to the main thread. The object must be owned by a shared_ptr, because
 * replies and posted tasks reach it through weak_from_this.
 */
#include "SenderAvatarCache.h"

#include "ModelConverters.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TextUtils.h"

#include <QString>

#include <algorithm>

const char* const SenderAvatarCache::kSystemSender = "zorvan.com";

bool SenderAvatarInfo::toJson(Json::Value& entry, bool force, const std::string& defaultAvatar) const
{
    if (app.empty() || pin.empty())
        return false;
    std::string shown = avatar;
    // The default avatar stands in just for senders with a waiter app id and no avatar of their
    // own; the record itself stays empty, so a later default can still replace it.
    if (shown.empty() && !defaultAvatar.empty() && TextUtils::isWaiterAppID(app))
        shown = defaultAvatar;
    const std::string path = FileUtils::toLocalPath(QString::fromStdString(shown)).toStdString();
    // Without force an entry that would tell the page nothing is held back. With force empty
    // values are sent as well, which lets a page drop a path or mask it was given earlier.
    if (!force && path.empty() && maskPin.empty())
        return false;
    entry["app"] = app;
    entry["pin"] = pin;
    entry["path"] = path;
    entry["maskPin"] = maskPin;
    return true;
}

SenderAvatarCache::SenderAvatarCache(std::shared_ptr<ISenderDirectory> directory)
    : m_directory(std::move(directory))
{
}

bool SenderAvatarCache::isSilent(const SenderAvatarInfo& sender)
{
    return sender.pin == kSystemSender || sender.clientType == "orrin";
}

void SenderAvatarCache::attach(PageCallback callback)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_callback = std::move(callback);
    }
    if (!m_directory)
        return;
    // The cache owns the directory, so a strong pointer to the cache inside the directory's
    // listeners would close an ownership ring.
    std::weak_ptr<SenderAvatarCache> weak = weak_from_this();
    m_directory->addAvatarListener([weak](const SenderRecord& user) {
        if (auto self = weak.lock())
            self->onUserRecord(user, true);
    });
    m_directory->addShopAvatarListener([weak](const std::string& url, const std::string& path) {
        if (auto self = weak.lock())
            self->setDefaultAvatar(url, path);
    });
}

void SenderAvatarCache::addContext(const std::string& sessionKey)
{
    if (sessionKey.empty())
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // emplace leaves an existing page untouched, so opening the same key twice keeps the senders
    // already recorded.
    m_sessions.emplace(sessionKey, std::vector<Sender>());
}

// Empties the page but keeps its key, so the page still accepts messages and its senders count as
// new again.
void SenderAvatarCache::clearContext(const std::string& sessionKey)
{
    std::vector<Sender> released; // freed outside the lock
    // Locals are destroyed in reverse order, so the lock, declared after the vector, is released
    // before the records are freed. Swapping the two declarations would undo this.
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_sessions.find(sessionKey);
    if (it != m_sessions.end())
        released.swap(it->second);
}

void SenderAvatarCache::removeContext(const std::string& sessionKey)
{
    std::vector<Sender> released;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_sessions.find(sessionKey);
    if (it != m_sessions.end()) {
        released.swap(it->second);
        // With the key gone, appendMessagesJson returns false for this page until addContext is
        // called again.
        m_sessions.erase(it);
    }
}

// Returns null when the page already has the sender, the shared record when another page or an
// earlier message made it recent, and otherwise a new record.
SenderAvatarCache::Sender SenderAvatarCache::findOrAdd(std::vector<Sender>& page, const MessageSender& input,
                                                       std::vector<Sender>& lookups)
{
    const auto sameKey = [&input](const Sender& s) { return s->key == input.key; };
    if (std::any_of(page.begin(), page.end(), sameKey))
        return nullptr; // the page has it
    auto recent = std::find_if(m_recent.begin(), m_recent.end(), sameKey);
    if (recent != m_recent.end()) {
        // The pointer is copied before erase, which invalidates the iterator. Adding it at the
        // back marks it as newest: recent senders a, b, c become a, c, b when b is seen again.
        Sender known = *recent;
        m_recent.erase(recent);
        m_recent.push_back(known);
        page.push_back(known);
        return known;
    }
    auto created = std::make_shared<SenderAvatarInfo>();
    created->key = input.key;
    created->app = input.app;
    created->pin = input.pin;
    created->clientType = input.clientType;
    // A silent sender is recorded on the page so that it is not examined again, but it enters
    // neither the recent list nor the lookups.
    if (!isSilent(*created)) {
        // At 100 entries the oldest goes before the new one is added, so the list stays within the
        // limit. Pages showing the dropped sender keep its record alive through their own
        // pointers.
        if (m_recent.size() >= kRecentLimit)
            m_recent.erase(m_recent.begin());
        m_recent.push_back(created);
        lookups.push_back(created);
    }
    page.push_back(created);
    return created;
}

bool SenderAvatarCache::appendMessagesJson(const std::string& sessionKey, const std::vector<MessageSender>& senders,
                                           Json::Value& entries)
{
    if (sessionKey.empty() || senders.empty())
        return false;
    std::vector<Sender> lookups;
    bool appended = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto page = m_sessions.find(sessionKey);
        if (page == m_sessions.end())
            return false;
        for (const auto& input : senders) {
            // Mostly the page has them all: nothing is made for those.
            Sender sender = findOrAdd(page->second, input, lookups);
            if (!sender)
                continue;
            Json::Value entry(Json::objectValue);
            // A sender not known yet yields no entry here although the page now lists it; its data
            // follows as a push once the lookup answers.
            if (sender->toJson(entry, false, m_defaultAvatar)) {
                entries.append(std::move(entry));
                appended = true;
            }
        }
    }
    // Runs after the lock's scope has ended. A directory that replied within pullUser would reach
    // updateSender, which locks the same non-recursive mutex.
    lookUp(lookups);
    return appended;
}

void SenderAvatarCache::lookUp(const std::vector<Sender>& senders)
{
    if (!m_directory)
        return;
    std::weak_ptr<SenderAvatarCache> weak = weak_from_this();
    for (const auto& sender : senders) {
        m_directory->pullUser(sender->app, sender->pin, [weak](const SenderRecord& user) {
            if (auto self = weak.lock())
                self->onUserRecord(user, false);
        });
    }
}

void SenderAvatarCache::onUserRecord(const SenderRecord& user, bool download)
{
    const std::string maskPin = maskedPinOf(user.pin, user.maskFlag).toStdString();
    const bool exists = avatarFileExists(user.avatar);
    // A finished download is taken as the present state, so a missing file clears the stored
    // avatar. A lookup reply, in contrast, is ignored when it brings neither an existing file nor
    // a mask.
    if (download) {
        updateSender(user.app, user.pin, exists ? user.avatar : std::string(), maskPin);
        return;
    }
    if (exists || !maskPin.empty())
        updateSender(user.app, user.pin, user.avatar, maskPin);
}

// The caller must hold the lock. Each page showing the sender gets its own push, an array with one
// forced entry.
void SenderAvatarCache::collectPushes(const std::string& key, std::vector<Push>& pushes) const
{
    for (const auto& session : m_sessions) {
        if (session.first.empty())
            continue;
        for (const auto& sender : session.second) {
            if (sender->key != key)
                continue;
            Json::Value entry(Json::objectValue);
            if (sender->toJson(entry, true, m_defaultAvatar)) {
                Json::Value one(Json::arrayValue);
                one.append(std::move(entry));
                pushes.emplace_back(session.first, std::move(one));
            }
        }
    }
}

void SenderAvatarCache::updateSender(const std::string& app, const std::string& pin, const std::string& avatar,
                                     const std::string& maskPin)
{
    // Must come out equal to MessageSender::key, because records are matched by exact comparison.
    const std::string key = TextUtils::mergeString(app, pin, ":");
    std::vector<Push> pushes;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& sender : m_recent) {
            if (sender->key != key)
                continue;
            const bool avatarChanged = sender->avatar != avatar;
            if (avatarChanged)
                sender->avatar = avatar;
            // The branches make one round of pushes whether the mask, the avatar or both changed,
            // and none when both are as before.
            if (sender->maskPin != maskPin) {
                sender->maskPin = maskPin;
                collectPushes(key, pushes);
            } else if (avatarChanged) {
                collectPushes(key, pushes);
            }
        }
    }
    post(std::move(pushes));
}

void SenderAvatarCache::setDefaultAvatar(const std::string& /*url*/, const std::string& path)
{
    std::vector<Push> pushes;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (path == m_defaultAvatar)
            return;
        m_defaultAvatar = path;
        for (const auto& session : m_sessions) {
            Json::Value entries(Json::arrayValue);
            for (const auto& sender : session.second) {
                Json::Value entry(Json::objectValue);
                // Senders with an avatar of their own, or without a waiter app id, do not show the
                // default, so its change leaves them out.
                if (sender->avatar.empty() && TextUtils::isWaiterAppID(sender->app)
                    && sender->toJson(entry, true, path))
                    entries.append(std::move(entry));
            }
            if (!entries.empty())
                pushes.emplace_back(session.first, std::move(entries));
        }
    }
    post(std::move(pushes));
}

void SenderAvatarCache::post(std::vector<Push> pushes)
{
    std::weak_ptr<SenderAvatarCache> weak = weak_from_this();
    for (auto& push : pushes) {
        MainQueue::asyncDispatch([weak, key = std::move(push.first), senders = std::move(push.second)] {
            auto self = weak.lock();
            if (!self)
                return;
            PageCallback callback;
            {
                std::lock_guard<std::mutex> lock(self->m_mutex);
                // The callback is copied under the lock and run outside it, so it may call back
                // into the cache without a deadlock.
                callback = self->m_callback;
            }
            if (callback)
                callback(key, senders);
        });
    }
}
