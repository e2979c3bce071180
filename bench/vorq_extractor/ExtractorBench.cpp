// Cover extraction: the program run as a child against CoverExtractor called in this
// process (the same libvlc calls without the start of a process), and the program's
// start-up alone, measured against the chat module's 15 s wait.
#include "common/Clips.h"
#include "vorq_extractor/CoverExtractor.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSize>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct Clip
{
    const char* name;
    QSize size;
    const char* codec;
};

const Clip kClips[] = {{"wide.mp4", {1920, 1080}, "libx264"},
                       {"small.mp4", {640, 480}, "libx264"},
                       {"mpeg4.mp4", {640, 480}, "mpeg4"}};

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Made once with ffmpeg: 5 frames at 5 frames a second.
QString clip(int index)
{
    const Clip& c = kClips[index];
    const QString path = folder().filePath(QString::fromLatin1(c.name));
    if (!QFile::exists(path))
        testsupport::makeClip(path, c.size, 5, 5, QString::fromLatin1(c.codec));
    return path;
}

QString coverPath()
{
    return folder().filePath(QStringLiteral("cover.jpg"));
}

void BM_ExtractorProgram(benchmark::State& state)
{
    const QString video = clip(static_cast<int>(state.range(0)));
    state.SetLabel(kClips[state.range(0)].name);
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral(VORQ_EXTRACTOR), {"id", video, coverPath()});
        process.waitForFinished(60000);
        if (!process.readAllStandardOutput().contains("\"code\":1"))
            state.SkipWithError("no cover");
        state.PauseTiming();
        QFile::remove(coverPath());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExtractorProgram)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ExtractorInProcess(benchmark::State& state)
{
    const QString video = clip(static_cast<int>(state.range(0)));
    state.SetLabel(kClips[state.range(0)].name);
    // The answer goes to standard output: away from the benchmark's table meanwhile.
    const int saved = ::dup(STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    for (auto _ : state) {
        ::dup2(null, STDOUT_FILENO);
        CoverExtractor().extractVideoCover(QStringLiteral("id"), video, coverPath());
        ::dup2(saved, STDOUT_FILENO);
        state.PauseTiming();
        if (!QFile::exists(coverPath()))
            state.SkipWithError("no cover");
        QFile::remove(coverPath());
        state.ResumeTiming();
    }
    ::close(null);
    ::close(saved);
}
BENCHMARK(BM_ExtractorInProcess)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Start-up and the argument check only: what a run costs before libvlc is asked.
void BM_ExtractorStartup(benchmark::State& state)
{
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral(VORQ_EXTRACTOR), QStringList());
        process.waitForFinished(60000);
    }
}
BENCHMARK(BM_ExtractorStartup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
