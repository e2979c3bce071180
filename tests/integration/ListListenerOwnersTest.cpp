// The session lists' listeners belong to whoever registered them: a page ended after
// its successor registered removes only its own registration. Closes are told to every
// registration until its removal.
#include "AgentTest.h"

#include "common/TestSupport.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace e2e {
namespace {

using ListListenerOwnersTest = AgentTest;

// What one listener was told: how many lists, and the last one's consulting state of a
// session (-1 when it was not listed). Held by the callbacks, never by the test's stack.
struct Told
{
    int lists = 0;
    int status = -1;
};

SessionService::ListCallback recordInto(const std::shared_ptr<Told>& told, const std::string& sessionID)
{
    std::weak_ptr<Told> weak = told;
    return [weak, sessionID](std::vector<QSessionInfo> list, int, int) {
        auto into = weak.lock();
        if (!into)
            return;
        ++into->lists;
        into->status = -1;
        for (const QSessionInfo& info : list) {
            if (info.sessionID.toStdString() == sessionID)
                into->status = info.consultingStatus;
        }
    };
}

TEST_F(ListListenerOwnersTest, ALateRemovalOfAReplacedListenerLeavesTheSuccessorsFeed)
{
    ASSERT_TRUE(loginAndSync());
    const std::string closing = consultationID("cust2");
    const std::shared_ptr<SessionService> sessions = agent->core()->sessionService();

    auto before = std::make_shared<Told>();
    auto after = std::make_shared<Told>();
    const u64 first = sessions->addSessionListListener(1, recordInto(before, closing));
    ASSERT_NE(0u, first);
    ASSERT_TRUE(testsupport::pumpUntil([before] { return before->lists > 0; }));
    const u64 second = sessions->addSessionListListener(1, recordInto(after, closing));
    ASSERT_NE(first, second);
    ASSERT_TRUE(testsupport::pumpUntil([after] { return after->lists > 0; }));
    ASSERT_NE(-1, after->status) << "the consultation is listed";
    ASSERT_NE(2, after->status) << "and not closed yet";
    // The first page goes later than its successor came (deleteLater).
    sessions->removeSessionListListener(1, first);
    const int toldBefore = before->lists;

    push("chat_session_close", customerOf("cust2"));
    ASSERT_TRUE(testsupport::pumpUntil([after] { return after->status == 2; }))
        << "the successor's list stopped: " << after->lists << " lists, status " << after->status;
    EXPECT_EQ(toldBefore, before->lists) << "a replaced listener is told nothing more";

    // Its own removal ends the successor's feed; a second removal is harmless.
    sessions->removeSessionListListener(1, second);
    sessions->removeSessionListListener(1, second);
    const int toldAfter = after->lists;
    Json::Value tags = customerOf("cust1");
    tags["type"] = "session_tags";
    tags["subType"] = "session_tags_change";
    tags["items"] = Json::Value(Json::arrayValue);
    tags["items"].append(Json::Value(Json::objectValue));
    tags["items"][0]["type"] = 1;
    tags["items"][0]["name"] = "late delivery";
    push("event_message", tags);
    const std::string tagged = consultationID("cust1");
    ASSERT_TRUE(testsupport::pumpUntil(
        [this, tagged] { return stored()[tagged].tagInfo.find("late delivery") != std::string::npos; }));
    // Longer than the list's refresh delay, so a list told after the removal would show.
    testsupport::pumpFor(1000);
    EXPECT_EQ(toldAfter, after->lists);
    EXPECT_EQ(0u, sessions->addSessionListListener(1, {}));
}

TEST_F(ListListenerOwnersTest, EveryCloseObserverIsToldUntilItsRemoval)
{
    ASSERT_TRUE(loginAndSync());
    const std::shared_ptr<SessionService> sessions = agent->core()->sessionService();
    // The closed session ids each observer was told, by observer.
    using Closes = std::map<std::string, std::vector<std::string>>;
    auto closes = std::make_shared<Closes>();
    auto recordAs = [closes](const std::string& who) {
        std::weak_ptr<Closes> weak = closes;
        return [weak, who](QSessionInfo info) {
            if (auto into = weak.lock())
                (*into)[who].push_back(info.sessionID.toStdString());
        };
    };
    const u64 first = sessions->addSessionCloseObserver(recordAs("first"));
    // The second removes the third while it is told: the third hears nothing of that close.
    auto third = std::make_shared<u64>(0);
    std::weak_ptr<SessionService> service = sessions;
    auto record = recordAs("second");
    const u64 second = sessions->addSessionCloseObserver([record, service, third](QSessionInfo info) {
        record(info);
        if (auto owner = service.lock())
            owner->removeSessionCloseObserver(*third);
    });
    *third = sessions->addSessionCloseObserver(recordAs("third"));
    ASSERT_NE(0u, first);
    ASSERT_NE(first, second);
    ASSERT_NE(second, *third);
    EXPECT_EQ(0u, sessions->addSessionCloseObserver({}));

    const std::string cust2 = consultationID("cust2");
    push("chat_session_close", customerOf("cust2"));
    ASSERT_TRUE(waitEvent("closed " + cust2)) << "the kit's own observer, registered before, is still told";
    ASSERT_TRUE(testsupport::pumpUntil([closes] { return closes->count("second") == 1; }));
    EXPECT_EQ((Closes{{"first", {cust2}}, {"second", {cust2}}}), *closes);

    sessions->removeSessionCloseObserver(first);
    const std::string cust3 = consultationID("cust3");
    push("chat_session_close", customerOf("cust3"));
    ASSERT_TRUE(waitEvent("closed " + cust3));
    ASSERT_TRUE(testsupport::pumpUntil([closes] { return (*closes)["second"].size() == 2; }));
    EXPECT_EQ((Closes{{"first", {cust2}}, {"second", {cust2, cust3}}}), *closes);
    sessions->removeSessionCloseObserver(second);
}

} // namespace
} // namespace e2e
