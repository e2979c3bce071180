#include "DownloaderDelegate.h"

#include "DownloaderCell.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_core/AttachmentTypes.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/tree/TreeNode.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace vorq {

QAttachmentDownload* DownloaderDelegate::recordOf(TreeNode* node)
{
    if (!node || node->nodeType() != kRecordNode)
        return nullptr;
    return static_cast<QAttachmentDownload*>(node->userData);
}

DownloaderDelegate::DownloaderDelegate(int sessionType, QWidget* window)
    : m_alive(std::make_shared<WeakFlag>())
    , m_sessionType(sessionType)
    , m_window(window)
{
}

DownloaderDelegate::~DownloaderDelegate()
{
    m_alive.reset();
}

void DownloaderDelegate::keepListed(const std::vector<u64>& listedIds)
{
    m_selectedIds.erase(std::remove_if(m_selectedIds.begin(), m_selectedIds.end(),
                                       [&listedIds](u64 id) {
                                           return std::find(listedIds.begin(), listedIds.end(), id) ==
                                                  listedIds.end();
                                       }),
                        m_selectedIds.end());
}

bool DownloaderDelegate::isSelected(u64 downloadID) const
{
    return std::find(m_selectedIds.begin(), m_selectedIds.end(), downloadID) != m_selectedIds.end();
}

void DownloaderDelegate::cancelSelected()
{
    std::shared_ptr<ChatService> chat = fromCore<&VORQCore::chatService>();
    if (chat && !m_selectedIds.empty())
        chat->cancelDownloadAttachments(m_sessionType, m_selectedIds);
}

void DownloaderDelegate::retrySelected()
{
    std::shared_ptr<ChatService> chat = fromCore<&VORQCore::chatService>();
    if (chat && !m_selectedIds.empty())
        chat->retryDownloadAttachments(m_sessionType, m_selectedIds);
}

void DownloaderDelegate::deleteSelected()
{
    confirmDelete(m_selectedIds);
}

void DownloaderDelegate::openFileLocation(const QAttachmentDownload& record)
{
    if (record.dir.isEmpty() || !FileUtils::directoryExists(record.dir)) {
        Toast::show(1, tr("The folder does not exist"), m_window, false, 2000);
        return;
    }
    // The name comes from the message's sender: only a plain name inside the folder is
    // ever shown.
    const std::string folder = record.dir.toStdString();
    const std::string path = FileUtils::pathInside(folder, record.fileName.toStdString());
    if (path.empty() || !FileUtils::isFile(path) || !FileUtils::isBelowFolder(folder, path)) {
        if (!path.empty() || !record.fileName.isEmpty())
            LOG_WARN("download record " << record.downloadID << " names no file inside its folder");
        Toast::show(1, tr("File does not exist"), m_window, false, 2000);
        return;
    }
    FileUtils::openFileDirectory(QString::fromStdString(path));
}

void DownloaderDelegate::confirmDelete(const std::vector<u64>& ids)
{
    // An empty list would ask the service to delete every record.
    if (ids.empty())
        return;
    auto* dialog = new CommonTipDialog(ConfirmCancelButtons, m_window);
    dialog->setObjectName(QStringLiteral("DownloadDeleteDialog"));
    dialog->setFixedSize(DpiTool::scaleDefault(400), DpiTool::scaleDefault(170));
    dialog->setBottomBtnWidth(DpiTool::scaleDefault(60), DpiTool::scaleDefault(60));
    dialog->setBottomBtnTxt(tr("cancel"), tr("ok"));
    dialog->setTipInfo(tr("Are you sure you want to delete these file/image records?"), Qt::PlainText);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    std::weak_ptr<WeakFlag> alive = m_alive;
    connect(dialog, &CommonTipDialog::sigConfirm, this, [this, alive, ids] {
        if (alive.expired())
            return;
        m_selectedIds.erase(std::remove_if(m_selectedIds.begin(), m_selectedIds.end(),
                                           [&ids](u64 id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }),
                            m_selectedIds.end());
        emit sigSelectChanged(selectedCount());
        if (std::shared_ptr<ChatService> chat = fromCore<&VORQCore::chatService>())
            chat->delDownloadAttachments(m_sessionType, ids);
    });
    dialog->show();
}

int DownloaderDelegate::cellHeight()
{
    return DpiTool::scaleDefault(kRowHeight);
}

QSize DownloaderDelegate::cellSizeHint(TreeNode*, const QRect& rect)
{
    return QSize(rect.width(), DpiTool::scaleDefault(kRowHeight));
}

ITreeDelegate::Cell DownloaderDelegate::createCell(TreeNode*)
{
    return std::make_shared<DownloaderCell>();
}

Qt::ItemFlags DownloaderDelegate::nodeFlags(TreeNode* node)
{
    if (!node)
        return Qt::NoItemFlags;
    if (node->nodeType() == 1)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
}

void DownloaderDelegate::releaseNodeData(int nodeType, void* data)
{
    if (nodeType == kRecordNode)
        delete static_cast<QAttachmentDownload*>(data);
}

QString DownloaderDelegate::accessibleText(TreeNode* node, ITreeCell*) const
{
    const QAttachmentDownload* record = recordOf(node);
    if (!record)
        return QString();
    const QString state = DownloaderCell::stateText(record->state);
    return state.isEmpty() ? record->fileName : record->fileName + QStringLiteral(", ") + state;
}

void DownloaderDelegate::beforeDrawCell(Cell cell, TreeNode* node)
{
    auto* downloader = dynamic_cast<DownloaderCell*>(cell.get());
    QAttachmentDownload* record = DownloaderDelegate::recordOf(node);
    if (!downloader || !record)
        return;
    const bool ticked = isSelected(record->downloadID);
    downloader->setCheckFlags(DownloaderCell::kCheckable |
                              (ticked ? DownloaderCell::kTicked : DownloaderCell::kUnticked));
}

void DownloaderDelegate::returnPressed(Cell cell, TreeNode* node)
{
    const QAttachmentDownload* record = recordOf(node);
    // Finished: the row draws its "open" (DownloaderCell).
    if (record && record->state == 2) {
        openFileLocation(*record);
        return;
    }
    keyActivated(std::move(cell), node);
}

void DownloaderDelegate::leftClicked(Cell cell, TreeNode* node, int area)
{
    QAttachmentDownload* record = DownloaderDelegate::recordOf(node);
    if (!record)
        return;
    const std::vector<u64> one{record->downloadID};
    switch (area) {
    case DownloaderCell::AreaOpen:
        openFileLocation(*record);
        return;
    case DownloaderCell::AreaCancel:
        if (std::shared_ptr<ChatService> chat = fromCore<&VORQCore::chatService>())
            chat->cancelDownloadAttachments(m_sessionType, one);
        return;
    case DownloaderCell::AreaRetry:
        if (std::shared_ptr<ChatService> chat = fromCore<&VORQCore::chatService>())
            chat->retryDownloadAttachments(m_sessionType, one);
        return;
    case DownloaderCell::AreaDelete:
        confirmDelete(one);
        return;
    default:
        break;
    }
    auto it = std::find(m_selectedIds.begin(), m_selectedIds.end(), record->downloadID);
    if (it != m_selectedIds.end())
        m_selectedIds.erase(it);
    else
        m_selectedIds.push_back(record->downloadID);
    emit sigSelectChanged(selectedCount());
    if (cell)
        emit cell->currentChanged();
}

} // namespace vorq
