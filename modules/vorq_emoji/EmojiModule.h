#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"
#include "vorq_emoji/EmojiCallbacks.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CloudStorageService;
class IEmojiDelegate;
class TCPClient;

namespace emoji {
class EmojiModulePrivate;
struct EmojiGroup;
struct EmojiModel;
struct RecentEmoji;
} // namespace emoji

// The emoji module: emojis.db, the emoji gateway requests and the processors, on one
// "emoji" queue. Every operation copies its arguments into a task for that queue and
// returns; the processors answer there (the export and the quick-emoji switch on the
// main thread) and report through the delegate. Callable from any thread; nothing
// runs once the module is gone or has quit. Must be owned by a std::shared_ptr.
class VORQ_CORE_EXPORT EmojiModule : public std::enable_shared_from_this<EmojiModule>
{
public:
    // The delegate is not owned; it must outlive the module or see didQuit first.
    EmojiModule(std::shared_ptr<TCPClient> tcpClient, std::shared_ptr<CloudStorageService> cloudStorage,
                IEmojiDelegate* delegate);
    ~EmojiModule();
    EmojiModule(const EmojiModule&) = delete;
    EmojiModule& operator=(const EmojiModule&) = delete;

    // Runs the task on the "emoji" queue while the module lives; at once on that queue.
    void runOnQueue(std::function<void()> task);

    // --- Life cycle ---------------------------------------------------------------------------
    void authSucceed();
    // The user's emojis.db (the open folder stays open), then the user's emoji folders,
    // whether the file opened or not.
    void didChangeUser(const std::string& appId, const std::string& pin, const std::string& userFolder);
    // What is queued runs; then the queue stops and emojis.db closes. Returns once done,
    // so no report reaches the delegate afterwards.
    void didQuit();
    // The waiter service, at every refresh of the agent's information: the vender id
    // for the requests; fresh information also refreshes the custom groups and acts on
    // the small-emoji sync.
    void refreshSmallEmojis(bool fromCache, const std::string& venderId);
    // The settings service, with the workbench configuration's small-emoji switch.
    void syncSmallEmojis(bool enable);

    // --- The panel --------------------------------------------------------------------------------
    // Reports the panel to the delegate.
    void refreshEmojiGroups();
    void smallEmojis(emoji::PanelCallback callback);
    void quickEmojis(emoji::QuickEmojisCallback callback);
    // Stores SHOW_QUICK_EMOJI and answers 1, or -1 when it could not, on the main thread.
    void settingQuickEmoji(bool show, emoji::CodeCallback callback);
    void previewSettings(int value);
    void switchEmojiGroup(const emoji::EmojiGroup& group);
    void switchEmojiGroup(bool forward);
    void recentEmojis(emoji::RecentEmojisCallback callback);
    void chooseEmoji(const emoji::RecentEmoji& recent);
    void searchCustomEmojis(const std::string& keyword, emoji::EmojisCallback callback);

    // --- Custom groups and emojis --------------------------------------------------------------------
    void addEmojiGroup(const emoji::EmojiGroup& group, emoji::GroupResultCallback callback);
    void deleteEmojiGroup(const emoji::EmojiGroup& group, emoji::ResultCallback callback);
    void updateEmojiGroupName(const emoji::EmojiGroup& group, emoji::ResultCallback callback);
    void updateEmojiGroupOrder(const std::vector<emoji::EmojiGroup>& groups, emoji::ResultCallback callback);
    void addEmoji(u64 groupID, const std::string& imagePath, emoji::ResultCallback callback);
    void addEmojis(const emoji::EmojiGroup& group, const std::vector<emoji::EmojiModel>& emojis,
                   emoji::ResultCallback callback);
    void deleteEmojiList(u64 groupID, const std::vector<emoji::EmojiModel>& emojis, emoji::ResultCallback callback);
    void moveEmoji(u64 groupID, u64 emojiID, u64 targetID, emoji::CodeCallback callback);
    void moveEmojis(const std::vector<emoji::EmojiModel>& emojis, u64 targetGroupID, emoji::ResultCallback callback);
    void updateEmojiCode(const emoji::EmojiModel& emoji, emoji::ResultCallback callback);
    void uploadEmoji(const emoji::EmojiModel& emoji, emoji::UploadCallback callback);

    // --- Package files ---------------------------------------------------------------------------------
    // Answered on the main thread.
    void exportEmojis(u64 groupID, const std::string& packagePath, emoji::ResultCallback callback);
    void unzipEmojis(const std::string& packagePath, emoji::ImportCallback callback);

private:
    void run(std::function<void(emoji::EmojiModulePrivate&)> task);

    std::shared_ptr<emoji::EmojiModulePrivate> d;
};
