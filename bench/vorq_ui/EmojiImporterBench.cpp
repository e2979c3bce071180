// The face texts and the package importer's list.
// - ResMgrService::getFaceText over 10,000 codes (the workbench's emoji module asked first)
//   beside a bare QHash lookup of the same codes. Goal: within 2 times.
// - Scrolling the importer's tree of 300 rows with their pictures, one step and one paint
//   at a time (three rows, a wheel turn), beside a QListView over the same rows. Goal: within 2 times, and no file read
//   on a paint (the counter "reads" stays at one per picture).
// Run: vorq_ui_bench --benchmark_filter='FaceText|ImporterScroll|ListViewScroll'
#include "common/UiWorkbench.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_ui/ResMgrService.h"
#include "vorq_ui/face/EmojiImporter.h"
#include "vorq_ui/face/EmojiTreeDelegate.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QListView>
#include <QPixmap>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <vector>

namespace {

const int kFaceCalls = 10000;
const int kImportRows = 300;

// The 92 built-in codes and a few that are none, repeated to 10,000 calls.
const QStringList& faceCodes()
{
    static const QStringList codes = [] {
        QStringList known;
        for (int i = 1; i <= 19; ++i)
            known << QStringLiteral("#E-b%1").arg(i, 2, 10, QLatin1Char('0'));
        for (int i = 1; i <= 72; ++i)
            known << QStringLiteral("#E-s%1").arg(i, 2, 10, QLatin1Char('0'));
        known << QStringLiteral("#E-s94") << QStringLiteral("#E-s80") << QStringLiteral("#e-s01")
              << QStringLiteral("");
        QStringList calls;
        while (calls.size() < kFaceCalls)
            calls << known[calls.size() % known.size()];
        return calls;
    }();
    return codes;
}

void BM_FaceTextService(benchmark::State& state)
{
    const std::string& error = testsupport::startUiWorkbench().error;
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    vorq::ResMgrService* service = vorq::ResMgrService::Instance();
    for (auto _ : state) {
        for (const QString& code : faceCodes())
            benchmark::DoNotOptimize(service->getFaceText(code));
    }
    state.SetItemsProcessed(state.iterations() * kFaceCalls);
}
BENCHMARK(BM_FaceTextService)->Unit(benchmark::kMicrosecond);

// The same codes in a plain hash of the same texts.
void BM_FaceTextBareHash(benchmark::State& state)
{
    QHash<QString, QString> texts;
    for (const QString& code : faceCodes())
        texts.insert(code, vorq::ResMgrService::Instance()->getFaceText(code));
    const QString unknown = QStringLiteral("[emoji]");
    for (auto _ : state) {
        for (const QString& code : faceCodes())
            benchmark::DoNotOptimize(texts.value(code, unknown));
    }
    state.SetItemsProcessed(state.iterations() * kFaceCalls);
}
BENCHMARK(BM_FaceTextBareHash)->Unit(benchmark::kMicrosecond);

// 300 rows of an imported group: pictures of their own, results of several kinds.
struct ImportRows
{
    QTemporaryDir dir;
    QTeamInfo group;
    std::vector<std::unique_ptr<QEmoji>> emojis;

    ImportRows()
    {
        group.teamType = 3;
        group.teamName = QStringLiteral("Imported");
        group.numericID = 1;
        for (int i = 0; i < kImportRows; ++i) {
            auto emoji = std::make_unique<QEmoji>();
            emoji->emojiType = 3;
            emoji->groupID = 1;
            emoji->emojiID = u64(i + 1);
            QImage picture(60 + i % 150, 60 + i / 150, QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(i % 360, 160, 200));
            emoji->localName = dir.filePath(QStringLiteral("%1.png").arg(i));
            picture.save(emoji->localName);
            emoji->orderID = i % 3 == 0 ? 1 : i % 3 == 1 ? -21 : 0;
            emojis.push_back(std::move(emoji));
        }
    }
};

ImportRows& importRows()
{
    static ImportRows rows;
    return rows;
}

// One scroll step (in rows, as a wheel turn scrolls) and one paint of the viewport,
// wrapping at the end.
void scrollAndPaint(QAbstractScrollArea* view, int step, QPixmap& target)
{
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(bar->value() + step > bar->maximum() ? 0 : bar->value() + step);
    view->viewport()->render(&target);
}

void BM_ImporterScroll(benchmark::State& state)
{
    ImportRows& rows = importRows();
    auto* delegate = new vorq::EmojiTreeDelegate;
    vorq::TreeWidget tree(delegate);
    tree.resize(430, 500);
    auto* groupNode = new vorq::TreeNode(vorq::EmojiImporter::kGroupNode, QStringLiteral("1"), &rows.group, nullptr);
    for (const auto& emoji : rows.emojis)
        groupNode->appendChild(vorq::EmojiImporter::kEmojiNode, QString::number(emoji->emojiID), emoji.get());
    tree.replaceNodes({groupNode}, false);
    tree.expandAllNode(true);
    tree.show();
    // Laid out, so that the scroll range holds every row.
    QCoreApplication::processEvents();
    QPixmap target(tree.viewport()->size());
    // The shared reader's reads, counted on its queue.
    auto reads = std::make_shared<std::atomic<int>>(0);
    vorq::AvatarImageCache::shareCache()->setPictureReader(
        [reads](const QString& path, const QSize& box, QSize* own) {
            ++*reads;
            return vorq::AvatarImageCache::readPicture(path, box, own);
        });
    // Every row painted once and its picture read, so that the loop measures scrolling alone.
    for (int i = 0; i <= tree.verticalScrollBar()->maximum(); ++i)
        scrollAndPaint(&tree, 1, target);
    while (vorq::AvatarImageCache::shareCache()->picturesBeingRead() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const int readsBefore = *reads;
    for (auto _ : state)
        scrollAndPaint(&tree, 3, target);
    state.counters["range"] = double(tree.verticalScrollBar()->maximum());
    state.counters["reads"] = double(readsBefore);
    state.counters["readsWhileScrolling"] = double(*reads - readsBefore);
    vorq::AvatarImageCache::shareCache()->setPictureReader(nullptr);
}
BENCHMARK(BM_ImporterScroll)->Unit(benchmark::kMicrosecond);

// The same rows in a list view: each picture decoded once at the row's size, name and size
// as text.
void BM_ListViewScroll(benchmark::State& state)
{
    ImportRows& rows = importRows();
    QStandardItemModel model;
    for (const auto& emoji : rows.emojis) {
        QPixmap picture;
        picture.load(emoji->localName);
        auto* item = new QStandardItem(QIcon(picture.scaled(50, 50, Qt::KeepAspectRatio, Qt::SmoothTransformation)),
                                       QFileInfo(emoji->localName).fileName() + QLatin1Char('\n') +
                                           vorq::EmojiTreeDelegate::sizeText(QFileInfo(emoji->localName).size()));
        item->setSizeHint(QSize(430, 60));
        model.appendRow(item);
    }
    QListView view;
    view.setIconSize(QSize(50, 50));
    view.setModel(&model);
    view.resize(430, 500);
    view.show();
    QCoreApplication::processEvents();
    QPixmap target(view.viewport()->size());
    for (int i = 0; i <= view.verticalScrollBar()->maximum(); ++i)
        scrollAndPaint(&view, 1, target);
    for (auto _ : state)
        scrollAndPaint(&view, 3, target);
}
BENCHMARK(BM_ListViewScroll)->Unit(benchmark::kMicrosecond);

} // namespace
