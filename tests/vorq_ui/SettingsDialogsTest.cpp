// The clean-up and performance dialogs of the settings over the logged-in core.
#include "SettingsPanelFixture.h"

#include "agent/AgentChat.h"
#include "common/GoldenCases.h"
#include "common/Languages.h"
#include "common/Goldens.h"
#include "common/Toasts.h"
#include "common/UrlCatcher.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/OSUtils.h"
#include "vorq_database/Database.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/setting/CacheCleanupDialog.h"
#include "vorq_ui/setting/PerformanceTesting.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/PushButton.h"

#include "Questions.h"

#include <json/json.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTest>

#include <sqlite3.h>

#include <memory>

using testsupport::dropToasts;
using testsupport::toastTexts;
using vorq::CacheCleanupDialog;
using vorq::PerformanceTesting;
using vorq::PTResultWidget;

namespace {

// The clean-up choice is one JSON text under this key. The tests write it as raw text and read
// back what the dialog wrote, so both sides must use the same key.
const char kRecordKey[] = "CACHE_CLEANUP_SETTINGS";


// Deleted on close: the deletion waits for the events a test does not run itself.
template <class Widget> bool deleted(const QPointer<Widget>& widget)
{
    // A null receiver flushes the deferred deletions of every object, and the QPointer turns null
    // once the widget is destroyed. The result is false if the widget outlives the wait.
    return testsupport::pumpUntil(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !widget;
        },
        15000);
}

// The performance dialog's button of that text, in the interface's language.
vorq::PushButton* pushButton(QWidget* parent, const char* text)
{
    // The context must be the dialog's class name or the look-up finds no translation. With none
    // found, translate returns the source text, so English works too.
    const QString shown = QCoreApplication::translate("vorq::PerformanceTesting", text);
    for (vorq::PushButton* b : parent->findChildren<vorq::PushButton*>())
        if (b->text() == shown)
            return b;
    // Hidden buttons are found as well, since findChildren ignores visibility; null means that no
    // button carries the text.
    return nullptr;
}

class SettingsDialogsTest : public SettingsPanelTest
{
protected:
    void TearDown() override
    {
        // The probe is set through a static call and would outlast the test, so an empty function
        // replaces whatever lambda the test installed.
        OSUtils::setDiskSpaceProbe({});
        dropToasts();
        SettingsPanelTest::TearDown();
    }

    std::string record()
    {
        // The text is shared with the callback, so an answer that comes after the wait has given
        // up still writes to live memory. The marker tells a record not yet read from an empty
        // one.
        auto text = std::make_shared<std::string>("<unread>");
        m_settings->querySetting(kRecordKey, [text](const std::string& value) { *text = value; });
        EXPECT_TRUE(testsupport::pumpUntil([text] { return *text != "<unread>"; }));
        return *text;
    }

    void storeRecord(const std::string& text)
    {
        // The text goes in as it is, which lets a test store malformed or empty records.
        store([&](SettingService::ResultCallback cb) { m_settings->updateSetting(kRecordKey, text, cb); });
    }

    // A dialog shown over the host, once the stored record has been read.
    CacheCleanupDialog* openCleanup(int days)
    {
        auto* dialog = new CacheCleanupDialog(days, &m_host);
        // Closing then destroys the dialog, and the tests take that as the sign that it closed.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        testsupport::pumpFor(100);
        return dialog;
    }

    // Matches by the start of the label, in English only; null if no box fits.
    static QCheckBox* content(QWidget* dialog, const char* start)
    {
        for (QCheckBox* b : dialog->findChildren<QCheckBox*>())
            if (b->text().startsWith(QLatin1String(start)))
                return b;
        return nullptr;
    }

    static void confirm(QWidget* dialog)
    {
        vorq::PushButton* ok = dialog->findChild<vorq::PushButton*>(QStringLiteral("confirmBtn"));
        // A failed ASSERT leaves only this helper, and the calling test runs on. ASSERT also needs
        // a function returning void.
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    }

    // Parent of the dialogs: one left open by a failed assertion is still deleted with it, after
    // TearDown.
    QWidget m_host;
};

TEST_F(SettingsDialogsTest, CleanupDaysFollowTheStoredRecordAndTheRequest)
{
    struct Row
    {
        const char* stored;
        int requested;
        QString shown;
    };
    // With 30 days stored, a request of 0 keeps 30, 15 replaces it, and 60 or 45 leave it at 30. A
    // stored 45 shows an empty text. An unreadable record still lets a request of 7 through, while
    // an empty one asked for 45 shows 90.
    const std::vector<Row> rows = {
        {R"({"Automatic":0,"SessionAndMessage":1,"Attachment":1,"Temporary":1,"Days":30})", 0, "30"},
        {R"({"Automatic":0,"SessionAndMessage":1,"Attachment":1,"Temporary":1,"Days":30})", 15, "15"},
        {R"({"Automatic":0,"SessionAndMessage":1,"Attachment":1,"Temporary":1,"Days":30})", 60, "30"},
        {R"({"Automatic":0,"SessionAndMessage":1,"Attachment":1,"Temporary":1,"Days":30})", 45, "30"},
        {R"({"Automatic":1,"SessionAndMessage":0,"Attachment":1,"Temporary":0,"Days":45})", 0, ""},
        {"not json", 7, "7"},
        {"", 45, "90"},
    };
    for (const Row& row : rows) {
        const std::string name = std::string(row.stored) + " " + std::to_string(row.requested);
        storeRecord(row.stored);
        QPointer<CacheCleanupDialog> dialog(openCleanup(row.requested));
        auto* days = dialog->findChild<vorq::ComboBoxWidget*>();
        ASSERT_NE(days, nullptr);
        EXPECT_EQ(days->getCurText(), row.shown) << name;
        // Searched as text, so the unreadable and the empty record count as manual, which is the
        // dialog's expected default for them.
        const bool automatic = std::string(row.stored).find("\"Automatic\":1") != std::string::npos;
        for (QRadioButton* r : dialog->findChildren<QRadioButton*>()) {
            if (r->text() == "Manually") {
                EXPECT_EQ(r->isChecked(), !automatic) << name;
            }
        }
        // Holds because the only automatic row also has SessionAndMessage at 0. A row that breaks
        // this pairing needs an expectation of its own.
        EXPECT_EQ(content(dialog, "Conversations")->isChecked(), !automatic) << name;
        dialog->close();
        ASSERT_TRUE(deleted(dialog));
    }
}

TEST_F(SettingsDialogsTest, CleanupConfirmStoresTheChoiceThenCleansByIt)
{
    // Nothing ticked: the warning, nothing stored.
    const std::string stored = R"({"Automatic":0,"SessionAndMessage":1,"Attachment":0,"Temporary":1,"Days":45})";
    storeRecord(stored);
    QPointer<CacheCleanupDialog> dialog(openCleanup(0));
    for (const char* start : {"Conversations", "Pictures", "Temporary"})
        content(dialog, start)->setChecked(false);
    confirm(dialog);
    // The warning is looked up under the dialog, which stays open; the success toast further down
    // is looked up without a parent, as the dialog is gone by then.
    EXPECT_EQ(toastTexts(dialog), QStringList{"Choose what to clear"});
    // Gives a store started by mistake the time to land before the record is read.
    testsupport::pumpFor(100);
    // The dialog writes its keys in alphabetical order and this text starts with Automatic, so
    // even a rewrite with equal values would show.
    EXPECT_EQ(record(), stored);

    // A stored 45 shows no days; confirming stores 90.
    content(dialog, "Temporary")->setChecked(true);
    confirm(dialog);
    ASSERT_TRUE(deleted(dialog)) << "closed by its success";
    EXPECT_EQ(toastTexts(), QStringList{"Cache cleared"});
    EXPECT_EQ(record(), R"({"Attachment":0,"Automatic":0,"Days":90,"SessionAndMessage":0,"Temporary":1})");

    // Automatic, temporary files only, seven days.
    dropToasts();
    // Starts from the record just confirmed: manual, 90 days, temporary files only.
    dialog = openCleanup(0);
    for (QRadioButton* r : dialog->findChildren<QRadioButton*>())
        if (r->text() == "Automatically (after each login)")
            QTest::mouseClick(r, Qt::LeftButton);
    // Both boxes are cleared explicitly, so the expected zeros do not depend on what the switch to
    // automatic does to the ticks.
    content(dialog, "Conversations")->setChecked(false);
    content(dialog, "Pictures")->setChecked(false);
    // Index 4 is the seven-day entry, as the stored Days of 7 confirms.
    dialog->findChild<vorq::ComboBoxWidget*>()->setCurrentIndex(4);
    confirm(dialog);
    ASSERT_TRUE(deleted(dialog));
    EXPECT_EQ(record(), R"({"Attachment":0,"Automatic":1,"Days":7,"SessionAndMessage":0,"Temporary":1})");
}

TEST_F(SettingsDialogsTest, CleanupDialogGoneBeforeItsAnswersHearsNothing)
{
    storeRecord(R"({"Automatic":1,"SessionAndMessage":0,"Attachment":0,"Temporary":1,"Days":30})");
    {
        // Lives on the stack without delete-on-close. It is destroyed right after the click, while
        // the answers to its requests may still be on their way.
        CacheCleanupDialog dialog(0, &m_host);
        dialog.show();
        confirm(&dialog);
    }
    // Lets late answers arrive: one that still reached the dialog would touch a destroyed object
    // or raise a toast.
    testsupport::pumpFor(500);
    EXPECT_TRUE(toastTexts().isEmpty());
}

class PerformanceTestingTest : public SettingsDialogsTest
{
protected:
    void SetUp() override
    {
        SettingsDialogsTest::SetUp();
        m_dataRoot = QString::fromStdString(VORQCore::shareInstance()->getCoreConfig().dataRoot);
    }

    PerformanceTesting* run(double freeGiB)
    {
        // The lambda ignores the path and captures by value, because it is called after this
        // function has returned.
        OSUtils::setDiskSpaceProbe([freeGiB](const QString&) { return freeGiB; });
        auto* dialog = new PerformanceTesting(&m_host);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        QTest::mouseClick(pushButton(dialog, "Start Detection"), Qt::LeftButton);
        // Retest becoming visible marks the end of the checks. This is an EXPECT because the
        // function returns a value; after a time-out the dialog is returned all the same.
        EXPECT_TRUE(testsupport::pumpUntil([dialog] { return pushButton(dialog, "Retest")->isVisible(); }, 15000));
        return dialog;
    }

    // The tests rely on the order: index 0 is the disk row, index 1 the cache row.
    static QStringList messages(QWidget* dialog)
    {
        QStringList texts;
        for (QLabel* label : dialog->findChildren<QLabel*>(QStringLiteral("ResultMessage")))
            texts << label->text();
        return texts;
    }

    QString m_dataRoot;
};

TEST_F(PerformanceTestingTest, DiskRowsByTheFreeSpaceOfTheDataDisk)
{
    // Asked from the system, so the expected messages fit whatever disk holds the data folder.
    const QString mount = QStorageInfo(m_dataRoot).rootPath();
    struct Row
    {
        double free;
        QString message;
        bool button;
    };
    // 4.26 is shown rounded to one decimal, 4.3, and 0.5 gets the more urgent wording. The limit
    // for a warning lies above 4.26 and not above 5.0.
    const std::vector<Row> rows = {
        {4.26, "Only 4.3 GB left on disk " + mount + ", which may slow your service. Free up some disk space", true},
        {0.5, "Only 0.5 GB left on disk " + mount + ", which may slow your service. Free up disk space now", true},
        {5.0, "The disk is fine", false},
    };
    UrlCatcher urls({"file"});
    for (const Row& row : rows) {
        QPointer<PerformanceTesting> dialog(run(row.free));
        QList<PTResultWidget*> results = dialog->findChildren<PTResultWidget*>();
        ASSERT_EQ(results.size(), 2);
        EXPECT_EQ(messages(dialog).value(0), row.message) << row.free;
        EXPECT_EQ(messages(dialog).value(1), "The cache is fine") << row.free;
        vorq::PushButton* open = results[0]->findChild<vorq::PushButton*>();
        EXPECT_EQ(open->isVisible(), row.button) << row.free;
        auto* status = dialog->findChild<QLabel*>(QStringLiteral("StatusText"));
        // At most one thing to improve, since the cache row is fine in every case here.
        EXPECT_EQ(status->text(), row.button ? "Check done. Things to improve: 1"
                                             : "Check done: nothing to improve")
            << row.free;
        if (row.button) {
            // Both warning rows open the same folder, so an address left from the row before would
            // make the list two long.
            urls.opened.clear();
            EXPECT_EQ(open->text(), "Open");
            QTest::mouseClick(open, Qt::LeftButton);
            EXPECT_EQ(urls.opened, QList<QUrl>{QUrl::fromLocalFile(mount)});
        }
        // Retest hides both rows until the answers come.
        QTest::mouseClick(pushButton(dialog, "Retest"), Qt::LeftButton);
        // Checked before any events are pumped, so the new answers have had no chance to show the
        // rows again.
        EXPECT_FALSE(results[0]->isVisible());
        EXPECT_FALSE(results[1]->isVisible());
        EXPECT_EQ(status->text(), "Checking…");
        EXPECT_TRUE(testsupport::pumpUntil([&] { return pushButton(dialog, "Retest")->isVisible(); }, 15000));
        // The same pointers are checked again: a retest reuses the two row widgets.
        EXPECT_TRUE(results[0]->isVisible() && results[1]->isVisible());
        dialog->close();
        ASSERT_TRUE(deleted(dialog));
    }
}

TEST_F(PerformanceTestingTest, ADialogClosedDuringTheChecksIgnoresTheirAnswers)
{
    OSUtils::setDiskSpaceProbe([](const QString&) { return 3.0; });
    {
        PerformanceTesting dialog(&m_host);
        dialog.show();
        QTest::mouseClick(pushButton(&dialog, "Start Detection"), Qt::LeftButton);
    }
    testsupport::pumpFor(1000);
    // There is no value to compare; the test passes if the late answers do not crash.
    SUCCEED();
}

// The check's probe of chat.db goes through the ordered writer: with the file free nothing
// is written outside it; with the file held by another connection the answer comes within
// a try of the writer and says the history is in use, in either language, with no button
// that leads to the clean-up of that history.
TEST_F(PerformanceTestingTest, AChatStoreHeldByAnotherProgramIsToldInUseAndNothingLeadsToClearingIt)
{
    const std::string file = agent::chatDbPath(VORQCore::shareInstance()->loginUserPath(), 4);
    // sqlite3_open would create a missing file, and the lock would then be held on an empty
    // database instead of the chat history.
    ASSERT_TRUE(QFile::exists(QString::fromStdString(file))) << file;
    const struct
    {
        const char* name;
        bool held;
        bool chinese;
        const char* message;
    } rows[] = {
        {"free", false, false, "The cache is fine"},
        {"held", true, false, "The chat history is in use by another program. Try again in a moment"},
        {"held, in Chinese", true, true, "聊天记录正被其他程序使用，请稍后再试"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Lives until the end of the iteration, so the dialog, the button look-ups and the
        // messages all fall under the same language.
        std::unique_ptr<testsupport::InChinese> chinese;
        if (row.chinese)
            chinese = std::make_unique<testsupport::InChinese>();
        sqlite3* other = nullptr;
        if (row.held) {
            ASSERT_EQ(SQLITE_OK, sqlite3_open(file.c_str(), &other));
            // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
            // write. Until the rollback, other connections cannot write.
            ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr));
        }
        // A running count, so it is compared with its value from before the check; the longest
        // wait is reset instead.
        const u64 outside = Database::writesOutsideOrder();
        Database::resetLongestHeldWait();
        QElapsedTimer answered;
        answered.start();
        // 6.0 keeps the disk row free of warnings, leaving the cache row as the one under test.
        QPointer<PerformanceTesting> dialog(run(6.0));
        const qint64 took = answered.elapsed();
        const int waited = Database::longestHeldWaitMs();
        // The lock is released before the assertions, so one that ends the test early does not
        // leave the file locked.
        if (other) {
            sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        }
        EXPECT_EQ(outside, Database::writesOutsideOrder()) << "chat.db written outside the ordered writer";
        EXPECT_LT(waited, 500) << "the chat queue stood waiting for the file";
        EXPECT_LT(took, Database::defaultBusyTimeout()) << "the answer waited out the busy time-out";
        QList<PTResultWidget*> results = dialog->findChildren<PTResultWidget*>();
        ASSERT_EQ(results.size(), 2);
        EXPECT_EQ(messages(dialog).value(1).toStdString(), row.message);
        // A busy file must not be reported as a failed write, in either language.
        for (const QString& text : messages(dialog))
            EXPECT_FALSE(text.contains("cannot be written") || text.contains(QStringLiteral("写入失败")))
                << text.toStdString();
        // Nothing offers the clean-up: the cache row has no button.
        EXPECT_FALSE(results[1]->findChild<vorq::PushButton*>()->isVisible());
        EXPECT_NE(results[1]->state(), PTResultWidget::CleanCache);
        dialog->close();
        ASSERT_TRUE(deleted(dialog));
    }
}

// The first base supplies the language and dpi parameter, the second the core, the record and the
// dialog helpers.
class SettingsDialogsGoldenTest : public testsupport::InEachLanguage, public PerformanceTestingTest
{
};

TEST_P(SettingsDialogsGoldenTest, CleanupAndPerformanceResults)
{
    const int dpi = GetParam().dpi;
    // The stored 30 days meet a request of 15 in the shot below, so the picture shows 15.
    storeRecord(R"({"Automatic":0,"SessionAndMessage":1,"Attachment":0,"Temporary":1,"Days":30})");
    OSUtils::setDiskSpaceProbe([](const QString&) { return 4.26; });
    // The dialogs are built by functions that are handed on uncalled, so each is created inside
    // matchesGolden. They capture nothing and depend on the record and the probe set above.
    const std::vector<std::pair<QString, std::function<QWidget*()>>> shots = {
        {"cache_cleanup",
         [] {
             auto* dialog = new CacheCleanupDialog(15);
             // Shown without taking the focus, so the picture does not depend on which window is
             // active.
             dialog->setAttribute(Qt::WA_ShowWithoutActivating);
             dialog->show();
             testsupport::pumpFor(300);
             return dialog;
         }},
        {"performance_results",
         [] {
             auto* dialog = new PerformanceTesting;
             dialog->setAttribute(Qt::WA_ShowWithoutActivating);
             dialog->show();
             QTest::mouseClick(pushButton(dialog, "Start Detection"), Qt::LeftButton);
             testsupport::pumpUntil([dialog] { return pushButton(dialog, "Retest")->isVisible(); }, 15000);
             testsupport::pumpFor(200);
             return dialog;
         }},
    };
    for (const auto& shot : shots) {
        // The dpi is part of the file name: at 96 the first shot would be cache_cleanup_96.
        const QString name = QStringLiteral("%1_%2").arg(shot.first).arg(dpi);
        const testsupport::GoldenResult result = testsupport::matchesGolden(
            QStringLiteral(VORQ_UI_TESTS_DIR "/goldens"), name, dpi, QStringLiteral("geekblue"), shot.second);
        EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
    }
}

INSTANTIATE_TEST_SUITE_P(Dpi, SettingsDialogsGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace
