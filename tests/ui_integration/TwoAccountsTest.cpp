// Two account processes with real windows in one merged group: this test process and a
// child (vorq_ui_account_child), each showing its window only while the group's
// selection is its own.
#include "AccountWindow.h"
#include "UiHarness.h"
#include "common/LineProcess.h"
#include "common/TestSupport.h"
#include "vorq_ipc/MultiAccount/MAManager.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using uiharness::colourShare;
using uiharness::grabScreen;
using uiharness::saveImage;
using uitest::AccountWindow;

namespace {

const QColor kColourA(0xC6, 0x28, 0x28);
const QColor kColourB(0x15, 0x65, 0xC0);
// Apart, so that a window left on show cannot hide under the other.
const QRect kPlaceA(40, 60, 420, 320);
const QRect kPlaceB(560, 60, 420, 320);

class TwoAccountsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() == "offscreen")
            GTEST_SKIP() << "needs a window system (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
        // The group of this test alone; the rest of the program keeps its name.
        programName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QString::fromStdString(testsupport::processName("vorq-ui-accounts-")));
        a.reset(new AccountWindow(QStringLiteral("agent-a"), kColourA, kPlaceA));
        auto record = told;
        ASSERT_TRUE(a->join("agent-a", [record](const std::string& line) { record->push_back(line); }));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return a->window()->isVisible(); }));
        ASSERT_TRUE(screenShows(kColourA, kPlaceA));
    }

    void TearDown() override
    {
        if (b && b->running()) {
            b->command("quit");
            b->waitFinished(3000);
        }
        b.reset();
        a.reset();
        if (!programName.isEmpty())
            QCoreApplication::setApplicationName(programName);
    }

    // The child joins the group as the second account, its window hidden.
    bool startB()
    {
        b.reset(new testsupport::LineProcess(QCoreApplication::applicationDirPath()
                                             + QStringLiteral("/vorq_ui_account_child")));
        b->command("join " + QCoreApplication::applicationName().toStdString() + " agent-b agent-b "
                   + kColourB.name().toStdString() + " " + std::to_string(kPlaceB.x()) + " "
                   + std::to_string(kPlaceB.y()) + " " + std::to_string(kPlaceB.width()) + " "
                   + std::to_string(kPlaceB.height()));
        return b->waitLine("joined 1") && MAManager::Instance()->loginAccountCount() == 2;
    }

    // A switch by position hands the merged window to B.
    bool showB()
    {
        return MAManager::Instance()->switchToAccountIndex(1) && b->waitLine("shown")
            && testsupport::pumpUntil([&] { return !a->window()->isVisible(); }) && screenShows(kColourB, kPlaceB);
    }

    // Waits until the screen shows the colour over most of the place; the last capture
    // is kept for the checks that follow.
    bool screenShows(const QColor& colour, const QRect& place)
    {
        return testsupport::pumpUntil([&] {
            screen = grabScreen();
            return colourShare(screen.copy(place), colour) > 0.6;
        }, 10000);
    }

    std::unique_ptr<AccountWindow> a;
    std::unique_ptr<testsupport::LineProcess> b;
    std::shared_ptr<std::vector<std::string>> told = std::make_shared<std::vector<std::string>>();
    QImage screen;
    QString programName;
};

} // namespace

TEST_F(TwoAccountsTest, ASwitchByIndexShowsTheOtherProcessWindowAlone)
{
    EXPECT_EQ(colourShare(screen, kColourB), 0.0);
    EXPECT_TRUE(saveImage(screen, "accounts-1-a-shown"));
    ASSERT_TRUE(startB());
    EXPECT_EQ(b->lines("shown"), 0u);

    ASSERT_TRUE(showB());
    EXPECT_TRUE(saveImage(screen, "accounts-2-b-shown"));
    EXPECT_EQ(colourShare(screen, kColourA), 0.0);
    EXPECT_FALSE(MAManager::Instance()->isSelectedAccount());
    Json::Value others;
    MAManager::Instance()->loginAccounts(others);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0u]["pin"].asString(), "agent-b");
}

TEST_F(TwoAccountsTest, ABroadcastReachesTheOtherProcessSettingCallback)
{
    ASSERT_TRUE(startB());
    auto result = std::make_shared<int>(0);
    MAManager::Instance()->broadcastOtherAccounts(9, 1, [result](int code, Json::Value&) { *result = code; });
    EXPECT_EQ(*result, 1);
    EXPECT_TRUE(b->waitLine("setting 9 1"));
    // Only the others are told.
    EXPECT_EQ(std::count(told->begin(), told->end(), "setting 9 1"), 0);
}

TEST_F(TwoAccountsTest, AKilledProcessLeavesTheListAndItsWindowIsTakenBack)
{
    ASSERT_TRUE(startB());
    ASSERT_TRUE(showB());
    b->kill();
    // B held the merged window: unasked, this process shows its own again.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return a->window()->isVisible(); }));
    ASSERT_TRUE(screenShows(kColourA, kPlaceA));
    EXPECT_TRUE(saveImage(screen, "accounts-3-b-killed"));
    EXPECT_EQ(colourShare(screen, kColourB), 0.0);
    Json::Value others;
    MAManager::Instance()->loginAccounts(others);
    EXPECT_EQ(others.size(), 0u);
    EXPECT_EQ(MAManager::Instance()->loginAccountCount(), 1);
}
