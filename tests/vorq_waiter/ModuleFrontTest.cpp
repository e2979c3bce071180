// The waiter module front over recording components: the call pattern, the start-up
// pull, the user change, the white-list fetch, the network listener and the
// encouragement throttle.
#include "WaiterTestSupport.h"
#include "vorq_base/Types.h"

#include "common/FileTimes.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/inner/WaiterCall.h"
#include "vorq_waiter/WaiterModels.h"
#include "vorq_waiter/WaiterRecords.h"
#include "vorq_waiter/inner/IWaiterNetworkListener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace waitertest;

namespace {


// What one white-list callback was given, copied so that a test can look at it after the callback
// has returned.
struct Answer
{
    int code;
    std::string message;
    bool inList;
};

// Runs the real module over components that write their calls into parts->calls. A test calls the
// module, plays the network's and the server's side with push, answerPull and answerFetch, then
// compares the recorded calls. A test that makes several modules renews parts and delegate first,
// so that each recording starts empty.
class WaiterFrontTest : public ::testing::Test
{
protected:
    // Callbacks and observers are answered on the main thread, so its queue has to run before the
    // first module is made.
    static void SetUpTestSuite() { MainQueue::startQueue(); }

    // The delay is short to keep the tests quick; the long encouragement interval keeps deferred
    // deliveries out of the tests that are not about them.
    void make(u64 delayPullMs = 150, u64 encourageIntervalMs = 5000)
    {
        waiter::WaiterModuleSettings settings;
        settings.delayPullMs = delayPullMs;
        settings.encourageIntervalMs = encourageIntervalMs;
        // The delegate goes in as a plain pointer, so the fixture has to keep it until the module
        // has quit.
        module = std::make_shared<waiter::WaiterModule>(nullptr, nullptr, delegate.get(), settings,
                                                        recordingComponents(parts));
    }

    // Some tests have already quit the module, so didQuit has to bear a second call; others have
    // reset it, hence the check.
    void TearDown() override
    {
        if (module)
            module->didQuit();
    }

    // A push as the network reports it, on the waiter queue.
    void push(std::function<void(waiter::IWaiterNetworkListener&)> slot)
    {
        // The job holds the component itself, not the fixture's parts, which a test may replace.
        // onQueue comes back after the job has run, so a test can read the recorded calls straight
        // after a push.
        auto network = parts->network;
        ASSERT_TRUE(onQueue(*module, [network, slot] { slot(*network->listener()); }));
    }

    // Calls the callback the module left with its pull, so authSucceed must have reached the
    // processor first. The same callback may be answered more than once, as a repeated agent
    // answer would do.
    void answerPull(const waiter::WaiterInfo& info)
    {
        auto processor = parts->processor;
        ASSERT_TRUE(onQueue(*module, [processor, info] { processor->pendingPull()(info); }));
    }

    // n counts the requests from 0 in the order they were made, whatever their vendor; a request
    // that was already answered keeps its number.
    void answerFetch(std::size_t n, int code, const std::string& message, bool inList)
    {
        auto bizTag = parts->bizTag;
        ASSERT_TRUE(onQueue(*module, [bizTag, n, code, message, inList] {
            bizTag->answerOf(n)(code, message, inList);
        }));
    }

    // A fetch whose answers land in the inbox.
    std::shared_ptr<testsupport::Inbox<Answer>> fetch(const std::string& venderId)
    {
        // Returns without waiting, so a test can have several callers open at once. The inbox
        // keeps every answer, which is how a second answer to the same caller would show.
        auto answers = std::make_shared<testsupport::Inbox<Answer>>();
        module->fetchBizTagWhiteList(venderId, [answers](int code, const std::string& message, bool inList) {
            answers->add({code, message, inList});
        });
        return answers;
    }

    // An empty job as a barrier: the queue keeps its order, so whatever was posted before has run
    // when this returns. It does not wait for timers or for the main thread.
    void settle() { ASSERT_TRUE(onQueue(*module, [] {})); }

    std::shared_ptr<FakeParts> parts = std::make_shared<FakeParts>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>(parts->calls);
    // Declared last and so destroyed first, while the delegate and the parts it uses still exist.
    std::shared_ptr<waiter::WaiterModule> module;
};

waiter::WaiterInfo agent(const std::string& venderId, int realType, int mallType)
{
    waiter::WaiterInfo info;
    info.venderId = venderId;
    info.realType = realType;
    info.mallType = mallType;
    return info;
}

// The calls from the first of that name on.
std::vector<std::string> callsFrom(const Calls& calls, const std::string& first)
{
    // If the name was never recorded the result is empty, and the comparison fails with a readable
    // difference.
    std::vector<std::string> all = calls.all();
    auto at = std::find(all.begin(), all.end(), first);
    return std::vector<std::string>(at, all.end());
}

} // namespace

// --- Call pattern -----------------------------------------------------------------------------------

TEST_F(WaiterFrontTest, NothingPostedAfterQuitRuns)
{
    make();
    module->didQuit();
    // The store is closed by the time didQuit returns, and once only.
    EXPECT_EQ(callsNamed(*parts->calls, "closeDatabase").size(), 1u);

    // Shared and atomic, because a job that ran after all would do so on another thread, perhaps
    // after the test's end.
    auto ran = std::make_shared<std::atomic<int>>(0);
    module->dispatch([ran] { ++*ran; });
    module->checkForDamage([ran](bool) { ++*ran; });
    module->authSucceed();
    // Something that must not happen can only be given time to happen; the checks after this line
    // mean nothing without the wait.
    testsupport::pumpFor(150);
    EXPECT_EQ(ran->load(), 0);
    EXPECT_TRUE(callsNamed(*parts->calls, "checkIntegrity").empty());
    EXPECT_TRUE(callsNamed(*parts->calls, "pullWaiterInfo").empty());
}

TEST_F(WaiterFrontTest, AModuleGoneWithoutQuitLetsTheRunningPushFinishBeforeItsPartsGo)
{
    make();
    // entered tells that the push has taken the queue, gate keeps it there while the module is
    // destroyed.
    auto entered = std::make_shared<std::promise<void>>();
    auto gate = std::make_shared<std::promise<void>>();
    // A shared future can be copied, and so can the lambda that captures it; a plain future could
    // only be moved.
    std::shared_future<void> opened = gate->get_future().share();
    auto network = parts->network;
    // A push on its way to the listener when the module goes.
    network->dispatch([network, entered, opened] {
        entered->set_value();
        opened.wait();
        network->listener()->recvCustomers({});
    });
    // Without this wait the module could be gone before the push had started, and the test would
    // show nothing.
    entered->get_future().wait();
    // The gate is opened from a second thread because module.reset() may block until the push is
    // through; opening it after the reset on this thread would then never happen.
    auto held = parts;
    std::thread opener([held, gate] {
        // Opens once the module let its processor go, or when it waits for the push.
        for (int i = 0; i < 300 && held->processor.use_count() > 1; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        gate->set_value();
    });
    module.reset();
    opener.join();
    // The push reached its listener although the module was already being destroyed.
    EXPECT_EQ(callsNamed(*parts->calls, "recvCustomers"), std::vector<std::string>{"recvCustomers 0"});
}

TEST_F(WaiterFrontTest, PendingTimerOfAModuleGoneDoesNothing)
{
    make(150, 150);
    push([](waiter::IWaiterNetworkListener& l) {
        l.notifyEncourageEvent();
        l.notifyEncourageEvent(); // deferred
    });
    // The first event is delivered inside its own handling; the second is left to the timer.
    EXPECT_EQ(callsNamed(*parts->calls, "encourageReceived").size(), 1u);
    module.reset();
    // Three times the interval of 150 ms, so the deferred delivery would have shown by now if the
    // timer still acted.
    testsupport::pumpFor(450);
    EXPECT_EQ(callsNamed(*parts->calls, "encourageReceived").size(), 1u);
}

TEST_F(WaiterFrontTest, PostFromTheQueueRunsInsideDispatchAndOrderHolds)
{
    make();
    auto order = std::make_shared<testsupport::Inbox<std::string>>();
    auto self = module;
    // On the queue's own thread dispatch runs the job at once, so "inner" comes before "after".
    // Had it been queued, the order would be reversed.
    ASSERT_TRUE(onQueue(*module, [self, order] {
        self->dispatch([order] { order->add("inner"); });
        order->add("after");
    }));
    EXPECT_EQ(order->all(), (std::vector<std::string>{"inner", "after"}));

    auto numbers = std::make_shared<testsupport::Inbox<int>>();
    // Posted from outside the queue these are queued, and settle is posted behind the last of
    // them, so all 200 are in when it returns.
    for (int i = 0; i < 200; ++i)
        module->dispatch([numbers, i] { numbers->add(i); });
    settle();
    std::vector<int> expected(200);
    for (int i = 0; i < 200; ++i)
        expected[i] = i;
    EXPECT_EQ(numbers->all(), expected);
}

TEST_F(WaiterFrontTest, AnswerAdaptersPostOnlyForACallback)
{
    // An empty callback gives an empty adapter, so whoever holds it can still tell that nobody
    // waits for an answer.
    EXPECT_FALSE(waitercall::onMainThread(std::function<void(int, const QString&)>()));
    // The converter alone does not make the adapter callable: the callback behind it decides.
    auto none = waitercall::onMainThread<int>(std::function<void(QString)>(),
                                              [](int code) { return std::make_tuple(QString::number(code)); });
    EXPECT_FALSE(none);

    make();
    auto texts = std::make_shared<testsupport::Inbox<QString>>();
    // Goes up by one for each callback that ran on the main thread, so 2 at the end means both
    // did.
    auto onMain = std::make_shared<std::atomic<int>>(0);
    auto message = waitercall::onMainThread(std::function<void(int, const QString&)>(
        [texts, onMain](int code, const QString& text) {
            onMain->fetch_add(MainQueue::isMainThread() ? 1 : 0);
            texts->add(QString::number(code) + " " + text);
        }));
    // The converter returns a tuple whose elements become the callback's arguments: a group named
    // 常用 of type 2 arrives as the text "常用 2".
    auto converted = waitercall::onMainThread<const waiter::QRGroup&>(
        std::function<void(QString, int)>([texts, onMain](QString name, int type) {
            onMain->fetch_add(MainQueue::isMainThread() ? 1 : 0);
            texts->add(name + " " + QString::number(type));
        }),
        [](const waiter::QRGroup& group) {
            return std::make_tuple(QString::fromStdString(group.groupName), group.qrType);
        });
    ASSERT_TRUE(onQueue(*module, [message, converted] {
        message(-1, "已收到");
        // The group lives only as long as this job, while the callback runs on the main thread, so
        // the name and the type have to travel as values.
        waiter::QRGroup group;
        group.groupName = "常用";
        group.qrType = 2;
        converted(group);
    }));
    ASSERT_TRUE(texts->waitFor(2));
    EXPECT_EQ(texts->at(0), QString::fromUtf8("-1 已收到"));
    EXPECT_EQ(texts->at(1), QString::fromUtf8("常用 2"));
    EXPECT_EQ(onMain->load(), 2);
}

// --- Start-up pull ------------------------------------------------------------------------------------

TEST_F(WaiterFrontTest, TwoAgentAnswersWithinTheDelayGiveOnePullInOrder)
{
    // The rows differ in three places. refreshQR 3 is missing for real type 5 with mall type 0,
    // transferIsOverShop gets 1 in the rows of real type 1 and 0 in the others, and an empty
    // vendor id leaves out pullNewFeatures.
    const struct
    {
        const char* name;
        waiter::WaiterInfo info;
        std::vector<std::string> pull;
    } cases[] = {
        {"real type 1", agent("v1", 1, 33),
         {"processor.delayPullData", "refreshQR 2", "refreshQR 1", "refreshQR 3", "transferIsOverShop 1",
          "pullNewFeatures v1", "queryPendingTodoCount"}},
        {"mall type 44", agent("v2", 2, 44),
         {"processor.delayPullData", "refreshQR 2", "refreshQR 1", "refreshQR 3", "transferIsOverShop 0",
          "pullNewFeatures v2", "queryPendingTodoCount"}},
        {"no quick cards", agent("v3", 5, 0),
         {"processor.delayPullData", "refreshQR 2", "refreshQR 1", "transferIsOverShop 0", "pullNewFeatures v3",
          "queryPendingTodoCount"}},
        {"no vendor", agent("", 1, 33),
         {"processor.delayPullData", "refreshQR 2", "refreshQR 1", "refreshQR 3", "transferIsOverShop 1",
          "queryPendingTodoCount"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        parts = std::make_shared<FakeParts>();
        delegate = std::make_shared<RecordingDelegate>(parts->calls);
        make(200);
        module->authSucceed();
        // answerPull needs the callback that comes with this call.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !callsNamed(*parts->calls, "pullWaiterInfo").empty(); }));
        answerPull(c.info);
        // 40 ms lies well within the delay of 200 ms, so the second answer arrives while the pull
        // of the first is still to come.
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        answerPull(c.info);
        // The real type is known from the answer itself and does not wait for the delayed pull.
        EXPECT_EQ(module->waiterRealType(), c.info.realType);
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return !callsNamed(*parts->calls, "processor.delayPullData").empty(); }));
        // Twice the delay: a second pull would add its rows to the recording and break the
        // comparison.
        testsupport::pumpFor(400);
        EXPECT_EQ(callsFrom(*parts->calls, "processor.delayPullData"), c.pull);
        // Two answers with the same vendor make one request, and an answer without a vendor makes
        // none.
        EXPECT_EQ(callsNamed(*parts->calls, "fetchBizTagWhiteList").size(), c.info.venderId.empty() ? 0u : 1u);
        // Quits before the next round replaces the delegate, to which this module holds a plain
        // pointer.
        module->didQuit();
    }
}

TEST_F(WaiterFrontTest, UserChangeRemovesOnlyCacheFilesOlderThanADayBeforeTheLogin)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string cache = dir.filePath("cache").toStdString();
    const std::string file = cache + "/icon.png";
    const auto writeFile = [&] {
        QDir().mkpath(QString::fromStdString(cache));
        QFile f(QString::fromStdString(file));
        f.open(QIODevice::WriteOnly);
        f.write("x");
        f.close();
        // The time is read back from the file, not from the clock, so that the rows below can sit
        // exactly on the limit.
        return createdAt(file);
    };
    const u64 created = writeFile();
    // The limit is the login time less one day. A login at created + kDayMs puts it on the
    // creation time itself and the file stays; one more and the file is older than the limit. The
    // times are unsigned, so taking a day from login time 0 would wrap to a huge limit and remove
    // everything. The removing row stands last because all rows share one file.
    const struct
    {
        u64 loginTime;
        bool removed;
    } cases[] = {
        {0, false},
        {kDayMs, false},
        {created + kDayMs, false},
        {created + kDayMs + 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loginTime);
        parts = std::make_shared<FakeParts>();
        delegate = std::make_shared<RecordingDelegate>(parts->calls);
        make();
        // Set before the user change, which takes the cache path and the vendor from the
        // processor.
        parts->processor->cachePath = cache;
        parts->processor->heldVender = "v9";
        module->didChangeUser("app", "agent", c.loginTime, dir.path().toStdString(), nullptr);
        settle();
        EXPECT_EQ(QFile::exists(QString::fromStdString(file)), !c.removed);
        // A login time of 0 registers no broadcast, though the rest of the user change still runs.
        EXPECT_EQ(callsNamed(*parts->calls, "registerBroadcast").size(), c.loginTime != 0 ? 1u : 0u);
        const std::string user = dir.path().toStdString();
        // The database is opened before any component hears of the user, and the vendor v9 in the
        // QR and to-do calls is the processor's, not an argument of didChangeUser.
        EXPECT_EQ(callsFrom(*parts->calls, "openDatabase " + user + " agent"),
                  (std::vector<std::string>{"openDatabase " + user + " agent", "processor.didChangeUser " + user,
                                            "qr.createQRPath " + user, "qr.changeUser v9",
                                            "newFeatures.prepareCache " + user + " " + std::to_string(c.loginTime),
                                            "todo.updateCurrentUser v9"}));
        module->didQuit();
    }

    // The clean-up: the stored rows in their order, then the cache files before the time.
    parts = std::make_shared<FakeParts>();
    delegate = std::make_shared<RecordingDelegate>(parts->calls);
    make();
    parts->processor->cachePath = cache;
    // The last row above removed the file, so it is written anew with a new creation time.
    const u64 again = writeFile();
    // Here the limit is given directly and no day is taken off: a file created at again lies just
    // before again + 1.
    module->cleanCache(again + 1);
    settle();
    EXPECT_EQ(parts->calls->all(),
              (std::vector<std::string>{"deleteSessions " + std::to_string(again + 1), "deleteUnmarkedCustomers",
                                        "deleteProducts " + std::to_string(again + 1)}));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
}

// --- Business-tag white list ---------------------------------------------------------------------------

TEST_F(WaiterFrontTest, WhiteListIsFetchedOncePerVendorAndEveryCallerIsAnsweredOnce)
{
    make();
    auto observed = std::make_shared<testsupport::Inbox<bool>>();
    module->addBizTagWhiteListObserver([observed](bool inList) { observed->add(inList); });

    // The second call comes while the first is unanswered and joins it, so two callers make one
    // request.
    auto first = fetch("v1");
    auto whileRunning = fetch("v1");
    settle();
    EXPECT_EQ(callsNamed(*parts->calls, "fetchBizTagWhiteList").size(), 1u);
    // Gives an answer sent too early the time to arrive on the main thread.
    testsupport::pumpFor(50);
    EXPECT_EQ(whileRunning->size(), 0u); // waits for the running fetch

    answerFetch(0, 1, "ok", true);
    for (const auto& inbox : {first, whileRunning}) {
        ASSERT_TRUE(inbox->waitFor(1));
        EXPECT_EQ(inbox->at(0).code, 1);
        EXPECT_EQ(inbox->at(0).message, "ok");
        EXPECT_TRUE(inbox->at(0).inList);
    }
    // The flag is set within the answer's own job, so it can be read at once; the observer is told
    // on the main thread and has to be waited for.
    EXPECT_TRUE(module->isVenderInBizTagWhiteList());
    ASSERT_TRUE(observed->waitFor(1));
    EXPECT_TRUE(observed->at(0));

    // Known now: answered from what the fetch found, without a request.
    auto known = fetch("v1");
    ASSERT_TRUE(known->waitFor(1));
    EXPECT_EQ(known->at(0).code, 1);
    EXPECT_TRUE(known->at(0).inList);
    // Still the one request from the start.
    EXPECT_EQ(callsNamed(*parts->calls, "fetchBizTagWhiteList").size(), 1u);

    // Refused without a vendor id.
    auto refused = fetch("");
    ASSERT_TRUE(refused->waitFor(1));
    EXPECT_EQ(refused->at(0).code, -1);

    // A second answer to a caller would arrive in this time and raise its inbox above 1.
    testsupport::pumpFor(50);
    for (const auto& inbox : {first, whileRunning, known, refused})
        EXPECT_EQ(inbox->size(), 1u);
}

TEST_F(WaiterFrontTest, FailedWhiteListFetchIsMadeAgain)
{
    make();
    auto failed = fetch("v1");
    auto failedToo = fetch("v1");
    settle();
    answerFetch(0, -1, "busy", false);
    // A failure too goes to both callers, with its code and message unchanged.
    for (const auto& inbox : {failed, failedToo}) {
        ASSERT_TRUE(inbox->waitFor(1));
        EXPECT_EQ(inbox->at(0).code, -1);
        EXPECT_EQ(inbox->at(0).message, "busy");
    }
    EXPECT_FALSE(module->isVenderInBizTagWhiteList());

    // A failed fetch leaves nothing behind to answer from, so the same vendor is asked about
    // again.
    auto again = fetch("v1");
    settle();
    EXPECT_EQ(callsNamed(*parts->calls, "fetchBizTagWhiteList").size(), 2u);
    // Number 1, since the failed request keeps number 0.
    answerFetch(1, 1, "", true);
    ASSERT_TRUE(again->waitFor(1));
    EXPECT_TRUE(module->isVenderInBizTagWhiteList());
}

TEST_F(WaiterFrontTest, WhiteListAnswerOfAReplacedVendorIsStale)
{
    make();
    module->authSucceed();
    settle();
    // The agent's answer starts a fetch for its vendor by itself; this is request 0.
    answerPull(agent("v1", 1, 33));
    auto stale = fetch("v1"); // joins the start-up fetch and waits for it
    settle();

    // Request 1 starts although request 0 is still open, because it is about another vendor.
    answerPull(agent("v2", 1, 33));
    EXPECT_EQ(callsNamed(*parts->calls, "fetchBizTagWhiteList"),
              (std::vector<std::string>{"fetchBizTagWhiteList v1", "fetchBizTagWhiteList v2"}));
    // The v1 fetch answers now, for a vendor no longer current: its callers get -1.
    auto bizTag = parts->bizTag;
    // The answer says success and true, yet the caller gets -1 and false; otherwise the flag of v1
    // would be taken for that of v2.
    ASSERT_TRUE(onQueue(*module, [bizTag] { bizTag->answerOf(0)(1, "late", true); }));
    ASSERT_TRUE(stale->waitFor(1));
    EXPECT_EQ(stale->at(0).code, -1);
    EXPECT_FALSE(stale->at(0).inList);
    settle();
    EXPECT_FALSE(module->isVenderInBizTagWhiteList());
    // The late answer has not spoilt the running fetch: the one for v2 still sets the flag.
    answerFetch(1, 1, "", true);
    EXPECT_TRUE(module->isVenderInBizTagWhiteList());
}

TEST_F(WaiterFrontTest, StaleWhiteListAnswerGivesItsCallerMinusOne)
{
    make();
    module->authSucceed();
    settle();
    answerPull(agent("v7", 1, 33)); // start-up fetch 0 of v7, no callback
    auto other = fetch("v8");       // fetch 1 of v8 replaces v7 as the one started last
    settle();
    // v7 is still the agent's vendor, but its fetch is no longer the one started last, so its true
    // is not taken over.
    answerFetch(0, 1, "v7 answer", true);
    EXPECT_FALSE(module->isVenderInBizTagWhiteList());
    answerPull(agent("v9", 1, 33)); // the vendor changes while v8 is asked
    answerFetch(1, 1, "v8 answer", true);
    ASSERT_TRUE(other->waitFor(1));
    // Code and flag are replaced, while the message of the server's answer is passed on.
    EXPECT_EQ(other->at(0).code, -1);
    EXPECT_EQ(other->at(0).message, "v8 answer");
    EXPECT_FALSE(other->at(0).inList);
    EXPECT_FALSE(module->isVenderInBizTagWhiteList());
}

TEST_F(WaiterFrontTest, VendorChangeTellsFalseOnlyWhenAFlagWasSet)
{
    make();
    auto observed = std::make_shared<testsupport::Inbox<bool>>();
    module->addBizTagWhiteListObserver([observed](bool inList) { observed->add(inList); });
    module->authSucceed();
    settle();
    answerPull(agent("v1", 1, 33));
    answerPull(agent("v2", 1, 33)); // nothing was set for v1
    testsupport::pumpFor(50);
    EXPECT_EQ(observed->size(), 0u);

    // Request 1 belongs to v2, the current vendor; request 0 for v1 is never answered here.
    answerFetch(1, 1, "", true);
    ASSERT_TRUE(observed->waitFor(1));
    // Now a true flag is dropped with its vendor, so the observers have to hear false before v3 is
    // known.
    answerPull(agent("v3", 1, 33));
    ASSERT_TRUE(observed->waitFor(2));
    EXPECT_EQ(observed->all(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(module->isVenderInBizTagWhiteList());
}

// --- Network listener ---------------------------------------------------------------------------------

TEST_F(WaiterFrontTest, BlacklistEventsReachTheObserverAndOnlyDoneOnesAreStored)
{
    make();
    auto events = std::make_shared<testsupport::Inbox<std::string>>();
    module->addBlackListObserver([events](int subType, const std::string& pin) {
        events->add(std::to_string(subType) + " " + pin);
    });
    // Each kind reaches the observer, but only 1 and 3 change the store; 2 and 4 are reported and
    // nothing more.
    for (int subType : {1, 2, 3, 4}) {
        waiter::CustomerModel customer;
        // Differs from pin on purpose: the observer must be given p1, not p1:app.
        customer.appPin = "p" + std::to_string(subType) + ":app";
        customer.pin = "p" + std::to_string(subType);
        push([subType, customer](waiter::IWaiterNetworkListener& l) { l.recvBlackList(subType, customer); });
    }
    ASSERT_TRUE(events->waitFor(4));
    EXPECT_EQ(events->all(), (std::vector<std::string>{"1 p1", "2 p2", "3 p3", "4 p4"}));
    EXPECT_EQ(callsNamed(*parts->calls, "updateBlackListCustomer"),
              (std::vector<std::string>{"updateBlackListCustomer p1", "updateBlackListCustomer p3"}));
}

TEST_F(WaiterFrontTest, OverShopAnswerAsksTheTypeOnlyForOne)
{
    // Only 1 leads to a second question, the type; 0 and 2 are settled at once by handing on 1.
    const struct
    {
        int overShop;
        std::vector<std::string> calls;
    } cases[] = {
        {1, {"transferOverShopType"}},
        {0, {"recvOverShopType 1"}},
        {2, {"recvOverShopType 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.overShop);
        parts = std::make_shared<FakeParts>();
        delegate = std::make_shared<RecordingDelegate>(parts->calls);
        make();
        const int overShop = c.overShop;
        push([overShop](waiter::IWaiterNetworkListener& l) { l.recvIsOverShop(overShop); });
        // The whole recording is compared, so a row that both asked and handed on a type would
        // fail.
        EXPECT_EQ(parts->calls->all(), c.calls);
        module->didQuit();
    }
}

TEST_F(WaiterFrontTest, PushesReachTheirComponentOrObserver)
{
    make();
    // One inbox for three observers, so the order between them is checked too.
    auto dials = std::make_shared<testsupport::Inbox<std::string>>();
    module->addDialResultObserver([dials](int code, std::string name) { dials->add(std::to_string(code) + name); });
    module->addSmsResultObserver([dials](int code, std::string name) { dials->add("sms" + std::to_string(code) + name); });
    module->addIncomingObserver([dials](const std::string& data) { dials->add("incoming " + data); });
    push([](waiter::IWaiterNetworkListener& l) {
        // The third argument does not reach the observer: the entry reads "2busy", without M-7.
        l.recvCallResult(2, "busy", "M-7");
        l.recvSmsResult(1, "sent");
        l.recvIncoming("{\"pin\":\"c1\"}");
        l.recvRobotActivation("{\"on\":1}");
        l.recvTodoReminder(1, "title", "content");
        // An empty banner is passed on as well, which leaves the recorded call with nothing after
        // its space.
        l.recvWaiterNoticeBanner("");
        l.performanceReport("net", "timeout");
    });
    ASSERT_TRUE(dials->waitFor(3));
    EXPECT_EQ(dials->all(), (std::vector<std::string>{"2busy", "sms1sent", "incoming {\"pin\":\"c1\"}"}));
    EXPECT_EQ(parts->calls->all(),
              (std::vector<std::string>{"processRobotActivation 1 {\"on\":1}", "recvTodoReminder 1 title content",
                                        "recvUnableReception ", "reportError net timeout"}));
}

TEST_F(WaiterFrontTest, OrderStatusNoticeIsStoredOnlyWhenItReads)
{
    make();
    // Text that is no JSON and JSON that is no object are dropped without a call. The last one is
    // stored as 3 2: the count 3 and a list of two entries.
    for (const char* notice : {"not json", "[1,2]", "{\"notYetOrder\":3,\"notYetOrderStatusList\":[\"a\",\"b\"]}"})
        module->recvOrderStatusNotice(notice);
    settle();
    EXPECT_EQ(parts->calls->all(), (std::vector<std::string>{"saveCustomerOrderStatus 3 2"}));
}

// --- Encouragement throttle -----------------------------------------------------------------------------

TEST_F(WaiterFrontTest, EncouragementIsDeliveredAtMostOnceAnInterval)
{
    // The events come at about 0, 50 and 100 ms, all within one interval, and a fourth after a
    // full pause.
    const u64 interval = 500;
    make(150, interval);
    auto delivered = std::make_shared<testsupport::Inbox<u64>>();
    module->addEncourageObserver([delivered](int) { delivered->add(TimeCorrector::tickCount()); });
    const auto event = [&] {
        // Counting before and after works because push returns only when the handling is over, so
        // a delivery by timer does not count for the event that asked for it.
        const std::size_t before = callsNamed(*parts->calls, "encourageReceived").size();
        push([](waiter::IWaiterNetworkListener& l) { l.notifyEncourageEvent(); });
        // Whether it was delivered within the event's own handling.
        return callsNamed(*parts->calls, "encourageReceived").size() > before;
    };

    EXPECT_TRUE(event()); // at once
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Taken before the event, so the measured gap can only come out longer than the real one,
    // never shorter.
    const u64 deferredAt = TimeCorrector::tickCount();
    EXPECT_FALSE(event()); // deferred by the interval
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(event()); // dropped: a delivery is pending
    ASSERT_TRUE(delivered->waitFor(2));
    // The deferred delivery waits a whole interval from its own event, not the rest of the first
    // one: deferred at 50 ms, it comes at 550 ms or later, not at 500.
    EXPECT_GE(delivered->at(1) - deferredAt, interval);

    // More than the interval after the last delivery: at once again.
    std::this_thread::sleep_for(std::chrono::milliseconds(interval + 50));
    EXPECT_TRUE(event());
    ASSERT_TRUE(delivered->waitFor(3));
    // Longer than an interval, so a delivery left over from the dropped event or from the last one
    // would show as a fourth.
    testsupport::pumpFor(interval + 100);
    EXPECT_EQ(delivered->size(), 3u);
    EXPECT_EQ(callsNamed(*parts->calls, "encourageReceived").size(), 3u);
}
