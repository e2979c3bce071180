/*
 * Exercises CoreContext, the object that starts the core, switches users and quits, together with
 * the stores, modules and services it owns. A test adjusts the fixture's configuration, calls
 * start, and then either drains the core queue or pumps the main thread until an answer arrives.
 * Which of the two is needed depends on where the work runs: module hooks are called on the
 * caller's thread, stores and remembered accounts are handled on the core queue, and many
 * callbacks come back on the main thread. Files live in temporary folders and servers listen on
 * the loopback address.
 */
#include "CoreTestSupport.h"

#include "common/Inbox.h"
#include "common/TestSupport.h"
#include "devserver/AnalyticsCollector.h"
#include "devserver/DevServer.h"
#include "vorq_base/CipherUtils.h"
#include "vorq_base/ConcurrentQueue.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_business/group/GroupModule.h"
#include "vorq_business/session/SessionModel.h"
#include "vorq_business/session/SessionModule.h"
#include "vorq_core/CoreObserver.h"
#include "vorq_core/SearchTypes.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatModule.h"
#include "vorq_core/chat/LocalSessionModel.h"
#include "vorq_core/VORQCore.h"
#include "vorq_emoji/EmojiModule.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_core/inner/SearchLogic.h"
#include "vorq_core/storage/DataStorage.h"
#include "vorq_core/storage/SharedStorage.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <sqlite3.h>

#include <sys/stat.h>

#include <future>
#include <thread>

using coretest::TempFolder;

using coretest::account;

namespace {

// Gives each test its own data root and configuration. Changes to the configuration take effect
// only if they are made before start.
class CoreContextTest : public ::testing::Test
{
protected:
    // The endpoints are pointed at the loopback address so that a started context does not reach
    // out to real servers.
    void SetUp() override
    {
        coretest::useLoopbackEndpoints(config);
        config.dataRoot = root.path();
        // A recognisable value: the start-up test shows that the context works with an id of its
        // own and leaves this one as it is in the caller's copy.
        config.deviceId = "given";
    }

    // Returns a context that is fully set up. Calling this twice in one test gives two contexts on
    // the same data root, which is how a later program start is imitated.
    std::shared_ptr<CoreContext> start()
    {
        auto context = std::make_shared<CoreContext>();
        context->initContext(config);
        return context;
    }

    // Returns once every task posted to the core queue before has run.
    static void drain(const std::shared_ptr<CoreContext>& context)
    {
        context->coreQueue()->sync([] {});
    }

    // The answer a main-thread callback receives; one after the wait gave up goes nowhere.
    template <class Call> static int answerOf(Call call)
    {
        // Waits up to 5 seconds for the callback. Without an answer the result is 0, which is also
        // a legitimate answer for a setting that is off; the failed expectation above the return
        // tells the two apart.
        testsupport::Inbox<int> answers;
        call(answers.adder());
        EXPECT_TRUE(answers.waitFor(1, 5000));
        return answers.size() > 0 ? answers.at(0) : 0;
    }

    // Makes the user's folder below the data root. A folder that already exists is simply used
    // again, since the result of mkdir is not looked at.
    std::string userFolder(const std::string& pin)
    {
        const std::string folder = root.path(pin);
        ::mkdir(folder.c_str(), 0700);
        return folder;
    }

    TempFolder root;
    CoreConfig config;
};

// One recorded hook call, in the order the calls came in.
struct Call
{
    CoreModule module;
    // Either "quit" or the arguments of a user change joined by commas, such as
    // "app,alice,1,<folder>,db". The last part is "-" when no database callback was passed.
    std::string what;
};

// Registers every module with hooks that record their calls.
void attachRecorders(CoreContext& context, std::vector<Call>& calls, std::mutex& mutex)
{
    for (CoreModule module : {CoreModule::Login, CoreModule::User, CoreModule::Group, CoreModule::Session,
                              CoreModule::Chat, CoreModule::Waiter, CoreModule::Emoji, CoreModule::Plugin,
                              CoreModule::Notice}) {
        CoreModuleHooks hooks;
        // Login gets no changeUser hook, so it appears in the records of a quit but not in those
        // of a user change.
        if (module != CoreModule::Login) {
            // The module is captured by value because the loop variable changes, while the list
            // and the mutex are captured by reference and must outlive every call of the hooks.
            hooks.changeUser = [&calls, &mutex, module](const std::string& app, const std::string& pin, bool flag,
                                                        const std::string& folder,
                                                        const CoreModuleHooks::DatabaseCallback& callback) {
                std::lock_guard<std::mutex> lock(mutex);
                calls.push_back({module, app + "," + pin + "," + (flag ? "1" : "0") + "," + folder + "," +
                                             (callback ? "db" : "-")});
            };
        }
        hooks.quit = [&calls, &mutex, module] {
            std::lock_guard<std::mutex> lock(mutex);
            calls.push_back({module, "quit"});
        };
        context.attachModule(module, hooks);
    }
}

// Reduces the records to the order of the modules. The list is read without the mutex, so the hook
// calls have to be over by then.
std::vector<CoreModule> modulesOf(const std::vector<Call>& calls)
{
    std::vector<CoreModule> modules;
    for (const Call& call : calls)
        modules.push_back(call.module);
    return modules;
}

std::vector<LoginAccount> lastLogins(CoreContext& context, int* merge = nullptr, std::string* upgrade = nullptr)
{
    std::vector<LoginAccount> result;
    // The callback writes into locals of this function through references. That works only because
    // the sync below waits until the callback has run on the core queue.
    context.lastLoginUsers([&](std::vector<LoginAccount> accounts, int m, std::string text) {
        result = std::move(accounts);
        if (merge)
            *merge = m;
        if (upgrade)
            *upgrade = text;
    });
    context.coreQueue()->sync([] {});
    return result;
}

LoginAccount storedAccount(CoreContext& context, const std::string& name)
{
    LoginAccount result;
    context.queryLoginAccount(name, [&](LoginAccount row) { result = row; });
    // Without this wait the function could return before the row has been filled in.
    context.coreQueue()->sync([] {});
    return result;
}

// The events the analytics library stored in a user's folder.
std::vector<Json::Value> storedEvents(const std::string& userFolder)
{
    std::vector<Json::Value> events;
    sqlite3* db = nullptr;
    const std::string file = userFolder + "/analytics/datas/analytics.db";
    // Opened read-only, so a database that is not there yet is not created by looking for it. The
    // result is then just an empty list, and a polling caller tries again.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT jsonObj FROM DataModel;", -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                Json::Value event;
                // The text belongs to SQLite and is valid only until the next step, so it is
                // parsed within this round. A row that is not JSON is skipped.
                if (JSONUtils::parseJSON(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), event))
                    events.push_back(event);
            }
        }
        // Finalizing a null statement does nothing, which covers a failed prepare.
        sqlite3_finalize(stmt);
    }
    // Also reached after a failed open, because SQLite usually hands out a handle even then and it
    // has to be released.
    sqlite3_close(db);
    return events;
}

std::vector<Json::Value> eventsOf(const std::vector<Json::Value>& events, const std::string& key,
                                  const std::string& id)
{
    std::vector<Json::Value> found;
    for (const Json::Value& event : events) {
        // Ids carry the analytics segment after a "|".
        const std::string value = JSONUtils::optString(key, event, "");
        // With "evt.sid|3" only "evt.sid" is compared. Without a "|" find gives npos and substr
        // takes the whole text. An event without the key reads as empty and therefore matches an
        // empty id.
        if (value.substr(0, value.find('|')) == id)
            found.push_back(event);
    }
    return found;
}

} // namespace

TEST_F(CoreContextTest, StartUpCompletesTheConfigurationAndKeepsTheDeviceId)
{
    auto first = start();
    // Taken as a copy, so later comparisons do not depend on what the first context does
    // afterwards.
    const CoreConfig completed = first->coreConfig();
    EXPECT_EQ(completed.allUserPath, root.path("All Users"));
    EXPECT_TRUE(first->sharedStorage()->isOpen());
    EXPECT_EQ(first->sharedStorage()->folder(), root.path("All Users"));
    // The id in use is a UUID in capitals and no longer the configured "given". The all-users
    // store holds the same text, which is what lets the next start find it.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(QString::fromStdString(completed.deviceId))
                    .hasMatch())
        << completed.deviceId;
    EXPECT_EQ(first->sharedStorage()->stringValue("DEVICE_ID_INFO"), completed.deviceId);
    EXPECT_EQ(config.deviceId, "given") << "the caller's configuration is not changed";

    // Every later start of the computer uses the same id.
    auto second = start();
    EXPECT_EQ(second->coreConfig().deviceId, completed.deviceId);

    // A second start-up of one context changes nothing.
    TempFolder elsewhere;
    CoreConfig other = config;
    other.dataRoot = elsewhere.path();
    other.appVersion = "other";
    // The second call names another root and version, and none of it may be taken over. The folder
    // check at the end shows that not even "All Users" was created in the other root.
    first->initContext(other);
    EXPECT_EQ(first->coreConfig().dataRoot, root.path());
    EXPECT_EQ(first->coreConfig().appVersion, config.appVersion);
    EXPECT_EQ(first->coreConfig().deviceId, completed.deviceId);
    EXPECT_FALSE(QDir(QString::fromStdString(elsewhere.path("All Users"))).exists());
}

TEST_F(CoreContextTest, AMissingDataRootLeavesTheStoreClosed)
{
    // This folder is never made. The context does not create the data root itself, so there is no
    // all-users folder, no open store and no avatar path.
    config.dataRoot = root.path("missing");
    auto context = start();
    EXPECT_EQ(context->coreConfig().allUserPath, "");
    EXPECT_EQ(context->allUserPath(), "");
    EXPECT_FALSE(context->sharedStorage()->isOpen());
    // With no store to read from or write to, the id can only last as long as this context; it
    // still has the 36 characters of a UUID.
    EXPECT_EQ(context->coreConfig().deviceId.size(), 36u) << "a fresh id for this run";
    EXPECT_EQ(context->avatarFilePath("a.png"), "");
}

TEST_F(CoreContextTest, CipherKeysComeFromTheConfiguration)
{
    // Read before the start, while the built-in key is still in force. The encrypted text serves
    // as a fingerprint of the key.
    const std::string builtIn = CipherUtils::CustomerAssistantPluginPin("agent");
    config.pinKey = "Ab3-Xy9z";
    config.textChainingValue = "too short";
    // The returned context is dropped at once, yet its key stays: CipherUtils keeps it for the
    // whole process, not per context.
    start();
    EXPECT_NE(CipherUtils::CustomerAssistantPluginPin("agent"), builtIn);
    // Puts the built-in key back for the tests that follow in this process; the comparison below
    // confirms that it is the same one.
    ASSERT_TRUE(CipherUtils::setPinKey("Lq7-Vw2k"));
    EXPECT_EQ(CipherUtils::CustomerAssistantPluginPin("agent"), builtIn);
}

// The user change: the agent, the per-user store on the core queue and then the
// settings, and every module in its fixed order on the caller's thread.
TEST_F(CoreContextTest, UserChangeTellsEveryModuleInOrder)
{
    auto context = start();
    std::vector<Call> calls;
    std::mutex mutex;
    attachRecorders(*context, calls, mutex);
    std::vector<std::string> loads;
    bool openWhenLoading = false;
    // Notes whether the user's store was already open at the moment the settings were loaded,
    // since the settings depend on that order.
    context->setSettingsLoader([&](const std::string& folder) {
        openWhenLoading = context->dataStorage()->isOpen();
        loads.push_back(folder);
    });

    const std::string folder = userFolder("alice");
    context->didChangeUser("app.waiter", "alice", true, folder);
    // Checked before the drain on purpose: the modules have been told by the time didChangeUser
    // returns.
    EXPECT_EQ(modulesOf(calls),
              (std::vector<CoreModule>{CoreModule::User, CoreModule::Group, CoreModule::Session, CoreModule::Chat,
                                       CoreModule::Waiter, CoreModule::Emoji, CoreModule::Plugin,
                                       CoreModule::Notice}));
    for (const Call& call : calls)
        EXPECT_EQ(call.what, "app.waiter,alice,1," + folder + ",db");
    EXPECT_EQ(context->currentUser().app, "app.waiter");
    EXPECT_EQ(context->currentUser().pin, "alice");
    EXPECT_EQ(context->loginUserPath(), folder);

    // Opening the store and loading the settings happen on the core queue, so their results can be
    // read only after this.
    drain(context);
    EXPECT_TRUE(context->dataStorage()->isOpen());
    EXPECT_EQ(context->dataStorage()->folder(), folder + "/datas");
    EXPECT_EQ(loads, std::vector<std::string>{folder});
    EXPECT_TRUE(openWhenLoading);

    // The same user again: told again, the same file stays open.
    calls.clear();
    context->didChangeUser("app.waiter", "alice", false, folder);
    drain(context);
    // Eight modules again, as a repeated user is not filtered out, and the settings are loaded a
    // second time.
    EXPECT_EQ(calls.size(), 8u);
    EXPECT_EQ(loads.size(), 2u);
    EXPECT_TRUE(context->dataStorage()->isOpen());

    // A user whose folder could not be made: the store fails, the settings still load.
    context->didChangeUser("app.waiter", "bob", false, "");
    drain(context);
    EXPECT_EQ(loads.back(), "");
    EXPECT_EQ(context->dataStorage()->folder(), folder + "/datas") << "the previous user's file stays";
}

TEST_F(CoreContextTest, UserChangeBeforeStartUpStillOpensTheUsersStore)
{
    auto context = std::make_shared<CoreContext>();
    const std::string folder = userFolder("alice");
    // Called without initContext: the user's store depends only on the folder passed here, not on
    // the all-users store.
    context->didChangeUser("app", "alice", true, folder);
    drain(context);
    EXPECT_EQ(context->loginUserPath(), folder);
    EXPECT_TRUE(context->dataStorage()->isOpen());
}

TEST_F(CoreContextTest, QuitStopsTheModulesInOrderAndTheCoreQueue)
{
    auto context = start();
    std::vector<Call> calls;
    std::mutex mutex;
    attachRecorders(*context, calls, mutex);
    context->didChangeUser("app", "alice", true, userFolder("alice"));
    drain(context);
    // Forgets the calls of the user change, so only those of the quit are compared.
    calls.clear();

    context->quitApp();
    // Nine entries with Login in front, because a quit concerns Login too.
    EXPECT_EQ(modulesOf(calls),
              (std::vector<CoreModule>{CoreModule::Login, CoreModule::User, CoreModule::Group, CoreModule::Session,
                                       CoreModule::Chat, CoreModule::Waiter, CoreModule::Emoji, CoreModule::Plugin,
                                       CoreModule::Notice}));
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return !context->sharedStorage()->isOpen() && !context->dataStorage()->isOpen(); }));

    std::atomic<bool> ran{false};
    // The queue has ended, so work handed in now is dropped. The setter on the next line must
    // likewise return without waiting for a queue that no longer runs.
    context->dispatch([&ran] { ran = true; });
    context->setGuideVersion(3);
    // Gives a task that was wrongly accepted time to run before the flag is read.
    testsupport::pumpFor(200);
    EXPECT_FALSE(ran);
}

// The program's end waits for the core's threads: a job running on the core queue and
// the one queued behind it have run when the quit returns, and the stores are closed
// by then. A job that does not end holds the quit only for the queues' quit wait.
TEST_F(CoreContextTest, QuitReturnsOnceTheCoreQueueHasEndedAndWaitsNoLongerThanItsWait)
{
    auto context = start();
    context->didChangeUser("app", "alice", true, userFolder("alice"));
    drain(context);
    // Shared with the jobs, so the list exists for as long as one of them can still write to it.
    auto order = std::make_shared<std::vector<std::string>>();
    context->dispatch([order] {
        // Long enough for the quit to begin while this job is still running or waiting, with the
        // second job queued behind it.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        order->push_back("running");
    });
    context->dispatch([order] { order->push_back("queued"); });
    context->quitApp();
    // Read directly after quitApp without any pumping: the jobs must have finished and the stores
    // must be closed by the time it returns.
    EXPECT_EQ(*order, (std::vector<std::string>{"running", "queued"}));
    EXPECT_FALSE(context->dataStorage()->isOpen());
    EXPECT_FALSE(context->sharedStorage()->isOpen());

    // This wait applies to all queues of the process. It is cut to 200 ms here to keep the stuck
    // case short, and set to 10000 ms again further down.
    ConcurrentQueue::setQuitWaitMs(200);
    auto stuck = start();
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    auto started = std::make_shared<std::atomic<bool>>(false);
    stuck->dispatch([released, started] {
        *started = true;
        // Ends by itself after 10 seconds, so the thread cannot stay blocked for good even if the
        // release were not reached.
        released.wait_for(std::chrono::seconds(10));
    });
    // The job must already occupy the queue; otherwise the quit would have nothing to wait for.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return started->load(); }));
    // Quitting on another thread lets the test give up after 5 seconds instead of hanging along
    // with a quit that does not return.
    std::future<void> quit = std::async(std::launch::async, [stuck] { stuck->quitApp(); });
    const bool returned = quit.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // The job is released before the result is judged, so that the quit and the queue's thread can
    // end in either case.
    release->set_value();
    ConcurrentQueue::setQuitWaitMs(10000);
    EXPECT_TRUE(returned);
    quit.wait();
}

// The services that exist: made at start-up with their modules, switched with the user,
// searched by the global search, and stopped by the quit.
TEST_F(CoreContextTest, TheServicesThatExistStartSwitchSearchAndQuit)
{
    auto context = start();
    // These are assertions that stop the test, since the objects are dereferenced further down.
    ASSERT_TRUE(context->tcpClient());
    ASSERT_TRUE(context->loginService() && context->loginModule());
    ASSERT_TRUE(context->userService() && context->userModule());
    ASSERT_TRUE(context->chatService() && context->chatModule());
    ASSERT_TRUE(context->sessionService() && context->sessionModule());
    ASSERT_TRUE(context->waiterService() && context->waiterModule());
    ASSERT_TRUE(context->groupService() && context->groupModule());
    ASSERT_TRUE(context->emojiService() && context->emojiModule());
    ASSERT_TRUE(context->networkService() && context->coreNetwork() && context->searchLogic());

    const std::string folder = userFolder("alice");
    context->didChangeUser("vi.ridiru", "alice", true, folder);
    // The modules create their databases on their own queues, so each file is waited for, not
    // expected at once.
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return QFile::exists(QString::fromStdString(folder + "/session/database/Session.db")); }, 15000));
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return QFile::exists(QString::fromStdString(folder + "/contacts/database/contacts.db")); }, 15000));
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return QFile::exists(QString::fromStdString(folder + "/group/database/Group.db")); }, 15000));
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return QFile::exists(QString::fromStdString(folder + "/emojis/database/emojis.db")); }, 15000));
    // Counts the chat.db files in all subfolders of the chat folder, because the chats are kept in
    // separate databases with the same file name.
    const auto chatFiles = [&] {
        int files = 0;
        QDirIterator it(QString::fromStdString(folder + "/chat"), {"chat.db"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++files;
        }
        return files;
    };
    EXPECT_TRUE(testsupport::pumpUntil([&] { return chatFiles() >= 2; }, 15000)) << "the customer and group chats";

    // The chats, the stored customers, the colleagues, the groups and the server answer
    // the search.
    std::map<std::string, int> lists;
    auto* observer = new QSearchObserver;
    const auto count = [&lists](const char* name) {
        return [&lists, name](const QVector<QSearchInfo*>& list) {
            ++lists[name];
            // The receiver owns the search results and has to delete them, even when only the
            // number of calls matters.
            qDeleteAll(list);
        };
    };
    observer->messageResult = count("message");
    observer->customerResult = count("customer");
    observer->orderResult = count("order");
    observer->groupResult = count("group");
    observer->mateResult = count("mate");
    context->searchLogic()->addSearchObserver(observer);
    context->searchLogic()->search(1, "nobody");
    // One entry for each of the five result kinds; an empty result also counts as an answer, as
    // nobody matches this text.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return lists.size() == 5; }, 15000));
    // A short extra wait, so that a second answer for a kind would still arrive and show as a
    // count of 2.
    testsupport::pumpFor(200);
    EXPECT_EQ(lists, (std::map<std::string, int>{
                         {"customer", 1}, {"group", 1}, {"mate", 1}, {"message", 1}, {"order", 1}}));

    // The modules answer until the quit, and run nothing after it.
    std::atomic<int> sessionAnswers{0};
    std::atomic<int> chatAnswers{0};
    std::atomic<int> groupTasks{0};
    std::atomic<int> emojiTasks{0};
    // The same four requests are made before and after the quit, so the unchanged counters show
    // that the modules dropped the second round.
    const auto ask = [&] {
        context->groupModule()->runOnQueue([&] { ++groupTasks; });
        context->emojiModule()->runOnQueue([&] { ++emojiTasks; });
        context->sessionModule()->searchSessions(4, "a", 5, [&](std::vector<SessionModel>) { ++sessionAnswers; });
        context->chatModule()->searchMessage(
            4, "a", 5, [&](std::map<u64, chat::LocalSessionModel>, std::vector<chat::ChatMessageModel>) {
                ++chatAnswers;
            });
    };
    ask();
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return sessionAnswers == 1 && chatAnswers == 1 && groupTasks == 1 && emojiTasks == 1; }, 15000));
    context->quitApp();
    ask();
    testsupport::pumpFor(300);
    EXPECT_EQ(sessionAnswers.load(), 1);
    EXPECT_EQ(chatAnswers.load(), 1);
    EXPECT_EQ(groupTasks.load(), 1);
    EXPECT_EQ(emojiTasks.load(), 1);
}

TEST_F(CoreContextTest, TheCoreObserverIsOwnedOnce)
{
    auto context = std::make_shared<CoreContext>();
    // Its use count shows how many records are alive: one reference is held here and one by the
    // callback inside the first record.
    auto token = std::make_shared<int>(0);
    auto* first = new QCoreObserver;
    first->trainingExamPrompt = [token](std::string) {};
    context->setCoreObserver(first);
    // The context takes ownership of the raw pointer. Registering the same pointer again must
    // neither delete the record nor create a second owner; a count of 2 proves both.
    context->setCoreObserver(first);
    EXPECT_EQ(context->coreObserver().get(), first) << "registering the held record again keeps it";
    EXPECT_EQ(token.use_count(), 2);

    // The getter hands out shared ownership, so replacing the observer does not destroy a record
    // that is in use.
    auto held = context->coreObserver();
    context->setCoreObserver(new QCoreObserver);
    EXPECT_EQ(token.use_count(), 2) << "a caller still using the old record keeps it alive";
    held.reset();
    // The last holder let go, the record and its callback are deleted, and only the token above
    // remains.
    EXPECT_EQ(token.use_count(), 1);
    context->setCoreObserver(nullptr);
    EXPECT_EQ(context->coreObserver(), nullptr);
}

TEST_F(CoreContextTest, IdentityTexts)
{
    // No initContext here: these values are held in memory and need neither the store nor the
    // queue.
    auto context = std::make_shared<CoreContext>();
    EXPECT_EQ(context->authUserIp(), "127.0.0.1");
    context->setAuthUserIp("10.1.2.3");
    EXPECT_EQ(context->authUserIp(), "10.1.2.3");
    context->setAid("aid");
    context->setToken("token");
    context->setVenderId("v1");
    context->setLogged(true);
    EXPECT_EQ(context->aid(), "aid");
    EXPECT_EQ(context->token(), "token");
    EXPECT_EQ(context->venderId(), "v1");
    EXPECT_TRUE(context->isLogged());
    EXPECT_EQ(context->currentUser().pin, "");
}

// One call of the merge setting: the value passed in, the number written to the store, and the
// value read back.
struct MergeCase
{
    int on;
    i64 stored;
    int reads;
};

// 2 on, 1 off, never written counts as on; the answer tells whether it was stored.
TEST_F(CoreContextTest, TheMergeSettingsEncoding)
{
    auto context = start();
    // Nothing has been written yet, and this reads as on.
    EXPECT_EQ(answerOf([&](std::function<void(int)> cb) { context->multiAccountMerge(cb); }), 1);
    // Neither on nor off, so the 1 expected next must have come from the callback.
    int merge = -1;
    lastLogins(*context, &merge);
    EXPECT_EQ(merge, 1);

    // Only 1 turns the setting on. The 5 is stored as 1 and reads as 0, exactly like a plain 0.
    // The last row turns it on again, to show that off is not final.
    for (const MergeCase& c : {MergeCase{1, 2, 1}, MergeCase{0, 1, 0}, MergeCase{5, 1, 0}, MergeCase{1, 2, 1}}) {
        SCOPED_TRACE(c.on);
        EXPECT_EQ(answerOf([&](std::function<void(int)> cb) { context->setMultiAccountMerge(c.on, cb); }), 1);
        EXPECT_EQ(context->sharedStorage()->intValue("MA_MERGE_SETTING"), c.stored);
        EXPECT_EQ(answerOf([&](std::function<void(int)> cb) { context->multiAccountMerge(cb); }), c.reads);
        lastLogins(*context, &merge);
        EXPECT_EQ(merge, c.reads);
    }

    // With the store closed the write fails, and the callback must say so with -1.
    context->sharedStorage()->closeDatabase();
    EXPECT_EQ(answerOf([&](std::function<void(int)> cb) { context->setMultiAccountMerge(1, cb); }), -1)
        << "a setting that was not stored is not reported as stored";
}

TEST_F(CoreContextTest, TheScaleValueAnswersTheRealOutcome)
{
    auto context = start();
    // A stored scale value is answered with 2, whereas the merge setting answers 1.
    EXPECT_EQ(answerOf([&](std::function<void(int)> cb) { context->setScaleValue(125, cb); }), 2);
    EXPECT_EQ(context->scaleValue(), 125);
    EXPECT_EQ(answerOf([&](std::function<void(int)> cb) { context->getScaleValue(cb); }), 125);
    context->sharedStorage()->closeDatabase();
    EXPECT_EQ(answerOf([&](std::function<void(int)> cb) { context->setScaleValue(150, cb); }), -1);
    // The getter reads the store and not a remembered number, so the closed store gives 0 and
    // neither 125 nor the rejected 150.
    EXPECT_EQ(context->scaleValue(), 0);
}

TEST_F(CoreContextTest, RememberedAccountsWithTheirAvatars)
{
    auto context = start();
    context->saveLoginAccount(account("old", 5));
    context->saveLoginAccount(account("new", 9));
    context->saveUpgradeVersionInfo("{\"v\":1}");
    // A file in the avatar folder for "new" only.
    coretest::writeFile(context->avatarFilePath("new.png"), "png");
    // The accounts are saved on the core queue. Their rows must exist before the avatar names are
    // updated directly in the store.
    drain(context);
    ASSERT_TRUE(context->sharedStorage()->updateAvatarName([] {
        LoginAccount row;
        row.lowerPin = "new";
        row.avatarName = "new.png";
        return row;
    }()));
    LoginAccount missing;
    missing.lowerPin = "old";
    missing.avatarName = "gone.png";
    ASSERT_TRUE(context->sharedStorage()->updateAvatarName(missing));

    int merge = 0;
    std::string upgrade;
    std::vector<LoginAccount> accounts = lastLogins(*context, &merge, &upgrade);
    ASSERT_EQ(accounts.size(), 2u);
    // The latest login comes first: time 9 before time 5, although "old" was saved first.
    EXPECT_EQ(accounts[0].lowerPin, "new");
    // The list gives a full path where the row stores only a file name, and only if that file
    // exists.
    EXPECT_EQ(accounts[0].avatarName, context->avatarFilePath("new.png"));
    EXPECT_EQ(accounts[1].avatarName, "") << "an avatar copy that is gone is not offered";
    EXPECT_EQ(upgrade, "{\"v\":1}");

    // A login keeps the avatar copy's name.
    context->saveLoginAccount(account("new", 12));
    drain(context);
    EXPECT_EQ(storedAccount(*context, "new").avatarName, "new.png");
    EXPECT_EQ(storedAccount(*context, "new").timestamp, 12u);

    std::vector<LoginAccount> remaining;
    // The answer holds the rows that are left. Unlike the start-up list, it gives names as stored,
    // without checking for the file.
    context->removeLoginUser("new", [&](std::vector<LoginAccount> rows) { remaining = std::move(rows); });
    drain(context);
    ASSERT_EQ(remaining.size(), 1u);
    EXPECT_EQ(remaining[0].avatarName, "gone.png") << "the bare stored name";
    context->removeLoginUser("old", [&](std::vector<LoginAccount> rows) { remaining = std::move(rows); });
    drain(context);
    EXPECT_TRUE(remaining.empty());

    // A name that was never stored gives a row with that name and default choices, not an empty
    // answer.
    const LoginAccount unknown = storedAccount(*context, "nobody");
    EXPECT_EQ(unknown.lowerPin, "nobody");
    EXPECT_EQ(unknown.presence, 1);
    EXPECT_EQ(unknown.remember, 0);
    EXPECT_EQ(unknown.autoLogin, 0);
}

TEST_F(CoreContextTest, ChangingOneLoginChoice)
{
    auto context = start();
    LoginAccount alice = account("alice", 1);
    alice.pwd = "s3cret";
    alice.remember = 1;
    context->saveLoginAccount(alice);

    // After the name come auto login, remember and presence, where -1 leaves a choice as it is. A
    // name without a row is answered with -1 too, and no row is added.
    EXPECT_EQ(answerOf([&](std::function<void(int)> cb) { context->updateLoginAccount("nobody", 1, -1, -1, cb); }),
              -1);
    bool answered = false;
    context->updateLoginAccount("", 1, -1, -1, [&](int) { answered = true; });
    testsupport::pumpFor(100);
    EXPECT_FALSE(answered) << "an empty name is never answered";

    // Sets auto login to 1 and presence to 3. Remember is passed as -1, so it stays 1 and the
    // password stays with it.
    EXPECT_EQ(answerOf([&](std::function<void(int)> cb) { context->updateLoginAccount("alice", 1, -1, 3, cb); }), 1);
    LoginAccount row = storedAccount(*context, "alice");
    EXPECT_EQ(row.autoLogin, 1);
    EXPECT_EQ(row.presence, 3);
    EXPECT_EQ(row.remember, 1);
    EXPECT_EQ(row.pwd, "s3cret");

    // Un-ticking "remember password" forgets the password at once.
    EXPECT_EQ(answerOf([&](std::function<void(int)> cb) { context->updateLoginAccount("alice", -1, 0, -1, cb); }), 1);
    row = storedAccount(*context, "alice");
    EXPECT_EQ(row.remember, 0);
    EXPECT_EQ(row.pwd, "");
    // Auto login was passed as -1 and stays on, even though the password is gone.
    EXPECT_EQ(row.autoLogin, 1);
}

// An avatar name read from a stored row never reaches a file outside the avatar folder.
TEST_F(CoreContextTest, AvatarNamesNeverLeaveTheAvatarFolder)
{
    auto context = start();
    // The length of 3 is given because the text contains a zero byte; built from the literal alone
    // it would end at "a", an acceptable name.
    for (const std::string& name : {std::string("../outside.png"), std::string("a/b.png"), std::string(".."),
                                    std::string("."), std::string("a\0b", 3), std::string()})
        EXPECT_EQ(context->avatarFilePath(name), "") << name;
    EXPECT_EQ(context->avatarFilePath("face.png"), root.path("All Users/Avatars/face.png"));

    // This is the file that "../outside.png" leads to from the avatar folder. It exists, so the
    // empty name below comes from the check of the name and not from an absent file.
    coretest::writeFile(root.path("All Users/outside.png"), "not an avatar");
    LoginAccount row = account("eve", 1);
    row.avatarName = "../outside.png";
    // Written directly into the store, so the bad name reaches the reading side unfiltered.
    ASSERT_TRUE(context->sharedStorage()->insertLoginAccount(row));
    const std::vector<LoginAccount> accounts = lastLogins(*context);
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0].avatarName, "");
}

TEST_F(CoreContextTest, TheAvatarCopyFollowsTheAgentsAvatar)
{
    auto context = start();
    context->saveLoginAccount(account("alice", 1));
    TempFolder downloads;
    const std::string avatar = downloads.path("face.png");
    coretest::writeFile(avatar, "first");
    context->updateLoginAccountAvatar("alice", avatar);
    drain(context);
    const std::string copy = context->avatarFilePath("face.png");
    EXPECT_EQ(testsupport::readFile(copy), "first");
    // The row keeps only the file name; the folder is added when the account list is read.
    EXPECT_EQ(storedAccount(*context, "alice").avatarName, "face.png");

    // The agent changed the picture: the copy is refreshed.
    coretest::writeFile(avatar, "second, larger");
    context->setAvatarPath(avatar);
    // With an empty path the avatar set by setAvatarPath is used.
    context->updateLoginAccountAvatar("alice", "");
    drain(context);
    EXPECT_EQ(testsupport::readFile(copy), "second, larger");
    // The copy is written under a ".part" name on the way, and nothing of that may remain.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(copy + ".part")));
}

// The badge name is read from the all-users file outside the lock every identity
// getter takes. Another process writes the file; a write of this process waits for it
// and holds the connection meanwhile, so the badge read waits too: the getters do not.
TEST_F(CoreContextTest, TheBadgeReadNeverHoldsTheIdentityGetters)
{
    auto context = start();
    auto storage = context->sharedStorage();
    // A write of this process may wait 3 seconds for the file. That is the time in which a badly
    // placed lock would show.
    storage->setBusyTimeout(3000);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((root.path("All Users") + "/workbench.db").c_str(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 10000);
    // Takes the write lock at once, so the write started next has to wait.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    auto write = std::async(std::launch::async, [storage] { return storage->setStringValue("WAITING_WRITE", "1"); });
    // The pauses set the order: first the write holds the connection, then the badge read queues
    // up behind it, and only then is a getter timed.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto badge = std::async(std::launch::async, [context] { return context->badgeName(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto before = std::chrono::steady_clock::now();
    context->venderId();
    const auto tookMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before).count();
    // About 400 ms of the 3000 ms have passed by now, so a getter stuck behind the badge read
    // would need some 2600 ms. The limit of 1000 ms lies well between that and an immediate
    // return.
    EXPECT_LT(tookMs, 1000) << "the getter waited for the badge read";
    // Frees the file, so that the waiting write and the badge read can both end.
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    write.wait();
    EXPECT_EQ(badge.get(), "");
}

TEST_F(CoreContextTest, BadgesAndGuide)
{
    auto context = start();
    // -1 stands for a badge without a stored choice, which also covers the empty name and stored
    // text that cannot be parsed.
    EXPECT_EQ(context->badgeWearFlag("gold"), -1);
    context->saveBadgeWearFlag(QStringLiteral("gold"), 1, false);
    EXPECT_EQ(context->badgeWearFlag("gold"), 1);
    EXPECT_EQ(context->badgeWearFlag("silver"), -1);
    EXPECT_EQ(context->badgeWearFlag(""), -1);
    context->sharedStorage()->setStringValue("BADGE_WEAR_FLAG", "{not json");
    EXPECT_EQ(context->badgeWearFlag("gold"), -1);

    EXPECT_EQ(context->badgeName(), "");
    context->setBadgeName("star");
    EXPECT_EQ(context->sharedStorage()->stringValue("BADGE_NAME"), "star");
    // Changes the row behind the context's back. Setting the same name again is compared with the
    // name in memory, so the row keeps the foreign text and the getter still answers "star".
    context->sharedStorage()->setStringValue("BADGE_NAME", "changed elsewhere");
    context->setBadgeName("star");
    EXPECT_EQ(context->sharedStorage()->stringValue("BADGE_NAME"), "changed elsewhere") << "an equal name writes nothing";
    EXPECT_EQ(context->badgeName(), "star");

    context->setGuideVersion(4);
    // The guide version is written on the core queue, unlike the badge values above, which can be
    // read back at once.
    drain(context);
    EXPECT_EQ(context->guideVersion(), 4);
}

// The analytics library follows the agent's folder, and the usage points reach it
// only with an event id (and a session's click only with its sid).
TEST_F(CoreContextTest, AnalyticsFollowTheUserAndTakeWellFormedPoints)
{
    devserver::DevServer server;
    ASSERT_TRUE(server.start());
    auto collector = devserver::AnalyticsCollector::install(server);
    // Both addresses have to be set before start, when the analytics settings are taken from the
    // configuration.
    config.analyticsUrl = collector->collectorUrl();
    config.analyticsPolicyUrl = collector->policyUrl();
    config.appVersion = "9.9.9";
    auto context = start();
    const std::string folder = userFolder("analyst");
    context->didChangeUser("app", "analyst", true, folder);

    // What was recorded, stored or already uploaded.
    auto recorded = [&](const std::string& key, const std::string& id) {
        std::vector<Json::Value> events = storedEvents(folder);
        const std::vector<Json::Value> uploaded = collector->events();
        events.insert(events.end(), uploaded.begin(), uploaded.end());
        return eventsOf(events, key, id);
    };
    // Events count once the collector's policy is in force.
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        VORQCore::clickBuryingPoint("evt.probe");
        testsupport::pumpFor(100);
        return !recorded("cls", "evt.probe").empty();
    }, 15000));

    // With a session the sid must not be empty. The second call passes an empty one and must leave
    // no event, as must the calls with an empty event id.
    VORQCore::clickBuryingPoint("evt.sid", QStringLiteral("s-1"));
    VORQCore::clickBuryingPoint("evt.nosid", QString());
    VORQCore::clickBuryingPoint("", QStringLiteral("s-2"));
    VORQCore::cvPoint("", "params", "page");
    VORQCore::cvPoint("evt.cv", "params", "page");
    VORQCore::epPoint("", "label", "page");
    VORQCore::epPoint("evt.ep", "label", "page");
    // The last point sent; once it is recorded, the earlier ones are taken to have been handled
    // too.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !recorded("eid", "evt.ep").empty(); }, 10000));

    const auto withSid = recorded("cls", "evt.sid");
    ASSERT_EQ(withSid.size(), 1u);
    // The session id arrives wrapped in a small JSON text, while a cvPoint passes its parameters
    // through unchanged.
    EXPECT_EQ(JSONUtils::optString("clp", withSid[0], ""), "{\"sid\":\"s-1\"}");
    // The default "-" tells an absent field from an empty one: the field has to be there and be
    // empty.
    EXPECT_EQ(JSONUtils::optString("ctp", withSid[0], "-"), "");
    EXPECT_EQ(JSONUtils::optString("apv", withSid[0], ""), "9.9.9");
    EXPECT_EQ(JSONUtils::optString("pin", withSid[0], ""), "analyst");
    EXPECT_TRUE(recorded("cls", "evt.nosid").empty());
    const auto cv = recorded("cls", "evt.cv");
    ASSERT_EQ(cv.size(), 1u);
    EXPECT_EQ(JSONUtils::optString("clp", cv[0], ""), "params");
    EXPECT_EQ(JSONUtils::optString("ctp", cv[0], ""), "page");
    EXPECT_EQ(JSONUtils::optString("clp", recorded("cls", "evt.probe").front(), "-"), "");
    // An empty id also matches events that have no "cls" at all, such as exposures. The loop
    // therefore checks the type, and only a click among them is an error.
    for (const Json::Value& event : recorded("cls", "")) {
        EXPECT_NE(JSONUtils::optString("typ", event, ""), "cl") << "a click without an id";
    }
    for (const Json::Value& event : recorded("eid", "")) {
        EXPECT_NE(JSONUtils::optString("typ", event, ""), "ep") << "an exposure without an id";
    }
}

// The quit cancels the file transfers without waiting for them.
TEST_F(CoreContextTest, QuitCancelsTheTransfers)
{
    QTcpServer silent; // accepts and never answers
    // Port 0 lets the system choose a free port, which is read back for the URL below.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    auto context = start();
    TempFolder downloads;
    auto request = std::make_shared<CloudStorageRequest>(false);
    request->requestId = "r1";
    request->kind = 2;
    request->url = "http://127.0.0.1:" + std::to_string(silent.serverPort()) + "/file.bin";
    request->directory = downloads.path();
    request->fileName = "file.bin";
    std::atomic<int> ended{0};
    // Called for each change of state. The result code stays 0 until the transfer ends, so the
    // variable shows both whether it ended and how.
    request->stateCallback = [&ended](std::shared_ptr<CloudStorageRequest> r, int) { ended = r->resultCode; };
    ASSERT_TRUE(context->cloudStorage()->excuteRequest(request));
    // A pending connection proves that the transfer is under way and now waits for an answer that
    // will not come.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return silent.hasPendingConnections(); }, 10000));
    EXPECT_EQ(ended.load(), 0);
    context->quitApp();
    // The quit does not wait for the transfer, so its end may be reported only after quitApp has
    // returned and needs the event loop to run.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return ended.load() != 0; }, 10000));
    // The same code a cancel by request id gives.
    EXPECT_EQ(ended.load(), 3);
}
