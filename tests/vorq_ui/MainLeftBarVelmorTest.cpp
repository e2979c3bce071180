// The left bar's AI assistant entry over the core logged in on the stand-in: when the
// waiter service's status and permission answers show it, what a click on it does, the
// wait for a vender id, the plug-in service's items kept while the entry comes and goes,
// and a click that switches the main window to the web layout.
#include "GatewayCalls.h"
#include "QuickReplyTestKit.h"
#include "WorkbenchTest.h"

#include "UiHarness.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/TestSupport.h"
#include "common/UrlCatcher.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/SignalCenter.h"
#include "vorq_ui/webPage/CommonWebDialog.h"
#include "vorq_ui/windows/MainLeftBar.h"
#include "vorq_ui/windows/MainLeftbarCenter.h"
#include "vorq_ui/windows/MainWindow.h"
#include "vorq_ui/windows/NewFeaturesDialog.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/GlobalSkinManager.h"
#include "vorq_ui_base/LeftbarButton.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QLayout>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <json/json.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace vorq;

// Named: the cases share one unity build with the other programs' files.
namespace velmorentrytest {

const char kGoldens[] = VORQ_UI_TESTS_DIR "/goldens";

Json::Value refusal()
{
    Json::Value answer(Json::objectValue);
    answer["code"] = "1";
    answer["subCode"] = "1";
    answer["msg"] = "refused";
    return answer;
}

Json::Value status(bool talloOpen, const char* serviceCode, bool isGray, bool velmor6Open, bool velmor6OpenStatus)
{
    Json::Value result(Json::objectValue);
    result["talloOpen"] = talloOpen;
    result["serviceCode"] = serviceCode;
    result["isGray"] = isGray;
    result["velmor6Open"] = velmor6Open;
    result["velmor6OpenStatus"] = velmor6OpenStatus;
    Json::Value body(Json::objectValue);
    body["result"] = result;
    return gatewayBody(body);
}

Json::Value permission(bool hasPermission, const char* hitCode)
{
    Json::Value body(Json::objectValue);
    body["hasPermission"] = hasPermission;
    body["hitCode"] = hitCode;
    return gatewayBody(body);
}

Json::Value master(const std::string& pin)
{
    Json::Value waiter(Json::objectValue);
    waiter["pin"] = pin;
    Json::Value body(Json::objectValue);
    body["data"]["waiterList"].append(waiter);
    return gatewayBody(body);
}

std::string agentPin()
{
    return VORQCore::shareInstance()->currentUser().pin.toStdString();
}

QWidget* entryOf(QWidget* column)
{
    return column->findChild<QWidget*>(QStringLiteral("wrapUpgradeBtn"));
}

QToolButton* entryButtonOf(QWidget* column)
{
    return column->findChild<QToolButton*>(QStringLiteral("LeftbarVelmor6UpgradeBtn"));
}

// The ids of the column's navigation buttons in layout order, separated by spaces.
std::string navIdsOf(QWidget* column)
{
    QStringList ids;
    for (int i = 0; i < column->layout()->count(); ++i) {
        auto* button = qobject_cast<LeftbarButton*>(column->layout()->itemAt(i)->widget());
        if (button && !button->getItemID().isEmpty() && button->isCheckable())
            ids << button->getItemID();
    }
    return ids.join(QLatin1Char(' ')).toStdString();
}

class VelmorEntryTest : public WorkbenchTest
{
protected:
    void TearDown() override
    {
        m_window.reset();
        if (m_realTypeChanged) {
            EXPECT_TRUE(useRealType(2)) << "the stand-in's own shop again";
        }
        WorkbenchTest::TearDown();
    }

    // The shop as the stand-in describes it from the next login on, which the client is
    // sent through; false when the core did not take the real type.
    bool useRealType(int realType)
    {
        if (VORQCore::shareInstance()->getRealType() == realType)
            return true;
        m_realTypeChanged = realType != 2;
        if (!qrkit::scriptShopRealType(standIn(), realType))
            return false;
        return testsupport::pumpUntil([realType] { return VORQCore::shareInstance()->getRealType() == realType; },
                                      20000);
    }

    // The plug-in servers' left-bar items from now on.
    void scriptLeftbar(const Json::Value& items)
    {
        Json::Value script(Json::objectValue);
        script["leftbar"] = items;
        devserver::HttpExchange request;
        request.method = "POST";
        request.body = JSONUtils::stringFromJSON(script);
        ASSERT_EQ(standIn().answerAs("/plugin/script", request).status, 200);
    }

    // A bar in a window, its items asked of the stand-in.
    MainLeftbarCenter* showBar()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(200, 900);
        m_bar = new MainLeftBar(QWeakPointer<IWidgetViewDelegate>(), m_window.get());
        m_bar->setGeometry(0, 0, 64, 900);
        m_bar->init();
        m_window->show();
        return m_bar->center();
    }

    std::unique_ptr<QWidget> m_window;
    MainLeftBar* m_bar = nullptr;
    bool m_realTypeChanged = false;
};

enum class Click
{
    None,        // not shown: nothing to click
    Home,        // the home page opens outside
    SwitchOn,    // the assistant is switched on, then the web layout asked for
    SwitchOnly,  // the web layout asked for, nothing sent
};

struct StateCase
{
    const char* name;
    int realType;
    Json::Value statusAnswer;
    // The permission answer: of the talloopen scene, or (at a vendor's own store) the master
    // account's pin, "agent" for the agent's own.
    Json::Value permissionAnswer;
    const char* masterPin;
    // Which permission scene is asked: "talloopen", "master" or none.
    const char* asked;
    bool shown;
    Click click;
};

void PrintTo(const StateCase& c, std::ostream* out)
{
    *out << c.name;
}

class VelmorEntryStatesTest : public VelmorEntryTest, public ::testing::WithParamInterface<StateCase>
{
};

// After a login state the column asks for the assistant's status, then (unless the
// assistant already runs) whether the agent may act for the store: the permission scene
// for shops and suppliers, the store's master account at a vendor's own store. The entry
// shows when both allow it; a click opens the home page, switches the assistant on, or
// only asks for the web layout.
TEST_P(VelmorEntryStatesTest, TheEntryFollowsTheStatusAndPermission)
{
    const StateCase& c = GetParam();
    ASSERT_TRUE(useRealType(c.realType));
    auto statusCalls = GatewayCalls::answerScene(standIn(), "checkVelmor6OpenStatus", c.statusAnswer);
    auto talloopen = GatewayCalls::answerScene(standIn(), "checkWaiterTalloopen", c.permissionAnswer);
    const std::string masterPin = c.masterPin == std::string("agent") ? agentPin() : std::string(c.masterPin);
    auto masters = GatewayCalls::answerScene(standIn(), "kfGetMasterByMallMarkService", master(masterPin));
    auto switchOn = GatewayCalls::answerScene(standIn(), "updateVelmor6OpenStatus",
                                       gatewayBody(Json::Value(Json::objectValue)));
    MainLeftbarCenter* column = showBar();
    ASSERT_NE(entryOf(column), nullptr);
    QSignalSpy switches(m_bar, &MainLeftBar::sigSwitchNewUI);

    m_bar->onUserStatusChanged(1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return statusCalls->count() == 1; }, 20000));
    const std::string venderId = VORQCore::shareInstance()->getVenderId();
    EXPECT_EQ(statusCalls->last()["venderId"].asString(), venderId);
    EXPECT_EQ(statusCalls->last()["grayConfigName"].asString(), "velmor6OpenStatusConfig");
    EXPECT_EQ(statusCalls->last()["pin"].asString(), agentPin());
    const std::string asked = c.asked;
    if (asked == "talloopen") {
        ASSERT_TRUE(testsupport::pumpUntil([&] { return talloopen->count() == 1; }, 20000));
    }
    if (asked == "master") {
        ASSERT_TRUE(testsupport::pumpUntil([&] { return masters->count() == 1; }, 20000));
        EXPECT_EQ(masters->last()["mallMark"].asString(), venderId);
    }
    if (c.shown) {
        ASSERT_TRUE(testsupport::pumpUntil([&] { return entryOf(column)->isVisible(); }, 20000));
    }
    testsupport::pumpFor(300);
    EXPECT_EQ(entryOf(column)->isVisible(), c.shown);
    EXPECT_EQ(talloopen->count(), asked == "talloopen" ? 1u : 0u);
    EXPECT_EQ(masters->count(), asked == "master" ? 1u : 0u);
    if (!c.shown)
        return;
    EXPECT_EQ(column->layout()->itemAt(0)->widget(), entryOf(column)) << "the entry comes first";
    EXPECT_EQ(entryButtonOf(column)->text(), QStringLiteral("Upgrade 6.0"));

    UrlCatcher browser({QStringLiteral("http"), QStringLiteral("https")});
    QTest::mouseClick(entryButtonOf(column), Qt::LeftButton);
    switch (c.click) {
    case Click::Home:
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !browser.opened.isEmpty(); }, 20000));
        EXPECT_NE(QUrl::fromPercentEncoding(browser.opened.front().toEncoded()).indexOf("/#/velmorOpenPage/home"), -1)
            << browser.opened.front().toString().toStdString();
        EXPECT_EQ(switches.count(), 0);
        break;
    case Click::SwitchOn:
        EXPECT_EQ(switches.count(), 1);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return switchOn->count() == 1; }, 20000));
        EXPECT_EQ(switchOn->last()["mallId"].asString(), venderId);
        EXPECT_EQ(switchOn->last()["pin"].asString(), agentPin());
        EXPECT_EQ(switchOn->last()["status"].asInt(), 1);
        break;
    case Click::SwitchOnly:
        EXPECT_EQ(switches.count(), 1);
        break;
    case Click::None:
        break;
    }
    testsupport::pumpFor(300);
    EXPECT_EQ(switchOn->count(), c.click == Click::SwitchOn ? 1u : 0u);
    if (c.click != Click::Home) {
        EXPECT_TRUE(browser.opened.isEmpty());
    }
    EXPECT_TRUE(entryOf(column)->isVisible()) << "a click changes no state";
}

const Json::Value kNotOpened = status(true, "", true, false, false);
const Json::Value kOpenedOff = status(true, "x", true, true, false);
const Json::Value kRunning = status(true, "", true, true, true);
const Json::Value kGranted = permission(true, "zy_talloopen");

INSTANTIATE_TEST_SUITE_P(
    States, VelmorEntryStatesTest,
    ::testing::Values(
        StateCase{"ShopMayOpen", 2, kNotOpened, kGranted, "", "talloopen", true, Click::Home},
        StateCase{"SupplierMaySwitchOn", 22, kOpenedOff, permission(true, "vender_talloopen"), "", "talloopen", true,
                  Click::SwitchOn},
        StateCase{"ShopOtherHitCode", 3, kNotOpened, permission(true, "H1"), "", "talloopen", false, Click::None},
        StateCase{"ShopNoPermission", 2, kOpenedOff, permission(false, "zy_talloopen"), "", "talloopen", false,
                  Click::None},
        StateCase{"RunningAsksNoPermission", 2, kRunning, kGranted, "", "", true, Click::SwitchOnly},
        StateCase{"NotGray", 2, status(true, "", false, false, false), kGranted, "", "talloopen", false, Click::None},
        StateCase{"TalloClosed", 22, status(false, "", true, true, false), kGranted, "", "talloopen", false,
                  Click::None},
        StateCase{"StatusRefused", 2, refusal(), kGranted, "", "", false, Click::None},
        StateCase{"VendorsOwnMaster", 1, kNotOpened, kGranted, "agent", "master", true, Click::Home},
        StateCase{"VendorsOtherMaster", 1, kOpenedOff, kGranted, "someone-else", "master", false, Click::None}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

// The times the column read the vender id, kept apart from the test's stack.
struct VenderReads
{
    QElapsedTimer clock;
    std::vector<qint64> at;
    qint64 arrivesAfterMs = -1; // never
};

// Without a vender id the column tries again five times a second apart, then stops; an id
// that comes after 2.5 s is found by the third try and the status asked once.
TEST_F(VelmorEntryTest, WithoutAVenderIdFiveRetriesThenSilence)
{
    auto statusCalls = GatewayCalls::answerScene(standIn(), "checkVelmor6OpenStatus", kRunning);
    for (qint64 arrival : {qint64(-1), qint64(2500)}) {
        MainLeftbarCenter* column = showBar();
        auto reads = std::make_shared<VenderReads>();
        reads->arrivesAfterMs = arrival;
        const std::string id = VORQCore::shareInstance()->getVenderId();
        column->setVenderIdReader([reads, id] {
            reads->at.push_back(reads->clock.elapsed());
            return reads->arrivesAfterMs >= 0 && reads->clock.elapsed() >= reads->arrivesAfterMs ? id : std::string();
        });
        const std::size_t before = statusCalls->count();
        reads->clock.start();
        column->onUserStatusChanged(1);
        testsupport::pumpFor(arrival < 0 ? 7500 : 4500);
        if (arrival < 0) {
            ASSERT_EQ(reads->at.size(), 6u) << "the first read and five retries";
            EXPECT_EQ(statusCalls->count(), before);
        } else {
            // Found by the first try after its arrival (the third retry, unless timers slip).
            ASSERT_GE(reads->at.size(), 2u);
            EXPECT_LE(reads->at.size(), 6u);
            EXPECT_GE(reads->at.back(), 2500);
            EXPECT_LT(reads->at[reads->at.size() - 2], 2500);
            EXPECT_EQ(statusCalls->count(), before + 1);
        }
        for (std::size_t i = 1; i < reads->at.size(); ++i)
            EXPECT_GE(reads->at[i] - reads->at[i - 1], 990) << "retry " << i;
    }
}

// The entry coming and going rebuilds the column from the plug-in service's last lists:
// its navigation item stays, and logging out removes the entry.
TEST_F(VelmorEntryTest, PluginItemsStayWhileTheEntryComesAndGoes)
{
    Json::Value style(Json::objectValue);
    style["theme"] = GlobalSkinManager::Instance()->getCurrentSkinName().toStdString();
    Json::Value item(Json::objectValue);
    item["type"] = 1;
    item["id"] = "lb-orders";
    item["name"] = "Orders";
    item["link"] = "https://plugins.zorvan.com/leftbar/lb-orders";
    item["jumpType"] = 1;
    item["orderId"] = 1;
    item["iconStyleList"].append(style);
    Json::Value items(Json::arrayValue);
    items.append(item);
    scriptLeftbar(items);
    auto statusCalls = GatewayCalls::answerScene(standIn(), "checkVelmor6OpenStatus", kRunning);
    MainLeftbarCenter* column = showBar();
    const QStringList nav{"LeftbarReception", "LeftbarChat", "LeftbarContacts", "lb-orders"};
    const std::string navIds = nav.join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return navIdsOf(column) == navIds; }, 20000)) << navIdsOf(column);

    m_bar->onUserStatusChanged(1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return entryOf(column)->isVisible(); }, 20000));
    EXPECT_EQ(navIdsOf(column), navIds);
    for (const QString& id : nav) {
        for (LeftbarButton* button : column->findChildren<LeftbarButton*>()) {
            if (button->getItemID() == id) {
                EXPECT_TRUE(button->isVisible()) << id.toStdString();
            }
        }
    }

    m_bar->onUserStatusChanged(6);
    EXPECT_FALSE(entryOf(column)->isVisible());
    EXPECT_EQ(navIdsOf(column), navIds);
    EXPECT_EQ(statusCalls->count(), 1u);
}

// A status answer still on its way when the agent logs out shows nothing: the entry is
// never offered to a logged-out agent.
TEST_F(VelmorEntryTest, AnAnswerAfterTheLogoutShowsNothing)
{
    auto statusCalls = GatewayCalls::answerScene(standIn(), "checkVelmor6OpenStatus", kRunning, 1500);
    MainLeftbarCenter* column = showBar();
    m_bar->onUserStatusChanged(1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return statusCalls->count() == 1; }, 20000));
    m_bar->onUserStatusChanged(6);
    testsupport::pumpFor(3000);
    EXPECT_FALSE(entryOf(column)->isVisible());

    // The next login asks again and shows it.
    m_bar->onUserStatusChanged(3);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return entryOf(column)->isVisible(); }, 20000));
    EXPECT_EQ(statusCalls->count(), 2u);
}

// A click that asks for the web layout while the entry's own click is being handled: the
// main window switches once the click is done, and the left bar goes with the old layout.
TEST_F(VelmorEntryTest, AClickSwitchesTheMainWindowToTheWebLayout)
{
    auto stored = std::make_shared<bool>(false);
    VORQCore::shareInstance()->settingService()->setUIMode(0, [stored](int) { *stored = true; });
    ASSERT_TRUE(testsupport::pumpUntil([stored] { return *stored; }));
    GatewayCalls::answerScene(standIn(), "checkVelmor6OpenStatus", kOpenedOff);
    GatewayCalls::answerScene(standIn(), "checkWaiterTalloopen", kGranted);
    auto switchOn = GatewayCalls::answerScene(standIn(), "updateVelmor6OpenStatus", gatewayBody(Json::Value(Json::objectValue)));
    {
        MainWindow window(false);
        window.show();
        ASSERT_FALSE(window.isNewUI());
        QPointer<MainLeftBar> bar = window.leftBar();
        ASSERT_FALSE(bar.isNull());
        bar->onUserStatusChanged(1);
        QPointer<QToolButton> button = entryButtonOf(bar->center());
        ASSERT_TRUE(testsupport::pumpUntil([&] { return button->isVisible(); }, 20000));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(window.isNewUI()) << "the switch waits for the click to end";
        ASSERT_TRUE(testsupport::pumpUntil([&] { return window.isNewUI(); }, 20000));
        EXPECT_TRUE(testsupport::pumpUntil([&] { return bar.isNull() && button.isNull(); }, 20000));
        EXPECT_TRUE(testsupport::pumpUntil([&] { return switchOn->count() == 1; }, 20000));
    }
    stored = std::make_shared<bool>(false);
    VORQCore::shareInstance()->settingService()->setUIMode(0, [stored](int) { *stored = true; });
    EXPECT_TRUE(testsupport::pumpUntil([stored] { return *stored; }));
}

// The new-features window opens beside the column with the notices the waiter service
// delivers (once, however often it is asked for) and follows the window when it moves.
TEST_F(VelmorEntryTest, TheNewFeaturesWindowOpensBesideTheColumnAndFollowsIt)
{
    MainLeftbarCenter* column = showBar();
    m_window->move(100, 50);
    testsupport::pumpFor(50);
    emit SignalCenter::instance()->sigShowNewFeatures();
    emit SignalCenter::instance()->sigShowNewFeatures();
    QPointer<NewFeaturesDialog> dialog;
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        dialog = NewFeaturesDialog::current();
        return dialog && dialog->isVisible();
    }, 20000));
    testsupport::pumpFor(300);
    const auto expectedAt = [&] {
        const QPoint anchor = column->popupPoint(200);
        const int over = dialog->height() - DpiTool::scaleDefault(200);
        return over > 0 ? anchor - QPoint(0, over) : anchor;
    };
    EXPECT_EQ(dialog->pos(), expectedAt());
    EXPECT_EQ(dialog->findChild<QWidget*>(QStringLiteral("titleLbl"))->property("text").toString(),
              QStringLiteral("全新收件箱"));

    const QPoint before = dialog->pos();
    m_window->move(260, 130);
    testsupport::pumpFor(50);
    emit SignalCenter::instance()->sigMainWindowMoved();
    EXPECT_EQ(dialog->pos(), expectedAt());
    EXPECT_EQ(dialog->pos() - before, QPoint(160, 80));
    delete dialog.data();
}

// Notices that come while the window is off the screen (another account's window shown in
// its place) wait for it: coming up alone they would take the keyboard from the window the
// agent works in. They come up beside the column once the window shows again.
TEST_F(VelmorEntryTest, NewFeatureNoticesForAWindowOffTheScreenWaitUntilItShows)
{
    QPointer<NewFeaturesDialog> dialog;
    const auto dialogShown = [&] {
        dialog = NewFeaturesDialog::current();
        return dialog && dialog->isVisible();
    };
    // The notices are there: a shown window's bar gets them.
    showBar();
    emit SignalCenter::instance()->sigShowNewFeatures();
    ASSERT_TRUE(testsupport::pumpUntil(dialogShown, 20000));
    delete dialog.data();

    // A hidden window's bar asks for them and has them at once.
    showBar();
    m_window->hide();
    emit SignalCenter::instance()->sigShowNewFeatures();
    testsupport::pumpFor(1000);
    EXPECT_EQ(NewFeaturesDialog::current(), nullptr) << "the notices came up without their window";
    m_window->show();
    ASSERT_TRUE(testsupport::pumpUntil(dialogShown));
    EXPECT_EQ(dialog->parentWidget(), m_bar);
    delete dialog.data();
}

// The merchant page opens over the bar in a dialog of 756 by 460 without a title bar.
class VelmorEntryWebTest : public VelmorEntryTest
{
protected:
    void SetUp() override
    {
        const std::string error = startWorkbenchWithEngine(uiharness::homeDomain);
        ASSERT_TRUE(error.empty()) << error;
        VelmorEntryTest::SetUp();
    }
};

TEST_F(VelmorEntryWebTest, TheMerchantPageOpensInADialog)
{
    GatewayCalls::answerScene(standIn(), "checkVelmor6OpenStatus", status(true, "S6", true, false, false));
    GatewayCalls::answerScene(standIn(), "checkWaiterTalloopen", kGranted);
    MainLeftbarCenter* column = showBar();
    m_bar->onUserStatusChanged(1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return entryOf(column)->isVisible(); }, 20000));
    UrlCatcher browser({QStringLiteral("http"), QStringLiteral("https")});
    QTest::mouseClick(entryButtonOf(column), Qt::LeftButton);
    QPointer<CommonWebDialog> dialog;
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        const QList<CommonWebDialog*> open = m_window->findChildren<CommonWebDialog*>();
        dialog = open.size() == 1 ? open.front() : nullptr;
        return dialog && dialog->isVisible();
    }, 20000));
    EXPECT_EQ(dialog->size(), DpiTool::scaleDefault(QSize(756, 460)));
    EXPECT_TRUE(browser.opened.isEmpty());
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The column's top as the agent sees it at each DPI: the entry above the reception button
// while the assistant may be opened, and gone again after a logout.
class VelmorEntryGoldensTest : public testsupport::InEachLanguage, public VelmorEntryTest
{
protected:
    void SetUp() override
    {
        VelmorEntryTest::SetUp();
        if (HasFatalFailure())
            return;
        testsupport::useDpiAndSkin(GetParam().dpi, QStringLiteral("blue"));
        // The pointer over no window: where an earlier case left it may lie over the bar's
        // search button, which the sweep of the first picture lights as it gives the pointer back.
        QCursor::setPos(QPoint(5000, 5000));
        // The reception's button without a count, whatever consultations earlier cases of the
        // process left unread.
        endEarlierConsultations();
        closeOpenConsultation();
    }
    void TearDown() override
    {
        m_window.reset();
        testsupport::pumpFor(50);
        testsupport::useDpiAndSkin(96, QStringLiteral("blue"));
        VelmorEntryTest::TearDown();
    }
    void expectTop(const char* name, QWidget* bar)
    {
        const QImage top = bar->grab(QRect(0, 0, bar->width(), DpiTool::scaleDefault(170))).toImage();
        const QString full = QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(GetParam().dpi);
        const testsupport::GoldenResult result = testsupport::matchesGoldenImage(kGoldens, full, top, bar);
        EXPECT_TRUE(result.matched) << full.toStdString() << ": " << result.message;
    }
};

TEST_P(VelmorEntryGoldensTest, TheEntryAboveTheButtons)
{
    scriptLeftbar(Json::Value(Json::arrayValue));
    GatewayCalls::answerScene(standIn(), "checkVelmor6OpenStatus", kNotOpened);
    GatewayCalls::answerScene(standIn(), "checkWaiterTalloopen", kGranted);
    m_window = std::make_unique<QWidget>();
    m_window->resize(DpiTool::scaleDefault(QSize(300, 600)));
    m_bar = new MainLeftBar(QWeakPointer<IWidgetViewDelegate>(), m_window.get());
    m_bar->init();
    m_bar->setGeometry(QRect(QPoint(0, 0), DpiTool::scaleDefault(QSize(64, 560))));
    m_window->show();
    MainLeftbarCenter* column = m_bar->center();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return navIdsOf(column) == "LeftbarReception LeftbarChat LeftbarContacts LeftbarApp LeftbarData LeftbarTodo"; }, 20000));

    m_bar->onUserStatusChanged(1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return entryOf(column)->isVisible(); }, 20000));
    testsupport::pumpFor(300);
    expectTop("velmor_entry_offered", m_bar);

    m_bar->onUserStatusChanged(6);
    testsupport::pumpFor(300);
    ASSERT_FALSE(entryOf(column)->isVisible());
    expectTop("velmor_entry_gone", m_bar);
}

INSTANTIATE_TEST_SUITE_P(Dpi, VelmorEntryGoldensTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace velmorentrytest
