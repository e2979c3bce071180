#include "RefusedWrites.h"
#include "WorkbenchTest.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/SqlRows.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "common/UrlCatcher.h"
#include "vorq_base/ImageUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/SignalCenter.h"
#include "vorq_ui/WorkbenchTimings.h"
#include "vorq_ui/title/RobotMenuWidget.h"
#include "vorq_ui/title/RobotSwitchWidget.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"

#include <json/json.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

using vorq::RobotSwitchMenu;
using vorq::RobotSwitchMenuItem;
using vorq::RobotSwitchWidget;

namespace {

Json::Value json(const std::string& text)
{
    Json::Value value;
    EXPECT_TRUE(JSONUtils::parseJSON(text, value)) << text;
    return value;
}

// The server's copy of one of the agent's settings, as another connection's change reaches
// the workbench.
void pushSetting(const char* code, const Json::Value& settings)
{
    static int sent = 0;
    Json::Value packet(Json::objectValue);
    packet["type"] = "event_message";
    packet["id"] = "robot-switch-" + std::to_string(++sent);
    packet["body"]["type"] = "tallo_set_waiter_settings";
    packet["body"]["subType"] = "tallo_set_waiter_settings_result";
    packet["body"]["data"]["settingCode"] = code;
    packet["body"]["data"]["settings"] = settings;
    testsupport::startUiWorkbench().server.push(packet);
}

bool sameIcon(const vorq::Label* label, const char* path)
{
    QPixmap expected;
    const QPixmap shown = label->pixmap(Qt::ReturnByValue);
    if (shown.isNull() || !::ImageUtils::readImage(QString::fromLatin1(path), label->width(), label->height(), expected))
        return false;
    return shown.toImage() == expected.toImage();
}

// The keys of the menu's visible rows, in order, the selected one negated.
std::vector<int> rowsOf(QWidget* menu)
{
    std::vector<int> keys;
    for (RobotSwitchMenuItem* row : menu->findChildren<RobotSwitchMenuItem*>())
        if (row->isVisibleTo(menu))
            keys.push_back(row->isSelected() ? -row->key() : row->key());
    return keys;
}

// The assistance settings the pushes change: their codes and the keys the store keeps them by.
const struct
{
    const char* code;
    const char* key;
} kAssistance[] = {{"manualAssistance", "ROBOT_ASSISTANCE_SETTINGS"},
                   {"newManualAssistance", "ROBOT_NEW_ASSISTANCE_SETTINGS"}};

// A stored setting as the push that stores it carries it: an object, or none (a null).
Json::Value storedSetting(const std::string& store, const char* key)
{
    const auto rows = testsupport::sqlRowsOnFile(
        store, std::string(R"(SELECT "textValue" FROM "DBKeyValue" WHERE "key" = ')") + key + "'");
    Json::Value value;
    if (rows.empty() || rows[0].empty() || !JSONUtils::parseJSON(rows[0][0], value) || !value.isObject())
        return Json::Value();
    return value;
}

class RobotSwitchTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        waiter = VORQCore::shareInstance()->waiterService();
        ASSERT_NE(waiter, nullptr);
        m_store = uitest::storeFile(QStringLiteral("waiter.db"));
        ASSERT_FALSE(m_store.empty()) << "no waiter store";
        for (const auto& setting : kAssistance)
            m_found.push_back(storedSetting(m_store, setting.key));
        host = std::make_unique<QWidget>();
        new QVBoxLayout(host.get());
        host->resize(300, 80);
        host->show();
    }
    // The later cases of the process (a chat's head shows the assistance switch) find the
    // assistance settings this one found.
    void TearDown() override
    {
        host.reset();
        for (std::size_t at = 0; at < m_found.size(); ++at) {
            const auto& setting = kAssistance[at];
            if (storedSetting(m_store, setting.key) == m_found[at])
                continue;
            pushSetting(setting.code, m_found[at]);
            EXPECT_TRUE(testsupport::pumpUntil(
                [&] { return storedSetting(m_store, setting.key) == m_found[at]; }, 10000))
                << setting.code << " was not put back";
        }
    }

    RobotSwitchWidget* make(int kind)
    {
        auto* s = new RobotSwitchWidget(kind, host.get());
        host->layout()->addWidget(s);
        return s;
    }
    static QString text(RobotSwitchWidget* s) { return s->findChild<vorq::Label*>(QStringLiteral("StateText"))->text(); }
    static vorq::Label* arrow(RobotSwitchWidget* s) { return s->findChild<vorq::Label*>(QStringLiteral("Arrow")); }
    static vorq::Label* icon(RobotSwitchWidget* s) { return s->findChild<vorq::Label*>(QStringLiteral("Icon")); }

    // The manual-assistance setting pushed; returns once the switch shows the text.
    static void pushAssistance(RobotSwitchWidget* s, const std::string& settings, bool visible, const char* shown)
    {
        pushSetting("manualAssistance", json(settings));
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return s->isVisible() == visible && text(s) == QLatin1String(shown); }, 15000))
            << settings << ": " << text(s).toStdString();
    }

    // The menu a click on the switch opened, null for none.
    static QPointer<QWidget> clickOpen(RobotSwitchWidget* s, bool robotMenu = false)
    {
        const auto menus = [s, robotMenu] {
            QList<QWidget*> found;
            for (QWidget* w : s->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (w->isVisible() && (robotMenu ? qobject_cast<vorq::RobotMenuWidget*>(w) != nullptr
                                                 : qobject_cast<RobotSwitchMenu*>(w) != nullptr))
                    found.append(w);
            return found;
        };
        const QList<QWidget*> before = menus();
        QTest::mouseClick(s, Qt::LeftButton);
        QPointer<QWidget> menu;
        testsupport::pumpUntil([&] {
            for (QWidget* w : menus())
                if (!before.contains(w))
                    menu = w;
            return !menu.isNull();
        }, robotMenu ? 15000 : 100);
        return menu;
    }

    static RobotSwitchMenuItem* row(QWidget* menu, int key)
    {
        for (RobotSwitchMenuItem* r : menu->findChildren<RobotSwitchMenuItem*>())
            if (r->key() == key)
                return r;
        return nullptr;
    }

    // Closed menus are hidden at once and deleted later.
    static bool closed(QPointer<QWidget>& menu)
    {
        return testsupport::pumpUntil([&] { return menu.isNull() || !menu->isVisible(); }, 15000);
    }

    static std::vector<std::string> writes(const char* code)
    {
        std::vector<std::string> sent;
        for (const Json::Value& body : testsupport::gatewayBodies(testsupport::startUiWorkbench().server,
                                                                 "talloSetWaiterSettings")) {
            const Json::Value& setting = body["settings"][0];
            if (setting["settingCode"].asString() == code)
                sent.push_back(JSONUtils::stringFromJSON(setting["settings"]));
        }
        return sent;
    }

    // Answers of the gateway's settings write from now on; null restores its own (and forgets
    // what was written).
    static void scriptWrite(const Json::Value& answer)
    {
        Json::Value script(Json::objectValue);
        script["clear"] = true;
        if (!answer.isNull())
            script["answers"]["talloSetWaiterSettings"]["json"] = answer;
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = JSONUtils::stringFromJSON(script);
        ASSERT_EQ(testsupport::startUiWorkbench().server.answerAs("/waiter/gateway", exchange).status, 200);
    }

    std::shared_ptr<WaiterService> waiter;
    std::unique_ptr<QWidget> host;

private:
    std::string m_store;
    std::vector<Json::Value> m_found;
};

TEST_F(RobotSwitchTest, EachPushShowsItsModeAndItsMenu)
{
    RobotSwitchWidget* global = make(0);
    QSignalSpy passedOn(global, &RobotSwitchWidget::sigGlobalRobotStatus);
    const struct
    {
        const char* settings;
        bool visible;
        const char* text;
        const char* icon;
        const char* arrowIcon; // nullptr: no arrow
        const char* arrowTips;
        std::vector<int> menu; // the rows a click opens, the selected one negated; empty: none
        bool passedOn;         // told to the chat heads
    } cases[] = {
        {R"({"statusCode":2,"isShow":true,"hoverTips":"auto","settingJumpUrl":"https://x.test/set"})", true, "Turn on",
         ":/svg/workbench/title_robot_open.svg", ":/svg/base/arrow_down.svg", "", {-2, 1, 3}, false},
        {R"({"statusCode":1,"isShow":true})", true, "Pause", ":/svg/workbench/title_robot_stop.svg",
         ":/svg/base/arrow_down.svg", "", {2, -1}, false},
        {R"({"statusCode":3,"isShow":true,"unauthorizedTips":"Ask the shop"})", true, "Unauthorized",
         ":/svg/workbench/title_robot_unauthorized.svg", ":/svg/base/help_grey.svg", "Ask the shop", {}, false},
        {R"({"statusCode":2,"isShow":false})", false, "Turn on", ":/svg/workbench/title_robot_open.svg",
         ":/svg/base/arrow_down.svg", "", {-2, 1}, false},
        // A setting page that is no web address gets no row.
        {R"({"statusCode":2,"isShow":true,"settingJumpUrl":"file:///etc/passwd"})", true, "Turn on",
         ":/svg/workbench/title_robot_open.svg", ":/svg/base/arrow_down.svg", "", {-2, 1}, false},
        {R"({"statusCode":5,"isShow":true,"newQvlStyle":true})", true, "Trusted mode",
         ":/svg/workbench/title_robot_open.svg", ":/svg/base/arrow_down.svg", "", {-5, 4, 1}, true},
        {R"({"statusCode":4,"isShow":true,"newQvlStyle":true})", true, "Suggestion mode",
         ":/svg/workbench/title_robot_open.svg", ":/svg/base/arrow_down.svg", "", {5, -4, 1}, true},
        {R"({"statusCode":1,"isShow":true,"newQvlStyle":true})", true, "Assistance paused",
         ":/svg/workbench/title_robot_stop.svg", ":/svg/base/arrow_down.svg", "", {5, 4, -1}, true},
        {R"({"statusCode":3,"isShow":true,"newQvlStyle":true})", true, "Unauthorized",
         ":/svg/workbench/title_robot_unauthorized.svg", nullptr, "", {}, true},
    };
    for (const auto& c : cases) {
        const int before = passedOn.count();
        pushAssistance(global, c.settings, c.visible, c.text);
        EXPECT_TRUE(sameIcon(icon(global), c.icon)) << c.settings;
        ASSERT_EQ(arrow(global)->isVisibleTo(global), c.arrowIcon != nullptr) << c.settings;
        if (c.arrowIcon) {
            EXPECT_TRUE(sameIcon(arrow(global), c.arrowIcon)) << c.settings;
            EXPECT_EQ(arrow(global)->toolTip(), QLatin1String(c.arrowTips)) << c.settings;
        }
        EXPECT_EQ(passedOn.count() - before, c.passedOn ? 1 : 0) << c.settings;
        QPointer<QWidget> menu = clickOpen(global);
        EXPECT_EQ(menu ? rowsOf(menu) : std::vector<int>(), c.menu) << c.settings;
        if (menu && RobotSwitchWidget::isNewStyle()) {
            EXPECT_NE(menu->findChild<vorq::Label*>(QStringLiteral("Help")), nullptr) << c.settings;
        }
        delete menu;
    }
}

TEST_F(RobotSwitchTest, ItemMenuModeOpensTheRobotMenuAndSwitchesItsItem)
{
    RobotSwitchWidget* global = make(0);
    pushAssistance(global, R"({"statusCode":2,"isShow":true,"hoverTips":"kept","settingJumpUrl":"https://x.test/k"})",
                   true, "Turn on");
    const char* items = R"({"itemSettings":[{"itemCode":"tallo","titleName":"Tallo","statusCode":2},
                                            {"itemCode":"other","titleName":"Other","statusCode":1}]})";
    for (int total : {3, 1}) {
        Json::Value setting = json(items);
        setting["totalStatus"] = total;
        pushSetting("newManualAssistance", setting);
        const char* shown = total == 3 ? "Unauthorized" : "Pause";
        ASSERT_TRUE(testsupport::pumpUntil([&] { return text(global) == QLatin1String(shown); }, 15000));
        // Unauthorized still offers the items behind its down arrow.
        EXPECT_TRUE(sameIcon(arrow(global), ":/svg/base/arrow_down.svg")) << total;
        QPointer<QWidget> menu = clickOpen(global, true);
        ASSERT_FALSE(menu.isNull()) << total;
        EXPECT_EQ(menu->findChildren<vorq::RobotMenuItem*>().size(), 2) << total;
        EXPECT_TRUE(rowsOf(menu).empty());
        if (total == 1) {
            const std::size_t before = writes("newManualAssistance").size();
            for (vorq::RobotMenuItem* item : menu->findChildren<vorq::RobotMenuItem*>())
                if (item->robotMenuItem().itemCode == QLatin1String("other"))
                    QTest::mouseClick(item, Qt::LeftButton);
            EXPECT_TRUE(closed(menu));
            ASSERT_TRUE(testsupport::pumpUntil([&] { return writes("newManualAssistance").size() == before + 1; },
                                               15000));
            EXPECT_EQ(writes("newManualAssistance").back(), R"({"itemCode":"other"})");
            ASSERT_TRUE(testsupport::pumpUntil([&] { return text(global) == QLatin1String("Turn on"); }, 15000));
        }
        delete menu;
    }
    // Out of item mode again: the tips and the setting page the item pushes left alone.
    pushSetting("newManualAssistance", json("{}"));
    pushAssistance(global, R"({"statusCode":1,"isShow":true})", true, "Pause");
    QPointer<QWidget> menu = clickOpen(global);
    ASSERT_FALSE(menu.isNull());
    EXPECT_EQ(rowsOf(menu), (std::vector<int> {2, -1}));
    delete menu;
}

TEST_F(RobotSwitchTest, MenuChoicesSendTheirStatusAndAnswersAreShown)
{
    RobotSwitchWidget* global = make(0);
    QSignalSpy passedOn(global, &RobotSwitchWidget::sigGlobalRobotStatus);
    QSignalSpy plugins(vorq::SignalCenter::instance(), &vorq::SignalCenter::sigOpenRightPlugin);
    pushAssistance(global, R"({"statusCode":5,"isShow":true,"newQvlStyle":true})", true, "Trusted mode");
    const auto choose = [&](int key) {
        QPointer<QWidget> menu = clickOpen(global);
        ASSERT_FALSE(menu.isNull()) << key;
        ASSERT_NE(row(menu, key), nullptr) << key;
        QTest::mouseClick(row(menu, key), Qt::LeftButton);
        EXPECT_TRUE(closed(menu)) << key;
    };
    // The current row sends nothing: the next request is the only one.
    const std::size_t before = writes("manualAssistance").size();
    choose(5);
    passedOn.clear();
    choose(4);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return text(global) == QLatin1String("Suggestion mode"); }, 15000));
    ASSERT_EQ(writes("manualAssistance").size(), before + 1);
    EXPECT_EQ(writes("manualAssistance").back(), R"({"statusCode":4})");
    // The chat heads hear of the agent's own change.
    ASSERT_EQ(passedOn.count(), 1);
    EXPECT_EQ(passedOn.at(0).at(0).toInt(), 4);
    EXPECT_EQ(plugins.count(), 0);

    // A refusal without a message: the dialog, the display as it was.
    scriptWrite(json(R"({"code":"0","subCode":"0","body":[{"resultCode":"7","resultMsg":""}]})"));
    choose(1);
    QPointer<vorq::CommonTipDialog> dialog;
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !(dialog = global->findChild<vorq::CommonTipDialog*>()).isNull(); },
                                       15000));
    EXPECT_EQ(dialog->size(), vorq::DpiTool::scaleDefault(QSize(440, 220)));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("CommonTipText"))->text(),
              QStringLiteral("Setting failed. Try again later"));
    EXPECT_EQ(text(global), QStringLiteral("Suggestion mode"));
    EXPECT_EQ(global->globalStatus(), 4);
    delete dialog;

    // A success that names a plug-in opens it, once per answer.
    scriptWrite(json(R"({"code":"0","subCode":"0","body":[{"resultCode":"0","resultMsg":"ok",
                         "pluginInfo":{"pluginType":2,"pluginId":"plug-9"}}]})"));
    choose(1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return plugins.count() == 1; }, 15000));
    EXPECT_EQ(plugins.at(0).at(0).toInt(), 2);
    EXPECT_EQ(plugins.at(0).at(1).toString(), QStringLiteral("plug-9"));
    EXPECT_EQ(text(global), QStringLiteral("Assistance paused"));
    testsupport::pumpFor(100);
    EXPECT_EQ(plugins.count(), 1);
    scriptWrite(Json::Value());

    // The classic setting row opens web addresses in the browser.
    UrlCatcher urls({QStringLiteral("https")});
    pushAssistance(global, R"({"statusCode":2,"isShow":true,"settingJumpUrl":"https://x.test/set"})", true, "Turn on");
    const std::size_t sentBefore = writes("manualAssistance").size();
    choose(3);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !urls.opened.isEmpty(); }, 15000));
    EXPECT_TRUE(urls.opened.front().toString().contains(QStringLiteral("x.test/set")));
    EXPECT_EQ(writes("manualAssistance").size(), sentBefore);
}

TEST_F(RobotSwitchTest, SessionSwitchFollowsTheAccountAndItsOwnSession)
{
    RobotSwitchWidget* global = make(0);
    pushAssistance(global, R"({"statusCode":4,"isShow":true,"newQvlStyle":true})", true, "Suggestion mode");
    RobotSwitchWidget* session = make(1);
    EXPECT_FALSE(session->isVisible());
    session->setGlobalStatus(4);
    EXPECT_TRUE(session->isVisible());
    EXPECT_EQ(text(session), QStringLiteral("Suggestion mode"));
    // Not more automatic than the account, and no help in the session's title.
    QSignalSpy chosen(session, &RobotSwitchWidget::sigSessionRobotStatus);
    QPointer<QWidget> menu = clickOpen(session);
    ASSERT_FALSE(menu.isNull());
    EXPECT_EQ(rowsOf(menu), (std::vector<int> {-4, 1}));
    EXPECT_EQ(menu->findChild<vorq::Label*>(QStringLiteral("Help")), nullptr);
    QTest::mouseClick(row(menu, 1), Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(closed(menu));

    // The chat head sends it; the server's copy then comes back to the session observer.
    session->switchSessionStatus("sid-1", "customer-1", 1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return text(session) == QLatin1String("Assistance paused"); }, 15000));
    const Json::Value sent =
        testsupport::gatewayBodies(testsupport::startUiWorkbench().server, "talloSetWaiterSettings").back();
    EXPECT_EQ(sent["settings"][0]["settingCode"].asString(), "sessionManualAssistance");
    EXPECT_EQ(sent["ext"]["sessionId"].asString(), "sid-1");
    session->setGlobalStatus(5);
    EXPECT_EQ(text(session), QStringLiteral("Trusted mode"));
    session->setGlobalStatus(4);
    waiter->queryRobotSessionStatus("sid-1", "customer-1");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return text(session) == QLatin1String("Assistance paused"); }, 15000));
    // A session without its own mode shows the account's.
    waiter->queryRobotSessionStatus("sid-2", "customer-2");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return text(session) == QLatin1String("Suggestion mode"); }, 15000));

    // Expired: greyed, no menu; back to normal after.
    session->setDisabledState(true);
    auto* state = session->findChild<vorq::Label*>(QStringLiteral("StateText"));
    EXPECT_EQ(state->property("state").toString(), QStringLiteral("disable"));
    EXPECT_FALSE(arrow(session)->isVisibleTo(session));
    EXPECT_TRUE(sameIcon(icon(session), ":/svg/workbench/title_robot_open_disable.svg"));
    EXPECT_TRUE(clickOpen(session).isNull());
    session->setDisabledState(false);
    EXPECT_EQ(state->property("state").toString(), QStringLiteral("normal"));
    EXPECT_TRUE(sameIcon(icon(session), ":/svg/workbench/title_robot_open.svg"));
    // While the account's assistance is off the session switch stays hidden and cannot be greyed.
    session->setGlobalStatus(1);
    EXPECT_FALSE(session->isVisible());
    session->setDisabledState(true);
    session->setGlobalStatus(4);
    EXPECT_EQ(state->property("state").toString(), QStringLiteral("normal"));
    EXPECT_FALSE(clickOpen(session).isNull());
    delete session->findChild<RobotSwitchMenu*>();

    // Offline: the account's switch greyed, the sessions hidden, pushes passed on but not shown.
    QSignalSpy offline(global, &RobotSwitchWidget::sigOffline);
    QSignalSpy passedOn(global, &RobotSwitchWidget::sigGlobalRobotStatus);
    global->setOfflineState(true);
    EXPECT_EQ(offline.count(), 1);
    global->setOfflineState(true);
    EXPECT_EQ(offline.count(), 1);
    EXPECT_EQ(global->findChild<vorq::Label*>(QStringLiteral("StateText"))->property("state").toString(),
              QStringLiteral("disable"));
    session->hideWhenOffline();
    EXPECT_FALSE(session->isVisible());
    EXPECT_TRUE(clickOpen(global).isNull());
    pushSetting("manualAssistance", json(R"({"statusCode":5,"isShow":true,"newQvlStyle":true})"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return passedOn.count() == 1; }, 15000));
    EXPECT_EQ(passedOn.at(0).at(0).toInt(), 5);
    EXPECT_EQ(global->globalStatus(), 4);
    EXPECT_EQ(text(global), QStringLiteral("Suggestion mode"));
    global->setOfflineState(false);
    EXPECT_EQ(offline.count(), 2);
    EXPECT_EQ(global->findChild<vorq::Label*>(QStringLiteral("StateText"))->property("state").toString(),
              QStringLiteral("normal"));
    EXPECT_EQ(text(global), QStringLiteral("Suggestion mode"));
}

TEST_F(RobotSwitchTest, TrustedReplyByDefaultOnlyWithoutAChoiceOfTheServer)
{
    vorq::WorkbenchTimings timings = vorq::WorkbenchTimings::current();
    timings.trustedDefaultDelay = 50;
    vorq::WorkbenchTimings::set(timings);
    RobotSwitchWidget* global = make(0);
    // An empty copy is the store before the server's first answer.
    const struct
    {
        const char* settings;
        int status;
        bool sent;
    } cases[] = {
        {R"({"statusCode":1,"isShow":true,"newQvlStyle":true})", 1, false},
        {R"({"statusCode":4,"isShow":true,"newQvlStyle":true})", 4, false},
        {R"({"statusCode":5,"isShow":true,"newQvlStyle":true})", 5, false},
        {"", 0, false},
        {R"({"statusCode":0})", 0, false},
        {R"({"statusCode":0,"newQvlStyle":true})", 0, true},
    };
    for (const auto& c : cases) {
        // A different status first, so that the wait below sees this row's push land.
        pushSetting("manualAssistance", json(R"({"statusCode":2,"isShow":true})"));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return global->globalStatus() == 2; }, 15000));
        pushSetting("manualAssistance", *c.settings ? json(c.settings) : Json::Value(""));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return global->globalStatus() == c.status; }, 15000)) << c.settings;
        const std::size_t before = writes("manualAssistance").size();
        global->scheduleTrustedDefault();
        if (c.sent) {
            ASSERT_TRUE(testsupport::pumpUntil([&] { return writes("manualAssistance").size() > before; }, 15000));
            EXPECT_EQ(writes("manualAssistance").back(), R"({"statusCode":5})");
            ASSERT_TRUE(testsupport::pumpUntil([&] { return global->globalStatus() == 5; }, 15000));
        }
        testsupport::pumpFor(300);
        EXPECT_EQ(writes("manualAssistance").size(), before + (c.sent ? 1 : 0)) << c.settings;
    }
}

// A login whose settings answer the stand-in holds, the server holding the agent's
// "Close Assistance"; the store still has the new-style "no mode" an earlier run left.
class RobotSwitchStaleCopyTest : public RobotSwitchTest
{
protected:
    static constexpr const char* kHold = "robot-settings";

    void SetUp() override
    {
        const std::string& error = startWorkbench([](testsupport::UiWorkbench& made) {
                                       // Run late, after another case's login: the case skips.
                                       if (!VORQCore::shareInstance()->getToken().empty())
                                           return std::string();
                                       Json::Value entry(Json::objectValue);
                                       entry["settingCode"] = "manualAssistance";
                                       entry["settings"] = json(R"({"statusCode":1,"isShow":true,"newQvlStyle":true})");
                                       Json::Value answer(Json::objectValue);
                                       answer["code"] = "0";
                                       answer["subCode"] = "0";
                                       answer["body"].append(entry);
                                       Json::Value script(Json::objectValue);
                                       script["answers"]["talloGetWaiterSettings"]["json"] = answer;
                                       script["answers"]["talloGetWaiterSettings"]["hold"] = kHold;
                                       devserver::HttpExchange exchange;
                                       exchange.method = "POST";
                                       exchange.body = JSONUtils::stringFromJSON(script);
                                       if (made.server.answerAs("/waiter/gateway", exchange).status != 200)
                                           return std::string("the settings answer could not be held");
                                       held = true;
                                       return std::string();
                                   }).error;
        ASSERT_TRUE(error.empty()) << error;
        if (!held)
            GTEST_SKIP() << "another case started this process's workbench; run this one alone";
        RobotSwitchTest::SetUp();
    }
    void TearDown() override
    {
        standIn().release(kHold);
        RobotSwitchTest::TearDown();
        // The login took the scripted settings answer: the cases after this one meet the
        // agent logged in over the stand-in's own.
        if (held) {
            forgetScriptedAnswers();
            loginAgain();
        }
    }

    static bool held;
};

bool RobotSwitchStaleCopyTest::held = false;

TEST_F(RobotSwitchStaleCopyTest, AStoredNoModeWaitsForTheServersAnswerOfThisSession)
{
    vorq::WorkbenchTimings timings = vorq::WorkbenchTimings::current();
    timings.trustedDefaultDelay = 50;
    vorq::WorkbenchTimings::set(timings);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return standIn().heldAnswers(kHold) > 0; }, 15000))
        << "the login asks for the settings";
    const std::string waiterStore = uitest::storeFile("waiter.db");
    ASSERT_FALSE(waiterStore.empty());
    testsupport::sqlExecOnFile(waiterStore, R"(INSERT OR REPLACE INTO "DBKeyValue" ("key","intValue","textValue") )"
                                            R"(VALUES ('ROBOT_ASSISTANCE_SETTINGS',0,)"
                                            R"('{"statusCode":0,"isShow":true,"newQvlStyle":true}');)");
    RobotSwitchWidget* global = make(0);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return RobotSwitchWidget::isNewStyle(); }, 15000));
    global->scheduleTrustedDefault();
    testsupport::pumpFor(500);
    EXPECT_TRUE(writes("manualAssistance").empty()) << "a copy of an earlier run is no answer of the server";

    standIn().release(kHold);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return global->globalStatus() == 1; }, 15000)) << global->globalStatus();
    testsupport::pumpFor(300);
    EXPECT_TRUE(writes("manualAssistance").empty()) << "the agent's choice stays";
    EXPECT_EQ(global->globalStatus(), 1);
}

TEST_F(RobotSwitchTest, OversizedAndBrokenSettingsAreShownBounded)
{
    RobotSwitchWidget* global = make(0);
    Json::Value setting = json(R"({"statusCode":3,"isShow":true})");
    setting["unauthorizedTips"] = std::string(50000, 't');
    setting["hoverTips"] = std::string(50000, 'h');
    pushSetting("manualAssistance", setting);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return global->isVisible() && arrow(global)->isVisibleTo(global); }, 15000));
    EXPECT_LE(arrow(global)->toolTip().size(), 500);
    EXPECT_GT(arrow(global)->toolTip().size(), 0);
    // An assistance setting that is no object reads as none: hidden.
    pushSetting("manualAssistance", Json::Value("not json {"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !global->isVisible(); }, 15000));
    // Ten thousand items: the robot menu shows a bounded part.
    Json::Value items = json(R"({"totalStatus":2,"itemSettings":[]})");
    for (int i = 0; i < 10000; ++i) {
        Json::Value item(Json::objectValue);
        item["itemCode"] = "item-" + std::to_string(i);
        item["titleName"] = "Item " + std::to_string(i);
        item["statusCode"] = 1;
        items["itemSettings"].append(item);
    }
    pushSetting("newManualAssistance", items);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return global->isVisible() && text(global) == QLatin1String("Turn on"); },
                                       15000));
    QPointer<QWidget> menu = clickOpen(global, true);
    ASSERT_FALSE(menu.isNull());
    EXPECT_LE(menu->findChildren<vorq::RobotMenuItem*>().size(), 50);
    delete menu;
}

// Placement needs a window system: the cases run under the virtual X server.
class RealWindowsRobotSwitchTest : public RobotSwitchTest
{
};

TEST_F(RealWindowsRobotSwitchTest, MenusOpenBelowTheSwitch)
{
    host->move(200, 150);
    RobotSwitchWidget* global = make(0);
    for (const char* settings : {R"({"statusCode":5,"isShow":true,"newQvlStyle":true})",
                                 R"({"statusCode":2,"isShow":true})"}) {
        pushSetting("manualAssistance", json(settings));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return global->isVisible() && arrow(global)->isVisible(); }, 15000));
        testsupport::pumpFor(100);
        QPointer<QWidget> menu = clickOpen(global);
        ASSERT_FALSE(menu.isNull()) << settings;
        EXPECT_TRUE(menu->isWindow());
        EXPECT_EQ(menu->pos(), global->mapToGlobal(QPoint(-10, global->height()))) << settings;
        delete menu;
        pushSetting("manualAssistance", json(R"({"statusCode":1,"isShow":false})"));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !global->isVisible(); }, 15000));
    }
}

class RobotSwitchGoldenTest : public testsupport::InEachLanguage, public RobotSwitchTest
{
    // What a check of the language leaves out: the server's tip of an unauthorised robot.
    const testsupport::GivenTexts m_given{QStringList{QStringLiteral("Ask the shop")}};
};

TEST_P(RobotSwitchGoldenTest, SwitchLooks)
{
    const QString name = QStringLiteral("robot_switch_%1").arg(GetParam().dpi);
    const testsupport::GoldenResult result =
        testsupport::matchesGolden(QStringLiteral(VORQ_UI_TESTS_DIR "/goldens"), name, GetParam().dpi, "geekblue", [] {
            auto* panel = new QWidget;
            panel->setObjectName(QStringLiteral("GoldenPanel"));
            panel->setStyleSheet(QStringLiteral("#GoldenPanel { background: #FFFFFF; }"));
            auto* column = new QVBoxLayout(panel);
            // Each switch in turn the one the waiter tells, shown with its own push.
            const struct
            {
                const char* settings;
                const char* text;
            } looks[] = {
                {R"({"statusCode":5,"isShow":true,"newQvlStyle":true})", "Trusted Assistance"},
                {R"({"statusCode":4,"isShow":true,"newQvlStyle":true})", "Recommend Assistance"},
                {R"({"statusCode":1,"isShow":true,"newQvlStyle":true})", "Assistance Stopped"},
                {R"({"statusCode":3,"isShow":true,"newQvlStyle":true,"unauthorizedTips":"Ask the shop"})",
                 "Unauthorized"},
            };
            for (const auto& look : looks) {
                auto* s = new RobotSwitchWidget(0, panel);
                column->addWidget(s, 0, Qt::AlignLeft);
                pushSetting("manualAssistance", json(look.settings));
                EXPECT_TRUE(testsupport::pumpUntil(
                    [&] {
                        return !s->isHidden()
                               && text(s) == QCoreApplication::translate("vorq::RobotSwitchWidget", look.text);
                    },
                    15000))
                    << look.settings;
            }
            auto* expired = new RobotSwitchWidget(1, panel);
            column->addWidget(expired, 0, Qt::AlignLeft);
            expired->setGlobalStatus(5);
            expired->setDisabledState(true);
            return panel;
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

TEST_P(RobotSwitchGoldenTest, ModelMenu)
{
    const QString name = QStringLiteral("robot_model_menu_%1").arg(GetParam().dpi);
    const testsupport::GoldenResult result =
        testsupport::matchesGolden(QStringLiteral(VORQ_UI_TESTS_DIR "/goldens"), name, GetParam().dpi, "geekblue", [] {
            RobotSwitchMenu* menu = RobotSwitchMenu::modelMenu(0, 4, 0, nullptr);
            menu->layout()->setSizeConstraint(QLayout::SetFixedSize);
            return menu;
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, RobotSwitchGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace
