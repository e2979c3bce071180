#pragma once

#include <functional>
#include <string>
#include <vector>

namespace chat {

struct AttachmentDownloadModel;

// The download list's sink; both callbacks run on the "chat logic" queue.
struct DownloadAttachmentObserver
{
    using Callback = std::function<void(const std::vector<AttachmentDownloadModel>&)>;
    Callback listCallback;    // the whole list, newest first (at most 1000)
    Callback changedCallback; // only the entries that changed
};

// The notice assistant's two callbacks, each (chat id, text); run on the main thread.
struct WaiterAssistantObserver
{
    using Callback = std::function<void(const std::string& chatId, const std::string& text)>;
    Callback noticeCallback;    // a notice's data
    Callback recommendCallback; // the AI recommendation signal
};

} // namespace chat
