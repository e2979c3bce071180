#include "ServicesFixture.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/CoreObserver.h"
#include "vorq_core/inner/CoreContext.h"

#include <gtest/gtest.h>

using servicetest::ManualClock;

namespace {

const char kPerformance[] = "tallomsReportPerformance";

class TrackingTest : public servicetest::ServicesTest
{
protected:
    std::shared_ptr<BuryingPointService> tracking() { return context->buryingPoint(); }

    // Every performance record sent so far, in the order the stand-in took them.
    std::vector<Json::Value> records(int expected)
    {
        EXPECT_TRUE(settleCalls(kPerformance, expected));
        std::vector<Json::Value> out;
        for (const Json::Value& body : gatewayBodies(kPerformance)) {
            const std::string report = body["report"].asString();
            EXPECT_EQ(report.back(), '\n'); // one line of JSON, as the collector reads it
            Json::Value list;
            EXPECT_TRUE(JSONUtils::parseJSON(report, list));
            EXPECT_EQ(list.size(), 1u);
            out.push_back(list[0]);
        }
        return out;
    }
};

// A record's members that the call decides.
std::string shape(const Json::Value& record)
{
    std::string out;
    for (const char* key : {"type", "submit_result", "requestType", "detail", "uuid", "sessionid", "failedType",
                            "sender"}) {
        out += std::string(key) + "=" + (record.isMember(key) ? record[key].asString() : "-") + " ";
    }
    return out;
}

} // namespace

TEST_F(TrackingTest, PerformanceRecordsCarryTheirMembers)
{
    auto service = tracking();
    ASSERT_TRUE(service);
    // Through the core: the user of the change, then the customer of the conversation.
    service->didChangeUser(""); // before any user: no sender
    service->performanceError("x", "");
    service->performance("error", "k", "d", "e");
    service->didChangeUser("agent");
    service->performanceInfo("k", "d");
    service->performanceSessionId("WARN", "k", "d", "s-1", "timeout");
    service->setSessionInfo("buyer", "im.customer");
    service->performanceOwnPin("INFO", "k", "d");
    service->performancePin("other", "INFO", "k", "d", "e");

    std::vector<std::string> shapes;
    const std::vector<Json::Value> sent = records(6);
    for (const Json::Value& record : sent) {
        shapes.push_back(shape(record));
        EXPECT_EQ(record["senderApp"].asString(), "vi.ridiru");
        EXPECT_EQ(record["clientType"].asString(), "pc_kiv");
        EXPECT_EQ(record["clientVersion"].asString(), "2.0.0");
        EXPECT_EQ(record["mac"].asString(), context->coreConfig().deviceId);
        EXPECT_EQ(record["submit_time"].asUInt64(), ManualClock::kStart);
    }
    std::sort(shapes.begin(), shapes.end());
    const std::vector<std::string> expected = {
        "type=ERROR submit_result=failure requestType=x detail=- uuid=- sessionid=- failedType=- sender=- ",
        "type=INFO submit_result=success requestType=k detail=d uuid=- sessionid=- failedType=- sender=agent ",
        "type=INFO submit_result=success requestType=k detail=d uuid=e sessionid=- failedType=- sender=other ",
        "type=INFO submit_result=success requestType=k detail=d uuid=pin: buyer, appId: im.customer sessionid=- "
        "failedType=- sender=agent ",
        "type=WARN submit_result=success requestType=k detail=d uuid=- sessionid=s-1 failedType=timeout "
        "sender=agent ",
        "type=error submit_result=success requestType=k detail=d uuid=e sessionid=- failedType=- sender=- ",
    };
    EXPECT_EQ(shapes, expected);
}

TEST_F(TrackingTest, ASlowCallIsRecordedOncePerThirtySecondsAndName)
{
    auto service = tracking();
    struct Step
    {
        u64 advance;
        u64 start, end, threshold;
        const char* name;
        int recordsAfter;
    };
    const Step steps[] = {
        {0, 100, 50, 1, "a", 0},      // an end before the start lasted nothing
        {0, 0, 499, 500, "a", 0},     // below the threshold
        {0, 0, 500, 500, "a", 1},     // at the threshold: too long
        {29999, 0, 900, 500, "a", 1}, // 29,999 ms later: logged only
        {0, 0, 900, 500, "b", 2},     // another name
        {1, 0, 700, 500, "a", 3},     // 30,000 ms after the first
    };
    for (const Step& step : steps) {
        clock->advance(step.advance);
        service->sendConsumeTooLongFunction(step.start, step.end, step.threshold, step.name);
        ASSERT_TRUE(settleCalls(kPerformance, step.recordsAfter)) << step.name << " " << step.recordsAfter;
    }
    std::vector<std::string> details;
    for (const Json::Value& record : records(3))
        details.push_back(record["type"].asString() + " " + record["requestType"].asString() + " "
                          + record["detail"].asString() + " " + record["uuid"].asString());
    std::sort(details.begin(), details.end());
    EXPECT_EQ(details, (std::vector<std::string>{"WARN consume_long a 500", "WARN consume_long a 700",
                                                 "WARN consume_long b 900"}));
}

TEST_F(TrackingTest, QuickReplyAndAssistantRecords)
{
    auto service = tracking();
    context->setVenderId("v1");
    service->setSessionInfo("buyer", "im.customer");
    service->quickReplyBuryingPoint("s-1", "send", 1, "hello", "greetings", "c1");
    service->quickReplyBuryingPoint("s-2", "send", 3, "hi", "", "");
    service->quickReplyBuryingPoint("s-3", "send", 2, "", "g", "c"); // no content: nothing
    ASSERT_TRUE(settleCalls("reportPhraseTrack", 2));
    std::map<std::string, Json::Value> bySession;
    for (const Json::Value& body : gatewayBodies("reportPhraseTrack"))
        bySession[body["sessionId"].asString()] = body;
    const Json::Value& team = bySession["s-1"];
    EXPECT_EQ(team["type"].asString(), "团队");
    EXPECT_EQ(team["venderId"].asString(), "v1");
    EXPECT_EQ(team["waiter"].asString(), "waiter");
    EXPECT_EQ(team["customer"].asString(), "buyer");
    EXPECT_EQ(team["content"].asString(), "hello");
    EXPECT_EQ(team["group"].asString(), "greetings");
    EXPECT_EQ(team["code"].asString(), "c1");
    EXPECT_FALSE(team["operatingTime"].asString().empty());
    EXPECT_FALSE(bySession["s-2"].isMember("type"));
    EXPECT_TRUE(bySession["s-2"]["group"].isString());

    const char* const assistant = "central_assistant_data_burying_point_f";
    service->centralAssistantBuryingPoint("not json");
    service->centralAssistantBuryingPoint("[1,2]");
    service->centralAssistantBuryingPoint("");
    service->centralAssistantBuryingPoint(R"({"event":"open","n":2})");
    ASSERT_TRUE(settleCalls(assistant, 1));
    const Json::Value sent = gatewayBodies(assistant).at(0);
    EXPECT_EQ(sent["event"].asString(), "open");
    EXPECT_EQ(sent["n"].asInt(), 2);
}

TEST_F(TrackingTest, ReportObserverIsHeldOnceAndLimitsItsTexts)
{
    auto service = tracking();
    std::vector<std::string> told;
    auto alive = std::make_shared<int>(0);
    auto* observer = new ZpqReportObserver;
    observer->reportInterfaceException = [&told, alive](int kind, const QString& name, const QString& text,
                                                        const QString&) {
        told.push_back(std::to_string(kind) + " " + name.toStdString() + " " + std::to_string(text.size()));
    };
    observer->reportCefException = [&told](int kind, const QString& t1, const QString&, const QString& t3,
                                           const QString&, const QString&) {
        told.push_back("cef " + std::to_string(kind) + " " + std::to_string(t1.size()) + " "
                       + std::to_string(t3.size()));
    };
    service->addZpqReportObserver(observer);
    service->addZpqReportObserver(observer); // the one held: kept
    service->addZpqReportObserver(nullptr);  // kept
    auto* stranger = new ZpqReportObserver;
    service->removeZpqReportObserver(stranger); // not held: nothing
    delete stranger;

    const QString limit(2000, QChar('x'));
    const QString over(2001, QChar('x'));
    service->sendZpqInterfaceException(101, "f", limit, "");
    service->sendZpqInterfaceException(102, "f", "t", "");
    service->sendZpqInterfaceException(103, "f", "t", "");
    service->sendZpqInterfaceException(101, "f", over, "");
    service->sendZpqCefException(1, over, "", limit, over, over);
    service->sendZpqCefException(1, "", "", over, "", "");
    EXPECT_EQ(told, (std::vector<std::string>{"101 http-f 2000", "102 tcp-f 1", "103 f 1", "cef 1 2001 2000"}));

    EXPECT_EQ(alive.use_count(), 2);
    service->removeZpqReportObserver(observer); // freed
    EXPECT_EQ(alive.use_count(), 1);
    service->sendZpqInterfaceException(103, "f", "t", "");
    EXPECT_EQ(told.size(), 4u);
}
