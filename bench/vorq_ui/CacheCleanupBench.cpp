// A manual clean-up from the clean-up dialog of a chat database of 1,000,000 old messages:
// the longest gap of a 1 ms timer on the main thread while it runs, beside the same timer
// on an idle loop for as long:
//   vorq_ui_bench --benchmark_filter='CacheCleanup'
// Goal: the longest gap below 50 ms and within 3x of the idle loop's.
#include "common/UiWorkbench.h"
#include "common/TestSupport.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/setting/CacheCleanupDialog.h"
#include "vorq_ui_base/PushButton.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QCheckBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kMessages = 1000000;

// The chat databases of the workbench, one for each kind of chat.
std::vector<std::string> chatDatabases(const QString& root)
{
    std::vector<std::string> found;
    QDirIterator files(root, {QStringLiteral("chat.db")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        found.push_back(files.next().toStdString());
    return found;
}

// Old messages (a timestamp of 1000 ms after the epoch) of every column's plain value.
bool fillMessages(const std::string& path, int count)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 10000);
    std::string columns;
    std::string values;
    sqlite3_stmt* info = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA table_info(ChatMessageModel)", -1, &info, nullptr);
    while (sqlite3_step(info) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
        const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(info, 2));
        columns += (columns.empty() ? "\"" : ",\"") + name + "\"";
        std::string value = type.find("INT") != std::string::npos || type.find("REAL") != std::string::npos ? "0" : "''";
        if (name == "msgID")
            value = "'cleanup-bench-' || x";
        else if (name == "timestamp")
            value = "1000";
        else if (name == "mid")
            value = "x";
        values += (values.empty() ? "" : ",") + value;
    }
    sqlite3_finalize(info);
    const std::string sql = "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " +
                            std::to_string(count) + ") INSERT OR IGNORE INTO ChatMessageModel (" + columns +
                            ") SELECT " + values + " FROM n";
    const bool filled = !columns.empty() && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return filled;
}

long long messageCount(const std::string& path)
{
    sqlite3* db = nullptr;
    long long count = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM ChatMessageModel", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

// The longest gap between two ticks of a 1 ms timer while the loop runs until done.
qint64 longestGap(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start(1);
    testsupport::pumpUntil(done, timeoutMs);
    tick.stop();
    return longest;
}

void BM_CacheCleanupMainThreadGap(benchmark::State& state)
{
    testsupport::UiWorkbench& workbench = testsupport::startUiWorkbench();
    if (!workbench.error.empty()) {
        state.SkipWithError(workbench.error.c_str());
        return;
    }
    const std::vector<std::string> databases = chatDatabases(workbench.root.path());
    // The consultation kind's clean-up is the one the dialog hears: each database gets its share.
    auto count = [&databases] {
        long long total = 0;
        for (const std::string& database : databases)
            total += messageCount(database);
        return total;
    };
    for (auto _ : state) {
        state.PauseTiming();
        bool filled = !databases.empty();
        for (const std::string& database : databases)
            filled = filled && fillMessages(database, kMessages / int(databases.size()));
        if (!filled) {
            state.SkipWithError("chat.db could not be filled");
            return;
        }
        state.counters["messagesBefore"] = double(count());
        QWidget host;
        QPointer<vorq::CacheCleanupDialog> dialog(new vorq::CacheCleanupDialog(0, &host));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        testsupport::pumpFor(200);
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
            box->setChecked(box->text().startsWith(QLatin1String("Sessions")));
        state.ResumeTiming();
        QElapsedTimer running;
        running.start();
        QTest::mouseClick(dialog->findChild<vorq::PushButton*>(QStringLiteral("confirmBtn")), Qt::LeftButton);
        const qint64 gap = longestGap(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return !dialog;
            },
            300000);
        const qint64 elapsed = running.elapsed();
        state.PauseTiming();
        const qint64 idle = longestGap([&] { return false; }, int(std::min<qint64>(elapsed, 60000)));
        state.counters["longestGapMs"] = double(gap);
        state.counters["idleGapMs"] = double(idle);
        state.counters["cleanupMs"] = double(elapsed);
        state.counters["done"] = dialog ? 0 : 1;
        state.counters["messagesAfter"] = double(count());
        state.counters["databases"] = double(databases.size());
        if (dialog)
            delete dialog;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CacheCleanupMainThreadGap)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
