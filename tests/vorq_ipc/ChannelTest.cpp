/*
 * Drives the channel manager against a host on local pipes and checks both ends: the frames the
 * host receives, and the callbacks and log lines on this side. The cases follow a channel through
 * its life, from refused start-up items over requests and their answers to its closing by the host
 * or by the application's end. Requests carry an id as their first argument, and the tests read it
 * from the received frame to build the matching answer. Answers are recorded as text lines in
 * shared storage, so their order and number can be compared as well as their content.
 */
#include "ChannelFixture.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_ipc/pipe/ParvuProcessMessage.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <set>

using namespace ipctest;

namespace {

// One request's answer, kept apart from the test's stack.
struct Answers
{
    // Lines stand in the order the callbacks ran, which is not always the order of asking.
    std::vector<std::string> lines;
};

// A line reads name, ok, installed, reason: an accepted answer without a flag gives "no-flag 1 0
// ", where the last space stays because the reason is empty. The callback shares ownership of the
// record, so an answer that comes after the test's body still has somewhere to write.
std::function<void(bool, bool, const std::string&)> recordCheck(std::shared_ptr<Answers> answers,
                                                                 const std::string& name)
{
    return [answers, name](bool ok, bool installed, const std::string& reason) {
        answers->lines.push_back(name + " " + std::to_string(ok) + " " + std::to_string(installed) + " " + reason);
    };
}

// The id is the first argument of a request, and an answer has to carry it back in the same place.
std::string idOf(const Json::Value& request)
{
    return request["arguments"][0u].asString();
}

} // namespace

// The first two items lack the ampersand or the "pipe?param=" marker and are logged as format
// errors as well; the last two have the right form but leave one name empty. A refused start
// reports through its return value and leaves the callback uncalled.
TEST_F(ChannelTest, StartUpItemsWithoutBothPipeNamesAreRefused)
{
    struct Case
    {
        QString item;
        bool formatError;
    };
    const Case cases[] = {
        {QStringLiteral("pipe?param=") + host->readName(), true},
        {QStringLiteral("--pipe ") + host->readName() + QLatin1Char('&') + host->writeName(), true},
        {QStringLiteral("pipe?param=&") + host->writeName(), false},
        {QStringLiteral("pipe?param=") + host->readName() + QLatin1Char('&'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        // Made anew in each round, so that the log lines of an earlier item cannot satisfy the
        // checks for this one.
        LogCapture caseLog(log4cplus::ERROR_LOG_LEVEL);
        bool called = false;
        EXPECT_FALSE(channel->startUp(c.item, [&](int, std::string, std::string) { called = true; }, nullptr));
        EXPECT_FALSE(channel->isSupported());
        EXPECT_EQ(caseLog.text().find("command line format error, ") != std::string::npos, c.formatError);
        EXPECT_NE(caseLog.text().find("invalid pipeline name, "), std::string::npos);
        EXPECT_FALSE(called);
    }
    // Without a channel a request is turned down by its return value, and its callback must not
    // run.
    EXPECT_FALSE(channel->checkAppInstalled("app", [](bool, bool, const std::string&) { ADD_FAILURE(); }));
    EXPECT_FALSE(channel->getMeAuthCode([](bool, const std::string&, const std::string&) { ADD_FAILURE(); }));
}

// The item is split at its first ampersand, and later ones belong to the write name. If they were
// cut off, the channel would look for a pipe that does not exist and waitConnected would fail.
TEST_F(ChannelTest, TheMarkerMayStandAnywhereAndTheWriteNameKeepsItsAmpersands)
{
    HostPipes odd(QStringLiteral("in&more&still"));
    const QString item = QStringLiteral("--start pipe?param=") + odd.readName() + QLatin1Char('&') + odd.writeName();
    // Both callbacks may be null. The message sent below shows that the connected channel also
    // writes to the host.
    ASSERT_TRUE(channel->startUp(item, nullptr, nullptr));
    EXPECT_TRUE(channel->isSupported());
    ASSERT_TRUE(odd.waitConnected());
    channel->activePlatform();
    EXPECT_TRUE(odd.waitMessages("ActivePlatform", 1));
}

TEST_F(ChannelTest, RequestsAreMatchedByTheirIdAndNameOnce)
{
    ASSERT_TRUE(startChannel());
    auto answers = std::make_shared<Answers>();
    // installed, as the host may write it
    const std::vector<std::pair<Json::Value, bool>> flags = {
        {"TRUE", true}, {"true", true}, {true, true}, {1, true}, {"True", false}, {0, false}, {"yes", false}};
    for (std::size_t i = 0; i < flags.size(); ++i)
        ASSERT_TRUE(channel->checkAppInstalled("app-" + std::to_string(i), recordCheck(answers, std::to_string(i))));
    // These three requests follow the seven flag requests, at positions 7, 8 and 9. The code below
    // reaches them as flags.size() plus 0, 1 and 2.
    ASSERT_TRUE(channel->checkAppInstalled("no-flag", recordCheck(answers, "no-flag")));
    ASSERT_TRUE(channel->checkAppInstalled("numeric-id", recordCheck(answers, "numeric-id")));
    ASSERT_TRUE(channel->checkAppInstalled("other-name", recordCheck(answers, "other-name")));
    ASSERT_TRUE(host->waitMessages("CheckAppInstalled", flags.size() + 3));
    const std::vector<Json::Value> requests = host->messages("CheckAppInstalled");
    const QRegularExpression idForm(QStringLiteral("^cb-[0-9A-F]{32}$"));
    std::set<std::string> ids;
    for (const Json::Value& request : requests) {
        EXPECT_EQ(request["type"].asInt(), 0);
        EXPECT_TRUE(idForm.match(QString::fromStdString(idOf(request))).hasMatch()) << idOf(request);
        ids.insert(idOf(request));
    }
    // A set drops duplicates, so equal sizes mean that no two requests share an id.
    EXPECT_EQ(ids.size(), requests.size());

    for (std::size_t i = 0; i < flags.size(); ++i)
        send("CheckAppInstalledResult", array({idOf(requests[i]), flags[i].first}));
    // A known id without a flag still counts as an answer: ok is true and installed false.
    send("CheckAppInstalledResult", array({idOf(requests[flags.size()])}));
    // A number as id matches no request, so the one named numeric-id goes on waiting.
    send("CheckAppInstalledResult", array({123, true}));
    // The id is right but belongs to a request of another kind. It must neither answer nor remove
    // that request, which later runs into its time-out.
    send("GetMeAuthCodeResult", array({idOf(requests[flags.size() + 2]), "code"}));
    send("CheckAppInstalledResult", array({idOf(requests[0]), true})); // a second answer
    // Ten lines are due: eight from the answers, then two once the 300 ms time-out has passed. The
    // repeated answer must not add an eleventh.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return answers->lines.size() == flags.size() + 3; }));
    for (std::size_t i = 0; i < flags.size(); ++i)
        EXPECT_EQ(answers->lines[i], std::to_string(i) + " 1 " + std::to_string(flags[i].second) + " ");
    EXPECT_EQ(answers->lines[flags.size()], "no-flag 1 0 ");
    // The two unmatched ones wait for their time-out.
    EXPECT_EQ(answers->lines[flags.size() + 1].substr(0, 10), "numeric-id");
    EXPECT_EQ(answers->lines[flags.size() + 1].substr(10), " 0 0 parvu request timeout");
    EXPECT_EQ(answers->lines[flags.size() + 2], "other-name 0 0 parvu request timeout");
    // The three are the numeric id, the answer under the wrong name and the second answer to
    // request 0.
    EXPECT_EQ(testsupport::countOf(logText(), "unmatched parvu response"), 3);

    // An answer after the time-out finds nothing; nothing is told twice.
    send("CheckAppInstalledResult", array({idOf(requests[flags.size() + 2]), true}));
    // An answer with no arguments has no id to look up. It is logged as invalid and leaves the
    // unmatched count at 4.
    send("CheckAppInstalledResult", Json::Value(Json::arrayValue));
    // Both are handled once both are logged.
    testsupport::pumpUntil([&] {
        return testsupport::countOf(logText(), "invalid parvu response CheckAppInstalledResult") >= 1 &&
               testsupport::countOf(logText(), "unmatched parvu response") >= 4;
    });
    // Leaves time for a surplus callback to show itself before the lines are counted.
    testsupport::pumpFor(20);
    EXPECT_EQ(answers->lines.size(), flags.size() + 3);
    EXPECT_EQ(testsupport::countOf(logText(), "unmatched parvu response"), 4);
    EXPECT_EQ(testsupport::countOf(logText(), "invalid parvu response CheckAppInstalledResult"), 1);
}

// An answer holds the id, the code and a message. An empty code means failure, with the message as
// its reason or "empty authCode" when there is none; the double space in "0  not logged in" is the
// empty code between its separators.
TEST_F(ChannelTest, AuthCodeAnswersAreReadByPosition)
{
    ASSERT_TRUE(startChannel());
    struct Case
    {
        Json::Value code;
        Json::Value message;
        std::string told;
    };
    const Case cases[] = {
        {"", "", "0  empty authCode"},
        {"", "not logged in", "0  not logged in"},
        {"c0de", "", "1 c0de "},
        {Json::Value(), Json::Value(), "0  empty authCode"},
    };
    auto answers = std::make_shared<Answers>();
    for (const Case& c : cases) {
        (void)c;
        // All four requests wait at the same time. They are answered in the order the host
        // received them, so line i belongs to case i.
        ASSERT_TRUE(channel->getMeAuthCode([answers](bool ok, const std::string& code, const std::string& text) {
            answers->lines.push_back(std::to_string(ok) + " " + code + " " + text);
        }));
    }
    ASSERT_TRUE(host->waitMessages("GetMeAuthCode", 4));
    const std::vector<Json::Value> requests = host->messages("GetMeAuthCode");
    for (std::size_t i = 0; i < 4; ++i) {
        Json::Value arguments = array({idOf(requests[i])});
        // Null stands for an argument left out altogether, so the fourth answer is the id alone.
        // As arguments are read by position, a message without a code would land in the code's
        // place.
        if (!cases[i].code.isNull())
            arguments.append(cases[i].code);
        if (!cases[i].message.isNull())
            arguments.append(cases[i].message);
        send("GetMeAuthCodeResult", arguments);
    }
    ASSERT_TRUE(testsupport::pumpUntil([&] { return answers->lines.size() == 4; }));
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(answers->lines[i], cases[i].told);
    // The code is a credential: the received answer is logged without it.
    EXPECT_EQ(logText().find("c0de"), std::string::npos);
}

TEST_F(ChannelTest, WrittenCommandsReachTheHostWholeAndTheLogWithoutTheirLogins)
{
    ASSERT_TRUE(startChannel());
    channel->openUrl("http://plugin.zorvan.test/plugin/freeLogin?aid=PIPE-AID&pin=agent01", true);
    channel->UploadCefException(2, "101", "-105", "OnLoadError and failedUrl is: x", "",
                                "https://shop.zorvan.test/p?token=PIPE-TOKEN&sign=PIPE-SIGN");
    // Waiting for the later message is enough: the pipe keeps the order, so OpenUrl has arrived by
    // then and can be checked without a wait of its own.
    ASSERT_TRUE(host->waitMessages("UploadCefException", 1));
    ASSERT_EQ(host->messages("OpenUrl").size(), 1u);
    EXPECT_EQ(host->messages("OpenUrl").front()["arguments"][0u].asString(),
              "http://plugin.zorvan.test/plugin/freeLogin?aid=PIPE-AID&pin=agent01");
    EXPECT_EQ(host->messages("UploadCefException").front()["arguments"][5u].asString(),
              "https://shop.zorvan.test/p?token=PIPE-TOKEN&sign=PIPE-SIGN");
    // The log must still show the write and the address without its query. Otherwise the search
    // for the secrets would also pass on a log that had recorded nothing.
    const std::string text = logText();
    EXPECT_NE(text.find("write packet "), std::string::npos);
    EXPECT_NE(text.find("http://plugin.zorvan.test/plugin/freeLogin"), std::string::npos);
    for (const char* secret : {"PIPE-AID", "PIPE-TOKEN", "PIPE-SIGN"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in\n" << text;
}

// A frame may have 2043 bytes at most. The test measures a frame with an empty application name
// and fills the rest with one-byte letters: if the empty frame took 100 bytes, 1944 letters would
// make 2044 and fail, and 1943 would make 2043 and pass.
TEST_F(ChannelTest, ARequestOverTheFrameSizeFailsAtOnce)
{
    ASSERT_TRUE(startChannel());
    // The 35 letters stand in for an id, which is "cb-" and 32 digits long; another length would
    // shift the limit tested below.
    const std::size_t frame = ParvuProcessMessage().makeCheckAppInstalled(std::string(35, 'c'), "").size();
    auto answers = std::make_shared<Answers>();
    ASSERT_TRUE(channel->checkAppInstalled(std::string(2044 - frame, 'x'), recordCheck(answers, "over")));
    // The callback has already run when checkAppInstalled returns, and the return value is true
    // all the same: the request was accepted and then answered with a failure.
    ASSERT_EQ(answers->lines, std::vector<std::string> {"over 0 0 parvu request too large"});
    ASSERT_TRUE(channel->checkAppInstalled(std::string(2043 - frame, 'x'), recordCheck(answers, "largest")));
    ASSERT_TRUE(host->waitMessages("CheckAppInstalled", 1));
    // Gives the oversized frame time to turn up, in case it was written after all.
    testsupport::pumpFor(50);
    ASSERT_EQ(host->messages("CheckAppInstalled").size(), 1u);
    EXPECT_EQ(host->frames().back().size(), 2043u);
    EXPECT_NE(logText().find("parvu request too large CheckAppInstalledResult, size=2044"), std::string::npos);
}

// Who hears of the end depends on how far the start had come: before the main interface the
// start-up callback gets code -1, afterwards the observer's pipeClosedCallback runs instead. The
// second round also shows that the same manager can start again after a close.
TEST_F(ChannelTest, AClosedChannelFailsItsRequestsInIdOrderAndTellsWhoWaits)
{
    for (const bool mainInterface : {false, true}) {
        SCOPED_TRACE(mainInterface ? "after the main interface" : "before the main interface");
        told->lines.clear();
        host.reset(new HostPipes);
        ASSERT_TRUE(startChannel());
        if (mainInterface)
            enterMainUI();
        auto answers = std::make_shared<Answers>();
        for (const char* name : {"a", "b", "c"})
            ASSERT_TRUE(channel->checkAppInstalled(name, recordCheck(answers, name)));
        ASSERT_TRUE(host->waitMessages("CheckAppInstalled", 3));
        std::vector<std::pair<std::string, std::string>> byId;
        for (const Json::Value& request : host->messages("CheckAppInstalled"))
            byId.push_back({idOf(request), request["arguments"][1u].asString()});
        // The failures come in the order of the ids and not of the asking, so the names are sorted
        // by id to get the expected lines.
        std::sort(byId.begin(), byId.end());

        // Closing one of the two pipes is enough to end the whole channel.
        host->closeReadPipe();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return answers->lines.size() == 3; }));
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(answers->lines[i], byId[i].second + " 0 0 parvu channel closed");
        ASSERT_TRUE(told->wait(mainInterface ? "pipe closed" : "startup -1"));
        // Both trailing spaces count: they show that pin and skin were empty. After the main
        // interface this line must be missing.
        EXPECT_EQ(told->count("startup -1  "), mainInterface ? 0u : 1u);

        // Closed: nothing is supported, asked or sent any more.
        EXPECT_FALSE(channel->isSupported());
        EXPECT_FALSE(channel->checkAppInstalled("late", recordCheck(answers, "late")));
        const std::size_t frames = host->frames().size();
        channel->unreadMsgChanged(3);
        // Waits 600 ms, well past the 300 ms time-out, so that a timer left over from a failed
        // request would show up as a fourth answer.
        testsupport::pumpFor(300 + kRequestTimeoutMs);
        EXPECT_EQ(host->frames().size(), frames);
        EXPECT_EQ(answers->lines.size(), 3u);
    }
}

// The manager is never destroyed: the application's end closes the open channel, so no
// pipe thread runs on into the process's exit, and the waiting requests fail.
TEST_F(ChannelTest, TheApplicationsEndClosesTheChannelAndJoinsItsPipes)
{
    ASSERT_TRUE(startChannel());
    auto answers = std::make_shared<Answers>();
    ASSERT_TRUE(channel->checkAppInstalled("a", recordCheck(answers, "a")));
    ASSERT_TRUE(host->waitMessages("CheckAppInstalled", 1));

    // Raises the signal without ending the application. With a direct connection the slots run
    // inside this call, so the checks below need no pumping.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    EXPECT_FALSE(channel->isSupported());
    // One line for each pipe, reading and writing; both have been closed by the time the signal
    // returns.
    EXPECT_EQ(testsupport::countOf(logText(), "NamedPipe::closePipe leave"), 2);
    ASSERT_EQ(answers->lines.size(), 1u);
    EXPECT_EQ(answers->lines[0], "a 0 0 parvu channel closed");
    // This differs from a close by the host before the main interface, which does give "startup
    // -1".
    EXPECT_EQ(told->count("startup "), 0u) << "no start-up answer at the end";
}

// Compares whole frames as text, so the order of the arguments, their types and the fixed fields
// at the end all count. Skin 2 is sent as "emerald", while 4, 7 and -1 all become "lakeblue".
TEST_F(ChannelTest, NotificationsCarryTheirArgumentsInOrder)
{
    ASSERT_TRUE(startChannel());
    struct Case
    {
        std::function<void()> send;
        // The frame without its common end, which the last loop appends: 12 unread messages give
        // {"arguments":[12],"name":"UnreadMessageChanged","sequence":0,"source":"tallo"}.
        std::string json;
    };
    const Case cases[] = {
        {[&] { channel->unreadMsgChanged(12); }, R"({"arguments":[12],"name":"UnreadMessageChanged")"},
        {[&] { channel->baseInfoChanged("file:///a.png"); }, R"({"arguments":["file:///a.png"],"name":"BaseInfoChanged")"},
        {[&] { channel->changeSkinCallback(2); }, R"({"arguments":["emerald"],"name":"ChangeSkin")"},
        {[&] { channel->changeSkinCallback(4); }, R"({"arguments":["lakeblue"],"name":"ChangeSkin")"},
        {[&] { channel->changeSkinCallback(7); }, R"({"arguments":["lakeblue"],"name":"ChangeSkin")"},
        {[&] { channel->changeSkinCallback(-1); }, R"({"arguments":["lakeblue"],"name":"ChangeSkin")"},
        {[&] { channel->changeLoginInitStatus(3); }, R"({"arguments":[3],"name":"ChangeLoginInitStatus")"},
        {[&] { channel->activePlatform(); }, R"({"arguments":[],"name":"ActivePlatform")"},
        {[&] { channel->trayIconAction(false, "", 1); }, R"({"arguments":[false,"",1],"name":"TrayIconAction")"},
        {[&] { channel->openSetting("s"); }, R"({"arguments":["s"],"name":"OpenSetting")"},
        {[&] { channel->openPlugin("p", true); }, R"({"arguments":["p",true],"name":"OpenPlugin")"},
        {[&] { channel->openUrl("https://x/", false); }, R"({"arguments":["https://x/",false],"name":"OpenUrl")"},
        {[&] { channel->upgradeNewVersion(); }, R"({"arguments":[],"name":"UpgradeNewVersion")"},
        {[&] { channel->loginNewAccount(); }, R"({"arguments":[],"name":"LoginNewAccount")"},
        {[&] { channel->UploadInterfaceException(2, "a", "b", "c"); },
         R"({"arguments":[2,"a","b","c"],"name":"UploadInterfaceException")"},
        {[&] { channel->UploadCefException(1, "a", "b", "c", "d", "e"); },
         R"({"arguments":[1,"a","b","c","d","e"],"name":"UploadCefException")"},
    };
    // All are sent without a wait in between, so the comparison by position below also proves that
    // frames leave in the order of the calls.
    for (const Case& c : cases)
        c.send();
    const std::size_t count = sizeof(cases) / sizeof(cases[0]);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return host->frames().size() == count; }));
    for (std::size_t i = 0; i < count; ++i)
        EXPECT_EQ(host->frames()[i], cases[i].json + R"(,"sequence":0,"source":"tallo"})");
}
