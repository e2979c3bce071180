#pragma once

#include "vorq_ui_base_export.h"

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QObject;

namespace vorq {

struct AvatarImageData;

// A picture from outside as one place shows it.
struct VORQ_UI_BASE_EXPORT ScaledPicture
{
    QPixmap pixmap;       // at the density asked; null while it is read, or when refused
    QSize sourceSize;     // the file's own size, once read
    bool refused = false; // unreadable, over a cap, or not a regular file
};

// One avatar on show, owned by the widget or list item that paints it. While its file is
// being read it waits in the shared cache; destroying it takes it out.
struct VORQ_UI_BASE_EXPORT AvatarImageObserver
{
    AvatarImageObserver();
    AvatarImageObserver(const AvatarImageObserver& other);
    AvatarImageObserver(AvatarImageObserver&& other) noexcept;
    AvatarImageObserver& operator=(const AvatarImageObserver& other);
    AvatarImageObserver& operator=(AvatarImageObserver&& other) noexcept;
    ~AvatarImageObserver();

    void setParam(const QString& appId, const QString& avatarPath, bool gray, bool black, int width, int height);

    QString appId;      // an agent's ends with ".waiter"
    QString avatarPath; // the local file; the key of the cache
    bool gray = false;
    bool black = false;
    bool useVenderAvatar = true; // an agent without a file shows the merchant's avatar
    int width = 0;               // device pixels
    int height = 0;
    // On the main thread with the path, once the file of a registration has been read.
    std::function<void(const QString&)> callback;
};

// Round avatars from local files: at once from memory or a default picture, while the
// file is read (decoded at the display size) on the cache's own queue; the observer is
// told when it is in. At most 50 pictures are kept, the least recently used go first.
// It is also the one reader of the windows' other pictures from outside (scaledPicture),
// kept per path, size and density within a byte budget. GUI thread only, but for the reads.
class VORQ_UI_BASE_EXPORT AvatarImageCache : public std::enable_shared_from_this<AvatarImageCache>
{
public:
    // Reads a file on the cache's queue: the image with its longer side at the edge, null
    // when it does not decode.
    using Reader = std::function<QImage(const QString& path, int longestEdge)>;

    static std::shared_ptr<AvatarImageCache> shareCache();

    AvatarImageCache();
    ~AvatarImageCache();
    AvatarImageCache(const AvatarImageCache&) = delete;
    AvatarImageCache& operator=(const AvatarImageCache&) = delete;

    // Null for a null observer; registers it when its file is still to be read.
    QPixmap roundPixmap(AvatarImageObserver* observer);
    // Ignored for null, an empty path, no callback, or one already waiting.
    void addObserver(AvatarImageObserver* observer);
    void removeObserver(AvatarImageObserver* observer);
    // Observers waiting for a read to finish.
    int waitingObservers() const;
    // The url is not used.
    void venderAvatar(const std::string& url, const std::string& path);
    // The merchant's avatar of the shared cache, or the agent default.
    static QString defaultBAvatar();
    // The reads that follow use this reader; an empty one is the base library's image read.
    void setReader(Reader reader);

    // Reads a picture on the queue fitted inside box (device pixels, aspect kept, never
    // enlarged) and gives the file's own size; null when unreadable or over a cap.
    using PictureReader = std::function<QImage(const QString& path, const QSize& box, QSize* sourceSize)>;
    static QImage readPicture(const QString& path, const QSize& box, QSize* sourceSize);
    // The picture of path fitted inside size (logical pixels) at the density, as memory
    // holds it now. One still to be read is read on the queue, and ready is called on the
    // main thread with it unless owner is gone by then; a file refused is remembered for
    // UiTimings::failedReadRetry and answered refused at once, at any size.
    ScaledPicture scaledPicture(const QString& path, const QSize& size, qreal density, const QObject* owner,
                                std::function<void(const ScaledPicture&)> ready);
    // Scaled pictures whose read has not been handed over yet.
    int picturesBeingRead() const;
    // Forgets the path's pictures and failure: its file has been written again.
    void forgetPicture(const QString& path);
    // Forgets every scaled picture and failure (a change of skin or density).
    void clearPictures();
    // The reads that follow use this reader; an empty one is readPicture.
    void setPictureReader(PictureReader reader);
    // Ends the reads: the running one finishes, those queued never run. The shared cache does
    // so as the application object goes, before the picture plug-ins a read uses are gone.
    void endReads();

private:
    struct Private;

    std::shared_ptr<AvatarImageData> readImageData(AvatarImageObserver* observer);
    // On the queue: touches nothing of the cache until it is back on the main thread.
    void readFile(const QString& path, int longestEdge, const Reader& reader);
    void cacheImageData(const std::shared_ptr<AvatarImageData>& data);
    void dropFailedRead(const QString& path);
    void refreshAvatar(const QString& path);
    QPixmap* roundMask(int width, int height, int xRadius, int yRadius);
    QPixmap pixmapToRound(const QPixmap& source, int width, int height, int xRadius, int yRadius, int shade);
    void weakAsync(std::function<void()> job);
    void startPictureRead(const QString& key, const QString& path, const QSize& box, qreal dpr);
    void takePicture(const QString& key, const QString& path, const ScaledPicture& picture);

    std::unique_ptr<Private> d;
};

} // namespace vorq
