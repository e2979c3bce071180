#include "UiWorkbench.h"

#include "agent/AgentKit.h"
#include "common/SharedAgent.h"
#include "common/TestSupport.h"
#include "vorq_base/FileUtils.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/GlobalSkinManager.h"
#include "vorq_ui_base/LanguageManager.h"

#include <atomic>

namespace testsupport {

namespace {

std::atomic<UiWorkbench*> started{nullptr};

// The core's usage-event upload intervals in tenths of the installed program's: the
// policy's ten units are one second, and the 30 before it came are 3 s.
const int kAnalyticsIntervalUnitMs = 100;

std::string start(UiWorkbench& made, const std::string& user,
                  const std::function<std::string(UiWorkbench&)>& beforeLogin)
{
    if (!made.server.start() || !made.secure.start())
        return "the stand-in did not start";
    if (!made.root.isValid())
        return "no temporary folder";
    made.analytics = devserver::AnalyticsCollector::install(made.server);
    made.analytics->setPolicyAnswer(R"({"version":"9","url":")" + made.analytics->collectorUrl() +
                                    R"(","eachSize":50,"eachInt":10,"ret":1,"cyc":1})");
    agent::CoreTimings timings = sharedAgentTimings();
    if (timings.analyticsIntervalUnitMs == 0) {
        timings.analyticsIntervalUnitMs = kAnalyticsIntervalUnitMs;
        setSharedAgentTimings(timings);
    }
    // As the program gives its cache folder at start: pictures the widgets save (pasted or
    // cropped ones) go into the workbench's folder, not the system's temporary folder.
    FileUtils::appCachePath(made.root.path());
    std::string failed = startSharedAgent(made.server, made.root.path().toStdString(), "warn", made.agent, &made.secure);
    if (failed.empty() && beforeLogin)
        failed = beforeLogin(made);
    if (!failed.empty())
        return failed;

    vorq::DpiAdapterManager::Instance()->init(false, vorq::DpiFollowSystem, 0);
    vorq::DpiAdapterManager::Instance()->adaptDpi();
    vorq::GlobalSkinManager::Instance()->init(QString());
    // In English unless a test's case started it in Chinese already.
    if (vorq::LanguageManager::Instance()->language() == vorq::LANGUAGE_NONE)
        vorq::LanguageManager::Instance()->init(vorq::LANGUAGE_ENGLISH);
    // Before any widget shows: Qt keeps the first reading it makes of a widget.
    vorq::Accessibility::install();

    failed = loginSharedAgent(*made.agent, user);
    if (!failed.empty())
        return failed;
    // As the program, which opens its main window only once the merchant is known: the
    // merchant's calls (orders, to-do tasks) are refused before.
    return pumpUntil([] { return !VORQCore::shareInstance()->getVenderId().empty(); }, 15000)
               ? std::string()
               : "the merchant id did not come";
}

} // namespace

UiWorkbench& startUiWorkbench(const std::function<std::string(UiWorkbench&)>& beforeLogin)
{
    return startUiWorkbenchAs("Agent01", beforeLogin);
}

UiWorkbench& startUiWorkbenchAs(const std::string& user, const std::function<std::string(UiWorkbench&)>& beforeLogin)
{
    static bool withBeforeLogin = false;
    static UiWorkbench* const workbench = [&] {
        auto* made = new UiWorkbench;
        made->user = user;
        made->error = start(*made, user, beforeLogin);
        withBeforeLogin = bool(beforeLogin);
        started = made;
        return made;
    }();
    // A case that needs the browser engine may come after cases of the process that
    // started the workbench without it (a shuffled run): it starts then, once.
    if (beforeLogin && !withBeforeLogin && workbench->error.empty()) {
        withBeforeLogin = true;
        workbench->error = beforeLogin(*workbench);
    }
    return *workbench;
}

UiWorkbench* startedUiWorkbench()
{
    return started.load();
}

void stopUiWorkbench()
{
    if (UiWorkbench* made = started.load()) {
        made->agent.reset();
        // The stand-in's thread runs an event loop of its own: left running, it dispatched
        // its sockets' and timers' events while the application object was going.
        made->server.stop();
        made->secure.stop();
        // The workbench is never deleted, so its folder would stay behind every run.
        FileUtils::appCachePath(QString());
        made->root.remove();
    }
}

} // namespace testsupport
