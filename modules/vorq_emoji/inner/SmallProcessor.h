#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"
#include "vorq_emoji/EmojiCallbacks.h"
#include "vorq_emoji/EmojiModel.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class CloudStorageService;
class IEmojiDelegate;
class SerialQueue;

namespace emoji {

class EmojiNetwork;
class EmojiStorage;

// The built-in ("small") emojis: 92 default codes, or the package the gateway names
// while the small-emoji sync is on. A package is a zip whose root "emojihd" holds
// "emojis.json", "2x" and "3x"; it is downloaded into the temp folder, unpacked there
// by the base's guarded extraction, its two image folders moved into
// emojiDir/"small_<g>" (g the hash of its address) and its list stored. Every image
// of the list must be in both folders, else the package goes. Used on the "emoji"
// queue only.
class VORQ_CORE_EXPORT SmallProcessor : public std::enable_shared_from_this<SmallProcessor>
{
public:
    SmallProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<EmojiNetwork> network,
                   std::shared_ptr<EmojiStorage> storage, std::shared_ptr<CloudStorageService> cloudStorage,
                   IEmojiDelegate* delegate);
    ~SmallProcessor();

    // The user's folders; the stored sync state and package are taken up again.
    // Whether a complete package is in use.
    bool didChangeUser(const std::string& emojiDir, const std::string& tempDir);
    // Stores the switch when it changes, then asks for the package or removes it.
    void syncSmallEmojis(bool on);
    // Acts on the stored switch: the package asked for when on, removed when off.
    void applySyncState();

    // The built-in group, the group and its emojis; nothing without a callback.
    void smallEmojis(PanelCallback callback);
    // The listed emojis of the package in use, else the default codes.
    void allSmallEmojis(std::vector<EmojiModel>& out);
    // Keeps the callback (replacing one kept before) and answers it.
    void quickEmojis(QuickEmojisCallback callback);
    // Answers the kept callback: nothing while SHOW_QUICK_EMOJI is not 1.
    void reportQuickEmojis();
    // Drops the recent small emojis whose code the set in use lacks.
    void checkRecentEmojis(std::vector<RecentEmoji>& recent) const;

    static EmojiGroup makeSmallGroup();
    // "#E-" + code, code + ".png", ids and orders from 1.
    static void makeEmojis(const std::vector<std::string>& codes, std::vector<EmojiModel>& out);
    static void defaultSmallEmojis(std::vector<EmojiModel>& out);
    // The folder of a package, "small_<g>" in the emoji folder; "" before a user.
    std::string groupCachePath(u64 groupID) const;

private:
    void queryPackage();
    void downloadPackage(u64 groupID, const std::string& url);
    void downloadComplete(const std::string& url, const std::string& zipPath);
    int unzipFile(const std::string& zipPath, const std::string& folder);
    bool moveUnzipSubDir(const std::string& packageRoot, const std::string& groupFolder);
    bool parseJson(u64 groupID, const std::string& packageRoot);
    bool checkCurrentGroup();
    // A package checked complete stays so until it is installed again, removed or the
    // user changes; fullCheck looks at its files all the same.
    bool checkEmojiCache(u64 groupID, bool fullCheck = false);
    bool checkFileIntegrity(const std::string& groupFolder, const std::vector<SmallEmoji>& records);
    static bool checkFileExist(const std::string& folder, const std::vector<SmallEmoji>& records);
    void removeEmojiCache(u64 groupID);
    void clearSmallEmojis();
    void reloadEmojis();
    // The rows of the group in use, as checked.
    const std::vector<SmallEmoji>& currentRows() const;
    void runOnQueue(std::function<void()> task);

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<EmojiNetwork> m_network;
    std::shared_ptr<EmojiStorage> m_storage;
    std::shared_ptr<CloudStorageService> m_cloudStorage;
    IEmojiDelegate* m_delegate;
    int m_syncState = 0; // 0 never stored, 1 off, 2 on
    std::string m_emojiDir;
    std::string m_tempDir;
    u64 m_currentGroup = 0; // the package in use; 0 while the defaults serve
    QuickEmojisCallback m_quickEmojiCallback;
    std::set<std::string> m_validCodes;
    // The package last checked complete, with its rows.
    u64 m_verifiedGroup = 0;
    std::vector<SmallEmoji> m_verifiedRows;
};

} // namespace emoji
