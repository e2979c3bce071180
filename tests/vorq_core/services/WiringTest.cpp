/*
 * Checks that a started context links its parts together, against the fixture's local test server.
 * The first test compares a fresh VORQCore, whose getters come back empty, with the fixture's
 * context, then sends two gray configurations and watches mergeReminderLogic turn on and off. The
 * second waits for the notice database to appear in the user's folder. Both wait through
 * pumpUntil, since the effects need not be there when a call returns.
 */
#include "ServicesFixture.h"

#include "vorq_core/BuryingPointService.h"
#include "vorq_core/NoticeService.h"
#include "vorq_core/PerformanceMonitor.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/UpgradeService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/chat/MergeReminderLogic.h"
#include "vorq_core/inner/CoreContext.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using devserver::HttpAnswer;
using devserver::HttpExchange;

namespace {

using WiringTest = servicetest::ServicesTest;

} // namespace

TEST_F(WiringTest, TheCoreHandsOutTheServicesAndFollowsTheFloatingWindowSwitch)
{
    VORQCore core;
    EXPECT_FALSE(core.settingService());
    EXPECT_FALSE(core.upgradeService());
    EXPECT_FALSE(core.noticeService());
    EXPECT_FALSE(core.buryingPoint());
    EXPECT_FALSE(core.performanceMonitor());
    EXPECT_FALSE(core.supportMergeReminder());
    core.addObserver(new QMergeReminderObserver); // before start-up: freed

    ASSERT_TRUE(context->settingService() && context->upgradeService() && context->buryingPoint()
                && context->performanceMonitor() && context->mergeReminderLogic());

    // Merged reminders follow the gray configuration's floating-window switch.
    EXPECT_FALSE(context->mergeReminderLogic()->isSupported());
    bool floating = true;
    // The handler reads floating by reference, so changing the local alters the next answer
    // without registering a new handler.
    server->handleFunction("getTalloWorkbenchGrayConfig", [&floating](const Json::Value&, const HttpExchange&) {
        Json::Value answer(Json::objectValue);
        answer["code"] = "0";
        answer["subCode"] = "0";
        answer["data"]["FIXED_FLOAT_WINDOW"] = floating;
        return HttpAnswer::json(answer);
    });
    context->refreshWorkbenchGrayConfig("v1");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return context->mergeReminderLogic()->isSupported(); }));
    floating = false;
    // The same argument "v1" must still lead to a new request, or the switch would stay on and the
    // wait below would fail.
    context->refreshWorkbenchGrayConfig("v1");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !context->mergeReminderLogic()->isSupported(); }));
}

// The notice module is joined to the user change: the user's message.db opens.
TEST_F(WiringTest, TheNoticeStoreFollowsTheUser)
{
    ASSERT_TRUE(context->noticeService());
    const std::string file = context->loginUserPath() + "/notice/database/message.db";
    EXPECT_TRUE(testsupport::pumpUntil([&] { return QFileInfo::exists(QString::fromStdString(file)); }));
}
