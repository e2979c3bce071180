/*
 * Lays search results out as stacked sections, one per kind, and routes what the agent does in
 * them to the popup. SearchAllWidget::updateSearchResult finds the section by its type id and lets
 * it build its rows, then walks the sections again to settle the separator line and to signal
 * whether one is visible. A section copies the records it shows into tree nodes and deletes the
 * ones it was given, so the caller must not touch those afterwards. Row clicks go through the
 * shared SearchPopupCallbacks, while "show more" travels up as sigShowMore and leaves the page as
 * sigSearch.
 */
#include "SearchAllWidget.h"

#include "SearchDelegate.h"
#include "SearchPageScroll.h"
#include "SearchPopupCallbacks.h"
#include "vorq_base/Logger.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SearchTypes.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace vorq {

namespace {

// This kind gets ten rows in place of three, and no "show more" button even when more were found.
const int kExactMatchKind = 7;

int sectionRowsShown(int typeId)
{
    return typeId == kExactMatchKind ? 10 : 3;
}

} // namespace

// The section starts empty. The callbacks are kept as a bare pointer and read at the time of a
// click, so they may be filled in after construction but must stay alive as long as the rows can
// be clicked.
SearchAllItem::SearchAllItem(SearchPopupCallbacks* callbacks, const QString& title, int typeId, QWidget* parent)
    : BaseWidget(parent)
    , m_callbacks(callbacks)
    , m_typeId(typeId)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(DpiTool::scaleDefault(5));
    layout->setContentsMargins(0, DpiTool::scaleDefault(8), 0, 0);

    auto* header = new QWidget(this);
    header->setFixedHeight(DpiTool::scaleDefault(26));
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setSpacing(0);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    auto* titleLabel = new QLabel(title, header);
    QFont font = UiUtils::getDefaultFont(12, 50);
    font.setWeight(57);
    titleLabel->setFont(font);
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titleLabel->setFixedHeight(DpiTool::scaleDefault(16));
    headerLayout->addWidget(titleLabel);
    headerLayout->addStretch();
    m_showMore = new PushButton(header);
    m_showMore->setObjectName("showMore");
    m_showMore->setText(tr("show more"));
    // Tab reaches it; a click leaves the keyboard in the search field.
    m_showMore->setFocusPolicy(Qt::TabFocus);
    m_showMore->setFont(UiUtils::getDefaultFont(12, 50));
    m_showMore->setStyleSheet("QPushButton{border:none;background:transparent;color:#8C8C8C;padding:0px;"
                              "text-align:right;}QPushButton:hover{color:#3768FA;}");
    m_showMore->setFixedSize(DpiTool::scaleDefault(QSize(71, 22)));
    connect(m_showMore, &QPushButton::clicked, this, [this] { emit sigShowMore(m_typeId); });
    headerLayout->addWidget(m_showMore);
    layout->addWidget(header);

    auto* delegate = new SearchDelegate;
    delegate->setSearchType(typeId);
    connect(delegate, &SearchDelegate::sigItemClicked, this, [this] {
        if (m_callbacks && m_callbacks->itemClicked)
            m_callbacks->itemClicked();
    });
    // The record belongs to whoever receives the signal: it is handed to joinGroup when that is
    // set, and deleted here otherwise so that it does not leak.
    connect(delegate, &SearchDelegate::sigJoinGroup, this, [this](QGroupInfo* info) {
        if (m_callbacks && m_callbacks->joinGroup)
            m_callbacks->joinGroup(info);
        else
            delete info;
    });
    m_tree = new TreeWidget(delegate, this);
    m_tree->setObjectName("searchResultTree");
    // Read under the section's title, as it shows above the rows.
    m_tree->setAccessibleName(title);
    m_tree->setFocusPolicy(Qt::TabFocus);
    m_tree->setFrameShape(QFrame::NoFrame);
    // The section is as high as its rows: nothing to scroll.
    m_tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tree->setFixedHeight(DpiTool::scaleDefault(180));
    m_tree->hide();
    layout->addWidget(m_tree);

    m_line = new QFrame(this);
    m_line->setFrameShape(QFrame::HLine);
    m_line->setStyleSheet("color:#EBF0FF;");
    m_line->setFixedHeight(1);
    layout->addWidget(m_line);
    layout->addStretch();
    // Shown once its kind found something.
    hide();
}

bool SearchAllItem::lineVisible() const
{
    return m_line->isVisibleTo(const_cast<SearchAllItem*>(this));
}

void SearchAllItem::setLineVisible(bool visible)
{
    m_line->setVisible(visible);
}

void SearchAllItem::updateSearchResult(const QVector<QSearchInfo*>& list)
{
    const int most = sectionRowsShown(m_typeId);
    const int count = list.size();
    // Nothing found hides the whole section; the tree keeps its former nodes out of sight until a
    // later result replaces them.
    if (count == 0) {
        hide();
        return;
    }
    const int row = DpiTool::scaleDefault(SearchDelegate::kRowHeight);
    // Five customers (kind 3) give min(5, 3) = 3 rows and "show more"; two give 2 rows without it.
    // Twelve exact matches give 10 rows, still without the button.
    const int treeHeight = std::min(count, most) * row;
    m_tree->setFixedHeight(treeHeight);
    m_tree->show();
    m_showMore->setVisible(count > most && m_typeId != kExactMatchKind);
    m_line->show();
    // The 50 on top of the rows makes room for the 8 top margin, the 26 header, the line and the
    // gaps between them.
    setFixedHeight(treeHeight + DpiTool::scaleDefault(50));
    show();
    QVector<TreeNode*> nodes;
    for (const QSearchInfo* info : list) {
        if (!info)
            continue;
        if (nodes.size() >= most)
            break;
        // The rows outlive this call and the given records do not, so a node gets its own copy;
        // SearchCell later writes changed names and avatars into that copy.
        auto* copy = new QSearchInfo(*info);
        nodes.append(new TreeNode(SearchDelegate::kItemNode, copy->appPin, copy, nullptr));
    }
    m_tree->replaceNodes(nodes, true);
    // Covers the records past the row limit too; deleting a null entry does nothing.
    qDeleteAll(list);
}

SearchAllWidget::SearchAllWidget(SearchPopupCallbacks* callbacks, QWidget* parent)
    : BaseWidget(parent)
    , m_callbacks(callbacks)
{
    BaseWidget* content = nullptr;
    QScrollArea* scroll = SearchPageScroll::make(this, 578, content);
    m_contentLayout = new QVBoxLayout(content);
    m_contentLayout->setSpacing(0);
    m_contentLayout->setContentsMargins(DpiTool::scaleDefault(14), 0, DpiTool::scaleDefault(12), 0);
    // The call order is the drawing order, and updateSearchResult relies on it to find the lowest
    // section.
    addSection(tr("Chat records"), 2);
    addSection(tr("Customer"), 3);
    addSection(tr("Order to match"), 6);
    addSection(tr("Groups"), 4);
    addSection(tr("Organization"), 5);
    addSection(tr("Accurate match"), 7);
    m_contentLayout->addStretch();
    scroll->setWidget(content);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

void SearchAllWidget::addSection(const QString& title, int typeId)
{
    auto* section = new SearchAllItem(m_callbacks, title, typeId, this);
    // Adding it to the layout makes the scrolled page its parent, in place of this widget.
    m_contentLayout->addWidget(section);
    connect(section, &SearchAllItem::sigShowMore, this, &SearchAllWidget::sigSearch);
    m_sections.append(section);
}

SearchAllItem* SearchAllWidget::section(int typeId) const
{
    for (SearchAllItem* section : m_sections) {
        if (section->typeId() == typeId)
            return section;
    }
    return nullptr;
}

void SearchAllWidget::updateSearchResult(int typeId, const QVector<QSearchInfo*>& list)
{
    LOG_DEBUG("update search result " << typeId << ", " << list.size());
    SearchAllItem* target = section(typeId);
    // A type without a section stops here, so no signal goes out for it either.
    if (!target)
        return;
    target->updateSearchResult(list);
    SearchAllItem* last = nullptr;
    // Must follow the section's own update, which may have shown or hidden it and turned its line
    // on. The walk runs from top to bottom, so with kinds 3 and 4 visible the last one kept is 4,
    // and its line goes because no section is drawn below it.
    for (SearchAllItem* each : m_sections) {
        if (each->isVisible())
            last = each;
    }
    if (last)
        last->setLineVisible(false);
    emit sigVisibleChange(last != nullptr);
}

} // namespace vorq
