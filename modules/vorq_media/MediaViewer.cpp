/*
 * Runs the single window for pictures and videos: createViewer makes or reuses it, showViewer
 * hands it a list, and showMeidaFile chooses the view for the current entry. The picture, video,
 * progress and error views are built on demand and thrown away on each change, so the old one goes
 * before the next is made. A file missing on disk takes the download path, which returns to
 * showMeidaFile when it ends. A video first waits for the engine's sigCreated. Closing clears the
 * static pointer at once and deletes the window later.
 */
#include "vorq_media/MediaViewer.h"

#include "vorq_media/picture/GraphicsView.h"
#include "vorq_media/video/VideoWidget.h"
#include "vorq_media/video/vlcpp/Instance.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/LoadingWidgets.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/TitleBar.h"
#include "vorq_ui_base/UiTimings.h"
#include "vorq_ui_base/UiUtils.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace media {

namespace {

// The switch buttons show again while the mouse is this near the left or right edge.
constexpr int kEdge = 60;
// Shared by the progress and the error view; longer error texts wrap within it.
constexpr int kViewWidth = 500;

QLabel* makeTextLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(vorq::UiUtils::getDefaultFont(12, 50));
    return label;
}

} // namespace

MediaViewer* MediaViewer::m_mediaViewer = nullptr;
// Static, so one initCallback also serves the viewers made after the present one is closed.
MediaViewer::EmojiCallback MediaViewer::m_callback;

MediaViewer::MediaViewer(QWidget* parent)
    : vorq::FramelessWindow<vorq::BaseWidget>(false, parent, true)
    , m_alive(std::make_shared<WeakFlag>())
{
    setResizeable(true);
    // Without tracking, Qt reports moves only while a mouse button is held, and hovering at an
    // edge would not bring the switch buttons back.
    setMouseTracking(true);
    applyLayout();
    applyStyle();
    setMinimumSize(vorq::DpiTool::scaleDefault(QSize(900, 500)));
    connect(Instance::instance().get(), &Instance::sigCreated, this, &MediaViewer::slotCreateVlcRes);
    // Its video player goes before the engine that the end of the process releases.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { delete this; });
}

MediaViewer::~MediaViewer()
{
    // Goes first, so that download reports still queued find their weak flag expired and do not
    // touch the viewer.
    m_alive.reset();
    hideAllView();
    m_files.clear();
    // After closeEvent has cleared the pointer, createViewer may have registered a newer window,
    // which must stay registered.
    if (m_mediaViewer == this)
        m_mediaViewer = nullptr;
}

MediaViewer* MediaViewer::createViewer()
{
    if (!m_mediaViewer)
        m_mediaViewer = new MediaViewer;
    // The window is shown before it gets its list; showSwitchBtns relies on that, as isVisible is
    // false for a button in a hidden window.
    m_mediaViewer->foregroundViewer();
    return m_mediaViewer;
}

void MediaViewer::initCallback(EmojiCallback callback)
{
    m_callback = std::move(callback);
}

void MediaViewer::closeViewer()
{
    // close() leads to closeEvent, which clears m_mediaViewer, so the pointer must not be used
    // after this call.
    if (m_mediaViewer)
        m_mediaViewer->close();
}

void MediaViewer::foregroundViewer()
{
    // showNormal would undo a maximized state, so that case is kept apart.
    if (windowState() & Qt::WindowMaximized)
        showMaximized();
    else
        showNormal();
    vorq::UiUtils::SetForegroundWidget(this);
}

void MediaViewer::applyLayout()
{
    using vorq::DpiTool;
    setWindowTitle(tr("Picture Browser"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_title = new vorq::MediaViewerTitle(this);
    m_title->setFixedHeight(DpiTool::scaleDefault(32));
    m_title->setTitleContent(windowTitle());
    connect(m_title, &vorq::BaseTitleBar::sigCloseWindow, this, &MediaViewer::closeViewer);
    layout->addWidget(m_title);
    setTitlebar({m_title});

    m_content = new vorq::BaseWidget(this);
    m_content->setObjectName(QStringLiteral("Content"));
    layout->addWidget(m_content);
    m_contentLayout = new QVBoxLayout(m_content);
    const int margin = DpiTool::scaleDefault(3);
    m_contentLayout->setContentsMargins(margin, margin, margin, margin);
    m_contentLayout->setAlignment(Qt::AlignCenter);

    // Float over the content, in no layout.
    m_previous = new QPushButton(this);
    m_previous->setObjectName(QStringLiteral("PreviousBtn"));
    m_next = new QPushButton(this);
    m_next->setObjectName(QStringLiteral("NextBtn"));
    vorq::Accessibility::nameAndTipTranslated(m_previous, staticMetaObject.className(), QT_TR_NOOP("Previous"));
    vorq::Accessibility::nameAndTipTranslated(m_next, staticMetaObject.className(), QT_TR_NOOP("Next"));
    for (QPushButton* button : {m_previous, m_next}) {
        button->setFixedSize(DpiTool::scaleDefault(QSize(60, 60)));
        // A click leaves the keyboard focus where it was, so Escape and the arrow keys keep
        // working.
        button->setFocusPolicy(Qt::NoFocus);
        // Otherwise they would appear together with the window; showSwitchBtns decides when they
        // are wanted.
        button->hide();
    }
    connect(m_previous, &QPushButton::clicked, this, &MediaViewer::onPrevious);
    connect(m_next, &QPushButton::clicked, this, &MediaViewer::onNext);
}

void MediaViewer::applyStyle()
{
    // Three fifths of the screen, centred: on 1920 x 1080 that is 1152 x 648, placed 384 from the
    // left and 216 from the top, unless the minimum size is larger.
    const QRect screen = vorq::UiUtils::screenRect(this);
    const int width = static_cast<int>(std::lround(std::lround(screen.width() * 3.0) / 5.0));
    const int height = static_cast<int>(std::lround(std::lround(screen.height() * 3.0) / 5.0));
    resize(width, height);
    move(screen.left() + (screen.width() - width) / 2, screen.top() + (screen.height() - height) / 2);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::black));
    setPalette(palette);
}

bool MediaViewer::validIndex() const
{
    // Also false for an empty list, where m_index is 0; test this before indexing m_files.
    return m_index >= 0 && m_index < static_cast<int>(m_files.size());
}

void MediaViewer::showViewer(const std::vector<MediaFile>& files, int index)
{
    // The list is copied, so the caller's may change or go away afterwards. With three entries an
    // index of 3 or -1 becomes 0; with none, showMeidaFile only clears the views.
    m_files = files;
    m_index = index >= 0 && index < static_cast<int>(m_files.size()) ? index : 0;
    showMeidaFile();
}

void MediaViewer::showViewer(const std::string& url)
{
    if (url.empty())
        return;
    MediaFile file;
    file.type = MediaFile::TypePicture;
    // Download reports are matched to entries by id alone, so a fresh one keeps reports for an
    // earlier picture from landing on this entry.
    file.id = QString::fromStdString(TextUtils::UUID_String());
    file.url = QString::fromStdString(url);
    // The path follows from the address, so a picture fetched before is found on disk and opened
    // without a download.
    file.localPath = tempFilePath(url);
    showViewer({file}, 0);
}

void MediaViewer::showLocalImage(const QString& path)
{
    if (path.isEmpty())
        return;
    MediaFile file;
    file.type = MediaFile::TypePicture;
    file.id = QString::fromStdString(TextUtils::UUID_String());
    // The url stays empty, so a missing file ends in the "File Does Not Exist" message instead of
    // a download.
    file.localPath = path;
    showViewer({file}, 0);
}

void MediaViewer::showMeidaFile()
{
    hideAllView();
    if (!validIndex())
        return;
    MediaFile& file = m_files[static_cast<std::size_t>(m_index)];
    // The disk decides, not downloadState: a file that is there is shown even after a failed
    // download. The type is looked at only then, so an entry of another type may be downloaded
    // before it is refused.
    if (!file.localPath.isEmpty() && FileUtils::fileExists(file.localPath)) {
        if (file.type == MediaFile::TypePicture)
            showGraphicsView(file);
        else if (file.type == MediaFile::TypeVideo)
            createVLC();
        else
            showErrorWidget(tr("File Type Not Supported"), true, false);
    } else {
        showDownloading(file);
    }
    showSwitchBtns();
}

void MediaViewer::showGraphicsView(MediaFile& file)
{
    if (!m_graphicsView) {
        m_graphicsView = new GraphicsView(this);
        // The layout makes the view a child of m_content, so lower() orders it among the widgets
        // there.
        m_contentLayout->addWidget(m_graphicsView);
        m_graphicsView->lower();
        connect(m_graphicsView, &GraphicsView::sigMouseMoveEvent, this, &MediaViewer::slotMouseMove);
        connect(m_graphicsView, &GraphicsView::sigReadError, this, &MediaViewer::slotLoadImageError);
        connect(m_graphicsView, &GraphicsView::sigSaveAs, this, &MediaViewer::slotSaveAs);
        connect(m_graphicsView, &GraphicsView::sigInsertEmoji, this, &MediaViewer::slotAddEmoji);
    }
    m_graphicsView->loadFile(file.localPath);
    // The keyboard on the picture shown, from where Tab reaches the bar's buttons, not on
    // nothing: the view is made after the window took the activation (or just before it),
    // and a child the layout takes shows only a moment later, too late for either.
    m_graphicsView->show();
    m_graphicsView->setFocus(Qt::OtherFocusReason);
}

void MediaViewer::createVLC()
{
    // The loading view is put up first; the video itself is opened by slotCreateVlcRes when
    // sigCreated arrives.
    showLoading();
    Instance::instance()->create();
}

void MediaViewer::slotCreateVlcRes(bool)
{
    // The current entry is looked up again, because the user may have stepped to a picture
    // meanwhile, and a late signal must not replace it with a player.
    if (validIndex() && m_files[static_cast<std::size_t>(m_index)].type == MediaFile::TypeVideo)
        showVideoView(m_files[static_cast<std::size_t>(m_index)]);
}

void MediaViewer::showVideoView(MediaFile& file)
{
    hideAllView();
    if (!m_videoView) {
        m_videoView = new VideoWidget(this);
        m_contentLayout->addWidget(m_videoView);
        m_videoView->lower();
        connect(m_videoView, &VideoWidget::sigError, this, &MediaViewer::slotPlayerError);
    }
    // showErrorWidget begins with hideAllView, which stops and removes the player view just made.
    if (!m_videoView->openFile(file.localPath))
        showErrorWidget(tr("Failed to load file"), true, false);
}

QWidget* MediaViewer::makeProgressView()
{
    using vorq::DpiTool;
    // The window is its parent only until the caller adds it to m_contentLayout. The caller must
    // also keep it in m_progressView, or hideLoadingView cannot remove it.
    auto* view = new QWidget(this);
    view->setObjectName(QStringLiteral("ProgressView"));
    view->setFixedWidth(kViewWidth);
    auto* layout = new QVBoxLayout(view);
    layout->setSpacing(DpiTool::scaleDefault(20));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignCenter);
    auto* spinner = new vorq::LoadingWidget(this, 50, 12);
    spinner->setFixedSize(DpiTool::scaleDefault(QSize(50, 50)));
    spinner->showLoading(100);
    layout->addWidget(spinner);
    return view;
}

void MediaViewer::showLoading()
{
    hideAllView();
    if (!m_progressView) {
        m_progressView = makeProgressView();
        m_contentLayout->addWidget(m_progressView);
        m_progressView->lower();
    }
    m_content->repaint();
}

void MediaViewer::showErrorWidget(const QString& text, bool showWebsite, bool showRetry)
{
    using vorq::DpiTool;
    hideAllView();
    m_errorView = new QWidget(this);
    m_errorView->setObjectName(QStringLiteral("ErrorWidget"));
    m_errorView->setFixedWidth(kViewWidth);
    auto* layout = new QVBoxLayout(m_errorView);
    layout->setSpacing(DpiTool::scaleDefault(20));
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* label = makeTextLabel(text, m_errorView);
    label->setWordWrap(true);
    layout->addWidget(label);
    // Both buttons are made as soon as one is wanted, and the other is hidden. A hidden widget
    // takes no room in the layout, so the two stretches centre what is left.
    if (showWebsite || showRetry) {
        auto* row = new QHBoxLayout;
        row->setSpacing(DpiTool::scaleDefault(20));
        row->addStretch();
        auto* website = new vorq::PushButton(tr("Visit Website"), m_errorView);
        website->setObjectName(QStringLiteral("confirmBtn"));
        vorq::UiUtils::sizeTextButton(website, 90, 24);
        website->setVisible(showWebsite);
        connect(website, &QPushButton::clicked, this, &MediaViewer::slotWebsiteClicked);
        row->addWidget(website);
        auto* retry = new vorq::PushButton(tr("Retry"), m_errorView);
        retry->setObjectName(QStringLiteral("cancleBtn"));
        vorq::UiUtils::sizeTextButton(retry, 80, 24);
        retry->setVisible(showRetry);
        connect(retry, &QPushButton::clicked, this, &MediaViewer::slotDownloadClicked);
        row->addWidget(retry);
        row->addStretch();
        layout->addLayout(row);
    }
    m_contentLayout->addWidget(m_errorView);
    m_content->repaint();
}

// Takes a view off the screen now and deletes it from the event loop. Callers must null their
// member afterwards, since the widget is soon gone.
void MediaViewer::removeView(QWidget* view)
{
    if (!view)
        return;
    m_contentLayout->removeWidget(view);
    view->hide();
    // Retry sits inside the error view that its own click removes, so the button has to outlive
    // the running signal.
    view->deleteLater();
}

void MediaViewer::hideAllView()
{
    hideLoadingView();
    hideErrorView();
    hideGraphicsView();
    hideVideoView();
}

void MediaViewer::hideLoadingView()
{
    removeView(m_progressView);
    m_progressView = nullptr;
    // The label is a child of the progress view and dies with it; showDownloadProgress relies on
    // null to skip a late report.
    m_progressLabel = nullptr;
}

void MediaViewer::hideErrorView()
{
    removeView(m_errorView);
    m_errorView = nullptr;
}

void MediaViewer::hideGraphicsView()
{
    removeView(m_graphicsView);
    m_graphicsView = nullptr;
}

void MediaViewer::hideVideoView()
{
    // The widget lives on until the event loop deletes it, so playback is ended here and not left
    // to its destructor.
    if (m_videoView)
        m_videoView->stop();
    removeView(m_videoView);
    m_videoView = nullptr;
}

void MediaViewer::hideSwitchBtns()
{
    m_previous->hide();
    m_next->hide();
}

void MediaViewer::showSwitchBtns()
{
    // With three entries, index 0 shows only next, index 1 both and index 2 only previous.
    m_previous->setVisible(m_index > 0);
    m_next->setVisible(m_index < static_cast<int>(m_files.size()) - 1);
    m_previous->raise();
    m_next->raise();
    // A single entry needs neither button, so a countdown left from an earlier list is stopped
    // too.
    if (!m_previous->isVisible() && !m_next->isVisible()) {
        if (m_hideTimer)
            m_hideTimer->stop();
        return;
    }
    if (!m_hideTimer) {
        m_hideTimer = new QTimer(this);
        m_hideTimer->setSingleShot(true);
        connect(m_hideTimer, &QTimer::timeout, this, &MediaViewer::hideSwitchBtns);
    }
    // Starting a running timer restarts it, so each step or move near an edge gives the buttons
    // the full time again.
    m_hideTimer->start(vorq::UiTimings::current().viewerButtonsHide);
}

void MediaViewer::slotMouseMove(QPoint pt)
{
    // In a window 1000 wide the strips cover x from 0 to 59 and from 940 to 999, over the full
    // height.
    const QRect left(0, 0, kEdge, height());
    const QRect right(width() - kEdge, 0, kEdge, height());
    if (left.contains(pt) || right.contains(pt))
        showSwitchBtns();
}

void MediaViewer::mouseMoveEvent(QMouseEvent* event)
{
    vorq::FramelessWindow<vorq::BaseWidget>::mouseMoveEvent(event);
    // Covers moves that reach the window itself; those over the picture arrive through the view's
    // sigMouseMoveEvent.
    slotMouseMove(event->pos());
}

void MediaViewer::resizeEvent(QResizeEvent* event)
{
    vorq::FramelessWindow<vorq::BaseWidget>::resizeEvent(event);
    const QRect content = m_content->geometry();
    // No layout moves these buttons, so each resize must. With a content area of 1000 x 600 and
    // buttons of 60 x 60, both get y 270, and next gets x 940.
    m_previous->move(0, (content.height() - m_previous->height()) / 2);
    m_next->move(content.width() - m_next->width(), (content.height() - m_next->height()) / 2);
}

void MediaViewer::onPrevious()
{
    // The list does not wrap around. The hidden button is not enough of a guard, because the Left
    // key comes here as well.
    if (m_index - 1 < 0)
        return;
    --m_index;
    showMeidaFile();
}

void MediaViewer::onNext()
{
    if (m_index + 1 >= static_cast<int>(m_files.size()))
        return;
    ++m_index;
    showMeidaFile();
}

void MediaViewer::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        closeViewer();
        break;
    case Qt::Key_Left:
        onPrevious();
        break;
    case Qt::Key_Right:
        onNext();
        break;
    default:
        break;
    }
    // Accepted for unhandled keys too, so that no key press travels on to a parent widget.
    event->accept();
}

void MediaViewer::changeEvent(QEvent* event)
{
    vorq::FramelessWindow<vorq::BaseWidget>::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        m_title->windowStateChanged(windowState());
    if (event->type() == QEvent::LanguageChange && m_title) {
        // A text set from tr() stays in the old language until it is set again.
        setWindowTitle(tr("Picture Browser"));
        m_title->setTitleContent(windowTitle());
    }
}

void MediaViewer::closeEvent(QCloseEvent* event)
{
    // Not left to the destructor: deletion waits for the event loop, and a createViewer call
    // before that must make a new window, not revive this one.
    if (m_mediaViewer == this)
        m_mediaViewer = nullptr;
    // The close may come from this window's own key handler or title bar, which still has to
    // return into a living object.
    deleteLater();
    event->accept();
}

void MediaViewer::slotLoadImageError()
{
    hideGraphicsView();
    showErrorWidget(tr("fail to open file"), true, false);
}

void MediaViewer::slotPlayerError()
{
    showErrorWidget(tr("Video playback failed"), true, false);
}

void MediaViewer::slotSaveAs()
{
    if (validIndex())
        vorq::UiUtils::saveAs(m_files[static_cast<std::size_t>(m_index)].localPath, this);
}

void MediaViewer::slotAddEmoji(QString imagePath)
{
    // Calling an empty std::function throws, so nothing happens until initCallback has set one.
    if (m_callback)
        m_callback(imagePath, this);
}

// Only web addresses: the address comes from the customer's message.
void MediaViewer::slotWebsiteClicked()
{
    if (!validIndex())
        return;
    const QString url = m_files[static_cast<std::size_t>(m_index)].url;
    // An entry from showLocalImage has no url, so its click does nothing.
    if (!url.isEmpty())
        vorq::UiUtils::openUrl(url);
}

} // namespace media
