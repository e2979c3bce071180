// extractAll of a 20 MB archive beside a bare libzip loop writing the same files (no
// checks, no limits). Run by hand:
//   vorq_base_bench --benchmark_filter=Extract --benchmark_min_time=2
#include "vorq_base/ZipReader.h"
#include "vorq_base/inner/LibZip.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace libzip;

const int kFolders = 8;
const int kFilesPerFolder = 10;
const std::size_t kFileBytes = 256 * 1024; // 80 files: 20 MiB

// Bytes that compress somewhat, like images and scripts of a package.
std::string contentOf(int seed)
{
    std::mt19937 random{unsigned(seed)};
    std::string bytes(kFileBytes, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char('a' + random() % 16);
    return bytes;
}

struct Archive
{
    Archive()
    {
        path = dir.path().toStdString() + "/package.zip";
        int error = 0;
        zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        for (int f = 0; f < kFolders; ++f) {
            const std::string folder = "folder" + std::to_string(f);
            zip_dir_add(archive, folder.c_str(), ZIP_FL_ENC_UTF_8);
            for (int i = 0; i < kFilesPerFolder; ++i) {
                const std::string bytes = contentOf(f * 100 + i);
                void* copy = std::malloc(bytes.size());
                std::memcpy(copy, bytes.data(), bytes.size());
                zip_source_t* source = zip_source_buffer(archive, copy, bytes.size(), 1);
                zip_file_add(archive, (folder + "/file" + std::to_string(i) + ".bin").c_str(), source,
                             ZIP_FL_ENC_UTF_8);
            }
        }
        zip_close(archive);
    }

    QTemporaryDir dir;
    std::string path;
};

Archive& archive()
{
    static Archive a;
    return a;
}

bool bareExtract(const std::string& path, const std::string& folder)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive)
        return false;
    ::mkdir(folder.c_str(), 0700);
    std::vector<char> buffer(64 * 1024);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    bool ok = true;
    for (zip_int64_t i = 0; i < count && ok; ++i) {
        const std::string name = zip_get_name(archive, zip_uint64_t(i), 0);
        const std::string target = folder + "/" + name;
        if (name.back() == '/') {
            ::mkdir(target.c_str(), 0700);
            continue;
        }
        FILE* out = std::fopen(target.c_str(), "wb");
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        ok = out && file;
        zip_int64_t n = 0;
        while (ok && (n = zip_fread(file, buffer.data(), buffer.size())) > 0)
            ok = std::fwrite(buffer.data(), 1, std::size_t(n), out) == std::size_t(n);
        if (file)
            zip_fclose(file);
        if (out)
            std::fclose(out);
    }
    zip_discard(archive);
    return ok;
}

// range(0): 1 the bare libzip loop.
void BM_Extract20MB(benchmark::State& state)
{
    Archive& a = archive();
    const bool bare = state.range(0) != 0;
    int round = 0;
    for (auto _ : state) {
        const std::string folder = a.dir.path().toStdString() + "/out" + std::to_string(++round);
        bool ok = false;
        if (bare) {
            ok = bareExtract(a.path, folder);
        } else {
            zip::ZipReader reader(a.path);
            ok = reader.extractAll(folder);
        }
        if (!ok)
            state.SkipWithError("extraction failed");
        state.PauseTiming();
        QDir(QString::fromStdString(folder)).removeRecursively();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kFolders * kFilesPerFolder * kFileBytes));
}
BENCHMARK(BM_Extract20MB)->ArgName("bare")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
