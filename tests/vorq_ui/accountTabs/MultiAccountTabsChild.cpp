// A further account process of the account tab cases: the workbench's core logged in on a
// stand-in of its own as another agent, its main window with the account tab bar, joined
// to the group of the test. One command a line on standard input; what happens is printed
// a line each:
//   join <group> <user> <x> <y> <width> <height>
//        -> "window <id>", "joined 1|0"; then "shown <x> <y> <width> <height>" and "hidden"
//           as the window shows and hides, "presence <code>" for each presence the core
//           asked the stand-in for, "logout" for a logout
//   move <x> <y> <width> <height> -> the window there, its state reported
//   unread <count> -> the reception page's count in the web layout
//   state <code>   -> the account's own presence for the others' tabs
//   ask <code>     -> asks every other account to take the presence
//   tab <index>    -> "tab <index> <x> <y> <width> <height>" on the screen, or "tab <index> none"
//   quit           -> leaves the group and ends; so does the end of standard input.
#include "common/LineProcess.h"
#include "common/StandIn.h"
#include "common/UiWorkbench.h"

#include "devserver/DevServer.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ui/multiAccount/MATabItem.h"
#include "vorq_ui/multiAccount/MultiAccountTabBar.h"
#include "vorq_ui/windows/MainWindow.h"

#include <QApplication>
#include <QEvent>
#include <QSocketNotifier>

#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

namespace {

// The stand-in's thread prints too.
void say(const std::string& line)
{
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    std::cout << line << std::endl;
}

// Tells the test each time the window shows or hides, with where it is, and reports the
// window's state to the bar as the main window does.
class MapReporter : public QObject
{
public:
    MapReporter(vorq::MultiAccountTabBar* bar, QObject* parent)
        : QObject(parent)
        , m_bar(bar)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show) {
            const QRect g = window->geometry();
            say("shown " + std::to_string(g.x()) + " " + std::to_string(g.y()) + " " + std::to_string(g.width()) + " "
                + std::to_string(g.height()));
            m_bar->windowStateChanged(window->windowState());
        } else if (event->type() == QEvent::Hide) {
            say("hidden");
        }
        return false;
    }

private:
    vorq::MultiAccountTabBar* m_bar;
};

struct Account
{
    std::unique_ptr<vorq::MainWindow> window;
    vorq::MultiAccountTabBar* bar = nullptr;
};

void join(std::istringstream& words, std::unique_ptr<Account>& account)
{
    std::string group, user;
    int x = 0, y = 0, width = 0, height = 0;
    words >> group >> user >> x >> y >> width >> height;
    if (!words || width <= 0 || height <= 0) {
        say("joined 0");
        return;
    }
    // The agent has passed the exam, which would open over the window while the test clicks.
    testsupport::UiWorkbench& workbench = testsupport::startUiWorkbenchAs(user, [](testsupport::UiWorkbench& made) {
        return testsupport::scriptExamPassed(made.server) ? std::string() : std::string("no exam pass");
    });
    if (!workbench.error.empty()) {
        say("joined 0 " + workbench.error);
        return;
    }
    // The presence requests the core sends, as the stand-in sees them.
    workbench.server.handle("waiter_status_switch", [](const Json::Value& request) {
        say("presence " + std::to_string(request["body"]["s"].asInt()));
        Json::Value body(Json::objectValue);
        body["s"] = request["body"]["s"];
        return devserver::Reply::body(body);
    });
    workbench.server.handle("out", [](const Json::Value&) {
        say("logout");
        Json::Value body(Json::objectValue);
        body["sysOfflineStatus"] = 0;
        return devserver::Reply::body(body, "out_result");
    });
    QCoreApplication::setApplicationName(QString::fromStdString(group));
    account.reset(new Account);
    account->window.reset(new vorq::MainWindow(true));
    vorq::MainWindow* window = account->window.get();
    // A bar of this program's own across the window's top, over whatever the window shows.
    account->bar = new vorq::MultiAccountTabBar(window);
    account->bar->setGeometry(0, 0, width, 40);
    account->bar->raise();
    // The web layout: its bar reports the reception page's count itself.
    account->bar->setNewUIMode(true);
    window->installEventFilter(new MapReporter(account->bar, window));
    window->setGeometry(x, y, width, height);
    MAManager::Instance()->changeMergeMode(1, false);
    window->initMAManager(std::string(), std::string());
    say("window " + std::to_string(window->winId()));
    say(std::string("joined ") + (MAManager::Instance()->isInit() ? "1" : "0"));
    window->centerShow(QRect(x, y, width, height));
}

void run(const std::string& line, std::unique_ptr<Account>& account)
{
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    int value = 0;
    if (verb == "join" && !account) {
        join(words, account);
    } else if (verb == "quit") {
        if (account && MAManager::Instance()->isInit())
            MAManager::Instance()->quitCurrentAccount();
        account.reset();
        QCoreApplication::quit();
    } else if (!account) {
        say("no account");
    } else if (verb == "unread" && words >> value) {
        emit vorq::VORQCefBusiness::Instance()->SigMainReceptionUnreadChanged(value);
    } else if (verb == "move") {
        int x = 0, y = 0, width = 0, height = 0;
        if (words >> x >> y >> width >> height) {
            account->window->setGeometry(x, y, width, height);
            account->bar->windowStateChanged(account->window->windowState());
        }
    } else if (verb == "state" && words >> value) {
        MAManager::Instance()->changeLoginState(value, VORQCore::shareInstance()->getAid());
    } else if (verb == "ask" && words >> value) {
        MAManager::Instance()->switchLoginState(value);
    } else if (verb == "tab" && words >> value) {
        vorq::MATabItem* tab = account->bar->accountTab(value);
        if (!tab || tab->isHidden()) {
            say("tab " + std::to_string(value) + " none");
            return;
        }
        const QRect r(tab->mapToGlobal(QPoint(0, 0)), tab->size());
        say("tab " + std::to_string(value) + " " + std::to_string(r.x()) + " " + std::to_string(r.y()) + " "
            + std::to_string(r.width()) + " " + std::to_string(r.height()));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::unique_ptr<Account> account;
    auto input = testsupport::readCommands([&](const std::string& line) { run(line, account); },
                                           [&] { run("quit", account); });
    const int status = app.exec();
    account.reset();
    testsupport::stopUiWorkbench();
    return status;
}
