/*
 * Two kinds of row for a popup that lets the user choose a presence state: a main row with a mark,
 * a text, a description and an optional expand button, and an indented sub-row for a reason. The
 * rows themselves take mouse and keyboard input; their buttons are passive marks that the row
 * clicks from code. A choice toggles the row's mark and then reports the row's value through
 * sigSelectState, while folding goes through the expand button to slotExpand and out as sigExpand.
 * Hover and keyboard focus write one "hovered" property, so the last event decides the look.
 */
#include "UserStateItemWidget.h"

#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ElidedLabelEx.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/inner/KeyboardHandOver.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>

namespace vorq {

namespace {

const int kRowHeight = 28;
const int kMarkSide = 14;

void setHovered(QWidget* row, bool hovered)
{
    // Qt does not re-evaluate style sheet selectors when a dynamic property changes, so the style
    // has to be refreshed after each write.
    row->setProperty("hovered", hovered);
    UiUtils::updateStyle(row);
}

// A row is one keyboard stop (its marks are not): the arrows walk the rows as Tab does.
void makeKeyboardRow(QWidget* row, const std::initializer_list<QWidget*>& marks)
{
    // TabFocus leaves out click focus: pressing the mouse on a row does not move the keyboard to
    // it.
    row->setFocusPolicy(Qt::TabFocus);
    for (QWidget* mark : marks)
        mark->setFocusPolicy(Qt::NoFocus);
}

bool isChoiceKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
}

// The next row of the popup as it is drawn (the order they were made is another: online,
// offline, suspend, then the reasons).
bool stepRows(QWidget* row, bool down)
{
    // nextDrawn hands back the row itself when there is no other to go to; that counts as no step.
    QWidget* next = inner::KeyboardHandOver::nextDrawn(row, row->window(), down);
    if (next == row)
        return false;
    // The tab reasons matter even for arrow keys: with them Qt sets WA_KeyboardFocusChange on the
    // window before the new row's focusInEvent, where keyboardShown reads it.
    next->setFocus(down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// True means the key was an arrow and is used up, even when there was no other row to step to.
bool walkRows(QWidget* row, const QKeyEvent* event)
{
    if (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down)
        return false;
    stepRows(row, event->key() == Qt::Key_Down);
    return true;
}

// The row with the keyboard looks hovered once the keyboard moves in the popup, not when
// the popup merely opened under the mouse.
bool keyboardShown(const QWidget* row)
{
    return row->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

} // namespace

// --- UserStateItemWidget ---------------------------------------------------------------------------------------

UserStateItemWidget::UserStateItemWidget(const QString& text, int stateValue, const QString& desc, QWidget* parent)
    : BaseWidget(parent)
    , m_stateValue(stateValue)
    , m_text(text)
    , m_desc(desc)
{
    init();
}

// The children are built once, guarded by m_layout; a further call would only reapply sizes and
// texts. Sizes and fonts come first, because adjustForLanguage measures the description's full
// width.
void UserStateItemWidget::init()
{
    if (!m_layout) {
        // Without tracking, move events arrive only while a button is held, and mouseMoveEvent
        // could not change the cursor on plain hovering.
        setAttribute(Qt::WA_MouseTracking);
        setProperty("hovered", false);
        m_selectBtn = new PushButton(this);
        m_selectBtn->setObjectName(QStringLiteral("SelectBtn"));
        m_selectBtn->setCheckable(true);
        m_selectBtn->setFlat(true);
        // The mouse passes through to the row, whose mouseReleaseEvent decides what was hit.
        // click() from code still works and toggles the check.
        m_selectBtn->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_selectBtn->setAttribute(Qt::WA_NoSystemBackground);
        m_stateLabel = new Label(this);
        m_stateLabel->setObjectName(QStringLiteral("State"));
        m_stateLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_stateLabel->setAttribute(Qt::WA_NoSystemBackground);
        m_descLabel = new ElidedLabelEx(12, this);
        m_descLabel->setObjectName(QStringLiteral("Desc"));
        // Ignored drops the label's size hint; the minimum width set in adjustForLanguage is what
        // keeps room for the text. The stretch of 1 below gives it the spare width, which pushes
        // the expand button to the right edge.
        m_descLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_expandBtn = new PushButton(this);
        m_expandBtn->setObjectName(QStringLiteral("ExpandBtn"));
        // Hidden explicitly, so showing the row does not reveal it; only setExpandFlag does.
        // Folding by mouse or key depends on this visibility.
        m_expandBtn->hide();
        m_expandBtn->setCheckable(true);
        m_expandBtn->setFlat(true);
        m_expandBtn->setAttribute(Qt::WA_NoSystemBackground);
        m_expandBtn->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(m_expandBtn, &QPushButton::clicked, this, &UserStateItemWidget::slotExpand);
        makeKeyboardRow(this, {m_selectBtn, m_expandBtn});
        m_layout = new QHBoxLayout(this);
        m_layout->addWidget(m_selectBtn);
        m_layout->addWidget(m_stateLabel);
        m_layout->addWidget(m_descLabel, 1);
        m_layout->addWidget(m_expandBtn);
    }
    adjustForDpi();
    adjustForLanguage();
}

// The square at the row's right end that counts as the expand button, larger than the drawn mark.
// A row 200 wide and 28 high gives x from 172 to 199; the 14-wide mark, 9 from the edge, lies
// inside it.
QRect UserStateItemWidget::getExpandRect() const
{
    return QRect(width() - height(), 0, height(), height());
}

void UserStateItemWidget::setExpandFlag(bool visible)
{
    m_expandBtn->setVisible(visible);
}

void UserStateItemWidget::setItemStyle(bool hovered)
{
    setHovered(this, hovered);
}

void UserStateItemWidget::adjustForDpi()
{
    m_selectBtn->setFixedSize(DpiTool::scaleDefault(QSize(kMarkSide, kMarkSide)));
    m_stateLabel->setFont(UiUtils::getDefaultFont(12, 50));
    m_stateLabel->setFixedHeight(DpiTool::scaleDefault(20));
    m_descLabel->setFont(UiUtils::getDefaultFont(12, 50));
    m_expandBtn->setFixedSize(DpiTool::scaleDefault(QSize(kMarkSide, kMarkSide)));
    m_expandBtn->setIconSize(DpiTool::scaleDefault(QSize(kMarkSide, kMarkSide)));
    setFixedHeight(DpiTool::scaleDefault(kRowHeight));
    m_layout->setSpacing(DpiTool::scaleDefault(8));
    m_layout->setContentsMargins(DpiTool::scaleDefault(12), 0, DpiTool::scaleDefault(9), 0);
}

void UserStateItemWidget::adjustForLanguage()
{
    m_stateLabel->setText(m_text);
    m_descLabel->setLabelText(m_desc);
    // A reader on the row hears the presence it chooses and what it means.
    setAccessibleName(m_text);
    setAccessibleDescription(m_desc);
    // The program's description is read whole: the row, and the popup with it, is as wide
    // as it needs.
    m_descLabel->setMinimumWidth(m_descLabel->fullWidth());
}

// Runs from the expand button's clicked signal, for mouse and keyboard alike, and is where
// m_expanded flips. click() also works on a hidden button, hence the check.
void UserStateItemWidget::slotExpand()
{
    if (!m_expandBtn->isVisible())
        return;
    m_expanded = !m_expanded;
    emit sigExpand(m_expanded);
}

void UserStateItemWidget::keyPressEvent(QKeyEvent* event)
{
    // Right only unfolds and Left only folds. With m_expanded false, Right gives false == false
    // and clicks the button; Left gives false == true and falls through to the base class.
    const bool fold = m_expandBtn->isVisible() && (event->key() == Qt::Key_Right || event->key() == Qt::Key_Left)
                      && m_expanded == (event->key() == Qt::Key_Left);
    if (fold) {
        m_expandBtn->click();
    } else if (isChoiceKey(event)) {
        // The mark toggles before the signal goes out, so a receiver that looks at it finds the
        // new check state.
        m_selectBtn->click();
        emit sigSelectState(m_stateValue);
    } else if (!walkRows(this, event)) {
        BaseWidget::keyPressEvent(event);
    }
}

// Replaces Qt's own focus chain for Tab and Backtab, so both follow the drawn order just as the
// arrows do.
bool UserStateItemWidget::focusNextPrevChild(bool next)
{
    return stepRows(this, next);
}

void UserStateItemWidget::focusInEvent(QFocusEvent* event)
{
    setItemStyle(keyboardShown(this));
    BaseWidget::focusInEvent(event);
}

void UserStateItemWidget::focusOutEvent(QFocusEvent* event)
{
    setItemStyle(false);
    BaseWidget::focusOutEvent(event);
}

void UserStateItemWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The expand area is tested first and returns, so folding never also chooses the state.
    if (m_expandBtn->isVisible() && getExpandRect().contains(event->pos())) {
        m_expandBtn->click();
        return;
    }
    m_selectBtn->click();
    emit sigSelectState(m_stateValue);
}

void UserStateItemWidget::mouseMoveEvent(QMouseEvent* event)
{
    // With no expand button shown the cursor is left as it is.
    if (m_expandBtn->isVisible())
        setCursor(getExpandRect().contains(event->pos()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    BaseWidget::mouseMoveEvent(event);
}

void UserStateItemWidget::enterEvent(QEvent* event)
{
    setItemStyle(true);
    BaseWidget::enterEvent(event);
}

void UserStateItemWidget::leaveEvent(QEvent* event)
{
    setItemStyle(false);
    BaseWidget::leaveEvent(event);
}

void UserStateItemWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        adjustForLanguage();
    BaseWidget::changeEvent(event);
}

// --- SuspendItemWidget -----------------------------------------------------------------------------------------

SuspendItemWidget::SuspendItemWidget(const QString& text, int subStateValue, QWidget* parent)
    : BaseWidget(parent)
    , m_subStateValue(subStateValue)
    , m_text(text)
{
    init();
}

void SuspendItemWidget::init()
{
    if (!m_layout) {
        setProperty("hovered", false);
        m_selectBtn = new PushButton(this);
        m_selectBtn->setObjectName(QStringLiteral("SelectBtn"));
        m_selectBtn->setCheckable(true);
        m_selectBtn->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Never shown here, so the layout gives it no room, yet it still carries the row's check:
        // click() needs an enabled button, not a visible one.
        m_selectBtn->hide();
        m_iconBtn = new PushButton(this);
        m_iconBtn->setObjectName(QStringLiteral("IconBtn"));
        m_iconBtn->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_stateLabel = new Label(this);
        m_stateLabel->setObjectName(QStringLiteral("State"));
        m_stateLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_stateLabel->setAttribute(Qt::WA_NoSystemBackground);
        m_layout = new QHBoxLayout(this);
        m_layout->addWidget(m_selectBtn);
        m_layout->addWidget(m_iconBtn);
        m_layout->addWidget(m_stateLabel);
        makeKeyboardRow(this, {m_selectBtn, m_iconBtn});
    }
    adjustForDpi();
    adjustForLanguage();
}

void SuspendItemWidget::setItemStyle(bool hovered)
{
    setHovered(this, hovered);
}

void SuspendItemWidget::adjustForDpi()
{
    m_selectBtn->setFixedSize(DpiTool::scaleDefault(QSize(kMarkSide, kMarkSide)));
    m_iconBtn->setFixedSize(DpiTool::scaleDefault(QSize(16, 16)));
    m_stateLabel->setFont(UiUtils::getDefaultFont(12, 50));
    m_stateLabel->setFixedHeight(DpiTool::scaleDefault(14));
    setFixedHeight(DpiTool::scaleDefault(kRowHeight));
    m_layout->setSpacing(DpiTool::scaleDefault(8));
    // The left margin of 30, against 12 in the main row, indents the reasons beneath their state.
    m_layout->setContentsMargins(DpiTool::scaleDefault(30), 0, 0, 0);
}

void SuspendItemWidget::adjustForLanguage()
{
    m_stateLabel->setText(m_text);
    setAccessibleName(m_text);
}

// There is nothing to fold here, so Left and Right go on to the base class with the other unused
// keys.
void SuspendItemWidget::keyPressEvent(QKeyEvent* event)
{
    if (isChoiceKey(event)) {
        m_selectBtn->click();
        emit sigSelectState(m_subStateValue);
    } else if (!walkRows(this, event)) {
        BaseWidget::keyPressEvent(event);
    }
}

bool SuspendItemWidget::focusNextPrevChild(bool next)
{
    return stepRows(this, next);
}

void SuspendItemWidget::focusInEvent(QFocusEvent* event)
{
    setItemStyle(keyboardShown(this));
    BaseWidget::focusInEvent(event);
}

void SuspendItemWidget::focusOutEvent(QFocusEvent* event)
{
    setItemStyle(false);
    BaseWidget::focusOutEvent(event);
}

void SuspendItemWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The hidden mark is toggled first, then the reason's value is reported, in the same order as
    // for the keyboard.
    m_selectBtn->click();
    Q_UNUSED(event)
    emit sigSelectState(m_subStateValue);
}

void SuspendItemWidget::enterEvent(QEvent* event)
{
    setItemStyle(true);
    BaseWidget::enterEvent(event);
}

void SuspendItemWidget::leaveEvent(QEvent* event)
{
    setItemStyle(false);
    BaseWidget::leaveEvent(event);
}

void SuspendItemWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        adjustForLanguage();
    BaseWidget::changeEvent(event);
}

} // namespace vorq
