#pragma once

#include "vorq_core/AttachmentTypes.h"
// The frameless window class as the media library compiles it once for its users.
#include "vorq_media/FramelessBaseWidget.h"
#include "vorq_ui_export.h"

#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class WeakFlag;

namespace vorq {

namespace inner {
class KeyboardHandOver;
}

class CheckBox;
class DownloaderDelegate;
class PushButton;
class TreeWidget;
class WindowTitleBar;

// The one "Download Manager" window: the chat service's attachment download records, newest
// first, with each row's state, progress and actions, and a selection that the bottom
// buttons cancel, retry or delete. The service downloads and keeps the records (at most
// 1000); the window shows what it reports.
class VORQ_UI_EXPORT AttachmentDownloader : public FramelessWindow<BaseWidget>
{
    Q_OBJECT
public:
    // The window's fixed size, centred on the available screen.
    static constexpr int kWidth = 624;
    static constexpr int kHeight = 600;

    // Creates the window when there is none, then shows and raises it.
    static AttachmentDownloader* showDownloader(int sessionType);
    // Null while no window exists.
    static AttachmentDownloader* instance();
    // Ask for a folder, then download prepared records (msgID, pin, contentType,
    // sourceUrl, fileName, suffix) or the attachments of messages into it. No folder
    // chosen: nothing happens.
    static void downloadAttachments(int sessionType, const QVector<QAttachmentDownload>& records, QWidget* parent);
    static void downloadMessages(int sessionType, const QVector<QString>& msgIds, QWidget* parent);
    // How the folder is asked for (parent, caption) -> folder or ""; empty restores the
    // folder dialog.
    using FolderChooser = std::function<QString(QWidget*, const QString&)>;
    static void setFolderChooser(FolderChooser chooser);

    ~AttachmentDownloader() override;

    // A list report of the service; takes the records.
    void updateDownloadList(const QVector<QAttachmentDownload*>& records);

    // List reports heard; the service sends the stored list once the window registers.
    int reportCount() const { return m_reports; }
    const std::vector<u64>& listedIds() const { return m_listedIds; }
    int sessionType() const { return m_sessionType; }
    TreeWidget* tree() const { return m_tree; }
    DownloaderDelegate* delegate() const { return m_delegate; }
    CheckBox* selectAllBox() const { return m_selectAll; }
    PushButton* retryButton() const { return m_retryButton; }
    PushButton* cancelButton() const { return m_cancelButton; }
    PushButton* deleteButton() const { return m_deleteButton; }

protected:
    // Takes the keyboard while open and gives it back as it closes; Escape closes it.
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    explicit AttachmentDownloader(int sessionType);
    void initUi();
    void registerListObserver();
    void startDownloads(const QVector<QAttachmentDownload>& requests);
    void slotSelectAllClicked();
    void slotSelectChanged(int count);
    void showSelectionState();

    std::shared_ptr<WeakFlag> m_alive;
    std::unique_ptr<inner::KeyboardHandOver> m_keyboard;
    WindowTitleBar* m_titleBar = nullptr;
    DownloaderDelegate* m_delegate = nullptr;
    TreeWidget* m_tree = nullptr;
    CheckBox* m_selectAll = nullptr;
    PushButton* m_retryButton = nullptr;
    PushButton* m_cancelButton = nullptr;
    PushButton* m_deleteButton = nullptr;
    std::vector<u64> m_listedIds;
    int m_sessionType;
    int m_reports = 0;
};

} // namespace vorq
