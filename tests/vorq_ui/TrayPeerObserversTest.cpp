#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/tray/TrayPeerObservers.h"

#include <json/json.h>

#include <memory>

using namespace vorq;

// Named: the cases share one unity build with the other programs' files.
namespace traypeerobserverstest {

const QString kColleagueApp = QStringLiteral("vi.ridiru");

// What the observers told; shared, so that a late call writes into no case's stack.
struct Told
{
    QString userName;
    QString groupName;
    int sessions = 0;
};

TrayPeerObservers::News newsInto(const std::shared_ptr<Told>& told)
{
    TrayPeerObservers::News news;
    news.user = [told](const QUserInfo& user) { told->userName = user.nickname; };
    news.group = [told](const QGroupInfo& group) { told->groupName = group.nickname; };
    news.session = [told](const QSessionInfo&) { ++told->sessions; };
    return news;
}

class TrayPeerObserversTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        devserver::HttpExchange request;
        request.method = "POST";
        Json::Value script(Json::objectValue);
        Json::Value card(Json::objectValue);
        card["app"] = kColleagueApp.toStdString();
        card["pin"] = "peer-mate";
        card["nickname"] = "Peer Mate";
        script["cards"].append(card);
        request.body = JSONUtils::stringFromJSON(script);
        ASSERT_EQ(standIn().answerAs("/user/script", request).status, 200);
        request.body = R"({"groups": [{"gid": "peer-group-a", "name": "Morning team"},
                                      {"gid": "peer-group-b", "name": "Evening team"}]})";
        ASSERT_EQ(standIn().answerAs("/group/script", request).status, 200);
    }

    static int groupObservers(const QString& groupId)
    {
        return VORQCore::shareInstance()->groupService()->groupObserverCount(groupId);
    }
    static int sessionObservers(const QString& sessionID)
    {
        return VORQCore::shareInstance()->sessionService()->sessionObserverCount(sessionID);
    }
};

// A chat and a consultation follow the user's card, a group chat the group's; only a
// consultation with an id follows its session.
TEST_F(TrayPeerObserversTest, EachPeerIsFollowedThroughItsOwnService)
{
    struct Case
    {
        int type;
        QString pin;
        QString sessionID;
        bool userNews;
        bool groupNews;
        int sessionObservers;
    };
    const Case cases[] = {
        {1, QStringLiteral("peer-mate"), QStringLiteral("peer-chat-1"), true, false, 0},
        {QSessionInfo::TypeConsultation, QStringLiteral("peer-mate"), QStringLiteral("peer-consult-4"), true, false, 1},
        {QSessionInfo::TypeConsultation, QStringLiteral("peer-mate"), QString(), true, false, 0},
        {2, QStringLiteral("peer-group-a"), QStringLiteral("peer-group-chat-2"), false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + ", session " + c.sessionID.toStdString());
        auto told = std::make_shared<Told>();
        TrayPeerObservers peer;
        peer.follow({c.type, kColleagueApp, c.pin, c.sessionID, 0}, newsInto(told), false);
        EXPECT_EQ(groupObservers(c.pin), c.groupNews ? 1 : 0);
        if (!c.sessionID.isEmpty()) {
            EXPECT_EQ(sessionObservers(c.sessionID), c.sessionObservers);
        }
        if (c.userNews) {
            EXPECT_TRUE(testsupport::pumpUntil([&] { return told->userName == QLatin1String("Peer Mate"); }, 10000));
        }
        if (c.groupNews) {
            EXPECT_TRUE(testsupport::pumpUntil([&] { return told->groupName == QLatin1String("Morning team"); }, 10000));
        }
        // A group's id asked of the user service would come back as a card of that pin.
        EXPECT_EQ(told->userName.isEmpty(), !c.userNews);
        peer.stop();
        EXPECT_EQ(groupObservers(c.pin), 0);
        if (!c.sessionID.isEmpty()) {
            EXPECT_EQ(sessionObservers(c.sessionID), 0);
        }
    }
}

// Another peer leaves the former's registrations, and so does the end of the helper; news
// of the former peer is not told after it.
TEST_F(TrayPeerObserversTest, AnotherPeerAndTheEndLeaveTheFormerRegistrations)
{
    auto told = std::make_shared<Told>();
    {
        TrayPeerObservers peer;
        peer.follow({2, QString(), QStringLiteral("peer-group-a"), QString(), 0}, newsInto(told), false);
        ASSERT_EQ(groupObservers(QStringLiteral("peer-group-a")), 1);
        peer.follow({2, QString(), QStringLiteral("peer-group-b"), QString(), 0}, newsInto(told), false);
        EXPECT_EQ(groupObservers(QStringLiteral("peer-group-a")), 0);
        EXPECT_EQ(groupObservers(QStringLiteral("peer-group-b")), 1);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return told->groupName == QLatin1String("Evening team"); }, 10000));
        EXPECT_NE(told->groupName, QLatin1String("Morning team"));

        peer.follow({QSessionInfo::TypeConsultation, kColleagueApp, QStringLiteral("peer-mate"),
                     QStringLiteral("peer-consult-end"), 0},
                    newsInto(told), false);
        EXPECT_EQ(groupObservers(QStringLiteral("peer-group-b")), 0);
        EXPECT_EQ(sessionObservers(QStringLiteral("peer-consult-end")), 1);
    }
    EXPECT_EQ(sessionObservers(QStringLiteral("peer-consult-end")), 0);
}

// With the cache a card the user service knows is told before follow returns; without it
// the card comes later, from the service's answer.
TEST_F(TrayPeerObserversTest, TheCacheTellsAKnownCardAtOnce)
{
    const TrayPeerObservers::Peer mate{1, kColleagueApp, QStringLiteral("peer-mate"), QString(), 0};
    auto first = std::make_shared<Told>();
    TrayPeerObservers peer;
    peer.follow(mate, newsInto(first), true);
    EXPECT_TRUE(first->userName.isEmpty()) << "not known before the service's answer";
    ASSERT_TRUE(testsupport::pumpUntil([&] { return first->userName == QLatin1String("Peer Mate"); }, 10000));

    auto known = std::make_shared<Told>();
    peer.follow(mate, newsInto(known), true);
    EXPECT_EQ(known->userName, QLatin1String("Peer Mate"));

    auto asked = std::make_shared<Told>();
    peer.follow(mate, newsInto(asked), false);
    EXPECT_TRUE(asked->userName.isEmpty());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return asked->userName == QLatin1String("Peer Mate"); }, 10000));
    peer.stop();
}

} // namespace traypeerobserverstest
