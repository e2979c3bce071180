/*
 * Switches the search popup between a hint, the recent keywords, the combined result page, a
 * single result list and a no-result message. The typed text and the chosen tab are kept in the
 * private state, and a change of either refreshes the view before a search is started in the core.
 * Results come back through a registered observer, are freed when their keyword or kind no longer
 * matches, and otherwise fill the lists. Callbacks given to the core hold a weak flag, which the
 * destructor expires before it releases anything else.
 */
#include "SearchPopupWidget.h"

#include "SearchAllWidget.h"
#include "SearchDelegate.h"
#include "SearchHistoryWidget.h"
#include "SearchPopupCallbacks.h"
#include "vorq_base/Logger.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SearchTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ElidedLabelEx.h"
#include "vorq_ui_base/NavBars.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace vorq {

namespace {

const int kPopupAllKind = 1;
// Kinds 6 and 7 have no tab: their lists are used only while the current kind is 1, and freed
// otherwise.
const int kPopupOrderKind = 6;
const int kPopupExactKind = 7;
// The content's background; its drop shadow is the shared panel shadow.
const char* const kContentsStyle = "#contentsWidget{background-color:#FFFFFF;border-radius:6px;}";

const char* popupTabEvent(int kind)
{
    switch (kind) {
    case 1:
        return "Tallo_SearchAll_Click";
    case 2:
        return "Tallo_SearchChat_Click";
    case 3:
        return "Tallo_SearchCustomer_Click";
    case 4:
        return "Tallo_SearchGroup_Click";
    case 5:
        return "Tallo_SearchOrg_Click";
    default:
        // Null means that the tab has no event to report; the caller tests for it.
        return nullptr;
    }
}

// A tab of the popup as wide as the design asks, or as its name needs in the font it is
// drawn in: measured again whenever the style, the font or the language changes (the
// application's style sheet sets the font only once the tab is polished in the window).
class TabFit : public QObject
{
public:
    // The tab is made the parent, so the filter lives exactly as long as the tab it points to. The
    // text is kept as a pointer and translated again later, so it has to be a literal or something
    // that lives as long.
    TabFit(QPushButton* tab, const char* text, int designWidth)
        : QObject(tab), m_tab(tab), m_text(text), m_designWidth(designWidth)
    {
        // Drawn inside its contents: no margin of the style's around the name of a narrow tab.
        tab->setStyleSheet(QStringLiteral("padding: 0px;"));
        tab->installEventFilter(this);
        retranslate();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_tab) {
            switch (event->type()) {
            case QEvent::LanguageChange:
                retranslate();
                break;
            case QEvent::Polish:
            case QEvent::StyleChange:
            case QEvent::FontChange:
                fit();
                break;
            default:
                break;
            }
        }
        // The events are only watched: false lets the tab handle them itself.
        return false;
    }

private:
    void retranslate()
    {
        // The names are marked with QT_TR_NOOP inside SearchPopupWidget, so they are looked up in
        // that context. In another one translate would find nothing and return the source text.
        m_tab->setText(QCoreApplication::translate("vorq::SearchPopupWidget", m_text));
        fit();
    }
    void fit()
    {
        // At a scale of 1, a name 52 wide on a tab designed for 40 needs 58 and gets it; a name 30
        // wide needs 36, so the tab stays at 40. Setting the width raises none of the events
        // handled above, so fit does not call itself again.
        const int needed = m_tab->fontMetrics().horizontalAdvance(m_tab->text()) + DpiTool::scaleDefault(6);
        m_tab->setFixedWidth(std::max(DpiTool::scaleDefault(m_designWidth), needed));
    }

    QPushButton* m_tab;
    const char* m_text;
    int m_designWidth;
};

} // namespace

struct SearchPopupWidget::Private
{
    SearchPopupCallbacks* callbacks = nullptr;
    // What addSearchObserver returned; the destructor needs it to take the observer back.
    int observerRegistration = 0;
    QString searchText;
    // 0 until slotNavBarSwitch first runs, then the id of the chosen tab, which is also the kind
    // of result accepted.
    int currentKind = 0;
    // While no text is typed, this chooses between the hint (true) and the recent keywords
    // (false).
    bool historyEmpty = true;
    // Callbacks keep weak pointers to it. This has to stay the only lasting owner, or resetting it
    // would not expire them.
    std::shared_ptr<WeakFlag> alive = std::make_shared<WeakFlag>();
    QVBoxLayout* contentLayout = nullptr;
    SearchFrame* searchFrame = nullptr;
    SearchHistoryWidget* history = nullptr;
    SearchAllWidget* allResults = nullptr;
    // Shared by the hint and the no-result message, so the two can never show together.
    EmptyWidget* emptyWidget = nullptr;
    TreeWidget* resultTree = nullptr;
    HorizontalNavBar* tabBar = nullptr;
    SearchDelegate* delegate = nullptr;
    // The list the keyboard's walk made a row current in.
    QPointer<TreeWidget> walkedList;
};

// Without its own search field the window also refuses the keyboard focus. The searchFrame member
// stays null then, and the methods that use it test for that.
SearchPopupWidget::SearchPopupWidget(SearchPopupCallbacks* callbacks, bool ownSearchFrame, QWidget* parent)
    : AutoHideWidget(parent, Qt::Tool | Qt::FramelessWindowHint |
                                 (ownSearchFrame ? Qt::WindowFlags() : Qt::WindowDoesNotAcceptFocus))
    , d(std::make_unique<Private>())
{
    d->callbacks = callbacks;
    // The shadow is drawn once under the content, not by an effect on it, which would draw it
    // again whole, blur included, for every change of a child, such as a result list arriving.
    // Without translucency the margin the shadow falls in would come out black: the
    // contents fill the window then.
    const bool translucent = BorderUtils::takeTranslucency(this);
    auto* outer = new QGridLayout(this);
    outer->setSpacing(0);
    const int margin = translucent ? DpiTool::scaleDefault(8) : 0;
    outer->setContentsMargins(margin, margin, margin, margin);
    auto* contents = new BaseWidget(this);
    contents->setObjectName("contentsWidget");
    contents->setStyleSheet(kContentsStyle);
    outer->addWidget(contents, 0, 0);
    if (translucent)
        BorderUtils::setPanelShadow(contents, 40, 10);
    d->contentLayout = new QVBoxLayout(contents);
    d->contentLayout->setSpacing(0);
    d->contentLayout->setContentsMargins(DpiTool::scaleDefault(2), DpiTool::scaleDefault(2), DpiTool::scaleDefault(2),
                                         DpiTool::scaleDefault(5));
    // initUi adds everything to contentLayout and takes its parent as the parent of the pages, so
    // the layout has to be installed on the contents by now.
    initUi(ownSearchFrame);
    setFixedSize(DpiTool::scaleDefault(QSize(400, 618)));
}

SearchPopupWidget::~SearchPopupWidget()
{
    // The flag expires first, so that a callback arriving from here on finds it gone before it
    // could reach the callbacks deleted next.
    d->alive.reset();
    delete d->callbacks;
    d->callbacks = nullptr;
    VORQCore::shareInstance()->removeSearchObserver(d->observerRegistration);
}

// Widgets are added from top to bottom as they appear: search field, tabs, single list, combined
// page, history, empty widget. The first view update comes after all of them are made, because
// updateView touches every page.
void SearchPopupWidget::initUi(bool ownSearchFrame)
{
    QWidget* contents = d->contentLayout->parentWidget();
    if (ownSearchFrame) {
        auto* frameLayout = new QVBoxLayout;
        frameLayout->setSpacing(0);
        frameLayout->setContentsMargins(DpiTool::scaleDefault(15), DpiTool::scaleDefault(20),
                                        DpiTool::scaleDefault(15), DpiTool::scaleDefault(15));
        d->searchFrame = new SearchFrame(contents);
        d->searchFrame->setObjectName("SearchFrame");
        d->searchFrame->setFixedHeight(DpiTool::scaleDefault(32));
        d->searchFrame->setPlaceholderText(tr("search"));
        connect(d->searchFrame, &SearchFrame::sigTextChanged, this, &SearchPopupWidget::slotSearchTextChanged);
        frameLayout->addWidget(d->searchFrame);
        d->contentLayout->addLayout(frameLayout);
    }

    d->tabBar = new HorizontalNavBar(contents);
    d->tabBar->setShowBottomLine(false);
    d->tabBar->setFixedHeight(DpiTool::scaleDefault(40));
    d->tabBar->setSpacing(DpiTool::scaleDefault(10));
    d->tabBar->setContentsMargins(DpiTool::scaleDefault(2), 0, DpiTool::scaleDefault(2), 0);
    d->tabBar->setCheckedLineWidth(DpiTool::scaleDefault(30));
    // The id is both the button's id in the bar and the kind passed to the search, so the two
    // numberings must stay equal. The width is the least one, in design pixels.
    const struct
    {
        const char* text;
        int width;
        int id;
    } tabs[] = {{QT_TR_NOOP("all"), 40, 1},
                {QT_TR_NOOP("chat records"), 70, 2},
                {QT_TR_NOOP("customer"), 40, 3},
                {QT_TR_NOOP("groups"), 40, 4},
                {QT_TR_NOOP("organization"), 70, 5}};
    for (const auto& tab : tabs) {
        auto* button = new PushButton(d->tabBar);
        button->setFont(UiUtils::getDefaultFont(14, 57));
        // Tab reaches it; a click leaves the keyboard in the search field.
        button->setFocusPolicy(Qt::TabFocus);
        new TabFit(button, tab.text, tab.width);
        d->tabBar->addButton(button, tab.id);
    }
    d->tabBar->addHorStretch();
    connect(d->tabBar, &HorizontalNavBar::sigButtonClicked, this, &SearchPopupWidget::slotNavBarSwitch);
    d->contentLayout->addWidget(d->tabBar);

    d->delegate = new SearchDelegate;
    std::weak_ptr<WeakFlag> alive = d->alive;
    connect(d->delegate, &SearchDelegate::sigItemClicked, this, [this, alive] {
        if (alive.lock() && d->callbacks && d->callbacks->itemClicked)
            d->callbacks->itemClicked();
    });
    // This connection makes the delegate hand over the group record instead of deleting it, so
    // each path here has to pass it on or delete it.
    connect(d->delegate, &SearchDelegate::sigJoinGroup, this, [this, alive](QGroupInfo* info) {
        if (alive.lock() && d->callbacks && d->callbacks->joinGroup)
            d->callbacks->joinGroup(info);
        else
            delete info;
    });
    d->resultTree = new TreeWidget(d->delegate, contents);
    d->resultTree->setObjectName("searchResultTree");
    d->resultTree->setFocusPolicy(Qt::TabFocus);
    d->resultTree->setFrameShape(QFrame::NoFrame);
    // Every result row is as high as the others: the view need not ask each of 500 rows.
    d->resultTree->setUniformRowHeights(true);
    d->resultTree->hide();
    d->contentLayout->addWidget(d->resultTree);

    d->allResults = new SearchAllWidget(d->callbacks, contents);
    d->allResults->hide();
    connect(d->allResults, &SearchAllWidget::sigSearch, this, &SearchPopupWidget::slotSearchSeeMore);
    connect(d->allResults, &SearchAllWidget::sigVisibleChange, this, &SearchPopupWidget::slotSearchAllVisible);
    d->contentLayout->addWidget(d->allResults);

    d->history = new SearchHistoryWidget(d->callbacks, contents);
    d->history->hide();
    d->contentLayout->addWidget(d->history);

    initEmptyWidget();
    showSearchTips(true);
    // Queued, so the keywords are read only after the view change that sent the signal has
    // finished. The rows are measured against the laid out popup, which should have its final face
    // by then.
    connect(this, &SearchPopupWidget::sigHistoryRecords, this, &SearchPopupWidget::slotUpdateHistoryRecords,
            Qt::QueuedConnection);
    d->tabBar->setChecked(kPopupAllKind);
    connect(d->history, &SearchHistoryWidget::sigClearHistory, this, &SearchPopupWidget::slotResetHistory);
    slotResetHistory();
    // Registered last: a result can then only meet a popup whose widgets all exist.
    registerObserver();
}

// Made without a text, since showSearchTips and showSearchEmpty each set their own when they show
// it.
void SearchPopupWidget::initEmptyWidget()
{
    d->emptyWidget
        = new EmptyWidget(QString(), 154, QStringLiteral(":/png/base/no_result.png"), d->contentLayout->parentWidget());
    d->emptyWidget->layout()->setSpacing(DpiTool::scaleDefault(13));
    d->contentLayout->addWidget(d->emptyWidget);
    d->emptyWidget->hide();
}

void SearchPopupWidget::registerObserver()
{
    auto* observer = new QSearchObserver;
    std::weak_ptr<WeakFlag> alive = d->alive;
    // Makes the handler for one kind: forward(3) gives a function that calls onSearchResult(3,
    // list). The records come with the list, so whoever receives it must free them or pass them
    // on.
    const auto forward = [this, alive](int kind) {
        return [this, alive, kind](const QVector<QSearchInfo*>& list) {
            // The popup is gone, but the records still have to be freed; nothing else of the
            // object may be used here.
            if (!alive.lock()) {
                qDeleteAll(list);
                return;
            }
            onSearchResult(kind, list);
        };
    };
    observer->messageResult = forward(2);
    observer->customerResult = forward(3);
    observer->orderResult = forward(kPopupOrderKind);
    observer->groupResult = forward(4);
    observer->mateResult = forward(5);
    observer->preciseResult = forward(kPopupExactKind);
    d->observerRegistration = VORQCore::shareInstance()->addSearchObserver(observer);
}

void SearchPopupWidget::adjustForDpi()
{
    setFixedSize(DpiTool::scaleDefault(QSize(400, 618)));
}

QString SearchPopupWidget::getSearchText() const
{
    return d->searchFrame ? d->searchFrame->getSearchText() : QString();
}

void SearchPopupWidget::setSearchText(const QString& text)
{
    if (d->searchFrame)
        d->searchFrame->setSearchText(text);
}

// Adds to the page only; the core's stored keywords are not written here. False means that the
// text was empty or that no button could be placed.
bool SearchPopupWidget::addHistoryRecord(const QString& text)
{
    if (text.isEmpty())
        return false;
    if (!d->history)
        return true;
    d->historyEmpty = false;
    return d->history->addRecord(text);
}

void SearchPopupWidget::setHistoryRecords(const QVector<QString>& keywords)
{
    // An empty list is ignored: the rows shown and historyEmpty stay as they were.
    if (keywords.isEmpty() || !d->history)
        return;
    d->historyEmpty = false;
    d->history->setRecords(keywords);
}

// Changes the row layout and shows the list, but leaves currentKind alone, and it is currentKind
// that decides which results are accepted.
void SearchPopupWidget::setSearchType(int kind)
{
    d->delegate->setSearchType(kind);
    d->resultTree->show();
}

void SearchPopupWidget::setHistoryVisible(bool visible)
{
    if (!d->history)
        return;
    d->history->setVisible(visible);
    d->tabBar->setVisible(!visible);
    // With true this ends in slotUpdateHistoryRecords, which reads the stored keywords again and
    // rebuilds the rows.
    emit sigHistoryRecords(visible);
}

void SearchPopupWidget::setResultTreeVisible(bool visible)
{
    d->resultTree->setVisible(visible);
}

void SearchPopupWidget::updateTabBarVisible()
{
    d->tabBar->setVisible(!d->searchText.isEmpty());
}

int SearchPopupWidget::currentKind() const
{
    return d->currentKind;
}

namespace {

// The result lists shown, in the order drawn.
QVector<TreeWidget*> shownLists(SearchAllWidget* all, TreeWidget* single)
{
    // Hidden and empty lists are left out, so each list returned gives walkResults at least one
    // row to stand on.
    QVector<TreeWidget*> lists;
    if (all->isVisible()) {
        for (SearchAllItem* section : all->sections())
            if (section->isVisible() && section->resultTree()->isVisible() && section->resultTree()->nodeCount() > 0)
                lists << section->resultTree();
    } else if (single->isVisible() && single->nodeCount() > 0) {
        lists << single;
    }
    return lists;
}

} // namespace

// Treats all shown lists as one run of rows. With lists of 3 and 2 rows the positions are 0 to 4;
// a step of 1 from position 2 leads to 3, the first row of the second list. False means that there
// is no row to go to.
bool SearchPopupWidget::walkResults(int step)
{
    const QVector<TreeWidget*> lists = shownLists(d->allResults, d->resultTree);
    // Every row of every list, the one current first found.
    QVector<QPair<TreeWidget*, int>> rows;
    int at = -1;
    for (TreeWidget* list : lists)
        for (int row = 0; row < list->nodeCount(); ++row) {
            // Only the list walked last counts, because another list may still have a current row
            // of its own, for instance from a click.
            if (list->currentNode() == list->node(row) && list == d->walkedList.data())
                at = rows.size();
            rows.append({list, row});
        }
    if (rows.isEmpty())
        return false;
    // Clamping stops the walk at both ends: position 4 of 0 to 4 with a step of 1 stays at 4. With
    // no current row, either direction begins at 0, since the -1 is clamped as well.
    const int next = std::clamp(at < 0 ? (step > 0 ? 0 : -1) : at + step, 0, int(rows.size()) - 1);
    // Clearing the selection model drops both selection and current row, so a single row is marked
    // across all lists.
    for (TreeWidget* list : lists)
        if (list != rows[next].first && list->selectionModel())
            list->selectionModel()->clear();
    TreeWidget* list = rows[next].first;
    list->setCurrentNode(list->node(rows[next].second));
    d->walkedList = list;
    // The sections of the combined page sit in an outer scroll area, which has to be moved to
    // bring the list into view.
    if (auto* scroll = d->allResults->findChild<QScrollArea*>(); scroll && d->allResults->isVisible())
        scroll->ensureWidgetVisible(list, 0, 0);
    return true;
}

// False when there is nothing to open: no walk yet, the list destroyed (the QPointer is null then)
// or hidden, or no current row left in it.
bool SearchPopupWidget::openWalkedResult()
{
    TreeWidget* list = d->walkedList.data();
    if (!list || !list->isVisible() || !list->currentIndex().isValid())
        return false;
    list->activate(list->currentIndex());
    return true;
}

SearchFrame* SearchPopupWidget::searchFrame() const
{
    // Null in a popup made without its own search field.
    return d->searchFrame;
}

HorizontalNavBar* SearchPopupWidget::tabBar() const
{
    return d->tabBar;
}

SearchAllWidget* SearchPopupWidget::allResults() const
{
    return d->allResults;
}

SearchHistoryWidget* SearchPopupWidget::history() const
{
    return d->history;
}

TreeWidget* SearchPopupWidget::resultTree() const
{
    return d->resultTree;
}

QWidget* SearchPopupWidget::emptyWidget() const
{
    return d->emptyWidget;
}

QString SearchPopupWidget::emptyText() const
{
    return d->emptyWidget->text();
}

void SearchPopupWidget::startSearch()
{
    const auto core = VORQCore::shareInstance();
    const std::string text = d->searchText.toStdString();
    core->search(d->currentKind, text);
    // The combined page also asks for exact matches, which arrive separately as kind 7.
    if (d->currentKind == kPopupAllKind)
        core->preciseSearch(text);
}

// The kind is stored before the search starts, since onSearchResult compares incoming lists with
// it, and the delegate learns it before new rows are created. The list shown here is hidden again
// by updateView when no text is typed.
void SearchPopupWidget::slotNavBarSwitch(int btnID)
{
    d->currentKind = btnID;
    if (btnID != kPopupAllKind) {
        d->delegate->setSearchType(btnID);
        d->resultTree->show();
    }
    updateView();
    if (d->searchText.isEmpty())
        return;
    startSearch();
    if (const char* event = popupTabEvent(btnID))
        VORQCore::clickBuryingPoint(event);
}

void SearchPopupWidget::slotSearchTextChanged(QString strSearchText)
{
    // Stored before the search is started, because results are accepted only if their keyword
    // equals this text.
    d->searchText = strSearchText;
    updateView();
    startSearch();
}

// Picks the face from three values. Without text it is the hint when historyEmpty is true and the
// recent keywords otherwise; with text it is the combined page for kind 1 and the single list for,
// say, kind 3.
void SearchPopupWidget::updateView()
{
    const bool empty = d->searchText.isEmpty();
    showSearchTips(empty && d->historyEmpty);
    const bool historyShown = empty && !d->historyEmpty;
    if (d->history) {
        d->history->setVisible(historyShown);
        d->tabBar->setVisible(!historyShown);
        emit sigHistoryRecords(historyShown);
    }
    showSearchAllWidget(!empty && d->currentKind == kPopupAllKind);
    d->resultTree->setVisible(!empty && d->currentKind != kPopupAllKind);
    // This has the last word on the tab bar: it shows only with text, even if the history branch
    // above has just made it visible for the hint.
    d->tabBar->setVisible(!empty);
    showSearchEmpty(false);
}

// Takes over the records: every path frees them or hands them to a list. An empty list has no
// keyword to compare and goes on to the checks of the kind.
void SearchPopupWidget::onSearchResult(int kind, const QVector<QSearchInfo*>& list)
{
    // A list for another keyword than the one now typed belongs to an older search.
    if (!list.isEmpty() && list.first() && list.first()->keyword != d->searchText) {
        qDeleteAll(list);
        return;
    }
    if (d->currentKind == kPopupAllKind) {
        QVector<QSearchInfo*> shown = list;
        // The combined page shows one order match: of five, the last four are deleted. They go
        // before the resize, which would only drop the pointers.
        if (kind == kPopupOrderKind && shown.size() > 1) {
            qDeleteAll(shown.begin() + 1, shown.end());
            shown.resize(1);
        }
        // An empty list does not switch the face here; that is left to slotSearchAllVisible, which
        // follows the page's own signal.
        if (!shown.isEmpty() && !d->searchText.isEmpty()) {
            showSearchAllWidget(true);
            showSearchEmpty(false);
        }
        d->allResults->updateSearchResult(kind, shown);
        return;
    }
    // Tabs 2 to 5 show their own kind only: a late list of another tab or of the
    // all-results page never replaces the rows.
    if (kind != d->currentKind) {
        qDeleteAll(list);
        return;
    }
    showSearchEmpty(list.isEmpty());
    d->resultTree->setVisible(!list.isEmpty());
    QVector<TreeNode*> nodes;
    nodes.reserve(list.size());
    for (QSearchInfo* info : list) {
        // The record becomes the node's data and is freed through SearchDelegate::releaseNodeData
        // from then on. A null entry gets no row.
        if (info)
            nodes.append(new TreeNode(SearchDelegate::kItemNode, info->appPin, info, nullptr));
    }
    // Also done for an empty list, so that rows of the previous search do not remain in the hidden
    // tree.
    d->resultTree->replaceNodes(nodes, true);
}

void SearchPopupWidget::slotSearchAllVisible(bool bVisible)
{
    // Without text the hint or the history is on show, and a late signal from the page must not
    // cover it.
    if (d->searchText.isEmpty())
        return;
    // The page and the no-result message get opposite values, so one of them is always shown.
    showSearchAllWidget(bVisible);
    showSearchEmpty(!bVisible);
}

void SearchPopupWidget::slotSearchSeeMore(int btnID)
{
    d->tabBar->setChecked(btnID);
}

void SearchPopupWidget::slotUpdateHistoryRecords(bool visible)
{
    if (!visible)
        return;
    std::weak_ptr<WeakFlag> alive = d->alive;
    VORQCore::shareInstance()->allSearchKey([this, alive](const QVector<QString>& keys) {
        // An empty answer keeps the present rows and flag; slotResetHistory is what turns the flag
        // back to true.
        if (!alive.lock() || keys.isEmpty())
            return;
        d->historyEmpty = false;
        if (d->history)
            d->history->setRecords(keys);
    });
}

// Updates the flag, not the rows. If keywords exist and no text is typed, updateView sends
// sigHistoryRecords(true), and the queued slot reads the keywords once more to fill the page.
// After clearing, the empty answer leads to the hint instead.
void SearchPopupWidget::slotResetHistory()
{
    std::weak_ptr<WeakFlag> alive = d->alive;
    VORQCore::shareInstance()->allSearchKey([this, alive](const QVector<QString>& keys) {
        if (!alive.lock())
            return;
        d->historyEmpty = keys.isEmpty();
        updateView();
    });
}

void SearchPopupWidget::showSearchTips(bool show)
{
    if (show)
        d->emptyWidget->setText(tr("You can search for historical users, groups, and chat records."));
    d->emptyWidget->setVisible(show);
    d->tabBar->setVisible(!d->searchText.isEmpty());
}

void SearchPopupWidget::showSearchEmpty(bool show)
{
    // Without text the empty widget belongs to the hint. updateView calls showSearchTips first and
    // this method last, so going on here would hide the hint just shown.
    if (d->searchText.isEmpty())
        return;
    // The search text stays out of the log: its length only.
    LOG_DEBUG("show search empty " << (show ? 1 : 0) << ", text length " << d->searchText.size());
    if (show)
        d->emptyWidget->setText(tr("Sorry, I can't find relevant search results"));
    d->emptyWidget->setVisible(show);
    d->tabBar->setVisible(!d->searchText.isEmpty());
}

void SearchPopupWidget::showSearchAllWidget(bool show)
{
    LOG_DEBUG("show search all " << (show ? 1 : 0) << ", text length " << d->searchText.size());
    d->allResults->setVisible(show);
}

// Only asks for closing, through the signal, and does not hide the popup itself. Without its own
// search field nothing is sent.
void SearchPopupWidget::closeSelf()
{
    if (d->searchFrame)
        emit sigClose();
}

} // namespace vorq
