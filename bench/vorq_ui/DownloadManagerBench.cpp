// The download manager fed a report of 1,000 records (a quarter of them pictures with
// thumbnails from 20 files) over the core logged in on the stand-in, then scrolled from
// top to bottom a page at a time, beside a bare QListView over a QStandardItemModel with
// the same rows (name and state text) filled and scrolled the same way. Goal: within 2x
// of the bare list; thumbnails decoded once per path and size (counter thumb_decodes
// equals thumb_paths however many iterations and runs). Both lists are shown on screen
// before their turns start, and each reports the pages it painted per turn (paints): a
// window not yet exposed throws its repaints away. Counter text_layouts: the lines laid out
// over the run's iterations, 0 once an earlier run of the case laid the report's out.
// Run: vorq_ui_bench --benchmark_filter='DownloadManager|BareList'

#include "../common/EventWait.h"
#include "common/UiWorkbench.h"
#include "vorq_core/AttachmentTypes.h"
#include "vorq_ui/reception/chat/AttachmentDownloader.h"
#include "vorq_ui/reception/chat/DownloaderCell.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/tree/TreeText.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <vector>

// A namespace of its own: the sources are compiled in batches.
namespace downloadmanagerbench {

const int kRecords = 1000;
const int kPictures = 20;

struct Records
{
    QTemporaryDir folder;
    std::vector<QAttachmentDownload> rows;
};

const Records& records()
{
    static Records built;
    static const bool filled = [] {
        for (int p = 0; p < kPictures; ++p) {
            QImage picture(320, 200 + p, QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(p * 17 % 360, 160, 220));
            picture.save(built.folder.path() + QStringLiteral("/picture-%1.png").arg(p));
        }
        const int states[] = {0, 1, 2, -1, -60, -70, -80, -90};
        for (int i = 0; i < kRecords; ++i) {
            QAttachmentDownload row;
            row.downloadID = u64(kRecords - i);
            row.sessionType = 4;
            row.state = states[i % 8];
            row.progress = i % 100;
            row.pin = QStringLiteral("buyer_%1").arg(i % 37);
            row.msgTime = QStringLiteral("2026-12-01 09:%1:00").arg(i % 60, 2, 10, QLatin1Char('0'));
            if (i % 4 == 0) {
                row.contentType = 3;
                row.fileName = QStringLiteral("photo-%1.png").arg(i);
                row.thumb = built.folder.path() + QStringLiteral("/picture-%1.png").arg(i / 4 % kPictures);
            } else {
                row.contentType = 5;
                row.fileName = QStringLiteral("document number %1.pdf").arg(i);
                row.suffix = QStringLiteral("pdf");
            }
            row.fileSize = row.state == 2 ? QStringLiteral("%1 KB").arg(i + 10) : QString();
            built.rows.push_back(row);
        }
        return true;
    }();
    (void)filled;
    return built;
}

// Counts the paint events a viewport receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* viewport)
    {
        viewport->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Pages from top to bottom, painting each page.
void scrollTopToBottom(QAbstractItemView* view)
{
    QScrollBar* bar = view->verticalScrollBar();
    for (int value = 0;; value += std::max(1, bar->pageStep())) {
        bar->setValue(std::min(value, bar->maximum()));
        view->viewport()->repaint();
        if (value >= bar->maximum())
            break;
    }
}

// Reads of the shared reader over every run of the process.
std::atomic<int> s_pictureReads{0};

void BM_DownloadManager_Report1000AndScroll(benchmark::State& state)
{
    testsupport::UiWorkbench& workbench = testsupport::startUiWorkbench();
    if (!workbench.error.empty()) {
        state.SkipWithError(workbench.error.c_str());
        return;
    }
    vorq::AvatarImageCache::shareCache()->setPictureReader([](const QString& path, const QSize& box, QSize* own) {
        ++s_pictureReads;
        return vorq::AvatarImageCache::readPicture(path, box, own);
    });
    const Records& source = records();
    vorq::AttachmentDownloader* window = vorq::AttachmentDownloader::showDownloader(4);
    // The stored list comes first; the reports below must not be replaced by it.
    benchsupport::waitOnEvents([window] { return window->reportCount() > 0; }, 20000);
    if (!QTest::qWaitForWindowExposed(window)) {
        state.SkipWithError("the window was not shown");
        return;
    }
    PaintCounter counter(window->tree()->viewport());
    double fillMs = 0;
    const int layoutsBefore = vorq::TreeText::layouts();
    for (auto _ : state) {
        QVector<QAttachmentDownload*> report;
        report.reserve(kRecords);
        for (const QAttachmentDownload& row : source.rows)
            report.append(new QAttachmentDownload(row));
        QElapsedTimer fill;
        fill.start();
        window->updateDownloadList(report);
        fillMs += fill.nsecsElapsed() / 1e6;
        window->tree()->verticalScrollBar()->setValue(0);
        scrollTopToBottom(window->tree());
        state.PauseTiming();
        // The pictures decoded on the pool arrive before the next round.
        benchsupport::waitOnEvents([] { return false; }, 20);
        state.ResumeTiming();
    }
    // Over every run of the process (the library runs the case more than once).
    state.counters["thumb_decodes"] = s_pictureReads.load();
    state.counters["thumb_paths"] = kPictures;
    state.counters["fill_ms"] = fillMs / double(state.iterations());
    state.counters["paints"] = counter.paints / double(state.iterations());
    state.counters["text_layouts"] = double(vorq::TreeText::layouts() - layoutsBefore);
    state.SetItemsProcessed(state.iterations() * kRecords);
    window->close();
}
BENCHMARK(BM_DownloadManager_Report1000AndScroll)->Unit(benchmark::kMillisecond);

void BM_BareListView_Report1000AndScroll(benchmark::State& state)
{
    const Records& source = records();
    QListView view;
    QStandardItemModel model;
    view.setModel(&model);
    view.resize(614, 490);
    view.setUniformItemSizes(true);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        state.SkipWithError("the list was not shown");
        return;
    }
    PaintCounter counter(view.viewport());
    for (auto _ : state) {
        model.clear();
        for (const QAttachmentDownload& row : source.rows) {
            auto* item = new QStandardItem(row.fileName + QLatin1Char('\n') + vorq::DownloaderCell::stateText(row.state));
            item->setSizeHint(QSize(600, 60));
            model.appendRow(item);
        }
        // The view lays its items out late; the scroll below needs them.
        view.doItemsLayout();
        view.verticalScrollBar()->setValue(0);
        scrollTopToBottom(&view);
    }
    state.counters["paints"] = counter.paints / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_BareListView_Report1000AndScroll)->Unit(benchmark::kMillisecond);

} // namespace downloadmanagerbench
