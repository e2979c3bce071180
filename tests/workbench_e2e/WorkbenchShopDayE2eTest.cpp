// The shop's day as scripts/run serves it, reached by the clicks the README names: the
// waiting rows previewed before any chat is opened, a business tag on the card and the row
// and a to-do tied to one of the customer's own orders (its pieces and pictures as its card
// says) before the customer writes again, the to-do on the board, and at the next start
// over a restarted stand-in the tag, the to-do's count and the history's pictures; a refused
// password, a call that rings, connects and ends, a text message and a red packet, the
// customer group with its members, notice and its owner's controls, the web layout's page
// naming the customers still waiting, the update check, the applications' tools, the data
// page agreeing with the reception head, and two runs side by side that stay apart, the
// second agent given the day as well. Each step waits for what the screen and the stand-in
// show and takes a screenshot; each run's log holds no warning or error but those the table
// below names.
#include "E2eFixture.h"

#include "agent/AgentKit.h"
#include "common/SetClock.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <string>

// Named, for it shares a unity batch with the other e2e files.
namespace shop_day_e2e {

using e2e::kLeftBar;
using e2e::kReceptionPage;

// The stand-in's second business tag (devserver/handlers/WaiterToolHandlers.cpp,
// listTagsForMark: "售后跟进" of level 2) and its red text on the card.
const char kSecondTagKey[] = "2";
const QColor kTagTwoText(0xF3, 0x3B, 0x50);
// cust1's orders as its card lists them (devserver/handlers/DayPageHandlers.cpp).
const char kShoelaces[] = "20261227-2210";
// The to-do dialog's "24 Hour" deadline.
const char kOneDay[] = "24小时";
// The head of the day's pages (devserver/handlers/DayPageHandlers.cpp, kStyle).
const QColor kDayPageHead(0x2F, 0x54, 0xEB);
// What the update check shows on the stand-in, which offers no newer version.
const char kLatest[] = "已是最新版本！";
// The running shoes of cust1's order 20261224-1041, as its picture paints them
// (devserver/handlers/DayPageHandlers.cpp).
const char kShoesOrder[] = "20261224-1041";
const QColor kShoes(0xE8, 0x59, 0x0C);
// The parcel's box in cust1's photo.
const QColor kParcelBox(0xC8, 0x95, 0x5A);
// The team's quick reply "on" (its group "问候语"), whose picture marks an order's number in
// orange (devserver/handlers/DayPageHandlers.cpp).
const char kPicturePhraseKey[] = "602";
const char kTeamGroupKey[] = "501";

// The warnings and errors a normal day writes, and why each is no fault of the day. Any other
// line at those levels fails the case.
struct ExpectedLine
{
    const char* level;
    const char* file;
    const char* starts;
    const char* why;
};
const ExpectedLine kExpectedLines[] = {
    {"WARN", "vorq_base/Logger.cpp", "", "the log names its folder as it starts"},
    {"WARN", "vorq_application/VORQApplication.cpp", "app init", "the start's steps, kept at the default level"},
    {"WARN", "vorq_application/VORQApplication.cpp", "starting the application", "the start's steps"},
    {"WARN", "vorq_application/VORQApplication.cpp", "cef init success", "the start's steps"},
    {"WARN", "vorq_application/VORQApplication.cpp", "qt log PulseAudioService", "the test's display has no sound server"},
    {"WARN", "vorq_ui/utils/DeviceSoundSink.cpp", "no sound device", "the test's display has no sound server"},
    {"WARN", "vorq_business/login/LoginModule.cpp", "recv auth result", "the login notes the server's time"},
    {"WARN", "vorq_business/session/inner/SessionObserver.cpp", "session init", "the sessions' start after a login"},
    {"WARN", "vorq_business/session/inner/SessionObserver.cpp", "session login time", "the sessions' start after a login"},
    {"WARN", "vorq_core/chat/ChatModule.cpp", "push unread message",
     "the chat's start after a login: it asks for what was written while the agent was away"},
    {"WARN", "vorq_business/user/inner/UserProcessorOrgs.cpp", "query app info failed, vender id empty",
     "the login asks for the shop's applications before the shop is known; the ask once it is known has it"},
    {"WARN", "vorq_plugin/inner/H5UpgradeProcessor.cpp", "cache directory does not exist",
     "a new data folder holds no downloaded web package yet"},
    {"WARN", "vorq_cef_business/plugin/PluginResponse.cpp",
     "SendResponseToPlugin dropped: the view of plug-in 101 left the home domain: http://127.0.0.1:",
     "under load the assistant's view is still on the stand-in's sign-in page (on this machine's address) when the "
     "open chat's customer is told it; its page asks for the customer again once loaded"},
    {"WARN", "vorq_application/VORQApplication.cpp", "qt log Uncaught ReferenceError: getUserBaseInfo",
     "under load the open chat's customer is told to the assistant's view before its page has defined how to hear "
     "it; the page asks for the customer once loaded"},
    {"WARN", "vorq_application/VORQApplication.cpp", "qt log Uncaught ReferenceError: onMasterMessage is not defined",
     "under load, back in the classic layout, the reception's view is told the open chat while its page still loads; "
     "once the page has mounted the chat is told again"},
    {"WARN", "vorq_waiter/inner/WaiterProcessorRobot.cpp", "robot assistance not show",
     "the shop has no robot assistance, which each login's settings say"},
    {"WARN", "vorq_core/chat/ChatLogic.cpp", "pullDownRefresh isRoaming",
     "under load the reception's page, mounting the chat just opened, asks for its messages while the chat's first "
     "page is still on its way; the ask is dropped, the first page's answer shows them"},
    {"WARN", "vorq_waiter/inner/WaiterModulePrivate.cpp", "drop stale biz-tag white list result",
     "the shop becomes known while the first ask for its tags runs"},
    {"WARN", "vorq_application/login/LoginHandle.cpp", "login failed, code 7", "the day's refused password"},
    {"ERROR", "vorq_business/login/LoginModule.cpp", "auth failure: 账号或密码错误",
     "the day's refused password, as the login server refuses it"},
    {"WARN", "vorq_application/VORQApplication.cpp", "qt log QXcbConnection: XCB error: 3 (BadWindow)",
     "the X server asked about a window that had just gone"},
    {"WARN", "vorq_application/VORQApplication.cpp", "qt log Type conversion already registered",
     "two of Qt's libraries register one conversion as they load"},
    {"WARN", "vorq_base/linux/TimerQueue.cpp", "timer callback is empty",
     "a timer stopped in the moment it fell due, which the timer queue notes at warning level"},
    {"WARN", "vorq_base/inner/MainQueuePrivate.cpp", "long time ",
     "a task of the main thread took long while the shared machine was busy"},
    {"WARN", "vorq_business/chat/ChatLogicPrivate.cpp", "change current user delay ",
     "opening the chat stores after the login took long while the shared machine was busy"},
    {"WARN", "vorq_business/session/SessionModule.cpp", "change current user delay ",
     "opening the session store after the login took long while the shared machine was busy"},
    // Two runs side by side on one display: the keys are the first's.
    {"WARN", "vorq_application/VORQApplication.cpp", "qt log \"注册Alt+Shift+",
     "a second run on the display cannot take the screenshot keys the first holds"},
    {"ERROR", "vorq_ui/setting/AppSetting.cpp", "register hot key failed, Alt+Shift+",
     "a second run on the display cannot take the screenshot keys the first holds"},
};

// The warning and error lines of the run's log that the table does not name.
QStringList unexpectedLines(const e2e::WorkbenchRun& run)
{
    QFile file(run.logPath());
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("no log at ") + run.logPath()};
    static const QRegularExpression leveled(QStringLiteral(R"(\] (WARN|ERROR|FATAL) +(\S+):\d+ (.*)$)"));
    QStringList unexpected;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const QRegularExpressionMatch match = leveled.match(line);
        if (!match.hasMatch())
            continue;
        bool named = false;
        for (const ExpectedLine& expected : kExpectedLines)
            named = named || (match.captured(1) == QLatin1String(expected.level) &&
                              match.captured(2).endsWith(QLatin1String(expected.file)) &&
                              match.captured(3).startsWith(QString::fromUtf8(expected.starts)));
        if (!named)
            unexpected << line;
    }
    return unexpected;
}

class ShopDayE2e : public e2e::E2eFixture
{
protected:
    // A case that got to its end: its run's log holds no warning or error the table does not name.
    void TearDown() override
    {
        if (!HasFailure() && run) {
            const QStringList unexpected = unexpectedLines(*run);
            EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(QLatin1Char('\n')).toStdString();
        }
        E2eFixture::TearDown();
    }

    // cust1's chat page, and the parcel's photo in it.
    const QJsonObject chatArea{{QStringLiteral("op"), QStringLiteral("js")},
                               {QStringLiteral("name"), QStringLiteral("ReceptionChatAreaWidgetBackZaved")}};
    const QString photo = QStringLiteral("document.querySelector('.row.left[data-id=\"cust1-wrote-3\"] img.thumb')");
    // Whether the photo is decoded (the page has its pixels, not a broken image's place) and
    // the condition holds of it (i).
    bool photoShown(const QString& condition)
    {
        QJsonObject request = chatArea;
        request[QStringLiteral("script")] =
            QStringLiteral("(() => { const i = %1; return !!i && i.complete && i.naturalWidth > 0 && (%2); })()")
                .arg(photo, condition);
        return run->probe().ask(request).value(QStringLiteral("result")).toBool();
    }

    // The share of the red of the business tag "售后跟进" on the first line of the customer's
    // row, between its avatar and its waiting pill (which are red too).
    double rowChipRed(const std::string& pin)
    {
        const QRect row = e2e::rectOf(consultationRow(pin));
        const QRect line(row.left() + row.height(), row.top(), row.width() * 3 / 5 - row.height(), row.height() / 2);
        return e2e::shareOf(e2e::grabScreen(), line, kTagTwoText);
    }

    // Logs the run in through its login window and puts the exam off; the main window's
    // rectangle, empty when a step failed.
    QRect startAndLogIn(const QString& account = QStringLiteral("Agent01"), std::size_t auths = 1)
    {
        if (!run->start()) {
            ADD_FAILURE() << "the program's probe did not answer";
            return QRect();
        }
        if (loginWindowPlaced().isEmpty() || !logIn(account, QStringLiteral("any-password")))
            return QRect();
        const QRect main = mainWindowShown(auths);
        return !main.isEmpty() && examPutOff() ? main : QRect();
    }

    QJsonObject consultationRow(const std::string& pin)
    {
        return run->probe().row(QString::fromStdString(agent::consultationID(pin)));
    }

    QRect leftBar()
    {
        return e2e::rectOf(run->probe().widget(QString(), QString(), QStringLiteral("vorq::MainLeftBar")));
    }

    // The dialog of the class open, resting where it was placed; its rectangle, empty when the step failed.
    QRect dialogShown(const QString& className)
    {
        QRect placed;
        step(className + " shown", [&] {
            const QRect before = placed;
            placed = e2e::rectOf(windowOfClass(className));
            return !placed.isEmpty() && placed == before;
        });
        return placed;
    }

    // Clicks the widget of the object name in the dialog of the class once it shows.
    bool clickInDialog(const QString& stepName, const QString& dialog, const QString& name)
    {
        QJsonObject widget;
        if (!step(stepName, [&] {
                widget = run->probe().ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("widget")},
                                                      {QStringLiteral("name"), name},
                                                      {QStringLiteral("window"), dialog}});
                return widget.value(QStringLiteral("visible")).toBool() && !e2e::rectOf(widget).isEmpty();
            }))
            return false;
        e2e::click(e2e::rectOf(widget).center());
        return true;
    }

    // cust1's chat opened from its row, once the list shows it; false when a step failed.
    bool cust1Opened()
    {
        QRect row;
        if (!step("cust1 listed", [&] {
                const QJsonObject found = consultationRow("cust1");
                row = found.value(QStringLiteral("visible")).toBool() ? e2e::rectOf(found) : QRect();
                return !row.isEmpty();
            }))
            return false;
        e2e::click(row.center());
        return step("cust1 chat head", [&] {
            const QJsonObject head = run->probe().widget(QString(), QStringLiteral("cust1"), QStringLiteral("QLabel"));
            return head.value(QStringLiteral("visible")).toBool() &&
                   head.value(QStringLiteral("window")).toString() == QLatin1String("MainWindow");
        });
    }

    // The stand-in took the script posted to its path.
    bool posted(const std::string& path, const char* script)
    {
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = script;
        return standIn.answerAs(path, exchange).status == 200;
    }

    // The call service's requests of the action that reached the stand-in's TLS port.
    std::size_t callServiceAsked(const std::string& action) const
    {
        std::size_t count = 0;
        for (const devserver::HttpExchange& exchange : standIn.httpRequests()) {
            const auto asked = exchange.form.find("action");
            count += exchange.path == "/api.do" && asked != exchange.form.end() && asked->second == action;
        }
        return count;
    }

    // The main menu's entry, the count-th from its top, from the title bar's menu button.
    bool menuEntryChosen(int count)
    {
        QJsonObject button;
        if (!step("menu button", [&] {
                button = run->probe().ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("widget")},
                                                      {QStringLiteral("name"), QStringLiteral("Setting")},
                                                      {QStringLiteral("in"), QStringLiteral("vorq::MultiAccountTabBar")}});
                return button.value(QStringLiteral("visible")).toBool() && !e2e::rectOf(button).isEmpty();
            }))
            return false;
        e2e::click(e2e::rectOf(button).center());
        if (!step("menu shown", [&] { return !windowOfClass(QStringLiteral("vorq::Menu")).isEmpty(); }))
            return false;
        for (int i = 0; i < count; ++i)
            e2e::pressKey(QStringLiteral("Down"));
        e2e::pressKey(QStringLiteral("Return"));
        return true;
    }
};

TEST_F(ShopDayE2e, TheWaitingRowsArePreviewedAndTheTagAndToDoGivenToTheFirstCustomerAreThereAtTheNextStart)
{
    const QRect main = startAndLogIn();
    ASSERT_FALSE(main.isEmpty());

    // Before any chat is opened, each waiting row tells how many messages its customer
    // wrote, and the list keeps the last of them for the row's preview line.
    const QString unread = QStringLiteral("条未读");
    QRect rows[3];
    ASSERT_TRUE(step("rows previewed", [&] {
        for (int i = 0; i < 3; ++i) {
            const QJsonObject row = consultationRow("cust" + std::to_string(i + 1));
            rows[i] = row.value(QStringLiteral("visible")).toBool() ? e2e::rectOf(row) : QRect();
            if (rows[i].isEmpty() || !row.value(QStringLiteral("text")).toString().contains(unread))
                return false;
        }
        return true;
    }));
    checkShot(QStringLiteral("shop-01-rows-previewed"), main, {{leftBar(), kLeftBar, 0.5}});

    // cust1 opened: no new message comes, and the card's tag area offers the tags.
    e2e::click(rows[0].center());
    ASSERT_TRUE(step("cust1 chat head", [&] {
        const QJsonObject head = run->probe().widget(QString(), QStringLiteral("cust1"), QStringLiteral("QLabel"));
        return head.value(QStringLiteral("visible")).toBool() &&
               head.value(QStringLiteral("window")).toString() == QLatin1String("MainWindow");
    }));
    // The parcel's photo cust1 sent, decoded: the page has its pixels, not a broken image's place.
    ASSERT_TRUE(step("photo shown", [&] { return photoShown(QStringLiteral("true")); }));
    // The team's quick reply of where an order's number is, its picture painted in its row.
    ASSERT_TRUE(clickWhenShown("team tab", QString(), QStringLiteral("团队"), QStringLiteral("QPushButton")));
    bool groupOpened = false;
    QRect phrase;
    ASSERT_TRUE(step("quick reply's picture", [&] {
        const QJsonObject row = run->probe().row(QString::fromLatin1(kPicturePhraseKey), QStringLiteral("QRTree"));
        if (!row.value(QStringLiteral("visible")).toBool()) {
            const QJsonObject group = run->probe().row(QString::fromLatin1(kTeamGroupKey), QStringLiteral("QRTree"));
            if (!groupOpened && group.value(QStringLiteral("visible")).toBool()) {
                e2e::click(e2e::rectOf(group).center());
                groupOpened = true;
            }
            return false;
        }
        phrase = e2e::rectOf(row);
        // The thumbnail blends the mark with the number's white digits: counted by its hue.
        const QImage shown = e2e::grabScreen().copy(phrase);
        int orange = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                orange += c.red() > 0xE0 && c.red() - c.blue() > 0x50 && c.green() < 0xC8;
            }
        return orange >= 12;
    }));
    checkShot(QStringLiteral("shop-01b-quick-reply-picture"), main, {{leftBar(), kLeftBar, 0.5}});
    QRect tagArea;
    ASSERT_TRUE(step("tag area", [&] {
        const QJsonObject area = run->probe().widget(QStringLiteral("BizTagAreaWidget"));
        tagArea = area.value(QStringLiteral("visible")).toBool() ? e2e::rectOf(area) : QRect();
        if (tagArea.width() > 4)
            return true;
        const QRect card =
            e2e::rectOf(run->probe().widget(QString(), QString(), QStringLiteral("vorq::ReceptionChatUserWidget")));
        if (!card.isEmpty())
            e2e::xdotool({QStringLiteral("mousemove"), QString::number(card.center().x()),
                          QString::number(card.center().y())});
        return false;
    }));
    // The row's business chip, beside the name on its first line: in no tag's red before a
    // tag is set, as cust1 has none in the day.
    EXPECT_LT(rowChipRed("cust1"), 0.002);
    e2e::click(tagArea.center());
    QJsonObject tagRow;
    ASSERT_TRUE(step("tag popup", [&] {
        tagRow = run->probe().row(QString::fromLatin1(kSecondTagKey), QString(), QStringLiteral("BizTagWidget"));
        return tagRow.value(QStringLiteral("visible")).toBool() && !e2e::rectOf(tagRow).isEmpty();
    }));
    e2e::click(e2e::rectOf(tagRow).center());
    ASSERT_TRUE(step("mark asked", [&] { return standIn.gatewayCalls("addMark") >= 1; }));
    e2e::xdotool({QStringLiteral("mousemove"), QString::number(main.center().x()), QString::number(main.bottom() - 5)});
    ASSERT_TRUE(step("tag pill", [&] {
        tagArea = e2e::rectOf(run->probe().widget(QStringLiteral("BizTagAreaWidget")));
        return e2e::shareOf(e2e::grabScreen(), tagArea, kTagTwoText) >= 0.02;
    }));
    // The consultation's row shows the tag as well, its chip in the tag's red.
    ASSERT_TRUE(step("tag on the row", [&] { return rowChipRed("cust1") >= 0.006; }));
    checkShot(QStringLiteral("shop-02-tag"), main, {{tagArea, kTagTwoText, 0.02}});

    // The chat head's to-do: a type, 24 hours, and one of cust1's own orders from
    // "Related Orders"; confirmed, the stand-in creates it for cust1's consultation.
    ASSERT_TRUE(clickWhenShown("to-do button", QStringLiteral("TodoBtn")));
    const QRect editor = dialogShown(QStringLiteral("vorq::TodoEditDialog"));
    ASSERT_FALSE(editor.isEmpty());
    ASSERT_TRUE(clickWhenShown("to-do type", QString(), QString(), QStringLiteral("vorq::TodoSelector")));
    ASSERT_TRUE(step("type menu", [&] { return !windowOfClass(QStringLiteral("vorq::Menu")).isEmpty(); }));
    for (const char* key : {"Down", "Right", "Return"})
        e2e::pressKey(QString::fromLatin1(key));
    ASSERT_TRUE(step("type menu closed", [&] { return windowOfClass(QStringLiteral("vorq::Menu")).isEmpty(); }));
    ASSERT_TRUE(clickWhenShown("deadline", QString(), QString::fromUtf8(kOneDay), QStringLiteral("QRadioButton")));
    ASSERT_TRUE(clickWhenShown("related orders", QString(), QString(), QStringLiteral("vorq::OrderSelector")));
    QJsonObject order;
    ASSERT_TRUE(step("cust1's orders listed", [&] {
        order = run->probe().row(QString::fromLatin1(kShoelaces), QString(), QStringLiteral("vorq::OrderSelectorPopup"));
        return order.value(QStringLiteral("visible")).toBool() && !e2e::rectOf(order).isEmpty();
    }));
    // The order cust1 asked about counts its two pieces, as its card and the chat's order card
    // say, and each product's picture is painted.
    QJsonObject shoes;
    ASSERT_TRUE(step("the order's pieces and pictures", [&] {
        shoes = run->probe().row(QString::fromLatin1(kShoesOrder), QString(), QStringLiteral("vorq::OrderSelectorPopup"));
        return shoes.value(QStringLiteral("text")).toString().contains(QStringLiteral("2件")) &&
               e2e::shareOf(e2e::grabScreen(), e2e::rectOf(shoes), kShoes) >= 0.004;
    })) << shoes.value(QStringLiteral("text")).toString().toStdString();
    // The stand-in's orders of another kind are not cust1's.
    EXPECT_FALSE(run->probe()
                     .row(QStringLiteral("o1-cust1"), QString(), QStringLiteral("vorq::OrderSelectorPopup"))
                     .value(QStringLiteral("found"))
                     .toBool());
    const QRect orders = e2e::rectOf(windowOfClass(QStringLiteral("vorq::OrderSelectorPopup")));
    checkShot(QStringLiteral("shop-03-todo-orders"), main, {{orders, Qt::white, 0.4}});
    e2e::click(e2e::rectOf(order).center());
    // The popup closed by a click on the dialog's head, the order chosen.
    e2e::click(QPoint(editor.center().x(), editor.top() + 12));
    ASSERT_TRUE(step("orders closed", [&] { return windowOfClass(QStringLiteral("vorq::OrderSelectorPopup")).isEmpty(); }));
    ASSERT_FALSE(windowOfClass(QStringLiteral("vorq::TodoEditDialog")).isEmpty()) << "the dialog closed with the popup";
    checkShot(QStringLiteral("shop-04-todo-dialog"), main, {{editor, Qt::white, 0.5}});
    ASSERT_TRUE(clickInDialog("to-do saved", QStringLiteral("vorq::TodoEditDialog"), QStringLiteral("confirmBtn")));
    ASSERT_TRUE(step("to-do created", [&] {
        return testsupport::gatewayBodies(standIn, "waiterCreateTodo").size() == 1 &&
               windowOfClass(QStringLiteral("vorq::TodoEditDialog")).isEmpty();
    }));
    const Json::Value created = testsupport::gatewayBodies(standIn, "waiterCreateTodo").front();
    EXPECT_EQ("cust1", created["customerPin"].asString());
    EXPECT_EQ("sid-cust1", created["sid"].asString());
    EXPECT_NE(std::string::npos, created["orderIds"].toStyledString().find(kShoelaces)) << created.toStyledString();
    ASSERT_TRUE(step("to-do in the chat", [&] {
        return run->probe().widget(QStringLiteral("TaskTypeLbl")).value(QStringLiteral("visible")).toBool();
    }));
    checkShot(QStringLiteral("shop-05-todo-created"), main, {{leftBar(), kLeftBar, 0.5}});

    // The left bar's to-do board lists it among those to do, with its customer.
    ASSERT_TRUE(clickWhenShown("to-do board button", QStringLiteral("LeftbarTodo")));
    QJsonObject board{{QStringLiteral("op"), QStringLiteral("js")},
                      {QStringLiteral("class"), QStringLiteral("QWebEngineView")},
                      {QStringLiteral("url"), QStringLiteral("/day/todo")},
                      {QStringLiteral("script"),
                       QStringLiteral("Array.from(document.querySelectorAll('tr.todo')).map(r => r.innerText).join('|')")}};
    QRect boardPage;
    ASSERT_TRUE(step("to-do on the board", [&] {
        const QJsonObject shown = run->probe().ask(board);
        boardPage = e2e::rectOf(shown);
        const QString rowsShown = shown.value(QStringLiteral("result")).toString();
        return !boardPage.isEmpty() && rowsShown.contains(QStringLiteral("cust1")) &&
               rowsShown.contains(QString::fromStdString(created["todoTypeName"].asString())) &&
               e2e::shareOf(e2e::grabScreen(), boardPage, kDayPageHead) >= 0.005;
    }));
    checkShot(QStringLiteral("shop-05b-todo-board"), main, {{boardPage, kDayPageHead, 0.005}});
    ASSERT_TRUE(clickWhenShown("reception button", QStringLiteral("LeftbarReception")));
    ASSERT_NO_FATAL_FAILURE(quit());

    // The next start, over a stand-in started again as scripts/run starts it over the same
    // folder: what the agent did is kept; the photo's address is gone.
    ASSERT_TRUE(standIn.restart());
    ASSERT_TRUE(run->standInRestarted()) << run->error();
    standIn.route("GET", "/day/parcel.png",
                  [](const devserver::HttpExchange&) { return devserver::HttpAnswer::text("gone", 404); });
    ASSERT_TRUE(run->start()) << "the program's probe did not answer";
    ASSERT_TRUE(logInAgain(QStringLiteral("Agent01"), QStringLiteral("any-password")));
    const QRect again = mainWindowShown(1);
    ASSERT_FALSE(again.isEmpty());
    ASSERT_TRUE(examPutOff());
    // The consulted page counts cust1 among the to-do sessions.
    ASSERT_TRUE(clickWhenShown("consulted tab", QStringLiteral("Consulted")));
    ASSERT_TRUE(step("to-do sessions counted", [&] {
        return run->probe()
                   .ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("widget")},
                                    {QStringLiteral("name"), QStringLiteral("GroupTitleName")},
                                    {QStringLiteral("textStarts"), QStringLiteral("待办会话")}})
                   .value(QStringLiteral("text"))
                   .toString() == QStringLiteral("待办会话 [1]");
    }));
    ASSERT_TRUE(clickWhenShown("consulting tab", QStringLiteral("Consulting")));
    // cust1 writes again: its row has the tag set the day before.
    ASSERT_TRUE(e2e::customerWrites(standIn, "cust1", "cust1-again", "你好，还在吗？"));
    ASSERT_TRUE(cust1Opened());
    e2e::xdotool({QStringLiteral("mousemove"), QString::number(again.center().x()), QString::number(again.bottom() - 5)});
    ASSERT_TRUE(step("tag on the row at the next start", [&] { return rowChipRed("cust1") >= 0.006; }));
    // The photo shows from the copy the workbench kept of it.
    ASSERT_TRUE(step("kept photo shown", [&] {
        QJsonObject request = chatArea;
        request[QStringLiteral("script")] =
            QStringLiteral("(() => { const i = %1; if (i) i.scrollIntoView({block: 'center'}); return 1; })()").arg(photo);
        run->probe().ask(request);
        return photoShown(QStringLiteral("i.src.startsWith('file:')"));
    }));
    QRect shown;
    ASSERT_TRUE(step("kept photo painted", [&] {
        shown = elementOnScreen(chatArea, photo);
        return !shown.isEmpty() && e2e::shareOf(e2e::grabScreen(), shown, kParcelBox) >= 0.1;
    }));
    checkShot(QStringLiteral("shop-19-kept-photo"), again, {{shown, kParcelBox, 0.1}});

    // The to-do board lists the to-do of the day before among those to do; its "done"
    // clicked, the to-do server keeps it done and the row moves under the done ones.
    ASSERT_TRUE(clickWhenShown("to-do board button again", QStringLiteral("LeftbarTodo")));
    board[QStringLiteral("script")] = QStringLiteral("document.querySelectorAll('#pending tr.todo').length + '|'"
                                                     " + document.querySelectorAll('#done tr.todo').length");
    ASSERT_TRUE(step("to-do on the board again", [&] {
        return run->probe().ask(board).value(QStringLiteral("result")).toString() == QLatin1String("1|0");
    }));
    const QRect done = elementOnScreen(board, QStringLiteral("document.querySelector('#pending tr.todo button')"));
    ASSERT_FALSE(done.isEmpty());
    e2e::click(done.center());
    ASSERT_TRUE(step("to-do done on the board", [&] {
        return run->probe().ask(board).value(QStringLiteral("result")).toString() == QLatin1String("0|1");
    }));
    {
        devserver::HttpExchange get;
        get.method = "GET";
        EXPECT_NE(std::string::npos, standIn.answerAs("/waiter/todos", get).body.find("\"PROCESSED\""));
    }
    ASSERT_TRUE(clickWhenShown("reception button after the board", QStringLiteral("LeftbarReception")));
    ASSERT_NO_FATAL_FAILURE(quit());

    // The start after the board's done, over the same folder and a stand-in started again:
    // the to-do is done in its chat too, which shows no card for it (and so no 处理).
    ASSERT_TRUE(standIn.restart());
    ASSERT_TRUE(run->standInRestarted()) << run->error();
    ASSERT_TRUE(run->start()) << "the program's probe did not answer";
    ASSERT_TRUE(logInAgain(QStringLiteral("Agent01"), QStringLiteral("any-password")));
    ASSERT_FALSE(mainWindowShown(1).isEmpty());
    ASSERT_TRUE(examPutOff());
    ASSERT_TRUE(e2e::customerWrites(standIn, "cust1", "cust1-third", "东西到了，谢谢"));
    ASSERT_TRUE(cust1Opened());
    ASSERT_TRUE(step("message of the third start", [&] {
        QJsonObject request = chatArea;
        request[QStringLiteral("script")] = e2e::kPageText;
        return run->probe().ask(request).value(QStringLiteral("result")).toString().contains(
            QStringLiteral("东西到了，谢谢"));
    }));
    // The chat has asked for its to-do by now; a card would show within its answer's time.
    testsupport::pumpFor(testsupport::slowed(3000));
    EXPECT_FALSE(run->probe().widget(QStringLiteral("TaskTypeLbl")).value(QStringLiteral("visible")).toBool())
        << "the to-do done on the board is pending in its chat after a restart";
    // The start's last pull (the friend applications', a moment after the login) has gone out
    // before the quit, as in a day's start.
    ASSERT_TRUE(step("applications pulled", [&] { return e2e::packetsOf(standIn, "get_apply_rosters") >= 1; }));
    ASSERT_NO_FATAL_FAILURE(quit());
}

TEST_F(ShopDayE2e, AWrongPasswordIsRefusedThenThePersonalDataShowsTheAccountAndTheUpdateCheckSaysThereIsNoNewerVersion)
{
    ASSERT_TRUE(run->start()) << "the program's probe did not answer";
    const QRect login = loginWindowPlaced();
    ASSERT_FALSE(login.isEmpty());
    // The day's wrong password: the login server's refusal under the login button, the window
    // staying for the next try.
    ASSERT_TRUE(logIn(QStringLiteral("Agent01"), QString::fromLatin1(agent::kRefusedPassword)));
    QJsonObject error;
    ASSERT_TRUE(step("refusal shown", [&] {
        error = run->probe().widget(QStringLiteral("loginErrorLabel"));
        return error.value(QStringLiteral("visible")).toBool() &&
               error.value(QStringLiteral("text")).toString().endsWith(QString::fromUtf8("\n服务器：") +
                                                                        QString::fromUtf8(agent::kRefusedPasswordText));
    })) << error.value(QStringLiteral("text")).toString().toStdString();
    EXPECT_FALSE(run->probe().window(QStringLiteral("LoginDlg")).isEmpty()) << "the login window went with the refusal";
    checkShot(QStringLiteral("shop-06a-refused-password"), login, {{login, e2e::kLoginButton, 0.02}});
    ASSERT_TRUE(logIn(QStringLiteral("Agent01"), QStringLiteral("any-password")));
    const QRect main = mainWindowShown(2);
    ASSERT_FALSE(main.isEmpty());
    ASSERT_TRUE(examPutOff());
    // The avatar over the list opens the personal data, its account filled from the card.
    QJsonObject avatar;
    ASSERT_TRUE(step("avatar", [&] {
        avatar = run->probe().ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("widget")},
                                              {QStringLiteral("class"), QStringLiteral("vorq::UserHeadWidget")},
                                              {QStringLiteral("in"), QStringLiteral("vorq::ReceptionSessionTitle")}});
        return avatar.value(QStringLiteral("visible")).toBool() && !e2e::rectOf(avatar).isEmpty();
    }));
    e2e::click(e2e::rectOf(avatar).center());
    const QRect personal = dialogShown(QStringLiteral("vorq::PersonalDataDialog"));
    ASSERT_FALSE(personal.isEmpty());
    ASSERT_TRUE(step("account shown", [&] {
        return run->probe().widget(QStringLiteral("AccountEdit")).value(QStringLiteral("text")).toString() ==
               QLatin1String("agent01");
    }));
    checkShot(QStringLiteral("shop-06-personal-data"), main, {{personal, Qt::white, 0.4}});
    ASSERT_TRUE(clickInDialog("personal data closed", QStringLiteral("vorq::PersonalDataDialog"), QStringLiteral("cancleBtn")));
    ASSERT_TRUE(step("personal data gone", [&] { return windowOfClass(QStringLiteral("vorq::PersonalDataDialog")).isEmpty(); }));

    // Settings, skin, performance testing, feedback, then about.
    ASSERT_TRUE(menuEntryChosen(5));
    ASSERT_TRUE(clickWhenShown("check update", QStringLiteral("CheckUpdateZaved")));
    QRect popup;
    ASSERT_TRUE(step("no newer version", [&] {
        const QJsonObject latest = run->probe().widget(QStringLiteral("latestVersionLbl"));
        popup = e2e::rectOf(run->probe().window(QStringLiteral("UpgradePopup")));
        return latest.value(QStringLiteral("visible")).toBool() &&
               latest.value(QStringLiteral("text")).toString() == QString::fromUtf8(kLatest) && !popup.isEmpty();
    }));
    checkShot(QStringLiteral("shop-07-latest-version"), main, {{popup, Qt::white, 0.3}});
    ASSERT_TRUE(clickInDialog("version read", QStringLiteral("UpgradePopup"), QStringLiteral("closeBtn")));
    ASSERT_TRUE(step("version closed", [&] { return run->probe().window(QStringLiteral("UpgradePopup")).isEmpty(); }));
    ASSERT_TRUE(clickInDialog("about closed", QStringLiteral("vorq::AboutDialog"), QStringLiteral("closeBtn")));
    ASSERT_TRUE(step("about gone", [&] { return windowOfClass(QStringLiteral("vorq::AboutDialog")).isEmpty(); }));
    ASSERT_NO_FATAL_FAILURE(quit());
}

TEST_F(ShopDayE2e, TwoRunsSideBySideKeepTheirOwnAccounts)
{
    // Two runs of one OS user, as two scripts/run share the temporary folder, each with a
    // runtime folder of its own.
    const QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    run->shareTemporaryFolder(shared.path());
    const QRect main = startAndLogIn();
    ASSERT_FALSE(main.isEmpty());
    auto second = std::make_unique<e2e::WorkbenchRun>(standIn);
    e2e::WorkbenchRun& other = *second;
    ASSERT_TRUE(other.error().empty()) << other.error();
    other.shareTemporaryFolder(shared.path());
    ASSERT_TRUE(other.start());
    ASSERT_TRUE(step("other login window", [&] {
        return other.probe().widget(QStringLiteral("usernameEdit")).value(QStringLiteral("visible")).toBool();
    }));
    ASSERT_TRUE(other.typeLogin(QStringLiteral("Agent02"), QStringLiteral("any-password")).isEmpty());
    e2e::pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("other main window", [&] { return !other.probe().window(QStringLiteral("MainWindow")).isEmpty(); }));
    // The day is made for the other agent too: its waiting rows tell what each customer wrote.
    ASSERT_TRUE(step("other agent's rows previewed", [&] {
        for (const char* pin : {"cust1", "cust2", "cust3"}) {
            const QJsonObject row = other.probe().row(QString::fromStdString(agent::consultationID(pin)));
            if (!row.value(QStringLiteral("visible")).toBool() ||
                !row.value(QStringLiteral("text")).toString().contains(QStringLiteral("条未读")))
                return false;
        }
        return true;
    }));
    // Each tab bar names its own account only, a while after both logged in.
    const auto accounts = [](e2e::Probe& probe, const QString& pin) {
        return probe
            .ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("widget")},
                             {QStringLiteral("textStarts"), pin},
                             {QStringLiteral("in"), QStringLiteral("vorq::MultiAccountTabBar")}})
            .value(QStringLiteral("visible"))
            .toBool();
    };
    ASSERT_TRUE(step("own accounts", [&] {
        return accounts(run->probe(), QStringLiteral("agent01")) && accounts(other.probe(), QStringLiteral("agent02"));
    }));
    testsupport::pumpFor(3000);
    EXPECT_FALSE(accounts(run->probe(), QStringLiteral("agent02"))) << "the other run's account joined this tab bar";
    EXPECT_FALSE(accounts(other.probe(), QStringLiteral("agent01"))) << "this run's account joined the other's tab bar";
    EXPECT_FALSE(run->probe().window(QStringLiteral("MainWindow")).isEmpty()) << "the other run hid this window";
    // The other run's window over this one, its tab bar naming agent02 alone.
    checkShot(QStringLiteral("shop-08-two-runs"), main, {{leftBar(), kLeftBar, 0.5}});
    const QStringList unexpected = unexpectedLines(other);
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(QLatin1Char('\n')).toStdString();
    second.reset();
    ASSERT_NO_FATAL_FAILURE(quit());
}

TEST_F(ShopDayE2e, TheFirstCustomerIsCalledTextedAndSentARedPacketFromItsChat)
{
    const QRect main = startAndLogIn();
    ASSERT_FALSE(main.isEmpty());
    ASSERT_TRUE(cust1Opened());

    // The head's phone: the shop's lines from the call service over TLS, the one that
    // dials from here chosen; "Dial" places the call.
    ASSERT_TRUE(clickWhenShown("phone button", QStringLiteral("CallBtn")));
    const QRect phone = dialogShown(QStringLiteral("vorq::PhoneDialog"));
    ASSERT_FALSE(phone.isEmpty());
    checkShot(QStringLiteral("shop-09-phone"), main, {{phone, Qt::white, 0.4}});
    EXPECT_EQ(0u, callServiceAsked("call")) << "called before the dial";
    // Lines with the balances a line has, never the int's largest value.
    EXPECT_FALSE(run->probe()
                     .ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("widget")},
                                      {QStringLiteral("textStarts"), QStringLiteral("余额：2147483647")},
                                      {QStringLiteral("window"), QStringLiteral("PhoneDialog")}})
                     .value(QStringLiteral("visible"))
                     .toBool());
    const auto dialState = [&] {
        return run->probe().widget(QStringLiteral("DialStateText")).value(QStringLiteral("text")).toString();
    };
    // A customer who lets it ring: hung up while it rings.
    ASSERT_TRUE(posted("/waiter/calls", R"({"ringMs": 600000, "talkMs": 0})"));
    ASSERT_TRUE(clickInDialog("dial", QStringLiteral("PhoneDialog"), QStringLiteral("confirmBtn")));
    ASSERT_TRUE(step("call placed", [&] { return callServiceAsked("call") == 1; }));
    ASSERT_TRUE(step("calling shown", [&] { return dialState() == QStringLiteral("呼叫中"); }));
    checkShot(QStringLiteral("shop-10-calling"), main, {{phone, Qt::white, 0.4}});
    ASSERT_TRUE(clickInDialog("hang up", QStringLiteral("PhoneDialog"), QStringLiteral("cancleBtn")));
    ASSERT_TRUE(step("call cancelled", [&] { return callServiceAsked("cancelCall") == 1; }));
    // A customer who answers at once and hangs up after a moment: the call connects and ends.
    ASSERT_TRUE(posted("/waiter/calls", R"({"ringMs": 200, "talkMs": 1500})"));
    ASSERT_TRUE(clickInDialog("dial again", QStringLiteral("PhoneDialog"), QStringLiteral("confirmBtn")));
    ASSERT_TRUE(step("connected", [&] { return dialState() == QStringLiteral("已接通"); }));
    // Told ended in the dialog's own words, not as a failure with the service's code.
    ASSERT_TRUE(step("call over", [&] { return dialState() == QString::fromUtf8("通话已结束"); }));
    checkShot(QStringLiteral("shop-10b-call-over"), main, {{phone, Qt::white, 0.4}});
    EXPECT_EQ(1u, callServiceAsked("cancelCall")) << "the call that connected was cancelled";
    ASSERT_TRUE(clickInDialog("phone closed", QStringLiteral("PhoneDialog"), QStringLiteral("cancleBtn")));
    ASSERT_TRUE(step("phone gone", [&] { return windowOfClass(QStringLiteral("vorq::PhoneDialog")).isEmpty(); }));

    // The head's text message: the shop's template, sent.
    ASSERT_TRUE(clickWhenShown("text button", QStringLiteral("SendMsgBtn")));
    const QRect sms = dialogShown(QStringLiteral("vorq::MessageDialog"));
    ASSERT_FALSE(sms.isEmpty());
    ASSERT_TRUE(step("template shown", [&] {
        return run->probe()
            .ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("widget")},
                             {QStringLiteral("textStarts"), QStringLiteral("您的订单已发出")},
                             {QStringLiteral("window"), QStringLiteral("MessageDialog")}})
            .value(QStringLiteral("visible"))
            .toBool();
    }));
    checkShot(QStringLiteral("shop-11-text"), main, {{sms, Qt::white, 0.4}});
    EXPECT_EQ(0u, callServiceAsked("message")) << "texted before the send";
    ASSERT_TRUE(clickInDialog("text sent", QStringLiteral("MessageDialog"), QStringLiteral("confirmBtn")));
    ASSERT_TRUE(step("text reached the stand-in", [&] { return callServiceAsked("message") == 1; }));
    // Delivered, as the stand-in tells at once: the dialog closes by itself.
    ASSERT_TRUE(step("text delivered", [&] { return windowOfClass(QStringLiteral("vorq::MessageDialog")).isEmpty(); }));

    // The input box's red packet, open in this shop: an amount typed on its page, sent.
    ASSERT_TRUE(step("red packet open", [&] {
        return run->probe().widget(QStringLiteral("SendRedPacket")).value(QStringLiteral("visible")).toBool() &&
               run->probe().widget(QStringLiteral("SendRedPacket")).value(QStringLiteral("enabled")).toBool();
    }));
    ASSERT_TRUE(clickWhenShown("red packet button", QStringLiteral("SendRedPacket")));
    const QJsonObject page{{QStringLiteral("op"), QStringLiteral("js")},
                           {QStringLiteral("class"), QStringLiteral("QWebEngineView")},
                           {QStringLiteral("url"), QStringLiteral("send.html")}};
    const auto pageResult = [&](const QString& script) {
        QJsonObject request = page;
        request[QStringLiteral("script")] = script;
        return run->probe().ask(request).value(QStringLiteral("result"));
    };
    // Where its field rests once the page is loaded and styled: an unstyled page has it
    // elsewhere, where a click misses it.
    QRect amount;
    ASSERT_TRUE(step("red packet page", [&] {
        const QRect before = amount;
        const bool loaded = pageResult(QStringLiteral("document.readyState")).toString() == QLatin1String("complete");
        amount = loaded ? elementOnScreen(page, QStringLiteral("document.getElementById('amount')")) : QRect();
        return !amount.isEmpty() && amount == before;
    }));
    // Clicked until it has the caret: the dialog takes the keyboard a moment after it shows.
    ASSERT_TRUE(step("amount focused", [&] {
        if (pageResult(QStringLiteral("document.hasFocus() && document.activeElement === document.getElementById('amount')"))
                .toBool())
            return true;
        e2e::click(amount.center());
        testsupport::pumpFor(300);
        return false;
    }));
    e2e::typeText(QStringLiteral("8.8"));
    ASSERT_TRUE(step("amount typed", [&] {
        return pageResult(QStringLiteral("document.getElementById('amount').value")).toString() ==
               QLatin1String("8.8");
    }));
    const QRect packet = e2e::rectOf(run->probe().ask(page));
    checkShot(QStringLiteral("shop-12-red-packet"), main, {{packet, Qt::white, 0.1}});
    EXPECT_TRUE(testsupport::gatewayBodies(standIn, "sendB2CRedPacket").empty()) << "sent before the click";
    const QRect send = elementOnScreen(page, QStringLiteral("document.getElementById('send')"));
    ASSERT_FALSE(send.isEmpty());
    e2e::click(send.center());
    ASSERT_TRUE(step("red packet sent", [&] { return testsupport::gatewayBodies(standIn, "sendB2CRedPacket").size() == 1; }));
    checkShot(QStringLiteral("shop-13-red-packet-sent"), main, {{leftBar(), kLeftBar, 0.5}});
    ASSERT_NO_FATAL_FAILURE(quit());
}

TEST_F(ShopDayE2e, TheCustomerGroupIsManagedByItsOwnerAndTheWebLayoutNamesTheCustomersStillWaiting)
{
    const QRect main = startAndLogIn();
    ASSERT_FALSE(main.isEmpty());

    // cust1 answered: typed in its chat's box, sent with Enter, taken by the stand-in.
    ASSERT_TRUE(cust1Opened());
    ASSERT_TRUE(clickWhenShown("input box", QStringLiteral("TextEditBackZaved")));
    const QString reply = QStringLiteral("Let me check your parcel");
    e2e::typeText(reply);
    ASSERT_TRUE(step("reply typed", [&] {
        return run->probe().widget(QStringLiteral("TextEditBackZaved")).value(QStringLiteral("text")).toString() == reply;
    }));
    e2e::pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("reply taken", [&] {
        for (const Json::Value& packet : e2e::packetsNamed(standIn, "chat_message"))
            if (packet["body"]["content"].asString() == reply.toStdString() && packet["to"]["pin"].asString() == "cust1")
                return true;
        return false;
    }));

    // The reception's group tab: the shop's customer group, opened by a click.
    ASSERT_TRUE(clickWhenShown("group tab", QStringLiteral("GroupChat")));
    QJsonObject group;
    ASSERT_TRUE(step("group listed", [&] {
        group = run->probe().row(QStringLiteral("g1"));
        return group.value(QStringLiteral("visible")).toBool() && !e2e::rectOf(group).isEmpty();
    }));
    e2e::click(e2e::rectOf(group).center());
    ASSERT_TRUE(step("group chat head", [&] {
        return run->probe()
            .widget(QString(), QStringLiteral("老客户福利群"), QStringLiteral("QLabel"))
            .value(QStringLiteral("visible"))
            .toBool();
    }));
    // Its notice over the messages.
    ASSERT_TRUE(step("group notice", [&] {
        return run->probe()
            .ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("widget")},
                             {QStringLiteral("textStarts"), QStringLiteral("本群每周五")},
                             {QStringLiteral("window"), QStringLiteral("MainWindow")}})
            .value(QStringLiteral("visible"))
            .toBool();
    }));
    checkShot(QStringLiteral("shop-14-group"), main, {{leftBar(), kLeftBar, 0.5}});
    // The head's group info: its members.
    ASSERT_TRUE(clickWhenShown("group info", QStringLiteral("GroupDetailBtn")));
    ASSERT_TRUE(step("members shown", [&] {
        int members = 0;
        for (const QJsonValue& row : run->probe().rows(QStringLiteral("vorq::GroupDetailWidget")))
            members += row.toObject().value(QStringLiteral("visible")).toBool();
        return members >= 4;
    }));
    const QRect detail = e2e::rectOf(windowOfClass(QStringLiteral("vorq::GroupDetailWidget")));
    checkShot(QStringLiteral("shop-15-group-members"), main, {{detail, Qt::white, 0.2}});
    // The agent owns the group: it may mute everyone, and has no leaving it.
    EXPECT_FALSE(run->probe().widget(QStringLiteral("quitBtn")).value(QStringLiteral("visible")).toBool())
        << "the owner is offered to leave its group";
    const std::size_t banned = e2e::packetsOf(standIn, "group_banned_post");
    ASSERT_TRUE(clickWhenShown("mute everyone", QStringLiteral("allBanned")));
    ASSERT_TRUE(step("everyone muted", [&] {
        return e2e::packetsOf(standIn, "group_banned_post") == banned + 1 &&
               run->probe().widget(QStringLiteral("ToastText"), QStringLiteral("禁言设置成功")).value(QStringLiteral("visible")).toBool();
    }));
    // A click on the window behind it closes it, once it took the activation.
    ASSERT_TRUE(step("group info closed", [&] {
        if (windowOfClass(QStringLiteral("vorq::GroupDetailWidget")).isEmpty())
            return true;
        e2e::click(QPoint(main.left() + main.width() / 5, main.bottom() - 40));
        testsupport::pumpFor(300);
        return false;
    }));

    // The left bar's entry of the assistant 6.0, which the shop switched on: the web
    // layout with its main page.
    ASSERT_TRUE(clickWhenShown("assistant 6.0 entry", QStringLiteral("LeftbarVelmor6UpgradeBtn")));
    QJsonObject mainPage{{QStringLiteral("op"), QStringLiteral("js")},
                         {QStringLiteral("class"), QStringLiteral("QWebEngineView")},
                         {QStringLiteral("url"), QStringLiteral("/day/mainweb")},
                         {QStringLiteral("script"),
                          QStringLiteral("document.readyState === 'complete' && !!document.getElementById('classic')")}};
    QRect web;
    ASSERT_TRUE(step("main page shown", [&] {
        const QJsonObject shown = run->probe().ask(mainPage);
        web = shown.value(QStringLiteral("visible")).toBool() && shown.value(QStringLiteral("result")).toBool()
                  ? e2e::rectOf(shown)
                  : QRect();
        // The page's blue head painted across its top.
        return !web.isEmpty() &&
               e2e::shareOf(e2e::grabScreen(), QRect(web.left(), web.top(), web.width(), 20), kDayPageHead) > 0.9;
    }));
    EXPECT_FALSE(run->probe().widget(QString(), QString(), QStringLiteral("vorq::MainLeftBar")).value(QStringLiteral("visible")).toBool())
        << "the classic layout's left bar beside the web layout";
    // Its day at a glance names the customers still waiting: cust1 was answered.
    QJsonObject waiting = mainPage;
    waiting[QStringLiteral("script")] = QStringLiteral("document.getElementById('waiting').textContent");
    EXPECT_EQ(run->probe().ask(waiting).value(QStringLiteral("result")).toString(),
              QStringLiteral("2 位客户在等待回复：cust2、cust3。"));
    checkShot(QStringLiteral("shop-16-web-layout"), main, {{web, kReceptionPage, 0.2}});

    // Its "back to the classic layout": the left bar and the reception again.
    QRect classic;
    ASSERT_TRUE(step("classic button", [&] {
        classic = elementOnScreen(mainPage, QStringLiteral("document.getElementById('classic')"));
        return !classic.isEmpty();
    }));
    e2e::click(classic.center());
    ASSERT_TRUE(step("classic layout again", [&] {
        return !leftBar().isEmpty() &&
               run->probe().widget(QString(), QString(), QStringLiteral("vorq::MainLeftBar")).value(QStringLiteral("visible")).toBool() &&
               e2e::shareOf(e2e::grabScreen(), leftBar(), kLeftBar) >= 0.5;
    }));
    checkShot(QStringLiteral("shop-16b-classic-layout-again"), main, {{leftBar(), kLeftBar, 0.5}});
    ASSERT_NO_FATAL_FAILURE(quit());
}

TEST_F(ShopDayE2e, TheApplicationsToolsOpenAndTheFeedbackFormIsAnswered)
{
    const QRect main = startAndLogIn();
    ASSERT_FALSE(main.isEmpty());

    // The left bar's applications: the order tool opened from its link, with the day's orders.
    ASSERT_TRUE(clickWhenShown("applications button", QStringLiteral("LeftbarApp")));
    QJsonObject applications{{QStringLiteral("op"), QStringLiteral("js")},
                             {QStringLiteral("class"), QStringLiteral("QWebEngineView")},
                             {QStringLiteral("url"), QStringLiteral("/day/")}};
    QRect link;
    ASSERT_TRUE(step("applications page", [&] {
        link = elementOnScreen(applications, QStringLiteral("document.querySelector('a[href=\"/day/app/orders\"]')"));
        return !link.isEmpty();
    }));
    e2e::click(link.center());
    applications[QStringLiteral("url")] = QStringLiteral("/day/app/orders");
    applications[QStringLiteral("script")] = QStringLiteral("document.querySelectorAll('tr.order').length");
    QRect tool;
    ASSERT_TRUE(step("order tool", [&] {
        const QJsonObject shown = run->probe().ask(applications);
        tool = e2e::rectOf(shown);
        return shown.value(QStringLiteral("result")).toInt() == 7 && !tool.isEmpty();
    }));
    checkShot(QStringLiteral("shop-17-order-tool"), main, {{tool, kReceptionPage, 0.3}});
    // From the tools' bar above it, the parcel tracker and then the size helper, each with
    // what it shows: the parcels' steps, the chart's head and sizes.
    const struct
    {
        const char* path;
        const char* rows;
        int count;
        const char* shot;
    } others[] = {
        {"/day/app/tracking", "tr.track", 5, "shop-17b-tracking-tool"},
        {"/day/app/sizes", "#sizes tr", 5, "shop-17c-size-tool"},
    };
    for (const auto& other : others) {
        const QString path = QString::fromLatin1(other.path);
        QRect to;
        ASSERT_TRUE(step(path + " link", [&] {
            to = elementOnScreen(applications, QStringLiteral("document.querySelector('nav a[href=\"%1\"]')").arg(path));
            return !to.isEmpty();
        }));
        e2e::click(to.center());
        applications[QStringLiteral("url")] = path;
        applications[QStringLiteral("script")] =
            QStringLiteral("document.querySelectorAll('%1').length").arg(QString::fromLatin1(other.rows));
        ASSERT_TRUE(step(path + " shown", [&] {
            const QJsonObject shown = run->probe().ask(applications);
            tool = e2e::rectOf(shown);
            return shown.value(QStringLiteral("result")).toInt() == other.count && !tool.isEmpty();
        }));
        checkShot(QString::fromLatin1(other.shot), main, {{tool, kReceptionPage, 0.3}});
    }

    // The menu's feedback (its fourth entry): a description typed and submitted, the
    // service answers with thanks.
    ASSERT_TRUE(menuEntryChosen(4));
    const QJsonObject form{{QStringLiteral("op"), QStringLiteral("js")},
                           {QStringLiteral("class"), QStringLiteral("QWebEngineView")},
                           {QStringLiteral("url"), QStringLiteral("dsCode=")}};
    const auto formResult = [&](const QString& script) {
        QJsonObject request = form;
        request[QStringLiteral("script")] = script;
        return run->probe().ask(request).value(QStringLiteral("result"));
    };
    QRect text;
    ASSERT_TRUE(step("feedback form", [&] {
        const QRect before = text;
        text = formResult(QStringLiteral("document.readyState")).toString() == QLatin1String("complete")
                   ? elementOnScreen(form, QStringLiteral("document.getElementById('text')"))
                   : QRect();
        return !text.isEmpty() && text == before;
    }));
    ASSERT_TRUE(step("description focused", [&] {
        if (formResult(QStringLiteral("document.hasFocus() && document.activeElement === document.getElementById('text')"))
                .toBool())
            return true;
        e2e::click(text.center());
        testsupport::pumpFor(300);
        return false;
    }));
    e2e::typeText(QStringLiteral("quick reply search"));
    ASSERT_TRUE(step("description typed", [&] {
        return formResult(QStringLiteral("document.getElementById('text').value")).toString() ==
               QLatin1String("quick reply search");
    }));
    const QRect submit = elementOnScreen(form, QStringLiteral("document.querySelector('button[type=submit]')"));
    ASSERT_FALSE(submit.isEmpty());
    e2e::click(submit.center());
    QJsonObject answer{{QStringLiteral("op"), QStringLiteral("js")},
                       {QStringLiteral("class"), QStringLiteral("QWebEngineView")},
                       {QStringLiteral("url"), QStringLiteral("/day/feedback")},
                       {QStringLiteral("script"), e2e::kPageText}};
    QRect thanks;
    ASSERT_TRUE(step("feedback answered", [&] {
        const QJsonObject shown = run->probe().ask(answer);
        thanks = e2e::rectOf(shown);
        return shown.value(QStringLiteral("result")).toString().contains(QStringLiteral("感谢你的反馈")) && !thanks.isEmpty();
    }));
    checkShot(QStringLiteral("shop-18-feedback-answer"), QRect(QPoint(0, 0), e2e::grabScreen().size()),
              {{thanks, kReceptionPage, 0.2}});
    // Closed as the window manager closes it: the page has the keys now.
    e2e::pressKey(QStringLiteral("alt+F4"));
    ASSERT_TRUE(step("feedback closed", [&] { return windowOfClass(QStringLiteral("vorq::FeedBackDialog")).isEmpty(); }));
    ASSERT_NO_FATAL_FAILURE(quit());
}

TEST_F(ShopDayE2e, TheDataPageAgreesWithTheReceptionHeadAndTheAssistantShowsTheOpenChatsCustomerOnly)
{
    const QRect main = startAndLogIn();
    ASSERT_FALSE(main.isEmpty());

    // The plug-in column's assistant beside cust1's chat: cust1's card alone, and no control
    // beside the cards (one that would put another customer's card beside this chat).
    ASSERT_TRUE(cust1Opened());
    const QJsonObject assistant{{QStringLiteral("op"), QStringLiteral("js")},
                                {QStringLiteral("class"), QStringLiteral("QWebEngineView")},
                                {QStringLiteral("url"), QStringLiteral("/day/assistant")}};
    const auto cardsShown = [&] {
        QJsonObject request = assistant;
        request[QStringLiteral("script")] =
            QStringLiteral("Array.from(document.querySelectorAll('.customer')).filter(c => !c.hidden).map(c => c.id).join(',')"
                           " + '|' + Array.from(document.querySelectorAll('a, button, select')).filter(c => !c.closest('.customer')).length");
        return run->probe().ask(request).value(QStringLiteral("result")).toString();
    };
    ASSERT_TRUE(step("cust1's card", [&] { return cardsShown() == QLatin1String("cust1|0"); })) << cardsShown().toStdString();
    QRect row;
    ASSERT_TRUE(step("cust2 listed", [&] {
        const QJsonObject found = consultationRow("cust2");
        row = found.value(QStringLiteral("visible")).toBool() ? e2e::rectOf(found) : QRect();
        return !row.isEmpty();
    }));
    e2e::click(row.center());
    ASSERT_TRUE(step("cust2's card", [&] { return cardsShown() == QLatin1String("cust2|0"); })) << cardsShown().toStdString();
    // By the pointer: a click on the card's tag shows what the shop noted on it, another
    // hides it; a click on an order's button puts a line on the order in the chat's box.
    QJsonObject note = assistant;
    note[QStringLiteral("script")] = QStringLiteral("(() => { const n = document.getElementById('cust2-tag-0');"
                                                    " return n && !n.hidden && n.offsetHeight > 0 ? n.textContent : ''; })()");
    const auto noteShown = [&] { return run->probe().ask(note).value(QStringLiteral("result")).toString(); };
    const QRect tag = elementOnScreen(assistant, QStringLiteral("document.querySelector('#cust2 button.tag')"));
    ASSERT_FALSE(tag.isEmpty());
    EXPECT_TRUE(noteShown().isEmpty());
    e2e::click(tag.center());
    ASSERT_TRUE(step("the tag's note shown", [&] { return noteShown().startsWith(QString::fromUtf8("购前咨询：")); }));
    e2e::click(tag.center());
    ASSERT_TRUE(step("the tag's note hidden", [&] { return noteShown().isEmpty(); }));
    const QRect fill = elementOnScreen(assistant, QStringLiteral("document.querySelector('#cust2 tr.order button')"));
    ASSERT_FALSE(fill.isEmpty());
    e2e::click(fill.center());
    ASSERT_TRUE(step("the order's line in the box", [&] {
        return run->probe().widget(QStringLiteral("TextEditBackZaved")).value(QStringLiteral("text")).toString().trimmed()
               == QString::fromUtf8("您的订单 20261226-1503（无线耳机Pro 黑色）：已付款，待发货");
    }));
    // Loaded again beside the open chat, the page asks for its customer and shows cust2's
    // card again, not none and not the one its address was first opened for.
    QJsonObject reload = assistant;
    reload[QStringLiteral("script")] = QStringLiteral("document.body.dataset.told = ''; location.reload(); 'reloading'");
    ASSERT_EQ(run->probe().ask(reload).value(QStringLiteral("result")).toString(), QLatin1String("reloading"));
    const auto toldAfterReload = [&] {
        QJsonObject request = assistant;
        // Asked while the page reloads too, when it has no body yet.
        request[QStringLiteral("script")] = QStringLiteral("((document.body && document.body.dataset.told) || '')");
        return run->probe().ask(request).value(QStringLiteral("result")).toString();
    };
    ASSERT_TRUE(step("cust2's card after a reload",
                     [&] { return toldAfterReload() == QLatin1String("cust2") && cardsShown() == QLatin1String("cust2|0"); }))
        << cardsShown().toStdString();

    // The data centre's figures, each as the reception's head shows it.
    ASSERT_TRUE(clickWhenShown("data button", QStringLiteral("LeftbarData")));
    QJsonObject data{{QStringLiteral("op"), QStringLiteral("js")},
                     {QStringLiteral("class"), QStringLiteral("QWebEngineView")},
                     {QStringLiteral("url"), QStringLiteral("/day/data")},
                     {QStringLiteral("script"),
                      QStringLiteral("JSON.stringify({figures: Array.from(document.querySelectorAll('[data-key]'))"
                                     ".map(f => [f.dataset.key, f.dataset.value]), hours: Array.from("
                                     "document.querySelectorAll('#hours tr.hour')).map(r => Number(r.cells[1].textContent)),"
                                     " total: Number((document.querySelector('#hours tr.total') || {cells: [0, {}]}).cells[1]"
                                     ".textContent)})")}};
    QJsonObject shown;
    QRect page;
    ASSERT_TRUE(step("data page", [&] {
        const QJsonObject answer = run->probe().ask(data);
        shown = QJsonDocument::fromJson(answer.value(QStringLiteral("result")).toString().toUtf8()).object();
        page = e2e::rectOf(answer);
        return answer.value(QStringLiteral("visible")).toBool() && !page.isEmpty() &&
               !shown.value(QStringLiteral("figures")).toArray().isEmpty() &&
               e2e::shareOf(e2e::grabScreen(), page, kDayPageHead) >= 0.005;
    }));
    checkShot(QStringLiteral("shop-20-data"), main, {{page, kDayPageHead, 0.005}});
    const QJsonArray figures = shown.value(QStringLiteral("figures")).toArray();
    EXPECT_EQ(4, figures.size()) << QJsonDocument(shown).toJson(QJsonDocument::Compact).toStdString();
    // Back to the reception, whose head has the figures.
    ASSERT_TRUE(clickWhenShown("reception button", QStringLiteral("LeftbarReception")));
    QString consults;
    for (const QJsonValue& figure : figures) {
        const QString key = figure.toArray().at(0).toString();
        const QString value = figure.toArray().at(1).toString();
        if (key == QLatin1String("consultNum"))
            consults = value;
        EXPECT_TRUE(step("head shows " + key, [&] {
            return run->probe()
                .ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("widget")},
                                 {QStringLiteral("name"), QStringLiteral("DataNumber")},
                                 {QStringLiteral("text"), value},
                                 {QStringLiteral("in"), QStringLiteral("vorq::ReceptionCenterTop")}})
                .value(QStringLiteral("visible"))
                .toBool();
        })) << key.toStdString() << " " << value.toStdString();
    }
    // Its hours add up to the day's consultations.
    int hours = 0;
    for (const QJsonValue& count : shown.value(QStringLiteral("hours")).toArray())
        hours += count.toInt();
    EXPECT_FALSE(consults.isEmpty());
    EXPECT_EQ(consults.toInt(), hours);
    EXPECT_EQ(consults.toInt(), shown.value(QStringLiteral("total")).toInt());
    ASSERT_NO_FATAL_FAILURE(quit());

    // Its hours end with the current one on the servers' clock, never later: at 08:49 in
    // China (00:49 UTC), 06:00 to 08:00.
    const testsupport::SetClock morning(1798591740000ull);
    devserver::HttpExchange get;
    get.method = "GET";
    const std::string body = standIn.answerAs("/day/data", get).body;
    for (const char* hour : {"<td>06:00</td>", "<td>07:00</td>", "<td>08:00</td>"})
        EXPECT_NE(std::string::npos, body.find(hour)) << hour;
    EXPECT_EQ(std::string::npos, body.find("<td>09:00</td>"));
    EXPECT_EQ(std::string::npos, body.find("<td>05:00</td>"));
}

} // namespace shop_day_e2e
