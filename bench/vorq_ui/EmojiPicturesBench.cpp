// The custom emoji page over 100 pictures once they have been read (every opening of the
// picker after its first), and the magnifier moved over its cells, each beside bare Qt
// widgets given the same pictures already decoded. Goal: each within 1.5 times its bare
// counterpart; for the page, as measured in turns (BM_EmojiPicturesPageOpeningBesideBareGrid).
// Run: vorq_ui_bench --benchmark_filter=EmojiPictures
#include "../common/Medians.h"
#include "common/TestSupport.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_ui/face/CustomizeEmojiWidget.h"
#include "vorq_ui/face/EmojiItem.h"
#include "vorq_ui/face/EmojiPreview.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/DpiTool.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGridLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace emojipictures {

const int kPictures = 100;
const int kCell = 70;
const int kPreview = 200;
// Larger than the magnifier's crop, so that every cell magnifies.
const int kPictureSide = 440;

struct Pictures
{
    QTemporaryDir dir;
    std::vector<std::unique_ptr<QEmoji>> owned;
    QVector<QEmoji*> emojis;
    std::vector<QPixmap> cellSized; // decoded at the cells' size, for the bare grid
    std::vector<QPixmap> whole;     // decoded whole, for the bare magnifier

    Pictures()
    {
        const int cell = vorq::DpiTool::scaleDefault(kCell) - 4;
        for (int i = 0; i < kPictures; ++i) {
            QImage picture(kPictureSide, kPictureSide, QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(i * 3 % 360, 180, 220));
            QPainter(&picture).fillRect(i % kPictureSide, 0, 40, kPictureSide, Qt::darkBlue);
            const QString path = dir.filePath(QStringLiteral("%1.png").arg(i));
            picture.save(path);
            auto emoji = std::make_unique<QEmoji>();
            emoji->emojiType = 3;
            emoji->groupID = 1;
            emoji->emojiID = u64(i + 1);
            emoji->localName = path;
            emojis.push_back(emoji.get());
            owned.push_back(std::move(emoji));
            QImageReader reader(path);
            reader.setScaledSize(QSize(cell, cell));
            cellSized.push_back(QPixmap::fromImage(reader.read()));
            whole.push_back(QPixmap::fromImage(QImageReader(path).read()));
        }
    }
};

Pictures& pictures()
{
    static Pictures made;
    return made;
}

bool allShown(const vorq::CustomizeEmojiWidget& page)
{
    const auto& items = page.items();
    return std::all_of(items.begin(), items.end(),
                       [](const vorq::EmojiItem* item) { return item->emojiType() == 0 || item->hasImage(); });
}

// The page built, its pictures read, and the magnifier wired as the picker wires it.
struct MagnifierRig
{
    std::unique_ptr<vorq::CustomizeEmojiWidget> page;
    std::unique_ptr<vorq::EmojiPreview> preview;
    std::vector<vorq::EmojiItem*> cells;
    bool ready = false;

    MagnifierRig()
    {
        page = std::make_unique<vorq::CustomizeEmojiWidget>(nullptr, 3, 1, nullptr);
        page->setFixedWidth(vorq::DpiTool::scaleDefault(460));
        page->showEmojis(pictures().emojis);
        page->setPreviewMode(3);
        preview = std::make_unique<vorq::EmojiPreview>();
        preview->setFixedSize(vorq::DpiTool::scaleDefault(QSize(kPreview, kPreview)));
        preview->show();
        QObject::connect(page.get(), &vorq::CustomizeEmojiWidget::sigPreview, preview.get(),
                         [this](QPoint, QRect rc, QString path) { preview->setPreview(rc, path); });
        page->show();
        for (vorq::EmojiItem* item : page->items())
            if (item->emojiType() != 0)
                cells.push_back(item);
        ready = testsupport::pumpUntil([this] {
            page->grab();
            return allShown(*page);
        }, 60000);
        // Every magnifier picture read once.
        for (int sweep = 0; sweep < 2; ++sweep) {
            move();
            testsupport::pumpFor(300);
        }
    }

    void move()
    {
        for (vorq::EmojiItem* cell : cells) {
            QTest::mouseMove(cell, cell->rect().center());
            preview->repaint();
        }
    }
};

// The page opened and drawn once.
void openPage(const Pictures& files)
{
    vorq::CustomizeEmojiWidget page(nullptr, 3, 1, nullptr);
    page.setFixedWidth(vorq::DpiTool::scaleDefault(460));
    page.showEmojis(files.emojis);
    benchmark::DoNotOptimize(page.grab());
}

// Plain labels in a grid, given the pictures decoded at the cells' size, made and drawn once.
void openBareGrid(const Pictures& files)
{
    const int side = vorq::DpiTool::scaleDefault(kCell) - 4;
    QWidget grid;
    grid.setFixedWidth(vorq::DpiTool::scaleDefault(460));
    auto* layout = new QGridLayout(&grid);
    for (int i = 0; i < kPictures; ++i) {
        auto* label = new QLabel(&grid);
        label->setFixedSize(side, side);
        label->setPixmap(files.cellSized[size_t(i)]);
        layout->addWidget(label, i / 6, i % 6);
    }
    benchmark::DoNotOptimize(grid.grab());
}

// The page's pictures read by a first opening, or the case skipped.
bool pageRead(benchmark::State& state, const Pictures& files)
{
    vorq::CustomizeEmojiWidget first(nullptr, 3, 1, nullptr);
    first.setFixedWidth(vorq::DpiTool::scaleDefault(460));
    first.showEmojis(files.emojis);
    if (testsupport::pumpUntil([&] {
            first.grab();
            return allShown(first);
        }, 60000))
        return true;
    state.SkipWithError("the pictures were not read");
    return false;
}

// The page of the picker, opened once its pictures have been read.
void BM_EmojiPicturesPageOpening(benchmark::State& state)
{
    Pictures& files = pictures();
    if (!pageRead(state, files))
        return;
    for (auto _ : state)
        openPage(files);
}
BENCHMARK(BM_EmojiPicturesPageOpening)->Unit(benchmark::kMillisecond);

void BM_EmojiPicturesBareGrid(benchmark::State& state)
{
    Pictures& files = pictures();
    for (auto _ : state)
        openBareGrid(files);
}
BENCHMARK(BM_EmojiPicturesBareGrid)->Unit(benchmark::kMillisecond);

// The pointer moved over every cell once, the magnifier repainted at each.
void BM_EmojiPicturesMagnifier(benchmark::State& state)
{
    static MagnifierRig rig;
    if (!rig.ready) {
        state.SkipWithError("the pictures were not read");
        return;
    }
    for (auto _ : state)
        rig.move();
}
BENCHMARK(BM_EmojiPicturesMagnifier)->Unit(benchmark::kMillisecond);

// Plain labels under the pointer, each move handing the preview label the crop of the
// picture already decoded.
void BM_EmojiPicturesBareMagnifier(benchmark::State& state)
{
    Pictures& files = pictures();
    const int cell = vorq::DpiTool::scaleDefault(kCell);
    const int side = 2 * vorq::DpiTool::scaleDefault(200);
    QWidget grid;
    grid.setFixedWidth(vorq::DpiTool::scaleDefault(460));
    auto* layout = new QGridLayout(&grid);
    std::vector<QLabel*> labels;
    for (int i = 0; i < kPictures; ++i) {
        auto* label = new QLabel(&grid);
        label->setFixedSize(cell, cell);
        label->setMouseTracking(true);
        label->setPixmap(files.cellSized[size_t(i)]);
        layout->addWidget(label, i / 6, i % 6);
        labels.push_back(label);
    }
    grid.show();
    QLabel preview;
    preview.setFixedSize(vorq::DpiTool::scaleDefault(QSize(kPreview, kPreview)));
    preview.setScaledContents(true);
    preview.show();
    const QRect crop((kPictureSide - side) / 2, (kPictureSide - side) / 2, side, side);
    for (auto _ : state) {
        for (int i = 0; i < kPictures; ++i) {
            QTest::mouseMove(labels[size_t(i)], labels[size_t(i)]->rect().center());
            preview.setPixmap(files.whole[size_t(i)].copy(crop));
            preview.repaint();
        }
    }
}
BENCHMARK(BM_EmojiPicturesBareMagnifier)->Unit(benchmark::kMillisecond);

// Small pictures of other windows (product cards, chat pictures) kept in the shared
// cache beside the page's own, read by a stand-in reader; false when they did not come.
bool keepOtherPictures(int count)
{
    auto cache = vorq::AvatarImageCache::shareCache();
    cache->setPictureReader([](const QString&, const QSize&, QSize* own) {
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        *own = picture.size();
        return picture;
    });
    for (int i = 0; i < count; ++i)
        cache->scaledPicture(QStringLiteral("other-%1.png").arg(i), QSize(16, 16), 1, nullptr, nullptr);
    const bool read = testsupport::pumpUntil([&] { return cache->picturesBeingRead() == 0; }, 60000);
    cache->setPictureReader(nullptr);
    return read;
}

// The two openings above in turns, ten of each per round, so that both meet the machine
// alike: on a shared machine memory's speed changes for seconds at a time (a pointer chase
// outside the widgets slows 2-3 times then, a loop in registers does not), and the
// separate cases, run seconds apart, can meet different speeds. The medians of the rounds
// and their ratio. Argument: the pictures of other windows also kept in the cache (an
// agent's day fills it), which the page's cells must not pay for.
void BM_EmojiPicturesPageOpeningBesideBareGrid(benchmark::State& state)
{
    Pictures& files = pictures();
    if (!pageRead(state, files))
        return;
    static int othersKept = 0;
    if (state.range(0) > othersKept) {
        if (!keepOtherPictures(int(state.range(0)))) {
            state.SkipWithError("the other pictures were not read");
            return;
        }
        othersKept = int(state.range(0));
    }
    const int openings = 10;
    std::vector<double> page, bare;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < openings; ++i)
            openPage(files);
        page.push_back(timer.nsecsElapsed() / 1e6 / openings);
        timer.restart();
        for (int i = 0; i < openings; ++i)
            openBareGrid(files);
        bare.push_back(timer.nsecsElapsed() / 1e6 / openings);
    }
    state.counters["page_ms"] = medianOf(page);
    state.counters["bare_ms"] = medianOf(bare);
    state.counters["page_over_bare"] = medianOf(page) / std::max(0.001, medianOf(bare));
}
BENCHMARK(BM_EmojiPicturesPageOpeningBesideBareGrid)
    ->Arg(0)
    ->Arg(3000)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

} // namespace emojipictures
