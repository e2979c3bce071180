/*
 * Builds what a channel case needs from the ground up: a local server, the process's core pointed
 * at it, a log capture, a host with its pipes and the shared channel manager. The callbacks given
 * to the channel by startChannel and recordingObserver turn calls into text lines in told, and
 * count and wait find those lines by how they begin. A test sends something, pumps the event loop
 * until the expected line is there, and then compares.
 */
#include "ChannelFixture.h"

#include "agent/AgentKit.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/MainQueue.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/VORQCore.h"

#include <QDir>

namespace ipctest {

// A line shorter than the prefix does not match, since compare clips its range to the line. An
// empty prefix counts all lines.
std::size_t Told::count(const std::string& prefix) const
{
    std::size_t n = 0;
    for (const std::string& line : lines)
        n += line.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    return n;
}

bool Told::wait(const std::string& prefix, std::size_t n, int timeoutMs) const
{
    return testsupport::pumpUntil([&] { return count(prefix) >= n; }, timeoutMs);
}

// Starts from an explicit array value, so that an empty list gives [] and not null.
Json::Value array(std::initializer_list<Json::Value> values)
{
    Json::Value result(Json::arrayValue);
    for (const Json::Value& value : values)
        result.append(value);
    return result;
}

// Defined here, where DevServer is a complete type: the header just declares it, and the
// unique_ptr member needs the full class to delete it.
ChannelTest::ChannelTest() = default;
ChannelTest::~ChannelTest() = default;

void ChannelTest::SetUp()
{
    server.reset(new devserver::DevServer);
    // The server has to run first, as its ports go into the tester file below. A failed assertion
    // ends SetUp and skips the case's body, but TearDown still runs.
    ASSERT_TRUE(server->start());
    MainQueue::startQueue();
    const std::string app = root.path().toStdString() + "/app";
    agent::StandInPorts ports;
    ports.im = server->imPort();
    ports.http = server->httpPort();
    ASSERT_TRUE(agent::writeTesterFile(app, ports, "debug", agent::CoreTimings()));
    CoreConfig config;
    config.dataRoot = root.path().toStdString() + "/data";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(config.dataRoot)));
    config.appVersion = "1.0.0";
    ASSERT_TRUE(TesterConfig::apply(app, config, config.appVersion));
    // Set after apply, so that the short time-out stands whatever apply put into config.
    config.parvuRequestTimeoutMs = kRequestTimeoutMs;
    VORQCore::shareInstance()->initCore(config);
    log.reset(new LogCapture(log4cplus::DEBUG_LOG_LEVEL));
    host.reset(new HostPipes);
    channel = ParvuChannelManager::sharedInstance();
}

void ChannelTest::TearDown()
{
    // The host goes first, so that the channel loses its other end and can finish; the core quits
    // last, after a short pump for calls still queued.
    host.reset();
    EXPECT_TRUE(channelEnded());
    testsupport::pumpFor(20);
    VORQCore::shareInstance()->quitApp();
}

bool ChannelTest::startChannel()
{
    // The callbacks hold their own reference to the record, because the manager outlives the
    // fixture and may keep them longer. A failed start with empty pin and skin reads "startup -1
    // ", with two spaces at the end.
    auto record = told;
    const bool started = channel->startUp(
        host->item(),
        [record](int code, std::string pin, std::string skin) {
            record->lines.push_back("startup " + std::to_string(code) + " " + pin + " " + skin);
        },
        [record](std::string appId, std::string pin) { record->lines.push_back("account " + appId + " " + pin); });
    return started && host->waitConnected();
}

ParvuChannelObserver* ChannelTest::recordingObserver(const std::string& takeMarker)
{
    auto record = told;
    // Writes the number of keys, then the fields of each: one valid key with code 65, modifiers 2
    // and function "f" becomes "1 valid 65 2 f", and an empty list "0".
    auto keys = [](const std::vector<ParvuKeyInfo>& list) {
        std::string text = std::to_string(list.size());
        for (const ParvuKeyInfo& key : list)
            text += " " + std::string(key.valid ? "valid " : "invalid ") + std::to_string(int(key.keyCode)) + " "
                + std::to_string(int(key.modifiers)) + " " + key.functionName;
        return text;
    };
    auto observer = new ParvuChannelObserver;
    observer->commandFilterCallback = [record, takeMarker](const std::string& text) {
        // The marker is tested for emptiness first, because find with an empty string matches at
        // position 0 and the default observer would then take all commands.
        const bool take = !takeMarker.empty() && text.find(takeMarker) != std::string::npos;
        record->lines.push_back(std::string(take ? "filter took " : "filter passed ") + text);
        return take;
    };
    observer->openWindowCallback = [record](int kind, const std::string& first, const std::string& pin,
                                            const std::string& second) {
        record->lines.push_back("window " + std::to_string(kind) + " " + first + " " + pin + " " + second);
    };
    observer->openWorkbenchCallback = [record](const std::string& url) { record->lines.push_back("workbench " + url); };
    observer->openGroupCallback = [record](const std::string& a, const std::string& b) {
        record->lines.push_back("group " + a + " " + b);
    };
    observer->trayMessageListCallback = [record](bool show, QRect& rect) {
        record->lines.push_back("tray " + std::to_string(show) + " " + std::to_string(rect.x()) + " "
                                + std::to_string(rect.y()) + " " + std::to_string(rect.width()) + "x"
                                + std::to_string(rect.height()));
    };
    observer->hotKeysCallback = [record, keys](const std::vector<ParvuKeyInfo>& list) {
        record->lines.push_back("hotkeys " + keys(list));
    };
    observer->shortcutsCallback = [record, keys](const std::vector<ParvuKeyInfo>& list) {
        record->lines.push_back("shortcuts " + keys(list));
    };
    observer->skinCallback = [record](int skin) { record->lines.push_back("skin " + std::to_string(skin)); };
    observer->baseSettingCallback = [record] { record->lines.push_back("base settings"); };
    observer->pipeClosedCallback = [record] { record->lines.push_back("pipe closed"); };
    return observer;
}

void ChannelTest::sendAndSettle(const std::string& name, const Json::Value& arguments)
{
    send(name, arguments);
    // Frames are handled in order: once the marker's line is logged, so is the message.
    static int marker = 0;
    // The number is new for each call: the search below covers the whole captured log, and a
    // reused name would be found at once in an earlier call's line.
    const std::string text = "settle-" + std::to_string(++marker);
    send(text, Json::Value(Json::arrayValue));
    testsupport::pumpUntil([&] { return logText().find("Unprocessed " + text) != std::string::npos; });
}

} // namespace ipctest
