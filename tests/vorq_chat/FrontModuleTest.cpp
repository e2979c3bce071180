// The chat module with its three chat logics, without a server: registration and
// routing by kind, the user change and its clean-ups, the answers of the maintenance
// operations, and enterprise messages.
#include "ChatNetworkTestSupport.h"
#include "common/FileTimes.h"

#include "common/TestSupport.h"
#include "vorq_core/chat/ChatLogic.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatModule.h"
#include "vorq_core/chat/LocalSessionModel.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TimeCorrector.h"

#include <gtest/gtest.h>
#include <json/value.h>
#include <sqlite3.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using SearchResult = std::pair<std::map<u64, chat::LocalSessionModel>, std::vector<chat::ChatMessageModel>>;

// Consultation ids as "<vender>|4|<app>|<pin>", one-to-one ids as "<app>|<pin>".
class ModuleDelegate : public chattest::RecordingDelegate
{
public:
    std::string makeSessionID(const std::string& venderId, int sessionType, const std::string& appId,
                              const std::string& pin) override
    {
        // Only kind 4 puts the vender in front, so one customer at two venders has two
        // consultation sessions. For any other kind the vender is ignored: kind 1 with app
        // im.customer and pin cust1 gives "im.customer|cust1".
        if (sessionType == 4)
            return venderId + "|4|" + appId + "|" + pin;
        return appId + "|" + pin;
    }
};

// Builds one complete text message. The mid, vender and sid are the same in all packets, so the
// tests tell messages apart by their text, which they later use as the search keyword. A text that
// contains another case's keyword would spoil the counts.
Json::Value chatPacket(const std::string& id, const std::string& fromApp, const std::string& fromPin,
                       const std::string& toApp, const std::string& toPin, const std::string& text)
{
    Json::Value json;
    json["type"] = "chat_message";
    json["id"] = id;
    json["mid"] = Json::UInt64(7000);
    json["timestamp"] = Json::UInt64(TimeCorrector::currentTimestamp());
    json["from"]["app"] = fromApp;
    json["from"]["pin"] = fromPin;
    json["to"]["app"] = toApp;
    json["to"]["pin"] = toPin;
    json["body"]["type"] = "text";
    json["body"]["content"] = text;
    json["body"]["chatinfo"]["venderId"] = "v1";
    json["body"]["chatinfo"]["sid"] = "s1";
    return json;
}

// Each test starts with three registered chat logics but no user; the databases under the user
// folder exist only after changeUser(). The members are destroyed in reverse order, so the chat
// logics and the module go before the delegate, which the module holds as a plain pointer, and
// before the folder with the databases.
class FrontModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The main queue is started before the module exists, because the module's answers are
        // posted to it and run on this thread while pumpUntil() waits.
        MainQueue::startQueue();
        module = std::make_shared<chat::ChatModule>(nullptr, &delegate);
        // Kind 0 is refused with a null pointer, so a caller has to check the result of
        // addChatLogic().
        EXPECT_EQ(nullptr, module->addChatLogic(0));
        for (int kind : {4, 1, 2})
            logics[kind] = module->addChatLogic(kind);
    }

    // This drops only the fixture's reference to the module. The map of chat logics still holds
    // its own references until the fixture is destroyed, so a chat logic can outlive the module
    // here.
    void TearDown() override { module.reset(); }

    std::string user() const { return userDir.path().toStdString(); }
    std::string kindFolder(int kind) const { return user() + "/chat/chat_" + std::to_string(kind); }
    // The layout is spelled out a second time here, apart from the module: kind 4 keeps its data
    // in <user>/chat/chat_4/database/chat.db. If the module's folders change, these helpers must
    // change with them.
    std::string database(int kind) const { return kindFolder(kind) + "/database/chat.db"; }

    // The module's user change, counting the calls of its completion.
    void changeUser(u64 authTime)
    {
        // The completion stays in use after the user change itself: a later failure of the
        // consultation database calls it again. It therefore counts into a member and not into a
        // local variable.
        module->changeCurrentUser("waiter", "vi.ridiru", authTime, user(), [this](int) { ++completions; });
        settle();
    }

    // What a kind's chat logic finds for the keyword; answered on its queue.
    SearchResult search(int kind, const std::string& keyword)
    {
        std::mutex mutex;
        bool answered = false;
        SearchResult result;
        module->searchMessage(kind, keyword, 0,
                              [&](std::map<u64, chat::LocalSessionModel> sessions,
                                  std::vector<chat::ChatMessageModel> messages) {
                                  // The answer runs on the chat logic's queue while this thread
                                  // polls. Result and flag are written under one lock, so once the
                                  // poll sees the flag the result is complete.
                                  std::lock_guard<std::mutex> lock(mutex);
                                  result = {std::move(sessions), std::move(messages)};
                                  answered = true;
                              });
        // Waiting by pumping, not by blocking, lets tasks posted to the main thread run in the
        // meantime.
        EXPECT_TRUE(testsupport::pumpUntil([&] {
            std::lock_guard<std::mutex> lock(mutex);
            return answered;
        }, 15000));
        return result;
    }

    // Returns once every task posted before has run on the module's queue and on the
    // three chat logics' queues, and every answer they posted to the main thread ran.
    void settle()
    {
        // A search passes through the module's queue and then through the queue of its kind, so
        // its answer shows that the work queued ahead of it in both has run. Keyword and result do
        // not matter.
        for (int kind : {1, 2, 4})
            search(kind, "settle");
        // Posted from another thread, so that it queues behind the answers.
        std::atomic<bool> marked{false};
        // The join waits only until the marker is posted. The marker itself runs on this thread,
        // inside the pumpUntil() below.
        std::thread([&marked] { MainQueue::asyncDispatch([&marked] { marked = true; }); }).join();
        EXPECT_TRUE(testsupport::pumpUntil([&] { return marked.load(); }));
    }

    // Another program drops the tables: every later statement of that database fails.
    void breakDatabase(int kind)
    {
        sqlite3* db = nullptr;
        // This is a second connection beside the one the module keeps open. SQLite notices the
        // changed schema at the module's next statement, which then fails for want of the table;
        // until such a statement runs, the module knows nothing of it. A failed ASSERT leaves only
        // this helper, and the test goes on.
        ASSERT_EQ(SQLITE_OK, sqlite3_open(database(kind).c_str(), &db));
        EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, "DROP TABLE ChatMessageModel; DROP TABLE LocalSessionModel;", nullptr,
                                          nullptr, nullptr));
        sqlite3_close(db);
    }

    int answerOfCleanCaches(u64 before, bool sessionAndMessage, bool attachment)
    {
        // No lock is needed: the answers run on the main thread, which is the thread that pumps
        // and reads here.
        std::vector<int> answers;
        module->cleanCaches(before, sessionAndMessage, attachment, [&answers](int code) {
            EXPECT_TRUE(MainQueue::isMainThread());
            answers.push_back(code);
        });
        // An absent answer is one of the expected outcomes, so the helper cannot wait for one. It
        // lets all queues run dry and then returns 0 if nothing came, which differs from the codes
        // 1 and -1 the tests expect from real answers.
        settle();
        EXPECT_LE(answers.size(), 1u) << "one answer, whatever the number of chat kinds";
        return answers.empty() ? 0 : answers.front();
    }

    int answerOfRemoveSession(int kind, const std::string& sessionID)
    {
        // Unlike cleanCaches(), a removal is answered even when there is nothing to remove, so
        // waiting for the answer works. The start value -100 lies outside the expected codes 0 and
        // 1.
        std::atomic<int> answer{-100};
        module->removeSession(kind, sessionID, [&answer](int code) { answer = code; });
        EXPECT_TRUE(testsupport::pumpUntil([&] { return answer != -100; }, 15000));
        return answer;
    }

    // The module takes the packet as text and gives no answer, so a test must poll with search()
    // until the message appears, or call settle() before it concludes that nothing was stored.
    void saveEnterprise(const Json::Value& packet)
    {
        module->saveEnterpriseMessage(JSONUtils::stringFromJSON(packet));
    }

    QTemporaryDir userDir;
    ModuleDelegate delegate;
    std::shared_ptr<chat::ChatModule> module;
    std::map<int, std::shared_ptr<chat::ChatLogic>> logics;
    std::atomic<int> completions{0};
};

TEST_F(FrontModuleTest, EachKindIsRoutedToItsFirstChatLogic)
{
    std::shared_ptr<chat::ChatLogic> second = module->addChatLogic(4);
    ASSERT_TRUE(second);
    EXPECT_NE(logics[4], second);
    // The user comes after the second registration, so the module had both chat logics of kind 4
    // when it handed the user on.
    changeUser(0);
    for (int kind : {1, 2, 4})
        EXPECT_TRUE(QFile::exists(QString::fromStdString(database(kind)))) << kind;

    // The module's probe runs on the registered chat logic, whose database is open; the
    // second one never had a user.
    std::atomic<int> moduleFlag{-1};
    std::atomic<int> secondFlag{-1};
    module->checkMessageCacheSize(1, [&moduleFlag](int flag, u64, u64) { moduleFlag = flag; });
    second->checkMessageCacheSize(1, [&secondFlag](int flag, u64, u64) { secondFlag = flag; });
    EXPECT_TRUE(testsupport::pumpUntil([&] { return moduleFlag != -1 && secondFlag != -1; }, 15000));
    // The two flags tell the chat logics apart: 0 comes from an open database, 2 from one without
    // a user. Had the second registration replaced the first, the module would report 2 here.
    EXPECT_EQ(0, moduleFlag.load());
    EXPECT_EQ(2, secondFlag.load()) << "a probe that cannot be written";
}

TEST_F(FrontModuleTest, TheUserChangeCompletionHearsOnlyTheConsultationDatabase)
{
    changeUser(0);
    // Counting starts anew, so that calls made by the user change itself do not blur the result.
    completions = 0;
    breakDatabase(1);
    breakDatabase(2);
    // Dropping the tables reports nothing by itself. The search runs a statement that fails, and
    // settle() then lets any report reach the main thread.
    search(1, "x");
    search(2, "x");
    settle();
    EXPECT_EQ(0, completions.load()) << "the one-to-one and group databases report elsewhere";

    breakDatabase(4);
    search(4, "x");
    settle();
    // At least one and not exactly one, because settle() searches kind 4 again and that statement
    // fails as well.
    EXPECT_GE(completions.load(), 1);
}

TEST_F(FrontModuleTest, CleanCachesAnswersOnceWithTheOutcome)
{
    changeUser(0);
    const u64 now = TimeCorrector::currentTimestamp();
    // Nothing to do: no answer at all.
    EXPECT_EQ(0, answerOfCleanCaches(0, true, true));
    // Either condition alone means no work: a time limit of 0, or both switches off.
    EXPECT_EQ(0, answerOfCleanCaches(now, false, false));

    EXPECT_EQ(1, answerOfCleanCaches(now, true, true));
    EXPECT_EQ(1, answerOfCleanCaches(now, false, true));
    breakDatabase(4);
    // Only kind 4 is broken. The clean-up of kinds 1 and 2 can still succeed, but one failing kind
    // is enough to turn the common answer into -1.
    EXPECT_EQ(-1, answerOfCleanCaches(now, true, false)) << "a failed clean-up is not reported as done";
}

TEST_F(FrontModuleTest, CleanCachesOfAttachmentsOnlyKeepsTheMessages)
{
    changeUser(0);
    saveEnterprise(chatPacket("ent-1", "im.customer", "cust5", "vi.ridiru", "waiter", "kept question"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return search(4, "kept question").second.size() == 1; }, 15000));
    const std::string picture = kindFolder(4) + "/images/p.png";
    ASSERT_TRUE(FileUtils::makeDirectory(kindFolder(4) + "/images"));
    // The temporary QFile closes at the end of the statement and leaves an empty file behind,
    // which is all the clean-up needs.
    QFile(QString::fromStdString(picture)).open(QIODevice::WriteOnly);

    // The limit lies one past the picture's creation, so the picture counts as older. The switch
    // for sessions and messages is off, and that has to spare the message.
    EXPECT_EQ(1, answerOfCleanCaches(createdAt(picture) + 1, false, true));
    EXPECT_FALSE(FileUtils::fileExists(picture));
    EXPECT_EQ(1u, search(4, "kept question").second.size());
}

TEST_F(FrontModuleTest, RemoveSessionAnswersWhatWasRemoved)
{
    changeUser(0);
    saveEnterprise(chatPacket("ent-2", "im.customer", "cust6", "vi.ridiru", "waiter", "remove me"));
    SearchResult found;
    // The lambda keeps the last result, so after the wait the session is at hand without another
    // search.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return (found = search(4, "remove me")).second.size() == 1; }, 15000));
    // Only one message matches, so the first session is the one it belongs to. Reading its id
    // spares the test from knowing how the id was built.
    const std::string sessionID = found.first.begin()->second.sessionID;
    ASSERT_FALSE(sessionID.empty());

    EXPECT_EQ(1, answerOfRemoveSession(4, sessionID));
    EXPECT_TRUE(search(4, "remove me").second.empty());
    EXPECT_EQ(0, answerOfRemoveSession(4, sessionID)) << "nothing left to remove";
    EXPECT_EQ(0, answerOfRemoveSession(3, sessionID)) << "no chat logic keeps that kind";
}

TEST_F(FrontModuleTest, QueriesOfAKindWithoutChatLogic)
{
    changeUser(0);
    Json::Value answer;
    bool answered = false;
    // Without a chat logic a query still answers with an empty array on the main thread, so a
    // waiting caller is released.
    module->queryMessages("chat", 3, "s", 0, 0, 20, true, [&](const Json::Value& value) {
        EXPECT_TRUE(MainQueue::isMainThread());
        answer = value;
        answered = true;
    });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return answered; }));
    EXPECT_TRUE(answer.isArray());
    EXPECT_TRUE(answer.empty());

    bool searched = false;
    // A search for such a kind is dropped without an answer. The test's own search() would run
    // into its time limit here, hence the direct call and settle().
    module->searchMessage(3, "x", 5, [&](std::map<u64, chat::LocalSessionModel>, std::vector<chat::ChatMessageModel>) {
        searched = true;
    });
    settle();
    EXPECT_FALSE(searched);
}

TEST_F(FrontModuleTest, CachedFilesOlderThanSevenDaysGoAtTheUserChange)
{
    changeUser(0);
    std::vector<std::string> files;
    for (int kind : {1, 2, 4}) {
        ASSERT_TRUE(FileUtils::makeDirectory(kindFolder(kind) + "/files"));
        files.push_back(kindFolder(kind) + "/files/old.pdf");
        QFile(QString::fromStdString(files.back())).open(QIODevice::WriteOnly);
    }
    ASSERT_TRUE(FileUtils::makeDirectory(kindFolder(4) + "/voices"));
    const std::string voice = kindFolder(4) + "/voices/old.amr";
    QFile(QString::fromStdString(voice)).open(QIODevice::WriteOnly);
    // The files are created one after another and may differ in age. The limit is taken from the
    // newest, because at exactly seven days after it an older file may already be due; that is why
    // only the newest is checked at that point.
    std::string newestFile = files.front();
    for (const std::string& file : files) {
        if (createdAt(file) > createdAt(newestFile))
            newestFile = file;
    }
    const u64 newest = createdAt(newestFile);
    // Seven days in milliseconds: 7 * 24 * 3600 * 1000.
    const u64 sevenDays = 604800000;

    // The clean-up runs at a change of user (a login again of the same one leaves the
    // cache alone): another user in between. A login exactly seven days after the
    // newest file keeps it.
    QTemporaryDir other;
    const auto backFromAnother = [&](u64 authTime) {
        // No wait is needed after this change, since the user change that follows queues behind it
        // and settles both. The other user has a folder of its own, so its clean-up cannot touch
        // the files under test.
        module->changeCurrentUser("waiter2", "vi.ridiru", 0, other.path().toStdString(), nullptr);
        changeUser(authTime);
    };
    // The login time is already past the limit for all files, yet the user is the same as before,
    // so nothing may be deleted.
    changeUser(newest + sevenDays + 1);
    for (const std::string& file : files)
        EXPECT_TRUE(FileUtils::fileExists(file)) << file;
    backFromAnother(newest + sevenDays);
    EXPECT_TRUE(FileUtils::fileExists(newestFile));
    backFromAnother(newest + sevenDays + 1);
    for (const std::string& file : files)
        EXPECT_FALSE(FileUtils::fileExists(file)) << file;
    // The voice file lies in another folder of the same chat kind and survives, although it was
    // created in the same moments as the files that go.
    EXPECT_TRUE(FileUtils::fileExists(voice));
}

TEST_F(FrontModuleTest, EnterpriseMessagesOnlyBetweenTheAgentAndOnePeer)
{
    changeUser(0);
    struct Case
    {
        const char* name;
        Json::Value packet;
        std::string keyword;
        bool stored;
    };
    // This packet and the next go from the agent to a customer, as an accepted one does. Only the
    // gid, or the type, can be the reason for their refusal.
    Json::Value group = chatPacket("ent-g", "vi.ridiru", "waiter", "im.customer", "cust1", "in a group");
    group["gid"] = "g1";
    Json::Value event = chatPacket("ent-e", "vi.ridiru", "waiter", "im.customer", "cust1", "an event");
    event["type"] = "event_message";
    // The first case writes the agent's pin as "Waiter" while the user is "waiter", so the
    // comparison must ignore case.
    const std::vector<Case> cases = {
        {"the agent to a customer", chatPacket("ent-a", "vi.ridiru", "Waiter", "im.customer", "cust1", "sent by me"),
         "sent by me", true},
        {"a customer to the agent", chatPacket("ent-b", "im.customer", "cust2", "vi.ridiru", "waiter", "to me"),
         "to me", true},
        {"another agent to a customer", chatPacket("ent-c", "vi.ridiru", "other", "im.customer", "cust3", "planted"),
         "planted", false},
        {"the agent to itself", chatPacket("ent-d", "vi.ridiru", "waiter", "vi.ridiru", "waiter", "to myself"),
         "to myself", false},
        {"a group message", group, "in a group", false},
        {"not a chat message", event, "an event", false},
        {"a peer without pin", chatPacket("ent-f", "vi.ridiru", "waiter", "im.customer", "", "nobody"), "nobody",
         false},
    };
    for (const Case& c : cases)
        saveEnterprise(c.packet);
    // Neither text is a JSON object: the first does not parse, the second is an array. Both must
    // be passed over without harm to the searches that follow.
    module->saveEnterpriseMessage("not json");
    module->saveEnterpriseMessage("[1]");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return search(4, "to me").second.size() == 1; }, 15000));
    // The wait above ends with an accepted message near the front of the list. The refused ones
    // behind it count as absent only after the queues have run dry.
    settle();
    for (const Case& c : cases) {
        std::size_t found = 0;
        for (int kind : {1, 4})
            found += search(kind, c.keyword).second.size();
        EXPECT_EQ(c.stored ? 1u : 0u, found) << c.name;
    }
}

TEST_F(FrontModuleTest, LookUpsOfAChatLogicAnswerWhatIsThere)
{
    changeUser(0);
    std::shared_ptr<chat::ChatLogic> logic = logics[4];

    // A closed chat's media list answers at once, on the queue, with the kind.
    std::atomic<int> mediaKind{0};
    std::atomic<std::size_t> mediaCount{99};
    logic->mediaMessages("not-open", "", true,
                         [&](int kind, const std::string&, const std::vector<chat::ChatMessageModel>& messages) {
                             EXPECT_FALSE(MainQueue::isMainThread());
                             // The kind is written last because the waiting thread watches it;
                             // once it changes, the count is already in place. The start value 99
                             // keeps an unanswered call from looking like an empty list.
                             mediaCount = messages.size();
                             mediaKind = kind;
                         });
    EXPECT_TRUE(testsupport::pumpUntil([&] { return mediaKind != 0; }, 15000));
    EXPECT_EQ(4, mediaKind.load());
    EXPECT_EQ(0u, mediaCount.load());

    // A picture path of a message that is not a stored picture is empty; an empty id
    // is not answered.
    std::vector<std::string> paths;
    logic->imageFilePath("", [&paths](std::string path, u64, const std::string&) { paths.push_back("empty:" + path); });
    logic->imageFilePath("nothing", [&paths](std::string path, u64 size, const std::string& thumbnail) {
        EXPECT_TRUE(MainQueue::isMainThread());
        paths.push_back(path + ":" + std::to_string(size) + ":" + thumbnail);
    });
    settle();
    // The single entry reads as empty path, size 0, empty thumbnail. An answer to the empty id
    // would have added a second entry and failed the comparison.
    EXPECT_EQ(std::vector<std::string>{":0:"}, paths);

    // Without a probe the table is not touched; the counts come all the same.
    saveEnterprise(chatPacket("ent-p", "im.customer", "cust7", "vi.ridiru", "waiter", "counted"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return search(4, "counted").second.size() == 1; }, 15000));
    std::atomic<int> flag{-1};
    std::atomic<u64> older{99};
    std::atomic<u64> newer{0};
    module->checkMessageCacheSize(0, [&](int f, u64 o, u64 n) {
        older = o;
        newer = n;
        // The flag is written last, since the wait below ends on it and the two counts are read
        // right after.
        flag = f;
    });
    EXPECT_TRUE(testsupport::pumpUntil([&] { return flag != -1; }, 15000));
    EXPECT_EQ(0, flag.load());
    EXPECT_EQ(0u, older.load());
    EXPECT_EQ(1u, newer.load());
}

TEST_F(FrontModuleTest, QuitReturnsOnceTheChatLogicsRanWhatWasQueued)
{
    changeUser(0);
    std::atomic<int> answered{0};
    const auto count = [&answered](std::map<u64, chat::LocalSessionModel>, std::vector<chat::ChatMessageModel>) {
        ++answered;
    };
    const int kinds[] = {1, 2, 4};
    for (int i = 0; i < 30; ++i)
        module->searchMessage(kinds[i % 3], "x", 1, count);
    module->quit();
    // Nothing is pumped between quit() and this check, so quit() itself must have waited for all
    // thirty searches, ten for each kind.
    EXPECT_EQ(30, answered.load());
    // Nothing runs afterwards, on the module's queue or on a chat logic's.
    module->searchMessage(4, "x", 1, count);
    logics[4]->searchMessage("x", 1, count);
    // A second quit() must be harmless, and it gives the two late searches, one through the module
    // and one straight to the chat logic, a last chance to run by mistake.
    module->quit();
    EXPECT_EQ(30, answered.load());
}

} // namespace
