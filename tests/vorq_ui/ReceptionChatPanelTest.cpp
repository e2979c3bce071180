// The reception chat panel following the session the session service switches to: the
// quick-switch rule, the accepted kinds, what a switch pushes into the message page and in
// which order, the observers it keeps, and the stored heights of its three parts.
#include "ReceptionChatPanelTest.h"

#include "agent/AgentChat.h"
#include "common/BrowserEngine.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/plugin/PluginResponse.h"
#include "vorq_cef_business/reception/ReceptResponse.h"
#include "vorq_cef_common/CefCommon.h"
#include "vorq_cef_core/CefSetting.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/NoticeTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/reception/chat/ReceptionChatAreaHeadWidget.h"
#include "vorq_ui/reception/chat/ReceptionChatAreaWidget.h"
#include "vorq_ui_base/DpiTool.h"

#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QTimer>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitterHandle>
#include <QTest>

#include <algorithm>
#include <climits>

using namespace vorq;

std::string pluginRawRequest(const char* pin, const char* content)
{
    Json::Value message(Json::objectValue);
    message["type"] = "chat_message";
    message["to"]["app"] = "im.customer";
    message["to"]["pin"] = pin;
    message["body"]["type"] = "text";
    message["body"]["content"] = content;
    Json::Value request(Json::objectValue);
    request["msg"] = JSONUtils::stringFromJSON(message);
    return JSONUtils::stringFromJSON(request);
}

void ReceptionChatPanelTest::SetUp()
{
    ReceptionEditBoxTest::SetUp();
    CefSetting engine = CefCommon::Instance()->GetCefSetting();
    m_homeDomainBefore = engine.GetHomeDomain();
    engine.SetHomeDomain(QStringLiteral("zorvan.com"));
    CefCommon::Instance()->SetCefSetting(engine);
}

void ReceptionChatPanelTest::TearDown()
{
    m_panel.reset();
    VORQBrowser::Instance()->SetCefViewMap(QStringLiteral("reception_frame_webview"), nullptr);
    VORQBrowser::Instance()->SetCefViewMap(QStringLiteral("history_frame_webview"), nullptr);
    CefSetting engine = CefCommon::Instance()->GetCefSetting();
    engine.SetHomeDomain(m_homeDomainBefore);
    CefCommon::Instance()->SetCefSetting(engine);
    ReceptionEditBoxTest::TearDown();
}

ReceptionChatPanelWidget* ReceptionChatPanelTest::makePanel()
{
    QSignalSpy mounted(VORQCefBusiness::Instance(), &VORQCefBusiness::SigPlugDidMount);
    m_panel = std::make_unique<ReceptionChatPanelWidget>();
    std::shared_ptr<uint64_t> tick = m_tick;
    m_panel->setClock([tick] { return *tick; });
    // The message area registered its own view: the pushes are to be read here instead.
    VORQBrowser::Instance()->SetCefViewMap(QStringLiteral("reception_frame_webview"), &m_receptionPage);
    // A page of its own, told nothing yet, as a page that just mounted.
    VORQCefBusiness::Instance()->GetReceptResponse()->onReceptFrameMounted();
    m_panel->resize(360, 760);
    m_panel->show();
    // With the engine running (an earlier case of the process started it) the area's own
    // page loads, and once mounted it is given the current session again: the case's
    // switches come after that, not among it.
    if (testsupport::browserEngineStarted()) {
        EXPECT_TRUE(testsupport::pumpUntil(
            [&] {
                for (const QList<QVariant>& page : mounted)
                    if (page.value(0).toString() == QLatin1String("reception_frame_webview"))
                        return true;
                return false;
            },
            30000))
            << "the area's message page never mounted";
    }
    return m_panel.get();
}

std::vector<Json::Value> ReceptionChatPanelTest::pushes(const std::string& type) const
{
    std::vector<Json::Value> found;
    for (const Json::Value& push : m_receptionPage.pushes())
        if (push["type"].asString() == type)
            found.push_back(push);
    return found;
}

int ReceptionChatPanelTest::switchesTo(const std::string& pin) const
{
    int count = 0;
    for (const Json::Value& push : pushes("change_session"))
        count += push["body"]["pin"].asString() == pin;
    return count;
}

std::vector<Json::Value> ReceptionChatPanelTest::chatMessagesSent()
{
    std::vector<Json::Value> out;
    for (const Json::Value& packet : standIn().received())
        if (packet["type"].asString() == "chat_message")
            out.push_back(packet);
    return out;
}

namespace chatpanelswitchtest {

// After a quiet spell A, B and C come 100 ms apart: A switches at once, B's delay finds C
// pending and does nothing, C switches once its own delay is over.
TEST_F(ReceptionChatPanelTest, AQuickRunSwitchesTheFirstAtOnceAndOnlyTheLastAfterItsDelay)
{
    ReceptionChatPanelWidget* panel = makePanel();
    panel->doSwitchSession(agent::consultationInfo("runa"), QString(), 0, QString());
    EXPECT_EQ(panel->currentSession().pin, QStringLiteral("runa"));
    EXPECT_EQ(switchesTo("runa"), 1);
    EXPECT_FALSE(panel->chatId().empty());

    advance(100);
    panel->doSwitchSession(agent::consultationInfo("runb"), QString(), 0, QString());
    advance(100);
    QElapsedTimer sinceC;
    sinceC.start();
    panel->doSwitchSession(agent::consultationInfo("runc"), QString(), 0, QString());
    EXPECT_EQ(panel->currentSession().pin, QStringLiteral("runa"));

    ASSERT_TRUE(testsupport::pumpUntil([&] { return switchesTo("runc") == 1; }, 5000));
    // A timer of 200 ms fires no sooner than Qt's coarse timers allow (5 % early).
    EXPECT_GE(sinceC.elapsed(), 190);
    EXPECT_EQ(panel->currentSession().pin, QStringLiteral("runc"));
    testsupport::pumpFor(300);
    EXPECT_EQ(switchesTo("runb"), 0);
    EXPECT_EQ(switchesTo("runc"), 1);
}

// A, B and A again, each within 300 ms of the one before and the first within 300 ms of an
// earlier request: both delays of A find A pending, B's finds it changed.
TEST_F(ReceptionChatPanelTest, BackToTheFirstCustomerSwitchesToItTwiceAndNeverToTheSecond)
{
    ReceptionChatPanelWidget* panel = makePanel();
    panel->doSwitchSession(agent::consultationInfo("abaearlier"), QString(), 0, QString());
    for (const char* pin : {"abaone", "abatwo", "abaone"}) {
        advance(100);
        panel->doSwitchSession(agent::consultationInfo(pin), QString(), 0, QString());
    }
    EXPECT_EQ(panel->currentSession().pin, QStringLiteral("abaearlier"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return switchesTo("abaone") == 2; }, 5000));
    testsupport::pumpFor(300);
    EXPECT_EQ(switchesTo("abaone"), 2);
    EXPECT_EQ(switchesTo("abatwo"), 0);
    EXPECT_EQ(panel->currentSession().pin, QStringLiteral("abaone"));
}

// Consultations and group chats switch; other kinds change nothing.
TEST_F(ReceptionChatPanelTest, OnlyConsultationsAndGroupChatsAreAccepted)
{
    struct Case
    {
        int sessionType;
        int ownerType;
        bool accepted;
    };
    const Case cases[] = {{4, 0, true}, {2, 2, true}, {1, 0, false}, {2, 1, false}, {2, 0, false}, {0, 0, false}};
    ReceptionChatPanelWidget* panel = makePanel();
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.sessionType << ", owner " << c.ownerType);
        QSessionInfo session = agent::consultationInfo("kind" + std::to_string(index++));
        session.sessionType = c.sessionType;
        session.ownerType = c.ownerType;
        const std::size_t before = m_receptionPage.pushes().size();
        // Each after a quiet spell, so that an accepted one switches at once.
        advance(1000);
        panel->doSwitchSession(session, QString(), 0, QString());
        EXPECT_EQ(panel->currentSession().pin == session.pin, c.accepted);
        EXPECT_EQ(m_receptionPage.pushes().size() > before, c.accepted);
    }
}

// What one switch tells the message page, in its order, and what the plug-ins' session
// item holds afterwards; the next switch tells the session and the customer again, and the
// agent, the font and the common settings only once the page mounted anew.
TEST_F(ReceptionChatPanelTest, ASwitchTellsThePageTheSessionTheAgentAndTheCustomerInOrder)
{
    ReceptionChatPanelWidget* panel = makePanel();
    const auto told = [&](const char* pin) {
        advance(1000);
        testsupport::pumpFor(50);
        m_receptionPage.scripts.clear();
        panel->doSwitchSession(agent::consultationInfo(pin), QString(), 0, QString());
        std::vector<std::string> seen;
        for (const Json::Value& push : m_receptionPage.pushes()) {
            std::string label = push["type"].asString();
            const Json::Value& body = push["body"];
            for (const char* part : {"waiter", "font", "common", "customer"})
                if (body.isMember(part))
                    label += std::string(" ") + part;
            if (label != "first_page_msg")
                seen.push_back(label);
        }
        return seen;
    };
    const std::vector<std::string> all = {"clean_msg", "change_session", "update_user waiter",
                                          "update_user font", "update_user common", "update_user customer"};
    EXPECT_EQ(told("orderly"), all);
    const Json::Value customer = pushes("update_user").back()["body"]["customer"];
    EXPECT_EQ(customer["pin"].asString(), "orderly");
    EXPECT_EQ(customer["name"].asString(), "orderly");
    EXPECT_EQ(customer["sid"].asString(), "");

    const PluginSessionItem& item = VORQCefBusiness::Instance()->GetPluginResponse()->sessionItem();
    EXPECT_EQ(item.customerPin, QStringLiteral("orderly"));
    EXPECT_EQ(item.chatId, panel->chatId());
    // The first page of the new chat comes after the session it belongs to.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !pushes("first_page_msg").empty(); }, 10000));

    EXPECT_EQ(told("orderlytwo"),
              (std::vector<std::string>{"clean_msg", "change_session", "update_user customer"}));
    VORQCefBusiness::Instance()->GetReceptResponse()->onReceptFrameMounted();
    EXPECT_EQ(told("orderly"), all);
}

// Back to a chat shown before with nothing new: the switch itself shows the page the chat
// showed, after the session and the people it is between, and the chat logic's page, the
// same, is not sent again. A session with a newer last message waits for the chat logic.
TEST_F(ReceptionChatPanelTest, AChatOpenedAgainWithNothingNewShowsItsPageInTheSwitchAndOnce)
{
    ReceptionChatPanelWidget* panel = makePanel();
    const auto open = [&](const QSessionInfo& session) {
        advance(1000);
        testsupport::pumpFor(50);
        m_receptionPage.scripts.clear();
        panel->doSwitchSession(session, QString(), 0, QString());
    };
    const auto firstPages = [&] { return pushes("first_page_msg"); };
    const QSessionInfo again = agent::consultationInfo("againone");
    open(again);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !firstPages().empty(); }, 10000));
    const Json::Value shown = firstPages().front()["body"];
    open(agent::consultationInfo("againtwo"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !firstPages().empty(); }, 10000));

    open(again);
    std::vector<std::string> types;
    for (const Json::Value& push : m_receptionPage.pushes())
        types.push_back(push["type"].asString() + (push["body"].isMember("customer") ? " customer" : ""));
    ASSERT_EQ(firstPages().size(), 1u) << "the switch showed no page of its own";
    EXPECT_EQ(firstPages().front()["body"], shown);
    const auto kept = std::find(types.begin(), types.end(), "first_page_msg");
    EXPECT_NE(std::find(types.begin(), kept, "update_user customer"), kept) << "the page came before the customer";
    testsupport::pumpFor(500);
    EXPECT_EQ(firstPages().size(), 1u) << "the same page was sent twice";

    open(agent::consultationInfo("againtwo"));
    ASSERT_EQ(firstPages().size(), 1u);
    QSessionInfo newer = again;
    newer.lastTimestamp = again.lastTimestamp + 60000;
    newer.lastMsg = QStringLiteral("a newer message");
    open(newer);
    EXPECT_TRUE(firstPages().empty()) << "a page older than the session's last message was shown";
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !firstPages().empty(); }, 10000));
}

// A chat opened while the message area's page is still to come (as at a login, or back
// from the web layout) tells the view nothing, so nothing is lost on the way or logged as
// lost; the page, once mounted, is told the chat and gets its first page.
TEST_F(ReceptionChatPanelTest, AChatOpenedBeforeThePageCameIsToldOnlyOnceThePageHasMounted)
{
    LogCapture log(log4cplus::WARN_LOG_LEVEL);
    const QUrl shown = m_receptionPage.url;
    m_receptionPage.url = QUrl();
    ReceptionChatPanelWidget* panel = makePanel();
    m_receptionPage.scripts.clear();
    VORQCore::shareInstance()->sessionService()->switchSession(agent::consultationInfo("early"), 0, false);
    panel->doSwitchSession(agent::consultationInfo("early"), QString(), 0, QString());
    testsupport::pumpFor(300);
    EXPECT_TRUE(m_receptionPage.scripts.isEmpty());
    EXPECT_EQ(log.lineWith("dropped"), "");
    m_receptionPage.url = shown;
    emit VORQCefBusiness::Instance()->SigPlugDidMount(QStringLiteral("reception_frame_webview"));
    EXPECT_EQ(switchesTo("early"), 1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !pushes("first_page_msg").empty(); }, 10000));
    EXPECT_EQ(log.lineWith("dropped"), "");
}

// The customer left keeps writing: none of it reaches the page of the customer shown now.
TEST_F(ReceptionChatPanelTest, MessagesOfTheCustomerLeftNeverReachThePageOfTheNewOne)
{
    ReceptionChatPanelWidget* panel = makePanel();
    panel->doSwitchSession(agent::consultationInfo("leftone"), QString(), 0, QString());
    advance(1000);
    panel->doSwitchSession(agent::consultationInfo("shownone"), QString(), 0, QString());
    ASSERT_EQ(panel->currentSession().pin, QStringLiteral("shownone"));
    const u64 now = TimeCorrector::currentTimestamp();
    standIn().push(agent::customerMessage("leftone", "leftone-late", "text", "late words of the left one", now));
    standIn().push(agent::customerMessage("shownone", "shownone-new", "text", "words of the shown one", now + 1));
    const auto pageHolds = [this](const std::string& content) {
        for (const Json::Value& push : m_receptionPage.pushes())
            for (const Json::Value& message : push["body"]["messages"])
                if (message.toStyledString().find(content) != std::string::npos)
                    return true;
        return false;
    };
    ASSERT_TRUE(testsupport::pumpUntil([&] { return pageHolds("words of the shown one"); }, 15000));
    testsupport::pumpFor(200);
    EXPECT_FALSE(pageHolds("late words of the left one"));
}

// One customer observer at a time: the one of the session left goes under the keys it was
// registered with, and a sid report replaces it rather than adding another.
TEST_F(ReceptionChatPanelTest, TheCoreHoldsOneCustomerObserverAcrossSwitchesAndSidReports)
{
    const std::shared_ptr<WaiterService> waiter = VORQCore::shareInstance()->waiterService();
    const QString app = QStringLiteral("im.customer");
    ReceptionChatPanelWidget* panel = makePanel();
    panel->doSwitchSession(agent::consultationInfo("obsone"), QString(), 0, QString());
    EXPECT_EQ(waiter->customerObserverCount(app, QStringLiteral("obsone")), 1);

    // The customer writes: the message's consultation brings its sid.
    standIn().push(agent::customerMessage("obsone", "obsone-1", "text", "hello", 0));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return panel->sid() == QStringLiteral("sid-obsone"); }, 15000));
    EXPECT_EQ(panel->currentSession().sid, QStringLiteral("sid-obsone"));
    EXPECT_EQ(waiter->customerObserverCount(app, QStringLiteral("obsone")), 1);

    advance(1000);
    panel->doSwitchSession(agent::consultationInfo("obstwo"), QString(), 0, QString());
    EXPECT_EQ(waiter->customerObserverCount(app, QStringLiteral("obsone")), 0);
    EXPECT_EQ(waiter->customerObserverCount(app, QStringLiteral("obstwo")), 1);
    EXPECT_TRUE(panel->sid().isEmpty());

    m_panel.reset();
    EXPECT_EQ(waiter->customerObserverCount(app, QStringLiteral("obstwo")), 0);
}

// The observers a group chat registers, the login's included, go with the panel.
TEST_F(ReceptionChatPanelTest, AGroupChatsObserversGoWithThePanel)
{
    const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    const int logins = core->loginService()->loginObserverCount();
    ReceptionChatPanelWidget* panel = makePanel();
    EXPECT_EQ(core->loginService()->loginObserverCount(), logins + 1);
    QSessionInfo group;
    group.sessionType = 2;
    group.ownerType = 2;
    group.sessionID = QStringLiteral("group-observed");
    group.appID = QStringLiteral("vi.ridiru");
    group.pin = QStringLiteral("observed-group");
    panel->doSwitchSession(group, QString(), 0, QString());
    EXPECT_EQ(core->sessionService()->sessionObserverCount(group.sessionID), 1);
    EXPECT_EQ(core->groupService()->groupObserverCount(group.pin), 1);

    m_panel.reset();
    EXPECT_EQ(core->sessionService()->sessionObserverCount(group.sessionID), 0);
    EXPECT_EQ(core->groupService()->groupObserverCount(group.pin), 0);
    EXPECT_EQ(core->loginService()->loginObserverCount(), logins);
}

// A refresh of the customer's record after its sid came tells the page that sid again:
// the page keeps the last one it got, and its to-dos and tags go with it.
TEST_F(ReceptionChatPanelTest, ARefreshedCustomerRecordKeepsTheSidThePageWasGiven)
{
    ReceptionChatPanelWidget* panel = makePanel();
    const QSessionInfo session = agent::consultationInfo("renamed");
    panel->doSwitchSession(session, QString(), 0, QString());
    standIn().push(agent::customerMessage("renamed", "renamed-1", "text", "hello", 0));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return panel->sid() == QStringLiteral("sid-renamed"); }, 15000));
    const std::size_t before = pushes("update_user").size();
    // The customer's card comes again with a new name.
    Json::Value card(Json::objectValue);
    card["app"] = "im.customer";
    card["pin"] = "renamed";
    card["nickname"] = "New Name";
    Json::Value request(Json::objectValue);
    request["type"] = "get_card";
    request["body"].append(card);
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(request);
    ASSERT_EQ(200, standIn().answerAs("/user/push", exchange).status);
    const auto renamed = [&] {
        const std::vector<Json::Value> told = pushes("update_user");
        for (std::size_t i = before; i < told.size(); ++i)
            if (told[i]["body"]["customer"]["name"].asString() == "New Name")
                return told[i]["body"]["customer"];
        return Json::Value();
    };
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !renamed().isNull(); }, 15000));
    EXPECT_EQ("sid-renamed", renamed()["sid"].asString());
    for (const Json::Value& told : pushes("update_user")) {
        if (told["body"].isMember("customer")) {
            EXPECT_NE(session.sessionID.toStdString(), told["body"]["customer"]["sid"].asString())
                << "the session id told as the sid";
        }
    }
}

// A customer of the agent's designer shop has no app icon of its own: the header shows the
// shop's; a customer of the own shop shows none.
TEST_F(ReceptionChatPanelTest, ADesignerShopCustomerShowsTheShopsIcon)
{
    const std::shared_ptr<WaiterService> waiter = VORQCore::shareInstance()->waiterService();
    const std::string designer = "store_" + VORQCore::shareInstance()->getVenderId() + "_design_7";
    Json::Value mall(Json::objectValue);
    mall["tag"] = 1;
    mall["relMark"] = designer;
    mall["venderId"] = VORQCore::shareInstance()->getVenderId();
    Json::Value answer(Json::objectValue);
    answer["code"] = "0";
    answer["subCode"] = "0";
    answer["data"]["mallList"].append(mall);
    forgetDesignerStore();
    // The stand-in answers with its own store again after the case.
    KeptHandlers kept(standIn(), {}, {"getMallAndStoreByPin"});
    standIn().handleFunction("getMallAndStoreByPin", [answer](const Json::Value&, const devserver::HttpExchange&) {
        return devserver::HttpAnswer::json(answer);
    });
    waiter->queryDesignerVenderID([](int, std::string) {});
    ASSERT_TRUE(testsupport::pumpUntil([&] { return waiter->designerVenderID() == designer; }, 20000));

    ReceptionChatPanelWidget* panel = makePanel();
    const auto icon = [panel] {
        auto* label = panel->findChild<QLabel*>(QStringLiteral("HeadAppIcon"));
        return label && label->isVisibleTo(panel) && !label->pixmap(Qt::ReturnByValue).isNull() ? label : nullptr;
    };
    QSessionInfo designed = agent::consultationInfo("designbuyer");
    designed.venderID = QString::fromStdString(designer);
    panel->doSwitchSession(designed, QString(), 0, QString());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return icon() != nullptr; }, 15000)) << "the shop's icon shows";

    advance(1000);
    panel->doSwitchSession(agent::consultationInfo("ownbuyer"), QString(), 0, QString());
    testsupport::pumpFor(500);
    EXPECT_EQ(icon(), nullptr);
}

// The page's menu: "Clear" and "Refresh" (F5); "Clear" of the message page clears the chat
// and tells the page its session again, "Clear" of any other page does nothing here.
TEST_F(ReceptionChatPanelTest, TheMenuClearsTheMessagePageAndTellsItTheSessionAgain)
{
    ReceptionChatPanelWidget* panel = makePanel();
    panel->doSwitchSession(agent::consultationInfo("menucur"), QString(), 0, QString());
    struct Seen
    {
        QStringList texts;
        QString refreshKey;
    };
    for (const char* page : {"reception_frame_webview", "some_other_page"}) {
        SCOPED_TRACE(page);
        auto seen = std::make_shared<Seen>();
        auto look = std::make_shared<std::function<void()>>();
        *look = [seen, look] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                QTimer::singleShot(10, *look);
                return;
            }
            QAction* clear = nullptr;
            for (QAction* action : menu->actions()) {
                seen->texts << action->text();
                if (action->text() == QStringLiteral("Reload"))
                    seen->refreshKey = action->shortcut().toString();
                if (action->text() == QStringLiteral("Clear"))
                    clear = action;
            }
            menu->hide();
            if (clear)
                clear->trigger();
            *look = nullptr;
        };
        QTimer::singleShot(10, *look);
        const int before = switchesTo("menucur");
        emit VORQCefBusiness::Instance()->SigWebViewMenuClick(QString::fromLatin1(page), QString());
        EXPECT_EQ(seen->texts, (QStringList{QStringLiteral("Clear"), QStringLiteral("Reload")}));
        EXPECT_EQ(seen->refreshKey, QStringLiteral("F5"));
        EXPECT_EQ(switchesTo("menucur") - before, std::string(page) == "reception_frame_webview" ? 1 : 0);
    }
}

// The page asks for its menu by the keyboard's key: the menu comes up at the control the
// keyboard is on, not at the pointer resting in the screen's corner.
TEST_F(ReceptionChatPanelTest, ThePagesMenuAskedByAKeyComesUpAtTheKeyboard)
{
    ReceptionChatPanelWidget* panel = makePanel();
    panel->doSwitchSession(agent::consultationInfo("menukeys"), QString(), 0, QString());
    panel->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->window()));
    QWidget* stop = nullptr;
    for (QWidget* widget : panel->findChildren<QWidget*>()) {
        if (!stop && widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus) && widget->width() < 400)
            stop = widget;
    }
    ASSERT_NE(stop, nullptr);
    panel->window()->activateWindow();
    stop->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::pumpUntil([stop] { return stop->hasFocus(); }));
    // A key the page passes on makes the keyboard the input the program acts on.
    QTest::keyClick(stop, Qt::Key_F13);
    QCursor::setPos(stop->screen()->geometry().bottomRight() - QPoint(2, 2));
    auto place = std::make_shared<QRect>();
    auto look = std::make_shared<std::function<void()>>();
    *look = [place, look] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            QTimer::singleShot(10, *look);
            return;
        }
        *place = menu->frameGeometry();
        menu->hide();
        *look = nullptr;
    };
    QTimer::singleShot(10, *look);
    emit VORQCefBusiness::Instance()->SigWebViewMenuClick(QStringLiteral("reception_frame_webview"), QString());
    ASSERT_FALSE(place->isNull()) << "no menu";
    const QPoint under = stop->mapToGlobal(QPoint(0, stop->height()));
    EXPECT_LE((place->topLeft() - under).manhattanLength(), vorq::DpiTool::scaleDefault(60))
        << "the menu at " << place->x() << "," << place->y() << ", under " << stop->objectName().toStdString() << " at "
        << under.x() << "," << under.y();
}

} // namespace chatpanelswitchtest

namespace chatpanelsizestest {

class ReceptionChatPanelSizesTest : public testsupport::InEachLanguage, public ReceptionChatPanelTest
{
protected:
    void SetUp() override
    {
        ReceptionChatPanelTest::SetUp();
        if (!HasFatalFailure())
            testsupport::useDpiAndSkin(GetParam().dpi, QStringLiteral("geekblue"));
    }
    void TearDown() override
    {
        testsupport::useDpiAndSkin(96, QStringLiteral("geekblue"));
        ReceptionChatPanelTest::TearDown();
    }
};

// Stored heights are taken only when all three lie in their ranges; otherwise the default
// proportions 64 : 200 : 170.
TEST_P(ReceptionChatPanelSizesTest, StoredHeightsInsideTheirRangesAreTakenElseTheDefaults)
{
    const auto s = [](int value) { return DpiTool::scaleDefault(value); };
    struct Case
    {
        const char* name;
        bool found;
        int head;
        int messages;
        int input;
        bool taken;
    };
    const Case cases[] = {
        {"inside", true, s(40), s(400), s(300), true},
        {"lower bounds", true, s(32), s(180), s(140), true},
        {"upper bounds", true, s(300), s(3000), s(500), true},
        {"input above", true, s(40), s(400), s(500) + 1, false},
        {"input 600", true, s(40), s(400), 600 * DpiTool::scaleDefault(100) / 100, false},
        {"head below", true, s(32) - 1, s(400), s(300), false},
        {"messages above", true, s(40), s(3000) + 1, s(300), false},
        {"width of 2^31-1", true, INT_MAX, INT_MAX, INT_MAX, false},
        {"negative", true, -s(40), s(400), s(300), false},
        {"not stored", false, s(40), s(400), s(300), false},
    };
    ReceptionChatPanelWidget* panel = makePanel();
    panel->resize(s(360), s(900));
    testsupport::pumpFor(20);
    const auto splitWith = [panel](int head, int messages, int input) {
        panel->setSizes({head * 100, messages * 100, input * 100});
        return panel->sizes();
    };
    const QList<int> defaults = splitWith(s(64), s(200), s(170));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWindowSize stored;
        stored.receptionChatLayout.chatTitle = c.head;
        stored.receptionChatLayout.chatMsg = c.messages;
        stored.receptionChatLayout.chatInput = c.input;
        panel->setSizes({1, 1, 1});
        panel->changePanelSizes(c.found, stored);
        const QList<int> got = panel->sizes();
        ASSERT_EQ(got.size(), 3);
        if (c.taken) {
            const QList<int> wanted = splitWith(c.head, c.messages, c.input);
            EXPECT_EQ(got, wanted);
            EXPECT_NE(wanted, defaults);
        } else {
            EXPECT_EQ(got, defaults);
        }
        // The header stays 52 high, the input box within 170 and 500.
        EXPECT_EQ(got[0], s(52));
        EXPECT_GE(got[2], s(170));
        EXPECT_LE(got[2], s(500));
    }
}

// Moving a handle tells the container the three heights once.
TEST_P(ReceptionChatPanelSizesTest, MovingAHandleReportsTheThreeHeightsOnce)
{
    qRegisterMetaType<QReceptionChatLayout>("QReceptionChatLayout");
    ReceptionChatPanelWidget* panel = makePanel();
    testsupport::pumpFor(20);
    QSignalSpy reports(panel, &ReceptionChatPanelWidget::sigUpdateReceptionChatLayoutConfig);
    QSplitterHandle* handle = panel->handle(2);
    ASSERT_NE(handle, nullptr);
    const QPoint start = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, start);
    QMouseEvent move(QEvent::MouseMove, start - QPoint(0, 60), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, start - QPoint(0, 60));
    ASSERT_EQ(reports.count(), 1);
    const auto layout = reports.at(0).at(0).value<QReceptionChatLayout>();
    const QList<int> heights = panel->sizes();
    EXPECT_EQ(layout.chatTitle, heights[0]);
    EXPECT_EQ(layout.chatMsg, heights[1]);
    EXPECT_EQ(layout.chatInput, heights[2]);
}

INSTANTIATE_TEST_SUITE_P(Dpi, ReceptionChatPanelSizesTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace chatpanelsizestest
