#include "WorkbenchTest.h"

#include "RefusedWrites.h"

#include "agent/AgentKit.h"
#include "common/BrowserEngine.h"
#include "common/SharedAgent.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/NetworkService.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/reception/CurrentConsultation.h"
#include "vorq_ui/risk/WaiterTrainingExam.h"
#include "vorq_ui/utils/PluginListWebConfig.h"

#include <QPointer>

#include <optional>
#include <utility>

namespace {

// The core stops once the case has run, before the application object and the statics go.
class WorkbenchEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        // The engine, when a case started it, ends before the core.
        testsupport::stopBrowserEngine();
        testsupport::stopUiWorkbench();
    }
};

::testing::Environment* const workbenchEnvironment = ::testing::AddGlobalTestEnvironment(new WorkbenchEnvironment);

// Asks the server object directly instead of going through the core, so it does not depend on the
// client being online. A status other than 200 counts as not forgotten.
bool forgetScripted(devserver::DevServer& server)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = R"({"forget": true})";
    return server.answerAs("/waiter/gateway", exchange).status == 200;
}

// The agent's reminder settings as the settings service reads them: each way and tone by
// kind, the to-do and incoming-call switches, then the close button's question and action.
using Reminders = std::vector<int>;

// The order and length of these two arrays fix the positions in Reminders: ways at 0 to 2, tones
// at 3 to 6, then to-do at 7, incoming call at 8, close question at 9 and close action at 10. A
// kind added here moves the later positions in both functions below, which walk the arrays in the
// same order.
const int kReminderWayKinds[] = {1, 2, 4};
const int kReminderToneKinds[] = {1, 2, 3, 4};

Reminders remindersNow(const SettingService& settings)
{
    Reminders now;
    for (int kind : kReminderWayKinds)
        now.push_back(settings.reminderMode(kind));
    for (int kind : kReminderToneKinds)
        now.push_back(settings.reminderRingtone(kind));
    now.push_back(settings.reminderTodo());
    now.push_back(settings.reminderIncoming());
    now.push_back(settings.showCloseConfirm());
    now.push_back(settings.mainCloseAction());
    return now;
}

// Those a case changed stored again as they were, each once its store answered.
void putBackReminders(SettingService& settings, const Reminders& was)
{
    // Read once, before a write goes out, so the comparison is between two complete readings. The
    // writes are gathered first and run afterwards.
    const Reminders now = remindersNow(settings);
    std::vector<std::function<void(SettingService::ResultCallback)>> writes;
    std::size_t at = 0;
    // Sees `at` by reference, so it compares the position the walk has reached. The queued writes
    // copy was[at] instead, because they run after `at` has moved on.
    const auto differs = [&] { return now[at] != was[at]; };
    for (int kind : kReminderWayKinds) {
        if (differs())
            writes.push_back([&settings, kind, value = was[at]](auto done) { settings.setReminderMode(kind, value, done); });
        // Moves on whether or not a write was queued, otherwise later settings would be compared
        // with the wrong entry.
        ++at;
    }
    for (int kind : kReminderToneKinds) {
        if (differs())
            writes.push_back([&settings, kind, value = was[at]](auto done) { settings.setReminderRingtone(kind, value, done); });
        ++at;
    }
    if (differs())
        writes.push_back([&settings, value = was[at]](auto done) { settings.setReminderTodo(value, done); });
    ++at;
    if (differs())
        writes.push_back([&settings, value = was[at]](auto done) { settings.setReminderIncoming(value, done); });
    ++at;
    // The question and the action are stored by one call, so a change in either, at 9 or 10,
    // writes both. With was = (1, 0) and now = (1, 2), the first is equal but the second differs,
    // and (1, 0) is stored again.
    if (differs() || now[at + 1] != was[at + 1]) {
        writes.push_back([&settings, confirm = was[at], action = was[at + 1]](auto done) {
            settings.setMainClose(confirm, action, done);
        });
    }
    for (const auto& write : writes) {
        // One flag for each write, shared with the callback: an answer that comes after the 10
        // seconds sets a flag that still exists. A missing answer is reported and the loop goes on
        // to the next setting.
        auto answered = std::make_shared<bool>(false);
        write([answered](int) { *answered = true; });
        EXPECT_TRUE(testsupport::pumpUntil([answered] { return *answered; }, 10000)) << "a reminder setting was not put back";
    }
}

// The reminder and close settings a window case found, taken at its set-up.
std::optional<Reminders>& foundReminders()
{
    // A function-local static, so it is built at the first call whatever the order of static
    // initialisation. Without a value it means that nothing is recorded for the current case.
    static std::optional<Reminders> found;
    return found;
}

// The stand-in's handlers a window case found, taken at its set-up.
std::shared_ptr<const devserver::DevServer::Handlers>& foundHandlers()
{
    static std::shared_ptr<const devserver::DevServer::Handlers> found;
    return found;
}

// After each case the gateway's answers it scripted go, what the agent wrote stays: a
// held or refused answer of one case is never the next one's, whichever order they run in.
// So do the stand-in's handlers and routes it replaced, the toasts it left over no window,
// still shown for their seconds, and the reminder and close settings it stored (a settings
// page's, a tray's case) go back to those it found.
class ForgetScriptedAnswers : public ::testing::EmptyTestEventListener
{
public:
    // Runs after each test of the program, also those that do not use the fixture, so the
    // workbench, the core and both records may be absent. The fixture object and the locals of the
    // test body are gone by now.
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        testsupport::UiWorkbench* workbench = testsupport::startedUiWorkbench();
        // The exchange empties the record even when there is no workbench to restore, so the next
        // set-up records afresh.
        if (const auto handlers = std::exchange(foundHandlers(), nullptr); handlers && workbench)
            workbench->server.restoreHandlers(handlers);
        testsupport::dropToasts();
        const std::optional<Reminders> found = std::exchange(foundReminders(), std::nullopt);
        const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
        if (found && core && core->settingService())
            putBackReminders(*core->settingService(), *found);
        if (workbench && workbench->error.empty() && !forgetScripted(workbench->server))
            ADD_FAILURE() << "the gateway's scripted answers stayed";
    }
};

// Registers the listener during static initialisation, before main runs the tests; googletest
// takes ownership of it. End events reach listeners in reverse order of their adding, so this one,
// appended after the default printer, runs before it and a failure it adds still shows in that
// case's result.
const bool forgetting = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetScriptedAnswers);
    return true;
}();

} // namespace

void WorkbenchTest::SetUp()
{
    testsupport::UiWorkbench& workbench = startWorkbench();
    ASSERT_TRUE(workbench.error.empty()) << workbench.error;
    // An existing record is kept: were the set-up to run twice within a case, the second run must
    // not take handlers the case has replaced for the ones it found.
    if (!foundHandlers())
        foundHandlers() = workbench.server.handlers();
    // A case that chose the offline row logged the agent out: the next one starts logged in
    // again, as every case of the process is told it does.
    if (VORQCore::shareInstance()->getToken().empty() || !VORQCore::shareInstance()->networkService()->isAuthenticated())
        loginAgain();
    // An ASSERT that fails inside loginAgain returns from that function alone, so the set-up has
    // to look for the failure itself before it reads settings.
    if (HasFatalFailure())
        return;
    if (const std::shared_ptr<SettingService> settings = VORQCore::shareInstance()->settingService())
        if (!foundReminders())
            foundReminders() = remindersNow(*settings);
}

void WorkbenchTest::setUpSeeded(const std::function<std::string(testsupport::UiWorkbench&)>& seed,
                                const std::function<bool()>& read)
{
    // Must be asked before startWorkbench, which makes the workbench and would turn the answer to
    // false for the very case that starts it.
    const bool first = !testsupport::startedUiWorkbench();
    if (first) {
        const std::string& error = startWorkbench(seed).error;
        ASSERT_TRUE(error.empty()) << error;
    }
    // The qualified name bypasses virtual dispatch: a derived SetUp can call setUpSeeded without
    // being called back from here.
    WorkbenchTest::SetUp();
    if (HasFatalFailure())
        return;
    if (!first) {
        // The workbench exists already, so the seed would not run as `beforeLogin`. It is called
        // directly, and before the pull below, whose login has to find the seeded data.
        const std::string failed = seed(startWorkbench());
        ASSERT_TRUE(failed.empty()) << failed;
        pullSettingsAgain();
        ASSERT_FALSE(HasFatalFailure());
    }
    ASSERT_TRUE(testsupport::pumpUntil(read, 20000)) << "the core did not read what the stand-in was seeded with";
}

void takeOutOfList(int listKind, TakeOut how, const std::function<bool(const QSessionInfo&)>& kept,
                   const char* what)
{
    const std::shared_ptr<SessionService> sessions = VORQCore::shareInstance()->sessionService();
    auto left = std::make_shared<std::vector<QSessionInfo>>();
    auto told = std::make_shared<bool>(false);
    const u64 token = sessions->addSessionListListener(
        listKind, [left, told, kept](std::vector<QSessionInfo> list, int, int) {
            // Each telling replaces the whole of `left`, so it holds what the latest list still
            // has to lose. With three sessions of which `kept` accepts one, `left` holds two, and
            // it becomes empty once a telling lists just the kept one.
            left->clear();
            for (QSessionInfo& session : list) {
                if (!kept || !kept(session))
                    left->push_back(std::move(session));
            }
            *told = true;
        });
    const bool listed = testsupport::pumpUntil([told] { return *told; }, 10000);
    EXPECT_TRUE(listed) << "the list of " << what << " was not told";
    // Without a first telling `left` is empty too, and the wait for emptiness would pass with
    // nothing checked.
    if (listed) {
        // Walks a copy, because taking a session out may make the listener rewrite `left` while
        // the loop is running.
        for (const QSessionInfo& session : std::vector<QSessionInfo>(*left)) {
            if (how == TakeOut::Remove)
                sessions->removeSessionModel(session, [](int, QSessionInfo) {});
            else
                sessions->moveConsultToHistory(listKind, session, [](QSessionInfo) {});
        }
        EXPECT_TRUE(testsupport::pumpUntil([left] { return left->empty(); }, 10000))
            << left->size() << " " << what << " stayed";
    }
    // Reached on failure as well, so the listener does not outlive this call in the core that
    // later cases share.
    sessions->removeSessionListListener(listKind, token);
}

void EngineWorkbenchTest::SetUp()
{
    // Comes before the base set-up, which would otherwise make the workbench without the engine
    // and use up the turn before the login.
    const std::string failed = startWorkbenchWithEngine("example.test");
    ASSERT_TRUE(failed.empty()) << failed;
    WorkbenchTest::SetUp();
}

std::string WorkbenchTest::startWorkbenchWithEngine(const char* homeDomain)
{
    // Serves both ways in: as `beforeLogin` when this call makes the workbench, or called directly
    // at the end. It holds just the pointer, so `homeDomain` has to stay valid until this function
    // returns.
    const auto start = [homeDomain](testsupport::UiWorkbench& made) {
        return testsupport::startBrowserEngine(made, QLatin1String(homeDomain));
    };
    testsupport::UiWorkbench& workbench = startWorkbench(start);
    if (!workbench.error.empty())
        return workbench.error;
    // The workbench runs a later case's `beforeLogin` only once: another case's may have
    // taken that turn, and the engine starts here then.
    return testsupport::browserEngineStarted() ? std::string() : start(workbench);
}

testsupport::UiWorkbench& WorkbenchTest::startWorkbench(
    const std::function<std::string(testsupport::UiWorkbench&)>& beforeLogin)
{
    return testsupport::startUiWorkbench(beforeLogin);
}

devserver::DevServer& WorkbenchTest::standIn()
{
    return startWorkbench().server;
}

void WorkbenchTest::examPassed()
{
    ASSERT_TRUE(testsupport::scriptExamPassed(standIn()));
}

void WorkbenchTest::storeListLayout(int mode)
{
    // -1 means no answer yet; a callback with another code ends the wait.
    auto stored = std::make_shared<int>(-1);
    VORQCore::shareInstance()->sessionService()->settingLayoutMode(mode, [stored](int code) { *stored = code; });
    ASSERT_TRUE(testsupport::pumpUntil([stored] { return *stored != -1; }, 10000));
}

namespace {

// The shared tail of the SELECT in seenMarks and the DELETE in putBack, so both touch the same
// rows.
const char kCardReminder[] = R"(FROM "DBKeyValue" WHERE "key" = 'QUICK_CARD_FEATURE_REMINDER')";

} // namespace

WorkbenchTest::SeenMarks WorkbenchTest::seenMarks()
{
    SeenMarks marks;
    const std::string store = uitest::storeFile(QStringLiteral("waiter.db"));
    EXPECT_FALSE(store.empty()) << "no waiter store";
    if (store.empty())
        return marks;
    // Set once the store is found. It lets putBack tell marks that were never taken from marks
    // taken when the reminder had no row, where the row must be absent again.
    marks.taken = true;
    marks.cardReminder = testsupport::sqlRowsOnFile(store, std::string(R"(SELECT "intValue" )") + kCardReminder);
    marks.featureStates = testsupport::sqlRowsOnFile(store, R"(SELECT "nfID", "state" FROM "NewFeaturesModel")");
    return marks;
}

void WorkbenchTest::putBack(const SeenMarks& marks)
{
    if (!marks.taken)
        return;
    // The presses' writes go on the waiter's queue: a round trip through it lets them land first.
    auto done = std::make_shared<bool>(false);
    VORQCore::shareInstance()->waiterService()->queryQRTeams(1, [done](const QVector<QTeamInfo>&) { *done = true; });
    EXPECT_TRUE(testsupport::pumpUntil([done] { return *done; }, 10000)) << "the waiter's queue did not answer";
    const std::string store = uitest::storeFile(QStringLiteral("waiter.db"));
    if (store.empty())
        return;
    // Deleting first and inserting what was recorded also restores absence: with no recorded row,
    // nothing is inserted. The values pass through a number and back, so text that does not begin
    // with a number throws instead of entering the SQL.
    std::string sql = std::string("DELETE ") + kCardReminder + ";";
    for (const std::vector<std::string>& row : marks.cardReminder) {
        sql += R"(INSERT INTO "DBKeyValue" ("key", "intValue") VALUES ('QUICK_CARD_FEATURE_REMINDER', )"
               + std::to_string(std::stoll(row.at(0))) + ");";
    }
    // The reset to 0 must precede the recorded states. If 7 was recorded with state 2 and feature
    // 9 appeared later and was read, both go to 0, then 7 gets 2 back and 9 stays new.
    sql += R"(UPDATE "NewFeaturesModel" SET "state" = 0;)";
    for (const std::vector<std::string>& row : marks.featureStates) {
        sql += R"(UPDATE "NewFeaturesModel" SET "state" = )" + std::to_string(std::stoll(row.at(1)))
               + R"( WHERE "nfID" = )" + std::to_string(std::stoull(row.at(0))) + ";";
    }
    // One transaction, so another connection to the file, such as the core's, does not see the
    // marks deleted or zeroed halfway.
    testsupport::sqlExecOnFile(store, "BEGIN;" + sql + "COMMIT;");
}

void WorkbenchTest::forgetScriptedAnswers()
{
    EXPECT_TRUE(forgetScripted(standIn())) << "the gateway's scripted answers stayed";
}

void WorkbenchTest::loginAgain()
{
    testsupport::UiWorkbench& workbench = startWorkbench();
    const std::string failed = testsupport::loginSharedAgent(*workbench.agent, workbench.user);
    ASSERT_TRUE(failed.empty()) << "logging in again: " << failed;
}

void WorkbenchTest::inviteToEvaluate(bool open)
{
    // The stand-in's own settings close it (the client never writes that one); another word is
    // the case's scripted answer, which goes after it.
    const auto script = [](bool isShow) {
        // One settings entry inside a successful answer, scripted as what the gateway function
        // talloGetWaiterSettings returns from now on. `isShow` true means the invitation is open.
        Json::Value entry(Json::objectValue);
        entry["settingCode"] = "closeInviteEvaluate";
        entry["settings"]["isShow"] = isShow;
        Json::Value answer(Json::objectValue);
        answer["code"] = "0";
        answer["subCode"] = "0";
        answer["msg"] = "success";
        answer["body"].append(entry);
        Json::Value request(Json::objectValue);
        request["answers"]["talloGetWaiterSettings"]["json"] = answer;
        return testsupport::scriptGateway(standIn(), request);
    };
    const std::shared_ptr<WaiterService> waiter = VORQCore::shareInstance()->waiterService();
    ASSERT_NE(waiter, nullptr);
    // The core keeps the opposite word, closed, hence the inequality: for open = true it holds
    // once isCloseInviteEvaluate() is false.
    const auto told = [waiter, open] { return waiter->isCloseInviteEvaluate() != open; };
    const auto pulls = [] { return standIn().gatewayCalls("talloGetWaiterSettings"); };
    // The process's first login reads the settings some seconds after it, all of them as the
    // stand-in has them (the marks among them).
    if (pulls() == 0 && standIn().waitUntil([pulls] { return pulls() > 0; }, 20000))
        testsupport::pumpUntil(told, 3000);
    // A pull later in the case gives the same word.
    if (open) {
        ASSERT_TRUE(script(true)) << "the stand-in took no script";
    }
    // Spares the case the trip offline and back when the core already holds the wanted word.
    if (told())
        return;
    ASSERT_TRUE(script(open)) << "the stand-in took no script";
    pullSettingsAgain();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_TRUE(testsupport::pumpUntil(told, 10000)) << "the invitation to evaluate stayed " << (open ? "closed" : "open");
}

void WorkbenchTest::pullSettingsAgain()
{
    const auto pulls = [] { return standIn().gatewayCalls("talloGetWaiterSettings"); };
    {
        // The block ends the offline time: the destructor lets the client in again and waits for
        // its login. It also runs when the ASSERT returns early, so the client is not left shut
        // out.
        OfflineClient away(standIn());
        ASSERT_TRUE(away.offline());
    }
    // Counted after the client is back. The wait needs one pull beyond this: with 2 counted here,
    // it ends at 3.
    const int before = pulls();
    ASSERT_TRUE(standIn().waitUntil([pulls, before] { return pulls() > before; }, 20000)) << "the login read no settings";
}

void WorkbenchTest::endEarlierConsultations()
{
    takeOutOfList(1, TakeOut::ToHistory, {}, "consultations of earlier cases");
}

void WorkbenchTest::closeOpenConsultation()
{
    // A session with a type but no ID set: switching to it leaves the chat with no current
    // consultation. The check follows at once without pumping, so it relies on the switch taking
    // effect before switchSession returns.
    QSessionInfo none;
    none.sessionType = QSessionInfo::TypeConsultation;
    VORQCore::shareInstance()->sessionService()->switchSession(none, 0, false);
    EXPECT_TRUE(vorq::CurrentConsultation::instance().sessionID().isEmpty());
}

void WorkbenchTest::newFeaturesRead(const std::function<int()>& unread)
{
    // Looks through the request bodies for one with an integer `platform`; other requests to the
    // same gateway function do not count as the new features' pull.
    const auto pulled = [] {
        for (const Json::Value& body : testsupport::gatewayBodies(standIn(), "getResourcesConfigData"))
            if (body["platform"].isInt())
                return true;
        return false;
    };
    ASSERT_TRUE(testsupport::pumpUntil(pulled, 30000)) << "the new features were never asked for";
    // Their answer may land after a first reading: read again until the dot stays off.
    const auto waiter = VORQCore::shareInstance()->waiterService();
    // The condition does the work itself: each check marks the features read, pumps for 300 ms so
    // that the change or a late answer can arrive, and then asks for the count. One marking before
    // the wait would miss features that land after it.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            waiter->changeNewFeaturesState(2);
            testsupport::pumpFor(300);
            return unread() == 0;
        },
        10000))
        << "the new features stayed unread";
}

void WorkbenchTest::forgetDesignerStore()
{
    const std::shared_ptr<WaiterService> waiter = VORQCore::shareInstance()->waiterService();
    if (waiter->designerVenderID().empty())
        return;
    loginAgain();
    EXPECT_TRUE(testsupport::pumpUntil([waiter] { return waiter->designerVenderID().empty(); }, 10000))
        << "a new login kept the designer store " << waiter->designerVenderID();
}

void WorkbenchTest::cancelEarlierTodos()
{
    devserver::HttpExchange list;
    list.method = "GET";
    Json::Value held;
    ASSERT_TRUE(JSONUtils::parseJSON(standIn().answerAs("/waiter/todos", list).body, held));
    // An answer without `tasks` gives a null value here, and the loop has nothing to walk.
    for (const Json::Value& task : held["tasks"]) {
        if (task["todoItemStatus"].asString() != "PENDING_PROCESS")
            continue;
        devserver::HttpExchange cancel;
        cancel.method = "POST";
        cancel.headers["content-type"] = "application/x-www-form-urlencoded";
        cancel.form = {{"venderId", task["venderId"].asString()}, {"id", std::to_string(task["id"].asUInt64())},
                       {"status", "cancel"}};
        // Not fatal, so a task that cannot be cancelled is reported with its content and the
        // others are still tried.
        EXPECT_EQ(standIn().answerAs("/waiter/todos/status", cancel).status, 200) << task.toStyledString();
    }
}

vorq::WaiterTrainingExam* WorkbenchTest::shownExam(QWidget& window)
{
    // A QPointer turns null if the exam is destroyed while events are pumped, where a plain
    // pointer would dangle.
    QPointer<vorq::WaiterTrainingExam> exam;
    testsupport::pumpUntil([&] {
        // Searched anew at each check, since the exam may be created, or replaced, during the
        // wait.
        const QList<vorq::WaiterTrainingExam*> shown = window.findChildren<vorq::WaiterTrainingExam*>();
        exam = shown.isEmpty() ? nullptr : shown.first();
        return exam && exam->isVisible();
    }, 20000);
    // The wait may have ended by time limit with an exam found but hidden, so visibility is asked
    // again; that case gives null as well.
    return exam && exam->isVisible() ? exam.data() : nullptr;
}

void WorkbenchTest::forgetPluginListConfig()
{
    vorq::PluginListWebConfig::State& state = vorq::PluginListWebConfig::instance();
    // Has to come before the assignment below: overwriting a connection handle does not disconnect
    // it, and the watches would go on with no handle left to end them.
    for (auto& page : state.pages)
        QObject::disconnect(page.second.watch);
    state = vorq::PluginListWebConfig::State();
    // A new flag object for the new record, so that answers bound to the earlier record's flag are
    // not taken for answers to this one.
    state.selfFlag = std::make_shared<WeakFlag>();
}

agent::Agent& WorkbenchTest::workbenchAgent()
{
    return *startWorkbench().agent;
}

namespace {

bool authenticated()
{
    return VORQCore::shareInstance()->networkService()->isAuthenticated();
}

} // namespace

OfflineClient::OfflineClient(devserver::DevServer& server)
    : m_server(server)
    , m_auth(server.handlerOf("auth"))
{
    // The handler was put into m_auth by the initialiser list, before it is replaced here.
    // Silencing comes before dropping: a client that reconnects at once would otherwise be logged
    // in again.
    m_server.silence("auth");
    m_server.dropConnections();
    // A timeout is not reported here but leaves offline() false, for the case to assert on.
    m_offline = testsupport::pumpUntil([] { return !authenticated(); }, 20000);
}

OfflineClient::~OfflineClient()
{
    // The handler goes back before the connections drop, so the next login is answered. Dropping
    // them makes the client start over instead of waiting on a connection whose login was met with
    // silence.
    m_server.handle("auth", m_auth);
    m_server.dropConnections();
    EXPECT_TRUE(testsupport::pumpUntil(authenticated, 60000)) << "the client did not come back online";
}

KeptHandlers::KeptHandlers(devserver::DevServer& server, const std::vector<std::string>& types,
                           const std::vector<std::string>& functions)
    : m_server(server)
{
    // The handlers are read at construction, so the object has to be made before the case replaces
    // them. Names that are not passed in are not restored.
    for (const std::string& type : types)
        m_kept.emplace_back(type, server.handlerOf(type));
    for (const std::string& function : functions)
        m_keptFunctions.emplace_back(function, server.functionHandlerOf(function));
}

KeptHandlers::~KeptHandlers()
{
    // Nested objects unwind in reverse order, so the outermost one has the last word: if an inner
    // one was made after a handler was replaced, it puts the replacement back and the outer one
    // then restores the earlier handler. The server must outlive them, as it is held by reference.
    for (const auto& [type, handler] : m_kept)
        m_server.handle(type, handler);
    for (const auto& [function, handler] : m_keptFunctions)
        m_server.handleFunction(function, handler);
}

namespace {

TEST_F(WorkbenchTest, StartsLoggedInOnTheStandIn)
{
    const auto core = VORQCore::shareInstance();
    ASSERT_NE(core, nullptr);
    EXPECT_TRUE(core->isLogged());
    EXPECT_FALSE(core->loginUserPath().empty());
    EXPECT_NE(standIn().httpPort(), 0);
}

} // namespace
