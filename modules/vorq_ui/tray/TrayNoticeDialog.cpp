/*
 * Shows a notice's title and content in a corner popup, with one instance held in OpenNotice and
 * reused for later notices. showNotice makes it if needed and passes the notice to setNotice,
 * which fills the labels, moves and shows the window and sees that the hover timer runs. A click
 * on the content or on the button emits sigViewMessage and then closes the popup; staying away
 * with the cursor closes it without the signal. Each of these ways out goes through closeNotice.
 */
#include "TrayNoticeDialog.h"

#include "TrayTimings.h"
#include "vorq_core/NoticeTypes.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ElidedLabelEx.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SingleDialog.h"
#include "vorq_ui_base/UiUtils.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vorq {

namespace {
using OpenNotice = SingleDialog<TrayNoticeDialog>;
} // namespace

TrayNoticeDialog* TrayNoticeDialog::showNotice(const QString& title, const QNoticeMessage& notice, QWidget* parent)
{
    if (!OpenNotice::current())
        OpenNotice::hold(new TrayNoticeDialog(title, parent));
    OpenNotice::current()->setNotice(notice);
    return OpenNotice::current();
}

void TrayNoticeDialog::closeNotice()
{
    TrayNoticeDialog* popup = OpenNotice::take();
    if (!popup)
        return;
    popup->m_timer->stop();
    popup->close();
    // The timer, the button or the event filter may still be running inside the popup here, so its
    // deletion waits for the event loop.
    popup->deleteLater();
}

TrayNoticeDialog::TrayNoticeDialog(const QString& title, QWidget* parent) : DialogBase(false, true, parent)
{
    setWindowFlags(windowFlags() | Qt::Tool | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint);
    // A notice comes by itself, over whatever the agent is typing: the keyboard stays there.
    setAttribute(Qt::WA_ShowWithoutActivating);
    initUi(title);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &TrayNoticeDialog::slotCheckHover);
}

void TrayNoticeDialog::initUi(const QString& title)
{
    setFixedSize(DpiTool::scaleDefault(QSize(290, 190)));
    setTitleName(title, 14);
    // The title is the account the notice came to: a reader says what the window is.
    Accessibility::nameTranslated(this, staticMetaObject.className(), QT_TR_NOOP("Notice"));

    m_content = new QWidget(this);
    // The content is a plain widget without a clicked signal, so its mouse releases are caught in
    // eventFilter.
    m_content->installEventFilter(this);
    auto* layout = new QVBoxLayout(m_content);
    layout->setSpacing(DpiTool::scaleDefault(8));
    layout->setContentsMargins(DpiTool::scaleDefault(22), DpiTool::scaleDefault(20), DpiTool::scaleDefault(22),
                               DpiTool::scaleDefault(2));
    auto* row = new QHBoxLayout;
    row->setMargin(0);
    auto* column = new QVBoxLayout;
    column->setMargin(0);
    column->setSpacing(DpiTool::scaleDefault(10));
    m_title = new ElidedLabelEx(14, m_content);
    m_title->setObjectName(QStringLiteral("userName"));
    m_title->setFixedHeight(DpiTool::scaleDefault(22));
    m_title->setAttribute(Qt::WA_NoSystemBackground);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_message = new ElidedLabelEx(12, m_content);
    m_message->setObjectName(QStringLiteral("messageLbl"));
    m_message->setFixedHeight(DpiTool::scaleDefault(22));
    m_message->setAttribute(Qt::WA_NoSystemBackground);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(m_title);
    column->addWidget(m_message);
    row->addLayout(column);
    layout->addLayout(row);
    layout->addStretch();
    addContentWidget(m_content);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(DpiTool::scaleDefault(15), 0, DpiTool::scaleDefault(15), 0);
    bottom->addStretch();
    m_view = new TextButton(QString(), this);
    m_view->setObjectName(QStringLiteral("TextBtn"));
    // Text and size are set by the same helper that changeEvent calls, so the first language and a
    // later switch are handled alike.
    showViewText();
    connect(m_view, &QPushButton::clicked, this, &TrayNoticeDialog::slotView);
    bottom->addWidget(m_view);
    addBottomLayout(36, bottom);
}

void TrayNoticeDialog::showViewText()
{
    m_view->setText(tr("View"));
    UiUtils::sizeTextButton(m_view, 60, 24);
}

// A notice open while the agent switches the language follows the switch.
void TrayNoticeDialog::changeEvent(QEvent* event)
{
    DialogBase::changeEvent(event);
    // m_view is null until initUi has made it, and a change event can arrive during construction
    // before that.
    if (event->type() == QEvent::LanguageChange && m_view)
        showViewText();
}

void TrayNoticeDialog::setNotice(const QNoticeMessage& notice)
{
    m_hoverCount = 0;
    m_title->setLabelText(notice.title);
    m_message->setLabelText(notice.content);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // right() is the last pixel inside, so one pixel stays free at the edge: with an area 1920
    // wide from 0 and a popup 290 wide, x is 1919 - 290 = 1629 and the last column is 1918.
    move(area.right() - width(), area.bottom() - height());
    show();
    Accessibility::announce(tr("Notice: %1, %2").arg(notice.title, notice.content));
    // A running timer is not restarted, so notices in quick succession cannot keep putting off its
    // tick. The count was reset above, so the new notice still gets its five ticks, the first of
    // them perhaps a short one.
    if (!m_timer->isActive())
        m_timer->start(TrayTimings::current().popupHoverTick);
}

void TrayNoticeDialog::slotCheckHover()
{
    if (frameGeometry().contains(QCursor::pos())) {
        m_hoverCount = 0;
        return;
    }
    // With a limit of five, the counts 1 to 4 leave the popup open and the fifth closes it. One
    // tick with the cursor inside after a count of 4 starts again from 0.
    if (++m_hoverCount >= kTicksOutside && OpenNotice::current() == this)
        closeNotice();
}

void TrayNoticeDialog::slotView()
{
    emit sigViewMessage();
    if (OpenNotice::current() == this)
        closeNotice();
}

bool TrayNoticeDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit sigViewMessage();
        // The receiver may have closed this popup or replaced it already, so only the instance
        // still held is closed.
        if (OpenNotice::current() == this)
            closeNotice();
        // The release is used up here and does not reach the content widget; other buttons and
        // other events go on to the base class.
        return true;
    }
    return DialogBase::eventFilter(watched, event);
}

} // namespace vorq
