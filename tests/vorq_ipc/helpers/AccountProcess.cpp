// Another account process of the group, for the multi-account tests and benchmarks.
// Arguments: the group's application name, the account's pin and window title, then
// optionally "separate" (its merge mode 0). Joins at once and prints one line per
// thing its observer is told ("event <code> <selected pin> <list size>",
// "login <state>", "setting <code> <value>"); reads commands on standard input:
//   unread <n> | unread-loop <n> | mark <n> | skin <n> | switch-index <i> | quit
//   show-state   as the global hot key pressed here: the shown window toggles
//   popup <0|1>  as a new message here: the merged window asked to come up (1) or to
//                draw attention (0)
//   ack <path>   after that, local event 1 and login states are acknowledged with a
//                frame {code, value} to the socket at the path (1 and 5)
//   reminder <folder>   listens for reminder wakes in the folder as the workbench's tray
//                does for this account: "reminder 1 <socket name>" or "reminder 0", then
//                "woken <wParam> <lParam>" for each wake
//   bench-unread <n> | bench-lock <n>   time n unread changes, or n bare lock and
//                unlock pairs of the block, and print "timings <p50> <p99> <max>" in
//                microseconds
#include "common/LineProcess.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/SharedMemGuard.h"
#include "vorq_ipc/MultiAccount/MABlock.h"
#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_network/FrameCodec.h"
#include "vorq_ui/tray/linux/ReminderMessenger.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QSocketNotifier>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

QString g_ackPath;
QString g_pin;
std::unique_ptr<vorq::ReminderMessenger> g_reminders;

void say(const std::string& line)
{
    std::cout << line << std::endl;
}

void acknowledge(int code, int value)
{
    if (g_ackPath.isEmpty())
        return;
    Json::Value message(Json::objectValue);
    message["code"] = code;
    message["value"] = value;
    const std::string frame = FrameCodec::encode(JSONUtils::stringFromJSON(message));
    QLocalSocket socket;
    socket.connectToServer(g_ackPath);
    if (!socket.waitForConnected(1000))
        return;
    socket.write(frame.data(), qint64(frame.size()));
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
}

void printTimings(std::vector<qint64> nanoseconds)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    const auto at = [&](double share) {
        return nanoseconds.empty() ? 0 : nanoseconds[std::size_t(share * double(nanoseconds.size() - 1))] / 1000;
    };
    say("timings " + std::to_string(at(0.5)) + " " + std::to_string(at(0.99)) + " " + std::to_string(at(1.0)));
}

void run(const std::string& line)
{
    auto manager = MAManager::Instance();
    const std::size_t space = line.find(' ');
    const std::string verb = line.substr(0, space);
    const std::string argument = space == std::string::npos ? std::string() : line.substr(space + 1);
    const int n = std::atoi(argument.c_str());
    if (verb == "unread") {
        manager->changeCurrentUnread(n);
    } else if (verb == "unread-loop") {
        for (int i = 1; i <= n; ++i)
            manager->changeCurrentUnread(i);
        say("done");
    } else if (verb == "mark") {
        manager->changeCurrentUnreadMark(n);
    } else if (verb == "skin") {
        manager->changeCurrentSkin(n);
    } else if (verb == "switch-index") {
        say(std::string("switched ") + (manager->switchToAccountIndex(n) ? "1" : "0"));
    } else if (verb == "show-state") {
        manager->switchShowState();
        say("show-state sent");
    } else if (verb == "popup") {
        manager->popupMainWindow(n != 0);
        say("popup sent");
    } else if (verb == "ack") {
        g_ackPath = QString::fromStdString(argument);
        say("ack set");
    } else if (verb == "reminder") {
        g_reminders = std::make_unique<vorq::ReminderMessenger>([](u64 wParam, i64 lParam) {
            say("woken " + std::to_string(wParam) + " " + std::to_string(lParam));
        });
        const bool listening = g_reminders->listen(QString::fromStdString(argument),
                                                   vorq::ReminderMessenger::socketName(QStringLiteral("vi.ridiru"), g_pin));
        say(listening ? "reminder 1 " + g_reminders->className().toStdString() : std::string("reminder 0"));
    } else if (verb == "bench-unread" || verb == "bench-lock") {
        std::vector<qint64> timings;
        timings.reserve(std::size_t(n));
        MABlock block;
        block.attach(MABlock::blockKey());
        QElapsedTimer clock;
        static int count = 0;
        for (int i = 1; i <= n; ++i) {
            clock.start();
            if (verb == "bench-unread")
                manager->changeCurrentUnread(++count);
            else
                SharedMemGuard guard(block.memory());
            timings.push_back(clock.nsecsElapsed());
        }
        printTimings(timings);
    } else if (verb == "quit") {
        g_reminders.reset();
        say("quit " + std::to_string(manager->quitCurrentAccount()));
        QCoreApplication::quit();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: vorq_ipc_account <group> <pin> <title> [separate]\n");
        return 2;
    }
    QCoreApplication::setApplicationName(QString::fromLocal8Bit(argv[1]));
    const std::string pin = argv[2];
    g_pin = QString::fromLocal8Bit(argv[2]);
    auto manager = MAManager::Instance();
    auto observer = new MAObserver;
    observer->accountEventCallback = [](int code, MASelectedAccount& selected, std::list<MAAccountInfo>& list) {
        say("event " + std::to_string(code) + " " + selected.pin + " " + std::to_string(list.size()));
        if (code == 1)
            acknowledge(1, 0);
    };
    observer->loginStateCallback = [](int state) {
        say("login " + std::to_string(state));
        acknowledge(5, state);
    };
    observer->settingSyncCallback = [](int code, int value) {
        say("setting " + std::to_string(code) + " " + std::to_string(value));
    };
    manager->addObserver(observer);
    if (argc > 4 && std::string(argv[4]) == "separate")
        manager->changeMergeMode(0, false);
    say(std::string("joined ") + (manager->initManager("vi.ridiru", pin, "", argv[3], 0) ? "1" : "0"));

    // The end of the input means the test went away: leave as a closing workbench would.
    auto input = testsupport::readCommands(run, [] { run("quit"); });
    return app.exec();
}
