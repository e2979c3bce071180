// The current-session page's business tags when the vendor id is not known yet as the page
// loads them (through the page's reader of the id), and its two row layouts as the agent
// switches them from the tool bar.
#include "ConsultingPageTest.h"
#include "WorkbenchTest.h"

#include "agent/AgentChat.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "common/UiWorkbench.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/reception/mark/BizTagWidget.h"
#include "vorq_ui/reception/session/ConsultingWidget.h"
#include "vorq_ui/reception/session/tree/SessionDelegate.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ToolButton.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QTest>

#include <json/json.h>

#include <memory>
#include <string>

using namespace vorq;

namespace consultingtagslayouttest {

// The page's tag requests that named the vendor, on either stand-in.
int tagRequestsFor(const std::string& vendor)
{
    testsupport::UiWorkbench& workbench = testsupport::startUiWorkbench();
    int count = 0;
    for (const devserver::DevServer* server : {&workbench.server, &workbench.secure})
        for (const Json::Value& body : testsupport::gatewayBodies(*server, "listTagsForMark"))
            count += body["venderId"].asString() == vendor;
    return count;
}

class ConsultingTagsTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        // The page loads tags only for a vendor the white list holds.
        const auto waiter = VORQCore::shareInstance()->waiterService();
        ASSERT_TRUE(testsupport::pumpUntil([waiter] { return waiter->isVenderInBizTagWhiteList(); }, 15000));
    }
    void TearDown() override
    {
        page.reset();
        WorkbenchTest::TearDown();
    }
    // The page over a vendor id that is empty for the first `emptyReads` reads; the reads
    // are counted in `reads`.
    void openPage(int emptyReads)
    {
        page = std::make_unique<ConsultingWidget>();
        std::shared_ptr<int> counted = reads;
        page->setVendorIdReader([counted, emptyReads] {
            return ++*counted <= emptyReads ? std::string() : std::string(kVendor);
        });
        page->init();
    }

    static constexpr const char* kVendor = "v-late";
    std::shared_ptr<int> reads = std::make_shared<int>(0);
    std::unique_ptr<ConsultingWidget> page;
};

TEST_F(ConsultingTagsTest, AVendorIdThatComesOnTheSecondReadLoadsTheTags)
{
    const int before = tagRequestsFor(kVendor);
    openPage(1);
    ASSERT_TRUE(testsupport::pumpUntil([before] { return tagRequestsFor(kVendor) == before + 1; }, 15000));
    EXPECT_EQ(*reads, 2);
    ASSERT_TRUE(testsupport::pumpUntil(
        [] {
            const auto& tags = BizTagWidget::bizTagInfos();
            return !tags.empty() && tags.front().venderId == QLatin1String(kVendor);
        },
        15000))
        << "the answered tags are the page's";
}

TEST_F(ConsultingTagsTest, FiveEmptyRetriesAndThePageStopsAsking)
{
    const int before = tagRequestsFor(kVendor);
    openPage(1000);
    // The first read and five retries.
    ASSERT_TRUE(testsupport::pumpUntil([this] { return *reads == 6; }, 20000)) << *reads;
    // Longer than two retry periods: no seventh read.
    testsupport::pumpFor(1500);
    EXPECT_EQ(*reads, 6);
    EXPECT_EQ(tagRequestsFor(kVendor), before);
}

class ConsultingLayoutTest : public ConsultingPageTest
{
protected:
    void SetUp() override
    {
        ConsultingPageTest::SetUp();
        if (HasFatalFailure())
            return;
        storeListLayout(0);
    }
    void TearDown() override
    {
        storeListLayout(0);
        ConsultingPageTest::TearDown();
    }
    ToolButton* toolButton(const char* name) const
    {
        return page->findChild<ToolButton*>(QString::fromLatin1(name));
    }
    int rowHeight(int row) const
    {
        TreeWidget* tree = page->onlineTree();
        return tree->visualRect(tree->model()->index(row, 0)).height();
    }
};

// Standard rows are 60 high and compact ones 42; the tool bar offers the other layout, and
// the choice is the session service's stored one.
TEST_F(ConsultingLayoutTest, TheToolBarSwitchesTheRowsBetweenStandardAndCompact)
{
    standIn().pushAll({agent::customerMessage("layout0", "layout0-1", "text", "hello", 0),
                       agent::customerMessage("layout1", "layout1-1", "text", "hello", 0)});
    ASSERT_TRUE(testsupport::pumpUntil([this] { return page->onlineTree()->nodeCount() == 2; }, 15000));
    ToolButton* tight = toolButton("LayoutTightBtn");
    ToolButton* routine = toolButton("LayoutRoutineBtn");
    ASSERT_TRUE(tight && routine);
    struct Step
    {
        ToolButton* clicked;
        int mode;
        int rowHeight;
    };
    const Step steps[] = {{nullptr, 0, 60}, {tight, 1, 42}, {routine, 0, 60}};
    for (const Step& step : steps) {
        if (step.clicked)
            QTest::mouseClick(step.clicked, Qt::LeftButton);
        const int height = DpiTool::scaleDefault(step.rowHeight);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return rowHeight(0) == height && rowHeight(1) == height; }, 10000))
            << step.mode << ": " << rowHeight(0) << " " << rowHeight(1);
        EXPECT_EQ(VORQCore::shareInstance()->sessionService()->layoutModeSetting(), step.mode);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return tight->isVisible() == (step.mode == 0); }, 5000))
            << step.mode;
        EXPECT_EQ(routine->isVisible(), step.mode != 0) << step.mode;
        EXPECT_EQ(page->onlineTree()->nodeCount(), 2) << "the rows stay";
    }
}

} // namespace consultingtagslayouttest
