// The tray's message list over 500 unread customer sessions (the core logged in on the
// stand-in): opened to its first paint and scrolled from top to bottom a page at a time,
// beside a QListView over a QStandardItemModel with the same rows and row height. Goal:
// within 1.5x. And the waiting badge over 100,000 waits beside a bare QString::number of
// the same values. Goal: within 3x.
// Run: vorq_ui_bench --benchmark_filter='TrayList|BareList|NoReplyBadge|BareNumber'

#include "common/UiWorkbench.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_ui/tray/NoReplyBadge.h"
#include "vorq_ui/tray/TrayMessageListDialog.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QListView>
#include <QScrollBar>
#include <QStandardItemModel>

#include <memory>
#include <vector>

// A namespace of its own: the sources are compiled in batches.
namespace traybench {

const int kSessions = 500;
const int kBadgeCalls = 100000;

std::vector<std::unique_ptr<QSessionInfo>> sessions()
{
    std::vector<std::unique_ptr<QSessionInfo>> out;
    const u64 now = TimeCorrector::currentTimestamp();
    for (int i = 0; i < kSessions; ++i) {
        auto session = std::make_unique<QSessionInfo>();
        session->sessionType = QSessionInfo::TypeConsultation;
        session->sessionID = QStringLiteral("bench-session-%1").arg(i);
        session->appID = QStringLiteral("bsc.customer");
        session->pin = QStringLiteral("bench-buyer-%1").arg(i);
        session->unreadCount = 1 + i % 9;
        session->lastMsg = QStringLiteral(R"({"type": 1, "texts": [{"type": 1, "content": "Question %1"}]})").arg(i);
        session->noReplyTime = now - static_cast<u64>(i % 700) * 1000;
        out.push_back(std::move(session));
    }
    return out;
}

// Paints the view at once, then a page at a time down to the end.
void paintAndScroll(QAbstractScrollArea* view)
{
    view->viewport()->repaint();
    QScrollBar* bar = view->verticalScrollBar();
    for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
        bar->setValue(value);
        view->viewport()->repaint();
    }
}

void TrayList(benchmark::State& state)
{
    if (!testsupport::startUiWorkbench().error.empty()) {
        state.SkipWithError("the workbench did not start");
        return;
    }
    const auto owned = sessions();
    std::vector<QSessionInfo*> pointers;
    for (const auto& session : owned)
        pointers.push_back(session.get());
    for (auto _ : state) {
        vorq::TrayMessageListDialog* list =
            vorq::TrayMessageListDialog::showMessageList(QStringLiteral("Agent01"), pointers, nullptr);
        paintAndScroll(list->tree());
        state.PauseTiming();
        vorq::TrayMessageListDialog::closeMessageList();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(TrayList)->Unit(benchmark::kMillisecond);

void BareList(benchmark::State& state)
{
    const auto owned = sessions();
    for (auto _ : state) {
        QStandardItemModel model;
        for (const auto& session : owned) {
            auto* item = new QStandardItem(session->pin);
            item->setSizeHint(QSize(vorq::DpiTool::scaleDefault(416), vorq::DpiTool::scaleDefault(76)));
            model.appendRow(item);
        }
        QListView view;
        view.setUniformItemSizes(true);
        view.setModel(&model);
        view.setFixedSize(vorq::DpiTool::scaleDefault(QSize(416, 380)));
        view.show();
        paintAndScroll(&view);
    }
}
BENCHMARK(BareList)->Unit(benchmark::kMillisecond);

void NoReplyBadge(benchmark::State& state)
{
    const qint64 now = 1766140000000;
    for (auto _ : state) {
        for (int i = 0; i < kBadgeCalls; ++i)
            benchmark::DoNotOptimize(vorq::noReplyBadge(vorq::NoReplyBadgeStyle::TrayMessage, now - (i % 900) * 1000, now));
    }
}
BENCHMARK(NoReplyBadge)->Unit(benchmark::kMillisecond);

void BareNumber(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < kBadgeCalls; ++i)
            benchmark::DoNotOptimize(QString::number(i % 900));
    }
}
BENCHMARK(BareNumber)->Unit(benchmark::kMillisecond);

} // namespace traybench
