/*
 * Turns JSON values into emoji, group and small-emoji records. Each list reader checks the
 * container, hands every element to its single-record reader and appends what that accepts, so one
 * bad element does not spoil the rest. The functions share no state; absent fields go through the
 * JSONUtils defaults instead of failing the record.
 */
#include "EmojiParser.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_emoji/EmojiModel.h"

namespace emoji {

bool parseEmoji(const Json::Value& value, EmojiModel& emoji)
{
    if (!JSONUtils::isJSONObject(value))
        return false;
    emoji.groupID = JSONUtils::optUInt64("groupId", value);
    emoji.emojiID = JSONUtils::optUInt64("id", value);
    emoji.emojiName = JSONUtils::optString("emojiName", value);
    emoji.emojiCode = JSONUtils::optString("lenovo", value);
    emoji.md5 = JSONUtils::optString("md5", value);
    emoji.url = JSONUtils::optString("emojiUrl", value);
    emoji.orderID = JSONUtils::optInt("emojiOrder", value, 0);
    return true;
}

bool parseEmojis(u64 groupID, const Json::Value& value, std::vector<EmojiModel>& emojis)
{
    if (!JSONUtils::isJSONArray(value))
        return false;
    for (const Json::Value& element : value) {
        // A new record per element, so nothing carries over from the one before.
        EmojiModel emoji;
        if (!parseEmoji(element, emoji))
            continue;
        // With groupID 5 an element that says 9 is stored under 5; with groupID 0 it keeps 9.
        if (groupID != 0)
            emoji.groupID = groupID;
        emojis.push_back(std::move(emoji));
    }
    return true;
}

// The fields are written before the record is judged, so false can leave the group partly filled.
// A caller must not use it then.
bool parseEmojiGroup(const Json::Value& value, EmojiGroup& group)
{
    if (!JSONUtils::isJSONObject(value))
        return false;
    group.groupID = JSONUtils::optUInt64("id", value);
    group.groupName = JSONUtils::optString("groupName", value);
    group.imageUrl = JSONUtils::optString("groupImg", value);
    group.md5 = JSONUtils::optString("md5", value);
    group.orderID = JSONUtils::optInt("groupOrder", value, 0);
    group.ver = JSONUtils::optUInt64("groupVersion", value);
    return group.groupID != 0 && !group.groupName.empty();
}

bool parseEmojiGroups(const Json::Value& value, std::vector<EmojiGroup>& groups)
{
    if (!JSONUtils::isJSONArray(value))
        return false;
    for (const Json::Value& element : value) {
        EmojiGroup group;
        if (parseEmojiGroup(element, group))
            groups.push_back(std::move(group));
    }
    // An empty array also gives true, which lets a caller tell "no groups" from a reply of the
    // wrong shape.
    return true;
}

bool parseSmallEmoji(const Json::Value& value, SmallEmoji& emoji)
{
    if (!JSONUtils::isJSONObject(value))
        return false;
    emoji.emojiID = JSONUtils::optUInt64("id", value);
    emoji.emojiCode = JSONUtils::optString("code", value);
    emoji.fileName = JSONUtils::optString("filePrefixName", value);
    emoji.ext = JSONUtils::optString("fileExtName", value);
    emoji.flag = JSONUtils::optInt("flag", value, 0);
    emoji.orderID = JSONUtils::optInt("sort", value, 0);
    // The name is nested one level down. When "desc" is missing or no object, cnName is emptied
    // instead of keeping an earlier value.
    const Json::Value& desc = JSONUtils::optObject("desc", value);
    emoji.cnName = JSONUtils::isJSONObject(desc) ? JSONUtils::optString("zh_CN", desc) : std::string();
    return true;
}

// Unlike the other list readers this one starts from text and checks each level, root, "data" and
// "list", before going deeper.
bool parseSmallEmojis(u64 groupID, const std::string& text, std::vector<SmallEmoji>& emojis)
{
    Json::Value root;
    if (!JSONUtils::parseJSON(text, root) || !JSONUtils::isJSONObject(root))
        return false;
    const Json::Value& data = JSONUtils::optObject("data", root);
    if (!JSONUtils::isJSONObject(data))
        return false;
    const Json::Value& list = JSONUtils::optObject("list", data);
    if (!JSONUtils::isJSONArray(list))
        return false;
    for (const Json::Value& element : list) {
        SmallEmoji emoji;
        if (!parseSmallEmoji(element, emoji))
            continue;
        if (groupID != 0)
            emoji.groupID = groupID;
        emojis.push_back(std::move(emoji));
    }
    // Counts records that were there before the call: a list already holding three gives true even
    // if the text adds none.
    return !emojis.empty();
}

} // namespace emoji
