#include "common/StatusNotifierHost.h"

#include "common/TestSupport.h"
#include "vorq_ui/tray/TrayIcon.h"
#include "vorq_ui_base/NestedLoop.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QDBusObjectPath>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace vorq;

// Named: the cases share one unity build with the other programs' files.
namespace trayicontest {

QIcon filledIcon(const QColor& colour)
{
    QPixmap picture(32, 32);
    picture.fill(colour);
    return QIcon(picture);
}

// The reasons emitted so far.
QList<int> reasons(const QSignalSpy& spy)
{
    QList<int> out;
    for (const QList<QVariant>& call : spy)
        out << call.at(0).toInt();
    return out;
}

// The click reasons emitted so far: the hover reasons left out.
QList<int> clicks(const QSignalSpy& spy)
{
    QList<int> out;
    for (int reason : reasons(spy)) {
        if (reason != TrayIcon::MouseEnter && reason != TrayIcon::MouseLeave)
            out << reason;
    }
    return out;
}

std::string describe(const QList<int>& list)
{
    std::string out;
    for (int reason : list)
        out += std::to_string(reason) + " ";
    return out;
}

bool runXdotool(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
}

TEST(TrayIconTip, CutBeforeUnit127WithoutSplittingACharacter)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x9B\x92"); // two UTF-16 units
    struct Case
    {
        QString tip;
        QString shown;
    };
    const QString longTip(200, QLatin1Char('a'));
    const QString across = QString(126, QLatin1Char('b')) + emoji + QStringLiteral("tail");
    const QString within = QString(125, QLatin1Char('c')) + emoji + QStringLiteral("tail");
    const Case cases[] = {
        {QStringLiteral("@shop"), QStringLiteral("@shop")},
        {longTip, longTip.left(127)},
        {across, across.left(126)},
        {within, within.left(127)},
        {QString(127, QLatin1Char('d')), QString(127, QLatin1Char('d'))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrayIcon::cutToolTip(c.tip), c.shown) << c.tip.size();
}

// Under a virtual X server with a notification area of its own (started and stopped by pid).
class RealWindowsTrayIcon : public ::testing::Test
{
protected:
    void TearDown() override
    {
        stopTray();
    }

    bool startTray()
    {
        m_tray.reset(new QProcess);
        m_tray->start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("bottom"),
                                                 QStringLiteral("--align"), QStringLiteral("right"),
                                                 QStringLiteral("--widthtype"), QStringLiteral("request"),
                                                 QStringLiteral("--height"), QStringLiteral("22")});
        return m_tray->waitForStarted(10000)
               && testsupport::pumpUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000);
    }
    void stopTray()
    {
        if (!m_tray)
            return;
        m_tray->terminate();
        if (!m_tray->waitForFinished(5000))
            m_tray->kill();
        m_tray->waitForFinished(5000);
        m_tray.reset();
    }

    static bool inTray(const TrayIcon& icon)
    {
        return testsupport::pumpUntil([&] { return icon.isInTray(); }, 10000);
    }

    // The icon's place once the tray has laid it out: a tray just started puts the icon it
    // took first where its panel did not fit it yet (partly off the screen), then moves it.
    // The place counts once it has held over a hover check. Empty if it never settles.
    static QRect laidOut(const TrayIcon& icon)
    {
        QRect held;
        QElapsedTimer since;
        const bool settled = testsupport::pumpUntil(
            [&] {
                const QRect now = icon.iconRect();
                if (now != held || !since.isValid()) {
                    held = now;
                    since.start();
                }
                return !held.isEmpty() && since.elapsed() >= TrayIcon::kHoverCheckMs;
            },
            10000);
        return settled ? held : QRect();
    }

    // The colour at the icon's centre on the screen.
    static QColor colourOnScreen(const TrayIcon& icon)
    {
        const QRect rect = icon.iconRect();
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        return screen.pixelColor(rect.center());
    }

    std::unique_ptr<QProcess> m_tray;
};

TEST_F(RealWindowsTrayIcon, FirstIconAddsItAndTheTipIsCut)
{
    ASSERT_TRUE(startTray());
    TrayIcon icon;
    icon.show();
    QTest::qWait(300);
    EXPECT_FALSE(icon.isInTray());
    EXPECT_TRUE(icon.iconRect().isEmpty());

    const QIcon red = filledIcon(Qt::red);
    icon.setIcon(red);
    ASSERT_TRUE(inTray(icon));
    EXPECT_EQ(icon.iconRect().size(), QSize(22, 22));
    // Once the tray has laid it out, the same icon again moves nothing.
    const QRect before = laidOut(icon);
    ASSERT_FALSE(before.isEmpty());
    icon.setIcon(red);
    testsupport::pumpFor(400);
    EXPECT_EQ(icon.iconRect(), before);

    icon.setToolTip(QString(200, QLatin1Char('a')));
    EXPECT_EQ(icon.shownToolTip(), QString(127, QLatin1Char('a')));

    icon.hide();
    EXPECT_FALSE(icon.isInTray());
}

TEST_F(RealWindowsTrayIcon, PointerOnTheIconEntersOnceAndLeavesWithinOneCheck)
{
    ASSERT_TRUE(startTray());
    // Away before the icon comes: a pointer an earlier case left where the icon is laid out
    // would enter and leave it while it settles.
    const QPoint away = QGuiApplication::primaryScreen()->geometry().center();
    QCursor::setPos(away);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QCursor::pos() == away; }, 2000));
    TrayIcon icon;
    icon.setIcon(filledIcon(Qt::blue));
    icon.show();
    ASSERT_TRUE(inTray(icon));
    const QRect rect = laidOut(icon);
    ASSERT_FALSE(rect.isEmpty());
    QSignalSpy spy(&icon, &TrayIcon::activated);
    const QPoint centre = rect.center();
    ASSERT_FALSE(rect.contains(away));

    icon.slotCheckHover();
    ASSERT_TRUE(spy.isEmpty());

    // Onto the icon through the window system: one MouseEnter however many checks follow.
    ASSERT_TRUE(runXdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y())}));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QCursor::pos() == centre; }, 2000));
    icon.slotCheckHover();
    icon.slotCheckHover();
    EXPECT_EQ(reasons(spy), (QList<int>{TrayIcon::MouseEnter}));

    // Away: one MouseLeave from the icon's own check within its interval.
    ASSERT_TRUE(runXdotool({QStringLiteral("mousemove"), QString::number(away.x()), QString::number(away.y())}));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return reasons(spy).contains(TrayIcon::MouseLeave); },
                                       TrayIcon::kHoverCheckMs + 300));
    icon.slotCheckHover();
    EXPECT_EQ(reasons(spy), (QList<int>{TrayIcon::MouseEnter, TrayIcon::MouseLeave}));
}

// Clicks through the window system on the embedded icon, as the agent makes them.
TEST_F(RealWindowsTrayIcon, ClicksOnTheIconGiveTheirReasons)
{
    // Long enough that the clicks meant within it are, on a loaded machine too.
    const int interval = 1500;
    // Put back for the cases after this one in the same process, however this one ends.
    const std::shared_ptr<void> restore(nullptr, [before = QApplication::doubleClickInterval()](void*) {
        QApplication::setDoubleClickInterval(before);
    });
    QApplication::setDoubleClickInterval(interval);
    ASSERT_TRUE(startTray());
    TrayIcon icon;
    icon.setIcon(filledIcon(Qt::red));
    icon.show();
    ASSERT_TRUE(inTray(icon));
    const QRect rect = laidOut(icon);
    ASSERT_FALSE(rect.isEmpty());
    const QString x = QString::number(rect.center().x());
    const QString y = QString::number(rect.center().y());
    QSignalSpy spy(&icon, &TrayIcon::activated);
    const auto clickTo = [&](QStringList arguments, const QList<int>& expected) {
        arguments.prepend(y);
        arguments.prepend(x);
        arguments.prepend(QStringLiteral("mousemove"));
        EXPECT_TRUE(runXdotool(arguments));
        EXPECT_TRUE(testsupport::pumpUntil([&] { return clicks(spy) == expected; }, 5000))
            << arguments.join(QLatin1Char(' ')).toStdString() << ": " << describe(clicks(spy));
    };
    const QStringList click = {QStringLiteral("click"), QStringLiteral("1")};

    clickTo(click, {TrayIcon::Trigger});
    testsupport::pumpFor(interval + 200);
    // A double click: its first press is the click, and no click follows for its second.
    clickTo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
             QStringLiteral("80"), QStringLiteral("1")},
            {TrayIcon::Trigger, TrayIcon::DoubleClick});
    // A press right after it is a click of its own.
    clickTo(click, {TrayIcon::Trigger, TrayIcon::DoubleClick, TrayIcon::Trigger});
    clickTo({QStringLiteral("click"), QStringLiteral("2")},
            {TrayIcon::Trigger, TrayIcon::DoubleClick, TrayIcon::Trigger, TrayIcon::MiddleClick});
    clickTo({QStringLiteral("click"), QStringLiteral("3")},
            {TrayIcon::Trigger, TrayIcon::DoubleClick, TrayIcon::Trigger, TrayIcon::MiddleClick, TrayIcon::Context});

    // A context request read once the pointer has left the icon: nothing. The program
    // reads no event while xdotool runs, so the pointer is away when the press is read.
    const QPoint away = QGuiApplication::primaryScreen()->geometry().center();
    ASSERT_FALSE(rect.contains(away));
    spy.clear();
    EXPECT_TRUE(runXdotool({QStringLiteral("mousemove"), x, y, QStringLiteral("click"), QStringLiteral("3"),
                            QStringLiteral("mousemove"), QString::number(away.x()), QString::number(away.y())}));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QCursor::pos() == away; }, 2000));
    testsupport::pumpFor(300);
    EXPECT_TRUE(clicks(spy).isEmpty()) << describe(clicks(spy));
}

// Two presses of the right or the middle button soon after each other, which Qt reads as
// a double click, are two clicks of that button.
TEST_F(RealWindowsTrayIcon, ARightOrMiddleClickSoonAfterTheOneBeforeCounts)
{
    ASSERT_TRUE(startTray());
    TrayIcon icon;
    icon.setIcon(filledIcon(Qt::red));
    icon.show();
    ASSERT_TRUE(inTray(icon));
    const QRect rect = laidOut(icon);
    ASSERT_FALSE(rect.isEmpty());
    QSignalSpy spy(&icon, &TrayIcon::activated);
    const std::pair<const char*, int> buttons[] = {{"3", TrayIcon::Context}, {"2", TrayIcon::MiddleClick}};
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.first);
        spy.clear();
        EXPECT_TRUE(runXdotool({QStringLiteral("mousemove"), QString::number(rect.center().x()),
                                QString::number(rect.center().y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                                QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("80"),
                                QLatin1String(button.first)}));
        EXPECT_TRUE(testsupport::pumpUntil([&] { return clicks(spy) == QList<int>{button.second, button.second}; }, 5000))
            << describe(clicks(spy));
        // The next pair is no double click of this one.
        testsupport::pumpFor(QApplication::doubleClickInterval() + 100);
    }
}

TEST_F(RealWindowsTrayIcon, ComesBackAfterTheTrayRestarts)
{
    ASSERT_TRUE(startTray());
    TrayIcon icon;
    icon.setIcon(filledIcon(Qt::green));
    icon.setToolTip(QStringLiteral("@shop"));
    icon.show();
    ASSERT_TRUE(inTray(icon));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return colourOnScreen(icon) == QColor(Qt::green); }, 5000));

    stopTray();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !icon.isInTray(); }, 5000));
    ASSERT_TRUE(startTray());
    ASSERT_TRUE(inTray(icon));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return colourOnScreen(icon) == QColor(Qt::green); }, 5000));
    EXPECT_EQ(icon.shownToolTip(), QStringLiteral("@shop"));
}

TEST_F(RealWindowsTrayIcon, WithoutATrayNoGeometryAndNoHover)
{
    // A tray of an earlier case is seen gone.
    ASSERT_TRUE(testsupport::pumpUntil([] { return !QSystemTrayIcon::isSystemTrayAvailable(); }, 5000));
    TrayIcon icon;
    icon.setIcon(filledIcon(Qt::red));
    icon.show();
    QSignalSpy spy(&icon, &TrayIcon::activated);
    QCursor::setPos(QPoint(5, 5));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QCursor::pos() == QPoint(5, 5); }, 2000));
    icon.slotCheckHover();
    QTest::qWait(TrayIcon::kHoverCheckMs + 100);
    EXPECT_TRUE(icon.iconRect().isEmpty());
    EXPECT_TRUE(spy.isEmpty()) << reasons(spy).value(0) << " " << icon.iconRect().x() << "," << icon.iconRect().width();
}

// Under a D-Bus tray (a watcher with a host on the test's session bus): the tray tells no
// place, its clicks come as the panel sends them, and it shows the menu given itself.
class RealWindowsStatusNotifier : public ::testing::Test
{
};

TEST_F(RealWindowsStatusNotifier, ThePanelsClicksComeAsItSendsThemAndItShowsTheMenu)
{
    StatusNotifierHost host;
    ASSERT_TRUE(host.started());
    TrayIcon icon;
    icon.setIcon(filledIcon(Qt::red));
    icon.show();
    const QString item = host.waitForItem();
    ASSERT_FALSE(item.isEmpty()) << "the icon was not served over D-Bus";
    EXPECT_TRUE(icon.iconRect().isEmpty());
    EXPECT_FALSE(icon.isEmbedded());

    QSignalSpy spy(&icon, &TrayIcon::activated);
    struct Case
    {
        const char* method;
        int reason;
    };
    const Case cases[] = {
        {"ContextMenu", TrayIcon::Context},
        {"Activate", TrayIcon::Trigger},
        {"SecondaryActivate", TrayIcon::MiddleClick},
    };
    for (const Case& c : cases) {
        spy.clear();
        host.click(item, c.method);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return clicks(spy) == QList<int>{c.reason}; }, 5000))
            << c.method << ": " << describe(clicks(spy));
    }
    testsupport::pumpFor(TrayIcon::kHoverCheckMs + 100);
    EXPECT_TRUE(reasons(spy).size() == 1) << "no hover on a tray without a place: " << describe(reasons(spy));

    QMenu menu;
    bool chosen = false;
    QObject::connect(menu.addAction(QStringLiteral("Open main window")), &QAction::triggered, [&chosen] { chosen = true; });
    icon.setMenu(&menu);
    const QString path = host.itemProperty(item, "Menu").value<QDBusObjectPath>().path();
    ASSERT_EQ(path, QStringLiteral("/MenuBar"));
    const std::vector<StatusNotifierHost::Entry> entries = host.menuEntries(item, path);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.front().label, QStringLiteral("Open main window"));
    host.chooseEntry(item, path, entries.front().id);
    EXPECT_TRUE(testsupport::pumpUntil([&chosen] { return chosen; }, 5000));
}

// An embedding tray shows no menu of its own: the right click comes as Context only.
TEST_F(RealWindowsTrayIcon, AnEmbeddingTrayGetsNoMenu)
{
    ASSERT_TRUE(startTray());
    QMenu menu;
    menu.addAction(QStringLiteral("Quit"));
    TrayIcon icon;
    icon.setMenu(&menu);
    icon.setIcon(filledIcon(Qt::red));
    icon.show();
    ASSERT_TRUE(inTray(icon));
    const QRect rect = laidOut(icon);
    ASSERT_FALSE(rect.isEmpty());
    EXPECT_TRUE(icon.isEmbedded());
    QSignalSpy spy(&icon, &TrayIcon::activated);
    EXPECT_TRUE(runXdotool({QStringLiteral("mousemove"), QString::number(rect.center().x()),
                            QString::number(rect.center().y()), QStringLiteral("click"), QStringLiteral("3")}));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return clicks(spy) == QList<int>{TrayIcon::Context}; }, 5000))
        << describe(clicks(spy));
    EXPECT_FALSE(menu.isVisible());
}

} // namespace trayicontest

namespace trayicontest {

// The program answers the icon's right click with a menu that runs its own loop. Once the
// agent has closed it, each right click on the icon opens it again, also one that comes
// soon after the one before (which Qt reads as a double click).
TEST_F(RealWindowsTrayIcon, EachRightClickAfterTheMenuClosedOpensItAgain)
{
    ASSERT_TRUE(startTray());
    TrayIcon icon;
    icon.setIcon(filledIcon(Qt::red));
    icon.show();
    ASSERT_TRUE(inTray(icon));
    const QRect rect = laidOut(icon);
    ASSERT_FALSE(rect.isEmpty());
    const QStringList rightClick = {QStringLiteral("mousemove"), QString::number(rect.center().x()),
                                    QString::number(rect.center().y()), QStringLiteral("click"),
                                    QStringLiteral("3")};
    // The agent's hand: each step starts once the screen shows what it answers.
    QProcess hand;
    const auto act = [&hand](const QStringList& arguments) {
        hand.waitForFinished(10000);
        hand.start(QStringLiteral("xdotool"), arguments);
    };
    int menus = 0;
    int closed = 0;
    QObject::connect(&icon, &TrayIcon::activated, &icon, [&](TrayIcon::ActivationReason reason) {
        if (reason != TrayIcon::Context)
            return;
        ++menus;
        QMenu menu;
        menu.addAction(QStringLiteral("Open main window"));
        QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&] {
            QTimer::singleShot(0, &menu, [&] { act({QStringLiteral("key"), QStringLiteral("Escape")}); });
        });
        NestedLoop loop(&icon);
        menu.exec(QCursor::pos());
        ++closed;
        if (closed < 3)
            act(rightClick);
    });
    QSignalSpy spy(&icon, &TrayIcon::activated);
    act(rightClick);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return closed == 3; }, 20000))
        << menus << " menus opened by 3 right clicks, " << closed << " closed; reasons " << describe(reasons(spy));
    hand.waitForFinished(10000);
}

} // namespace trayicontest
