// The waiter service's delegate and its agent and shop state, over a core context
// started against the stand-in and a waiter module of recording components.
#include "ServiceFixture.h"

#include "vorq_base/MainQueue.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_core/inner/WaiterServicePrivate.h"

#include <atomic>

using namespace waitertest;

namespace {

using StateTest = WaiterServiceFixture;

struct Pair
{
    std::string first;
    std::string second;
    bool mainThread = false;
};

waiter::WaiterInfo agentInfo(int realType, const std::string& venderId = "v1")
{
    waiter::WaiterInfo info;
    info.venderId = venderId;
    info.mallType = 33;
    info.realType = realType;
    return info;
}

} // namespace

TEST_F(StateTest, TheVendorAvatarIsToldAtOnceAndThenOnlyWhenUrlOrPathChange)
{
    auto seen = std::make_shared<Inbox<Pair>>();
    facade.addVenderAvatarObserver([seen](const std::string& url, const std::string& path) {
        seen->add({url, path, MainQueue::isMainThread()});
    });
    // At once, on the caller's thread, with the two empty texts.
    ASSERT_EQ(seen->size(), 1u);
    EXPECT_EQ(seen->at(0).first, "");
    EXPECT_EQ(seen->at(0).second, "");

    const struct
    {
        const char* url;
        const char* path;
        std::size_t told;
    } steps[] = {{"https://a/1.png", "/p/1.png", 2}, {"https://a/1.png", "/p/1.png", 2},
                 {"https://a/1.png", "/p/2.png", 3}, {"https://a/2.png", "/p/2.png", 4}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.path);
        onWaiterQueue([&] { service->venderAvatarChanged(step.url, step.path); });
        settle();
        ASSERT_EQ(seen->size(), step.told);
        EXPECT_EQ(seen->at(step.told - 1).first, step.url);
        EXPECT_EQ(seen->at(step.told - 1).second, step.path);
        EXPECT_TRUE(seen->at(step.told - 1).mainThread);
    }
    EXPECT_EQ(facade.venderAvatarUrl(), "https://a/2.png");
    EXPECT_EQ(facade.venderAvatarPath(), "/p/2.png");
}

TEST_F(StateTest, TheRealTypeIsToldOnlyOnAChangeToEachObserverHeldOnce)
{
    auto told = std::make_shared<Inbox<std::pair<int, int>>>();
    auto* first = new WaiterTypeObserver;
    first->onRealTypeChanged = [told](int type) { told->add({1, type}); };
    auto* second = new WaiterTypeObserver;
    second->onRealTypeChanged = [told](int type) { told->add({2, MainQueue::isMainThread() ? type : -1}); };
    facade.addWaiterRealTypeObserver(first);
    facade.addWaiterRealTypeObserver(first);
    facade.addWaiterRealTypeObserver(second);

    context->setRealType(3);
    onWaiterQueue([&] { service->refreshWaiterInfo(true, agentInfo(3)); });
    settle();
    EXPECT_EQ(told->size(), 0u);
    EXPECT_EQ(facade.mallType(), 33);
    EXPECT_EQ(context->venderId(), "v1");

    onWaiterQueue([&] { service->refreshWaiterInfo(true, agentInfo(5)); });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return told->size() == 2; }));
    settle();
    EXPECT_EQ(told->all(), (std::vector<std::pair<int, int>>{{1, 5}, {2, 5}}));
    EXPECT_EQ(context->realType(), 5);

    // One never added is left alone; a held one is deleted and told no more.
    WaiterTypeObserver stranger;
    facade.removeWaiterRealTypeObserver(&stranger);
    facade.removeWaiterRealTypeObserver(first);
    onWaiterQueue([&] { service->refreshWaiterInfo(true, agentInfo(6)); });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return told->size() == 3; }));
    EXPECT_EQ(told->at(2), std::make_pair(2, 6));
}

TEST_F(StateTest, OnlyAnAnswerFromTheServerAsksTheWorkbenchAndGrayConfiguration)
{
    onWaiterQueue([&] { service->refreshWaiterInfo(true, agentInfo(0)); });
    EXPECT_TRUE(settleCalls("talloWorkbenchConfig", 0));
    EXPECT_TRUE(settleCalls("getTalloWorkbenchGrayConfig", 0));

    onWaiterQueue([&] { service->refreshWaiterInfo(false, agentInfo(0)); });
    EXPECT_TRUE(settleCalls("talloWorkbenchConfig", 1));
    EXPECT_TRUE(settleCalls("getTalloWorkbenchGrayConfig", 1));
    EXPECT_EQ(gatewayBodies("talloWorkbenchConfig").at(0)["reqSrc"].asString(), "KIV");
    EXPECT_EQ(gatewayBodies("getTalloWorkbenchGrayConfig").at(0)["venderId"].asString(), "v1");
}

TEST_F(StateTest, ConsultParametersReachTheObserverOnlyWhileTheSwitchIsOn)
{
    auto told = std::make_shared<Inbox<std::string>>();
    auto* observer = new ConsultParamObserver;
    observer->onConsultParams = [told](const QString& venderId, const QString& appID, const QString& pin,
                                       const QString& count) {
        told->add((venderId + " " + appID + " " + pin + " " + count).toStdString());
    };
    observer->onConsultValue = [told](const QString& value) { told->add("value " + value.toStdString()); };
    onWaiterQueue([&] { service->consultParamObserver.reset(observer); });

    context->setQueryCustomerImMotStat(false);
    onWaiterQueue([&] {
        service->consultParamChanged("v1", "app", "pin", "3");
        service->consultSessionValueChanged("kept");
    });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return told->size() == 1; }));
    settle();
    EXPECT_EQ(told->all(), std::vector<std::string>{"value kept"});

    context->setQueryCustomerImMotStat(true);
    onWaiterQueue([&] { service->consultParamChanged("v1", "app", "pin", "3"); });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return told->size() == 2; }));
    EXPECT_EQ(told->at(1), "v1 app pin 3");
}

TEST_F(StateTest, AnEmptyTodoSessionListGivesAnEmptyListAndACountOfZero)
{
    auto lists = std::make_shared<Inbox<std::vector<std::string>>>();
    auto counts = std::make_shared<Inbox<unsigned>>();
    auto* observer = new QCustomerListObserver;
    observer->onCustomerListChanged = [lists](const QVector<QCustomerInfo*>& customers) {
        std::vector<std::string> keys;
        for (QCustomerInfo* customer : customers) {
            keys.push_back(customer->key.toStdString());
            delete customer;
        }
        lists->add(keys);
    };
    onWaiterQueue([&] {
        service->customerListObservers[waiter::WaiterModule::kTodoSessionList].reset(observer);
        service->todoSessionCountCallback = [counts](unsigned count) { counts->add(count); };
    });

    waiter::TodoSessionModel session;
    session.customerPin = "Alice";
    session.customerAppId = "Im.Customer";
    onWaiterQueue([&] { service->todoSessionsChanged({session}); });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return counts->size() == 1; }));
    onWaiterQueue([&] { service->todoSessionsChanged({}); });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return counts->size() == 2; }));
    EXPECT_EQ(lists->all(), (std::vector<std::vector<std::string>>{{"alice:im.customer"}, {}}));
    EXPECT_EQ(counts->all(), (std::vector<unsigned>{1, 0}));
}

TEST_F(StateTest, TheBadgeStoredAsShownHasNoAnimation)
{
    context->setBadgeName("gold");
    auto told = std::make_shared<Inbox<std::string>>();
    auto animation = service->badgeAnimationAdapter([told](const QString& name, const QString& title,
                                                           const QString& path, const QString&, const QString&) {
        told->add((name + " " + title + " " + path + (MainQueue::isMainThread() ? "" : " off-main")).toStdString());
    });
    ASSERT_TRUE(animation);
    onWaiterQueue([&] {
        animation("gold", "Gold", "/a/gold.gif", "b", "d");
        animation("silver", "Silver", "/a/silver.gif", "b", "d");
    });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return told->size() == 1; }));
    settle();
    EXPECT_EQ(told->all(), std::vector<std::string>{"silver Silver /a/silver.gif"});
    EXPECT_FALSE(service->badgeAnimationAdapter(nullptr));
}

TEST_F(StateTest, TheBadgeIsShownOnlyWhenWornAndAnUnknownWearStateAsksAgain)
{
    auto told = std::make_shared<Inbox<std::string>>();
    auto info = service->badgeInfoAdapter([told](const std::string& name, const std::string& badge,
                                                 const std::string& frame) {
        told->add(name + "|" + badge + "|" + frame + (MainQueue::isMainThread() ? "" : " off-main"));
    });
    ASSERT_TRUE(info);
    const struct
    {
        const char* wornName; // the badge whose wear flag is stored
        int flag;
        const char* shown;
        bool pending;
    } cases[] = {
        {"gold", 1, "gold|/b/gold.png|/f/gold.png", false},
        {"gold", 0, "||", false},
        {"silver", 1, "||", true}, // no flag stored for gold
        {"gold", 0, "||", false},
    };
    std::size_t n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.wornName) + " " + std::to_string(c.flag));
        context->saveBadgeWearFlag(QString::fromUtf8(c.wornName), c.flag, false);
        onWaiterQueue([&] { info("gold", "/b/gold.png", "/f/gold.png"); });
        ASSERT_TRUE(testsupport::pumpUntil([&] { return told->size() == n + 1; }));
        EXPECT_EQ(told->at(n++), c.shown);
        EXPECT_EQ(context->badgeRefreshPending.load(), c.pending);
    }
    // No badge at all: the empty texts as they came, nothing left to ask.
    context->badgeRefreshPending = true;
    onWaiterQueue([&] { info("", "", ""); });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return told->size() == n + 1; }));
    EXPECT_EQ(told->at(n), "||");
    EXPECT_FALSE(context->badgeRefreshPending.load());
}

TEST_F(StateTest, GettersAnswerTheCachedValuesAndDefaultsWithoutAService)
{
    onWaiterQueue([&] {
        service->overShopInviteChanged(2, "欢迎光临");
        service->designerVenderIDChanged("d9");
        service->offlineSyncChanged(1);
    });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return facade.overShopType() == 2; }));
    settle();
    EXPECT_EQ(facade.inviteMessage(), QStringLiteral("欢迎光临"));
    EXPECT_EQ(facade.designerVenderID(), "d9");
    EXPECT_EQ(service->offlineSyncSetting, 1);
    for (int value : {0, 2, 1}) {
        service->closeInviteEvaluate = value;
        EXPECT_EQ(facade.isCloseInviteEvaluate(), value == 1);
    }
    // The module's word reaches the getter without any observer.
    onWaiterQueue([&] { service->closeInviteEvaluateChanged(0); });
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !facade.isCloseInviteEvaluate(); }));

    WaiterService empty{std::shared_ptr<WaiterServicePrivate>()};
    EXPECT_EQ(empty.mallType(), 0);
    EXPECT_EQ(empty.overShopType(), 0);
    EXPECT_TRUE(empty.inviteMessage().isEmpty());
    EXPECT_FALSE(empty.isCloseInviteEvaluate());
    EXPECT_EQ(empty.venderAvatarUrl(), "");
    auto called = std::make_shared<std::atomic<int>>(0);
    empty.addVenderAvatarObserver([called](const std::string&, const std::string&) { ++*called; });
    empty.queryBadgeInfo([called](const QString&, const QString&, const QString&, const QString&, const QString&) {
        ++*called;
    });
    testsupport::pumpFor(50);
    EXPECT_EQ(called->load(), 0);
}

TEST_F(StateTest, ProcessorObserversReachTheProcessorOnTheQueueAndQueriesWithoutOneAreDropped)
{
    // The atmosphere icon, told from the queue, reaches the caller on the main thread.
    auto icons = std::make_shared<Inbox<Pair>>();
    facade.addAtmosphereIconObserver([icons](const std::string& path) {
        icons->add({path, "", MainQueue::isMainThread()});
    });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return icons->size() == 1; }));
    EXPECT_EQ(icons->at(0).first, "");
    EXPECT_TRUE(icons->at(0).mainThread);

    // A module without a processor drops the work and releases the callback uncalled.
    auto bare = std::make_shared<WaiterServicePrivate>(context);
    bare->init([](const waiter::WaiterComponentArgs&) { return waiter::WaiterComponents(); });
    WaiterService bareFacade(bare);
    auto called = std::make_shared<std::atomic<int>>(0);
    auto released = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<void> marker(nullptr, [released](void*) { *released = true; });
    bareFacade.queryBadgeInfo([called, marker](const QString&, const QString&, const QString&, const QString&,
                                               const QString&) { ++*called; });
    bareFacade.addAtmosphereIconObserver([called, marker](const std::string&) { ++*called; });
    marker.reset();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return released->load(); }));
    EXPECT_EQ(called->load(), 0);
    bare.reset();
}
