/*
 * Stores one user's custom groups and emojis, recent emojis, small emojis and module settings in a
 * single database file. Opening picks the folder and key, declareTables ties struct members to
 * column names, and the create methods build the tables from that. After that the methods are
 * thin: a guard rejects zero ids or empty input, then a db:: helper runs the statement on this
 * store. Deleting or replacing a group touches several tables or statements and therefore runs
 * inside executeInTransaction, where returning false gives the whole change up. The conditions and
 * key lists name columns as plain text, so they have to match the names in declareTables.
 */
#include "EmojiStorage.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_database/inner/TableRows.h"
#include "vorq_emoji/EmojiModel.h"

#include <set>

namespace emoji {

namespace {

const int kVersion = 3;
const char kFileName[] = "emojis.db";
const char kFolder[] = "emojis/database";
const char kLimit[] = " limit 50 ";

struct SettingEntry
{
    const char* key;
    i64 defaultValue;
};

// Maps a setting to its stored key and to the value reported while nothing is stored.
// SyncSmallEmojis leaves the switch and takes the last return, which also gives the function a
// result on every path.
SettingEntry entryOf(EmojiSetting setting)
{
    switch (setting) {
    case EmojiSetting::ShowQuickEmoji:
        return {"SHOW_QUICK_EMOJI", 1};
    case EmojiSetting::CustomEmojiPreview:
        return {"CUSTOM_EMOJI_PREVIEW", 0};
    case EmojiSetting::SmallEmojiGroup:
        return {"SMALL_EMOJI_GROUP", 0};
    case EmojiSetting::SyncSmallEmojis:
        break;
    }
    return {"SYNC_SMALL_EMOJIS", 0};
}

// Columns that identify a row in updates and deletes. An emoji is matched by group and emoji id
// together, so the same emojiID in another group is not touched.
const std::vector<std::string> kGroupKey = {"groupID"};
const std::vector<std::string> kEmojiKey = {"groupID", "emojiID"};

} // namespace

EmojiStorage::EmojiStorage() = default;

EmojiStorage::~EmojiStorage() = default;

bool EmojiStorage::openDatabaseWithPath(const std::string& cacheFolder, const std::string& user)
{
    // Built before the checks because the failure branch compares it with the folder that is open.
    // For cacheFolder "/c" the file is "/c/emojis/database/emojis.db"; the user goes into the key,
    // not into the path.
    const std::string folder = cacheFolder + "/" + kFolder;
    const bool cacheExists = FileUtils::directoryExists(cacheFolder);
    if (!cacheExists)
        LOG_ERROR("cache dir not exists, " << LogMask::text(cacheFolder, 260));
    if (!cacheExists || !FileUtils::makeDirectory(folder)) {
        // The next user's emojis must not land in the previous user's file.
        if (isOpen() && CoreStore::folder() != folder)
            close();
        return false;
    }
    return openInFolder(folder, kFileName, TextUtils::hashString(user), kVersion, false, kVersion);
}

bool EmojiStorage::openDatabase(const std::string& folder, const std::string& key)
{
    return openFile(folder, kFileName, key, kVersion, false, kVersion);
}

// CoreStore is a private base, so its methods are out of reach for users of this class; this
// method and the next two pass on the ones they need.
bool EmojiStorage::closeDatabase()
{
    return CoreStore::closeDatabase();
}

bool EmojiStorage::isOpen() const
{
    return CoreStore::isOpen();
}

std::string EmojiStorage::databaseDir() const
{
    return CoreStore::folder();
}

// Each of the four table methods calls this first, since they are public and can be called on
// their own, in whatever order. The names given here become the columns that the conditions, sort
// orders and key lists below spell out as text; renaming one means changing those strings as well.
void EmojiStorage::declareTables()
{
    // The registry outlives reopening; a second declaration would only log a duplicate.
    if (m_tablesDeclared)
        return;
    m_tablesDeclared = true;
    TableFactory& factory = tableFactory();
    factory.addTable<EmojiGroup>()
        .addColumn("emojiType", &EmojiGroup::emojiType)
        .addColumn("groupID", &EmojiGroup::groupID)
        .addColumn("groupName", &EmojiGroup::groupName)
        .addColumn("imageUrl", &EmojiGroup::imageUrl)
        .addColumn("md5", &EmojiGroup::md5)
        .addColumn("desc", &EmojiGroup::desc)
        .addColumn("orderID", &EmojiGroup::orderID)
        .addColumn("ver", &EmojiGroup::ver);
    factory.addTable<EmojiModel>()
        .addColumn("emojiType", &EmojiModel::emojiType)
        .addColumn("groupID", &EmojiModel::groupID)
        .addColumn("emojiID", &EmojiModel::emojiID)
        .addColumn("emojiCode", &EmojiModel::emojiCode)
        .addColumn("emojiName", &EmojiModel::emojiName)
        .addColumn("md5", &EmojiModel::md5)
        .addColumn("url", &EmojiModel::url)
        .addColumn("orderID", &EmojiModel::orderID)
        .addColumn("localName", &EmojiModel::localName);
    factory.addTable<RecentEmoji>()
        .addColumn("emojiType", &RecentEmoji::emojiType)
        .addColumn("emojiCode", &RecentEmoji::emojiCode)
        .addColumn("md5", &RecentEmoji::md5)
        .addColumn("url", &RecentEmoji::url)
        .addColumn("localName", &RecentEmoji::localName)
        .addColumn("timestamp", &RecentEmoji::timestamp);
    factory.addTable<SmallEmoji>()
        .addColumn("emojiType", &SmallEmoji::emojiType)
        .addColumn("groupID", &SmallEmoji::groupID)
        .addColumn("emojiID", &SmallEmoji::emojiID)
        .addColumn("emojiCode", &SmallEmoji::emojiCode)
        .addColumn("cnName", &SmallEmoji::cnName)
        .addColumn("enName", &SmallEmoji::enName)
        .addColumn("fileName", &SmallEmoji::fileName)
        .addColumn("ext", &SmallEmoji::ext)
        .addColumn("flag", &SmallEmoji::flag)
        .addColumn("orderID", &SmallEmoji::orderID);
}

bool EmojiStorage::createTables()
{
    // The chain stops at the first table that fails, and the ones created before it are not undone
    // here.
    if (!isOpen() || !createGroupTable() || !createEmojiTable() || !createRecentTable())
        return false;
    if (!createSmallTable()) {
        LOG_WARN("create small emoji table failed");
        return false;
    }
    return true;
}

bool EmojiStorage::createGroupTable()
{
    declareTables();
    if (!isOpen() || !db::createTable<EmojiGroup>(*this)) {
        LOG_ERROR("create emoji group table failed.");
        return false;
    }
    // The result is not looked at: an index speeds up lookups by groupID, but the table answers
    // the same queries without it.
    db::executeUpdateSQL(*this, "CREATE INDEX IF NOT EXISTS IDX_Group_ID ON EmojiGroup (groupID);");
    return true;
}

bool EmojiStorage::createEmojiTable()
{
    declareTables();
    if (!isOpen() || !db::createTable<EmojiModel>(*this))
        return false;
    db::executeUpdateSQL(*this, "CREATE INDEX IF NOT EXISTS IDX_Emoji_groupID ON EmojiModel (groupID);");
    db::executeUpdateSQL(*this, "CREATE INDEX IF NOT EXISTS IDX_Emoji_ID ON EmojiModel (emojiID);");
    // Uploads and downloads look emojis up by their image's digest.
    db::executeUpdateSQL(*this, "CREATE INDEX IF NOT EXISTS IDX_Emoji_md5 ON EmojiModel (md5);");
    return true;
}

bool EmojiStorage::createRecentTable()
{
    declareTables();
    return isOpen() && db::createTable<RecentEmoji>(*this);
}

bool EmojiStorage::createSmallTable()
{
    declareTables();
    return isOpen() && db::createTable<SmallEmoji>(*this);
}

// --- Settings ----------------------------------------------------------------------

i64 EmojiStorage::intValue(const std::string& key, i64 defaultValue)
{
    // A closed store or an empty key gives the caller's default, so settings can be read before a
    // user's file is open.
    if (!isOpen() || key.empty())
        return defaultValue;
    return CoreStore::intValue(key, defaultValue);
}

bool EmojiStorage::setIntValue(const std::string& key, i64 value)
{
    return CoreStore::setIntValue(key, value);
}

std::string EmojiStorage::stringValue(const std::string& key)
{
    return CoreStore::stringValue(key);
}

bool EmojiStorage::setStringValue(const std::string& key, const std::string& text)
{
    return CoreStore::setStringValue(key, text);
}

// Reads through the key and default of entryOf, so with nothing stored ShowQuickEmoji gives 1 and
// the other settings give 0.
i64 EmojiStorage::setting(EmojiSetting setting)
{
    const SettingEntry entry = entryOf(setting);
    return intValue(entry.key, entry.defaultValue);
}

bool EmojiStorage::setSetting(EmojiSetting setting, i64 value)
{
    return setIntValue(entryOf(setting).key, value);
}

// --- Groups ------------------------------------------------------------------------

bool EmojiStorage::emojiGroups(std::vector<EmojiGroup>& groups)
{
    return db::queryRows(*this, groups, {}, std::string(), std::string(), "order by orderID asc", std::string());
}

std::shared_ptr<EmojiGroup> EmojiStorage::groupWithID(u64 groupID)
{
    // 0 stands for "no group" throughout this class, so it is answered without a query.
    if (groupID == 0)
        return nullptr;
    return db::queryRow<EmojiGroup>(*this, {}, "groupID=?", groupID);
}

std::shared_ptr<EmojiGroup> EmojiStorage::groupWithName(const std::string& groupName)
{
    if (groupName.empty())
        return nullptr;
    return db::queryRow<EmojiGroup>(*this, {}, "groupName=?", groupName);
}

bool EmojiStorage::groupExists(u64 groupID)
{
    // One column is enough here, since what counts is whether a row comes back.
    return groupID != 0 && db::queryRow<EmojiGroup>(*this, {"groupID"}, "groupID=?", groupID) != nullptr;
}

bool EmojiStorage::insertGroup(const EmojiGroup& group)
{
    return group.groupID != 0 && db::insertRow(*this, group);
}

bool EmojiStorage::insertGroups(const std::vector<EmojiGroup>& groups)
{
    // Unlike insertGroup, this does not look at the ids in the list; the caller has to fill them
    // in. The last argument is true here and false in replaceGroups, which already runs inside a
    // transaction.
    return !groups.empty() && db::insertRows(*this, groups, true);
}

bool EmojiStorage::updateGroup(const EmojiGroup& group)
{
    // The row must match in emojiType as well as in groupID. orderID is not among the written
    // columns, so an update leaves the group's place in the list alone; updateGroupOrders changes
    // that.
    return group.groupID != 0 &&
           db::updateRow(*this, group, {"groupName", "imageUrl", "desc", "md5", "ver"}, {"emojiType", "groupID"});
}

bool EmojiStorage::updateGroupName(const EmojiGroup& group)
{
    return group.groupID != 0 && db::updateRow(*this, group, {"groupName"}, kGroupKey);
}

bool EmojiStorage::updateGroupOrders(const std::vector<EmojiGroup>& groups)
{
    // Writes the orderID each group carries, not its position in the vector, so the caller numbers
    // the groups first.
    return !groups.empty() && db::updateRows(*this, groups, {"orderID"}, kGroupKey, true);
}

bool EmojiStorage::deleteGroup(const EmojiGroup& group)
{
    if (group.groupID == 0 || !isOpen())
        return false;
    // Both deletes have to succeed. If the second fails, the emojis removed by the first come back
    // with the transaction, and no group is left stripped of its emojis.
    return executeInTransaction([&group](Database& store) {
        return db::deleteRows<EmojiModel>(store, "emojiType = ? and groupID = ?", group.emojiType, group.groupID) &&
               db::deleteRows<EmojiGroup>(store, "emojiType = ? and groupID = ?", group.emojiType, group.groupID);
    });
}

bool EmojiStorage::deleteAllGroups()
{
    return db::deleteAllRows<EmojiGroup>(*this);
}

// Swaps the stored groups for the list and drops the emojis of groups that are no longer in it.
// With 1, 2 and 3 stored and a list of 2 and 4, gone becomes 1 and 3: the table then holds 2 and
// 4, the emojis of 1 and 3 are deleted, and those of 2 stay. An empty list is valid and removes
// all groups together with the emojis of those that were stored.
bool EmojiStorage::replaceGroups(const std::vector<EmojiGroup>& groups, std::vector<u64>& removed)
{
    std::vector<EmojiGroup> stored;
    // The stored groups have to be read before the transaction clears them, as they are the source
    // of the ids in gone.
    if (!isOpen() || !emojiGroups(stored))
        return false;
    std::set<u64> listed;
    for (const EmojiGroup& group : groups)
        listed.insert(group.groupID);
    std::vector<u64> gone;
    for (const EmojiGroup& group : stored) {
        if (!listed.count(group.groupID))
            gone.push_back(group.groupID);
    }
    const bool replaced = executeInTransaction([&](Database& store) {
        // The insert is skipped for an empty list, so clearing the table does not depend on what
        // insertRows answers for no rows.
        if (!db::deleteAllRows<EmojiGroup>(store) || (!groups.empty() && !db::insertRows(store, groups, false)))
            return false;
        for (u64 groupID : gone) {
            if (!db::deleteRows<EmojiModel>(store, "groupID = ?", groupID))
                return false;
        }
        return true;
    });
    // The ids are passed on after the transaction has succeeded, so a failed replacement never
    // reports a group as removed while its rows are still there.
    if (replaced)
        removed.insert(removed.end(), gone.begin(), gone.end());
    return replaced;
}

// --- Custom emojis -------------------------------------------------------------------

bool EmojiStorage::groupEmojis(u64 groupID, std::vector<EmojiModel>& emojis)
{
    // Rows are added to what the vector already holds; pass an empty one to get this group alone.
    return groupID != 0 &&
           db::queryRows(*this, emojis, {}, "groupID=?", std::string(), "order by orderID asc", std::string(), groupID);
}

std::shared_ptr<EmojiModel> EmojiStorage::emojiWithID(u64 groupID, u64 emojiID)
{
    return db::queryRow<EmojiModel>(*this, {}, "groupID=? and emojiID=?", groupID, emojiID);
}

std::shared_ptr<EmojiModel> EmojiStorage::emojiWithIDAndMd5(u64 emojiID, const std::string& md5)
{
    if (md5.empty())
        return nullptr;
    // The group is not part of the condition, so the emoji is found in whichever group it lies.
    return db::queryRow<EmojiModel>(*this, {}, "emojiID=? and md5=?", emojiID, md5);
}

std::shared_ptr<EmojiModel> EmojiStorage::emojiWithMd5(const std::string& md5)
{
    // Without this guard an empty digest would match a row whose md5 is still empty. If several
    // rows share a digest, one of them is returned and no order is requested, so do not rely on
    // which.
    if (md5.empty())
        return nullptr;
    return db::queryRow<EmojiModel>(*this, {}, "md5=?", md5);
}

bool EmojiStorage::hasEmojiWithMd5(const std::string& md5)
{
    return !md5.empty() && db::queryRow<EmojiModel>(*this, {"groupID", "emojiID"}, "md5=?", md5) != nullptr;
}

int EmojiStorage::emojiCountOfGroup(u64 groupID)
{
    // Group 0 counts as empty. The result is a plain number, so a count that could not be taken
    // looks the same as an empty group when it comes back as 0.
    return groupID == 0 ? 0 : db::countRows<EmojiModel>(*this, "groupID=?", groupID);
}

bool EmojiStorage::searchEmojis(const std::string& keyword, std::vector<EmojiModel>& emojis)
{
    // An empty keyword takes a query without a condition, so emojis with no emojiCode can appear
    // as well. Otherwise the keyword is bound as a parameter and "escape" names the backslash,
    // which lets a "%" or "_" in the keyword stand for itself: "5%" finds "5% off" but not "50".
    if (keyword.empty())
        return db::queryRows(*this, emojis, {}, std::string(), std::string(), "order by orderID", kLimit);
    return db::queryRows(*this, emojis, {}, "emojiCode like ? escape '\\'", std::string(), "order by orderID asc",
                         kLimit, db::containsPattern(keyword));
}

bool EmojiStorage::insertEmoji(const EmojiModel& emoji)
{
    return emoji.groupID != 0 && emoji.emojiID != 0 && db::insertRow(*this, emoji);
}

bool EmojiStorage::insertEmojis(const std::vector<EmojiModel>& emojis)
{
    // The ids in the list are not checked here, in contrast to insertEmoji.
    return !emojis.empty() && db::insertRows(*this, emojis, true);
}

bool EmojiStorage::updateEmojiCode(const EmojiModel& emoji)
{
    // Changes emojiCode alone, the column that searchEmojis looks in, so a new word is found by
    // the next search.
    return emoji.groupID != 0 && emoji.emojiID != 0 && db::updateRow(*this, emoji, {"emojiCode"}, kEmojiKey);
}

bool EmojiStorage::updateEmojiOrders(const std::vector<EmojiModel>& emojis)
{
    return !emojis.empty() && db::updateRows(*this, emojis, {"orderID"}, kEmojiKey, true);
}

bool EmojiStorage::deleteEmoji(const EmojiModel& emoji)
{
    return emoji.groupID != 0 && emoji.emojiID != 0 &&
           db::deleteRows<EmojiModel>(*this, "groupID = ? and emojiID = ?", emoji.groupID, emoji.emojiID);
}

bool EmojiStorage::deleteEmojis(const std::vector<EmojiModel>& emojis)
{
    // Rows are matched by the two key columns; the other members of the given emojis play no part.
    return !emojis.empty() && db::deleteRows(*this, emojis, kEmojiKey, true);
}

bool EmojiStorage::deleteGroupEmojis(u64 groupID)
{
    return groupID != 0 && db::deleteRows<EmojiModel>(*this, "groupID = ?", groupID);
}

// Swaps a group's emojis for the list. The new rows are stored with the groupID they carry, so the
// caller sets it to this group beforehand. An empty list is valid and leaves the group in place
// without emojis.
bool EmojiStorage::replaceGroupEmojis(u64 groupID, const std::vector<EmojiModel>& emojis)
{
    if (groupID == 0 || !isOpen())
        return false;
    return executeInTransaction([&](Database& store) {
        // Looking for the group inside the transaction keeps the check and the change together. It
        // prevents emojis from being stored under a group that has been deleted, where no group
        // list would lead to them.
        return db::queryRow<EmojiGroup>(store, {"groupID"}, "groupID=?", groupID) != nullptr &&
               db::deleteRows<EmojiModel>(store, "groupID = ?", groupID) &&
               (emojis.empty() || db::insertRows(store, emojis, false));
    });
}

// --- Recent emojis -------------------------------------------------------------------

bool EmojiStorage::recentEmojis(std::vector<RecentEmoji>& emojis)
{
    // The limit of 16 is also what bounds the table: chooseEmoji deletes the rows older than the
    // last one returned here.
    return db::queryRows(*this, emojis, {}, std::string(), std::string(), "order by timestamp desc", "limit 16");
}

bool EmojiStorage::hasRecentEmojiWithCode(int emojiType, const std::string& emojiCode)
{
    // Code and type are compared together, because different kinds of emojis may use the same
    // code.
    return db::queryRow<RecentEmoji>(*this, {"emojiType"}, "emojiType = ? and emojiCode = ?", emojiType,
                                     emojiCode) != nullptr;
}

bool EmojiStorage::hasRecentEmojiWithMd5(int emojiType, const std::string& md5)
{
    return db::queryRow<RecentEmoji>(*this, {"emojiType"}, "emojiType = ? and md5 = ?", emojiType, md5) != nullptr;
}

bool EmojiStorage::insertRecentEmoji(const RecentEmoji& emoji)
{
    return db::insertRow(*this, emoji);
}

bool EmojiStorage::updateRecentEmoji(const RecentEmoji& emoji)
{
    // The key has to agree with the has... lookup that chose the update: md5 for a custom emoji,
    // type and code for the others. Only the timestamp is written, so the stored url and localName
    // keep their first values.
    static const std::vector<std::string> byMd5 = {"emojiType", "md5"};
    static const std::vector<std::string> byCode = {"emojiType", "emojiCode"};
    return db::updateRow(*this, emoji, {"timestamp"}, emoji.emojiType == CustomEmojiKind ? byMd5 : byCode);
}

bool EmojiStorage::deleteRecentEmojisBefore(u64 timestamp)
{
    // The comparison is strict, so rows stamped exactly with the given time stay. chooseEmoji
    // relies on this to keep the oldest entry of its list.
    return timestamp != 0 && db::deleteRows<RecentEmoji>(*this, "timestamp < ?", timestamp);
}

// --- Small emojis --------------------------------------------------------------------

bool EmojiStorage::groupSmallEmojis(u64 groupID, std::vector<SmallEmoji>& emojis)
{
    return groupID != 0 && db::queryRows(*this, emojis, {}, "groupID = ?", std::string(), "order by orderID asc",
                                         std::string(), groupID);
}

bool EmojiStorage::smallEmojis(std::vector<SmallEmoji>& emojis)
{
    return db::queryRows(*this, emojis, {}, std::string(), std::string(), "order by orderID asc", std::string());
}

int EmojiStorage::smallEmojiCountOfGroup(u64 groupID)
{
    return groupID == 0 ? 0 : db::countRows<SmallEmoji>(*this, "groupID=?", groupID);
}

bool EmojiStorage::insertSmallEmojis(const std::vector<SmallEmoji>& emojis)
{
    // There is no guard for an empty list, unlike in the custom-emoji inserts.
    return db::insertRows(*this, emojis, true);
}

bool EmojiStorage::deleteAllSmallEmojis()
{
    // Deletes the rows of every package, whatever their groupID. SmallProcessor uses this to keep
    // one package's rows at a time.
    return db::deleteAllRows<SmallEmoji>(*this);
}

} // namespace emoji
