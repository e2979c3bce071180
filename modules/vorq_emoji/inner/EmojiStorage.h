#pragma once

#include "vorq_base/Types.h"
#include "vorq_core/storage/CoreStore.h"
#include "vorq_core_export.h"

#include <memory>
#include <string>
#include <vector>

namespace emoji {

struct EmojiGroup;
struct EmojiModel;
struct RecentEmoji;
struct SmallEmoji;

// The module's settings, key-value entries of emojis.db.
enum class EmojiSetting {
    ShowQuickEmoji,     // 1 shown (the default), 0 hidden
    CustomEmojiPreview, // the custom-emoji preview setting, 0 by default
    SmallEmojiGroup,    // group id of the installed small-emoji package, 0 for none
    SyncSmallEmojis,    // the small-emoji sync switch plus 1; 0 while never stored
};

// emojis.db of one user: custom groups and emojis, recently used emojis, the small-emoji
// package's emojis and the module's settings. Used on the "emoji" queue only; takes no
// lock. While closed, and when a guard named below fails, every operation answers
// false, 0, null, the default or leaves the caller's list alone. Lists are appended to.
// Writes answer whether their statements ran; list writes of two rows or more run in
// one transaction.
class VORQ_CORE_EXPORT EmojiStorage : private CoreStore
{
public:
    EmojiStorage();
    ~EmojiStorage() override;

    // --- Opening -----------------------------------------------------------------
    // cacheFolder/"emojis/database"/"emojis.db" under a key made from the user. The
    // open folder again answers true at once; a folder that cannot be had closes the
    // previous user's file.
    bool openDatabaseWithPath(const std::string& cacheFolder, const std::string& user);
    // Three attempts 100 ms apart: a busy, locked or unwritable file is kept (made
    // writable by its owner); only a damaged one is moved aside and built anew.
    bool openDatabase(const std::string& folder, const std::string& key);
    bool closeDatabase();
    bool isOpen() const;
    // Writes kept in order while another process holds the file.
    using Database::setWriteQueue;
    using Database::writeInOrder;
    // The folder of the file open, or last opened.
    std::string databaseDir() const;
    bool createTables() override;
    bool createGroupTable();
    bool createEmojiTable();
    bool createRecentTable();
    bool createSmallTable();

    // --- Settings --------------------------------------------------------------------
    i64 intValue(const std::string& key, i64 defaultValue);
    bool setIntValue(const std::string& key, i64 value);
    std::string stringValue(const std::string& key);
    bool setStringValue(const std::string& key, const std::string& text);
    // The setting's own key and default.
    i64 setting(EmojiSetting setting);
    bool setSetting(EmojiSetting setting, i64 value);

    // --- Groups (guard: group id not 0, name not empty, list not empty) -----------------
    bool emojiGroups(std::vector<EmojiGroup>& groups);                  // by orderID
    std::shared_ptr<EmojiGroup> groupWithID(u64 groupID);
    std::shared_ptr<EmojiGroup> groupWithName(const std::string& groupName);
    bool groupExists(u64 groupID);
    bool insertGroup(const EmojiGroup& group);
    bool insertGroups(const std::vector<EmojiGroup>& groups);
    // groupName, imageUrl, desc, md5 and ver of the group of that kind and id.
    bool updateGroup(const EmojiGroup& group);
    bool updateGroupName(const EmojiGroup& group);
    bool updateGroupOrders(const std::vector<EmojiGroup>& groups);
    // The group's emojis and the group, or neither.
    bool deleteGroup(const EmojiGroup& group);
    bool deleteAllGroups();
    // In one transaction: the stored groups become the list, and the emojis of the
    // groups it leaves out go; their ids are appended to removed.
    bool replaceGroups(const std::vector<EmojiGroup>& groups, std::vector<u64>& removed);

    // --- Custom emojis (guard: ids not 0, MD5 not empty, list not empty) -----------------
    bool groupEmojis(u64 groupID, std::vector<EmojiModel>& emojis);     // by orderID
    std::shared_ptr<EmojiModel> emojiWithID(u64 groupID, u64 emojiID);   // no guard
    std::shared_ptr<EmojiModel> emojiWithIDAndMd5(u64 emojiID, const std::string& md5);
    std::shared_ptr<EmojiModel> emojiWithMd5(const std::string& md5);
    bool hasEmojiWithMd5(const std::string& md5);
    int emojiCountOfGroup(u64 groupID);
    // At most 50 whose association word holds the keyword literally (every emoji for an
    // empty keyword), by orderID.
    bool searchEmojis(const std::string& keyword, std::vector<EmojiModel>& emojis);
    bool insertEmoji(const EmojiModel& emoji);
    bool insertEmojis(const std::vector<EmojiModel>& emojis);
    bool updateEmojiCode(const EmojiModel& emoji);
    bool updateEmojiOrders(const std::vector<EmojiModel>& emojis);
    bool deleteEmoji(const EmojiModel& emoji);
    bool deleteEmojis(const std::vector<EmojiModel>& emojis);
    bool deleteGroupEmojis(u64 groupID);
    // In one transaction: the stored group's emojis become the list. False, nothing
    // changed, when the group is not stored.
    bool replaceGroupEmojis(u64 groupID, const std::vector<EmojiModel>& emojis);

    // --- Recent emojis ---------------------------------------------------------------
    // The 16 used last, newest first.
    bool recentEmojis(std::vector<RecentEmoji>& emojis);
    bool hasRecentEmojiWithCode(int emojiType, const std::string& emojiCode);
    bool hasRecentEmojiWithMd5(int emojiType, const std::string& md5);
    bool insertRecentEmoji(const RecentEmoji& emoji);
    // Its timestamp, found by md5 for a custom emoji and by code for the others.
    bool updateRecentEmoji(const RecentEmoji& emoji);
    // Those used before the time; false for 0.
    bool deleteRecentEmojisBefore(u64 timestamp);

    // --- Small emojis (guard: group id not 0) ------------------------------------------
    bool groupSmallEmojis(u64 groupID, std::vector<SmallEmoji>& emojis); // by orderID
    bool smallEmojis(std::vector<SmallEmoji>& emojis);                   // by orderID
    int smallEmojiCountOfGroup(u64 groupID);
    bool insertSmallEmojis(const std::vector<SmallEmoji>& emojis);      // an empty list is true
    bool deleteAllSmallEmojis();

private:
    void declareTables();
};

} // namespace emoji
