#pragma once

#include "vorq_core_export.h"

#include <QVector>

#include <vector>

class QEmoji;
class QTeamInfo;

namespace emoji {
struct EmojiGroup;
struct EmojiModel;
struct RecentEmoji;
} // namespace emoji

// The emoji service's conversions between the exported values and the emoji records.
// A QTeamInfo of an emoji group carries kind, name and numericID (the group id) and
// leaves its text id empty; QEmoji::orderID is never filled or read (0), so a record's
// order stays inside the module. The fill forms set only the fields that correspond;
// the new forms and the list forms allocate with new for the receiver to own. Lists
// are appended to, in input order.

VORQ_CORE_EXPORT emoji::EmojiModel qEmojiToEmojiModel(const QEmoji& value);
VORQ_CORE_EXPORT void emojiModelToQEmoji(const emoji::EmojiModel& record, QEmoji& value);
VORQ_CORE_EXPORT QEmoji* emojiModelToQEmoji(const emoji::EmojiModel& record);

// Ids and name dropped; the module stamps the time of use.
VORQ_CORE_EXPORT emoji::RecentEmoji qEmojiToRecentEmoji(const QEmoji& value);
VORQ_CORE_EXPORT void recentEmojiToQEmoji(const emoji::RecentEmoji& record, QEmoji& value);
VORQ_CORE_EXPORT QEmoji* recentEmojiToQEmoji(const emoji::RecentEmoji& record);

VORQ_CORE_EXPORT emoji::EmojiGroup teamInfoToEmojiGroup(const QTeamInfo& team);
VORQ_CORE_EXPORT void emojiGroupToTeamInfo(const emoji::EmojiGroup& group, QTeamInfo& team);
VORQ_CORE_EXPORT QTeamInfo* emojiGroupToTeamInfo(const emoji::EmojiGroup& group);

// Null elements are skipped; the values stay the caller's.
VORQ_CORE_EXPORT void qEmojisToEmojiModels(const QVector<QEmoji*>& values, std::vector<emoji::EmojiModel>& records);
VORQ_CORE_EXPORT void emojiModelsToQEmojis(const std::vector<emoji::EmojiModel>& records, QVector<QEmoji*>& values);
VORQ_CORE_EXPORT void recentEmojisToQEmojis(const std::vector<emoji::RecentEmoji>& records,
                                            QVector<QEmoji*>& values);
VORQ_CORE_EXPORT void emojiGroupsToTeamInfos(const std::vector<emoji::EmojiGroup>& groups,
                                             QVector<QTeamInfo*>& teams);
// orderID numbers the groups 1, 2, ... in the order given.
VORQ_CORE_EXPORT void teamInfosToOrderedGroups(const std::vector<QTeamInfo>& teams,
                                               std::vector<emoji::EmojiGroup>& groups);
