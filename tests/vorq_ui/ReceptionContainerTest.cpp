// The reception screen as a whole: the column widths it takes from the stored window size,
// the layouts it reports while the agent drags, and its two banners following the login
// state and the disk monitor of the core logged in on the stand-in.
#include "WorkbenchTest.h"

#include "UsageEvents.h"
#include "PutBack.h"
#include "common/Goldens.h"
#include "common/IdleWindow.h"
#include "common/Languages.h"
#include "common/LineProcess.h"
#include "common/TestSupport.h"
#include "common/UrlCatcher.h"
#include "vorq_base/OSUtils.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/PerformanceMonitor.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ui/reception/ReceptionCenterTop.h"
#include "vorq_ui/reception/ReceptionContainerWidget.h"
#include "vorq_ui/reception/chat/ReceptionChatPanelWidget.h"
#include "vorq_ui/reception/chat/ReceptionEditBoxWidget.h"
#include "vorq_ui/reception/quickReply/QuickReplyPanel.h"
#include "vorq_ui/reception/session/ReceptionSessionPanel.h"
#include "vorq_ui/title/MainDataWidget.h"
#include "vorq_ui_base/BubbleNumWidget.h"
#include "vorq_ui/setting/PerformanceTesting.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/InfoTipWidget.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/TextEdit.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStorageInfo>
#include <QTest>
#include <QTextDocument>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace vorq;

namespace receptioncontainertest {

// The main window's side: what the screen asked of it, kept on the heap it owns.
class RecordingWindow : public testsupport::IdleWindow
{
public:
    void panelSplitterDrag(int sessionWidth, int chatWidth) override { drags.push_back({sessionWidth, chatWidth}); }

    std::vector<std::pair<int, int>> drags;
};

// What a banner shows: its text, its link's text and address, and its colour state.
struct BannerView
{
    std::string text;
    std::string link;
    std::string address;
    std::string state;
};

QLabel* linkOf(InfoTipWidget* banner)
{
    return banner->findChild<QLabel*>(QStringLiteral("DetailWebUrl"));
}

BannerView viewOf(InfoTipWidget* banner)
{
    BannerView view;
    if (auto* text = banner->findChild<QPushButton*>(QStringLiteral("InfoBtn")))
        view.text = text->text().toStdString();
    if (QLabel* link = linkOf(banner); link && !link->isHidden()) {
        QTextDocument document;
        document.setHtml(link->text());
        view.link = document.toPlainText().toStdString();
        const QRegularExpressionMatch href = QRegularExpression(QStringLiteral("href=\"([^\"]*)\"")).match(link->text());
        view.address = href.captured(1).toStdString();
    }
    view.state = banner->property("state").toString().toStdString();
    return view;
}

// The agent clicks the banner's link.
void clickLink(InfoTipWidget* banner)
{
    QLabel* link = linkOf(banner);
    ASSERT_TRUE(link && link->isVisible());
    QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, link->rect().center());
}

// A stored layout record and the column widths it should give.
struct WidthCase
{
    const char* name;
    std::string record;
    std::vector<int> expected;
};

class ReceptionContainerTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        m_foundSize = storedWindowSize();
    }

    void TearDown() override
    {
        m_container.reset();
        // The later screens of the process take the columns' widths the case found stored.
        if (m_foundSize)
            storeWindowSize(*m_foundSize);
        OSUtils::setDiskSpaceProbe({});
        // The monitor tells its last warning to every screen made later: the disk this case
        // made low (or the writes it made fail) are forgotten, or a later case's window opens
        // with the low disk's question over whatever it asks.
        const auto monitor = VORQCore::shareInstance()->performanceMonitor();
        monitor->setCallback({});
        monitor->databasePerformance(1);
        monitor->databasePerformance(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        testsupport::pumpFor(20);
        // The later cases of the process find the strip's figures in the program's own order.
        uitest::storeFigureOrder("");
    }

    // A built screen `width` wide, shown.
    ReceptionContainerWidget* makeContainer(int width = 1300, int height = 760)
    {
        m_container = std::make_unique<ReceptionContainerWidget>(m_window.toWeakRef());
        m_container->init();
        m_container->resize(width, height);
        m_container->show();
        return m_container.get();
    }

    // The window-size record as the settings keep it.
    static std::optional<std::string> storedWindowSize()
    {
        auto stored = std::make_shared<std::optional<std::string>>();
        VORQCore::shareInstance()->settingService()->querySetting(
            "WindowSizeKey", [stored](const std::string& value) { *stored = value; });
        EXPECT_TRUE(testsupport::pumpUntil([stored] { return stored->has_value(); }, 10000))
            << "the window size was not read";
        return *stored;
    }

    // Stores the window-size record as the settings keep it, and waits for the core's copy.
    static void storeWindowSize(const std::string& text)
    {
        const auto settings = VORQCore::shareInstance()->settingService();
        settings->updateSetting("WindowSizeKey", text, nullptr);
        auto stored = std::make_shared<std::string>("\x01");
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] {
                settings->querySetting("WindowSizeKey", [stored](const std::string& value) { *stored = value; });
                testsupport::pumpFor(20);
                return *stored == text;
            },
            10000));
    }

    // Until the stored widths are in: the settings answer through their queue.
    std::vector<int> settle() const
    {
        std::vector<int> shown;
        testsupport::pumpUntil(
            [&] {
                testsupport::pumpFor(100);
                const std::vector<int> now = widths();
                const bool same = now == shown;
                shown = now;
                return same;
            },
            5000);
        testsupport::pumpFor(200);
        return widths();
    }

    // (session, chat, quick replies, plug-ins) as they are on screen.
    std::vector<int> widths() const
    {
        const QList<int> columns = m_container->mainSplitter()->sizes();
        const QList<int> center = m_container->centerSplitter()->sizes();
        if (columns.size() != 3 || center.size() != 2)
            return {};
        return {columns[0], center[0], center[1], columns[2]};
    }

    // Each record stored, a container as wide as its expected columns and the three handles
    // of 2: the columns on screen are the expected widths.
    void checkStoredWidths(const std::vector<WidthCase>& cases, int height = 760);

    QSharedPointer<RecordingWindow> m_window = QSharedPointer<RecordingWindow>::create();
    std::unique_ptr<ReceptionContainerWidget> m_container;

private:
    std::optional<std::string> m_foundSize;
};

std::string layoutRecord(const std::string& reception)
{
    return R"({"window_height":760,"window_width":1300,"window_layout":{"reception_window_layout":)" + reception
           + "}}";
}

bool near(const std::vector<int>& shown, const std::vector<int>& expected)
{
    if (shown.size() != expected.size())
        return false;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (std::abs(shown[i] - expected[i]) > 1)
            return false;
    return true;
}

void ReceptionContainerTest::checkStoredWidths(const std::vector<WidthCase>& cases, int height)
{
    for (const WidthCase& c : cases) {
        storeWindowSize(c.record);
        int width = 6;
        for (int w : c.expected)
            width += w;
        makeContainer(width, height);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return near(widths(), c.expected); }, 5000))
            << c.name << ": " << ::testing::PrintToString(widths());
        m_container.reset();
    }
}

// The stored widths are held to each column's limits before the splitters share out the
// screen. On a screen as wide as the expected columns and the three handles of 2 they are
// the columns' widths (give or take the splitters' rounding).
TEST_F(ReceptionContainerTest, StoredWidthsAreHeldToTheColumnLimits)
{
    checkStoredWidths({
        {"inside the limits", layoutRecord(R"({"session":275,"chat":520,"quick_replay":200,"plugin":400})"),
         {275, 520, 200, 400}},
        {"above the limits", layoutRecord(R"({"session":900,"chat":600,"quick_replay":900,"plugin":500})"),
         {280, 600, 280, 500}},
        {"below the limits", layoutRecord(R"({"session":100,"chat":500,"quick_replay":50,"plugin":-100})"),
         {270, 500, 132, 360}},
    });
}

// At 144 DPI the limits are half as wide again; stored widths are the screen's pixels.
TEST_F(ReceptionContainerTest, TheLimitsFollowTheScale)
{
    testsupport::useDpiAndSkin(144, QStringLiteral("geekblue"));
    checkStoredWidths({
        {"below the limits", layoutRecord(R"({"session":300,"chat":750,"quick_replay":100,"plugin":500})"),
         {405, 750, 198, 540}},
        {"above the limits", layoutRecord(R"({"session":900,"chat":900,"quick_replay":900,"plugin":800})"),
         {420, 900, 420, 800}},
    }, 1100);
    testsupport::useDpiAndSkin(96, QStringLiteral("geekblue"));
}

// A record that is no layout lays the screen out as the default widths do, missing widths
// as their least; a chat width of the largest int takes what the other columns leave.
TEST_F(ReceptionContainerTest, UnusableLayoutsFallBackToTheDefaultsOrTheLimits)
{
    const int width = 1500;
    const auto settled = [this](const std::string& record) {
        storeWindowSize(record);
        makeContainer(width);
        const std::vector<int> shown = settle();
        m_container.reset();
        return shown;
    };
    const std::vector<int> defaults = settled(layoutRecord(R"({"session":280,"chat":410,"quick_replay":132,"plugin":360})"));
    ASSERT_EQ(defaults.size(), 4u);
    EXPECT_EQ(settled(""), defaults) << "nothing stored";
    EXPECT_EQ(settled("{\"window_layout\":"), defaults) << "not JSON";
    EXPECT_EQ(settled(R"(["session", 300])"), defaults) << "not an object";
    EXPECT_EQ(settled(layoutRecord(R"({"session":272,"chat":600})")),
              settled(layoutRecord(R"({"session":272,"chat":600,"quick_replay":132,"plugin":360})")))
        << "missing keys";
    const std::vector<int> largest =
        settled(layoutRecord(R"({"session":280,"chat":2147483647,"quick_replay":132,"plugin":360})"));
    EXPECT_EQ(largest, (std::vector<int>{270, width - 6 - 270 - 132 - 360, 132, 360}));
}

// A drag of a handle of either splitter reports the four widths on screen, once; the
// window hears the session and chat widths as the chat panel changes size.
TEST_F(ReceptionContainerTest, DraggingAHandleReportsTheWidthsOnScreen)
{
    qRegisterMetaType<QReceptionWindowLayout>("QReceptionWindowLayout");
    storeWindowSize("");
    ReceptionContainerWidget* container = makeContainer(1400);
    settle();
    for (QSplitter* splitter : {container->mainSplitter(), container->centerSplitter()}) {
        const std::vector<int> before = widths();
        m_window->drags.clear();
        QSignalSpy reports(container, &ReceptionContainerWidget::sigUpdateReceptionLayoutConfig);
        // Between the centre and the plug-ins, and between the chat and the quick replies.
        QSplitterHandle* handle = splitter->handle(splitter == container->mainSplitter() ? 2 : 1);
        ASSERT_NE(handle, nullptr);
        const QPoint start = handle->rect().center();
        const QPoint end = start + QPoint(splitter == container->mainSplitter() ? 60 : -40, 0);
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, start);
        QMouseEvent move(QEvent::MouseMove, end, handle->mapToGlobal(end), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, end);
        ASSERT_EQ(reports.count(), 1);
        const auto layout = reports.at(0).at(0).value<QReceptionWindowLayout>();
        const std::vector<int> after = widths();
        EXPECT_NE(after, before) << ::testing::PrintToString(before) << " -> " << ::testing::PrintToString(after);
        EXPECT_EQ((std::vector<int>{layout.session, layout.chat, layout.quickReplay, layout.plugin}), after);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !m_window->drags.empty(); }));
        EXPECT_EQ(m_window->drags.back(), std::make_pair(after[0], after[1]));
    }
}

// The chat panel's layouts pass through unchanged; its quick-reply button hides and shows
// the quick replies, whose fold button hides them.
TEST_F(ReceptionContainerTest, ChatLayoutsPassAndTheQuickRepliesFollowTheirButtons)
{
    qRegisterMetaType<QReceptionChatLayout>("QReceptionChatLayout");
    ReceptionContainerWidget* container = makeContainer();
    QSignalSpy chatLayouts(container, &ReceptionContainerWidget::sigUpdateReceptionChatLayoutConfig);
    QReceptionChatLayout layout;
    layout.chatTitle = 64;
    layout.chatMsg = 321;
    layout.chatInput = 170;
    emit container->chatPanel()->sigUpdateReceptionChatLayoutConfig(layout);
    ASSERT_EQ(chatLayouts.count(), 1);
    const auto passed = chatLayouts.at(0).at(0).value<QReceptionChatLayout>();
    EXPECT_EQ(passed.chatMsg, 321);

    QuickReplyPanel* quick = container->quickReplyPanel();
    ASSERT_TRUE(quick->isVisible());
    for (bool shown : {false, true}) {
        emit container->chatPanel()->sigChangeQuickReplyShow();
        EXPECT_EQ(quick->isVisible(), shown);
    }
    emit quick->sigQuickReplyFold();
    EXPECT_FALSE(quick->isVisible());

    // A chosen phrase goes into the input box; one without a text, even with a picture,
    // is dropped.
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("reply.png"));
    QImage(8, 8, QImage::Format_RGB32).save(picture);
    auto* text = container->chatPanel()->editBox()->textEdit();
    emit quick->sigSelectedQuickReply(1, 7, 8, QString(), QString(), picture);
    EXPECT_TRUE(text->toPlainText().isEmpty());
    EXPECT_FALSE(text->toHtml().contains(QStringLiteral("<img")));
    emit quick->sigSelectedQuickReply(1, 7, 9, QStringLiteral("Thanks for waiting"), QString(), QString());
    EXPECT_EQ(text->toPlainText().trimmed().toStdString(), "Thanks for waiting");
}

// The strip's figures of customers without an order or payment turn the session column to
// the consulted customers.
TEST_F(ReceptionContainerTest, TheStripsJumpsTurnTheSessionColumn)
{
    uitest::storeFigureOrder(R"(["consultNoOrder","orderNoPay","consultNum","orderNum"])");
    ASSERT_FALSE(HasFatalFailure());
    for (int label : {0, 1}) {
        ReceptionContainerWidget* container = makeContainer(1400);
        const QList<DataLabel*>& labels = container->centerTop()->dataLabels();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return labels[1]->dataKey() == QStringLiteral("orderNoPay"); }, 15000));
        const auto page = [container] {
            QWidget* shown = container->sessionPanel()->currentPage();
            return shown ? shown->objectName().toStdString() : std::string();
        };
        EXPECT_EQ(page(), "Consulting");
        QTest::mouseClick(labels[label], Qt::LeftButton);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return page() == "Consulted"; }, 5000)) << label << ": " << page();
        m_container.reset();
    }
}

class ReceptionBannerTest : public ReceptionContainerTest
{
protected:
    void TearDown() override
    {
        // Later cases of the process find the agent online.
        switchPresence(1);
        ReceptionContainerTest::TearDown();
    }

    static void switchPresence(int presence)
    {
        auto answered = std::make_shared<int>(-1000);
        VORQCore::shareInstance()->loginService()->switchPresence(presence, 0, [answered](int code) {
            *answered = code;
        });
        EXPECT_TRUE(testsupport::pumpUntil([answered] { return *answered != -1000; }, 10000)) << presence;
    }

    BannerView offline() const { return viewOf(m_container->offlineBanner()); }
};

// Logged in, suspended, the connection lost and coming back: the offline banner's texts.
TEST_F(ReceptionBannerTest, TheOfflineBannerFollowsTheLoginState)
{
    ReceptionContainerWidget* container = makeContainer();
    InfoTipWidget* banner = container->offlineBanner();
    testsupport::pumpFor(300);
    EXPECT_FALSE(banner->isVisible());

    switchPresence(3);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return banner->isVisible(); }, 10000));
    EXPECT_EQ(offline().text, "While you are away, no new customers come in.");
    EXPECT_EQ(offline().link, "Rules");
    EXPECT_EQ(offline().state, "yellow");
    EXPECT_EQ(banner->height(), 38);

    switchPresence(1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !banner->isVisible(); }, 10000)) << offline().text;

    {
        OfflineClient dropped(standIn());
        ASSERT_TRUE(dropped.offline());
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return offline().text == "This account is offline. Check the network."; }, 20000))
            << offline().text;
        EXPECT_TRUE(banner->isVisible());
        EXPECT_TRUE(offline().link.empty());
        ASSERT_TRUE(testsupport::pumpUntil([&] { return offline().text == "Connecting…"; }, 30000))
            << offline().text;
    }
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !banner->isVisible(); }, 30000)) << offline().text;
}

// Suspended, the banner says so in the language the agent switches to, and back.
TEST_F(ReceptionBannerTest, TheSuspendedBannerFollowsTheLanguage)
{
    ReceptionContainerWidget* container = makeContainer();
    InfoTipWidget* banner = container->offlineBanner();
    switchPresence(3);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return banner->isVisible(); }, 10000));
    {
        const testsupport::InChinese chinese;
        EXPECT_EQ(QString::fromStdString(offline().text), QStringLiteral("挂起时，不再接入新客户。"));
        EXPECT_EQ(QString::fromStdString(offline().link), QStringLiteral("详细规则"));
        EXPECT_TRUE(banner->isVisible());
    }
    EXPECT_EQ(offline().text, "While you are away, no new customers come in.");
    EXPECT_EQ(offline().link, "Rules");
}

// With the analytics collector listening from the start.
class ReceptionBannerEventsTest : public ReceptionBannerTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UsageEvents::join());
        ReceptionBannerTest::SetUp();
    }
};

// The suspension rules link opens the help centre's page in the browser; "Online" of a
// lost connection's banner switches the presence to online.
TEST_F(ReceptionBannerEventsTest, TheBannerLinksOpenTheRulesAndGoOnline)
{
    ReceptionContainerWidget* container = makeContainer();
    InfoTipWidget* banner = container->offlineBanner();
    switchPresence(3);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return banner->isVisible(); }, 10000));
    const std::string rules =
        VORQCore::shareInstance()->getCoreConfig().helpCenterUrl + "/vender/issue/1000-43543.html";
    EXPECT_EQ(offline().address, rules);
    {
        UrlCatcher urls({"https"});
        clickLink(banner);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !urls.opened.isEmpty(); }, 10000));
        testsupport::pumpFor(100);
        ASSERT_EQ(urls.opened.size(), 1);
        EXPECT_EQ(urls.opened[0].toString().toStdString(), rules);
    }
    EXPECT_TRUE(banner->isVisible());

    // Offline by choice: no connection until the agent goes online again.
    switchPresence(6);
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return offline().text == "Customers can only leave messages"; }, 10000))
        << offline().text;
    EXPECT_EQ(offline().link, "Online");
    clickLink(banner);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !banner->isVisible(); }, 30000)) << offline().text;
    EXPECT_TRUE(testsupport::pumpUntil([] { return VORQCore::shareInstance()->isLogged(); }, 30000));
    EXPECT_TRUE(UsageEvents::arrived(QStringLiteral("Tallo_OfflineTip_Online "))) << UsageEvents::received();
}

// Disk reports of the monitor: the data folder's mount point, one decimal, blue above
// 1 GiB, yellow with a tip at or under it; the cache kinds are yellow; a normal report
// hides the banner.
TEST_F(ReceptionBannerTest, ThePerformanceBannerTellsOfTheDataDisk)
{
    const QString mount =
        QStorageInfo(QString::fromStdString(VORQCore::shareInstance()->getCoreConfig().dataRoot)).rootPath();
    struct Case
    {
        double free;
        std::string number;
        std::string state;
        bool tip;
    };
    const std::vector<Case> cases = {
        {4.26, "4.3", "blue", false},
        {1.0, "1.0", "yellow", true},
        {0.9, "0.9", "yellow", true},
    };
    const auto monitor = VORQCore::shareInstance()->performanceMonitor();
    for (const Case& c : cases) {
        // The monitor looks at the disk when it gets its first listener; the last
        // warning is forgotten once it reported writes normal again.
        monitor->setCallback({});
        monitor->databasePerformance(1);
        monitor->databasePerformance(0);
        const double free = c.free;
        OSUtils::setDiskSpaceProbe([free](const QString&) { return free; });
        ReceptionContainerWidget* container = makeContainer();
        InfoTipWidget* banner = container->performanceBanner();
        const std::string text = "Only " + c.number + " GB left on disk " + mount.toStdString() + ". Free up disk space";
        ASSERT_TRUE(testsupport::pumpUntil([&] { return banner->isVisible() && viewOf(banner).text == text; }, 10000))
            << c.free << ": " << viewOf(banner).text;
        EXPECT_EQ(viewOf(banner).state, c.state);
        EXPECT_EQ(viewOf(banner).link, "View details");
        EXPECT_EQ(viewOf(banner).address, "vorq://check_performance");
        const QList<CommonTipDialog*> tips = container->findChildren<CommonTipDialog*>();
        ASSERT_EQ(tips.size(), c.tip ? 1 : 0) << c.free;
        if (c.tip) {
            auto* message = tips[0]->findChild<QLabel*>(QStringLiteral("CommonTipText"));
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->text().toStdString(), text);
            EXPECT_EQ(message->textFormat(), Qt::PlainText);
            tips[0]->close();
        }
        m_container.reset();
    }

    monitor->setCallback({});
    OSUtils::setDiskSpaceProbe([](const QString&) { return 50.0; });
    ReceptionContainerWidget* container = makeContainer();
    InfoTipWidget* banner = container->performanceBanner();
    monitor->databasePerformance(1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return banner->isVisible(); }, 10000));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return viewOf(banner).text == "The disk cache is slow"; }));
    EXPECT_EQ(viewOf(banner).state, "yellow");
    monitor->databasePerformance(0);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !banner->isVisible(); }, 10000));
}

// Another account's window is the one shown in the merged window: the low disk turns the
// banner yellow without the tip.
TEST_F(ReceptionBannerTest, TheLowDiskTipOpensOnlyInTheSelectedAccountsWindow)
{
    QCoreApplication::setApplicationName(QStringLiteral("vorq-reception-accounts-")
                                         + QString::number(QCoreApplication::applicationPid()));
    const QUserInfo user = VORQCore::shareInstance()->currentUser();
    auto manager = MAManager::Instance();
    ASSERT_TRUE(manager->initManager(user.app.toStdString(), user.pin.toStdString(), "", "agent01-workbench", 0));
    testsupport::LineProcess other(QCoreApplication::applicationDirPath() + QStringLiteral("/vorq_ipc_account"),
                                   {QCoreApplication::applicationName(), QStringLiteral("agent02"),
                                    QStringLiteral("agent02-workbench")});
    ASSERT_TRUE(other.waitLine("joined 1", 1, 30000)) << other.last("joined");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return manager->loginAccountCount() == 2; }));
    // The other account takes the merged window.
    for (int index : {0, 1}) {
        if (!manager->isSelectedAccount())
            break;
        other.command("switch-index " + std::to_string(index));
        testsupport::pumpUntil([&] { return !manager->isSelectedAccount(); }, 3000);
    }
    ASSERT_FALSE(manager->isSelectedAccount());

    VORQCore::shareInstance()->performanceMonitor()->setCallback({});
    OSUtils::setDiskSpaceProbe([](const QString&) { return 0.9; });
    ReceptionContainerWidget* container = makeContainer();
    InfoTipWidget* banner = container->performanceBanner();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return banner->isVisible(); }, 10000));
    EXPECT_EQ(viewOf(banner).state, "yellow");
    testsupport::pumpFor(200);
    EXPECT_TRUE(container->findChildren<CommonTipDialog*>().isEmpty());

    other.command("quit");
    EXPECT_TRUE(other.waitFinished(5000));
    manager->quitCurrentAccount();
}

// While the connection is lost only the offline banner shows; the disk message waiting
// behind it comes back once the agent is online again.
TEST_F(ReceptionBannerTest, TheOfflineBannerWinsOverThePerformanceBanner)
{
    VORQCore::shareInstance()->performanceMonitor()->setCallback({});
    OSUtils::setDiskSpaceProbe([](const QString&) { return 4.26; });
    ReceptionContainerWidget* container = makeContainer();
    InfoTipWidget* performance = container->performanceBanner();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return performance->isVisible(); }, 10000));
    {
        OfflineClient dropped(standIn());
        ASSERT_TRUE(dropped.offline());
        ASSERT_TRUE(testsupport::pumpUntil([&] { return container->offlineBanner()->isVisible(); }, 20000));
        EXPECT_FALSE(performance->isVisible());
        // A report while the banner is up stays behind it.
        VORQCore::shareInstance()->performanceMonitor()->databasePerformance(2);
        testsupport::pumpFor(300);
        EXPECT_FALSE(performance->isVisible());
        EXPECT_TRUE(container->offlineBanner()->isVisible());
    }
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !container->offlineBanner()->isVisible(); }, 30000));
    switchPresence(1);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return performance->isVisible(); }, 10000));
    EXPECT_EQ(viewOf(performance).text, "The cache cannot be written");
}

// The performance link hides its banner and opens the performance test.
TEST_F(ReceptionBannerTest, ThePerformanceLinkOpensTheTest)
{
    VORQCore::shareInstance()->performanceMonitor()->setCallback({});
    OSUtils::setDiskSpaceProbe([](const QString&) { return 4.26; });
    ReceptionContainerWidget* container = makeContainer();
    InfoTipWidget* banner = container->performanceBanner();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return banner->isVisible(); }, 10000));
    EXPECT_EQ(viewOf(banner).address, "vorq://check_performance");
    clickLink(banner);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_FALSE(banner->needDisplay());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return container->findChild<PerformanceTesting*>() != nullptr; }));
    container->findChild<PerformanceTesting*>()->close();
}

} // namespace receptioncontainertest
