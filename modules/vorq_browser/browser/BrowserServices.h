#pragma once

#include "vorq_core/PluginService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ipc/ParvuChannelManager.h"

#include <memory>

// What the browser's files ask of the core and the host channel.
namespace vorq {

// The history page's plug-in id.
const char historyPlugin[] = "history_frame_webview";

inline std::shared_ptr<PluginService> pluginService()
{
    return VORQCore::shareInstance()->pluginService();
}

} // namespace vorq
