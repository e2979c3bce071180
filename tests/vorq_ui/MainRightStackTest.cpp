// The classic layout's page stack, opened by page name as the left bar opens it, over the core
// logged in on the stand-in; and the view delegate the pages act on the window through.
#include "UiHarness.h"
#include "WorkbenchTest.h"

#include "common/Fit.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_browser/IBrowserWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_ui/SignalCenter.h"
#include "vorq_ui/bkChat/BKChatPanelWidget.h"
#include "vorq_ui/contacts/ContactsPanel.h"
#include "vorq_ui/data/DataPanelWidget.h"
#include "vorq_ui/reception/ReceptionContainerWidget.h"
#include "vorq_ui/setting/SettingsPanel.h"
#include "vorq_ui/todo/TodoPanelWidget.h"
#include "vorq_ui/tools/ToolsPanelWidget.h"
#include "vorq_ui/webPage/LeftbarCommonPanel.h"
#include "vorq_ui/webPage/VobDialog.h"
#include "vorq_ui/windows/MainRightStack.h"
#include "vorq_ui/windows/MainWindow.h"
#include "vorq_ui/windows/WidgetViewDelegate.h"
#include "vorq_ui_base/NavBars.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QSharedPointer>
#include <QSignalSpy>
#include <QTest>

#include <json/json.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace vorq;

// Named: the cases share one unity build with the other programs' files.
namespace mainrightstacktest {

// The CommonPage row needs an address because that name opens nothing when its address is empty;
// the other rows of that case pass none.
const QString kPageUrl = QStringLiteral("https://tallo.example.com/plugin/page");
// A host the passport signs the agent in for.
const QString kPassportPageUrl = QStringLiteral("https://sz.zorvan.com/plugin/page");

// A case drives the stack as the left bar would: open() emits on the shared SignalCenter, the
// stack answers by changing its current widget, and the case then reads m_stack. What the stack
// reports goes out through the gateway and is read back with pageRecords(). SetUp leaves reception
// at index 0 and tools at index 1, and several cases use those indexes directly.
class MainRightStackTest : public WorkbenchTest
{
protected:
    // SetUp reads this through virtual dispatch, which reaches an override because gtest calls
    // SetUp after the whole fixture is constructed. A parameterized fixture changes the density by
    // overriding it.
    virtual int dpi() const { return 96; }
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        // Applied before the stack exists, so the pages that init() builds are created at the
        // case's density and skin.
        testsupport::useDpiAndSkin(dpi(), "geekblue");
        m_delegate = QSharedPointer<WidgetViewDelegate>::create();
        // The stack gets only a weak reference, so m_delegate has to hold the strong one for as
        // long as pages may call it.
        m_stack = std::make_unique<MainRightStack>(m_delegate.toWeakRef());
        m_stack->resize(1200, 780);
        m_stack->init();
        m_stack->show();
    }
    void TearDown() override
    {
        // Destroyed here, not with the fixture, so that work its widgets leave queued can run in
        // the pump that follows and not in the next case.
        m_stack.reset();
        testsupport::pumpFor(50);
    }

    // As the left bar asks for a page.
    static void open(const QString& name, const QString& pluginID = QString(), const QString& url = QString())
    {
        // Callers read currentWidget() straight after this returns, so they count on the stack
        // handling the signal inside the emit. The signal goes to whatever is connected to the
        // shared instance, not to m_stack by name.
        emit SignalCenter::instance()->sigLeftbarOpen(name, pluginID, url);
    }

    // "short text|message" of each page record the stand-in took.
    static QStringList pageRecords()
    {
        // The list covers every body received so far and never shrinks between calls. A caller
        // notes its size before an action and looks at mid(before) afterwards.
        QStringList records;
        for (const Json::Value& body : testsupport::gatewayBodies(standIn(), "tallomsReportPerformance")) {
            // The "report" field is a string that itself holds JSON, so it takes a second parse. A
            // body whose report does not parse, or is not an array, adds nothing.
            Json::Value list;
            if (!JSONUtils::parseJSON(body["report"].asString(), list) || !list.isArray())
                continue;
            for (const Json::Value& record : list) {
                const QString detail = QString::fromStdString(record["detail"].asString());
                // Other performance records share the same gateway call; the prefix on "detail"
                // keeps only those of page openings.
                if (detail.startsWith(QLatin1String("main left stack ")))
                    records << QString::fromStdString(record["requestType"].asString()) + '|' + detail;
            }
        }
        return records;
    }

    // Pages go with the deletions the loop has put off.
    static bool freed(const QPointer<QWidget>& page)
    {
        // A null receiver with this event type delivers the pending deleteLater() calls of all
        // objects in the thread, without running the rest of the event loop. The QPointer clears
        // itself when its widget is destroyed, so a page that was merely taken out of the stack
        // still gives false.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return page.isNull();
    }

    // A dynamic_cast needs no Q_OBJECT in the page's class and also matches derived classes, so
    // counting LeftbarCommonPanel includes data pages.
    template <typename Page>
    int count() const
    {
        int pages = 0;
        for (int i = 0; i < m_stack->count(); ++i)
            pages += dynamic_cast<Page*>(m_stack->widget(i)) != nullptr;
        return pages;
    }

    // Declared before m_stack, so it is destroyed after it.
    QSharedPointer<WidgetViewDelegate> m_delegate;
    // Cases may replace it to get a fresh stack, which has to go through init() before it has
    // pages.
    std::unique_ptr<MainRightStack> m_stack;
};

// Each row opens one page by name, checks the type of the widget shown, then checks what was
// reported. The rows run on one stack in order, so each opening also replaces the page of the row
// before.
TEST_F(MainRightStackTest, EachPageNameOpensItsPageAndRecordsTheShowing)
{
    // Built by init: reception first and shown, tools after it.
    ASSERT_EQ(m_stack->count(), 2);
    EXPECT_TRUE(m_stack->isCurrentReceptionWidget());
    EXPECT_EQ(m_stack->currentIndex(), 0);
    ASSERT_NE(qobject_cast<ToolsPanelWidget*>(m_stack->widget(1)), nullptr);

    // The name opened and the name recorded can differ: "App" opens the tools page, which is
    // recorded as "Tools".
    const struct
    {
        const char* name;
        QString url;
        std::function<bool(QWidget*)> isPage;
        const char* record; // none for a plug-in page
    } cases[] = {
        {"Contacts", {}, [](QWidget* w) { return dynamic_cast<ContactsPanel*>(w); }, "Contacts"},
        {"Reception", {}, [this](QWidget*) { return m_stack->isCurrentReceptionWidget(); }, "Reception"},
        {"Chat", {}, [](QWidget* w) { return qobject_cast<BKChatPanelWidget*>(w); }, "Chat"},
        {"App", {}, [](QWidget* w) { return qobject_cast<ToolsPanelWidget*>(w); }, "Tools"},
        {"Data", {}, [](QWidget* w) { return qobject_cast<DataPanelWidget*>(w); }, "Data"},
        {"Todo", {}, [](QWidget* w) { return qobject_cast<TodoPanelWidget*>(w); }, "Todo"},
        {"Settings", {}, [](QWidget* w) { return qobject_cast<SettingsPanel*>(w); }, "Settings"},
        {"CommonPage", kPageUrl,
            [](QWidget* w) {
                // A data page passes the first cast too, since it derives from LeftbarCommonPanel.
                // Without the exclusions a wrongly opened data or to-do page would count as the
                // plain plug-in page.
                return qobject_cast<LeftbarCommonPanel*>(w) && !qobject_cast<DataPanelWidget*>(w)
                    && !qobject_cast<TodoPanelWidget*>(w);
            },
            nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the opening, as the records of earlier rows stay in the list.
        const int before = pageRecords().size();
        open(QLatin1String(c.name), QStringLiteral("plugin-7"), c.url);
        EXPECT_TRUE(c.isPage(m_stack->currentWidget()));
        EXPECT_EQ(m_stack->isCurrentReceptionWidget(), std::string(c.name) == "Reception");
        if (c.record) {
            // Both %1 marks take the same name, so "App" expects "Tools click|main left stack
            // Tools click".
            const QString expected = QStringLiteral("%1 click|main left stack %1 click").arg(QLatin1String(c.record));
            // The report reaches the gateway some time after the opening, hence the wait of up to
            // 10 seconds.
            ASSERT_TRUE(testsupport::pumpUntil([before] { return pageRecords().size() > before; }, 10000));
            // Comparing the whole tail, not just its first entry, also fails on a second record
            // for the same opening.
            EXPECT_EQ(pageRecords().mid(before), QStringList {expected});
        } else {
            // No event marks a record that is not sent, so the case gives one 300 ms to turn up
            // before comparing the count.
            testsupport::pumpFor(300);
            EXPECT_EQ(pageRecords().size(), before);
        }
    }
}

// Reception, tools and chat are kept for the stack's life; contacts and settings live until the
// next opening. Identity is checked by pointer, and release through QPointer after freed() has run
// the deferred deletions.
TEST_F(MainRightStackTest, PermanentPagesKeepTheirInstancesAndEveryOtherOpeningBuildsAnew)
{
    QWidget* reception = m_stack->widget(0);
    QWidget* tools = m_stack->widget(1);
    EXPECT_EQ(VobDialog::current(), nullptr);
    open("Chat");
    EXPECT_NE(VobDialog::current(), nullptr);
    // Chat is not built by init(), so this first opening creates the instance that later openings
    // must return to.
    QPointer<QWidget> chat = m_stack->currentWidget();
    ASSERT_NE(qobject_cast<BKChatPanelWidget*>(chat), nullptr);

    open("Contacts");
    QPointer<QWidget> firstContacts = m_stack->currentWidget();
    ASSERT_NE(dynamic_cast<ContactsPanel*>(firstContacts.data()), nullptr);
    open("Contacts");
    QPointer<QWidget> secondContacts = m_stack->currentWidget();
    ASSERT_NE(dynamic_cast<ContactsPanel*>(secondContacts.data()), nullptr);
    // Removal and deletion are two steps: the page leaves the stack during open(), while the
    // object waits for its deferred deletion. This check therefore comes before freed(), which
    // completes the second step.
    EXPECT_EQ(m_stack->indexOf(firstContacts), -1) << "the first is out of the stack at once";
    ASSERT_TRUE(freed(firstContacts)) << "and freed";
    // freed() flushes the deletions of all objects, so this shows that the replacement page was
    // not among them.
    EXPECT_FALSE(secondContacts.isNull());
    EXPECT_EQ(count<ContactsPanel>(), 1);

    // Each permanent page comes back as the same object and frees the transient page.
    for (const char* name : {"Reception", "Chat", "App", "Chat", "Reception"}) {
        SCOPED_TRACE(name);
        // Puts a transient page in front each time, so every pass has something to free and the
        // permanent page really has to be switched to.
        open("Settings");
        QPointer<QWidget> settings = m_stack->currentWidget();
        ASSERT_NE(qobject_cast<SettingsPanel*>(settings), nullptr);
        // A QPointer turns null if opening the next page destroys this dialog, so the comparisons
        // below never use a dangling address.
        QPointer<VobDialog> service = VobDialog::current();
        open(name);
        if (std::string(name) == "Chat") {
            EXPECT_NE(VobDialog::current(), nullptr) << "each chat opening opens the service page";
            EXPECT_NE(VobDialog::current(), service.data());
        } else {
            // Reception and tools leave the service page as it was; only a chat opening changes
            // it.
            EXPECT_EQ(VobDialog::current(), service.data());
        }
        QWidget* expected = std::string(name) == "Reception" ? reception
            : std::string(name) == "App"                     ? tools
                                                             : chat.data();
        EXPECT_EQ(m_stack->currentWidget(), expected);
        ASSERT_TRUE(freed(settings));
        // Holds once the settings page has been freed: the three permanent pages remain and
        // repeated openings add no copies.
        EXPECT_EQ(m_stack->count(), 3) << "reception, tools and chat";
    }
    // The contacts page went with the first "Settings" opening of the loop, one transient page
    // replacing another.
    EXPECT_FALSE(secondContacts);
    EXPECT_EQ(count<BKChatPanelWidget>(), 1);
}

// The value-added services' dialog the chat page opens is titled by what it holds, in the
// language shown: it read "vob" in both languages.
TEST_F(MainRightStackTest, TheValueAddedServicesDialogSaysWhatItIs)
{
    // Both languages run on one stack, so the second pass also shows that a chat page built in
    // English opens a dialog in Chinese.
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "in Chinese" : "in English");
        // The object keeps Chinese in force for as long as it lives, here one pass of the loop.
        // The English pass holds a null pointer and leaves the language alone.
        const std::unique_ptr<testsupport::InChinese> language(chinese ? new testsupport::InChinese : nullptr);
        // Leaves the chat page first, so that each pass opens it from another page. Every chat
        // opening creates a new dialog, which takes its texts in the language then in force.
        open("Reception");
        open("Chat");
        QPointer<VobDialog> service = VobDialog::current();
        ASSERT_NE(service, nullptr);
        // Gathers all labels instead of looking for one by object name, so a title is found
        // wherever the dialog places it, and the joined list explains a failure.
        QStringList texts;
        for (QLabel* label : service->findChildren<QLabel*>())
            texts << label->text();
        EXPECT_FALSE(texts.contains(QStringLiteral("vob"))) << texts.join('|').toStdString();
        EXPECT_TRUE(texts.contains(chinese ? QStringLiteral("增值服务") : QStringLiteral("Value-added services")))
            << texts.join('|').toStdString();
        const QStringList faults = testsupport::languageFaults(service);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(" | ").toStdString();
    }
}

// Two outcomes are told apart: a known name with a missing address leaves the current page alone,
// while an unknown name still removes the transient page and shows nothing in its place.
TEST_F(MainRightStackTest, RefusedAndUnknownNamesOpenNothing)
{
    open("Contacts");
    QPointer<QWidget> contacts = m_stack->currentWidget();
    ASSERT_NE(dynamic_cast<ContactsPanel*>(contacts.data()), nullptr);
    {
        // The inner scope ends the capture before the loop below, so only the refused opening is
        // looked at.
        LogCapture log(log4cplus::WARN_LOG_LEVEL);
        ASSERT_TRUE(log.ready());
        open("CommonPage", QStringLiteral("plugin-7"), QString());
        EXPECT_NE(log.text().find("open url is empty, plugin-7"), std::string::npos) << log.text();
    }
    // Gives a late page switch time to happen, so the next check also covers one made from the
    // event loop.
    testsupport::pumpFor(50);
    EXPECT_EQ(m_stack->currentWidget(), contacts.data()) << "a plug-in page needs its address";
    EXPECT_EQ(count<LeftbarCommonPanel>(), 0);

    // A name in another case, or no page's name, only drops the transient page.
    for (const char* name : {"contacts", "reception", "Tools", "SETTINGS", ""}) {
        SCOPED_TRACE(name);
        open("Contacts");
        QPointer<QWidget> page = m_stack->currentWidget();
        open(QLatin1String(name));
        ASSERT_TRUE(freed(page));
        EXPECT_EQ(m_stack->count(), 2);
        EXPECT_EQ(count<ContactsPanel>(), 0);
        // The transient page sat at index 2, the end of the stack. When QStackedWidget loses its
        // last and current entry it moves to the one before, index 1, which is tools.
        EXPECT_EQ(m_stack->currentWidget(), m_stack->widget(1)) << "Qt's choice after the last page went";
    }
}

// A left-bar entry, the data page or the to-do board whose address the page policy refuses
// says why in the page's place, in either language, and loads nothing.
// The refusal's layout in each language at each density.
class MainRightStackRefusalTest : public testsupport::InEachLanguage, public MainRightStackTest
{
protected:
    // The inherited SetUp calls this before it builds the stack, so the refusal is laid out at the
    // density of the current parameter.
    int dpi() const override { return GetParam().dpi; }
};

// The refused address comes in two ways: CommonPage gets it with the opening, while the data page
// takes it from its own static setting. Both pages must show the same text and register no browser
// view.
TEST_P(MainRightStackRefusalTest, APageWhoseAddressIsRefusedSaysWhyInItsPlace)
{
    const struct
    {
        const char* name;
        QString url;
    } cases[] = {
        {"CommonPage", QStringLiteral("http://foreign.example/")},
        {"Data", {}},
    };
    // Must be set before "Data" is opened, as that row passes no address of its own. The value is
    // static, so it outlives the page and the fixture and would be seen by later cases in the
    // process.
    DataPanelWidget::setMerchantToolsUrl(QStringLiteral("http://foreign.example"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(QLatin1String(c.name), QStringLiteral("plugin-7"), c.url);
        // One cast serves both rows, since the data page is a LeftbarCommonPanel too.
        auto* page = qobject_cast<LeftbarCommonPanel*>(m_stack->currentWidget());
        ASSERT_NE(page, nullptr);
        testsupport::pumpFor(50);
        auto* refusal = page->findChild<QLabel*>(QStringLiteral("refusalText"));
        ASSERT_NE(refusal, nullptr);
        EXPECT_TRUE(refusal->isVisible());
        EXPECT_EQ(refusal->text(), chinese() ? QStringLiteral("无法打开此页面：工作台不信任它的地址。")
                                             : QStringLiteral("This page cannot be opened: the workbench does not "
                                                              "trust its address."));
        // Either state is accepted: a page that never created its browser, or one that created it
        // and keeps it hidden behind the refusal.
        EXPECT_TRUE(page->browser() == nullptr || !page->browser()->isVisible());
        // Views are registered under their page's name; a null result shows that none was set up
        // for this one.
        EXPECT_EQ(VORQBrowser::Instance()->GetCefViewFromMap(page->name()), nullptr);
        const QStringList unfit = testsupport::fitFaults(page);
        EXPECT_TRUE(unfit.isEmpty()) << unfit.join('\n').toStdString();
        const QStringList wrong = testsupport::languageFaults(page);
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join('\n').toStdString();
    }
    DataPanelWidget::setMerchantToolsUrl(QStringLiteral("https://sz.zorvan.com"));
}

INSTANTIATE_TEST_SUITE_P(Dpi, MainRightStackRefusalTest, testsupport::goldenCases(), testsupport::goldenCaseName);

// The slots are called directly, not through the left bar's signal, so this covers the path other
// parts of the window take to the settings.
TEST_F(MainRightStackTest, SettingsShortcutsOpenTheSettingsAtTheirArea)
{
    const struct
    {
        const char* name;
        std::function<void(MainRightStack&)> call;
        // The id of the navigation entry that must end up checked. Waiter settings 3 and 9 both
        // expect 4, as the argument does not change the area.
        int area;
    } cases[] = {
        {"jump to 3", [](MainRightStack& s) { s.slotJumpSetting(3); }, 3},
        {"login", [](MainRightStack& s) { s.slotLoginSetting(); }, 1},
        {"waiter 3", [](MainRightStack& s) { s.slotSwitchWaiterSetting(3); }, 4},
        {"waiter 9", [](MainRightStack& s) { s.slotSwitchWaiterSetting(9); }, 4},
        {"clear cache", [](MainRightStack& s) { s.slotOpenClearCacheSetting(); }, 5},
        {"assistant", [](MainRightStack& s) { s.slotSwitchAiAssistanceSetting(); }, 7},
        {"settings, where it opens", [](MainRightStack& s) { s.slotSwitchSettingWidget(); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Moves away from the settings first, which drops the previous row's panel. The panel
        // found after the call is then a new one and not one still standing at the last row's
        // area.
        open("App");
        // Created after "App" was opened, so it counts only what the shortcut itself emits.
        QSignalSpy unchecked(m_stack.get(), &MainRightStack::sigNoNavWidgetChecked);
        c.call(*m_stack);
        auto* settings = qobject_cast<SettingsPanel*>(m_stack->currentWidget());
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(unchecked.count(), 1);
        auto* nav = settings->findChild<VerticalNavBar*>();
        ASSERT_NE(nav, nullptr);
        // The panel checks the area on a short timer: wait for it, a busy machine runs it late.
        testsupport::pumpUntil([&] { return nav->checkedId() == c.area; }, testsupport::slowed(5000));
        EXPECT_EQ(nav->checkedId(), c.area);
    }
}

// The signals are emitted on the inner pages and watched on the stack. A relay connected again at
// each opening would show up as repeated signals.
TEST_F(MainRightStackTest, TheStackRelaysTheToolsAndLayoutSignalsOnce)
{
    QSignalSpy tools(m_stack.get(), &MainRightStack::sigToolsSwitchWidget);
    auto* toolsPage = qobject_cast<ToolsPanelWidget*>(m_stack->widget(1));
    ASSERT_NE(toolsPage, nullptr);
    emit toolsPage->sigToolsSwitchWidget(QStringLiteral("Data"));
    EXPECT_EQ(tools.count(), 0) << "relayed only once the tools page was opened";
    // Three openings of the same page: one connection per opening would give three relays below
    // where one is expected.
    for (int i = 0; i < 3; ++i)
        open("App");
    emit toolsPage->sigToolsSwitchWidget(QStringLiteral("Data"));
    ASSERT_EQ(tools.count(), 1);
    EXPECT_EQ(tools.at(0).at(0).toString(), QStringLiteral("Data"));

    // Layout records arrive unchanged; they are not meta types a spy could keep.
    auto relayed = std::make_shared<std::vector<int>>();
    // The lambda holds its own reference to the vector, so the storage lasts as long as the
    // connection does.
    QObject::connect(m_stack.get(), &MainRightStack::sigUpdateReceptionLayoutConfig, m_stack.get(),
        [relayed](QReceptionWindowLayout layout) { relayed->push_back(layout.session); });
    QObject::connect(m_stack.get(), &MainRightStack::sigUpdateReceptionChatLayoutConfig, m_stack.get(),
        [relayed](QReceptionChatLayout layout) { relayed->push_back(layout.chatMsg); });
    auto* reception = qobject_cast<ReceptionContainerWidget*>(m_stack->widget(0));
    ASSERT_NE(reception, nullptr);
    QReceptionWindowLayout layout;
    layout.session = 233;
    emit reception->sigUpdateReceptionLayoutConfig(layout);
    QReceptionChatLayout chat;
    chat.chatMsg = 611;
    emit reception->sigUpdateReceptionChatLayoutConfig(chat);
    // Both lambdas append to one vector, so a single comparison checks the values, the order and
    // that each signal came through once. Unlike tools, reception relays without being opened by
    // name, having been shown since init().
    EXPECT_EQ(*relayed, (std::vector<int> {233, 611}));
}

// The web pages over the engine, their pages fetched through the stand-in.
class MainRightStackWebTest : public MainRightStackTest
{
protected:
    void SetUp() override
    {
        // The engine has to run before the inherited SetUp builds the stack. On an error the
        // assertion returns with m_stack still null; gtest then skips the test body, and
        // TearDown's reset() of a null pointer does nothing.
        const std::string error = startWorkbenchWithEngine(uiharness::homeDomain);
        ASSERT_TRUE(error.empty()) << error;
        MainRightStackTest::SetUp();
    }

    static int tokenRequests()
    {
        // Counts over everything received so far, so a case compares differences and not totals.
        int requests = 0;
        for (const Json::Value& packet : standIn().received())
            requests += packet["type"].asString() == "get_login_token";
        return requests;
    }
};

// The login belongs to the stack and not to a page: the first web page asks for a token, and later
// ones in the same stack do not, whatever their type. Settings comes first to show that a page
// without web content does not use up that first login.
TEST_F(MainRightStackWebTest, OnlyTheFirstWebPageOfAStacksLifeLogsInThroughThePassport)
{
    const struct
    {
        const char* name;
        QString url;
        // The figures are running totals, not requests per row: 0 after Settings, 1 after the
        // first plug-in page, and still 1 after three more web pages.
        int tokenRequests; // after the opening, counted from the first stack's
    } openings[] = {
        {"Settings", {}, 0},
        {"CommonPage", kPassportPageUrl, 1},
        {"Data", {}, 1},
        {"CommonPage", kPassportPageUrl, 1},
        {"Todo", {}, 1},
    };
    const int before = tokenRequests();
    for (const auto& o : openings) {
        SCOPED_TRACE(o.name);
        open(QLatin1String(o.name), QStringLiteral("plugin-7"), o.url);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return tokenRequests() - before >= o.tokenRequests; }, 10000));
        // The wait above ends as soon as the total is reached, which for an unchanged total is at
        // once. This pause lets an extra request arrive so that the equality can catch it.
        testsupport::pumpFor(500);
        EXPECT_EQ(tokenRequests() - before, o.tokenRequests);
    }
    // A new window's stack starts over.
    m_stack = std::make_unique<MainRightStack>(m_delegate.toWeakRef());
    m_stack->init();
    open("Data");
    // One request from the first stack and one from this stack make 2, which shows that the login
    // state is not shared through a static.
    EXPECT_TRUE(testsupport::pumpUntil([before] { return tokenRequests() - before == 2; }, 10000));
    testsupport::pumpFor(500);
    EXPECT_EQ(tokenRequests() - before, 2);
}

using ViewDelegateTest = WorkbenchTest;

// The delegate itself stays alive to the end, so locking the weak pointer keeps succeeding and the
// calls really run. What changes is the window behind it: attached, detached, attached again, then
// deleted.
TEST_F(ViewDelegateTest, CallsReachTheWindowWhileItLivesAndNothingOnceItIsGoneOrDetached)
{
    // The window has no parent and is deleted by hand further down; the QPointer shows that it is
    // gone.
    QPointer<MainWindow> window = new MainWindow(false);
    auto delegate = QSharedPointer<WidgetViewDelegate>::create();
    delegate->setMainWindow(window);
    // Pages hold the interface by weak pointer and lock it before each call.
    QWeakPointer<IWidgetViewDelegate> page = delegate.toWeakRef();
    // The strong pointer keeps the delegate alive until the operation returns, even if the other
    // owner lets go during it.
    const auto call = [&page](const std::function<void(IWidgetViewDelegate&)>& operation) {
        if (QSharedPointer<IWidgetViewDelegate> held = page.toStrongRef())
            operation(*held);
    };

    // Showing goes through the machine's account group; the window logs that it was asked.
    LogCapture log(log4cplus::INFO_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    // Counts the entries in the whole captured text, so the result is a running total. It stays at
    // 1 from the first call to the end of the case.
    const auto showsAsked = [&log] {
        const std::string text = log.text();
        int asked = 0;
        for (std::size_t at = text.find("vorq::MainWindow::showMainWindow enter"); at != std::string::npos;
             at = text.find("vorq::MainWindow::showMainWindow enter", at + 1))
            ++asked;
        return asked;
    };
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    call([](IWidgetViewDelegate& d) { d.showMainWindow(); });
    EXPECT_EQ(showsAsked(), 1);
    EXPECT_FALSE(delegate->isFullScreen());
    window->showFullScreen();
    EXPECT_TRUE(delegate->isFullScreen());
    window->showNormal();
    // Taken after the return from full screen, so the splitter call is measured against the normal
    // placement.
    const QRect placed = window->geometry();
    call([](IWidgetViewDelegate& d) { d.panelSplitterDrag(300, 500); });
    EXPECT_EQ(window->geometry(), placed);
    EXPECT_TRUE(window->isVisible());
    call([](IWidgetViewDelegate& d) { d.minimizeMainWindow(); });
    EXPECT_TRUE(window->isMinimized());
    window->showNormal();
    call([](IWidgetViewDelegate& d) { d.hideMainWindow(false); });
    EXPECT_FALSE(window->isVisible()) << "hidden whatever the flag";

    // Detached: the window is left as it is.
    window->show();
    // The window is made visible just before detaching, so a hide that still got through would
    // show in the visibility check, and a show in the log count.
    delegate->setMainWindow(nullptr);
    call([](IWidgetViewDelegate& d) {
        d.hideMainWindow(true);
        d.showMainWindow();
    });
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(showsAsked(), 1);
    delegate->setMainWindow(window);
    // Left in full screen on purpose: the false expected after the deletion can then only come
    // from the missing window, not from the state it was last in.
    window->showFullScreen();

    delete window.data();
    ASSERT_TRUE(window.isNull());
    EXPECT_FALSE(delegate->isFullScreen());
    // The same kinds of call as before plus a page change, now with no window behind the delegate;
    // each must return without doing anything.
    call([](IWidgetViewDelegate& d) {
        d.showMainWindow();
        d.minimizeMainWindow();
        d.hideMainWindow(true);
        d.panelSplitterDrag(1, 2);
        d.changePanelWidget(QStringLiteral("Contacts"));
    });
    EXPECT_EQ(showsAsked(), 1);
    // Looks at the application's own list of top-level widgets, which would include a window
    // created by one of the calls above.
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<MainWindow*>(top), nullptr) << "nothing brought a window back";
}

} // namespace mainrightstacktest
