#include "AttachmentDownloader.h"

#include "DownloaderDelegate.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/TitleBar.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/inner/KeyboardHandOver.h"
#include "vorq_ui_base/platform/linux/UiUtilsBase.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPalette>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vorq {

namespace {

AttachmentDownloader* s_window = nullptr;

AttachmentDownloader::FolderChooser& folderChooser()
{
    static AttachmentDownloader::FolderChooser chooser;
    return chooser;
}



QString chooseFolder(QWidget* parent)
{
    const QString caption = AttachmentDownloader::tr("Please select a storage directory");
    NestedLoop loop(parent);
    if (folderChooser())
        return folderChooser()(parent, caption);
    return QFileDialog::getExistingDirectory(parent, caption, QString(), QFileDialog::ShowDirsOnly);
}

} // namespace

AttachmentDownloader* AttachmentDownloader::showDownloader(int sessionType)
{
    if (!s_window) {
        s_window = new AttachmentDownloader(sessionType);
        s_window->setAttribute(Qt::WA_DeleteOnClose);
    }
    s_window->showNormal();
    UiUtilsBase::SetForegroundWidget(s_window);
    return s_window;
}

AttachmentDownloader* AttachmentDownloader::instance()
{
    return s_window;
}

void AttachmentDownloader::setFolderChooser(FolderChooser chooser)
{
    folderChooser() = std::move(chooser);
}

void AttachmentDownloader::downloadAttachments(int sessionType, const QVector<QAttachmentDownload>& records,
                                               QWidget* parent)
{
    const QString folder = chooseFolder(parent);
    if (folder.isEmpty())
        return;
    QVector<QAttachmentDownload> requests;
    for (const QAttachmentDownload& record : records) {
        // The name comes from the sender: its last component alone, never "." or "..".
        const std::string name = FileUtils::fileName(record.fileName.toStdString());
        if (!FileUtils::isPathComponent(name)) {
            LOG_WARN("attachment " << LogMask::text(record.msgID.toStdString())
                                   << " refused: its name is no file name");
            continue;
        }
        QAttachmentDownload request = record;
        request.fileName = QString::fromStdString(name);
        request.sessionType = sessionType;
        request.dir = folder;
        requests.append(request);
    }
    AttachmentDownloader* window = showDownloader(sessionType);
    window->m_sessionType = sessionType;
    window->m_delegate->setSessionType(sessionType);
    window->startDownloads(requests);
}

void AttachmentDownloader::downloadMessages(int sessionType, const QVector<QString>& msgIds, QWidget* parent)
{
    const QString folder = chooseFolder(parent);
    if (folder.isEmpty())
        return;
    QVector<QAttachmentDownload> requests;
    for (const QString& msgId : msgIds) {
        QAttachmentDownload request;
        request.sessionType = sessionType;
        request.msgID = msgId;
        request.dir = folder;
        requests.append(request);
    }
    AttachmentDownloader* window = showDownloader(sessionType);
    window->m_sessionType = sessionType;
    window->m_delegate->setSessionType(sessionType);
    window->startDownloads(requests);
}

AttachmentDownloader::AttachmentDownloader(int sessionType)
    : FramelessWindow<BaseWidget>(false, nullptr, true)
    , m_alive(std::make_shared<WeakFlag>())
    , m_keyboard(std::make_unique<inner::KeyboardHandOver>(this))
    , m_sessionType(sessionType)
{
    setResizeable(false);
    setMouseTracking(true);
    setWindowTitle(tr("Download Manager"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    initUi();
    // Centred at the size it keeps, on the screen it opens on.
    const QSize size(DpiTool::scaleDefault(kWidth), DpiTool::scaleDefault(kHeight));
    setFixedSize(size);
    const QRect screen = UiUtils::screenRect(this);
    move(screen.x() + (screen.width() - size.width()) / 2, screen.y() + (screen.height() - size.height()) / 2);
    registerListObserver();
}

AttachmentDownloader::~AttachmentDownloader()
{
    m_alive.reset();
    if (s_window == this)
        s_window = nullptr;
}

void AttachmentDownloader::initUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_titleBar = new WindowTitleBar(this);
    m_titleBar->setFixedHeight(DpiTool::scaleDefault(32));
    m_titleBar->setButtonType(MinCloseButtons);
    m_titleBar->setTitleContent(tr("Download Manager"));
    setTitlebar({m_titleBar});
    connect(m_titleBar, &BaseTitleBar::sigCloseWindow, this, [this] {
        if (s_window == this)
            s_window = nullptr;
        close();
    });
    column->addWidget(m_titleBar);

    auto* contentRow = new QHBoxLayout;
    contentRow->setContentsMargins(1, 0, 1, 1);
    auto* content = new BaseWidget(this);
    content->setObjectName(QStringLiteral("Content"));
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(DpiTool::scaleDefault(5), DpiTool::scaleDefault(10), DpiTool::scaleDefault(5), DpiTool::scaleDefault(10));
    contentColumn->setSpacing(DpiTool::scaleDefault(8));

    m_delegate = new DownloaderDelegate(m_sessionType, this);
    m_tree = new TreeWidget(m_delegate, content);
    m_tree->setObjectName(QStringLiteral("DownloadTree"));
    Accessibility::nameTranslated(m_tree, staticMetaObject.className(), QT_TR_NOOP("Downloads"));
    m_tree->setIndentation(0);
    contentColumn->addWidget(m_tree);
    connect(m_delegate, &DownloaderDelegate::sigSelectChanged, this, &AttachmentDownloader::slotSelectChanged);

    auto* line = new QFrame(content);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color:#EFF3FF;"));
    contentColumn->addWidget(line);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(DpiTool::scaleDefault(10), DpiTool::scaleDefault(5), DpiTool::scaleDefault(20), DpiTool::scaleDefault(5));
    // 8 apart, not the design's 10: the tip keeps its whole text beside the three buttons.
    bottom->setSpacing(DpiTool::scaleDefault(8));
    m_selectAll = new CheckBox(tr("Select All"), content);
    m_selectAll->setObjectName(QStringLiteral("SelectAllBox"));
    m_selectAll->setTristate(true);
    m_selectAll->setFont(UiUtils::getDefaultFont(12, 50));
    m_selectAll->changeStyleSize(DpiTool::scaleDefault(14), DpiTool::scaleDefault(14));
    m_selectAll->setEnabled(false);
    connect(m_selectAll, &QCheckBox::clicked, this, &AttachmentDownloader::slotSelectAllClicked);
    bottom->addWidget(m_selectAll);
    bottom->addStretch();
    auto* tip = new Label(content);
    tip->setObjectName(QStringLiteral("TipLable"));
    tip->setFont(UiUtils::getDefaultFont(12, 50));
    // The skin whitens labels inside a "Content" widget for the media viewer's black.
    tip->setStyleSheet(QStringLiteral("color:#8C8C8C;"));
    tip->setText(tr("Only store the last 1000 download records"));
    bottom->addWidget(tip);
    auto button = [content, bottom](const QString& text, const char* name) {
        auto* made = new PushButton(text, content);
        made->setObjectName(QString::fromLatin1(name));
        made->setFixedSize(DpiTool::scaleDefault(80), DpiTool::scaleDefault(30));
        made->setFont(UiUtils::getDefaultFont(12, 50));
        made->setEnabled(false);
        bottom->addWidget(made);
        return made;
    };
    m_retryButton = button(tr("retry"), "confirmBtn");
    // The skin's confirm button has no disabled look; without a selection it must not
    // read as pressable.
    m_retryButton->setStyleSheet(QStringLiteral("QPushButton:disabled{background-color:#F5F5F5;"
                                                "border-color:#E8E8E8;color:#BFBFBF;}"));
    m_cancelButton = button(tr("Cancel"), "cancleBtn");
    m_deleteButton = button(tr("Delete"), "cancleBtn");
    connect(m_retryButton, &QPushButton::clicked, m_delegate, &DownloaderDelegate::retrySelected);
    connect(m_cancelButton, &QPushButton::clicked, m_delegate, &DownloaderDelegate::cancelSelected);
    connect(m_deleteButton, &QPushButton::clicked, m_delegate, &DownloaderDelegate::deleteSelected);
    contentColumn->addLayout(bottom);

    contentRow->addWidget(content);
    column->addLayout(contentRow);
}

void AttachmentDownloader::registerListObserver()
{
    std::shared_ptr<ChatService> chat = fromCore<&VORQCore::chatService>();
    if (!chat)
        return;
    auto* observer = new QAttachmentDownloadListObserver();
    std::weak_ptr<WeakFlag> alive = m_alive;
    observer->onDownloadListChanged = [this, alive](const QVector<QAttachmentDownload*>& records) {
        if (alive.expired()) {
            for (QAttachmentDownload* record : records)
                delete record;
            return;
        }
        updateDownloadList(records);
    };
    chat->addAttachmentDownloadListObserver(m_sessionType, observer);
}

void AttachmentDownloader::startDownloads(const QVector<QAttachmentDownload>& requests)
{
    if (std::shared_ptr<ChatService> chat = fromCore<&VORQCore::chatService>())
        chat->downloadAttachments(m_sessionType, requests);
}

void AttachmentDownloader::updateDownloadList(const QVector<QAttachmentDownload*>& records)
{
    ++m_reports;
    m_listedIds.clear();
    const int scroll = m_tree->scrollPos(true);
    QVector<TreeNode*> nodes;
    nodes.reserve(records.size());
    for (QAttachmentDownload* record : records) {
        if (!record)
            continue;
        m_listedIds.push_back(record->downloadID);
        nodes.append(new TreeNode(DownloaderDelegate::kRecordNode, QString::number(record->downloadID), record,
                                  nullptr));
    }
    // Records that left the list leave the selection: its count and the bottom buttons only
    // ever speak of rows the agent can see.
    m_delegate->keepListed(m_listedIds);
    m_selectAll->setEnabled(!m_listedIds.empty());
    showSelectionState();
    m_tree->replaceNodes(nodes, false);
    QScrollBar* bar = m_tree->verticalScrollBar();
    m_tree->scrollToPos(true, std::max(bar->minimum(), std::min(scroll, bar->maximum())));
}

void AttachmentDownloader::showSelectionState()
{
    const int selected = m_delegate->selectedCount();
    const int listed = int(m_listedIds.size());
    Qt::CheckState state = Qt::Unchecked;
    if (selected > 0)
        state = selected >= listed ? Qt::Checked : Qt::PartiallyChecked;
    m_selectAll->setCheckState(state);
    for (PushButton* button : {m_retryButton, m_cancelButton, m_deleteButton})
        button->setEnabled(selected > 0);
}

void AttachmentDownloader::slotSelectAllClicked()
{
    if (m_selectAll->checkState() == Qt::Unchecked)
        m_delegate->setSelectedIds({});
    else
        m_delegate->setSelectedIds(m_listedIds);
    showSelectionState();
    m_tree->viewport()->update();
}

void AttachmentDownloader::slotSelectChanged(int)
{
    showSelectionState();
    m_tree->viewport()->update();
}

void AttachmentDownloader::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && m_titleBar)
        m_titleBar->windowStateChanged(windowState());
    FramelessWindow<BaseWidget>::changeEvent(event);
}

bool AttachmentDownloader::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        m_keyboard->shown();
        break;
    case QEvent::WindowActivate:
        m_keyboard->activated();
        break;
    case QEvent::Hide:
        m_keyboard->hidden();
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
            && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            close();
            return true;
        }
        break;
    default:
        break;
    }
    return FramelessWindow<BaseWidget>::event(event);
}

void AttachmentDownloader::closeEvent(QCloseEvent* event)
{
    if (s_window == this)
        s_window = nullptr;
    FramelessWindow<BaseWidget>::closeEvent(event);
}

void AttachmentDownloader::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The window keeps its size: a double click on the title does not maximise it.
    event->accept();
}

} // namespace vorq
