// The main window's left bar over the core logged in on the stand-in: its item lists from
// the plug-in service, the unread badges from pushed messages and the chat page, the
// session switch a web page asks for, and the button column's fitting and more menu.
#include "WorkbenchTest.h"

#include "PaintedRegion.h"

#include "agent/AgentChat.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui/SignalCenter.h"
#include "vorq_ui/search/SearchPopupWidget.h"
#include "vorq_ui/windows/MainLeftBar.h"
#include "vorq_ui/windows/MainLeftbarCenter.h"
#include "vorq_ui/windows/MainLeftbarMore.h"
#include "vorq_ui_base/GlobalSkinManager.h"
#include "vorq_ui_base/LeftbarButton.h"
#include "vorq_ui_base/PushButton.h"

#include <QApplication>
#include <QLayout>
#include <QPointer>
#include <QTest>

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

using namespace vorq;

// Named: the cases share one unity build with the other programs' files.
namespace mainleftbartest {

// The pages the column announced on the signal hub, "page itemId" each.
struct Announcements
{
    Announcements()
    {
        auto seen = pages;
        QObject::connect(SignalCenter::instance(), &SignalCenter::sigLeftbarOpen, &context,
                         [seen](const QString& page, const QString& itemId, const QString&) {
                             seen->push_back(page + QLatin1Char(' ') + itemId);
                         });
    }
    std::shared_ptr<std::vector<QString>> pages = std::make_shared<std::vector<QString>>();
    QObject context;
};

// The pins of the sessions the session service was asked to switch to.
struct Switches
{
    Switches()
    {
        auto seen = pins;
        observer = new QSessionSwitchObserver;
        observer->sessionSwitched = [seen](const QSessionInfo& session, const QString&, u64, const QString&) {
            seen->push_back(session.pin);
        };
        VORQCore::shareInstance()->sessionService()->addSwitchObserver(observer);
    }
    ~Switches() { VORQCore::shareInstance()->sessionService()->remvoeSwitchObserver(observer); }
    std::shared_ptr<std::vector<QString>> pins = std::make_shared<std::vector<QString>>();
    QSessionSwitchObserver* observer;
};

LeftbarButton* buttonOf(QWidget* column, const QString& itemId)
{
    for (LeftbarButton* button : column->findChildren<LeftbarButton*>()) {
        if (button->getItemID() == itemId)
            return button;
    }
    return nullptr;
}

// The ids of the column's filled buttons, in layout order: navigation (checkable) or tools.
QStringList idsOf(QWidget* column, bool navigation)
{
    QStringList ids;
    for (int i = 0; i < column->layout()->count(); ++i) {
        auto* button = qobject_cast<LeftbarButton*>(column->layout()->itemAt(i)->widget());
        if (button && !button->getItemID().isEmpty() && button->isCheckable() == navigation)
            ids << button->getItemID();
    }
    return ids;
}

QStringList shownIds(QWidget* column)
{
    QStringList ids;
    for (int i = 0; i < column->layout()->count(); ++i) {
        auto* button = qobject_cast<LeftbarButton*>(column->layout()->itemAt(i)->widget());
        if (button && !button->getItemID().isEmpty() && !button->isHidden())
            ids << button->getItemID();
    }
    return ids;
}

std::string joined(const QStringList& ids)
{
    return ids.join(QLatin1Char(' ')).toStdString();
}

QStringList defaultTools()
{
    QStringList tools{"LeftbarNewFeatures", "LeftbarDownloadManager", "LeftbarShopManager", "LeftbarWaiterManager"};
    const int realType = VORQCore::shareInstance()->getRealType();
    if (realType != 2 && realType != 3 && realType != 22)
        tools << "LeftbarZorvanWaiter";
    return tools;
}

const QStringList kDefaultNav{"LeftbarReception", "LeftbarChat", "LeftbarContacts",
                              "LeftbarApp",       "LeftbarData", "LeftbarTodo"};

class MainLeftBarTest : public WorkbenchTest
{
protected:
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<MainLeftbarMore*>(window))
                delete window;
        }
        WorkbenchTest::TearDown();
    }

    // The plug-in servers' left-bar items from now on.
    void scriptLeftbar(const Json::Value& items)
    {
        Json::Value script(Json::objectValue);
        script["leftbar"] = items;
        post("/plugin/script", script);
    }

    void post(const std::string& path, const Json::Value& body)
    {
        devserver::HttpExchange request;
        request.method = "POST";
        request.body = JSONUtils::stringFromJSON(body);
        ASSERT_EQ(standIn().answerAs(path, request).status, 200) << path;
    }

    // A navigation item of the current skin, as the plug-in servers list it.
    static Json::Value navItem(const std::string& id, const std::string& name)
    {
        Json::Value style(Json::objectValue);
        style["theme"] = GlobalSkinManager::Instance()->getCurrentSkinName().toStdString();
        Json::Value item(Json::objectValue);
        item["type"] = 1;
        item["id"] = id;
        item["name"] = name;
        item["link"] = "https://plugins.zorvan.com/leftbar/" + id;
        item["jumpType"] = 1;
        item["orderId"] = 1;
        item["iconStyleList"].append(style);
        return item;
    }

    // A bar in a window, its items asked of the stand-in.
    void showBar()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(200, 900);
        m_bar = new MainLeftBar(QWeakPointer<IWidgetViewDelegate>(), m_window.get());
        m_bar->setGeometry(0, 0, 64, 900);
        m_bar->init();
        m_window->show();
    }

    std::unique_ptr<QWidget> m_window;
    MainLeftBar* m_bar = nullptr;
};

struct ListCase
{
    const char* name;
    bool withPluginItem;
};

void PrintTo(const ListCase& c, std::ostream* out)
{
    *out << c.name;
}

class MainLeftBarListsTest : public MainLeftBarTest, public ::testing::WithParamInterface<ListCase>
{
};

// Empty lists give the built-in items; a plug-in navigation item takes the place of the
// applications, data and to-do pages. Either way the reception page is checked and
// announced, a click on another page announces it, and one on the checked page nothing.
TEST_P(MainLeftBarListsTest, ItemListsFromThePluginService)
{
    ASSERT_FALSE(GlobalSkinManager::Instance()->getCurrentSkinName().isEmpty());
    Json::Value items(Json::arrayValue);
    if (GetParam().withPluginItem)
        items.append(navItem("lb-orders", "Orders"));
    scriptLeftbar(items);
    Announcements announced;
    showBar();
    ASSERT_TRUE(testsupport::pumpUntil([this] { return standIn().gatewayCalls("workbenchWebInfo") > 0; }, 20000));
    const QStringList nav = GetParam().withPluginItem
                                ? QStringList{"LeftbarReception", "LeftbarChat", "LeftbarContacts", "lb-orders"}
                                : kDefaultNav;
    const QStringList tools = GetParam().withPluginItem ? QStringList() : defaultTools();
    QWidget* column = m_bar->centerWidget();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return idsOf(column, true) == nav; }, 20000))
        << joined(idsOf(column, true));
    EXPECT_EQ(joined(idsOf(column, false)), joined(tools));
    EXPECT_EQ(joined(shownIds(column)), joined(nav + tools)) << "the window is tall enough for every button";

    QStringList checked;
    for (LeftbarButton* button : column->findChildren<LeftbarButton*>()) {
        if (button->isChecked())
            checked << button->getItemID();
    }
    EXPECT_EQ(joined(checked), "LeftbarReception");
    ASSERT_FALSE(announced.pages->empty());
    EXPECT_EQ(announced.pages->back(), QStringLiteral("Reception LeftbarReception"));

    const std::size_t before = announced.pages->size();
    QTest::mouseClick(buttonOf(column, nav.back()), Qt::LeftButton);
    ASSERT_EQ(announced.pages->size(), before + 1);
    EXPECT_EQ(announced.pages->back(), GetParam().withPluginItem ? QStringLiteral("CommonPage lb-orders")
                                                                 : QStringLiteral("Todo LeftbarTodo"));
    QTest::mouseClick(buttonOf(column, nav.back()), Qt::LeftButton);
    EXPECT_EQ(announced.pages->size(), before + 1) << "the checked page is not announced again";
}

INSTANTIATE_TEST_SUITE_P(Lists, MainLeftBarListsTest,
                         ::testing::Values(ListCase{"Empty", false}, ListCase{"OnePluginItem", true}),
                         [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// Messages pushed into three consultations (1, 2 and 3 of them) show 6 on the reception
// button; the chat page's 4 shows on the chat button without touching the reception badge,
// and its 0 removes the chat badge.
TEST_F(MainLeftBarTest, UnreadCountsFromPushedMessagesAndTheChatPage)
{
    // The reception's count is the pushed messages' alone, whatever consultations earlier
    // cases of the process left unread.
    endEarlierConsultations();
    showBar();
    QWidget* column = m_bar->centerWidget();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return buttonOf(column, "LeftbarReception") != nullptr; }, 20000));
    Json::Value script(Json::objectValue);
    script["push"] = true;
    int sent = 0;
    // Customers of this run alone: an earlier run's, ended, would come back with its unread.
    static int run = 0;
    const std::string ofRun = "-r" + std::to_string(++run);
    for (int customer = 1; customer <= 3; ++customer) {
        const std::string pin = "lb-unread" + std::to_string(customer) + ofRun;
        for (int i = 0; i < customer; ++i) {
            script["messages"].append(
                agent::customerMessage(pin, pin + "-m" + std::to_string(i), "text", "hello " + std::to_string(++sent), 0));
        }
    }
    post("/chat/script", script);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return buttonOf(column, "LeftbarReception")->unreadCount() == 6; }, 20000))
        << buttonOf(column, "LeftbarReception")->unreadCount();

    emit VORQCefBusiness::Instance()->SigDialogFrameUnRead(4);
    EXPECT_EQ(buttonOf(column, "LeftbarChat")->unreadCount(), 4);
    EXPECT_EQ(buttonOf(column, "LeftbarReception")->unreadCount(), 6);

    emit VORQCefBusiness::Instance()->SigDialogFrameUnRead(0);
    EXPECT_EQ(buttonOf(column, "LeftbarChat")->unreadCount(), 0);
    EXPECT_EQ(buttonOf(column, "LeftbarReception")->unreadCount(), 6);
}

// A web page's requests to open a customer's session: by pin (type 1 or 2), or by xid,
// looked up with every kind of dash turned into a plain hyphen (the stand-in answers the
// pin "buyer-" + the xid it was asked for, and the request's own pin is ignored).
// Requests that are no JSON object, or have an empty xid, switch nothing.
TEST_F(MainLeftBarTest, APagesRequestSwitchesToTheCustomer)
{
    showBar();
    Switches switches;
    auto byXid = [](ushort dash, const QString& tail) {
        Json::Value request(Json::objectValue);
        request["isXid"] = true;
        request["xid"] = (QStringLiteral("lb") + QChar(dash) + tail).toStdString();
        request["appKey"] = "lb-app";
        request["pin"] = "ignored-pin";
        return QString::fromStdString(JSONUtils::stringFromJSON(request));
    };
    std::vector<std::pair<QString, QString>> cases{
        {R"({"pin": "lb-direct2", "type": 2})", "lb-direct2"},
        {R"({"isXid": false, "pin": "lb-direct1"})", "lb-direct1"},
    };
    const ushort dashes[] = {0x002D, 0x2010, 0x2011, 0x2012, 0x2013, 0x2014, 0x2015, 0x2212, 0xFE63, 0xFF0D};
    for (ushort dash : dashes) {
        const QString tail = QStringLiteral("x%1").arg(dash, 4, 16, QLatin1Char('0'));
        cases.emplace_back(byXid(dash, tail), QStringLiteral("buyer-lb-") + tail);
    }
    for (const auto& c : cases) {
        emit VORQCefBusiness::Instance()->SigPluginFrameSwitchSession(c.first);
        EXPECT_TRUE(testsupport::pumpUntil(
            [&] { return !switches.pins->empty() && switches.pins->back() == c.second; }, 20000))
            << c.first.toStdString();
    }
    const std::size_t switched = switches.pins->size();
    for (const char* request : {"[1, 2]", "not json", R"({"isXid": true, "xid": "", "appKey": "lb-app", "pin": "p"})",
                                R"({"pin": "lb-direct3", "type": 3})"})
        emit VORQCefBusiness::Instance()->SigPluginFrameSwitchSession(QString::fromLatin1(request));
    testsupport::pumpFor(500);
    EXPECT_EQ(switches.pins->size(), switched);
}

// The search button opens one popup, however often it is pressed.
TEST_F(MainLeftBarTest, TheSearchButtonLeavesOnePopup)
{
    showBar();
    auto* search = m_bar->findChild<PushButton*>(QStringLiteral("LeftBarSearch"));
    ASSERT_NE(search, nullptr);
    QTest::mouseClick(search, Qt::LeftButton);
    QTest::mouseClick(search, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_window->findChildren<SearchPopupWidget*>().size(), 1);
}

// Badges and the checked page survive a rebuild; a page shown from outside checks its
// button (announced), one without a button unchecks all (not announced); real type 22 has
// no support-centre tool, before and after a rebuild.
TEST_F(MainLeftBarTest, TheColumnKeepsItsStateAcrossRebuilds)
{
    Announcements announced;
    QWidget window;
    window.resize(200, 800);
    auto* column = new MainLeftbarCenter(&window);
    column->setGeometry(0, 0, column->width(), 700);
    column->updateLeftbarItems(QStringLiteral("blue"), {}, {});
    window.show();
    ASSERT_TRUE(buttonOf(column, "LeftbarZorvanWaiter"));
    column->changeSupportCenter(22);
    EXPECT_EQ(buttonOf(column, "LeftbarZorvanWaiter"), nullptr);

    column->setUnreadCount(QStringLiteral("LeftbarTodo"), 3);
    column->setUnreadCount(QStringLiteral("LeftbarChat"), -2);
    column->setUnreadCount(QStringLiteral("LeftbarData"), -1);
    column->changePanelWidget(QStringLiteral("Contacts"));
    EXPECT_EQ(announced.pages->back(), QStringLiteral("Contacts LeftbarContacts"));
    column->changePanelWidget(QStringLiteral("contacts"));
    EXPECT_EQ(announced.pages->back(), QStringLiteral("Contacts LeftbarContacts")) << "names are compared exactly";

    column->updateLeftbarItems(QStringLiteral("blue"), {}, {});
    EXPECT_EQ(buttonOf(column, "LeftbarZorvanWaiter"), nullptr);
    EXPECT_EQ(buttonOf(column, "LeftbarTodo")->unreadCount(), 3);
    EXPECT_EQ(buttonOf(column, "LeftbarChat")->unreadCount(), 0) << "a negative count for a new id is not kept";
    EXPECT_TRUE(buttonOf(column, "LeftbarContacts")->isChecked());
    EXPECT_EQ(announced.pages->back(), QStringLiteral("Contacts LeftbarContacts")) << "announced again";
    column->setUnreadCount(QStringLiteral("LeftbarTodo"), 0);
    column->updateLeftbarItems(QStringLiteral("blue"), {}, {});
    EXPECT_EQ(buttonOf(column, "LeftbarTodo")->unreadCount(), 0);

    const std::size_t before = announced.pages->size();
    column->slotNoNavWidgetChecked();
    for (LeftbarButton* button : column->findChildren<LeftbarButton*>())
        EXPECT_FALSE(button->isChecked()) << button->getItemID().toStdString();
    EXPECT_EQ(announced.pages->size(), before);
    emit SignalCenter::instance()->sigSelectLeftbar(QStringLiteral("lb-unknown"), QString());
    EXPECT_EQ(announced.pages->size(), before);
    emit SignalCenter::instance()->sigSelectLeftbar(QStringLiteral("LeftbarApp"), QString());
    EXPECT_EQ(announced.pages->back(), QStringLiteral("App LeftbarApp"));
}

// A rebuild keeps the page the agent is on: the settings page (no button) stays without a
// checked button, an unchanged page is not announced again; a page whose item changed is
// reopened, and one whose item is gone gives way to reception.
TEST_F(MainLeftBarTest, ARebuildKeepsThePageTheAgentIsOn)
{
    const auto item = [](const char* id, const char* url) {
        auto* entry = new QLeftbarItem;
        entry->itemID = QString::fromLatin1(id);
        entry->itemName = QString::fromLatin1(id);
        entry->jumpType = 1;
        entry->url = QString::fromLatin1(url);
        return entry;
    };
    const struct
    {
        const char* name;
        const char* open;  // the button clicked, empty for the settings page
        const char* laterUrl;  // of the plug-in item in the rebuild, null for the item gone
        const char* announced; // by the rebuild, empty for nothing
        const char* checked;   // after it, empty for none
    } cases[] = {
        {"settings", "", "https://plugins.zorvan.com/a", "", ""},
        {"plug-in page unchanged", "lb-orders", "https://plugins.zorvan.com/a", "", "lb-orders"},
        {"plug-in page moved", "lb-orders", "https://plugins.zorvan.com/b", "CommonPage lb-orders", "lb-orders"},
        {"plug-in page gone", "lb-orders", nullptr, "Reception LeftbarReception", "LeftbarReception"},
        {"contacts", "LeftbarContacts", nullptr, "", "LeftbarContacts"},
    };
    for (const auto& c : cases) {
        QWidget window;
        window.resize(200, 800);
        auto* column = new MainLeftbarCenter(&window);
        column->setGeometry(0, 0, column->width(), 700);
        column->updateLeftbarItems(QStringLiteral("blue"), {item("lb-orders", "https://plugins.zorvan.com/a")}, {});
        window.show();
        if (*c.open) {
            ASSERT_TRUE(buttonOf(column, c.open)) << c.name;
            QTest::mouseClick(buttonOf(column, c.open), Qt::LeftButton);
            ASSERT_TRUE(buttonOf(column, c.open)->isChecked()) << c.name;
        } else {
            column->slotNoNavWidgetChecked();
        }
        Announcements announced;
        QVector<QLeftbarItem*> later{item("lb-other", "https://plugins.zorvan.com/c")};
        if (c.laterUrl)
            later.prepend(item("lb-orders", c.laterUrl));
        column->updateLeftbarItems(QStringLiteral("blue"), later, {});
        EXPECT_EQ(announced.pages->empty() ? QString() : announced.pages->back(), QLatin1String(c.announced))
            << c.name;
        EXPECT_LE(announced.pages->size(), 1u) << c.name;
        QStringList checked;
        for (LeftbarButton* button : column->findChildren<LeftbarButton*>()) {
            if (button->isChecked())
                checked << button->getItemID();
        }
        EXPECT_EQ(joined(checked), c.checked) << c.name;
    }
}

// A bar destroyed while its item lists and counts are on their way hears nothing; the
// services' one to-do observer stays the newer bar's when an older bar goes after it, so
// a new to-do task puts the dot on the newer bar.
TEST_F(MainLeftBarTest, AnOlderBarGoingLeavesTheNewerBarsObservers)
{
    showBar();
    MainLeftBar* older = m_bar;
    testsupport::pumpFor(200);
    Announcements announced;
    auto* newer = new MainLeftBar(QWeakPointer<IWidgetViewDelegate>(), m_window.get());
    newer->setGeometry(80, 0, 64, 900);
    newer->init();
    newer->show();
    delete older;
    m_bar = newer;
    ASSERT_TRUE(testsupport::pumpUntil([&] { return buttonOf(newer->centerWidget(), "LeftbarTodo") != nullptr; }, 20000));
    EXPECT_FALSE(announced.pages->empty());

    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    QTodoTask task;
    task.todoType = QStringLiteral("Refund");
    task.todoTypeCode = QStringLiteral("T11");
    task.processTemplate = QStringLiteral("template 1.1");
    task.deadlineTime = TimeCorrector::currentTimestamp() + 86400000ULL;
    task.assigneePin = core->currentUser().pin;
    task.assigneeApp = core->currentUser().app;
    task.venderId = QString::fromStdString(core->getVenderId());
    task.cPin = QStringLiteral("lb-todo-cust");
    task.cApp = QStringLiteral("im.customer");
    auto created = std::make_shared<int>(-10000);
    core->waiterService()->submitTodo("lb-sid-1", task, false,
                                      [created](int code, const std::string&) { *created = code; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return *created != -10000; }, 20000));
    ASSERT_EQ(*created, 1);
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return buttonOf(newer->centerWidget(), "LeftbarTodo")->unreadCount() == 1; }, 20000));
}

// The fitting at each column height: which buttons show (tools go first, from the last
// one up, then navigation buttons), whether the more button shows, and that every shown
// button lies inside the column.
struct FitCase
{
    const char* name;
    int height;
    bool onePluginItem; // a pool of four buttons, which is never fitted
    int navShown;
    int toolShown;
    bool more;
};

void PrintTo(const FitCase& c, std::ostream* out)
{
    *out << c.name << " " << c.height;
}

class MainLeftBarFitTest : public MainLeftBarTest, public ::testing::WithParamInterface<FitCase>
{
};

TEST_P(MainLeftBarFitTest, TheColumnHidesWhatDoesNotFit)
{
    const FitCase& c = GetParam();
    QWidget window;
    window.resize(200, 700);
    auto* column = new MainLeftbarCenter(&window);
    QVector<QLeftbarItem*> nav;
    if (c.onePluginItem) {
        auto* item = new QLeftbarItem;
        item->itemID = QStringLiteral("lb-orders");
        item->itemName = QStringLiteral("Orders");
        item->jumpType = 1;
        nav << item;
    }
    column->updateLeftbarItems(QStringLiteral("blue"), nav, {});
    column->setGeometry(0, 0, column->width(), c.height);
    window.show();
    column->layout()->activate();
    testsupport::pumpFor(20);
    ASSERT_EQ(column->height(), c.height);

    const QStringList navIds = idsOf(column, true);
    const QStringList toolIds = idsOf(column, false);
    EXPECT_EQ(joined(shownIds(column)), joined(navIds.mid(0, c.navShown) + toolIds.mid(0, c.toolShown)));
    auto* more = column->findChild<PushButton*>(QStringLiteral("LeftbarMore"));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(!more->isHidden(), c.more);
    // Below 100, or with fewer than five buttons, nothing is fitted: the buttons may be cut.
    if (c.height < 100 || c.onePluginItem)
        return;
    for (QWidget* widget : column->findChildren<QWidget*>()) {
        if (!widget->isHidden() && widget->parentWidget() == column) {
            EXPECT_LE(widget->geometry().bottom(), column->height() - 1) << widget->objectName().toStdString();
            EXPECT_GE(widget->geometry().top(), 0);
        }
    }
}

// Six navigation buttons of 52 and five tools of 22, 5 apart, need 472.
INSTANTIATE_TEST_SUITE_P(Heights, MainLeftBarFitTest,
                         ::testing::Values(FitCase{"Tall", 600, false, 6, 5, false},
                                           FitCase{"Exact", 472, false, 6, 5, false},
                                           FitCase{"TenShort", 462, false, 6, 3, true},
                                           FitCase{"Short", 300, false, 4, 0, true},
                                           FitCase{"Below100", 99, false, 6, 5, false},
                                           FitCase{"PoolOfFour", 150, true, 4, 0, false}),
                         [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// The more menu of a short column lists exactly the hidden buttons, is as high as its
// sections, and a click on a hidden page opens it and closes the menu.
TEST_F(MainLeftBarTest, TheMoreMenuOpensAHiddenPage)
{
    Announcements announced;
    QWidget window;
    auto* column = new MainLeftbarCenter(&window);
    column->updateLeftbarItems(QStringLiteral("blue"), {}, {});
    column->setGeometry(0, 0, column->width(), 300);
    window.resize(200, 300);
    window.show();
    column->layout()->activate();
    testsupport::pumpFor(20);
    auto* more = column->findChild<PushButton*>(QStringLiteral("LeftbarMore"));
    ASSERT_TRUE(more && !more->isHidden());
    QTest::mouseClick(more, Qt::LeftButton);

    QPointer<MainLeftbarMore> menu;
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        menu = window.findChild<MainLeftbarMore*>();
        return menu && menu->isVisible();
    }));
    QStringList listed;
    for (LeftbarButton* button : menu->findChildren<LeftbarButton*>())
        listed << button->getItemID();
    const QStringList tools = idsOf(column, false);
    EXPECT_EQ(joined(listed), joined(QStringList{"LeftbarData", "LeftbarTodo"} + tools));
    // Two navigation items in one row, the tools in rows of four.
    const int toolRows = (tools.size() + 3) / 4;
    EXPECT_EQ(menu->height(), 33 + 26 + 52 + 26 + toolRows * 22 + 10 * (toolRows - 1));

    const std::size_t before = announced.pages->size();
    QTest::mouseClick(buttonOf(menu, "LeftbarTodo"), Qt::LeftButton);
    ASSERT_EQ(announced.pages->size(), before + 1);
    EXPECT_EQ(announced.pages->back(), QStringLiteral("Todo LeftbarTodo"));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return menu.isNull() || !menu->isVisible(); })) << "the menu closes";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu.isNull()) << "and goes";
}

// The menu's height for each mix of hidden items: 33, and per section a title of 26 and
// its rows (52 or 22 high, 10 apart).
TEST_F(MainLeftBarTest, TheMoreMenuIsAsHighAsItsSections)
{
    struct Case
    {
        int nav;
        int tools;
        int height;
    };
    const Case cases[] = {{0, 3, 33 + 26 + 22}, {0, 5, 33 + 26 + 2 * 22 + 10}, {5, 0, 33 + 26 + 2 * 52 + 10},
                          {2, 2, 33 + 26 + 52 + 26 + 22}, {4, 4, 33 + 26 + 52 + 26 + 22}};
    for (const Case& c : cases) {
        QVector<QLeftbarItem*> nav;
        QVector<QLeftbarItem*> tools;
        for (int i = 0; i < c.nav + c.tools; ++i) {
            auto* item = new QLeftbarItem;
            item->itemID = QStringLiteral("lb-item%1").arg(i);
            item->itemName = QStringLiteral("Item %1").arg(i);
            (i < c.nav ? nav : tools) << item;
        }
        MainLeftbarMore menu;
        menu.setItems(QStringLiteral("blue"), nav, tools);
        EXPECT_EQ(menu.height(), c.height) << c.nav << " navigation, " << c.tools << " tools";
        EXPECT_EQ(menu.findChildren<LeftbarButton*>().size(), c.nav + c.tools);
        qDeleteAll(nav);
        qDeleteAll(tools);
    }
}

// Every session switch names the page it shows to the column again: the button of the
// page shown stays as it is, and no button repaints; a switch to another page moves the
// check and paints.
TEST_F(MainLeftBarTest, ASwitchToThePageShownRepaintsNoButton)
{
    showBar();
    QWidget* column = m_bar->centerWidget();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return buttonOf(column, "LeftbarChat") != nullptr; }, 20000));
    m_bar->changePanelWidget(QStringLiteral("Reception"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    testsupport::pumpFor(200);
    PaintCount counter;
    for (LeftbarButton* button : column->findChildren<LeftbarButton*>())
        counter.watch(button);
    for (int again = 0; again < 3; ++again) {
        m_bar->changePanelWidget(QStringLiteral("Reception"));
        testsupport::pumpFor(100);
    }
    EXPECT_EQ(counter.paints, 0);
    EXPECT_TRUE(buttonOf(column, "LeftbarReception")->isChecked());
    m_bar->changePanelWidget(QStringLiteral("Chat"));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return counter.paints > 0; }, 5000));
    EXPECT_TRUE(buttonOf(column, "LeftbarChat")->isChecked());
    EXPECT_FALSE(buttonOf(column, "LeftbarReception")->isChecked());
}

} // namespace mainleftbartest
