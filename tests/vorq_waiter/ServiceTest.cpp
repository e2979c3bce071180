// The waiter service joining the core: its module in the context, the user change,
// quit and authentication reaching the module, the service's end stopping the module,
// and the product card the chat side keeps with a message.
#include "WaiterTestSupport.h"

#include "vorq_base/MainQueue.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/ChatServicePrivate.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_core/inner/WaiterServicePrivate.h"
#include "vorq_waiter/WaiterModels.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using namespace waitertest;

namespace {

class WaiterServiceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { MainQueue::startQueue(); }
};

} // namespace

TEST_F(WaiterServiceTest, TheModuleJoinsTheCoreAndStopsWithTheService)
{
    auto parts = std::make_shared<FakeParts>();
    auto context = std::make_shared<CoreContext>();
    auto service = std::make_shared<WaiterServicePrivate>(context);
    service->init(recordingComponents(parts));
    std::shared_ptr<waiter::WaiterModule> module = context->waiterModule();
    ASSERT_TRUE(module);
    EXPECT_EQ(module, service->module());

    QTemporaryDir dir;
    context->didChangeUser("app", "agent", true, dir.path().toStdString());
    context->authSucceed("aid");
    ASSERT_TRUE(onQueue(*module, [] {}));
    EXPECT_EQ(callsNamed(*parts->calls, "registerBroadcast").size(), 1u);
    EXPECT_EQ(callsNamed(*parts->calls, "openDatabase").size(), 1u);
    EXPECT_EQ(callsNamed(*parts->calls, "pullWaiterInfo").size(), 1u);
    // A change of user without a login observes no pushes and removes no cache file.
    context->didChangeUser("app", "agent", false, dir.path().toStdString());
    ASSERT_TRUE(onQueue(*module, [] {}));
    EXPECT_EQ(callsNamed(*parts->calls, "registerBroadcast").size(), 1u);
    EXPECT_EQ(callsNamed(*parts->calls, "newFeatures.prepareCache").back(),
              "newFeatures.prepareCache " + dir.path().toStdString() + " 0");

    // The context keeps the module; the service's end stops it first.
    service.reset();
    EXPECT_EQ(callsNamed(*parts->calls, "closeDatabase").size(), 1u);
    auto ran = std::make_shared<std::atomic<int>>(0);
    module->dispatch([ran] { ++*ran; });
    module->checkForDamage([ran](bool) { ++*ran; });
    context->authSucceed("aid");
    testsupport::pumpFor(150);
    EXPECT_EQ(ran->load(), 0);
    EXPECT_EQ(callsNamed(*parts->calls, "pullWaiterInfo").size(), 1u);
}

TEST_F(WaiterServiceTest, AServiceWithoutContextAnswersDefaultsAndNeverCalls)
{
    WaiterService service(std::shared_ptr<CoreContext>(nullptr));
    WaiterService copy = service;
    auto called = std::make_shared<std::atomic<int>>(0);
    copy.fetchBizTagWhiteList("v1", [called](int, const std::string&, bool) { ++*called; });
    copy.addBizTagWhiteListObserver([called](bool) { ++*called; });
    EXPECT_FALSE(copy.isVenderInBizTagWhiteList());
    testsupport::pumpFor(100);
    EXPECT_EQ(called->load(), 0);
}

TEST_F(WaiterServiceTest, ProductCardKeptWithAMessage)
{
    waiter::ProductModel product;
    product.pid = "p1";
    product.name = "杯子";
    product.imgUrl = "https://img/p1.jpg";
    product.price3 = "9.90";
    product.productType = 2;
    product.tags = "[\"new\"]";
    const struct
    {
        const char* buttons;
        bool kept;
    } cases[] = {{"[{\"text\":\"buy\"}]", true}, {"", false}, {"not json", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buttons);
        product.buttons = c.buttons;
        const Json::Value data = ChatServicePrivate::productLocalData(product, "bu", "tag", "v1");
        EXPECT_EQ(data["pid"].asString(), "p1");
        EXPECT_EQ(data["img"].asString(), product.imgUrl);
        EXPECT_EQ(data["productType"].asInt(), 2);
        EXPECT_EQ(data["buId"].asString(), "bu");
        EXPECT_EQ(data["channelTag"].asString(), "tag");
        EXPECT_EQ(data["venderID"].asString(), "v1");
        EXPECT_EQ(data["tags"].asString(), "[\"new\"]");
        EXPECT_TRUE(data["updateTimestamp"].isUInt64());
        EXPECT_EQ(data.isMember("buttons"), c.kept);
        if (c.kept) {
            EXPECT_EQ(data["buttons"][0]["text"].asString(), "buy");
        }
    }
}
