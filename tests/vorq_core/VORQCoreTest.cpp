#include "CoreTestSupport.h"

#include "vorq_core/CoreObserver.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/ServiceHandle.h"

#include <gtest/gtest.h>

#include <thread>

using coretest::TempFolder;

namespace handletest {

struct HandlePart
{
    int value = 0;
};

// Facades as the services declare them: copy only, and movable.
class CopyHandle
{
public:
    explicit CopyHandle(std::shared_ptr<HandlePart> part) : d(std::move(part)) {}
    CopyHandle(const CopyHandle& other);
    CopyHandle& operator=(const CopyHandle& other);
    ~CopyHandle();
    std::shared_ptr<HandlePart> d;
};

class MoveHandle
{
public:
    explicit MoveHandle(std::shared_ptr<HandlePart> part) : d(std::move(part)) {}
    MoveHandle(const MoveHandle& other);
    MoveHandle(MoveHandle&& other) noexcept;
    MoveHandle& operator=(const MoveHandle& other);
    MoveHandle& operator=(MoveHandle&& other) noexcept;
    ~MoveHandle();
    std::shared_ptr<HandlePart> d;
};

VORQ_SERVICE_HANDLE_MEMBERS(CopyHandle)
VORQ_MOVABLE_SERVICE_HANDLE_MEMBERS(MoveHandle)

} // namespace handletest

using handletest::CopyHandle;
using handletest::HandlePart;
using handletest::MoveHandle;

TEST(VORQCoreTest, OneObjectForEveryThread)
{
    std::shared_ptr<VORQCore> seen[4];
    std::vector<std::thread> threads;
    for (auto& slot : seen)
        threads.emplace_back([&slot] { slot = VORQCore::shareInstance(); });
    for (std::thread& t : threads)
        t.join();
    for (const auto& core : seen)
        EXPECT_EQ(core.get(), seen[0].get());
    EXPECT_EQ(VORQCore::shareInstance().get(), seen[0].get());
}

TEST(VORQCoreTest, BeforeStartUpTheIdentityIsEmpty)
{
    VORQCore core;
    EXPECT_FALSE(core.isLogged());
    EXPECT_EQ(core.getAuthUserIp(), "127.0.0.1");
    EXPECT_EQ(core.getToken(), "");
    EXPECT_EQ(core.getVenderMode(), 0);
    EXPECT_EQ(core.loginUserPath(), "");
    EXPECT_EQ(core.getCoreConfig().appId, CoreConfig().appId);
    EXPECT_EQ(core.getCoreConfig().allUserPath, "");
    EXPECT_EQ(core.getGuideVersion(), 0);
    EXPECT_EQ(core.badgeName(), QString());
}

TEST(VORQCoreTest, CopiesShareOneContext)
{
    TempFolder root;
    CoreConfig config;
    coretest::useLoopbackEndpoints(config);
    config.dataRoot = root.path();
    VORQCore core;
    core.initCore(config);
    VORQCore copy(core);
    copy.setBadgeName(QStringLiteral("gold \xE2\x98\x85"));
    EXPECT_EQ(core.badgeName(), QStringLiteral("gold \xE2\x98\x85"));
    copy.saveBadgeWearFlag(QStringLiteral("gold"), 1, false);
    EXPECT_EQ(core.badgeWearFlag(QStringLiteral("gold")), 1);
    EXPECT_EQ(core.getCoreConfig().allUserPath, root.path("All Users"));
    EXPECT_EQ(core.getUserAvatarPath("a.png"), root.path("All Users/Avatars/a.png"));
    core.setWaiterBadge("/badge.png");
    EXPECT_EQ(copy.waiterBadgePath(), "/badge.png");
    core.addCoreObserver(new QCoreObserver);
    core.quitApp();
}

TEST(ServiceHandleTest, CopiesShareThePrivatePart)
{
    auto part = std::make_shared<HandlePart>();
    auto first = std::make_unique<CopyHandle>(part);
    CopyHandle copy(*first);
    EXPECT_EQ(copy.d, part);
    first.reset();
    copy.d->value = 3;
    EXPECT_EQ(part->value, 3);
    part.reset();
    EXPECT_EQ(copy.d->value, 3) << "the part lives as long as a handle";

    CopyHandle other(std::make_shared<HandlePart>());
    std::weak_ptr<HandlePart> released = other.d;
    other = copy;
    EXPECT_TRUE(released.expired()) << "assignment lets go of the part held before";
    CopyHandle moved(std::move(copy));
    EXPECT_TRUE(copy.d) << "a copy-only handle copies when moved";
}

TEST(ServiceHandleTest, MovableHandlesLeaveTheSourceEmpty)
{
    MoveHandle source(std::make_shared<HandlePart>());
    MoveHandle target(std::move(source));
    EXPECT_FALSE(source.d);
    EXPECT_TRUE(target.d);
    MoveHandle assigned(std::make_shared<HandlePart>());
    assigned = std::move(target);
    EXPECT_FALSE(target.d);
    EXPECT_TRUE(assigned.d);
}
