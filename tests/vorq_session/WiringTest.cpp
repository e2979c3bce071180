#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_business/session/SessionModule.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/CoreTestSupport.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/inner/CoreContext.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/stat.h>

namespace {

TEST(SessionWiringTest, TheCoreMakesTheServiceAndSwitchesItsModuleWithEachUser)
{
    devserver::DevServer server;
    ASSERT_TRUE(server.start());
    coretest::TempFolder root;
    CoreConfig config;
    coretest::useLoopbackEndpoints(config);
    config.dataRoot = root.path();
    config.publicAddressUrl = server.httpBase() + "/ip/";
    auto context = std::make_shared<CoreContext>();
    context->initContext(config);
    ASSERT_TRUE(context->sessionService());
    ASSERT_TRUE(context->sessionModule());

    for (const std::string pin : {"waiter", "other"}) {
        const std::string folder = root.path(pin);
        ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
        context->didChangeUser("vi.ridiru", pin, true, folder);
        const QString file = QString::fromStdString(folder + "/session/database/Session.db");
        EXPECT_TRUE(testsupport::pumpUntil([&] { return QFile::exists(file); }, 15000)) << pin;
        EXPECT_EQ(pin + ":im.customer:v1", context->sessionModule()->makeSessionID("v1", 4, "im.customer", pin));
    }
    context->quitApp();
}

} // namespace
