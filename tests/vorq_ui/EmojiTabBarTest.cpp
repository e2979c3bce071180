// The picker's tab bar: paging, the configuration menu per group type, and tabs replaced
// while one of them runs its group menu.
#include "WorkbenchTest.h"

#include "common/Goldens.h"
#include "common/TestSupport.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui/face/EmojiTabBar.h"
#include "vorq_ui/face/EmojiTabButton.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace {

using vorq::EmojiTabBar;

std::vector<int> shownTabs(const EmojiTabBar& bar)
{
    std::vector<int> shown;
    for (int i = 0; i < bar.tabs().size(); ++i)
        if (!bar.tabs()[i]->isHidden())
            shown.push_back(i);
    return shown;
}

void eightTabs(EmojiTabBar& bar)
{
    bar.setFixedTabs({QStringLiteral("classic"), QStringLiteral("MIRT")});
    for (int i = 2; i < 8; ++i)
        bar.addTab(QStringLiteral("group %1").arg(i), true);
}

using EmojiTabBarTest = WorkbenchTest;

TEST_F(EmojiTabBarTest, PagingFollowsTheSelectedTab)
{
    EmojiTabBar bar;
    eightTabs(bar);
    bar.show();
    const struct
    {
        int select;
        std::vector<int> shown;
    } cases[] = {{7, {2, 3, 4, 5, 6, 7}}, {3, {0, 1, 2, 3, 4, 5}}, {5, {0, 1, 2, 3, 4, 5}}, {6, {1, 2, 3, 4, 5, 6}}};
    for (const auto& c : cases) {
        bar.setCurrentIndex(c.select);
        bar.setTabAreaWidth(336);
        EXPECT_EQ(shownTabs(bar), c.shown) << c.select;
    }
    bar.setCurrentIndex(0);
    bar.layoutTabs();
    EXPECT_EQ(shownTabs(bar), (std::vector<int>{1, 2, 3, 4, 5, 6})) << "a layout pass alone does not repage";
    EXPECT_FALSE(bar.findChild<QPushButton*>(QStringLiteral("preBtn"))->isEnabled()) << "on the first tab";
    bar.setCurrentIndex(7);
    bar.layoutTabs();
    EXPECT_FALSE(bar.findChild<QPushButton*>(QStringLiteral("nextBtn"))->isEnabled()) << "on the last tab";

    QSignalSpy changes(&bar, &EmojiTabBar::sigTabChanged);
    bar.setCurrentIndex(7);
    EXPECT_EQ(changes.count(), 0) << "the current tab again";
}

// The menu's entries as the agent sees them, read while it runs.
TEST_F(EmojiTabBarTest, TheConfigurationMenuPerGroupType)
{
    const struct
    {
        int type;
        QStringList entries;
    } cases[] = {
        {1, {"Preview", "Import emojis", "Export all emojis"}},
        {2, {"Preview", "Import emojis", "Export all emojis"}},
        {3,
         {"Preview", "Add emoji", "Manage this group", "Import emojis", "Export this group's emojis",
          "Export all emojis"}},
    };
    for (const auto& c : cases) {
        EmojiTabBar bar;
        bar.setGroupType(c.type);
        bar.show();
        auto seen = std::make_shared<QStringList>();
        QTimer::singleShot(0, [seen] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (const QAction* action : menu->actions())
                    *seen << action->text();
                menu->close();
            }
        });
        QTest::mouseClick(bar.findChild<QPushButton*>(QStringLiteral("configBtn")), Qt::LeftButton);
        EXPECT_EQ(*seen, c.entries) << c.type;
    }
}

TEST_F(EmojiTabBarTest, AFixedTabOpensNoMenuAndEmptyTabsLeaveNone)
{
    EmojiTabBar bar;
    eightTabs(bar);
    bar.setTabAreaWidth(336);
    bar.show();
    auto opened = std::make_shared<int>(0);
    QTimer::singleShot(0, [opened] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            ++*opened;
            menu->close();
        }
    });
    QTest::mouseClick(bar.tabs()[0], Qt::RightButton);
    testsupport::pumpFor(20);
    EXPECT_EQ(*opened, 0);
    bar.setFixedTabs({});
    EXPECT_TRUE(bar.tabs().isEmpty());
}

// A report rebuilds the tabs while a custom tab's group menu runs from that tab's press,
// or while the rename dialog the menu opened runs: the report comes in one turn of that
// loop and the answer a turn later, as the agent answers. The tab and the menu outlive the
// loops and the press (Qt goes on with the press's tab after the menu), the menu's choice
// still names the tab, and the old tabs are freed after.
TEST_F(EmojiTabBarTest, TabsReplacedWhileTheirMenuRunsAreFreedAfterIt)
{
    for (const bool inDialog : {false, true}) {
        const std::string label = inDialog ? "report during the rename dialog" : "report during the menu";
        auto bar = std::make_unique<EmojiTabBar>();
        eightTabs(*bar);
        bar->setTabAreaWidth(336);
        bar->show();
        QPointer<vorq::EmojiTabButton> pressed = bar->tabs()[3];
        QSignalSpy renames(bar.get(), &EmojiTabBar::sigRenameTab);
        auto inside = std::make_shared<std::vector<bool>>();
        EmojiTabBar* raw = bar.get();
        // The report, and the next turn of the same loop.
        auto report = [raw, pressed, inside](std::function<void()> answer) {
            eightTabs(*raw);
            raw->setTabAreaWidth(336);
            QTimer::singleShot(20, [pressed, inside, answer] {
                inside->push_back(!pressed.isNull());
                answer();
            });
        };
        QObject::connect(raw, &EmojiTabBar::sigRenameTab, raw, [inDialog, report] {
            if (!inDialog)
                return;
            QDialog dialog;
            QTimer::singleShot(0, &dialog, [&dialog, report] { report([&dialog] { dialog.reject(); }); });
            dialog.exec();
        });
        auto rename = [] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions())
                    if (action->text() == QStringLiteral("Rename group"))
                        action->trigger();
                menu->close();
            }
        };
        QTimer::singleShot(0, [inDialog, report, rename] {
            if (inDialog)
                rename();
            else
                report(rename);
        });
        QTest::mouseClick(pressed, Qt::RightButton);
        ASSERT_EQ(inside->size(), 1u) << label;
        EXPECT_TRUE(inside->front()) << label << ": the pressed tab lives while its loops run";
        EXPECT_FALSE(pressed.isNull()) << label << ": the pressed tab lives through its press";
        EXPECT_EQ(renames.count(), 1) << label;
        // The test's click is delivered outside any event loop: its deletions wait for a flush.
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return pressed.isNull();
            },
            5000))
            << label << ": freed once the loop is over";
        EXPECT_EQ(bar->tabs().size(), 8) << label;
    }
}

// A report that reorders the groups while a tab's menu is open: the choice acts on the
// group that was clicked, found by its name, and on none when that name is gone.
TEST_F(EmojiTabBarTest, AMenuChoiceAfterAReorderingReportNamesTheClickedGroup)
{
    struct Case {
        const char* label;
        QStringList reported;
        int expected;
    };
    const std::vector<Case> cases = {
        {"a group inserted before it", {"group 2", "new", "group 3", "group 4"}, 4},
        {"the clicked group gone", {"group 2", "group 4"}, -1},
        {"two groups of its name", {"group 3", "group 2", "group 3"}, -1},
    };
    for (const Case& c : cases) {
        for (const char* choice : {"Delete group", "Rename group"}) {
            EmojiTabBar bar;
            eightTabs(bar);
            bar.setTabAreaWidth(336);
            bar.show();
            QSignalSpy deletes(&bar, &EmojiTabBar::sigDeleteTab);
            QSignalSpy renames(&bar, &EmojiTabBar::sigRenameTab);
            EmojiTabBar* raw = &bar;
            const QStringList reported = c.reported;
            const QString chosen = QString::fromLatin1(choice);
            QTimer::singleShot(0, [raw, reported, chosen] {
                raw->setFixedTabs({QStringLiteral("Classic"), QStringLiteral("MIRT")});
                for (const QString& name : reported)
                    raw->addTab(name, true);
                if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    for (QAction* action : menu->actions())
                        if (action->text() == chosen)
                            action->trigger();
                    menu->close();
                }
            });
            QTest::mouseClick(bar.tabs()[3], Qt::RightButton);
            QSignalSpy& spy = chosen == QLatin1String("Delete group") ? deletes : renames;
            const std::string label = std::string(c.label) + ", " + choice;
            if (c.expected < 0) {
                EXPECT_EQ(deletes.count() + renames.count(), 0) << label;
                continue;
            }
            ASSERT_EQ(spy.count(), 1) << label;
            const int index = spy.front().front().toInt();
            EXPECT_EQ(index, c.expected) << label;
            EXPECT_EQ(bar.tabs().value(index) ? bar.tabs()[index]->text() : QString(), QStringLiteral("group 3"))
                << label;
        }
    }
}

// The configuration menu and a custom group's menu take their sizes at the design size and
// scale them once, at either density.
TEST_F(EmojiTabBarTest, TheMenusAreScaledOnceAtEitherDensity)
{
    for (const int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        testsupport::useDpiAndSkin(dpi, QStringLiteral("geekblue"));
        EmojiTabBar bar;
        bar.setGroupType(3);
        eightTabs(bar);
        bar.setTabAreaWidth(336);
        bar.show();
        struct Opened
        {
            int minimumWidth = -1;
            int maximumWidth = -1;
            int fontPixels = -1;
        };
        const auto open = [](const std::function<void()>& click) {
            auto opened = std::make_shared<Opened>();
            QTimer::singleShot(0, [opened] {
                if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    *opened = {menu->minimumWidth(), menu->maximumWidth(), menu->font().pixelSize()};
                    menu->close();
                }
            });
            click();
            return *opened;
        };
        const Opened config = open([&bar] {
            QTest::mouseClick(bar.findChild<QPushButton*>(QStringLiteral("configBtn")), Qt::LeftButton);
        });
        EXPECT_EQ(config.minimumWidth, vorq::DpiTool::scaleDefault(160));
        EXPECT_EQ(config.fontPixels, vorq::DpiTool::scaleDefault(14));
        const Opened group = open([&bar] { QTest::mouseClick(bar.tabs()[3], Qt::RightButton); });
        EXPECT_EQ(group.maximumWidth, vorq::DpiTool::scaleDefault(112));
        EXPECT_EQ(group.fontPixels, vorq::DpiTool::scaleDefault(14));
    }
}

} // namespace
