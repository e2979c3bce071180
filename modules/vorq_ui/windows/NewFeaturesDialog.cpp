#include "NewFeaturesDialog.h"
#include <QPointer>
#include <QApplication>

#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/WhileAlive.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ElidedLabelEx.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/inner/KeyboardHandOver.h"

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

namespace vorq {

namespace {

constexpr int kWidth = 290;
constexpr int kBaseHeight = 100;
// Up to this height the window hangs from its anchor; beyond it grows upwards.
constexpr int kAnchoredHeight = 200;
constexpr int kPictureEdge = 240;
constexpr int kDescHeight = 32;
constexpr int kShadow = 8;
constexpr int kMargin = 15;
// The description's width: the window's less its shadow and the panel's margins.
constexpr int kDescWidth = kWidth - 2 * kShadow - 2 * kMargin;
constexpr int kGap = 10;
constexpr int kResizeDelayMs = 100;
constexpr int kIdleTicksToClose = 10;

PushButton* pagingButton(const QString& objectName, int width, QWidget* parent)
{
    auto* button = new PushButton(parent);
    button->setObjectName(objectName);
    button->setFixedSize(DpiTool::scaleDefault(width), DpiTool::scaleDefault(28));
    button->setFont(UiUtils::getDefaultFont(12, 50));
    // Reached by Tab once the agent takes the keyboard to the notice, never by a click.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

Label* textLabel(const QString& objectName, QWidget* parent)
{
    auto* label = new Label(parent);
    label->setObjectName(objectName);
    label->setFont(UiUtils::getDefaultFont(12, 50));
    return label;
}

} // namespace

int NewFeaturesDialog::tickMs = 1000;
NewFeaturesDialog* NewFeaturesDialog::m_openDialog = nullptr;

namespace {

// Runs its work once, after the modal window it watches has hidden or gone; it lives on the
// window that asked and goes with it. Waiting on the window's own end, not on a poll of the
// modal state, leaves an idle workbench unwoken for as long as the question stays open.
class AfterModal : public QObject
{
public:
    AfterModal(QWidget* modal, QWidget* owner, std::function<void()> work)
        : QObject(owner)
        , m_work(std::move(work))
    {
        modal->installEventFilter(this);
        connect(modal, &QObject::destroyed, this, &AfterModal::finish);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            finish();
        return false;
    }

private:
    void finish()
    {
        if (!m_work)
            return;
        // After the hide is done: the modal state Qt keeps has moved on by then.
        QTimer::singleShot(0, parent(), std::move(m_work));
        m_work = nullptr;
        deleteLater();
    }

    std::function<void()> m_work;
};

} // namespace

NewFeaturesDialog::NewFeaturesDialog(QWidget* parent, const QPoint& anchor)
    : BaseWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_weakFlag(std::make_shared<WeakFlag>())
    , m_timer(new QTimer(this))
    , m_anchor(anchor)
    , m_keyboard(std::make_unique<inner::KeyboardHandOver>(this))
{
    setFixedWidth(DpiTool::scaleDefault(kWidth));
    setFocusPolicy(Qt::NoFocus);
    setWindowFlags(windowFlags() | Qt::Tool);
    // A notice beside the left bar: the keyboard stays where the agent works.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Where clear pixels would come out black the panel fills the window, without a shadow.
    const bool translucent = BorderUtils::takeTranslucency(this);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    const int shadow = translucent ? DpiTool::scaleDefault(kShadow) : 0;
    outer->setContentsMargins(shadow, shadow, shadow, shadow);
    auto* panel = new BaseWidget(this);
    panel->setObjectName(QStringLiteral("DlgWidget"));
    outer->addWidget(panel);
    if (translucent)
        BorderUtils::setDefaultShandow(panel, 40, 10);

    auto* content = new QVBoxLayout(panel);
    content->setSpacing(DpiTool::scaleDefault(10));
    const int margin = DpiTool::scaleDefault(kMargin);
    content->setContentsMargins(margin, margin, margin, margin);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(DpiTool::scaleDefault(8));
    titleRow->setContentsMargins(0, DpiTool::scaleDefault(5), 0, 0);
    m_titleLabel = new ElidedLabelEx(14, panel);
    m_titleLabel->setObjectName(QStringLiteral("titleLbl"));
    m_titleLabel->setFont(UiUtils::getDefaultFont(14, 57));
    m_titleLabel->setMinimumWidth(DpiTool::scaleDefault(200));
    titleRow->addWidget(m_titleLabel);
    titleRow->addStretch();
    m_countdownLabel = textLabel(QStringLiteral("countdownLbl"), panel);
    m_countdownLabel->setAlignment(Qt::AlignCenter);
    m_countdownLabel->setFixedSize(DpiTool::scaleDefault(QSize(20, 16)));
    m_countdownLabel->hide();
    titleRow->addWidget(m_countdownLabel);
    m_closeButton = new PushButton(panel);
    m_closeButton->setObjectName(QStringLiteral("closeBtn"));
    m_closeButton->setFixedSize(DpiTool::scaleDefault(QSize(16, 16)));
    m_closeButton->setFocusPolicy(Qt::TabFocus);
    titleRow->addWidget(m_closeButton);
    content->addLayout(titleRow);

    m_descLabel = textLabel(QStringLiteral("descLbl"), panel);
    m_descLabel->setWordWrap(true);
    m_descLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_descLabel->setOpenExternalLinks(false);
    content->addWidget(m_descLabel);
    m_imageLabel = textLabel(QStringLiteral("imgLbl"), panel);
    content->addWidget(m_imageLabel);
    content->addStretch();

    auto* bottomRow = new QHBoxLayout;
    bottomRow->setSpacing(DpiTool::scaleDefault(8));
    bottomRow->setContentsMargins(0, DpiTool::scaleDefault(5), 0, 0);
    m_indexLabel = textLabel(QStringLiteral("indexLbl"), panel);
    m_indexLabel->setText(QStringLiteral("1/2"));
    m_indexLabel->setFixedSize(DpiTool::scaleDefault(QSize(22, 18)));
    bottomRow->addWidget(m_indexLabel);
    bottomRow->addStretch();
    m_prevButton = pagingButton(QStringLiteral("cancleBtn"), 55, panel);
    bottomRow->addWidget(m_prevButton);
    m_nextButton = pagingButton(QStringLiteral("cancleBtn"), 55, panel);
    bottomRow->addWidget(m_nextButton);
    m_detailButton = pagingButton(QStringLiteral("confirmBtn"), 60, panel);
    bottomRow->addWidget(m_detailButton);
    content->addLayout(bottomRow);
    retranslate();

    connect(m_closeButton, &PushButton::clicked, this, &NewFeaturesDialog::slotCancel);
    connect(m_prevButton, &PushButton::clicked, this, &NewFeaturesDialog::slotPrev);
    connect(m_nextButton, &PushButton::clicked, this, &NewFeaturesDialog::slotNext);
    connect(m_detailButton, &PushButton::clicked, this, &NewFeaturesDialog::slotDetail);
    connect(m_timer, &QTimer::timeout, this, &NewFeaturesDialog::slotTimeout);
    // F6 in the window beside it takes the keyboard to the notice, as to a bar that came up
    // without it; a key a page of the window keeps (its own F6) stays the page's.
    if (parent) {
        m_owner = parent->window();
        m_owner->installEventFilter(this);
    }
}

NewFeaturesDialog::~NewFeaturesDialog()
{
    m_weakFlag.reset();
    m_timer->stop();
    m_features.clear();
    if (m_openDialog == this)
        m_openDialog = nullptr;
}

void NewFeaturesDialog::showDialog(QWidget* parent, const QPoint& anchor, const QVector<QNewFeatureInfo>& features)
{
    // Notes wait while the agent answers a question: a window coming up over a modal one
    // takes the window system's focus from it.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && parent) {
        QPointer<QWidget> owner(parent);
        new AfterModal(modal, parent, [owner, anchor, features] {
            if (owner)
                showDialog(owner, anchor, features);
        });
        return;
    }
    if (NewFeaturesDialog* open = m_openDialog) {
        m_openDialog = nullptr;
        open->close();
    }
    auto* dialog = new NewFeaturesDialog(parent, anchor);
    m_openDialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->move(anchor);
    dialog->show();
    dialog->m_features = features;
    dialog->m_index = 0;
    dialog->showCurrent();
    dialog->updatePaging();
    dialog->restartCountdown();
}

void NewFeaturesDialog::updatePos(const QPoint& anchor)
{
    if (NewFeaturesDialog* open = m_openDialog) {
        open->m_anchor = anchor;
        open->place(open->width(), open->height());
    }
}

NewFeaturesDialog* NewFeaturesDialog::current()
{
    return m_openDialog;
}

void NewFeaturesDialog::showCurrent()
{
    if (m_features.isEmpty())
        return;
    m_index = qBound(0, m_index, m_features.size() - 1);
    const QNewFeatureInfo& notice = m_features.at(m_index);
    m_detailUrl = notice.url;
    m_titleLabel->setLabelText(notice.title, QString());
    m_titleLabel->setVisible(!notice.title.isEmpty());
    m_descLabel->setText(notice.content);
    // Two lines' room at least, and all the lines the text takes: the second line's
    // descenders do not fit the design's 32.
    if (!notice.content.isEmpty())
        m_descLabel->setFixedHeight(qMax(DpiTool::scaleDefault(kDescHeight),
                                         m_descLabel->heightForWidth(DpiTool::scaleDefault(kDescWidth))));
    m_descLabel->setVisible(!notice.content.isEmpty());
    // The picture shows once decoded; until then its place stays empty.
    m_imageLabel->setPixmap(QPixmap());
    m_imageLabel->setFixedHeight(1);
    m_imageLabel->hide();
    decodePicture(notice.localPath);
    m_detailButton->setVisible(!m_detailUrl.isEmpty());
    scheduleResize();
}

void NewFeaturesDialog::decodePicture(const QString& path)
{
    const int request = ++m_pictureRequest;
    if (path.isEmpty())
        return;
    // Read by the shared reader off the main thread within the picture's box; a picture of a
    // notice that has gone by then, or of a window that has, is dropped.
    const int edge = DpiTool::scaleDefault(kPictureEdge);
    auto take = [this, request](const ScaledPicture& picture) { showPicture(request, picture.pixmap); };
    const ScaledPicture now = AvatarImageCache::shareCache()->scaledPicture(path, QSize(edge, edge), 1.0, this, take);
    if (!now.pixmap.isNull())
        take(now);
}

void NewFeaturesDialog::showPicture(int request, const QPixmap& picture)
{
    if (request != m_pictureRequest || picture.isNull())
        return;
    // A small picture fills its box as the window lays it out: enlarged here, in memory.
    const int edge = DpiTool::scaleDefault(kPictureEdge);
    const QPixmap pixmap = std::max(picture.width(), picture.height()) < edge
                               ? picture.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                               : picture;
    m_imageLabel->setPixmap(pixmap);
    m_imageLabel->setFixedSize(pixmap.size());
    m_imageLabel->show();
    place(DpiTool::scaleDefault(kWidth), noticeHeight());
}

int NewFeaturesDialog::noticeHeight() const
{
    int height = DpiTool::scaleDefault(kBaseHeight);
    // Fixed heights: the layout may not have applied them yet.
    if (!m_descLabel->isHidden())
        height += m_descLabel->maximumHeight() + DpiTool::scaleDefault(kGap);
    if (!m_imageLabel->isHidden())
        height += DpiTool::scaleDefault(kGap) + m_imageLabel->maximumHeight();
    return height;
}

void NewFeaturesDialog::scheduleResize()
{
    QTimer::singleShot(kResizeDelayMs, this,
                       whileAlive(m_weakFlag, [this] { place(DpiTool::scaleDefault(kWidth), noticeHeight()); }));
}

void NewFeaturesDialog::place(int width, int height)
{
    resize(width, height);
    QPoint at = m_anchor;
    const int anchored = DpiTool::scaleDefault(kAnchoredHeight);
    if (height > anchored)
        at.ry() -= height - anchored;
    move(at);
}

void NewFeaturesDialog::updatePaging()
{
    const int count = m_features.size();
    if (count <= 1) {
        m_indexLabel->hide();
        m_prevButton->hide();
        m_nextButton->hide();
        return;
    }
    m_indexLabel->setText(QStringLiteral("%1/%2").arg(m_index + 1).arg(count));
    m_indexLabel->show();
    m_prevButton->show();
    m_nextButton->show();
    m_prevButton->setEnabled(m_index > 0);
    m_nextButton->setEnabled(m_index < count - 1);
}

void NewFeaturesDialog::slotPrev()
{
    m_index = qMax(0, m_index - 1);
    showCurrent();
    updatePaging();
}

void NewFeaturesDialog::slotNext()
{
    m_index = qMin(m_features.size() - 1, m_index + 1);
    showCurrent();
    updatePaging();
}

void NewFeaturesDialog::slotDetail()
{
    if (!m_detailUrl.isEmpty())
        VORQBrowser::Instance()->OpenOutSideUrl(m_detailUrl, true);
    slotCancel();
}

void NewFeaturesDialog::slotCancel()
{
    const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (!core)
        return;
    if (const std::shared_ptr<WaiterService> waiter = core->waiterService())
        waiter->changeNewFeaturesState(1);
    if (m_openDialog == this)
        m_openDialog = nullptr;
    close();
}

void NewFeaturesDialog::updateCountdown()
{
    if (m_idleTicks >= kIdleTicksToClose)
        return;
    m_countdownLabel->setText(QStringLiteral("%1s").arg(kIdleTicksToClose - m_idleTicks));
    m_countdownLabel->show();
}

void NewFeaturesDialog::restartCountdown()
{
    m_idleTicks = 0;
    m_timer->stop();
    updateCountdown();
    m_timer->start(tickMs);
}

void NewFeaturesDialog::slotTimeout()
{
    // Held while the agent reads it: the cursor over it or the keyboard the agent brought.
    if (frameGeometry().contains(QCursor::pos()) || (m_keyboardBrought && isActiveWindow())) {
        m_idleTicks = 0;
        m_countdownLabel->hide();
    } else {
        ++m_idleTicks;
    }
    if (m_idleTicks >= kIdleTicksToClose) {
        m_timer->stop();
        slotCancel();
    } else if (m_idleTicks > 0) {
        updateCountdown();
    }
}

void NewFeaturesDialog::retranslate()
{
    m_prevButton->setText(tr("Prev"));
    m_nextButton->setText(tr("Next"));
    m_detailButton->setText(tr("Detail"));
    // Each language's words with room inside their boxes.
    UiUtils::sizeTextButton(m_prevButton, 55, 28);
    UiUtils::sizeTextButton(m_nextButton, 55, 28);
    UiUtils::sizeTextButton(m_detailButton, 60, 28);
    m_closeButton->setAccessibleName(tr("Close"));
}

void NewFeaturesDialog::takeKeyboard()
{
    // Where the agent was, for the keyboard to go back to as the notice closes.
    m_keyboard->shown(false);
    m_keyboardBrought = true;
    raise();
    activateWindow();
    // Already active (a platform that activates what it shows): the keyboard to its first
    // control all the same.
    if (isActiveWindow())
        activated();
}

void NewFeaturesDialog::activated()
{
    m_keyboard->activated();
    if (!m_keyboardBrought)
        return;
    // A notice without paging or link: its close box is the one control.
    if (!focusWidget() || focusWidget() == this)
        m_closeButton->setFocus(Qt::TabFocusReason);
    slotTimeout();
}

bool NewFeaturesDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_owner && event->type() == QEvent::KeyPress && isVisible()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F6 && key->modifiers() == Qt::NoModifier) {
            takeKeyboard();
            return true;
        }
    }
    return BaseWidget::eventFilter(watched, event);
}

void NewFeaturesDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the notice as its close box does; F6 goes back to the window beside it
    // and leaves the notice up.
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Escape) {
        slotCancel();
        return;
    }
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F6 && m_owner) {
        m_owner->activateWindow();
        return;
    }
    BaseWidget::keyPressEvent(event);
}

bool NewFeaturesDialog::event(QEvent* event)
{
    // A note open across a switch of the language speaks the new one.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::Leave)
        restartCountdown();
    else if (event->type() == QEvent::Enter)
        slotTimeout();
    else if (event->type() == QEvent::Show)
        m_keyboard->shown(false);
    else if (event->type() == QEvent::Hide)
        m_keyboard->hidden();
    else if (event->type() == QEvent::WindowActivate)
        activated();
    else if (event->type() == QEvent::WindowDeactivate && std::exchange(m_keyboardBrought, false)
               && !frameGeometry().contains(QCursor::pos()))
        restartCountdown();
    return BaseWidget::event(event);
}

} // namespace vorq
