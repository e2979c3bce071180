// The account tab bar across account processes on one display under a window manager: this
// test's process and one or two more (vorq_ui_tabs_account), each with its core logged in
// on a stand-in as its own agent and its main window with the bar. Only the selected
// account's window is mapped; the tabs follow the other processes' counts and presence.
#include "WorkbenchTest.h"

#include "common/LineProcess.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "common/X11Clients.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ui/multiAccount/MATabItem.h"
#include "vorq_ui/multiAccount/MultiAccountTabBar.h"
#include "vorq_ui/windows/MainWindow.h"
#include "vorq_ui_base/BubbleNumWidget.h"

#include <QCoreApplication>
#include <QChildEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>


#include <memory>
#include <sstream>
#include <vector>

using vorq::MATabItem;
using vorq::MultiAccountTabBar;

namespace multiaccountrealwindowstest {

// Above the main window's smallest size, apart from each other.
const QRect kPlaceA(40, 40, 1300, 720);
const QRect kPlaceB(560, 300, 1280, 710);
const QRect kMovedB(100, 120, 1320, 740);

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// What the X server says of a window: mapped, and where.
struct XWindow
{
    bool viewable = false;
    QRect place;
};

XWindow xWindow(WId id)
{
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)});
    const auto number = [&info](const char* label) {
        const QRegularExpression pattern(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"));
        return pattern.match(info).captured(1).toInt();
    };
    XWindow window;
    window.viewable = info.contains(QLatin1String("IsViewable"));
    window.place = QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                         number("Height"));
    return window;
}

bool xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(10000) && process.exitCode() == 0;
}

// The numbers after a line's first word.
std::vector<long long> numbers(const std::string& line)
{
    std::istringstream words(line);
    std::string first;
    words >> first;
    std::vector<long long> out;
    long long value = 0;
    while (words >> value)
        out.push_back(value);
    return out;
}

// Everything the window of this process went through, kept outside the test's stack.
struct WindowLog
{
    int hides = 0;
    int controlDigits = 0;
    qint64 hiddenAt = -1;
    // When the bar made its last timer.
    qint64 timerAt = -1;
    QElapsedTimer clock;
};

class WindowWatcher : public QObject
{
public:
    explicit WindowWatcher(std::shared_ptr<WindowLog> log)
        : m_log(std::move(log))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool bar = qobject_cast<MultiAccountTabBar*>(watched) != nullptr;
        if (bar) {
            // The one object the bar makes without a widget is its hide timer, still being
            // made when it is told.
            if (event->type() == QEvent::ChildAdded && !static_cast<QChildEvent*>(event)->child()->isWidgetType())
                m_log->timerAt = m_log->clock.elapsed();
        } else if (event->type() == QEvent::Hide) {
            ++m_log->hides;
            m_log->hiddenAt = m_log->clock.elapsed();
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->modifiers() == Qt::ControlModifier && key->key() >= Qt::Key_1 && key->key() <= Qt::Key_9)
                ++m_log->controlDigits;
        }
        return false;
    }

private:
    std::shared_ptr<WindowLog> m_log;
};

class RealWindowsMultiAccount : public WorkbenchTest
{
protected:
    static void SetUpTestSuite()
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            return;
        s_windowManager = new QProcess;
        s_windowManager->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        s_windowManager->waitForStarted(10000);
    }

    static void TearDownTestSuite()
    {
        if (!s_windowManager)
            return;
        s_windowManager->terminate();
        if (!s_windowManager->waitForFinished(5000))
            s_windowManager->kill();
        s_windowManager->waitForFinished(5000);
        delete s_windowManager;
        s_windowManager = nullptr;
    }

    void SetUp() override
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            GTEST_SKIP() << "needs a window system (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
        // The agents have passed the exam: the pull that comes seconds after a login would
        // open it over the window, modal to it, while a case clicks there.
        const std::string& error = startWorkbench([](testsupport::UiWorkbench& made) {
                                       return testsupport::scriptExamPassed(made.server) ? std::string()
                                                                                        : std::string("no exam pass");
                                   }).error;
        ASSERT_TRUE(error.empty()) << error;
        WorkbenchTest::SetUp();
        ASSERT_TRUE(testsupport::pumpUntil(
            [] {
                return run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains(QLatin1String("window id"));
            },
            10000))
            << "no window manager";
        // A group of this case alone.
        static int cases = 0;
        m_program = QCoreApplication::applicationName();
        m_group = QStringLiteral("vorq-ui-tabs-%1-%2").arg(QCoreApplication::applicationPid()).arg(++cases);
        QCoreApplication::setApplicationName(m_group);
        m_log->clock.start();

        // The case's own bar across the window's top, over whatever the window shows.
        m_window.reset(new vorq::MainWindow(true));
        m_bar = new MultiAccountTabBar(m_window.get());
        m_bar->setGeometry(0, 0, kPlaceA.width(), 40);
        m_bar->raise();
        auto* watcher = new WindowWatcher(m_log);
        watcher->setParent(m_window.get());
        m_window->installEventFilter(watcher);
        m_bar->installEventFilter(watcher);
        m_window->resize(kPlaceA.size());
        MAManager::Instance()->changeMergeMode(1, false);
        m_window->initMAManager(std::string(), std::string());
        ASSERT_TRUE(MAManager::Instance()->isInit());
        m_window->centerShow(kPlaceA);
        // The case's window stands where it says, as a hand-over places it: the stored size,
        // read at the first show, may answer later and leaves it there.
        m_window->takeRecordedPlace(kPlaceA);
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            const auto shown = xWindow(m_window->winId());
            return shown.viewable && shown.place == kPlaceA;
        }));
        // As the main window reports its state.
        m_bar->windowStateChanged(m_window->windowState());
        ASSERT_TRUE(testsupport::pumpUntil([&] { return m_bar->itemCount() == 1; }));
    }

    void TearDown() override
    {
        for (auto& child : m_children) {
            if (child->running()) {
                child->command("quit");
                child->waitFinished(5000);
            }
        }
        m_children.clear();
        if (MAManager::Instance()->isInit())
            MAManager::Instance()->quitCurrentAccount();
        m_window.reset();
        if (!m_program.isEmpty())
            QCoreApplication::setApplicationName(m_program);
    }

    // A further account joins; its window takes over the merged window.
    testsupport::LineProcess* join(const std::string& user, const QRect& place, int accounts)
    {
        m_children.emplace_back(new testsupport::LineProcess(QCoreApplication::applicationDirPath()
                                                             + QStringLiteral("/vorq_ui_tabs_account")));
        testsupport::LineProcess* child = m_children.back().get();
        std::ostringstream line;
        line << "join " << m_group.toStdString() << " " << user << " " << place.x() << " " << place.y() << " "
             << place.width() << " " << place.height();
        child->command(line.str());
        if (!child->waitLine("joined 1", 1, 60000) || !child->waitLine("shown", 1, 20000)) {
            ADD_FAILURE() << user << " did not join: " << child->last("");
            return nullptr;
        }
        // The newcomer holds the selection once this process is no longer the selected one.
        if (!testsupport::pumpUntil([] { return !MAManager::Instance()->isSelectedAccount(); })) {
            ADD_FAILURE() << user << " did not take the merged window";
            return nullptr;
        }
        if (MAManager::Instance()->loginAccountCount() != accounts) {
            ADD_FAILURE() << "the group has " << MAManager::Instance()->loginAccountCount() << ", not " << accounts;
            return nullptr;
        }
        return child;
    }

    static WId windowOf(const testsupport::LineProcess& child)
    {
        const std::vector<long long> id = numbers(child.last("window"));
        return id.empty() ? 0 : static_cast<WId>(id[0]);
    }

    // The screen rectangle of a child's tab.
    static QRect tabOf(testsupport::LineProcess& child, int index)
    {
        const std::size_t before = child.lines("tab " + std::to_string(index));
        child.command("tab " + std::to_string(index));
        if (!child.waitLine("tab " + std::to_string(index), before + 1))
            return QRect();
        const std::vector<long long> r = numbers(child.last("tab " + std::to_string(index)));
        return r.size() == 5 ? QRect(int(r[1]), int(r[2]), int(r[3]), int(r[4])) : QRect();
    }

    // Waits for the hide of this process's window and tells how long after the bar made
    // its hide timer it came.
    qint64 hideDelay()
    {
        testsupport::pumpUntil([&] { return m_log->hiddenAt >= 0; }, 10000);
        return m_log->timerAt < 0 || m_log->hiddenAt < 0 ? -1 : m_log->hiddenAt - m_log->timerAt;
    }

    static QString dotOf(MATabItem* tab)
    {
        return tab->findChild<QLabel*>(QStringLiteral("UserState"))->styleSheet();
    }

    static inline QProcess* s_windowManager = nullptr;
    std::unique_ptr<vorq::MainWindow> m_window;
    MultiAccountTabBar* m_bar = nullptr;
    std::shared_ptr<WindowLog> m_log = std::make_shared<WindowLog>();
    std::vector<std::unique_ptr<testsupport::LineProcess>> m_children;
    QString m_program;
    QString m_group;
};

TEST_F(RealWindowsMultiAccount, TheWindowGoesOverBetweenTwoProcessesAtTheRecordedPlace)
{
    testsupport::LineProcess* b = join("Agent02", kPlaceB, 2);
    ASSERT_NE(b, nullptr);
    // The newcomer shows at the place the merged window had, and this one hides 300 ms
    // after it was told.
    const qint64 delay = hideDelay();
    EXPECT_GE(delay, 299);
    EXPECT_LT(delay, 2000);
    const WId bWindow = windowOf(*b);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return xWindow(bWindow).viewable; }));
    EXPECT_EQ(xWindow(bWindow).place, kPlaceA);
    EXPECT_FALSE(xWindow(m_window->winId()).viewable);
    EXPECT_EQ(m_log->hides, 1);
    EXPECT_FALSE(MAManager::Instance()->isSelectedAccount());

    // B's window moves; a click on this account's tab in B's bar brings it back there.
    b->command("move " + std::to_string(kMovedB.x()) + " " + std::to_string(kMovedB.y()) + " "
               + std::to_string(kMovedB.width()) + " " + std::to_string(kMovedB.height()));
    const QRect tab = tabOf(*b, 0);
    ASSERT_FALSE(tab.isEmpty());
    testsupport::pumpFor(200);
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(tab.center().x()),
                         QString::number(tab.center().y()), QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return xWindow(m_window->winId()).viewable; },
                                       testsupport::slowed(10000)));
    EXPECT_TRUE(b->waitLine("hidden", 1, testsupport::slowed(10000)));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !xWindow(bWindow).viewable; }));
    EXPECT_EQ(xWindow(m_window->winId()).place, kMovedB);
    EXPECT_TRUE(MAManager::Instance()->isSelectedAccount());
    ASSERT_EQ(m_bar->itemCount(), 2);
    EXPECT_TRUE(m_bar->accountTab(0)->itemChecked());
    EXPECT_FALSE(m_bar->accountTab(1)->itemChecked());
}

// The other account's count and presence, as its process reports them, on its tab here;
// its requests for a presence reach this account's core for the codes it knows.
TEST_F(RealWindowsMultiAccount, AnotherAccountsCountAndPresenceShowOnItsTab)
{
    testsupport::LineProcess* b = join("Agent02", kPlaceB, 2);
    ASSERT_NE(b, nullptr);
    // This account's window back: B's tab is unchecked, shown here.
    ASSERT_TRUE(MAManager::Instance()->switchToCurrentPin());
    ASSERT_TRUE(b->waitLine("hidden"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return xWindow(m_window->winId()).viewable; }));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return m_bar->itemCount() == 2; }));
    MATabItem* tab = m_bar->accountTab(1);
    ASSERT_EQ(tab->pin(), QStringLiteral("agent02"));
    auto* bubble = tab->findChild<vorq::BubbleNumWidget*>();

    // The switch back asked the window manager to activate this window; the agent goes to
    // another window only once that has landed, or the late activation takes the keyboard
    // back and the rise below finds this window active (Qt takes its own request for the
    // answer: the server's focus tells).
    const auto serverFocus = [] {
        return run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed().toULongLong();
    };
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return m_window->isActiveWindow() && serverFocus() == m_window->winId(); }, testsupport::slowed(10000)));
    // The agent works in another window: a rise draws attention to this one.
    QWidget elsewhere;
    elsewhere.setGeometry(1500, 800, 200, 120);
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return elsewhere.isActiveWindow() && serverFocus() == elsewhere.winId(); }));
    for (int unread : {7, 150, 0}) {
        b->command("unread " + std::to_string(unread));
        vorq::BubbleNumWidget alone;
        alone.setCurNum(unread);
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            return unread == 0 ? bubble->isHidden() : !bubble->isHidden() && bubble->getCurWidth() == alone.getCurWidth();
        })) << unread;
    }
    // Counts came, so the tab keeps its mark, and the shown window asked for attention
    // when they rose.
    EXPECT_EQ(tab->itemState(), QStringLiteral("remind"));
    EXPECT_TRUE(x11clients::hasUrgencyHint(m_window->winId()));

    b->command("state 3");
    EXPECT_TRUE(testsupport::pumpUntil([&] { return dotOf(tab).contains(QLatin1String("suspend_dot")); }));
    b->command("state 1");
    EXPECT_TRUE(testsupport::pumpUntil([&] { return dotOf(tab).contains(QLatin1String("online_dot")); }));

    // This account asks the others for a presence: B's core takes 1 and 3 and logs out
    // for 6, the others are refused.
    const std::size_t before = b->lines("presence");
    for (int code : {1, 2, 3, 4, 5, 7, 8, 6})
        ASSERT_TRUE(MAManager::Instance()->switchLoginState(code));
    ASSERT_TRUE(b->waitLine("logout", 1, 15000));
    testsupport::pumpFor(300);
    EXPECT_EQ(b->lines("presence"), before + 2);
    EXPECT_EQ(b->lines("presence 1"), 1u);
    EXPECT_EQ(b->lines("presence 3"), 1u);
}

TEST_F(RealWindowsMultiAccount, ControlTwoSwitchesOnceAmongThreeProcesses)
{
    testsupport::LineProcess* b = join("Agent02", kPlaceB, 2);
    ASSERT_NE(b, nullptr);
    testsupport::LineProcess* c = join("Agent03", kPlaceB, 3);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(b->waitLine("hidden"));
    // This account's window back, in front.
    ASSERT_TRUE(MAManager::Instance()->switchToCurrentPin());
    ASSERT_TRUE(c->waitLine("hidden"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return xWindow(m_window->winId()).viewable; }));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return m_bar->itemCount() == 3; }));

    // The checked first tab: its right arc only; the second its right separator, the
    // third both.
    const auto marks = [this](int index) {
        MATabItem* tab = m_bar->accountTab(index);
        QString out;
        for (const char* name : {"LeftArc", "RightArc", "LeftPadding", "RightPadding"})
            out += tab->findChild<QWidget*>(QLatin1String(name))->isHidden() ? QLatin1Char('-') : QLatin1Char('+');
        return out;
    };
    EXPECT_EQ(marks(0), QStringLiteral("-+--"));
    EXPECT_EQ(marks(1), QStringLiteral("---+"));
    EXPECT_EQ(marks(2), QStringLiteral("--++"));

    // Focus in the bar, then Ctrl+2 as typed.
    const QPoint empty = m_bar->mapToGlobal(QPoint(m_bar->width() - 260, m_bar->height() / 2));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(empty.x()), QString::number(empty.y()),
                         QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return m_bar->hasFocus(); }));
    const std::size_t bShown = b->lines("shown");
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+2")}));
    ASSERT_TRUE(b->waitLine("shown", bShown + 1, 10000));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !xWindow(m_window->winId()).viewable; }));
    testsupport::pumpFor(1000);
    EXPECT_EQ(b->lines("shown"), bShown + 1);
    EXPECT_EQ(m_log->controlDigits, 0);
    EXPECT_TRUE(xWindow(windowOf(*b)).viewable);
    EXPECT_FALSE(xWindow(windowOf(*c)).viewable);
}

} // namespace multiaccountrealwindowstest
