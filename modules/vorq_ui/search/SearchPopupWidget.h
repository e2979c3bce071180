#pragma once

#include "vorq_ui_base/AutoHideWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <QString>
#include <QVector>

#include <memory>

class QSearchInfo;

namespace vorq {

class HorizontalNavBar;
class SearchAllWidget;
class SearchDelegate;
class SearchFrame;
class SearchHistoryWidget;
class TreeWidget;
struct SearchPopupCallbacks;

// The global search: a frameless tool window with a hint, the recent keywords, the
// all-results page or one result list of a kind (tabs 1 all, 2 chat records, 3 customers,
// 4 groups, 5 organisation). Its own search box, or the host's text through
// slotSearchTextChanged, starts the core's searches; results come through the one search
// observer the popup registers. Takes the callbacks over.
class VORQ_UI_EXPORT SearchPopupWidget : public AutoHideWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    SearchPopupWidget(SearchPopupCallbacks* callbacks, bool ownSearchFrame, QWidget* parent = nullptr);
    ~SearchPopupWidget() override;

    QString getSearchText() const;
    void setSearchText(const QString& text);
    bool addHistoryRecord(const QString& text);
    void setHistoryRecords(const QVector<QString>& keywords);
    void setSearchType(int kind);
    void setHistoryVisible(bool visible);
    void setResultTreeVisible(bool visible);
    void updateTabBarVisible();
    void adjustForDpi() override;

    // A result list of the kind as the core's observer hands it over (2 to 7); takes the
    // records.
    void onSearchResult(int kind, const QVector<QSearchInfo*>& list);

    int currentKind() const;
    // The keyboard's walk of the results from the host's box, for a popup that never takes
    // the keyboard: the next (step 1) or previous (-1) result row of the lists shown, in the
    // order drawn, made current; whether a row is current after it.
    bool walkResults(int step);
    // Opens the row the walk is on as its click does; false when it is on none.
    bool openWalkedResult();
    // The parts, for the hosts' and the tests' eyes.
    SearchFrame* searchFrame() const;
    HorizontalNavBar* tabBar() const;
    SearchAllWidget* allResults() const;
    SearchHistoryWidget* history() const;
    TreeWidget* resultTree() const;
    QWidget* emptyWidget() const;
    QString emptyText() const;

signals:
    void sigHistoryRecords(bool visible);
    void sigClose();

public slots:
    void slotSearchTextChanged(QString strSearchText);

protected slots:
    void slotNavBarSwitch(int btnID);
    void slotUpdateHistoryRecords(bool visible);
    void slotSearchSeeMore(int btnID);
    void slotResetHistory();
    void slotSearchAllVisible(bool bVisible);

protected:
    void closeSelf() override;

private:
    struct Private;

    void initUi(bool ownSearchFrame);
    void initEmptyWidget();
    void registerObserver();
    void startSearch();
    void updateView();
    void showSearchTips(bool show);
    void showSearchAllWidget(bool show);
    void showSearchEmpty(bool show);

    std::unique_ptr<Private> d;
};

} // namespace vorq
