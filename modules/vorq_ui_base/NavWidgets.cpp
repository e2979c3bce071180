/*
 * Implements three navigation controls: a button with a count badge, an icon-and-name item and an
 * underlined text tab. In the two composite ones a child button holds the checked state, and its
 * toggled signal runs slotToggleChanged to update the look, so a click and a setChecked from code
 * end in the same place. Children and connections are made once, in the init the constructor
 * calls; most sizes and the fonts sit in initForDpi, which adjustForDpi can repeat.
 */
#include "NavWidgets.h"
#include "vorq_ui_base/inner/BadgeColor.h"

#include "BubbleNumWidget.h"
#include "DpiTool.h"
#include "InfoTipWidget.h"
#include "Label.h"
#include "UiUtils.h"
#include "inner/Badge.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vorq {

NavButton::NavButton(const QString& text, QWidget* parent)
    : PushButton(text, parent)
{
    init();
}

// Clears the count before updateNumberUi measures the badge from it, so a later call also removes
// a badge already shown.
void NavButton::init()
{
    initUi();
    updateNumberUi();
}

void NavButton::initUi()
{
    m_count = 0;
    m_badgeText.clear();
    m_badgeColour = kBadgeRed;
}

void NavButton::setCurNum(int count)
{
    m_count = count;
    updateNumberUi();
}

// Measures the badge again first, so one placed before a layout resized the button moves to the
// new corner.
int NavButton::getCurWidth()
{
    updateNumberUi();
    return width();
}

// The badge's right edge stays two insets from the button's, and more digits widen it to the left.
// At scale 1 on a button 100 wide, a count of 12 gives a width of 22 and x = 100 - 10 - 22 = 68; a
// count of 100 gives 31 and x = 59. At 0 or below the rectangle is empty and the old text stays,
// but paintEvent stops before using either.
void NavButton::updateNumberUi()
{
    const int height = DpiTool::scaleDefault(15);
    m_radius = height * 0.5;
    int width = 0;
    if (m_count > 0) {
        m_badgeText = inner::badgeText(m_count);
        width = DpiTool::scaleDefault(m_count >= 100 ? 31 : m_count >= 10 ? 22 : 15);
    }
    const int inset = DpiTool::scaleDefault(5);
    m_badgeRect = QRect(this->width() - 2 * inset - width, inset, width, height);
    update();
}

void NavButton::paintEvent(QPaintEvent* event)
{
    PushButton::paintEvent(event);
    if (m_count <= 0)
        return;
    QPainter painter(this);
    QFont font = UiUtils::getDefaultFont(12, 50);
    font.setWeight(75);
    inner::drawBadge(painter, m_badgeRect, m_badgeText, m_badgeColour, font);
}

NavWidget::NavWidget(QWidget* parent)
    : BaseWidget(parent)
{
    init();
}

void NavWidget::init()
{
    // A set m_layout marks the item as built. Connecting again would run slotToggleChanged twice
    // for each toggle.
    if (!m_layout) {
        initUi();
        initConnectSignals();
    }
    initForDpi();
}

void NavWidget::initUi()
{
    m_indexBar = new BaseWidget(this);
    m_indexBar->setObjectName("IndexBar");
    m_indexBar->hide();
    m_iconButton = new PushButton(this);
    m_iconButton->setObjectName("NavIcon");
    m_nameButton = new PushButton(this);
    m_nameButton->setObjectName("NavIconName");
    for (PushButton* button : {m_iconButton, m_nameButton}) {
        button->setCheckable(true);
        button->setAttribute(Qt::WA_NoSystemBackground);
        // Every click reaches the item itself.
        button->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The icon is the item's stop for the keyboard; its Space and Return are the item's click.
    m_nameButton->setFocusPolicy(Qt::NoFocus);
    m_iconButton->installEventFilter(this);
    setFocusProxy(m_iconButton);
    m_layout = new QVBoxLayout(this);
    m_layout->addStretch();
    m_layout->addWidget(m_iconButton, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    m_layout->addWidget(m_nameButton);
    m_layout->addStretch();
}

void NavWidget::initForDpi()
{
    m_layout->setSpacing(DpiTool::scaleDefault(2));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_indexBar->setFixedSize(DpiTool::scaleDefault(QSize(4, 64)));
    m_indexBar->move(DpiTool::scaleDefault(QPoint(0, 3)));
    m_iconButton->setFixedSize(DpiTool::scaleDefault(QSize(22, 22)));
    m_nameButton->setFixedHeight(DpiTool::scaleDefault(20));
    m_nameButton->setFont(UiUtils::getDefaultFont(12, 50));
    const int corner = DpiTool::scaleDefault(26);
    // A bubble narrower than 26 starts 26 from the right edge; a wider one ends at the edge. In an
    // item 80 wide at scale 1, a bubble of 18 goes to x = 54 and one of 34 to x = 46.
    if (m_bubble)
        m_bubble->move(width() - std::max(m_bubble->width(), corner), DpiTool::scaleDefault(1));
    if (m_alertDot)
        m_alertDot->move(width() + DpiTool::scaleDefault(5) - std::max(m_alertDot->width(), corner),
                         DpiTool::scaleDefault(2));
}

void NavWidget::initConnectSignals()
{
    connect(m_iconButton, &QPushButton::toggled, this, &NavWidget::slotToggleChanged);
}

void NavWidget::setIconName(const QString& name)
{
    m_nameButton->setText(name);
}

void NavWidget::setItemStyle(bool checked)
{
    setCheckedLook(checked);
}

void NavWidget::setMsgNum(int count)
{
    if (!m_bubble) {
        m_bubble = new BubbleNumWidget(this);
        m_bubble->raise();
    }
    // The count goes in before initForDpi, which reads the bubble's width to place it.
    m_bubble->setCurNum(count);
    initForDpi();
}

void NavWidget::setAlertDotVisible(bool visible)
{
    if (!m_alertDot) {
        if (!visible)
            return;
        m_alertDot = new InfoAlertDot(this);
        m_alertDot->setFixedSize(DpiTool::scaleDefault(QSize(8, 8)));
        m_alertDot->raise();
    }
    m_alertDot->setVisible(visible);
    initForDpi();
}

// The buttons toggle before sigClicked goes out, so a receiver already finds the new checked
// state.
void NavWidget::click()
{
    m_indexBar->hide();
    m_iconButton->click();
    m_nameButton->click();
    emit sigClicked();
}

void NavWidget::adjustForDpi()
{
    initForDpi();
}

bool NavWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Press and release are both swallowed, or the icon button would act on Space itself and
    // toggle without the name. The click comes once, on the real release; releases sent by
    // auto-repeat do nothing.
    if (watched == m_iconButton && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool clicks = key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the number pad carries KeypadModifier, so that one is masked out.
        if (clicks && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat())
                click();
            return true;
        }
    }
    return BaseWidget::eventFilter(watched, event);
}

void NavWidget::slotToggleChanged(bool checked)
{
    m_checked = checked;
    m_indexBar->hide();
    setCheckedLook(checked);
}

void NavWidget::enterEvent(QEvent* event)
{
    BaseWidget::enterEvent(event);
    setCheckedLook(true);
}

void NavWidget::leaveEvent(QEvent* event)
{
    BaseWidget::leaveEvent(event);
    // Hovering leaves m_checked alone, so a toggle made during the hover shows here.
    setCheckedLook(m_checked);
}

void NavWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint position = event->pos();
    // The index bar's strip takes no clicks.
    if (QRect(QPoint(0, 0), DpiTool::scaleDefault(QSize(4, 64))).contains(position))
        return;
    if (!rect().contains(position))
        return;
    m_iconButton->click();
    m_nameButton->click();
    emit sigClicked();
    // Runs after the receivers of sigClicked, so one that removes this item has to use
    // deleteLater.
    BaseWidget::mouseReleaseEvent(event);
}

void NavWidget::setCheckedLook(bool checked)
{
    // Qt does not re-evaluate style sheet selectors when a dynamic property changes, hence the
    // style update that follows.
    setProperty("checked", checked);
    UiUtils::updateStyle(this);
}

TextNavWidget::TextNavWidget(QWidget* parent)
    : BaseWidget(parent)
{
    init();
}

void TextNavWidget::init()
{
    if (!m_layout) {
        initUi();
        initConnectSignals();
    }
    initForDpi();
}

void TextNavWidget::initUi()
{
    m_button = new PushButton(this);
    m_button->setCheckable(true);
    m_underline = new Label(this);
    m_underline->setObjectName("BgLine");
    m_underline->hide();
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_button);
    m_layout->addStretch();
    m_layout->addWidget(m_underline, 0, Qt::AlignHCenter);
}

void TextNavWidget::initForDpi()
{
    m_button->setFixedHeight(DpiTool::scaleDefault(m_buttonSize.height()));
    m_button->setFont(UiUtils::getDefaultFont(14, 50));
    m_underline->setFixedSize(DpiTool::scaleDefault(m_underlineSize));
}

void TextNavWidget::initConnectSignals()
{
    connect(m_button, &QPushButton::toggled, this, &TextNavWidget::slotToggleChanged);
}

void TextNavWidget::setBtnText(const QString& text)
{
    m_button->setText(text);
}

void TextNavWidget::adjustForDpi()
{
    initForDpi();
}

// Hangs on toggled, not clicked: a setChecked(true) from code emits sigClicked too, while
// unchecking only hides the underline.
void TextNavWidget::slotToggleChanged(bool checked)
{
    m_underline->setVisible(checked);
    if (checked)
        emit sigClicked();
}

} // namespace vorq
