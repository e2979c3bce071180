// The viewer's downloads of entries whose file is not there yet.
#include "vorq_media/MediaViewer.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_cloud/DownloadLimits.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/UiUtils.h"

#include <QBoxLayout>
#include <QLabel>

namespace media {

// Named by the whole address: two addresses that end in the same file name must not
// share one file, or the second would show the first one's picture.
QString MediaViewer::tempFilePath(const std::string& url)
{
    const QString folder = FileUtils::appTempPath();
    // showMeidaFile treats an empty path like a file that is not there.
    if (!FileUtils::directoryExists(folder))
        return QString();
    return QString::fromStdString(FileUtils::cachePathForUrl(folder.toStdString(), url));
}

void MediaViewer::showDownloading(MediaFile& file)
{
    hideAllView();
    // A failed entry keeps its error when the user steps away and back; only Retry, which resets
    // the state, starts it again.
    if (file.downloadState == MediaFile::DownloadFailed) {
        showErrorWidget(tr("File Download Failed"), true, true);
        return;
    }
    if (file.url.isEmpty()) {
        showErrorWidget(tr("File Does Not Exist"), false, false);
        return;
    }
    m_progressView = makeProgressView();
    m_progressLabel = new QLabel(m_progressView);
    m_progressLabel->setObjectName(QStringLiteral("ProgressLabel"));
    m_progressLabel->setAlignment(Qt::AlignCenter);
    m_progressLabel->setFont(vorq::UiUtils::getDefaultFont(12, 50));
    m_progressView->layout()->addWidget(m_progressLabel);
    m_contentLayout->addWidget(m_progressView);
    m_progressView->lower();
    // Starts from the stored percentage, so returning to an entry whose download still runs shows
    // the last value reported, not 0.
    showDownloadProgress(file.progress);
    if (file.downloadState == 0)
        downloadFile(file);
    m_content->repaint();
}

void MediaViewer::showDownloadProgress(int percent)
{
    // The label exists only while the progress view is up. A percent of 40 gives "Loading 40%", as
    // the last sign has no digit after it and stays.
    if (m_progressLabel)
        m_progressLabel->setText(tr("Loading %1%").arg(percent));
}

void MediaViewer::downloadFile(MediaFile& file)
{
    const std::shared_ptr<CloudStorageService> cloud = fromCore<&VORQCore::cloudStorage>();
    if (!cloud)
        return;
    // The callbacks may outlive the viewer, so they hold this weak flag beside the raw pointer and
    // use the pointer only while the flag lives.
    const std::weak_ptr<WeakFlag> alive = m_alive;
    MediaViewer* viewer = this;
    const int kind = file.type == MediaFile::TypeVideo ? 2 : CloudStorageRequest::KindImage;
    std::shared_ptr<CloudStorageRequest> request = CloudStorageRequest::download(
        file.id.toStdString(), kind, file.url.toStdString(), file.localPath.toStdString());
    request->maxBytes = cloud->downloadLimits().chatDownload(kind);
    request->stateCallback = [viewer, alive](std::shared_ptr<CloudStorageRequest> done, int state) {
        if (!done || state != CloudStorageRequest::StateEnded)
            return;
        // Only the id travels on, not a reference to the entry, because showViewer may replace
        // m_files before the download ends.
        const QString id = QString::fromStdString(done->requestId);
        MainQueue::asyncDispatch([viewer, alive, id] {
            // Tested inside the queued call, since the viewer can be destroyed between queuing and
            // running.
            if (!alive.expired())
                viewer->downloadComplete(id);
        });
    };
    request->progressCallback = [viewer, alive](std::shared_ptr<CloudStorageRequest> running, int percent) {
        if (!running)
            return;
        const QString id = QString::fromStdString(running->requestId);
        MainQueue::asyncDispatch([viewer, alive, id, percent] {
            if (!alive.expired())
                viewer->downloadProgress(id, percent);
        });
    };
    cloud->excuteRequest(request);
}

void MediaViewer::downloadProgress(const QString& id, int percent)
{
    // An id no longer in the list matches nothing, and the report is dropped.
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        if (m_files[i].id != id)
            continue;
        // Stored for entries out of sight too, for when the user steps to them; the label changes
        // only for the current one.
        m_files[i].progress = percent;
        if (static_cast<int>(i) == m_index)
            showDownloadProgress(percent);
        return;
    }
}

void MediaViewer::downloadComplete(const QString& id)
{
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        if (m_files[i].id != id)
            continue;
        MediaFile& file = m_files[i];
        file.progress = 0;
        // Success is judged by the file on disk, not by the request, whose end is reported here
        // without a result.
        file.downloadState = FileUtils::fileExists(file.localPath) ? 0 : MediaFile::DownloadFailed;
        // showMeidaFile then opens the file or, through showDownloading, shows the failure. For
        // another entry only the state is noted, and the view on screen stays.
        if (static_cast<int>(i) == m_index)
            showMeidaFile();
        return;
    }
}

void MediaViewer::slotDownloadClicked()
{
    if (!validIndex())
        return;
    MediaFile& file = m_files[static_cast<std::size_t>(m_index)];
    // Must be reset before showDownloading, which would otherwise show the same error again.
    file.downloadState = 0;
    showDownloading(file);
}

} // namespace media
