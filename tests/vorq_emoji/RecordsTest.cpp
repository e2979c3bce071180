// The readers of the gateway's and the package's emoji JSON, and the conversions to
// and from the exported values.
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/inner/EmojiConverters.h"
#include "vorq_emoji/EmojiModel.h"
#include "vorq_emoji/inner/EmojiParser.h"

#include "vorq_base/JSONUtils.h"

#include <gtest/gtest.h>

#include <memory>

using emoji::EmojiGroup;
using emoji::EmojiModel;
using emoji::RecentEmoji;
using emoji::SmallEmoji;

namespace {

Json::Value json(const std::string& text)
{
    Json::Value value;
    EXPECT_TRUE(JSONUtils::parseJSON(text, value)) << text;
    return value;
}

std::string describe(const EmojiModel& e)
{
    return std::to_string(e.emojiType) + "|" + std::to_string(e.groupID) + "|" + std::to_string(e.emojiID) + "|" +
           e.emojiName + "|" + e.emojiCode + "|" + e.md5 + "|" + e.url + "|" + e.localName + "|" +
           std::to_string(e.orderID);
}

std::string describe(const EmojiGroup& g)
{
    return std::to_string(g.emojiType) + "|" + std::to_string(g.groupID) + "|" + g.groupName + "|" + g.imageUrl +
           "|" + g.desc + "|" + g.md5 + "|" + std::to_string(g.orderID) + "|" + std::to_string(g.ver);
}

std::string describe(const SmallEmoji& s)
{
    return std::to_string(s.emojiType) + "|" + std::to_string(s.groupID) + "|" + std::to_string(s.emojiID) + "|" +
           s.emojiCode + "|" + s.cnName + "|" + s.enName + "|" + s.fileName + "|" + s.ext + "|" +
           std::to_string(s.flag) + "|" + std::to_string(s.orderID);
}

template <class T> std::vector<std::string> describeAll(const std::vector<T>& records)
{
    std::vector<std::string> out;
    for (const T& record : records)
        out.push_back(describe(record));
    return out;
}

// A record whose members the readers must leave alone where they read nothing.
EmojiModel marked()
{
    EmojiModel e;
    e.emojiType = 2;
    e.groupID = 99;
    e.emojiName = "before";
    e.localName = "/kept/local.png";
    e.orderID = 9;
    return e;
}

} // namespace

TEST(EmojiReaders, OneGatewayEmoji)
{
    struct Case
    {
        const char* json;
        bool read;
        const char* record;
    } cases[] = {
        {R"({"groupId":7,"id":42,"emojiName":"smile","lenovo":"happy","md5":"m5","emojiUrl":"http://h/a.png",)"
         R"("emojiOrder":3})",
         true, "2|7|42|smile|happy|m5|http://h/a.png|/kept/local.png|3"},
        // Quoted ids are no ids; a quoted order is its number.
        {R"({"groupId":"7","id":"42","emojiOrder":"5"})", true, "2|0|0|||||/kept/local.png|5"},
        // Texts from any scalar.
        {R"({"emojiName":12,"lenovo":true,"md5":null,"emojiUrl":{"a":1},"emojiOrder":2.5})", true,
         "2|0|0|12|true|||/kept/local.png|0"},
        {R"({"id":-4,"groupId":18446744073709551615})", true, "2|18446744073709551615|0|||||/kept/local.png|0"},
        {"{}", true, "2|0|0|||||/kept/local.png|0"},
        {"[]", false, "2|99|0|before||||/kept/local.png|9"},
        {R"("text")", false, "2|99|0|before||||/kept/local.png|9"},
        {"null", false, "2|99|0|before||||/kept/local.png|9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EmojiModel e = marked();
        EXPECT_EQ(emoji::parseEmoji(json(c.json), e), c.read);
        EXPECT_EQ(describe(e), c.record);
    }
}

TEST(EmojiReaders, GatewayEmojiListsForceTheirGroup)
{
    const Json::Value list = json(R"([{"groupId":3,"id":1},"not an object",{"groupId":4,"id":2},null,[]])");
    std::vector<EmojiModel> forced(1);
    ASSERT_TRUE(emoji::parseEmojis(7, list, forced));
    EXPECT_EQ(describeAll(forced),
              (std::vector<std::string>{"3|0|0||||||0", "3|7|1||||||0", "3|7|2||||||0"}));

    std::vector<EmojiModel> own;
    ASSERT_TRUE(emoji::parseEmojis(0, list, own));
    EXPECT_EQ(describeAll(own), (std::vector<std::string>{"3|3|1||||||0", "3|4|2||||||0"}));

    std::vector<EmojiModel> none;
    EXPECT_TRUE(emoji::parseEmojis(7, json("[]"), none));
    EXPECT_FALSE(emoji::parseEmojis(7, json(R"({"id":1})"), none));
    EXPECT_TRUE(none.empty());
}

TEST(EmojiReaders, GroupsNeedAnIdAndAName)
{
    struct Case
    {
        const char* json;
        bool kept;
        const char* record;
    } cases[] = {
        {R"({"id":7,"groupName":"A","groupImg":"http://h/c.png","md5":"m","groupOrder":"2","groupVersion":9,)"
         R"("desc":"not read"})",
         true, "3|7|A|http://h/c.png||m|2|9"},
        {R"({"id":0,"groupName":"A"})", false, "3|0|A||||0|0"},
        {R"({"groupName":"A"})", false, "3|0|A||||0|0"},
        {R"({"id":"7","groupName":"A"})", false, "3|0|A||||0|0"},
        {R"({"id":7,"groupName":""})", false, "3|7|||||0|0"},
        {R"({"id":7})", false, "3|7|||||0|0"},
        {R"({"id":7,"groupName":5})", true, "3|7|5||||0|0"},
    };
    Json::Value list(Json::arrayValue);
    std::vector<std::string> kept;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EmojiGroup g;
        EXPECT_EQ(emoji::parseEmojiGroup(json(c.json), g), c.kept);
        EXPECT_EQ(describe(g), c.record);
        list.append(json(c.json));
        if (c.kept)
            kept.push_back(c.record);
    }
    EmojiGroup untouched;
    untouched.groupName = "before";
    EXPECT_FALSE(emoji::parseEmojiGroup(json("[]"), untouched));
    EXPECT_EQ(untouched.groupName, "before");

    list.append("not an object");
    std::vector<EmojiGroup> groups;
    ASSERT_TRUE(emoji::parseEmojiGroups(list, groups));
    EXPECT_EQ(describeAll(groups), kept);
    EXPECT_FALSE(emoji::parseEmojiGroups(json(R"({"id":7,"groupName":"A"})"), groups));
    EXPECT_EQ(groups.size(), kept.size());
}

TEST(EmojiReaders, SmallEmojiPackageList)
{
    const std::string entries = R"([{"id":11,"code":"#E-a01","filePrefixName":"a01","fileExtName":"png",)"
                                R"("flag":3,"sort":"2","desc":{"zh_CN":"smile","en":"ignored"}},)"
                                R"({"id":12,"desc":"a text"},{"id":13,"desc":{"en":"x"}},"skipped"])";
    std::vector<SmallEmoji> read;
    ASSERT_TRUE(emoji::parseSmallEmojis(7, R"({"data":{"list":)" + entries + "}}", read));
    EXPECT_EQ(describeAll(read), (std::vector<std::string>{"1|7|11|#E-a01|smile||a01|png|3|2", "1|7|12||||||0|0",
                                                           "1|7|13||||||0|0"}));
    std::vector<SmallEmoji> unforced;
    ASSERT_TRUE(emoji::parseSmallEmojis(0, R"({"data":{"list":)" + entries + "}}", unforced));
    EXPECT_EQ(unforced.front().groupID, 0u);

    struct Case
    {
        const char* text;
        bool prefilled;
        bool answer;
        std::size_t size;
    } cases[] = {
        {R"({"data":{"list":[]}})", false, false, 0},
        {R"({"data":{"list":[]}})", true, true, 1},
        {R"({"data":{"list":["no object"]}})", false, false, 0},
        {R"([{"data":{"list":[{"id":1}]}}])", false, false, 0},
        {R"([{"data":{"list":[{"id":1}]}}])", true, false, 1},
        {R"({"data":[{"list":[{"id":1}]}]})", false, false, 0},
        {R"({"data":{"list":{"id":1}}})", false, false, 0},
        {R"({"list":[{"id":1}]})", false, false, 0},
        {"not json", false, false, 0},
        {"", true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.prefilled ? " prefilled" : ""));
        std::vector<SmallEmoji> list(c.prefilled ? 1 : 0);
        EXPECT_EQ(emoji::parseSmallEmojis(3, c.text, list), c.answer);
        EXPECT_EQ(list.size(), c.size);
    }
}

TEST(EmojiConversions, EmojisBothWays)
{
    QEmoji value;
    value.emojiType = 3;
    value.groupID = 7;
    value.emojiID = 42;
    value.emojiName = QString::fromUtf8("\xe5\xbe\xae\xe7\xac\x91");
    value.emojiCode = QString::fromUtf8("\xe5\xbc\x80\xe5\xbf\x83 happy");
    value.md5 = "m5";
    value.url = "http://h/a.png";
    value.localName = "/emojis/7/a.png";
    value.orderID = 7;
    const EmojiModel record = qEmojiToEmojiModel(value);
    EXPECT_EQ(describe(record), "3|7|42|\xe5\xbe\xae\xe7\xac\x91|\xe5\xbc\x80\xe5\xbf\x83 happy|m5|http://h/a.png|"
                                "/emojis/7/a.png|0");

    EmojiModel ordered = record;
    ordered.orderID = 5;
    std::unique_ptr<QEmoji> back(emojiModelToQEmoji(ordered));
    EXPECT_EQ(back->emojiName, value.emojiName);
    EXPECT_EQ(back->emojiCode, value.emojiCode);
    EXPECT_EQ(back->localName, value.localName);
    EXPECT_EQ(back->groupID, 7u);
    EXPECT_EQ(back->emojiID, 42u);
    EXPECT_EQ(back->orderID, 0) << "a record's order stays inside the module";
    QEmoji filled;
    filled.orderID = 4;
    emojiModelToQEmoji(ordered, filled);
    EXPECT_EQ(filled.orderID, 4) << "the fill form leaves the order as it was";
    EXPECT_EQ(filled.md5, "m5");

    const RecentEmoji recent = qEmojiToRecentEmoji(value);
    EXPECT_EQ(recent.emojiType, 3);
    EXPECT_EQ(recent.emojiCode, "\xe5\xbc\x80\xe5\xbf\x83 happy");
    EXPECT_EQ(recent.md5, "m5");
    EXPECT_EQ(recent.url, "http://h/a.png");
    EXPECT_EQ(recent.localName, "/emojis/7/a.png");
    EXPECT_EQ(recent.timestamp, 0u);
    std::unique_ptr<QEmoji> used(recentEmojiToQEmoji(recent));
    EXPECT_EQ(used->groupID, 0u);
    EXPECT_EQ(used->emojiID, 0u);
    EXPECT_TRUE(used->emojiName.isEmpty());
    EXPECT_EQ(used->md5, "m5");
    EXPECT_EQ(used->emojiCode, value.emojiCode);
}

TEST(EmojiConversions, GroupsCarryKindIdAndNameOnly)
{
    QTeamInfo team;
    team.teamType = 3;
    team.teamID = "a text id of other teams";
    team.teamName = QString::fromUtf8("\xe6\x88\x91\xe7\x9a\x84");
    team.numericID = 12;
    const EmojiGroup group = teamInfoToEmojiGroup(team);
    EXPECT_EQ(describe(group), "3|12|\xe6\x88\x91\xe7\x9a\x84||||0|0");

    EmojiGroup full = group;
    full.imageUrl = "http://h/cover.png";
    full.desc = "d";
    full.md5 = "m";
    full.orderID = 4;
    full.ver = 8;
    std::unique_ptr<QTeamInfo> back(emojiGroupToTeamInfo(full));
    EXPECT_EQ(back->teamType, 3);
    EXPECT_EQ(back->numericID, 12u);
    EXPECT_EQ(back->teamName, team.teamName);
    EXPECT_TRUE(back->teamID.isEmpty());

    std::vector<QTeamInfo> teams(3, team);
    teams[0].numericID = 30;
    teams[1].numericID = 10;
    teams[2].numericID = 20;
    std::vector<EmojiGroup> ordered;
    ordered.push_back(full);
    teamInfosToOrderedGroups(teams, ordered);
    ASSERT_EQ(ordered.size(), 4u);
    EXPECT_EQ(ordered[0].orderID, 4) << "appended to";
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(ordered[std::size_t(i)].orderID, i);
        EXPECT_EQ(ordered[std::size_t(i)].groupID, teams[std::size_t(i - 1)].numericID);
    }
}

TEST(EmojiConversions, ListsAppendInOrderAndSkipNulls)
{
    QEmoji a;
    a.emojiID = 1;
    QEmoji b;
    b.emojiID = 2;
    std::vector<EmojiModel> records(1);
    qEmojisToEmojiModels(QVector<QEmoji*>{&a, nullptr, &b}, records);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].emojiID, 1u);
    EXPECT_EQ(records[2].emojiID, 2u);
    qEmojisToEmojiModels(QVector<QEmoji*>{}, records);
    EXPECT_EQ(records.size(), 3u);

    QVector<QEmoji*> values;
    emojiModelsToQEmojis(records, values);
    std::vector<RecentEmoji> recent(2);
    recent[1].md5 = "r";
    recentEmojisToQEmojis(recent, values);
    ASSERT_EQ(values.size(), 5);
    EXPECT_EQ(values[2]->emojiID, 2u);
    EXPECT_EQ(values[4]->md5, "r");
    std::vector<EmojiGroup> groups(2);
    groups[1].groupID = 5;
    QVector<QTeamInfo*> teams;
    emojiGroupsToTeamInfos(groups, teams);
    ASSERT_EQ(teams.size(), 2);
    EXPECT_EQ(teams[1]->numericID, 5u);
    // The receiver owns what the lists made.
    qDeleteAll(values);
    qDeleteAll(teams);
}
