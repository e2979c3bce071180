#include "UsageEvents.h"

#include "agent/AgentKit.h"
#include "common/SharedAgent.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/VORQCore.h"

namespace {

// The core's upload intervals in tenths of the installed program's: the policy's ten
// uploads every second, and the 30 s before it came are 3 s.
const int kIntervalUnitMs = 100;

std::shared_ptr<devserver::AnalyticsCollector>& joinedCollector()
{
    static std::shared_ptr<devserver::AnalyticsCollector> collector;
    return collector;
}

} // namespace

::testing::AssertionResult UsageEvents::join()
{
    agent::CoreTimings timings;
    timings.analyticsIntervalUnitMs = kIntervalUnitMs;
    testsupport::setSharedAgentTimings(timings);
    const std::string& error = testsupport::startUiWorkbench([](testsupport::UiWorkbench& workbench) {
                                   auto collector = devserver::AnalyticsCollector::install(workbench.server);
                                   collector->setPolicyAnswer(R"({"version":"9","url":")" + collector->collectorUrl() +
                                                              R"(","eachSize":50,"eachInt":10,"ret":1,"cyc":1})");
                                   joinedCollector() = collector;
                                   return std::string();
                               }).error;
    if (!error.empty())
        return ::testing::AssertionFailure() << error;
    if (!joinedCollector())
        return ::testing::AssertionFailure() << "the workbench was started by an earlier case, without the collector";
    // An event of the login may have set the first upload's timer by the library's default
    // interval (30 units, 3 s here) before the policy came: once one upload went, the
    // policy's second holds.
    VORQCore::clickBuryingPoint("Test_Start", QStringLiteral("start"));
    if (!arrived("Test_Start start", 45000))
        return ::testing::AssertionFailure() << received();
    return ::testing::AssertionSuccess();
}

devserver::AnalyticsCollector& UsageEvents::collector()
{
    return *joinedCollector();
}

QStringList UsageEvents::clicks()
{
    QStringList ids;
    for (const Json::Value& event : joinedCollector()->events()) {
        if (!event["cls"].isString())
            continue;
        Json::Value params;
        JSONUtils::parseJSON(event["clp"].asString(), params);
        // The id carries the library's "|n" suffix.
        const QString id = QString::fromStdString(event["cls"].asString()).section(QLatin1Char('|'), 0, 0);
        ids << id + QLatin1Char(' ') + QString::fromStdString(params["sid"].asString());
    }
    return ids;
}

bool UsageEvents::arrived(const QString& click, int timeoutMs)
{
    return testsupport::pumpUntil([&] { return clicks().contains(click); }, timeoutMs);
}

std::string UsageEvents::received()
{
    std::string text = std::to_string(joinedCollector()->policyRequests().size()) + " policy requests;";
    for (const devserver::AnalyticsCollector::Upload& upload : joinedCollector()->uploads())
        text += " " + std::to_string(upload.status) + " " + upload.error + " " + JSONUtils::stringFromJSON(upload.body);
    return text;
}
