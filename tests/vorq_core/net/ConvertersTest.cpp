#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/inner/ModelConverters.h"

#include "vorq_base/JSONUtils.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Stand-ins of the stored records, with the field names the converters read.
struct User
{
    std::string appPin, app, pin, talloId, talloAccount, nickname, namecard, avatar, userName, shopName, teamID;
    i64 encourage = 0;
    int maskFlag = 0;
};

struct LocalSession
{
    int sessionType = 0;
    std::string sessionID, sid, venderID, ownerAppID, ownerPin;
    int ownerType = 0;
    int unreadCount = 0;
};

struct Message
{
    int contentType = 1, direction = 0, status = 0, extraVal1 = 0;
    std::string content, nativeID, extraStr4, msgID;
    u64 timestamp = 0;
};

// Restores the process-wide settings after a case.
class Masking : public ::testing::Test
{
protected:
    void TearDown() override
    {
        setEimMasking(true);
        setMallTypeSource(nullptr);
    }
};

Json::Value items(const std::string& text, int limit)
{
    Json::Value out(Json::arrayValue);
    EXPECT_TRUE(parseTextContentToJson(text, limit, out));
    return out;
}

std::string compact(const Json::Value& v)
{
    return JSONUtils::stringFromJSON(v);
}

} // namespace

TEST(Converters, UserTypeOfApp)
{
    const std::pair<const char*, int> table[] = {
        {"zorvan.wl", 4}, {"im.wx", 4}, {"Selvo", 4}, {"im.customer", 4}, {".customer", 4},
        {"a.customer.b", 4}, {"im.wxx", 1}, {"selvo", 1}, {"vi.ridiru", 1}, {"", 1}, {"customer", 1},
    };
    for (const auto& row : table)
        EXPECT_EQ(userTypeOfApp(row.first), row.second) << row.first;
}

TEST_F(Masking, MaskCustomerNameAndEimApps)
{
    EXPECT_EQ(maskCustomerName("eim.customer", "abcdef"), "a******f");
    EXPECT_EQ(maskCustomerName("eim.customer", "x"), "x******");
    EXPECT_EQ(maskCustomerName("eim.customer", ""), "");
    EXPECT_EQ(maskCustomerName("EIM.customer", "abcdef"), "abcdef");
    EXPECT_EQ(maskCustomerName("im.customer", "abcdef"), "abcdef");
    EXPECT_TRUE(isEimCustomerApp("eim.customer"));
    EXPECT_FALSE(isEimCustomerApp("im.customer"));

    // The marketplace's own customers are masked only for mall types 22 and 44.
    EXPECT_EQ(maskCustomerName("Ostra.customer", "abcdef"), "abcdef");
    int mallType = 22;
    setMallTypeSource([&mallType] { return mallType; });
    EXPECT_EQ(maskCustomerName("Ostra.customer", "abcdef"), "a******f");
    mallType = 44;
    EXPECT_EQ(maskCustomerName("Ostra.customer", "abcdef"), "a******f");
    mallType = 33;
    EXPECT_EQ(maskCustomerName("Ostra.customer", "abcdef"), "abcdef");

    setEimMasking(false);
    EXPECT_EQ(maskCustomerName("eim.customer", "abcdef"), "abcdef");
    EXPECT_FALSE(isEimCustomerApp("eim.customer"));
}

TEST(Converters, MaskedPinOf)
{
    EXPECT_EQ(maskedPinOf("abcdef", 1), "a***f");
    EXPECT_EQ(maskedPinOf("x", 1), "x***");
    EXPECT_EQ(maskedPinOf("abcdef", 0), "");
    EXPECT_EQ(maskedPinOf("abcdef", 2), "");
    EXPECT_EQ(maskedPinOf("", 1), "");
    // UTF-16 units: a two-character Chinese pin keeps both ends.
    EXPECT_EQ(maskedPinOf("\xe5\xbc\xa0\xe4\xb8\x89", 1), QString::fromUtf8("\xe5\xbc\xa0***\xe4\xb8\x89"));
    User user;
    user.pin = "buyer1";
    user.maskFlag = 1;
    EXPECT_EQ(maskedPinOf(user), "b***1");
}

TEST_F(Masking, UserModelToUserInfo)
{
    QTemporaryDir dir;
    const std::string avatar = dir.filePath("a.png").toStdString();
    QFile file(QString::fromStdString(avatar));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QUserInfo info;
    info.showName = "kept";
    User empty;
    EXPECT_FALSE(userModelToUserInfo(empty, info));
    EXPECT_EQ(info.showName, "kept");

    User user;
    user.appPin = "abcdef:eim.customer";
    user.app = "eim.customer";
    user.pin = "abcdef";
    user.nickname = "Nick";
    user.avatar = avatar;
    user.encourage = -5;
    QUserInfo customer;
    ASSERT_TRUE(userModelToUserInfo(user, customer));
    EXPECT_EQ(customer.userType, 4);
    EXPECT_EQ(customer.rawPin, "abcdef");
    EXPECT_EQ(customer.avatar, QString::fromStdString(avatar));
    EXPECT_EQ(customer.encourage, -5);
    EXPECT_EQ(customer.maskedPin, "");
    EXPECT_EQ(customer.showName, "a******f"); // a customer's nickname is not its name

    user.maskFlag = 1;
    user.avatar = dir.filePath("missing.png").toStdString();
    QUserInfo masked;
    masked.avatar = "before";
    ASSERT_TRUE(userModelToUserInfo(user, masked));
    EXPECT_EQ(masked.maskedPin, "a***f");
    EXPECT_EQ(masked.showName, "a***f");
    EXPECT_EQ(masked.avatar, "before");

    setEimMasking(false);
    user.maskFlag = 0;
    QUserInfo plain;
    ASSERT_TRUE(userModelToUserInfo(user, plain));
    EXPECT_EQ(plain.showName, "abcdef");

    user.namecard = "Card";
    QUserInfo carded;
    ASSERT_TRUE(userModelToUserInfo(user, carded));
    EXPECT_EQ(carded.showName, "Card");

    User bot;
    bot.app = "orrin.customer";
    bot.pin = "bot";
    bot.nickname = "Robot";
    QUserInfo robot;
    ASSERT_TRUE(userModelToUserInfo(bot, robot));
    EXPECT_EQ(robot.showName, "Robot");

    User agent;
    agent.app = "vi.ridiru";
    agent.pin = "agent";
    QUserInfo colleague;
    ASSERT_TRUE(userModelToUserInfo(agent, colleague));
    EXPECT_EQ(colleague.userType, 1);
    EXPECT_EQ(colleague.showName, "agent"); // empty nickname, then the pin
}

// A record's empty texts come out empty and not null, as from Qt's own conversion, and
// share Qt's one empty string: the records of a list allocate nothing for them.
TEST(Converters, EmptyTextsOfAUserRecordAreSharedAndNotNull)
{
    User user;
    user.appPin = "buyer1:im.customer";
    user.app = "im.customer";
    user.pin = "buyer1";
    user.nickname = "Nick";
    QUserInfo info;
    ASSERT_TRUE(userModelToUserInfo(user, info, [](const std::string&) { return true; }));
    const struct {
        const char* name;
        const QString& text;
    } empties[] = {{"talloId", info.talloId},   {"talloAccount", info.talloAccount}, {"avatar", info.avatar},
                   {"namecard", info.namecard}, {"teamID", info.teamID},             {"userName", info.userName},
                   {"shopName", info.shopName}};
    for (const auto& empty : empties) {
        SCOPED_TRACE(empty.name);
        EXPECT_TRUE(empty.text.isEmpty());
        EXPECT_FALSE(empty.text.isNull());
        EXPECT_FALSE(empty.text.isDetached()) << "an empty text has a buffer of its own";
    }
    EXPECT_EQ(info.nickname, "Nick");
    EXPECT_EQ(info.appPin, "buyer1:im.customer");
    EXPECT_EQ(vorq::qttext::qs("\xe5\xbc\xa0\xe4\xb8\x89"), QStringLiteral("\u5f20\u4e09"));
}

TEST(Converters, MessageSummaryTexts)
{
    LocalSession single;
    single.sessionType = 4;
    LocalSession group;
    group.sessionType = 2;
    Message m;
    m.direction = 1;
    m.status = 3;

    m.content = "hi#E-a01";
    EXPECT_EQ(messageSummaryText(single, m, false),
              R"({"direction":1,"state":3,"texts":[{"content":"hi","type":1},{"content":"#E-a01","type":2}],"type":1})");
    m.content.clear();
    EXPECT_EQ(messageSummaryText(single, m, false), R"({"direction":1,"state":3,"type":1})");

    m.contentType = 4;
    m.extraVal1 = 12;
    EXPECT_EQ(messageSummaryText(single, m, false), R"({"direction":1,"duration":12,"state":3,"type":4})");

    m.contentType = 5;
    m.content = "card";
    EXPECT_EQ(messageSummaryText(single, m, false), R"({"content":"card","direction":1,"state":3,"type":5})");

    m.contentType = 16;
    m.nativeID = "n1";
    EXPECT_EQ(messageSummaryText(single, m, false),
              R"({"content":"card","direction":1,"nativeId":"n1","state":3,"type":16})");

    m.contentType = 256;
    m.extraVal1 = 1;
    m.extraStr4 = "revoked";
    EXPECT_EQ(messageSummaryText(single, m, false),
              R"({"content":"card","direction":1,"flag":1,"revokeTips":"revoked","state":2,"type":256})");
    m.extraVal1 = 0;
    EXPECT_EQ(messageSummaryText(single, m, false),
              R"({"content":"card","direction":1,"flag":0,"state":2,"type":256})");

    m.contentType = 7;
    EXPECT_EQ(messageSummaryText(single, m, false), R"({"direction":1,"state":3,"type":7})");
    EXPECT_EQ(messageSummaryText(group, m, false), R"({"atMe":0,"direction":1,"state":3,"type":7})");
    EXPECT_EQ(messageSummaryText(group, m, true), R"({"atMe":1,"direction":1,"state":3,"type":7})");
    EXPECT_EQ(messageSummaryText(single, m, true), R"({"direction":1,"state":3,"type":7})");

    // Texts of every kind are quoted as the JSON writer quotes them.
    const std::string texts[] = {"say \"hi\" \\ now\t\n", "\xe4\xbd\xa0\xe5\xa5\xbd#E-s12\xf0\x9f\x98\x80",
                                 std::string("nul\0byte", 8), "\x01\x1f bad \xff\xfe utf-8", "#E-x01#E-a0"};
    for (const std::string& text : texts) {
        for (int type : {1, 5, 16, 256}) {
            Message any;
            any.contentType = type;
            any.direction = 2;
            any.status = 1;
            any.extraVal1 = 1;
            any.content = text;
            any.nativeID = text;
            any.extraStr4 = text;
            Json::Value expected(Json::objectValue);
            expected["type"] = type;
            if (type == 1) {
                Json::Value parts(Json::arrayValue);
                parseTextContentToJson(text, 0, parts);
                expected["texts"] = parts;
            } else {
                expected["content"] = text;
            }
            if (type == 16)
                expected["nativeId"] = text;
            if (type == 256) {
                expected["flag"] = 1;
                expected["revokeTips"] = text;
            }
            expected["state"] = type == 256 ? 2 : 1;
            expected["direction"] = 2;
            expected["atMe"] = 1;
            EXPECT_EQ(messageSummaryText(group, any, true), JSONUtils::stringFromJSON(expected)) << type << " " << text;
        }
    }
}

TEST(Converters, SessionModelToSessionInfo)
{
    LocalSession s;
    s.sessionType = 4;
    s.sessionID = "sid-1";
    s.sid = "server-1";
    s.venderID = "v1";
    s.ownerAppID = "im.customer";
    s.ownerPin = "buyer";
    s.ownerType = 3;
    s.unreadCount = 2;
    Message last;
    last.content = "hello";
    last.timestamp = 1700000000123ull;
    QSessionInfo info;
    info.riskTips = "kept";
    sessionModelToSessionInfo(s, last, info);
    EXPECT_EQ(info.sessionID, "sid-1");
    EXPECT_EQ(info.sid, "server-1");
    EXPECT_EQ(info.venderID, "v1");
    EXPECT_EQ(info.appID, "im.customer");
    EXPECT_EQ(info.pin, "buyer");
    EXPECT_EQ(info.ownerType, 3);
    EXPECT_EQ(info.unreadCount, 2);
    EXPECT_EQ(info.lastTimestamp, 1700000000123ull);
    EXPECT_EQ(info.lastMsg, R"({"direction":0,"state":0,"texts":[{"content":"hello","type":1}],"type":1})");
    EXPECT_EQ(info.riskTips, "kept");
}

TEST(Converters, ParseTextContentToJson)
{
    struct Row
    {
        const char* text;
        int limit;
        const char* expected;
    };
    const Row table[] = {
        {"ab#E-a01cdefg", 0, R"([{"content":"ab","type":1},{"content":"#E-a01","type":2},{"content":"cdefg","type":1}])"},
        {"ab#E-s11cd", 3, R"([{"content":"ab","type":1},{"content":"#E-s11","type":2}])"},
        {"ab#E-s11cd", 5, R"([{"content":"ab","type":1},{"content":"#E-s11","type":2},{"content":"cd","type":1}])"},
        {"#E-c01 #E-a1", 0, R"([{"content":"#E-c01 #E-a1","type":1}])"},
        {"#E-b99#E-j00", 0, R"([{"content":"#E-b99","type":2},{"content":"#E-j00","type":2}])"},
        {"#E-#E-n12x", 0, R"([{"content":"#E-","type":1},{"content":"#E-n12","type":2},{"content":"x","type":1}])"},
        {"#E-n1", 0, R"([{"content":"#E-n1","type":1}])"},
        {"\xe4\xbd\xa0#E-a01x", 4, R"([{"content":"\u4f60","type":1},{"content":"#E-a01","type":2}])"},
    };
    for (const auto& row : table)
        EXPECT_EQ(compact(items(row.text, row.limit)), row.expected) << row.text << " / " << row.limit;

    Json::Value none(Json::arrayValue);
    EXPECT_TRUE(parseTextContentToJson("", 0, none));
    EXPECT_TRUE(none.empty());

    Json::Value notAnArray(Json::objectValue);
    EXPECT_TRUE(parseTextContentToJson("ab", 0, notAnArray)); // never throws
    EXPECT_TRUE(notAnArray.empty());
}
