// Another account process of the merged reminders, for the tests and the benchmark.
// Arguments: block key, table folder, lock folder, app id, pin. It joins as soon as
// merged mode is on, as the tray icon does. Commands on standard input, one a line:
//   merge <reception> <chat> | message <type> <sessionID> <unread> | read <type> <id>
//   | reply <type> <id> | refresh | detach | listed | hold
// It says: "setting <0|1>", "notify <own> <selected pin> <refresh id>",
// "reminders <accounts> <customers> <own> <refresh id> <session ids>",
// "listed <key>", "holding"; the end of standard input ends it.
#include "vorq_base/MainQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/MergeReminderTypes.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/chat/MergeReminderLogic.h"

#include <QCoreApplication>
#include <QSharedMemory>

#include <iostream>
#include <sstream>
#include <string>
#include <thread>

namespace {

void say(const std::string& line)
{
    std::cout << line << std::endl;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 6)
        return 2;
    MainQueue::startQueue();
    MergeReminderPlaces places;
    places.blockKey = argv[1];
    places.tableFolder = argv[2];
    places.lockFolder = QString::fromUtf8(argv[3]);
    const std::string appID = argv[4];
    const std::string pin = argv[5];
    auto logic = std::make_shared<MergeReminderLogic>(places);
    logic->didChangeUser(appID, pin);

    auto* observer = new QMergeReminderObserver();
    std::weak_ptr<MergeReminderLogic> weak = logic;
    observer->settingChanged = [weak, pin](bool merged) {
        say(std::string("setting ") + (merged ? "1" : "0"));
        if (auto l = weak.lock(); l && merged)
            l->addCurrentAccount("MRWindow", "MR " + pin);
    };
    observer->selectedAccountNotify = [](int own, const MRAccountInfo& selected, u64 refreshId) {
        say("notify " + std::to_string(own) + " " + selected.pin + " " + std::to_string(refreshId));
    };
    observer->remindersChanged = [](int accounts, int customers, int own, const QVector<QMergeReminder*>& rows,
                                    u64 refreshId) {
        std::string ids;
        for (QMergeReminder* row : rows) {
            ids += (ids.empty() ? "" : ",") + row->sessionID.toStdString();
            delete row;
        }
        say("reminders " + std::to_string(accounts) + " " + std::to_string(customers) + " " + std::to_string(own) + " "
            + std::to_string(refreshId) + " " + ids);
    };
    logic->addObserver(observer);

    QSharedMemory held(QString::fromStdString(places.blockKey));
    std::thread reader([&] {
        std::string line;
        while (std::getline(std::cin, line)) {
            MainQueue::asyncDispatch([&, line] {
                std::istringstream in(line);
                std::string command;
                in >> command;
                if (command == "merge") {
                    int reception = 0, chat = 0;
                    in >> reception >> chat;
                    logic->setSupported(true);
                    logic->changeSetting(reception, chat);
                } else if (command == "message") {
                    QSessionInfo session;
                    std::string id;
                    in >> session.sessionType >> id >> session.unreadCount;
                    session.sessionID = QString::fromStdString(id);
                    session.pin = QStringLiteral("customer");
                    session.lastMsg = QStringLiteral("hello");
                    session.lastTimestamp = TimeCorrector::currentTimestamp();
                    logic->receivedNewMessage(session, "hello");
                } else if (command == "read" || command == "reply") {
                    int type = 0;
                    std::string id;
                    in >> type >> id;
                    if (command == "read")
                        logic->sessionRead(type, id);
                    else
                        logic->sessionReply(type, id);
                } else if (command == "refresh") {
                    logic->refreshMergeReminders();
                } else if (command == "detach") {
                    logic->detachCurrentAccount(true);
                } else if (command == "listed") {
                    logic->queryAccuont(appID, pin,
                                        [](const MRAccountInfo& a) { say("listed " + std::to_string(a.key)); });
                } else if (command == "hold") {
                    // Takes the block's lock and never lets go.
                    if (held.attach() && held.lock())
                        say("holding");
                }
            });
        }
        MainQueue::asyncDispatch([] { QCoreApplication::quit(); });
    });
    const int status = app.exec();
    reader.join();
    logic.reset();
    return status;
}
