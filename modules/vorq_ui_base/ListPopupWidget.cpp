/*
 * Shows a frameless popup with a scrolling column of rows, either text items it makes itself or
 * widgets handed in by the caller. Changes to the content end in updateHeight, which works out the
 * full height and keeps it in m_currentHeight; updatePosition then cuts the shown height to the
 * screen without changing that value. Clicks on text rows are passed on as text and as row index,
 * and hiding the popup is announced by sigSetState.
 */
#include "ListPopupWidget.h"

#include "DpiTool.h"
#include "UiUtils.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vorq {

namespace {

// Sizes before DPI scaling. Three text rows make 3 * 32 + 8 = 104; ten are capped at 5 * 32 + 8 =
// 168 and scroll.
const int kRowHeight = 32;
const int kVisibleRows = 5;
const int kExtraHeight = 8;

} // namespace

ListComboItem::ListComboItem(QWidget* parent)
    : ClickableCard(parent)
    , m_label(new QLabel(this))
    , m_layout(new QHBoxLayout(this))
{
    // The text is read at the click, so a row renamed by setText reports its new text.
    connect(this, &QAbstractButton::clicked, this, [this] { emit sigClicked(m_label->text()); });
    setObjectName("ListComboItem");
    m_label->setObjectName("userLabel");
    // Keeps a text that looks like markup from being rendered as such.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setSizePolicy(QSizePolicy::Expanding, m_label->sizePolicy().verticalPolicy());
    m_layout->setSpacing(0);
    m_layout->addWidget(m_label);
    adjustForDpi();
}

void ListComboItem::setText(const QString& text)
{
    m_label->setText(text);
    setAccessibleName(text);
}

QString ListComboItem::text() const
{
    return m_label->text();
}

void ListComboItem::setHovered(bool hovered)
{
    setProperty("hovered", hovered);
    // A changed dynamic property does not by itself make Qt apply the style sheet's rules again.
    UiUtils::updateStyle(this);
}

void ListComboItem::adjustForDpi()
{
    m_layout->setContentsMargins(DpiTool::scaleDefault(11), 0, 0, 0);
    setFixedHeight(DpiTool::scaleDefault(kRowHeight));
    m_label->setFont(UiUtils::getDefaultFont(12, 50));
}

void ListComboItem::enterEvent(QEvent* event)
{
    setHovered(true);
    ClickableCard::enterEvent(event);
}

void ListComboItem::leaveEvent(QEvent* event)
{
    setHovered(false);
    ClickableCard::leaveEvent(event);
}

ListPopupWidget::ListPopupWidget(QWidget* parent)
    : BaseWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    // Rounded corners where translucency shows; square ones, never black, where it does not.
    BorderUtils::takeTranslucency(this);
    setMouseTracking(true);
    init();
}

// Builds the parts once; a second call returns at the guard. The contents widget and its layout
// must exist before rows are added.
void ListPopupWidget::init()
{
    if (m_mainLayout)
        return;
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setSpacing(0);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_rows = new CardGroup(this);
    m_scrollArea = new QScrollArea(this);
    // The rows take the keyboard, not the area around them.
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_contents = new BaseWidget(m_scrollArea);
    m_contents->setObjectName("ScrollAreaWidgetContents");
    m_contentsLayout = new QVBoxLayout(m_contents);
    m_contentsLayout->setSpacing(0);
    m_contentsLayout->setContentsMargins(0, 0, 0, 0);
    m_scrollArea->setWidget(m_contents);
    m_mainLayout->addWidget(m_scrollArea);
    initForDpi();
}

// Empty texts get no row, so indexes count the rows made: "a", "", "b" puts "b" at 1.
void ListPopupWidget::addItem(const QString& text)
{
    if (text.isEmpty())
        return;
    auto* item = new ListComboItem(m_contents);
    item->setText(text);
    connect(item, &ListComboItem::sigClicked, this, &ListPopupWidget::sigClickUsername);
    // The index is looked up at the click, not stored, so it follows the current list.
    // sigClickUsername, connected first, goes out before sigClickRow.
    connect(item, &ListComboItem::sigClicked, this,
            [this, item](const QString& clicked) { emit sigClickRow(m_items.indexOf(item), clicked); });
    m_contentsLayout->addWidget(item);
    m_items.append(item);
    m_rows->add(item);
    updateHeight();
}

void ListPopupWidget::addItems(const QStringList& texts)
{
    qDeleteAll(m_items);
    m_items.clear();
    for (const QString& text : texts)
        addItem(text);
    // Needed for an empty list, where addItem never runs and the height would stay that of the old
    // rows.
    updateHeight();
}

// Goes below the scroll area, so it stays in view while the rows scroll. It counts as one row of
// the popup's height, within the same cap of five.
void ListPopupWidget::addWidget(QWidget* widget)
{
    if (!widget)
        return;
    m_mainLayout->addWidget(widget);
    ++m_extraRows;
    updateHeight();
}

void ListPopupWidget::addItemLayout(QLayout* layout)
{
    if (!layout)
        return;
    m_mainLayout->addLayout(layout);
    ++m_extraRows;
    updateHeight();
}

// Replaces all rows, text items included, and deletes the old widgets; the new list must therefore
// not contain a widget already in the column. The item height is taken as given, without scaling.
void ListPopupWidget::addComboWidgets(const QList<QWidget*>& widgets, int itemHeight)
{
    while (QLayoutItem* item = m_contentsLayout->takeAt(0)) {
        delete item->widget();
        // takeAt hands over the layout item but leaves the widget alive, so each is deleted
        // separately.
        delete item;
    }
    m_items.clear();
    m_comboCount = 0;
    for (QWidget* widget : widgets) {
        if (!widget)
            continue;
        m_contentsLayout->addWidget(widget);
        // Other widgets are shown but do not join the group, so setCurrentRow's index counts cards
        // only.
        if (auto* card = qobject_cast<ClickableCard*>(widget))
            m_rows->add(card);
        ++m_comboCount;
    }
    m_comboItemHeight = itemHeight;
    updateHeight();
}

QString ListPopupWidget::getIndexText(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index)->text() : QString();
}

void ListPopupWidget::setCurrentRow(int index)
{
    const QList<ClickableCard*> rows = m_rows->cards();
    if (rows.isEmpty())
        return;
    // An index out of range, such as -1 from getTextIndex, selects the first row.
    ClickableCard* row = index >= 0 && index < rows.size() ? rows.at(index) : rows.first();
    m_rows->setCurrent(row);
    // Hidden, it becomes the popup's focus: Qt gives a popup's focus the keyboard as it opens.
    row->setFocus(Qt::PopupFocusReason);
}

// With duplicate texts the first row wins.
int ListPopupWidget::getTextIndex(const QString& text) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->text() == text)
            return i;
    }
    return -1;
}

void ListPopupWidget::updatePosition()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const int screenHeight = screen->geometry().height();
    const int bottom = mapToGlobal(QPoint(0, m_currentHeight)).y();
    // On a screen 1080 high, a popup of 168 starting at 1000 would end at 1168, so it is cut by 88
    // to 80. m_currentHeight stays 168, so a later call can give the full height back.
    setFixedHeight(bottom > screenHeight ? m_currentHeight - (bottom - screenHeight) : m_currentHeight);
}

// The order matters: updateHeight reads the rescaled item height and sets the full height again,
// which updatePosition must then cut.
void ListPopupWidget::adjustForDpi()
{
    m_comboItemHeight = DpiTool::scaleCurrent(this, m_comboItemHeight);
    initForDpi();
    updateHeight();
    updatePosition();
}

void ListPopupWidget::hideEvent(QHideEvent* event)
{
    // Sent on every hide, whether or not a row was chosen.
    emit sigSetState();
    BaseWidget::hideEvent(event);
}

void ListPopupWidget::updateHeight()
{
    // Filled with caller-made rows, the popup keeps their height across DPI changes.
    if (m_items.isEmpty() && m_comboCount > 0) {
        m_contents->setFixedHeight(m_comboCount * m_comboItemHeight);
        // Eight rows of 40 give contents of 320 and a popup of 5 * 40 = 200 plus the scaled extra.
        m_currentHeight = std::min(m_comboCount, kVisibleRows) * m_comboItemHeight
                          + DpiTool::scaleDefault(kExtraHeight);
    } else {
        m_contents->setFixedHeight(m_items.size() * DpiTool::scaleDefault(kRowHeight));
        const int rows = std::min(m_items.size() + m_extraRows, kVisibleRows);
        m_currentHeight = DpiTool::scaleDefault(rows * kRowHeight + kExtraHeight);
    }
    setFixedHeight(m_currentHeight);
}

void ListPopupWidget::initForDpi()
{
    setFixedWidth(DpiTool::scaleDefault(m_width));
}

} // namespace vorq
