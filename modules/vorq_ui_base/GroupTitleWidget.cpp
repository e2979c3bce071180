/*
 * Builds the header row of a collapsible group and turns mouse releases and the arrow's keys into
 * one action, click. The arrow button's checked state is the real expand state: click changes it,
 * its toggled signal reaches slotToggleChanged, and that updates m_expanded and tells the
 * listeners. HandCursorBtn, beside it, is a button that switches its cursor and reports when the
 * pointer enters or leaves.
 */
#include "GroupTitleWidget.h"

#include "DpiTool.h"
#include "InfoTipWidget.h"
#include "Label.h"
#include "UiUtils.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace vorq {

GroupTitleWidget::GroupTitleWidget(QWidget* parent)
    : QWidget(parent)
{
    init();
}

void GroupTitleWidget::init()
{
    // m_rowLayout stands for the whole row: once it is set, the children and the connection exist
    // and must not be made twice.
    if (!m_rowLayout) {
        initUi();
        initConnectSignals();
    }
    initForDpi();
}

void GroupTitleWidget::initUi()
{
    m_iconButton = new PushButton(this);
    m_iconButton->setObjectName("GroupTitleIcon");
    m_iconButton->setCheckable(true);
    // The button lets the mouse through to the header, whose release handler calls click;
    // otherwise the button would toggle itself, past the handling of the exclusive set.
    m_iconButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_iconButton->installEventFilter(this);
    setFocusProxy(m_iconButton);
    m_title = new Label(this);
    m_title->setObjectName("GroupTitleName");
    m_alertDot = new InfoAlertDot(this);
    m_alertDot->raise();
    m_alertDot->hide();
    m_rowLayout = new QHBoxLayout(this);
    m_dotColumn = new QVBoxLayout;
    m_dotColumn->setSpacing(0);
    m_dotColumn->addWidget(m_alertDot);
    m_dotColumn->addStretch();
    m_rowLayout->addWidget(m_iconButton);
    m_rowLayout->addWidget(m_title);
    m_rowLayout->addLayout(m_dotColumn);
    m_rowLayout->addItem(new QSpacerItem(10, 12, QSizePolicy::Expanding, QSizePolicy::Fixed));
}

void GroupTitleWidget::initForDpi()
{
    setFixedHeight(DpiTool::scaleDefault(34));
    m_alertDot->setFixedSize(DpiTool::scaleDefault(QSize(6, 6)));
    m_dotColumn->setContentsMargins(0, DpiTool::scaleDefault(7), 0, 0);
    m_iconButton->setFixedSize(DpiTool::scaleDefault(QSize(12, 12)));
    m_title->setFont(UiUtils::getDefaultFont(14, 50));
    m_rowLayout->setContentsMargins(DpiTool::scaleDefault(5), 0, 0, 0);
    m_rowLayout->setSpacing(DpiTool::scaleDefault(4));
}

void GroupTitleWidget::initConnectSignals()
{
    connect(m_iconButton, &QPushButton::toggled, this, &GroupTitleWidget::slotToggleChanged);
}

// An unchecked or single-mode header toggles through its button, and an exclusive group then
// unchecks the other header by itself. A checked header in a set needs the group, and without one
// nothing changes.
void GroupTitleWidget::click()
{
    if (m_singleButtonMode || !m_iconButton->isChecked()) {
        m_iconButton->click();
        return;
    }
    if (!m_buttonGroup)
        return;
    // The only checked header of an exclusive group closes, leaving none checked.
    m_buttonGroup->setExclusive(false);
    // An exclusive group does not let its checked button be unchecked, hence the switch off and
    // on. This line emits sigToggleChanged(false), so listeners get that before sigNoTitleChecked.
    m_iconButton->setChecked(false);
    m_buttonGroup->setExclusive(true);
    emit sigNoTitleChecked();
}

void GroupTitleWidget::setTitleName(const QString& name)
{
    m_title->setText(name);
    // The arrow is the group's stop: the reader says which group it opens.
    m_iconButton->setAccessibleName(name);
}

void GroupTitleWidget::setTitleFont(int size)
{
    m_title->setFont(UiUtils::getDefaultFont(size, 50));
}

void GroupTitleWidget::drawInfoAlertDot(bool show)
{
    m_alertDot->setVisible(show);
}

void GroupTitleWidget::adjustForDpi()
{
    initForDpi();
}

void GroupTitleWidget::slotToggleChanged(bool checked)
{
    m_expanded = checked;
    emit sigToggleChanged(checked);
}

bool GroupTitleWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The arrow's keys are the header's click, exclusive set and all.
    if (watched == m_iconButton && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool clicks = key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The keypad's Enter carries KeypadModifier, so that one is masked out; Ctrl+Space and the
        // like go on to the button.
        if (clicks && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // The press and repeated releases are swallowed too, so a held key acts once, on its
            // real release, and the button does not toggle itself.
            if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat()) {
                click();
                emit sigClicked();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GroupTitleWidget::mousePressEvent(QMouseEvent*) {}

void GroupTitleWidget::mouseReleaseEvent(QMouseEvent*)
{
    click();
    emit sigClicked();
}

HandCursorBtn::HandCursorBtn(QWidget* parent)
    : PushButton(parent)
{
}

void HandCursorBtn::enterEvent(QEvent* event)
{
    setCursor(Qt::PointingHandCursor);
    emit SigMouseIsEnter(true);
    PushButton::enterEvent(event);
}

void HandCursorBtn::leaveEvent(QEvent* event)
{
    setCursor(Qt::ArrowCursor);
    emit SigMouseIsEnter(false);
    PushButton::leaveEvent(event);
}

} // namespace vorq
