// The account tab bar and its tabs in one process: the tabs as the multi-account manager
// describes the accounts, the keys, a refused switch, the tracking of web dialogs, the
// atmosphere icon and the observer's lifetime, and the bar's pictures at 96 and 144 DPI.
#include "UsageEvents.h"
#include "OutsidePictures.h"
#include "WorkbenchTest.h"
#include "PutBack.h"

#include "common/GoldenCases.h"
#include "common/Languages.h"
#include "common/Goldens.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_base/OSUtils.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ui/multiAccount/MATabItem.h"
#include "vorq_ui/multiAccount/MultiAccountTabBar.h"
#include "vorq_ui/multiAccount/NewUIInnerShadowWidget.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/setting/SkinNames.h"
#include "vorq_ui/reception/session/ReceptionSessionTitle.h"
#include "vorq_ui/windows/MainWindow.h"
#include "vorq_ui_base/BubbleNumWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/GlobalSkinManager.h"
#include "vorq_ui_base/InfoTipWidget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <list>
#include <memory>
#include <vector>

using vorq::MATabItem;
using vorq::MultiAccountTabBar;
using vorq::SkinNames;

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

// A main window with a bar of the case's own across its top, over whatever the window
// shows itself.
struct BarWindow
{
    explicit BarWindow(int width = 900)
        : window(new vorq::MainWindow(true))
        , bar(new MultiAccountTabBar(window.get()))
    {
        window->resize(std::max(width, window->width()), std::max(300, window->height()));
        bar->setGeometry(0, 0, width, vorq::DpiTool::scaleDefault(40));
        bar->raise();
    }

    void tell(int code, const std::list<MAAccountInfo>& accounts, const std::string& selectedPin)
    {
        bar->multiAccountEvent(code, selected(selectedPin), accounts);
    }
    // The bar's registration with the waiter reports the current icon (none) at once: a
    // round trip through the waiter lets that report land before a test's own.
    void settle() const
    {
        auto done = std::make_shared<bool>(false);
        VORQCore::shareInstance()->waiterService()->readAgentSwitchSetting([done](const std::string&) { *done = true; });
        EXPECT_TRUE(testsupport::pumpUntil([done] { return *done; }));
        testsupport::pumpFor(10);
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

// The reception page's count reaches the other accounts through the bar only in the web
// layout; in the classic one the left bar reports it.
TEST_F(MultiAccountTabBarTest, TheReceptionCountGoesToTheManagerInTheWebLayoutOnly)
{
    // The window's left bar reports no count of consultations earlier cases of the process
    // left unread.
    endEarlierConsultations();
    BarWindow made;
    joinGroup(*made.window);
    made.window->show();
    ASSERT_TRUE(MAManager::Instance()->switchToCurrentPin());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return made.bar->itemCount() == 1; }));
    auto* bubble = made.bar->accountTab(0)->findChild<vorq::BubbleNumWidget*>();

    emit vorq::VORQCefBusiness::Instance()->SigMainReceptionUnreadChanged(5);
    testsupport::pumpFor(100);
    EXPECT_TRUE(bubble->isHidden());

    made.bar->setNewUIMode(true);
    emit vorq::VORQCefBusiness::Instance()->SigMainReceptionUnreadChanged(5);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !bubble->isHidden(); }));
    // The shown account's own count sets no mark.
    EXPECT_EQ(made.bar->accountTab(0)->itemState(), QStringLiteral("press"));

    // The web layout's look: the pressed tab's own colours, the shadow along the bottom.
    EXPECT_TRUE(made.bar->accountTab(0)->findChild<QWidget*>(QStringLiteral("MATabItemContent"))
                    ->styleSheet()
                    .contains(QLatin1String("#f1f2f5")));
    auto* shadow = made.bar->findChild<vorq::NewUIInnerShadowWidget*>();
    ASSERT_NE(shadow, nullptr);
    EXPECT_FALSE(shadow->isHidden());
    EXPECT_EQ(shadow->geometry(), QRect(0, made.bar->height() - vorq::DpiTool::scaleDefault(15), made.bar->width(),
                                        vorq::DpiTool::scaleDefault(15)));
    made.bar->setNewUIMode(false);
    EXPECT_TRUE(shadow->isHidden());
    EXPECT_TRUE(made.bar->accountTab(0)->findChild<QWidget*>(QStringLiteral("MATabItemContent"))->styleSheet().isEmpty());
}

// More tabs than fit: arrows at either end, a dot on an arrow where unread tabs are out of
// sight, the add-account button 10 right of the last thing shown.
TEST_F(MultiAccountTabBarTest, TabsThatDoNotFitScrollBehindArrows)
{
    BarWindow made(900);
    made.window->show();
    auto* left = made.bar->findChild<QWidget*>(QStringLiteral("LeftArrow"));
    auto* right = made.bar->findChild<QWidget*>(QStringLiteral("RightArrow"));
    auto* add = made.bar->findChild<QWidget*>(QStringLiteral("AddAccount"));
    const auto lastShownRight = [&] {
        int edge = 0;
        for (int i = 0; i < made.bar->itemCount(); ++i) {
            if (!made.bar->accountTab(i)->isHidden())
                edge = made.bar->accountTab(i)->geometry().right() + 1;
        }
        return edge;
    };
    const auto dots = [&] {
        int shown = 0;
        for (QWidget* child : made.bar->findChildren<vorq::InfoAlertDot*>())
            shown += child->isHidden() ? 0 : 1;
        return shown;
    };

    made.tell(3, {account("agent-a"), account("agent-b"), account("agent-c")}, "agent-a");
    EXPECT_TRUE(left->isHidden());
    EXPECT_TRUE(right->isHidden());
    EXPECT_EQ(made.bar->firstVisibleIndex(), 0);
    EXPECT_EQ(add->x(), lastShownRight() + 10);
    EXPECT_FALSE(add->isHidden());

    // Twenty accounts, the first and the last with unread messages.
    std::list<MAAccountInfo> many;
    for (int i = 0; i < 20; ++i)
        many.push_back(account("agent-" + std::to_string(i), 1, i == 0 || i == 19 ? 3 : 0));
    made.tell(3, many, "agent-0");
    int shown = 0;
    for (int i = 0; i < 20; ++i)
        shown += made.bar->accountTab(i)->isHidden() ? 0 : 1;
    ASSERT_GT(shown, 0);
    ASSERT_LT(shown, 20);
    EXPECT_TRUE(left->isHidden());
    EXPECT_FALSE(right->isHidden());
    EXPECT_EQ(right->x(), lastShownRight() + 10);
    EXPECT_EQ(add->x(), right->geometry().right() + 1 + 10);
    EXPECT_EQ(dots(), 1); // the last tab, out of sight on the right

    made.bar->slotRightMove();
    EXPECT_EQ(made.bar->firstVisibleIndex(), 1);
    EXPECT_FALSE(left->isHidden());
    EXPECT_EQ(made.bar->accountTab(1)->x(), 20);
    EXPECT_EQ(dots(), 2); // the first tab is out of sight on the left now
    for (int i = 0; i < 30; ++i)
        made.bar->slotRightMove();
    EXPECT_EQ(made.bar->firstVisibleIndex(), 20 - shown);
    EXPECT_TRUE(right->isHidden());
    EXPECT_FALSE(made.bar->accountTab(19)->isHidden());
    EXPECT_EQ(add->x(), lastShownRight() + 10);

    // Room for all: back to the start, no arrows.
    made.window->resize(3000, made.window->height());
    made.bar->setGeometry(0, 0, 3000, made.bar->height());
    EXPECT_EQ(made.bar->firstVisibleIndex(), 0);
    EXPECT_TRUE(left->isHidden());
    EXPECT_TRUE(right->isHidden());
    EXPECT_EQ(dots(), 0);
    made.bar->slotLeftMove();
    EXPECT_EQ(made.bar->firstVisibleIndex(), 0);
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

// Fast switching asks the next tab with unread messages after this account's, else the
// first with unread, else the one after this account's. The manager refuses the accounts
// here (they have no process), so the tab asked is the one that falls back to its look.
TEST_F(MultiAccountTabBarTest, FastSwitchingPicksTheNextTabThatNeedsTheAgent)
{
    BarWindow made;
    joinGroup(*made.window);
    made.window->show();
    const std::string own = ownPin().toStdString();
    struct Case
    {
        std::list<MAAccountInfo> accounts;
        int asked;
    };
    const Case cases[] = {
        {{account("agent-x"), account("agent-y"), account(own)}, 0},
        {{account("agent-x"), account("agent-y"), account("agent-z")}, 0},
        {{account(own), account("agent-x"), account("agent-y")}, 1},
        {{account("agent-x"), account("agent-y", 1, 2), account(own), account("agent-z")}, 1},
        {{account("agent-x", 1, 0, 1), account(own), account("agent-y"), account("agent-z", 1, 5)}, 3},
    };
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        made.tell(3, cases[n].accounts, own);
        const int count = made.bar->itemCount();
        std::vector<QString> before;
        for (int i = 0; i < count; ++i) {
            QEvent enter(QEvent::Enter);
            QCoreApplication::sendEvent(made.bar->accountTab(i), &enter);
            before.push_back(made.bar->accountTab(i)->itemState());
        }
        // Ctrl+D, as the key table of a web page hands it on.
        if (n % 2 == 0)
            made.bar->slotSwitchTab();
        else
            made.bar->slotSwitchAccountIndex(-1);
        std::vector<int> asked;
        for (int i = 0; i < count; ++i) {
            if (made.bar->accountTab(i)->itemState() != before[std::size_t(i)])
                asked.push_back(i);
        }
        EXPECT_EQ(asked, std::vector<int>{cases[n].asked}) << "case " << n;
        for (int i = 0; i < count; ++i) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(made.bar->accountTab(i), &leave);
        }
    }
}

// The settings menu's entries in their order; "Settings" asks the window for its settings page.
TEST_F(MultiAccountTabBarTest, TheSettingsMenuOffersItsEntriesAndSetAsksForSettings)
{
    BarWindow made;
    made.window->show();
    QSignalSpy settings(made.bar, &MultiAccountTabBar::sigSettings);
    auto seen = std::make_shared<QStringList>();
    // The menu runs modally: read and answer it from inside.
    QTimer::singleShot(0, [seen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            *seen << (action->isSeparator() ? QStringLiteral("-") : action->text());
        for (QAction* action : menu->actions()) {
            if (action->text() == QLatin1String("Settings"))
                action->trigger();
        }
        menu->close();
    });
    made.bar->slotSettingClicked();
    EXPECT_EQ(*seen, (QStringList{QStringLiteral("Settings"), QStringLiteral("Theme"),
                                  QStringLiteral("Performance check"), QStringLiteral("-"),
                                  QStringLiteral("Feedback"), QStringLiteral("About"),
                                  QStringLiteral("Log out of this account")}));
    EXPECT_EQ(settings.count(), 1);
}

// The main menu's Theme entry opens its strip of skins beside the entry, and each skin says
// its name (tool tip and reader name) in the language shown: the thumbnails said nothing.
TEST_F(MultiAccountTabBarTest, TheThemeEntryOpensItsNamedSkinsBesideIt)
{
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "in Chinese" : "in English");
        const std::unique_ptr<testsupport::InChinese> language(chinese ? new testsupport::InChinese : nullptr);
        BarWindow made;
        made.window->show();
        made.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(made.window.get()));
        auto seen = std::make_shared<QStringList>();
        auto timer = std::make_shared<QTimer>();
        timer->setInterval(20);
        auto main = std::make_shared<QPointer<QMenu>>();
        QObject::connect(timer.get(), &QTimer::timeout, [timer, seen, main] {
            if (!*main)
                *main = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QMenu* menu = *main;
            if (!menu)
                return;
            QAction* theme = nullptr;
            for (QAction* action : menu->actions())
                theme = action->menu() ? action : theme;
            if (!theme) {
                *seen << QStringLiteral("no theme entry");
                timer->stop();
                menu->close();
                return;
            }
            QMenu* skins = theme->menu();
            if (!skins->isVisible()) {
                menu->setActiveAction(theme);
                QTest::keyClick(menu, Qt::Key_Right);
                return;
            }
            timer->stop();
            const QRect entry(menu->mapToGlobal(menu->actionGeometry(theme).topLeft()),
                              menu->actionGeometry(theme).size());
            const QRect panel = menu->frameGeometry();
            const QRect strip = skins->frameGeometry();
            const int apart = strip.left() >= panel.center().x() ? strip.left() - panel.right()
                                                                  : panel.left() - strip.right();
            if (qAbs(apart) > vorq::DpiTool::scaleDefault(4))
                *seen << QStringLiteral("the strip lies %1 px from the menu").arg(apart);
            if (strip.top() > entry.bottom() || strip.bottom() < entry.top())
                *seen << QStringLiteral("the strip is not level with its entry");
            QStringList names;
            for (QPushButton* skin : skins->findChildren<QPushButton*>()) {
                if (skin->toolTip().isEmpty() || skin->toolTip() != skin->accessibleName())
                    *seen << QStringLiteral("an unnamed skin: ") + skin->objectName();
                names << skin->toolTip();
            }
            names.removeDuplicates();
            if (names.size() != 7)
                *seen << QStringLiteral("%1 skin names").arg(names.size());
            *seen << testsupport::languageFaultsOf(names);
            skins->close();
            menu->close();
            *seen << QStringLiteral("done");
        });
        timer->start();
        auto* button = made.bar->findChild<QPushButton*>(QStringLiteral("Setting"));
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        ASSERT_TRUE(testsupport::pumpUntil([seen] { return seen->contains(QStringLiteral("done")); }, 10000))
            << seen->join(" | ").toStdString();
        seen->removeAll(QStringLiteral("done"));
        EXPECT_TRUE(seen->isEmpty()) << seen->join(" | ").toStdString();
    }
}

// The skins are chosen in the main menu by keys alone: Space opens the menu, the arrows reach
// Theme and Right opens its strip with the keyboard on the first skin, Right walks the
// skins and Space chooses one; the choice is stored and closes the strip and the menu.
TEST_F(MultiAccountTabBarTest, TheMainMenusSkinsAreChosenByKeysAndAChoiceClosesTheMenu)
{
    const uitest::KeptSkin kept;
    vorq::AppSetting::instance()->init();
    const auto settings = VORQCore::shareInstance()->settingService();
    ASSERT_NE(settings, nullptr);
    BarWindow made;
    made.window->show();
    made.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(made.window.get()));
    QString onStrip;
    QString chosen;
    bool left = true;
    auto main = std::make_shared<QPointer<QMenu>>();
    QTimer::singleShot(0, made.window.get(), [&] {
        *main = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QMenu* menu = *main;
        if (!menu)
            return;
        // As the keyboard's keys go: to the open popup's focus, else the popup.
        const auto key = [](Qt::Key k) {
            QWidget* popup = QApplication::activePopupWidget();
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && focus->window() == popup ? focus : popup, k);
            QApplication::processEvents();
        };
        for (int step = 0; step < 10 && !(menu->activeAction() && menu->activeAction()->menu()); ++step)
            key(Qt::Key_Down);
        key(Qt::Key_Right);
        onStrip = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        for (int step = 0; step < 3; ++step)
            key(Qt::Key_Right);
        chosen = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        key(Qt::Key_Space);
        left = *main && (*main)->isVisible();
        // A menu left open would keep the case in its loop: closed by hand, then told.
        if (*main && (*main)->isVisible())
            (*main)->close();
    });
    auto* button = made.bar->findChild<QPushButton*>(QStringLiteral("Setting"));
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(onStrip, QLatin1String(SkinNames::all().front().button)) << "the strip takes no key";
    EXPECT_EQ(chosen, QLatin1String(SkinNames::all().at(3).button));
    EXPECT_FALSE(left) << "the menu stays open after the choice";
    EXPECT_TRUE(testsupport::pumpUntil([&] { return settings->getSkinType() == SkinNames::all().at(3).id; }, 10000))
        << settings->getSkinType();
}

TEST_F(MultiAccountTabBarTest, TheWindowButtonsActOnTheWindow)
{
    BarWindow made;
    made.window->show();
    QSignalSpy close(made.bar, &MultiAccountTabBar::sigCloseWindow);
    const auto button = [&](const char* name) { return made.bar->findChild<QPushButton*>(QLatin1String(name)); };
    ASSERT_TRUE(button("RestoreBtn")->isHidden());

    QTest::mouseClick(button("MaxBtn"), Qt::LeftButton);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return made.window->isMaximized(); }));
    made.bar->windowStateChanged(made.window->windowState());
    EXPECT_TRUE(button("MaxBtn")->isHidden());
    EXPECT_FALSE(button("RestoreBtn")->isHidden());

    QTest::mouseClick(button("RestoreBtn"), Qt::LeftButton);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !made.window->isMaximized(); }));
    made.bar->windowStateChanged(made.window->windowState());
    EXPECT_FALSE(button("MaxBtn")->isHidden());
    EXPECT_TRUE(button("RestoreBtn")->isHidden());

    QTest::mouseClick(button("MinBtn"), Qt::LeftButton);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return made.window->isMinimized(); }));
    // Closing is the window's: the bar only asks.
    QTest::mouseClick(button("CloseBtn"), Qt::LeftButton);
    EXPECT_EQ(close.count(), 1);
    EXPECT_FALSE(made.window->isHidden());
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
        // Only what the web dialogs' policy allows opens: no local file, no foreign host.
        QStringLiteral(R"({"url": "file:///etc/passwd"})"),
        QStringLiteral(R"({"url": "https://foreign.example/desk/page"})"),
        QStringLiteral(R"({"url": "https://shop.zorvan.com/desk/page?freelogin=ticket-7&token=t#part", "version": 0})"),
    };
    for (const QString& param : params) {
        // The dialog itself needs the browser engine: the bar goes before it would open.
        BarWindow made;
        made.bar->slotOpenCommonWebDialog(param);
    }
    ASSERT_TRUE(testsupport::pumpUntil([] { return !webDialogRecords().isEmpty(); }, 20000));
    testsupport::pumpFor(500);
    EXPECT_EQ(webDialogRecords(), QStringList{QStringLiteral("common web dialog param: https://shop.zorvan.com/desk/page")});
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
    made.settle();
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

// The waiter reports a download's path as it starts and again once the file is written.
TEST_F(MultiAccountTabBarTest, AnIconReportedBeforeItsFileIsWrittenShowsOnceItIs)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("atmosphere.png"));
    BarWindow made;
    made.window->show();
    made.settle();
    MultiAccountTabBar::showAtmosphereIcon(made.bar, path.toStdString());
    testsupport::pumpFor(100);
    QImage icon(20, 20, QImage::Format_ARGB32);
    icon.fill(QColor(0x12, 0xA4, 0x56));
    ASSERT_TRUE(icon.save(path));
    MultiAccountTabBar::showAtmosphereIcon(made.bar, path.toStdString());
    const QPoint inside(made.bar->width() - vorq::DpiTool::scaleDefault(110) - 10, made.bar->height() / 2);
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return made.bar->grab().toImage().pixelColor(inside) == QColor(0x12, 0xA4, 0x56); }));
}

// An atmosphere push of an 8000x6000 picture, then of one whose header claims 60000x60000:
// each is read off the main thread once, at the bar's height; the first is painted, the
// second is refused with a log line and clears the icon.
TEST_F(MultiAccountTabBarTest, AtmosphereIconsOfAnySizeAreReadOffTheMainThreadAtTheBarsHeight)
{
    const auto& files = outsidepictures::files();
    ASSERT_TRUE(files.written);
    BarWindow made;
    made.window->show();
    made.settle();
    outsidepictures::Reads reads;
    reads.hold();
    LogCapture log;
    const QPoint inside(made.bar->width() - vorq::DpiTool::scaleDefault(110) - 10, made.bar->height() / 2);
    const QColor black(0, 0, 0);
    MultiAccountTabBar::showAtmosphereIcon(made.bar, files.large.toStdString());
    ASSERT_TRUE(outsidepictures::answersWhileHeld(reads, 0, 1));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return made.bar->grab().toImage().pixelColor(inside) == black; }));
    MultiAccountTabBar::showAtmosphereIcon(made.bar, files.claimsHuge.toStdString());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return reads.finished() == 2; }, 60000));
    ASSERT_TRUE(outsidepictures::allPicturesIn());
    EXPECT_NE(made.bar->grab().toImage().pixelColor(inside), black);
    EXPECT_EQ(reads.onMainThread(), 0);
    EXPECT_EQ(reads.of(files.large), 1);
    EXPECT_EQ(testsupport::countOf(log.text(), "above the cap"), 1) << log.text();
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

// The sweep presses the bar: its add button's start of the program for another account is
// answered in place while the case lives, and its tabs ask the manager for a switch, which it
// refuses outside a group (this process is in none), so that no process is started and no
// group's store is written.
class MultiAccountTabBarGoldensTest : public testsupport::InEachLanguage, public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_FALSE(MAManager::Instance()->isInit()) << "an earlier case left the process in a group";
        // The exam, which the start-up pull would open over the window in the middle of a press.
        examPassed();
        if (HasFatalFailure())
            return;
        auto starts = m_starts;
        OSUtils::setStarter([starts](const QString& program, const QStringList& arguments) {
            starts->push_back(QStringList{program} + arguments);
            return true;
        });
    }
    void TearDown() override
    {
        OSUtils::setStarter({});
        WorkbenchTest::TearDown();
    }

    // The starts asked for, each the program and its arguments.
    const std::shared_ptr<std::vector<QStringList>> m_starts = std::make_shared<std::vector<QStringList>>();

private:
    // What a check of the language leaves out: the accounts' names.
    const testsupport::GivenTexts m_given{QStringList{
        QStringLiteral("agent-a"), QStringLiteral("agent-b"), QStringLiteral("agent-c")}};
};

// Three accounts: the first checked, the second with unread messages, the third offline.
TEST_P(MultiAccountTabBarGoldensTest, TheBarWithThreeTabs)
{
    const QString name = QStringLiteral("account_tabs_three_%1").arg(GetParam().dpi);
    testsupport::useDpiAndSkin(GetParam().dpi, QStringLiteral("blue"));
    BarWindow made(vorq::DpiTool::scaleDefault(640));
    // The main window applies the stored skin as it is built: the picture's skin goes on
    // after it.
    vorq::GlobalSkinManager::Instance()->init(QStringLiteral("blue"));
    made.tell(3, {account("agent-a", 1), account("agent-b", 3, 7, 1), account("agent-c", 6)}, "agent-a");
    made.window->setAttribute(Qt::WA_ShowWithoutActivating);
    made.window->show();
    QCoreApplication::processEvents();
    const testsupport::GoldenResult result =
        testsupport::matchesGoldenImage(kGoldens, name, made.bar->grab().toImage(), made.bar);
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
    // Each press of the add button (its click, Space, Return) starts the program once more.
    EXPECT_GE(m_starts->size(), 3u);
    for (const QStringList& start : *m_starts)
        EXPECT_EQ(start, QStringList{QCoreApplication::applicationFilePath()});
    EXPECT_FALSE(MAManager::Instance()->isInit());
}

// The agent has the stand-in's badge, given in the start-up pull; whether it is worn is kept
// in the machine's store that every account's window shares.
class MultiAccountTabBarBadgeTest : public MultiAccountTabBarTest
{
protected:
    void SetUp() override
    {
        static bool scripted = false;
        const std::string& error = startWorkbench([](testsupport::UiWorkbench& made) {
                                       devserver::HttpExchange exchange;
                                       exchange.method = "POST";
                                       exchange.body = R"({"badge": true})";
                                       if (made.server.answerAs("/waiter/gateway", exchange).status != 200)
                                           return std::string("the badge was not scripted");
                                       scripted = true;
                                       return std::string();
                                   }).error;
        ASSERT_TRUE(error.empty()) << error;
        if (!scripted)
            GTEST_SKIP() << "another case started this process's workbench; run this one alone";
        MultiAccountTabBarTest::SetUp();
    }
};

// Another account's window wore the badge meanwhile: this window shows it once it is shown
// itself (the account's code 1), not before.
TEST_F(MultiAccountTabBarBadgeTest, ShowingTheWindowRefreshesTheBadge)
{
    BarWindow made;
    made.window->show();
    QWidget strip;
    auto* title = new vorq::ReceptionSessionTitle(&strip);
    title->init();
    strip.resize(vorq::DpiTool::scaleDefault(QSize(280, 60)));
    title->resize(strip.size());
    strip.show();
    auto* badge = title->findChild<QPushButton*>(QStringLiteral("BadgeBtn"));
    ASSERT_NE(badge, nullptr);
    const auto pictures = [] {
        int fetched = 0;
        for (const devserver::HttpExchange& exchange : startWorkbench().server.httpRequests())
            fetched += exchange.path == "/file/download" && exchange.query.find("standin-badge") != std::string::npos;
        return fetched;
    };
    // The start-up pull gives the badge and its three pictures come; nobody wore it yet. Each
    // picture stored refreshes the badge from the stored wear flag, so the flag is worn only
    // once all three are on disk (their requests reaching the stand-in is not enough).
    ASSERT_TRUE(testsupport::pumpUntil([&] { return pictures() >= 3; }, 30000)) << pictures();
    const QDir stored(QString::fromStdString(VORQCore::shareInstance()->loginUserPath()) +
                      QStringLiteral("/waiter/badge"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return stored.entryList(QDir::Files).size() >= 3; }, 15000))
        << stored.path().toStdString() << ": " << stored.entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
    testsupport::pumpFor(500);
    EXPECT_FALSE(badge->isVisibleTo(title));

    // The stand-in's badge (devserver/handlers/WaiterGatewayHandlers.cpp, kBadgeName).
    VORQCore::shareInstance()->saveBadgeWearFlag(QStringLiteral("服务之星"), 1, false);
    testsupport::pumpFor(300);
    EXPECT_FALSE(badge->isVisibleTo(title)) << "nothing told this window yet";
    made.tell(1, {account(ownPin().toStdString())}, ownPin().toStdString());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return badge->isVisibleTo(title); }, 15000));
    EXPECT_EQ(badge->toolTip(), QStringLiteral("服务之星"));
}

INSTANTIATE_TEST_SUITE_P(Dpi, MultiAccountTabBarGoldensTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace multiaccounttabbartest
