#pragma once

#include "vorq_media_export.h"

#include "vorq_base/Types.h"

#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class SerialQueue;

namespace media {

struct ReadImageData;

// Decodes pictures off the user-interface thread, at the size they are shown, and only
// the newest request: one overtaken before its turn is dropped without an answer.
class VORQ_MEDIA_EXPORT ImageLoader : public std::enable_shared_from_this<ImageLoader>
{
public:
    using Callback = std::function<void(std::shared_ptr<ReadImageData>)>;

    static std::shared_ptr<ImageLoader> instance();
    ImageLoader();
    // On a queue of the caller's; the process-wide loader has its own.
    explicit ImageLoader(std::shared_ptr<SerialQueue> queue);
    ~ImageLoader();

    // The answer comes on the user-interface thread, also for a picture that could not
    // be decoded (null image).
    void loadImage(const QString& path, int maxSize, Callback callback);
    // The size a picture of the given size is decoded at for the limit: the longer edge
    // at most maxSize (very elongated pictures get half their long edge), the other edge
    // at least 24; never enlarged.
    static QSize fitSize(int width, int height, int maxSize);

private:
    void readFile(u64 id, const QString& path, int maxSize, const Callback& callback);

    std::shared_ptr<SerialQueue> m_queue;
    std::mutex m_mutex;
    u64 m_counter = 0;
};

} // namespace media
