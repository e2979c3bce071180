#pragma once

#include "vorq_media_export.h"

#include "vorq_media/FramelessBaseWidget.h"
#include "vorq_media/MediaFile.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;
class WeakFlag;

namespace vorq {
class MediaViewerTitle;
}

namespace media {

class GraphicsView;
class VideoWidget;

// The one window of the process that shows the pictures and videos of chat messages, a
// list of them with previous and next. Remote files are downloaded into the temporary
// folder first. It deletes itself once closed.
class VORQ_MEDIA_EXPORT MediaViewer : public vorq::FramelessWindow<vorq::BaseWidget>
{
    Q_OBJECT
public:
    using EmojiCallback = std::function<void(const QString& imagePath, MediaViewer* viewer)>;

    // The viewer, made on first use, brought to the front.
    static MediaViewer* createViewer();
    // The viewer while one is open, else null.
    static MediaViewer* viewer() { return m_mediaViewer; }
    static void initCallback(EmojiCallback callback);
    static void closeViewer();

    // The list from the entry at index (the first for an index outside it).
    void showViewer(const std::vector<MediaFile>& files, int index);
    // One remote picture.
    void showViewer(const std::string& url);
    void showLocalImage(const QString& path);
    void foregroundViewer();
    const std::vector<MediaFile>& files() const { return m_files; }
    int currentIndex() const { return m_index; }

protected:
    explicit MediaViewer(QWidget* parent = nullptr);
    ~MediaViewer() override;

    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void slotMouseMove(QPoint pt);
    void onNext();
    void onPrevious();
    void slotLoadImageError();
    void slotPlayerError();
    void slotSaveAs();
    void slotAddEmoji(QString imagePath);
    void slotWebsiteClicked();
    void slotDownloadClicked();

private:
    void applyLayout();
    void applyStyle();
    void showMeidaFile();
    void showGraphicsView(MediaFile& file);
    void showVideoView(MediaFile& file);
    void showLoading();
    void showErrorWidget(const QString& text, bool showWebsite, bool showRetry);
    void showSwitchBtns();
    void hideAllView();
    void hideErrorView();
    void hideGraphicsView();
    void hideLoadingView();
    void hideSwitchBtns();
    void hideVideoView();
    void createVLC();
    void slotCreateVlcRes(bool created);
    QWidget* makeProgressView();
    void removeView(QWidget* view);
    bool validIndex() const;

    // Downloads
    void showDownloading(MediaFile& file);
    void showDownloadProgress(int percent);
    void downloadFile(MediaFile& file);
    void downloadProgress(const QString& id, int percent);
    void downloadComplete(const QString& id);
    static QString tempFilePath(const std::string& url);

    static MediaViewer* m_mediaViewer;
    static EmojiCallback m_callback;

    std::shared_ptr<WeakFlag> m_alive;
    vorq::MediaViewerTitle* m_title = nullptr;
    vorq::BaseWidget* m_content = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    GraphicsView* m_graphicsView = nullptr;
    VideoWidget* m_videoView = nullptr;
    QWidget* m_progressView = nullptr;
    QLabel* m_progressLabel = nullptr;
    QWidget* m_errorView = nullptr;
    QTimer* m_hideTimer = nullptr;
    std::vector<MediaFile> m_files;
    int m_index = 0;
};

} // namespace media
