// The notice service's new-notice observers (owned, called once each on the main
// thread, read there at the call) and its listeners.
#include "common/Inbox.h"
#include "common/TestSupport.h"
#include "vorq_base/MainQueue.h"
#include "vorq_core/NoticeService.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_core/inner/NoticeServicePrivate.h"
#include "vorq_notice/NoticeMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using testsupport::Inbox;

namespace {

// An observer reporting "pType|title|content|msgID|mid"; alive expires when it is deleted.
QNewNoticeObserver* observerInto(const std::shared_ptr<Inbox<std::string>>& seen, std::weak_ptr<int>& alive)
{
    // Once this function returns, only the callback holds the token, so the weak pointer shows
    // when the observer and its callback are gone.
    auto token = std::make_shared<int>(0);
    alive = token;
    auto* observer = new QNewNoticeObserver;
    // Taken when the observer is built, so this helper has to be called on the main thread.
    const std::thread::id mainThread = std::this_thread::get_id();
    observer->newNoticeCallback = [seen, token, mainThread](const QNoticeMessage& notice) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        seen->add(std::to_string(notice.pType) + "|" + notice.title.toStdString() + "|" +
                  notice.content.toStdString() + "|" + notice.msgID.toStdString() + "|" +
                  std::to_string(notice.mid));
    };
    return observer;
}

notice::NoticeMessage record(const std::string& msgID)
{
    notice::NoticeMessage notice;
    notice.pType = 2;
    notice.title = "标题";
    notice.content = "内容";
    notice.msgID = msgID;
    // 2^40 = 1099511627776. Its low 32 bits are all zero, so a mid cut to 32 bits would show up as
    // 0.
    notice.mid = 1ULL << 40;
    return notice;
}

// As the notice module calls it: from its queue, so the call is posted to the main thread.
void fromQueue(NoticeServicePrivate& d, const notice::NoticeMessage& notice)
{
    // The join makes the captures by reference valid and means recvNotice has returned; the
    // observer itself runs only when the main thread is pumped.
    std::thread queue([&] { d.recvNotice(notice); });
    queue.join();
}

// The fixture holds d next to the service, to call recvNotice directly. Both have to be released
// before the private object can go.
class NoticeServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MainQueue::startQueue();
        context = std::make_shared<CoreContext>();
        d = std::make_shared<NoticeServicePrivate>(context);
        service = std::make_unique<NoticeService>(d);
    }

    std::shared_ptr<CoreContext> context;
    std::shared_ptr<NoticeServicePrivate> d;
    std::unique_ptr<NoticeService> service;
};

} // namespace

TEST_F(NoticeServiceTest, ObserversAreOwnedAndToldOnce)
{
    auto seen = std::make_shared<Inbox<std::string>>();
    std::weak_ptr<int> first;
    std::weak_ptr<int> second;
    QNewNoticeObserver* one = observerInto(seen, first);
    QNewNoticeObserver* two = observerInto(seen, second);
    EXPECT_TRUE(service->addNewMessageObserver(one));
    // Adding the same observer again succeeds but does not register it twice, as the single line
    // received below shows.
    EXPECT_TRUE(service->addNewMessageObserver(one));
    EXPECT_FALSE(service->addNewMessageObserver(nullptr));

    fromQueue(*d, record("m1"));
    ASSERT_TRUE(seen->waitFor(1));
    // Leaves time for a second call to show, should the observer be registered twice.
    testsupport::pumpFor(50);
    EXPECT_EQ(seen->all(), std::vector<std::string>({"2|标题|内容|m1|1099511627776"}));

    service->removeNewMessageObserver(two); // never registered: kept by its owner
    EXPECT_FALSE(second.expired());
    delete two;

    // Removed after the post and before the main thread ran it: not called.
    fromQueue(*d, record("m2"));
    service->removeNewMessageObserver(one);
    // Removal deletes the observer at once, even with the call for m2 still waiting on the main
    // thread. That call must therefore look observers up when it runs and not carry their
    // pointers.
    EXPECT_TRUE(first.expired());
    testsupport::pumpFor(100);
    EXPECT_EQ(seen->size(), 1u);

    std::weak_ptr<int> third;
    service->addNewMessageObserver(observerInto(seen, third));
    service.reset();
    d.reset();
    EXPECT_TRUE(third.expired()) << "the service deletes what it holds";
}

TEST_F(NoticeServiceTest, ListenersGetTheirOwnIdsAndPages)
{
    auto pages = std::make_shared<Inbox<std::string>>();
    // One function serves as all four callbacks; the id it is handed tells which listener was
    // answered.
    const auto report = [pages](const Json::Value& notices, const std::string& id) {
        pages->add(id + "|" + std::to_string(notices.size()));
    };
    const std::string first = service->addListener(report, report, report, report);
    const std::string second = service->addListener(report, report, report, report);
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first, second);
    // The id equals its own upper-case form, so it has no lower-case letters.
    EXPECT_EQ(QString::fromStdString(first).toUpper().toStdString(), first);

    service->loadFirstPage(second);
    service->pullDownRefresh(first);
    service->removeListener(first);
    // Asked after the removal, so it adds no third page below.
    service->loadFirstPage(first);
    ASSERT_TRUE(pages->waitFor(2));
    testsupport::pumpFor(100);
    // Answers come in the order of the calls, second before first. Nothing was stored, so each
    // page has 0 notices, yet the callback still runs.
    EXPECT_EQ(pages->all(), std::vector<std::string>({second + "|0", first + "|0"}));

    NoticeService empty{std::shared_ptr<NoticeServicePrivate>()};
    EXPECT_EQ(empty.addListener(report, report, report, report), "");
    // On the stack on purpose: false means the caller still owns the observer, and a service that
    // kept it would later delete memory it may not.
    QNewNoticeObserver kept;
    EXPECT_FALSE(empty.addNewMessageObserver(&kept)) << "not taken over";
}
