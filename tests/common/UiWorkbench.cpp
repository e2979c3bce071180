#include "UiWorkbench.h"

#include <QCoreApplication>

#include "agent/AgentKit.h"
#include "common/SharedAgent.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/GlobalSkinManager.h"
#include "vorq_ui_base/LanguageManager.h"

namespace testsupport {

namespace {

std::string start(UiWorkbench& made, const std::function<std::string(UiWorkbench&)>& beforeLogin)
{
    if (!made.server.start())
        return "the stand-in did not start";
    if (!made.root.isValid())
        return "no temporary folder";
    std::string failed = startSharedAgent(made.server, made.root.path().toStdString(), "warn", made.agent);
    if (failed.empty() && beforeLogin)
        failed = beforeLogin(made);
    if (!failed.empty())
        return failed;

    vorq::DpiAdapterManager::Instance()->init(false, vorq::DpiFollowSystem, 0);
    vorq::DpiAdapterManager::Instance()->adaptDpi();
    vorq::GlobalSkinManager::Instance()->init(QString());
    vorq::LanguageManager::Instance()->init(vorq::LANGUAGE_ENGLISH);

    // The core's queues would otherwise still work while the process's statics are torn
    // down after the test: they stop with the application object.
    qAddPostRoutine([] { VORQCore::shareInstance()->quitApp(); });
    return loginSharedAgent(*made.agent);
}

} // namespace

UiWorkbench& startUiWorkbench(const std::function<std::string(UiWorkbench&)>& beforeLogin)
{
    static UiWorkbench* const workbench = [&] {
        auto* made = new UiWorkbench;
        made->error = start(*made, beforeLogin);
        return made;
    }();
    return *workbench;
}

} // namespace testsupport
