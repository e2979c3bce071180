#include "UsageEvents.h"

#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/VORQCore.h"

namespace {

std::shared_ptr<devserver::AnalyticsCollector>& joinedCollector()
{
    static std::shared_ptr<devserver::AnalyticsCollector> collector;
    return collector;
}

// How many of the collector's events came before the case's own start event.
std::size_t& earlierEvents()
{
    static std::size_t count = 0;
    return count;
}

} // namespace

::testing::AssertionResult UsageEvents::join()
{
    const testsupport::UiWorkbench& workbench = testsupport::startUiWorkbench();
    if (!workbench.error.empty())
        return ::testing::AssertionFailure() << workbench.error;
    joinedCollector() = workbench.analytics;
    // Every event before this start event is an earlier case's: the core uploads in order.
    earlierEvents() = joinedCollector()->events().size();
    // An event of the login may have set the first upload's timer by the library's default
    // interval (30 units, 3 s here) before the policy came: once one upload went, the
    // policy's second holds.
    // A pass takes a batch of the oldest events, and only an event schedules the next: behind
    // an earlier case's burst of more than a batch the start event would wait for no pass.
    // Each upload that leaves a start event behind is answered by one more, which schedules
    // the next pass, until every one sent has arrived.
    const auto starts = [] { return clicks().count(QStringLiteral("Test_Start start")); };
    const auto start = [] { VORQCore::clickBuryingPoint("Test_Start", QStringLiteral("start")); };
    int sent = 1;
    std::size_t uploads = joinedCollector()->uploads().size();
    start();
    const bool arrivedAll = testsupport::pumpUntil(
        [&] {
            if (starts() == sent)
                return true;
            const std::size_t now = joinedCollector()->uploads().size();
            if (now != uploads) {
                uploads = now;
                ++sent;
                start();
            }
            return false;
        },
        45000);
    if (!arrivedAll)
        return ::testing::AssertionFailure() << received();
    const std::vector<Json::Value> all = joinedCollector()->events();
    for (std::size_t i = all.size(); i-- > earlierEvents();) {
        if (all[i]["cls"].asString().rfind("Test_Start|", 0) == 0) {
            earlierEvents() = i;
            break;
        }
    }
    return ::testing::AssertionSuccess();
}

std::vector<Json::Value> UsageEvents::events()
{
    std::vector<Json::Value> all = joinedCollector()->events();
    all.erase(all.begin(), all.begin() + std::ptrdiff_t(std::min(earlierEvents(), all.size())));
    return all;
}

QStringList UsageEvents::clicks()
{
    QStringList ids;
    for (const Json::Value& event : events()) {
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
