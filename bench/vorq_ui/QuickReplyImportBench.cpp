// Reading and checking a quick-reply file of 20,000 rows (200 groups of 100 phrases, the most
// a team file holds, in GBK) into the import dialog's preview, beside csv::Reader alone over
// the same file handing each row to a processor that only counts it. Goal: within 2 times.
// The file's last row repeats another, so the dialog stops after the check and sends nothing.
// Run: vorq_ui_bench --benchmark_filter='QuickReplyImport|QRBaselineCsv'
#include "vorq_base/CsvData.h"
#include "vorq_base/CsvReader.h"
#include "vorq_ui/reception/quickReply/QuickReplyImporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

namespace {

const int kImportGroups = 200;
const int kImportPhrasesPerGroup = 100;

// The file, written once for the process.
const QString& importFile()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        QString text = QString::fromUtf8("快捷短语编码,快捷短语,快捷短语分组,快捷短语图片\n");
        for (int g = 0; g < kImportGroups; ++g) {
            for (int r = 0; r < kImportPhrasesPerGroup; ++r) {
                const bool last = g == kImportGroups - 1 && r == kImportPhrasesPerGroup - 1;
                text += QStringLiteral("g%1r%2,Phrase %2 of group %1 with a courtesy answer,Group %1\n")
                            .arg(g)
                            .arg(last ? 0 : r);
            }
        }
        const QString file = folder.filePath("phrases.csv");
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(QTextCodec::codecForName("GBK")->fromUnicode(text));
        return file;
    }();
    return path;
}

void QuickReplyImportReadAndCheck(benchmark::State& state)
{
    const QString& path = importFile();
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* dialog = new vorq::QuickReplyImporter(2, false, nullptr);
        state.ResumeTiming();
        dialog->readFile(path);
        state.PauseTiming();
        rows = dialog->model()->rows().size();
        delete dialog;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(QuickReplyImportReadAndCheck)->Unit(benchmark::kMillisecond);

class RowCounter : public csv::AbstractProcessor
{
public:
    bool processRow(int, const QStringList& elements) override
    {
        cells += elements.size();
        ++rows;
        return true;
    }
    int rows = 0;
    int cells = 0;
};

void QRBaselineCsvReader(benchmark::State& state)
{
    const QString& path = importFile();
    int rows = 0;
    for (auto _ : state) {
        RowCounter counter;
        csv::Reader::readToProcessor(path, counter, QStringLiteral(","), QStringLiteral("\""),
                                     QTextCodec::codecForName("GBK"));
        benchmark::DoNotOptimize(counter.cells);
        rows = counter.rows - 1;
    }
    state.counters["rows"] = rows;
}
BENCHMARK(QRBaselineCsvReader)->Unit(benchmark::kMillisecond);

} // namespace
