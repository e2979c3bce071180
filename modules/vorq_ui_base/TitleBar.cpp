/*
 * Builds a title bar as one row and links its buttons to the parent widget's minimise, maximise
 * and restore slots, while close is only emitted as a signal. The button type and the last
 * reported window state together decide which of the two size buttons shows, so the owner has to
 * report state changes. The title is kept twice, whole in a string and as displayed in the label,
 * which lets a timer show ever shorter tails of it.
 */
#include "TitleBar.h"

#include "Accessibility.h"
#include "DpiTool.h"
#include "UiTimings.h"
#include "UiUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace vorq {

namespace {

QPushButton* windowButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(DpiTool::scaleDefault(QSize(16, 16)));
    // A click on a window button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

BaseTitleBar::BaseTitleBar(QWidget* parent)
    : BaseWidget(parent)
    , m_window(parent)
    , m_iconLabel(new QLabel(this))
    , m_titleLabel(new QLabel(this))
    , m_minButton(windowButton(this, "MinBtn"))
    , m_restoreButton(windowButton(this, "RestoreBtn"))
    , m_maxButton(windowButton(this, "MaxBtn"))
    , m_closeButton(windowButton(this, "CloseBtn"))
    , m_rollTimer(this)
{
    setAttribute(Qt::WA_MouseTracking);
    m_iconLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleLabel->setObjectName("TitleContent");
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(UiUtils::getDefaultFont(14, 57));
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The title takes all the spare width, which pushes the buttons to the right end of the row.
    m_titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_restoreButton->hide();
    Accessibility::nameAndTipTranslated(m_minButton, "vorq::BaseTitleBar", QT_TR_NOOP("Minimize"));
    Accessibility::nameAndTipTranslated(m_restoreButton, "vorq::BaseTitleBar", QT_TR_NOOP("Restore"));
    Accessibility::nameAndTipTranslated(m_maxButton, "vorq::BaseTitleBar", QT_TR_NOOP("Maximize"));
    Accessibility::nameAndTipTranslated(m_closeButton, "vorq::BaseTitleBar", QT_TR_NOOP("Close"));

    auto* row = new QHBoxLayout(this);
    // No margin above and below: the row centres its items in the bar, and a bar of 32 has
    // no 16 to spare for a title of 14 with its descenders.
    row->setContentsMargins(DpiTool::scaleDefault(10), 0, DpiTool::scaleDefault(10), 0);
    row->setSpacing(DpiTool::scaleDefault(8));
    // The casts give the braced list one element type, which the loop needs. Hidden widgets take
    // no room in the layout, so the restore and maximise buttons, being neighbours, appear in the
    // same place.
    for (QWidget* widget : {static_cast<QWidget*>(m_iconLabel), static_cast<QWidget*>(m_titleLabel),
                            static_cast<QWidget*>(m_minButton), static_cast<QWidget*>(m_restoreButton),
                            static_cast<QWidget*>(m_maxButton), static_cast<QWidget*>(m_closeButton)})
        row->addWidget(widget);

    // Without a parent these three buttons do nothing when clicked; close still emits its signal.
    if (m_window) {
        connect(m_minButton, &QPushButton::clicked, m_window, &QWidget::showMinimized);
        connect(m_maxButton, &QPushButton::clicked, m_window, &QWidget::showMaximized);
        connect(m_restoreButton, &QPushButton::clicked, m_window, &QWidget::showNormal);
    }
    connect(m_closeButton, &QPushButton::clicked, this, &BaseTitleBar::sigCloseWindow);
    connect(&m_rollTimer, &QTimer::timeout, this, &BaseTitleBar::onRollTitle);
}

void BaseTitleBar::setButtonType(ButtonType type)
{
    // Stored because windowStateChanged reads it later; with the old type it could bring back a
    // button hidden here.
    m_buttonType = type;
    switch (type) {
    case MinCloseButtons:
        m_restoreButton->hide();
        m_maxButton->hide();
        break;
    case MinMaxCloseButtons:
        m_restoreButton->hide();
        break;
    case CloseButtonOnly:
        m_minButton->hide();
        m_restoreButton->hide();
        m_maxButton->hide();
        break;
    }
}

void BaseTitleBar::windowStateChanged(Qt::WindowStates state)
{
    // The buttons keep what they showed before the window was minimised.
    if (state == Qt::WindowMinimized)
        return;
    if (m_buttonType != MinMaxCloseButtons) {
        m_restoreButton->hide();
        m_maxButton->hide();
        return;
    }
    // A window minimised while maximised carries both flags, so it passes the equality test above
    // and gets the restore button.
    const bool maximised = state.testFlag(Qt::WindowMaximized);
    m_maxButton->setVisible(!maximised);
    m_restoreButton->setVisible(maximised);
}

void BaseTitleBar::setTitleContent(const QString& title)
{
    m_titleLabel->setText(title);
    m_titleText = title;
}

void BaseTitleBar::setTitleIcon(const QString& path)
{
    const QPixmap icon(path);
    // The icon is stretched to a square: one of 40 by 20 becomes 25 by 25.
    m_iconLabel->setPixmap(icon.scaled(25, 25, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void BaseTitleBar::setTitleRoll()
{
    m_rollTimer.start(UiTimings::current().titleRollStep);
}

void BaseTitleBar::setTitleWidth(int width)
{
    setFixedWidth(width);
}

void BaseTitleBar::saveRestoreInfo(const QPoint& position, const QSize& size)
{
    // Only remembered here, not applied to the window. Until the first save, getRestoreInfo gives
    // the point (0, 0) and an invalid size.
    m_restorePosition = position;
    m_restoreSize = size;
}

void BaseTitleBar::getRestoreInfo(QPoint& position, QSize& size) const
{
    position = m_restorePosition;
    size = m_restoreSize;
}

void BaseTitleBar::onRollTitle()
{
    // n + 1 steps for a title of n characters, the last one empty.
    if (m_rollPosition > m_titleText.length())
        m_rollPosition = 0;
    // Cuts from the stored title, as the label holds just the last tail. If a title of 4
    // characters replaces a longer one at position 10, the check above restarts it at 0.
    m_titleLabel->setText(m_titleText.mid(m_rollPosition));
    ++m_rollPosition;
}

WindowTitleBar::WindowTitleBar(QWidget* parent)
    : BaseTitleBar(parent)
{
}

MediaViewerTitle::MediaViewerTitle(QWidget* parent)
    : BaseTitleBar(parent)
{
}

} // namespace vorq
