/*
 * Gets a video's cover picture and its width, height and duration by running a helper program on a
 * serial queue. A request checks the files on the caller's thread, then hands the helper its
 * paths, reads the JSON it prints and passes the numbers to the callback. The callback waits in
 * m_callback between the two halves. A request turned down by the checks is answered at once with
 * zeros, on the caller's thread.
 */
#include "vorq_business/chat/VideoCoverExtractor.h"

#include "vorq_business/chat/inner/CacheDirectory.h"
#include "vorq_core/chat/ChatMessageModel.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"

#include <QProcess>
#include <QStringList>

#include <json/value.h>

namespace chat {

// An empty program name selects the helper that defaultProgram finds; waitMs limits how long one
// run may hold the queue.
VideoCoverExtractor::VideoCoverExtractor(std::shared_ptr<CacheDirectory> folders, std::string program, int waitMs)
    : m_folders(std::move(folders))
    , m_queue(std::make_shared<SerialQueue>("video cover"))
    , m_program(program.empty() ? defaultProgram() : std::move(program))
    , m_waitMs(waitMs)
{
}

VideoCoverExtractor::~VideoCoverExtractor() = default;

std::string VideoCoverExtractor::defaultProgram()
{
#ifdef Q_OS_WIN
    return FileUtils::subApplicationPath(QStringLiteral("vorq_extractor.exe")).toStdString();
#else
    return FileUtils::subApplicationPath(QStringLiteral("vorq_extractor")).toStdString();
#endif
}

void VideoCoverExtractor::extractVideoCover(const ChatMessageModel& message, Callback callback)
{
    if (!callback)
        return;
    // Stored before the work is queued, because the queue may finish and look for it before the
    // call below returns.
    m_callback = callback;
    const std::string msgID = message.msgID;
    if (!extractVideoCover(message)) {
        m_callback = nullptr;
        callback(msgID, 0, 0, 0);
    }
}

bool VideoCoverExtractor::extractVideoCover(const ChatMessageModel& message)
{
    if (!m_folders)
        return false;
    LOG_INFO("chat::VideoCoverExtractor::extractVideoCover" << " enter");
    const std::string videoPath = m_folders->attachmentPath(message);
    if (!FileUtils::fileExists(videoPath)) {
        LOG_ERROR("video file not exists");
        return false;
    }
    const std::string coverPath = m_folders->imageFilePath(message);
    // An existing cover is not made again. The request then counts as not started and its callback
    // gets zeros.
    if (coverPath.empty() || FileUtils::fileExists(coverPath))
        return false;
    const std::string msgID = message.msgID;
    // The strings are captured by value, as the message may be gone when the task runs.
    runOnQueue([this, msgID, videoPath, coverPath] { run(msgID, videoPath, coverPath); });
    LOG_INFO("chat::VideoCoverExtractor::extractVideoCover" << " leave");
    return true;
}

void VideoCoverExtractor::run(const std::string& msgID, const std::string& videoPath, const std::string& coverPath)
{
    std::string output;
    {
        // No event loop runs on this queue: the process object is deleted here, not later.
        QProcess process;
        process.start(QString::fromStdString(m_program),
                      QStringList() << QString::fromStdString(msgID) << QString::fromStdString(videoPath)
                                    << QString::fromStdString(coverPath),
                      QIODevice::ReadWrite);
        // Blocks the queue for at most m_waitMs. On a timeout, whatever was printed so far is
        // still read below.
        process.waitForFinished(m_waitMs);
        // Read before kill(), which would replace it with a crash error.
        const QString error = process.errorString();
        output = process.readAllStandardOutput().toStdString();
        if (output.empty())
            LOG_ERROR("video cover failed, " << error.toStdString());
        // Stops a helper that outlived the wait and does nothing to a finished one. The second
        // wait gives it up to a second to end before the QProcess is destroyed.
        process.kill();
        process.waitForFinished(1000);
    }
    videoCoverData(msgID, output);
}

void VideoCoverExtractor::videoCoverData(const std::string& msgID, const std::string& output)
{
    if (!m_callback)
        return;
    // These zeros are what the callback gets when the output is empty or no JSON object.
    int width = 0;
    int height = 0;
    int duration = 0;
    Json::Value answer;
    if (JSONUtils::parseJSON(output, answer) && answer.isObject()) {
        duration = JSONUtils::optInt("duration", answer);
        width = JSONUtils::optInt("width", answer);
        height = JSONUtils::optInt("height", answer);
        const int code = JSONUtils::optInt("code", answer);
        // A code other than 1 is logged, but the numbers read above are still passed on.
        if (code != 1)
            LOG_WARN(" video cover failed:" << code);
    } else {
        LOG_WARN(LogMask::text(msgID) << " video cover:" << LogMask::text(output));
    }
    // Dropped before the call: the callback may hold the last reference to this object.
    Callback callback = std::move(m_callback);
    m_callback = nullptr;
    callback(msgID, width, height, duration);
}

// Tasks hold a bare this, so they go through weak_from_this(), which requires the extractor to be
// owned by a shared_ptr.
void VideoCoverExtractor::runOnQueue(std::function<void()> task)
{
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), std::move(task));
}

} // namespace chat
