// Another account process with a window, for the two-account test. Everything comes on
// standard input, one command a line; what its manager tells it is printed a line each:
//   join <group> <pin> <title> <#rrggbb> <x> <y> <width> <height>
//        -> "joined 1|0", then "shown", "hidden", "setting <code> <value>", "event <code>"
//   quit -> leaves the group and ends; so does the end of standard input.
#include "AccountWindow.h"
#include "common/LineProcess.h"

#include <QApplication>
#include <QSocketNotifier>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

namespace {

void say(const std::string& line)
{
    std::cout << line << std::endl;
}

void run(const std::string& line, std::unique_ptr<uitest::AccountWindow>& account)
{
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb == "join" && !account) {
        std::string group, pin, title, colour;
        int x = 0, y = 0, width = 0, height = 0;
        words >> group >> pin >> title >> colour >> x >> y >> width >> height;
        if (!words || width <= 0 || height <= 0) {
            say("joined 0");
            return;
        }
        QCoreApplication::setApplicationName(QString::fromStdString(group));
        account.reset(new uitest::AccountWindow(QString::fromStdString(title), QColor(QString::fromStdString(colour)),
                                                QRect(x, y, width, height)));
        say(std::string("joined ") + (account->join(pin, say) ? "1" : "0"));
    } else if (verb == "quit") {
        account.reset();
        QCoreApplication::quit();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::unique_ptr<uitest::AccountWindow> account;
    auto input = testsupport::readCommands([&](const std::string& line) { run(line, account); },
                                           [&] { run("quit", account); });
    const int status = app.exec();
    account.reset();
    return status;
}
