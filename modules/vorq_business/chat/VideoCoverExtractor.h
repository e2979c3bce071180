#pragma once

#include "vorq_core_export.h"

#include <functional>
#include <memory>
#include <string>

class SerialQueue;

namespace chat {

class CacheDirectory;
struct ChatMessageModel;

// Writes the cover picture of a video message through the extractor program beside the
// executable, on a "video cover" queue of its own, and answers the video's size and
// length. Serves one request; owned by a shared pointer.
class VORQ_CORE_EXPORT VideoCoverExtractor : public std::enable_shared_from_this<VideoCoverExtractor>
{
public:
    // (msgID, width, height, duration); all 0 when nothing could be read.
    using Callback = std::function<void(const std::string& msgID, int width, int height, int duration)>;

    // program: the extractor's path, the one beside the executable when empty.
    explicit VideoCoverExtractor(std::shared_ptr<CacheDirectory> folders, std::string program = std::string(),
                                 int waitMs = 15000);
    ~VideoCoverExtractor();
    VideoCoverExtractor(const VideoCoverExtractor&) = delete;
    VideoCoverExtractor& operator=(const VideoCoverExtractor&) = delete;

    // The callback runs once: at once on this thread when the run cannot start, else on
    // the "video cover" queue.
    void extractVideoCover(const ChatMessageModel& message, Callback callback);
    // Checks both files and posts the run; true when posted.
    bool extractVideoCover(const ChatMessageModel& message);
    // Reads the program's output and answers the pending callback.
    void videoCoverData(const std::string& msgID, const std::string& output);
    // Dropped when the extractor is gone by the time the task runs.
    void runOnQueue(std::function<void()> task);

    // "vorq_extractor" in the application's folder.
    static std::string defaultProgram();

private:
    void run(const std::string& msgID, const std::string& videoPath, const std::string& coverPath);

    std::shared_ptr<CacheDirectory> m_folders;
    std::shared_ptr<SerialQueue> m_queue;
    Callback m_callback;
    const std::string m_program;
    const int m_waitMs;
};

} // namespace chat
