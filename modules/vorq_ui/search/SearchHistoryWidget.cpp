/*
 * Lays out the recent keywords as rows of buttons and reports clicks on them to the popup's host.
 * The page keeps one current row and offers it each keyword; when the row refuses, a new one is
 * appended and becomes the current row. All rows are measured against the same width, taken from
 * the scroll area after the window's layout has been activated. A click travels from the button
 * through the shared callbacks, while clearing the history empties the core's store and then
 * raises a signal.
 */
#include "SearchHistoryWidget.h"

#include "SearchPageScroll.h"
#include "SearchPopupCallbacks.h"
#include "vorq_base/Logger.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariant>

namespace vorq {

namespace {

// Holds the whole keyword on its button, since the button's text may be shortened.
const char kHistoryKeywordProperty[] = "searchKeyword";
const char kKeywordStyle[] = "QPushButton{border:none;border-radius:4px;background-color:#F5F6FA;color:#262626;"
                             "padding:0px;}QPushButton:hover{color:#3768FA;}";
const char kClearStyle[] = "QPushButton{border:none;background:transparent;color:#8C8C8C;padding:0px;"
                           "text-align:right;}QPushButton:hover{color:#3768FA;}";

} // namespace

SearchHorizontalBtnBar::SearchHorizontalBtnBar(SearchPopupCallbacks* callbacks, QWidget* parent)
    : BaseWidget(parent)
    , m_callbacks(callbacks)
    , m_layout(new QHBoxLayout(this))
{
    setFixedHeight(DpiTool::scaleDefault(24));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(DpiTool::scaleDefault(8));
    // The stretch stays last and pushes the buttons to the left; addButton inserts in front of it.
    m_layout->addStretch();
}

// At a scale of 1 and a width of 370, texts of 100, 150 and 60 need buttons of 114, 164 and 74.
// The first two use 122 + 172 = 294, which leaves 370 - 294 - 8 = 68 for the third, so the answer
// is false and the caller opens a new row.
bool SearchHorizontalBtnBar::addButton(const QString& text, int width)
{
    const QFont font = UiUtils::getDefaultFont(12, 50);
    int buttonWidth = UiUtils::getTextWidth(text, font);
    if (buttonWidth <= 0) {
        LOG_ERROR("SearchHorizontalBtnBar getTextWidth btnWidth is error! " << buttonWidth);
        // True, because a further row would not help: false would make the caller append one for
        // nothing.
        return true;
    }
    const int gap = DpiTool::scaleDefault(8);
    const int padding = DpiTool::scaleDefault(14);
    buttonWidth += padding;
    // A keyword wider than the row is cut inside the padding: its text never meets the box.
    const bool cut = width - gap < buttonWidth;
    // With a width of 370, a text of 500 would need 514; the button becomes 362 and its text is
    // elided to 348. Such a button fits only a row that is still unused, where the room is exactly
    // 362.
    if (cut)
        buttonWidth = width - gap;
    const int room = width - m_usedWidth - gap;
    if (room < 1 || room < buttonWidth)
        return false;
    auto* button = new PushButton(this);
    button->setFont(font);
    // The text is shortened for the button only; a click searches for the whole keyword.
    button->setText(cut ? UiUtils::getElidedText(text, font, Qt::ElideRight, buttonWidth - padding) : text);
    button->setProperty(kHistoryKeywordProperty, text);
    button->setToolTip(UiUtils::plainToolTip(text));
    button->setObjectName("HistoryRecord");
    button->setStyleSheet(kKeywordStyle);
    // Tab reaches it; a click leaves the keyboard in the search field.
    button->setFocusPolicy(Qt::TabFocus);
    button->setFixedSize(buttonWidth, DpiTool::scaleDefault(24));
    connect(button, &QPushButton::clicked, this, &SearchHorizontalBtnBar::slotBtnClicked);
    // The count is also the index just before the trailing stretch, so buttons keep the order in
    // which they were added.
    m_layout->insertWidget(m_buttonCount, button);
    ++m_buttonCount;
    m_usedWidth += buttonWidth + gap;
    return true;
}

void SearchHorizontalBtnBar::slotBtnClicked()
{
    // One slot serves all buttons of the row: sender() tells which was clicked, and is null if the
    // slot is called directly.
    auto* button = qobject_cast<PushButton*>(sender());
    if (!button || !m_callbacks || !m_callbacks->historyClicked)
        return;
    m_callbacks->historyClicked(button->property(kHistoryKeywordProperty).toString());
    VORQCore::clickBuryingPoint("Tallo_SearchBox_Recent");
}

SearchHistoryWidget::SearchHistoryWidget(SearchPopupCallbacks* callbacks, QWidget* parent)
    : BaseWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
    , m_callbacks(callbacks)
{
    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    header->setContentsMargins(0, DpiTool::scaleDefault(12), 0, DpiTool::scaleDefault(5));
    auto* title = new QLabel(tr("Recent search"), this);
    title->setObjectName("RecentSearch");
    QFont titleFont = UiUtils::getDefaultFont(12, 50);
    titleFont.setWeight(57);
    title->setFont(titleFont);
    title->setFixedHeight(DpiTool::scaleDefault(16));
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->addWidget(title);
    header->addStretch();
    auto* clear = new PushButton(this);
    clear->setObjectName("ClearHistory");
    clear->setFocusPolicy(Qt::TabFocus);
    clear->setFont(UiUtils::getDefaultFont(12, 50));
    clear->setText(tr("Clear history"));
    clear->setStyleSheet(kClearStyle);
    // As wide as its text in the font in use, whatever the language.
    clear->setFixedSize(UiUtils::getTextWidth(clear->text(), clear->font()) + DpiTool::scaleDefault(4),
                        DpiTool::scaleDefault(16));
    clear->setToolTip(tr("Clear history"));
    std::weak_ptr<WeakFlag> alive = m_alive;
    connect(clear, &QPushButton::clicked, this, [this, alive] {
        if (!alive.lock())
            return;
        VORQCore::clickBuryingPoint("Tallo_SearchBox_Clear");
        // The store is emptied before the signal goes out, because the popup answers the signal by
        // reading the stored keywords again.
        VORQCore::shareInstance()->clearSearchKey();
        emit sigClearHistory();
    });
    header->addWidget(clear);

    BaseWidget* content = nullptr;
    QScrollArea* scroll = SearchPageScroll::make(this, 538, content);
    m_rowsLayout = new QVBoxLayout(content);
    m_rowsLayout->setSpacing(DpiTool::scaleDefault(12));
    m_rowsLayout->setContentsMargins(0, DpiTool::scaleDefault(12), 0, 0);
    m_rowsLayout->addStretch();
    // Set only now that the content has its layout: QScrollArea requires the layout to be in place
    // before setWidget.
    scroll->setWidget(content);
    m_scroll = scroll;

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(DpiTool::scaleDefault(10), 0, DpiTool::scaleDefault(10), 0);
    layout->addLayout(header);
    layout->addWidget(scroll);
}

int SearchHistoryWidget::rowWidth() const
{
    // The rows fill the scroll area's content, which takes the area's width once laid
    // out; the popup's layout is brought up to date first, shown or not. Room for the
    // vertical scroll bar is kept, so that a long list never clips its rows.
    if (QWidget* top = window(); top && top->layout())
        top->layout()->activate();
    // With an area 380 wide, no frame and a bar of 10, rows get 370, whether the bar is showing or
    // not.
    return m_scroll->width() - 2 * m_scroll->frameWidth() - m_scroll->verticalScrollBar()->sizeHint().width();
}

SearchHorizontalBtnBar* SearchHistoryWidget::appendRow()
{
    auto* row = new SearchHorizontalBtnBar(m_callbacks, m_rowsLayout->parentWidget());
    // As in a row, the count is the index before the stretch, which keeps the rows at the top.
    m_rowsLayout->insertWidget(m_rowCount, row);
    ++m_rowCount;
    row->show();
    m_currentRow = row;
    return row;
}

void SearchHistoryWidget::setRecords(const QVector<QString>& keywords)
{
    // takeAt hands over the item but not its widget, so both are deleted. The stretch has no
    // widget, and deleting null does nothing; being removed as well, it is added again below.
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The pointer referred to a row just deleted and must not be offered another keyword.
    m_currentRow = nullptr;
    m_rowCount = 0;
    m_rowsLayout->addStretch();
    const int width = rowWidth();
    for (const QString& keyword : keywords) {
        if (m_currentRow && m_currentRow->addButton(keyword, width))
            continue;
        // Reached for the first keyword and whenever the current row is full. Earlier rows are not
        // tried again, so the order of the keywords is kept.
        appendRow()->addButton(keyword, width);
    }
}

// Appends after the keywords already shown and does not look for a duplicate.
bool SearchHistoryWidget::addRecord(const QString& keyword)
{
    const int width = rowWidth();
    if (m_currentRow && m_currentRow->addButton(keyword, width))
        return true;
    return appendRow()->addButton(keyword, width);
}

} // namespace vorq
