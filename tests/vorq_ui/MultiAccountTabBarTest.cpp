// The account tab bar and its tabs in one process: the tabs as the multi-account manager
// describes the accounts, the keys, a refused switch, the tracking of web dialogs, the
// atmosphere icon and the observer's lifetime, and the bar's pictures at 96 and 144 DPI.
#include "UsageEvents.h"
#include "WorkbenchTest.h"

#include "common/Goldens.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ui/multiAccount/MATabItem.h"
#include "vorq_ui/multiAccount/MultiAccountTabBar.h"
#include "vorq_ui/windows/MainWindow.h"
#include "vorq_ui_base/BubbleNumWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/GlobalSkinManager.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <list>
#include <memory>

using vorq::MATabItem;
using vorq::MultiAccountTabBar;

namespace multiaccounttabbartest {

const QString kGoldens = QStringLiteral(VORQ_UI_TESTS_DIR "/goldens");

MAAccountInfo account(const std::string& pin, int loginState = 1, int unread = 0, int unreadMark = 0)
{
    MAAccountInfo info;
    info.appID = "vi.ridiru";
    info.pin = pin;
    info.loginState = loginState;
    info.unread = unread;
    info.unreadMark = unreadMark;
    return info;
}

MASelectedAccount selected(const std::string& pin)
{
    MASelectedAccount record;
    record.appID = "vi.ridiru";
    record.pin = pin;
    return record;
}

// Counts the Ctrl+digit presses that reach the window past the bar.
class KeyCounter : public QObject
{
public:
    int controlDigits = 0;
    int others = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->modifiers() == Qt::ControlModifier && key->key() >= Qt::Key_1 && key->key() <= Qt::Key_9)
                ++controlDigits;
            else if (key->key() != Qt::Key_Control)
                ++others;
        }
        return false;
    }
};

// A main window with the bar across its top, as the window holds it.
struct BarWindow
{
    BarWindow()
        : window(new vorq::MainWindow(true))
        , bar(new MultiAccountTabBar(window.get()))
    {
        window->setMenuWidget(bar);
        window->setCentralWidget(new QWidget(window.get()));
        window->resize(900, 300);
        bar->setFixedHeight(vorq::DpiTool::scaleDefault(40));
    }

    void tell(int code, const std::list<MAAccountInfo>& accounts, const std::string& selectedPin)
    {
        bar->multiAccountEvent(code, selected(selectedPin), accounts);
    }

    std::unique_ptr<vorq::MainWindow> window;
    MultiAccountTabBar* bar;
};

class MultiAccountTabBarTest : public WorkbenchTest
{
protected:
    void TearDown() override
    {
        if (m_joined) {
            MAManager::Instance()->quitCurrentAccount();
            QCoreApplication::setApplicationName(m_program);
        }
    }

    // This process alone in a merged group of its own, as the logged-in agent.
    void joinGroup(vorq::MainWindow& window)
    {
        m_program = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("vorq-ui-tabs-")
                                             + QString::number(QCoreApplication::applicationPid()));
        MAManager::Instance()->changeMergeMode(1, false);
        window.initMAManager(std::string(), std::string());
        ASSERT_TRUE(MAManager::Instance()->isInit());
        m_joined = true;
    }

    static QString ownPin() { return VORQCore::shareInstance()->currentUser().pin; }

    bool m_joined = false;
    QString m_program;
};

// The bubble as the widget library draws the number.
QImage bubbleOf(int number)
{
    vorq::BubbleNumWidget bubble;
    bubble.setBgZaved(QColor(QStringLiteral("#E91B1B")));
    bubble.setCurNum(number);
    return bubble.grab().toImage();
}

TEST_F(MultiAccountTabBarTest, ATabShowsTheAccountsPresenceCountAndMark)
{
    struct Case
    {
        int loginState;
        int unread;
        int unreadMark;
        bool checked;
        const char* dot;
        const char* state;
    };
    const Case cases[] = {
        {1, 0, 0, false, "online_dot", "black-normal"},   {2, 7, 0, false, "offline_dot", "black-normal"},
        {3, 150, 0, false, "suspend_dot", "black-normal"}, {4, 0, 1, false, "offline_dot", "remind"},
        {5, 7, 1, true, "offline_dot", "press"},           {6, 0, 0, true, "offline_dot", "press"},
        {7, 150, 1, false, "offline_dot", "remind"},       {8, 0, 0, false, "offline_dot", "black-normal"},
    };
    // The workbench's default skin gives unchecked tabs without a mark "black-normal".
    ASSERT_EQ(vorq::GlobalSkinManager::Instance()->getCurrentSkinName(), QStringLiteral("geekblue"));
    BarWindow made;
    made.window->show();
    for (const Case& c : cases) {
        // One entry each time: the same tab, refreshed in place.
        made.tell(3, {account("agent-b", c.loginState, c.unread, c.unreadMark)}, c.checked ? "agent-b" : "agent-a");
        ASSERT_EQ(made.bar->itemCount(), 1);
        MATabItem* tab = made.bar->accountTab(0);
        const std::string label = "login state " + std::to_string(c.loginState);
        EXPECT_EQ(tab->pin(), QStringLiteral("agent-b")) << label;
        EXPECT_TRUE(tab->findChild<QLabel*>(QStringLiteral("UserState"))->styleSheet().contains(QLatin1String(c.dot)))
            << label;
        EXPECT_EQ(tab->itemState(), QLatin1String(c.state)) << label;
        EXPECT_EQ(tab->findChild<QWidget*>(QStringLiteral("Pin"))->property("state").toString(),
                  QLatin1String(c.state))
            << label;
        EXPECT_EQ(tab->itemChecked(), c.checked) << label;
        auto* bubble = tab->findChild<vorq::BubbleNumWidget*>();
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->isHidden(), c.unread == 0) << label;
        if (c.unread > 0) {
            const testsupport::GoldenResult same = testsupport::compareImages(bubble->grab().toImage(), bubbleOf(c.unread));
            EXPECT_TRUE(same.matched) << label << ": " << same.message;
        }
        EXPECT_EQ(tab->hasUnread(), c.unread > 0 || c.unreadMark == 1) << label;
    }
    // The two counts shown differ: 150 is "99+", not a clipped "150" or "7".
    EXPECT_FALSE(testsupport::compareImages(bubbleOf(7), bubbleOf(150)).matched);
    EXPECT_TRUE(testsupport::compareImages(bubbleOf(150), bubbleOf(100)).matched);
}

TEST_F(MultiAccountTabBarTest, ThreeTabsSetTheCheckedOneApartWithArcsAndSeparators)
{
    // Per tab: left arc, right arc, left separator, right separator.
    using Marks = std::array<bool, 4>;
    struct Case
    {
        const char* checked;
        Marks tabs[3];
    };
    const Case cases[] = {
        {"agent-a", {{false, true, false, false}, {false, false, false, true}, {false, false, true, true}}},
        {"agent-b", {{false, false, false, false}, {true, true, false, false}, {false, false, false, true}}},
        {"agent-c", {{false, false, false, true}, {false, false, true, false}, {true, true, false, false}}},
    };
    BarWindow made;
    made.window->show();
    for (const Case& c : cases) {
        made.tell(3, {account("agent-a"), account("agent-b"), account("agent-c")}, c.checked);
        ASSERT_EQ(made.bar->itemCount(), 3);
        for (int i = 0; i < 3; ++i) {
            MATabItem* tab = made.bar->accountTab(i);
            const Marks shown = {!tab->findChild<QWidget*>(QStringLiteral("LeftArc"))->isHidden(),
                                 !tab->findChild<QWidget*>(QStringLiteral("RightArc"))->isHidden(),
                                 !tab->findChild<QWidget*>(QStringLiteral("LeftPadding"))->isHidden(),
                                 !tab->findChild<QWidget*>(QStringLiteral("RightPadding"))->isHidden()};
            EXPECT_EQ(shown, c.tabs[i]) << c.checked << ", tab " << i;
        }
    }
    // The web layout never shows the arcs.
    made.bar->setNewUIMode(true);
    made.tell(3, {account("agent-a"), account("agent-b"), account("agent-c")}, "agent-b");
    EXPECT_TRUE(made.bar->accountTab(1)->findChild<QWidget*>(QStringLiteral("LeftArc"))->isHidden());
    EXPECT_TRUE(made.bar->accountTab(1)->findChild<QWidget*>(QStringLiteral("RightArc"))->isHidden());
}

// Ctrl+1 to Ctrl+9 switch in the bar and end there: the window's own key table would
// switch a second time.
TEST_F(MultiAccountTabBarTest, ControlDigitsSwitchInTheBarAndGoNoFurther)
{
    BarWindow made;
    joinGroup(*made.window);
    made.window->show();
    KeyCounter keys;
    made.window->installEventFilter(&keys);
    ASSERT_TRUE(MAManager::Instance()->switchToCurrentPin());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return made.bar->itemCount() == 1; }));
    MATabItem* own = made.bar->accountTab(0);
    ASSERT_EQ(own->pin(), ownPin());
    ASSERT_TRUE(own->itemChecked());
    QSignalSpy confirmed(own, &vorq::TabItem::sigChangeClicked);

    // The own tab, checked, with no switch pending: the manager accepts at once.
    QTest::keyClick(made.bar, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(confirmed.count(), 1);
    // No tab at 9: nothing happens.
    QTest::keyClick(made.bar, Qt::Key_9, Qt::ControlModifier);
    EXPECT_EQ(confirmed.count(), 1);
    EXPECT_EQ(keys.controlDigits, 0);
    // Other keys still reach the window.
    QTest::keyClick(made.bar, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(keys.others, 1);
}

TEST_F(MultiAccountTabBarTest, ARefusedSwitchRestoresTheTabsLook)
{
    BarWindow made;
    joinGroup(*made.window);
    made.window->show();
    const std::string own = ownPin().toStdString();
    // An account the group has no process for: the manager refuses to switch to it.
    made.tell(3, {account(own), account("agent-gone")}, own);
    ASSERT_EQ(made.bar->itemCount(), 2);
    MATabItem* gone = made.bar->accountTab(1);
    QSignalSpy confirmed(gone, &vorq::TabItem::sigChangeClicked);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(gone, &enter);
    ASSERT_EQ(gone->itemState(), QStringLiteral("enter"));
    QTest::mouseClick(gone, Qt::LeftButton, Qt::NoModifier, gone->rect().center());
    EXPECT_EQ(gone->itemState(), QStringLiteral("black-normal"));
    EXPECT_FALSE(gone->itemChecked());
    EXPECT_TRUE(made.bar->accountTab(0)->itemChecked());
    EXPECT_EQ(confirmed.count(), 0);
    EXPECT_TRUE(MAManager::Instance()->isSelectedAccount());
}

class MultiAccountTabBarEventsTest : public MultiAccountTabBarTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UsageEvents::join());
        MultiAccountTabBarTest::SetUp();
    }

    // The details of the web dialogs' performance records the stand-in took.
    static QStringList webDialogRecords()
    {
        QStringList details;
        for (const Json::Value& body : testsupport::gatewayBodies(standIn(), "tallomsReportPerformance")) {
            Json::Value list;
            if (!JSONUtils::parseJSON(body["report"].asString(), list) || !list.isArray())
                continue;
            for (const Json::Value& record : list) {
                const std::string detail = record["detail"].asString();
                if (detail.rfind("common web dialog param: ", 0) == 0)
                    details << QString::fromStdString(detail);
            }
        }
        return details;
    }
};

// The address of a web dialog carries the free-login ticket in its query: tracking gets
// the address without it.
TEST_F(MultiAccountTabBarEventsTest, AWebDialogIsTrackedByItsAddressWithoutTheQuery)
{
    const QString params[] = {
        QStringLiteral("not json"),
        QStringLiteral("[1, 2]"),
        QStringLiteral(R"({"url": ""})"),
        QStringLiteral(R"({"title": "no address"})"),
        QStringLiteral(R"({"url": "https://shop.example/desk/page?freelogin=ticket-7&token=t#part", "version": 0})"),
    };
    for (const QString& param : params) {
        // The dialog itself needs the browser engine: the bar goes before it would open.
        BarWindow made;
        made.bar->slotOpenCommonWebDialog(param);
    }
    ASSERT_TRUE(testsupport::pumpUntil([] { return !webDialogRecords().isEmpty(); }, 20000));
    testsupport::pumpFor(500);
    EXPECT_EQ(webDialogRecords(), QStringList{QStringLiteral("common web dialog param: https://shop.example/desk/page")});
}

TEST_F(MultiAccountTabBarTest, TheAtmosphereIconIsPaintedAndNeverReachesAGoneBar)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("atmosphere.png"));
    QImage icon(20, 20, QImage::Format_ARGB32);
    icon.fill(QColor(0x12, 0xA4, 0x56));
    ASSERT_TRUE(icon.save(path));

    BarWindow made;
    made.window->show();
    MultiAccountTabBar::showAtmosphereIcon(made.bar, path.toStdString());
    const QPoint inside(made.bar->width() - vorq::DpiTool::scaleDefault(110) - 10, made.bar->height() / 2);
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return made.bar->grab().toImage().pixelColor(inside) == QColor(0x12, 0xA4, 0x56); }));
    // An empty path clears it.
    MultiAccountTabBar::showAtmosphereIcon(made.bar, std::string());
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return made.bar->grab().toImage().pixelColor(inside) != QColor(0x12, 0xA4, 0x56); }));

    // Read, then the bar goes before the main thread hands it over.
    {
        BarWindow gone;
        MultiAccountTabBar::showAtmosphereIcon(gone.bar, path.toStdString());
    }
    testsupport::pumpFor(100);
}

// The manager owns the bar's observer: a bar that goes takes it away, and only its own.
TEST_F(MultiAccountTabBarTest, TheObserverGoesWithItsBarAndOnlyItsOwn)
{
    BarWindow first;
    joinGroup(*first.window);
    first.window.reset();
    // Told with the bar gone: nothing reaches it.
    ASSERT_TRUE(MAManager::Instance()->switchToCurrentPin());
    testsupport::pumpFor(50);

    auto older = std::make_unique<BarWindow>();
    BarWindow newer;
    // The older bar's observer was replaced: going, it leaves the newer one registered.
    older.reset();
    ASSERT_TRUE(MAManager::Instance()->switchToCurrentPin());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return newer.bar->itemCount() == 1; }));
}

class MultiAccountTabBarGoldensTest : public WorkbenchTest, public ::testing::WithParamInterface<int>
{
};

// Three accounts: the first checked, the second with unread messages, the third offline.
TEST_P(MultiAccountTabBarGoldensTest, TheBarWithThreeTabs)
{
    const QString name = QStringLiteral("account_tabs_three_%1").arg(GetParam());
    const testsupport::GoldenResult result = testsupport::matchesGolden(kGoldens, name, GetParam(), "blue", [] {
        auto* made = new BarWindow;
        made->window->setFixedSize(vorq::DpiTool::scaleDefault(QSize(640, 40)));
        made->tell(3, {account("agent-a", 1), account("agent-b", 3, 7, 1), account("agent-c", 6)}, "agent-a");
        vorq::MainWindow* window = made->window.release();
        delete made;
        return window;
    });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, MultiAccountTabBarGoldensTest, ::testing::Values(96, 144));

} // namespace multiaccounttabbartest
