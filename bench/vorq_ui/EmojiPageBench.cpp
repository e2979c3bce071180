// The custom emoji page over 99 pictures of about 500 KB: built, filled and painted the
// first time, and painted again, beside a bare grid of 99 labels decoding the same files
// at the same size. Goal: the first paint within 1.5 times the bare grid; a repaint reads
// no file. Run: vorq_ui_bench --benchmark_filter=Emoji
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_ui/face/CustomizeEmojiWidget.h"
#include "vorq_ui_base/DpiTool.h"

#include <benchmark/benchmark.h>

#include <QGridLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

const int kPictures = 99;
const int kCell = 70;

// 99 PNG files of noise, about 500 KB each (noise does not compress).
struct Pictures
{
    QTemporaryDir dir;
    std::vector<std::unique_ptr<QEmoji>> owned;
    QVector<QEmoji*> emojis;

    Pictures()
    {
        QImage picture(360, 360, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int i = 0; i < kPictures; ++i) {
            for (int y = 0; y < picture.height(); ++y) {
                auto* line = reinterpret_cast<quint32*>(picture.scanLine(y));
                for (int x = 0; x < picture.width(); ++x)
                    line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
            }
            const QString path = dir.filePath(QStringLiteral("%1.png").arg(i));
            picture.save(path);
            auto emoji = std::make_unique<QEmoji>();
            emoji->emojiType = 3;
            emoji->groupID = 1;
            emoji->emojiID = u64(i + 1);
            emoji->localName = path;
            emojis.push_back(emoji.get());
            owned.push_back(std::move(emoji));
        }
    }
};

Pictures& pictures()
{
    static Pictures made;
    return made;
}

void BM_EmojiCustomPageFirstPaint(benchmark::State& state)
{
    Pictures& files = pictures();
    for (auto _ : state) {
        vorq::CustomizeEmojiWidget page(nullptr, 3, 1, nullptr);
        page.setFixedWidth(vorq::DpiTool::scaleDefault(460));
        page.showEmojis(files.emojis);
        benchmark::DoNotOptimize(page.grab());
    }
}
BENCHMARK(BM_EmojiCustomPageFirstPaint)->Unit(benchmark::kMillisecond);

// The same files decoded at the cells' size into plain labels.
void BM_EmojiBareLabelGridFirstPaint(benchmark::State& state)
{
    Pictures& files = pictures();
    const int side = vorq::DpiTool::scaleDefault(kCell) - 4;
    for (auto _ : state) {
        QWidget grid;
        auto* layout = new QGridLayout(&grid);
        for (int i = 0; i < files.emojis.size(); ++i) {
            QImageReader reader(files.emojis[i]->localName);
            reader.setScaledSize(QSize(side, side));
            auto* label = new QLabel(&grid);
            label->setFixedSize(side, side);
            label->setPixmap(QPixmap::fromImage(reader.read()));
            layout->addWidget(label, i / 6, i % 6);
        }
        benchmark::DoNotOptimize(grid.grab());
    }
}
BENCHMARK(BM_EmojiBareLabelGridFirstPaint)->Unit(benchmark::kMillisecond);

// Once painted, the page paints from its cells' pixmaps.
void BM_EmojiCustomPageRepaint(benchmark::State& state)
{
    vorq::CustomizeEmojiWidget page(nullptr, 3, 1, nullptr);
    page.setFixedWidth(vorq::DpiTool::scaleDefault(460));
    page.showEmojis(pictures().emojis);
    page.grab();
    for (auto _ : state)
        benchmark::DoNotOptimize(page.grab());
}
BENCHMARK(BM_EmojiCustomPageRepaint)->Unit(benchmark::kMillisecond);

} // namespace
