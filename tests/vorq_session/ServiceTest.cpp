#include "SessionTestSupport.h"

#include "common/TestSupport.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/session/SessionModel.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_core/inner/SessionServicePrivate.h"

#include <gtest/gtest.h>

using sessiontest::consultation;

using sessiontest::kNow;

namespace {

class SessionServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MainQueue::startQueue();
        TimeCorrector::calibrateTimestamp(kNow);
        context = std::make_shared<CoreContext>();
    }

    std::shared_ptr<CoreContext> context;
};

TEST_F(SessionServiceTest, RowsBecomeTheValuesTheListsShow)
{
    SessionModel row = consultation("pin9");
    row.isShield = 1;
    row.topTimestamp = 5;
    row.replyType = 1;
    row.replyTime = kNow - 9000;
    row.noReplyTime = kNow - 5000;
    row.consultMask = 0x40;
    row.extInfo = "{\"riskTips\":\"careful\"}";
    row.msgInfo = "{\"msgSourceFlag\":3}";
    row.tagInfo = "[{\"type\":1,\"name\":\"late\"},{\"type\":1,\"name\":\"\"},{\"name\":\"odd\"}]";
    QSessionInfo info = SessionServicePrivate::toSessionInfo(row);
    EXPECT_EQ(QString("pin9:im.customer:v1"), info.sessionID);
    EXPECT_EQ(QSessionInfo::MarkShield | QSessionInfo::MarkTop, info.mark);
    EXPECT_EQ(1, info.replyType);
    EXPECT_EQ(kNow - 5000, info.noReplyTime);
    EXPECT_EQ(QString("careful"), info.riskTips);
    EXPECT_EQ(3, info.msgSourceFlag);
    ASSERT_EQ(2, info.tags.size());
    EXPECT_EQ(QString("late"), info.tags[0].name);
    EXPECT_EQ(0, info.tags[1].type);

    // A wait that has not begun yet, special answers, and JSON that does not parse.
    row.noReplyTime = kNow + 60000;
    row.consultMask = 0;
    row.msgInfo = "{broken";
    row.tagInfo = "{}";
    info = SessionServicePrivate::toSessionInfo(row);
    EXPECT_EQ(0, info.replyType);
    EXPECT_EQ(0u, info.noReplyTime);
    EXPECT_TRUE(info.riskTips.isEmpty());
    EXPECT_EQ(0, info.msgSourceFlag);
    EXPECT_TRUE(info.tags.isEmpty());
    row.replyType = 5;
    EXPECT_EQ(5, SessionServicePrivate::toSessionInfo(row).replyType);
}

TEST_F(SessionServiceTest, SessionChangesReachOnlyTheObserversOfThatSession)
{
    auto service = std::make_shared<SessionServicePrivate>(context);
    service->init();
    const SessionModel row = consultation("pin9");
    int calls = 0;
    auto* observer = new QSessionObserver;
    observer->onSessionChanged = [&calls](const QSessionInfo&) { ++calls; };
    // Nobody listens: nothing is even posted.
    service->sessionChanged(row);
    testsupport::pumpFor(100);

    service->addSessionObserver(row.sessionID, 4, observer);
    service->addSessionObserver(row.sessionID, 4, observer);
    // Each registration hears the stored state once.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return calls == 2; }));
    service->sessionChanged(row);
    service->sessionChanged(consultation("other"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return calls == 4; }));
    testsupport::pumpFor(100);
    EXPECT_EQ(4, calls);

    service->removeSessionObserver(row.sessionID, observer);
    service->removeSessionObserver(row.sessionID, observer); // deleted with its last registration
    service->sessionChanged(row);
    testsupport::pumpFor(200);
    EXPECT_EQ(4, calls);
}

TEST_F(SessionServiceTest, UnreadTotalsReachEveryRegistration)
{
    auto p = std::make_shared<SessionServicePrivate>(context);
    p->init();
    std::vector<std::vector<int>> seen(2);
    for (auto& inbox : seen) {
        auto* observer = new QUnreadCountObserver;
        observer->onUnreadCountChanged = [&inbox](int a, int b, int c) {
            if (a == 1)
                inbox = {a, b, c};
        };
        p->addUnreadCountObserver(observer);
    }
    p->unreadCountChanged(1, 2, 3);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !seen[0].empty() && !seen[1].empty(); }));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), seen[0]);
    EXPECT_EQ(seen[0], seen[1]);
}

TEST_F(SessionServiceTest, SwitchingTellsTheObserversInOrder)
{
    SessionService service(context);
    std::vector<int> kinds;
    std::vector<QString> ids;
    auto* observer = new QSessionSwitchObserver;
    observer->sessionSwitched = [&ids](const QSessionInfo& info, const QString&, u64, const QString&) {
        ids.push_back(info.sessionID);
    };
    observer->panelSwitched = [&kinds](int kind, const QSessionInfo&) { kinds.push_back(kind); };
    service.addSwitchObserver(observer);
    service.addSwitchObserver(observer); // once only

    QSessionInfo customer;
    customer.sessionType = 4;
    customer.venderID = "v1";
    customer.appID = "im.customer";
    customer.pin = "Pin9";
    service.switchSession(true, customer);
    EXPECT_EQ(std::vector<int>{1}, kinds);
    EXPECT_EQ(QString("pin9:im.customer:v1"), ids.back());
    EXPECT_EQ(QString("pin9:im.customer:v1"), service.receptionSessionID());

    QSessionInfo group;
    group.sessionType = 2;
    group.pin = "g1";
    group.sessionID = "g1";
    service.switchSession(true, group);
    group.ownerType = 2;
    service.switchSession(true, group);
    EXPECT_EQ((std::vector<int>{1, 5, 4}), kinds);
    EXPECT_EQ(QString("g1"), service.receptionSessionID());

    QSessionInfo other;
    other.sessionType = 3;
    service.switchSession(true, other);
    service.switchPanel(0, group, true);
    EXPECT_EQ(3u, kinds.size());
    service.switchConsultNoOrderSession();
    EXPECT_EQ(7, kinds.back());

    // Nothing to make an id from: still switched, with an empty id.
    QSessionInfo empty;
    empty.sessionType = 4;
    service.switchSession(empty, 2, true);
    EXPECT_TRUE(ids.back().isEmpty());
    EXPECT_TRUE(service.receptionSessionID().isEmpty());
    service.remvoeSwitchObserver(observer);
    service.switchOrderNoPaySession();
    EXPECT_EQ(2, kinds.back());
}

TEST_F(SessionServiceTest, InvalidRequestsAnswerAtOnce)
{
    SessionService service(context);
    int shield = 0;
    QSessionInfo customer;
    customer.sessionType = 4;
    customer.sessionID = "pin9:im.customer:v1";
    service.settingSessionShield(customer, [&shield](int code) { shield = code; });
    EXPECT_EQ(-1, shield);
    int top = 0;
    QSessionInfo none;
    service.settingSessionTop(none, [&top](int code) { top = code; });
    EXPECT_EQ(-1, top);
    int removed = 0;
    service.removeSessionModel(none, [&removed](int code, QSessionInfo) { removed = code; });
    EXPECT_EQ(-1, removed);
    QSessionInfo noApp = customer;
    EXPECT_FALSE(service.moveToConsulting(noApp, true));
    EXPECT_EQ(1, service.sortSetting());
    EXPECT_EQ(1, service.showAutoReplyListSetting());
}

} // namespace
