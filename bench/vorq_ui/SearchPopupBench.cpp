// 500 results of one kind delivered to the search popup, painted and scrolled top to
// bottom one row per frame, beside a bare QListView over a QStandardItemModel of the same
// 500 rows whose QStyledItemDelegate paints the same texts. Goal: delivery-to-painted
// within 2x of the bare view, no frame of the scroll over 16 ms (counter max_frame_ms),
// and group rows bound during the scroll asking the group server at most once per group
// (counter max_group_requests). Run: build/bin/vorq_ui_bench --benchmark_filter=Search
#include "common/UiWorkbench.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/SearchTypes.h"
#include "vorq_ui/search/SearchPopupCallbacks.h"
#include "vorq_ui/search/SearchPopupWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/NavBars.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace {

// 500 results over 50 groups put ten rows on a group, so asking once per row would show up as ten
// requests for it.
const int kResults = 500;
const int kGroups = 50;

QString titleOf(int i)
{
    // A single arg() fills both %1 markers: 7 gives "buyer-kw7(Customer kw number 7)". The popup's
    // customer rows and the bare list both take their text from here, so they draw equal strings.
    return QStringLiteral("buyer-kw%1(Customer kw number %1)").arg(i);
}

// Allocates new records at each call, because runPopup gives a list to a new popup in each
// iteration. The sessionType of 4 is separate from the popup's kind, which is 3 for this list.
QVector<QSearchInfo*> customerResults()
{
    QVector<QSearchInfo*> list;
    for (int i = 0; i < kResults; ++i) {
        auto* info = new QSearchInfo;
        info->sessionType = 4;
        info->app = QStringLiteral("im.customer");
        info->pin = QStringLiteral("buyer-kw%1").arg(i);
        info->appPin = info->pin + QStringLiteral(":im.customer");
        info->showName = titleOf(i);
        info->keyword = QStringLiteral("kw");
        list.append(info);
    }
    return list;
}

QVector<QSearchInfo*> groupResults()
{
    QVector<QSearchInfo*> list;
    for (int i = 0; i < kResults; ++i) {
        auto* info = new QSearchInfo;
        info->sessionType = 2;
        info->ownerType = 1;
        info->groupFlag = 3;
        // The pin repeats every 50 rows while appPin stays unique: rows 7, 57 and 107 are separate
        // results that all refer to bench-g7. These pins must match the gids that runPopup scripts
        // into the server.
        info->pin = QStringLiteral("bench-g%1").arg(i % kGroups);
        info->appPin = QStringLiteral("row%1").arg(i);
        info->showName = QStringLiteral("Bench kw group %1").arg(i % kGroups);
        info->keyword = QStringLiteral("kw");
        list.append(info);
    }
    return list;
}

void pumpSearchEvents(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // Keeps handling events until the time is up, even when none are waiting, so timers and
    // replies that come due meanwhile are served. One slow event can make it overrun.
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Scrolls the view from top to bottom one row per frame, painting each; answers the
// longest frame in milliseconds.
double scrollFrames(QAbstractItemView& view, int step)
{
    double longest = 0;
    QScrollBar* bar = view.verticalScrollBar();
    // The step must be above zero or the loop would not end. A view that fits without scrolling
    // has a maximum of 0 and still gets one frame.
    for (int pos = 0; pos <= bar->maximum(); pos += step) {
        QElapsedTimer frame;
        frame.start();
        bar->setValue(pos);
        // repaint() draws before it returns, which puts the paint inside the frame's time;
        // update() would only queue it.
        view.viewport()->repaint();
        longest = std::max(longest, frame.nsecsElapsed() / 1e6);
    }
    return longest;
}

// The popup on the tab of the kind, the keyword typed and the core's own answer come and
// gone, so that only the delivered list is shown.
std::unique_ptr<vorq::SearchPopupWidget> popupOnTab(int kind)
{
    auto popup = std::make_unique<vorq::SearchPopupWidget>(new vorq::SearchPopupCallbacks, false);
    popup->show();
    popup->tabBar()->setChecked(kind);
    popup->slotSearchTextChanged(QStringLiteral("kw"));
    // A fixed wait rather than a condition. It runs before runPopup starts its timer, so it does
    // not count in the result.
    pumpSearchEvents(300);
    return popup;
}

// Times the delivery of a list and the first repaint after it, in a new popup per iteration. The
// scroll is measured apart, as the longest frame over all iterations. Kind 4 also scripts the
// groups into the server beforehand and counts the group requests afterwards.
void runPopup(benchmark::State& state, int kind, const std::function<QVector<QSearchInfo*>()>& make)
{
    testsupport::UiWorkbench& workbench = testsupport::startUiWorkbench();
    if (!workbench.error.empty()) {
        state.SkipWithError(workbench.error.c_str());
        return;
    }
    if (kind == 4) {
        Json::Value script(Json::objectValue);
        script["clear"] = true;
        for (int g = 0; g < kGroups; ++g) {
            Json::Value group(Json::objectValue);
            group["gid"] = "bench-g" + std::to_string(g);
            group["name"] = "Bench kw group " + std::to_string(g);
            group["gVer"] = 1;
            script["groups"].append(group);
        }
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = JSONUtils::stringFromJSON(script);
        workbench.server.answerAs("/group/script", exchange);
    }
    // Packets already received are skipped by starting the count from this index.
    const std::size_t before = workbench.server.receivedCount();
    double longest = 0;
    for (auto _ : state) {
        auto popup = popupOnTab(kind);
        // Made before the timer starts, so allocating the records is not timed.
        QVector<QSearchInfo*> list = make();
        QElapsedTimer timer;
        timer.start();
        popup->onSearchResult(kind, list);
        popup->resultTree()->viewport()->repaint();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        longest = std::max(longest, scrollFrames(*popup->resultTree(), vorq::DpiTool::scaleDefault(60)));
        // Gives requests caused by the scroll time to reach the server before the popup is
        // destroyed and the packets are counted.
        pumpSearchEvents(200);
    }
    state.counters["max_frame_ms"] = longest;
    if (kind == 4) {
        // Counts requests per gid over all iterations together, so a group asked for again by a
        // later popup counts as two. Packets asking for g0 and g1, then g1 again, give a most of 2
        // and 2 groups asked. If nothing was asked, both counters are 0.
        std::map<std::string, int> asked;
        const std::vector<Json::Value> packets = workbench.server.received();
        for (std::size_t i = before; i < packets.size(); ++i) {
            if (packets[i]["type"].asString() != "group_get")
                continue;
            for (const Json::Value& gid : packets[i]["body"]["gids"])
                ++asked[gid.asString()];
        }
        int most = 0;
        for (const auto& entry : asked)
            most = std::max(most, entry.second);
        state.counters["max_group_requests"] = most;
        state.counters["groups_asked"] = double(asked.size());
    }
}

void BM_SearchPopupCustomers(benchmark::State& state)
{
    runPopup(state, 3, customerResults);
}
// Manual time makes the library use the value from SetIterationTime. The count is fixed because an
// iteration also spends at least 500 ms in untimed waits, which the library would not see when
// choosing a count itself.
BENCHMARK(BM_SearchPopupCustomers)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SearchPopupGroups(benchmark::State& state)
{
    runPopup(state, 4, groupResults);
}
BENCHMARK(BM_SearchPopupGroups)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Two lines of text per row, as the search rows show them.
class BareRowDelegate : public QStyledItemDelegate
{
public:
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), vorq::DpiTool::scaleDefault(60));
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->fillRect(option.rect, Qt::white);
        // At a scale of 1, a row of 380 x 60 leaves a title area of 312 x 16.
        const QRect title = option.rect.adjusted(vorq::DpiTool::scaleDefault(60), vorq::DpiTool::scaleDefault(22),
                                                 -vorq::DpiTool::scaleDefault(8), -vorq::DpiTool::scaleDefault(22));
        const QString text = option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, title.width());
        painter->drawText(title, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
};

void BM_SearchBareListView(benchmark::State& state)
{
    double longest = 0;
    for (auto _ : state) {
        QListView view;
        view.resize(vorq::DpiTool::scaleDefault(QSize(380, 520)));
        BareRowDelegate delegate;
        view.setItemDelegate(&delegate);
        view.setUniformItemSizes(true);
        view.show();
        pumpSearchEvents(50);
        QElapsedTimer timer;
        timer.start();
        // Filling the model is part of the timed delivery here. It is attached once full, so the
        // view lays out the rows in one go instead of reacting to 500 insertions.
        QStandardItemModel model;
        for (int i = 0; i < kResults; ++i)
            model.appendRow(new QStandardItem(titleOf(i)));
        view.setModel(&model);
        view.viewport()->repaint();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        longest = std::max(longest, scrollFrames(view, vorq::DpiTool::scaleDefault(60)));
        // The model goes out of scope before the view does, so it is detached first.
        view.setModel(nullptr);
    }
    state.counters["max_frame_ms"] = longest;
}
BENCHMARK(BM_SearchBareListView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
