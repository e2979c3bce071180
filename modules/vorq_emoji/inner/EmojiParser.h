#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <json/value.h>

#include <string>
#include <vector>

namespace emoji {

struct EmojiGroup;
struct EmojiModel;
struct SmallEmoji;

// Readers of the gateway's emoji answers and of the small-emoji package list. Ids are
// taken only from JSON numbers (a quoted id reads 0); 32-bit numbers also from numeric
// texts; texts from any scalar. emojiType is never read. Lists are appended to.

// False, the record untouched, for a value that is no object.
VORQ_CORE_EXPORT bool parseEmoji(const Json::Value& value, EmojiModel& emoji);
// False for a value that is no array; elements that are no object are skipped. A group
// id other than 0 replaces every element's own.
VORQ_CORE_EXPORT bool parseEmojis(u64 groupID, const Json::Value& value, std::vector<EmojiModel>& emojis);
// True only for an object with an id other than 0 and a name.
VORQ_CORE_EXPORT bool parseEmojiGroup(const Json::Value& value, EmojiGroup& group);
// False for a value that is no array; groups parseEmojiGroup refuses are skipped.
VORQ_CORE_EXPORT bool parseEmojiGroups(const Json::Value& value, std::vector<EmojiGroup>& groups);
VORQ_CORE_EXPORT bool parseSmallEmoji(const Json::Value& value, SmallEmoji& emoji);
// The text {"data":{"list":[...]}}; true when the list holds at least one record afterwards.
VORQ_CORE_EXPORT bool parseSmallEmojis(u64 groupID, const std::string& text, std::vector<SmallEmoji>& emojis);

} // namespace emoji
