#include "EmojiConverters.h"
#include "vorq_base/QtText.h"

#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_emoji/EmojiModel.h"

using vorq::qttext::qs;
using vorq::qttext::utf8;

emoji::EmojiModel qEmojiToEmojiModel(const QEmoji& value)
{
    emoji::EmojiModel record;
    record.emojiType = value.emojiType;
    record.groupID = value.groupID;
    record.emojiID = value.emojiID;
    record.emojiName = utf8(value.emojiName);
    record.emojiCode = utf8(value.emojiCode);
    record.md5 = utf8(value.md5);
    record.url = utf8(value.url);
    record.localName = utf8(value.localName);
    return record;
}

void emojiModelToQEmoji(const emoji::EmojiModel& record, QEmoji& value)
{
    value.emojiType = record.emojiType;
    value.groupID = record.groupID;
    value.emojiID = record.emojiID;
    value.emojiName = qs(record.emojiName);
    value.emojiCode = qs(record.emojiCode);
    value.md5 = qs(record.md5);
    value.url = qs(record.url);
    value.localName = qs(record.localName);
}

QEmoji* emojiModelToQEmoji(const emoji::EmojiModel& record)
{
    auto* value = new QEmoji();
    emojiModelToQEmoji(record, *value);
    return value;
}

emoji::RecentEmoji qEmojiToRecentEmoji(const QEmoji& value)
{
    emoji::RecentEmoji record;
    record.emojiType = value.emojiType;
    record.emojiCode = utf8(value.emojiCode);
    record.md5 = utf8(value.md5);
    record.url = utf8(value.url);
    record.localName = utf8(value.localName);
    return record;
}

void recentEmojiToQEmoji(const emoji::RecentEmoji& record, QEmoji& value)
{
    value.emojiType = record.emojiType;
    value.emojiCode = qs(record.emojiCode);
    value.md5 = qs(record.md5);
    value.url = qs(record.url);
    value.localName = qs(record.localName);
}

QEmoji* recentEmojiToQEmoji(const emoji::RecentEmoji& record)
{
    auto* value = new QEmoji();
    recentEmojiToQEmoji(record, *value);
    return value;
}

emoji::EmojiGroup teamInfoToEmojiGroup(const QTeamInfo& team)
{
    emoji::EmojiGroup group;
    group.emojiType = team.teamType;
    group.groupID = team.numericID;
    group.groupName = utf8(team.teamName);
    return group;
}

void emojiGroupToTeamInfo(const emoji::EmojiGroup& group, QTeamInfo& team)
{
    team.teamType = group.emojiType;
    team.numericID = group.groupID;
    team.teamName = qs(group.groupName);
}

QTeamInfo* emojiGroupToTeamInfo(const emoji::EmojiGroup& group)
{
    auto* team = new QTeamInfo();
    emojiGroupToTeamInfo(group, *team);
    return team;
}

void qEmojisToEmojiModels(const QVector<QEmoji*>& values, std::vector<emoji::EmojiModel>& records)
{
    for (const QEmoji* value : values) {
        if (value)
            records.push_back(qEmojiToEmojiModel(*value));
    }
}

void emojiModelsToQEmojis(const std::vector<emoji::EmojiModel>& records, QVector<QEmoji*>& values)
{
    for (const emoji::EmojiModel& record : records)
        values.push_back(emojiModelToQEmoji(record));
}

void recentEmojisToQEmojis(const std::vector<emoji::RecentEmoji>& records, QVector<QEmoji*>& values)
{
    for (const emoji::RecentEmoji& record : records)
        values.push_back(recentEmojiToQEmoji(record));
}

void emojiGroupsToTeamInfos(const std::vector<emoji::EmojiGroup>& groups, QVector<QTeamInfo*>& teams)
{
    for (const emoji::EmojiGroup& group : groups)
        teams.push_back(emojiGroupToTeamInfo(group));
}

void teamInfosToOrderedGroups(const std::vector<QTeamInfo>& teams, std::vector<emoji::EmojiGroup>& groups)
{
    int order = 0;
    for (const QTeamInfo& team : teams) {
        groups.push_back(teamInfoToEmojiGroup(team));
        groups.back().orderID = ++order;
    }
}
