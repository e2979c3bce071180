// The import dialog over files the test writes: each check of the rows, the image links
// it keeps, and the run over the stand-in in batches, up to a refused batch or a failed
// overwrite.
#include "QuickReplyTestKit.h"

#include "vorq_ui/reception/quickReply/QuickReplyImporter.h"

#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>

#include <map>
#include <string>

using namespace vorq;

namespace {

const char kHeader[] = "快捷短语编码,快捷短语,快捷短语分组,快捷短语图片\n";

class QuickReplyImporterTest : public QuickReplyTest
{
protected:
    void SetUp() override
    {
        QuickReplyTest::SetUp();
        if (HasFatalFailure())
            return;
        // A function has to be named in this list before callsInCase can be asked about it: the
        // lookup there uses at(), which throws for a missing key.
        for (const char* function : {"addVenderQR", "addVenderQRGroup"})
            m_callsBefore[function] = standIn().gatewayCalls(function);
    }

    // The calls of the function the stand-in answered since the case's set-up.
    int callsInCase(const std::string& function) const
    {
        // Phrases and groups a case seeds itself count too, since the starting number is taken in
        // SetUp, before the case's body runs.
        return standIn().gatewayCalls(function) - m_callsBefore.at(function);
    }

    QString write(const QByteArray& bytes)
    {
        // The counter gives each call its own name, replies1.csv, then replies2.csv, so one case
        // can hold several files at once. The local QFile closes on return, so the bytes are on
        // disk before a dialog opens the path.
        const QString path = m_folder.filePath(QStringLiteral("replies%1.csv").arg(++m_files));
        QFile file(path);
        // ASSERT_TRUE would not compile here, as it returns nothing from a function that must
        // return a path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static QByteArray gbk(const QString& text) { return QTextCodec::codecForName("GBK")->fromUnicode(text); }

    // A whole file, header included, with count rows in one group. For group "G" and prefix "p"
    // the first row is "c0,p 0,G" and the next "c1,p 1,G": code and text both change with the row,
    // so the duplicate check stays quiet.
    static QByteArray rows(const QString& group, int count, const QString& prefix)
    {
        QString text = QString::fromUtf8(kHeader);
        for (int i = 0; i < count; ++i)
            text += QStringLiteral("c%1,%2 %1,%3\n").arg(i).arg(prefix, group);
        return gbk(text);
    }

    // Removes the folder and the written files when the case's fixture is destroyed.
    QTemporaryDir m_folder;
    int m_files = 0;
    std::map<std::string, int> m_callsBefore;
};

struct CheckCase
{
    const char* name;
    int qrType;
    // Rows without the header, which the test puts in front.
    QString body;
    // Status of each row in the preview, and a piece of the status line.
    QVector<int> statuses;
    const char* status;
};

TEST_F(QuickReplyImporterTest, ChecksEveryRowAndImportsNothingFromAFaultyFile)
{
    // Lengths the checks refuse: 71 characters for a code, 701 for a text and 21 for a group.
    const QString longCode(71, QLatin1Char('c'));
    const QString longText(701, QLatin1Char('t'));
    const QString longGroup(21, QLatin1Char('g'));
    // Type 1 compares phrases by text alone, type 2 by text and code together. Both rows of a
    // duplicate pair get -7 while the status line counts them as one error. A text of blanks
    // counts as empty, and a wrong column count leaves no rows in the preview. Rows of two or
    // three fields are accepted under the four titles.
    const QVector<CheckCase> cases = {
        {"wrong column count", 1, "a,b,c,d,e\n", {}, "Line 2: The file has 5 columns; it needs 4"},
        {"71-character code", 1, longCode + ",text\nok,fine\n", {-10, 0}, "1 error. Correct it and try again"},
        {"701-character text", 1, "x," + longText + "\n", {-8}, "1 error. Correct it and try again"},
        {"empty text", 1, "x,  \n", {-9}, "1 error. Correct it and try again"},
        {"21-character group", 1, "x,text," + longGroup + "\n", {-6}, "1 error. Correct it and try again"},
        {"personal duplicates by text", 1, "a,same\nb,same\n", {-7, -7}, "1 error. Correct it and try again"},
        {"team rows differ by code", 2, "a,same\nb,same\n", {0, 0}, "Import"},
        {"team duplicates by text and code", 2, "a,same\na,same\n", {-7, -7}, "1 error. Correct it and try again"},
    };
    for (const CheckCase& check : cases) {
        SCOPED_TRACE(check.name);
        QPointer<QuickReplyImporter> dialog = QuickReplyImporter::showImporter(check.qrType, false, nullptr);
        ASSERT_TRUE(dialog);
        dialog->readFile(write(gbk(QString::fromUtf8(kHeader) + check.body)));
        QVector<int> statuses;
        for (const QQuickReplyPhrase& row : dialog->model()->rows())
            statuses.append(row.importCheck);
        // Only the case expecting {0, 0} is compared by size, because its file is sound and the
        // run may already have moved its rows on from 0. The isEmpty test is needed since value(0)
        // on an empty list also gives 0. Faulty files are compared exactly: in {-10, 0} the good
        // row must still be at 0.
        if (check.statuses.value(0) == 0 && !check.statuses.isEmpty())
            EXPECT_EQ(statuses.size(), check.statuses.size());
        else
            EXPECT_EQ(statuses, check.statuses);
        EXPECT_TRUE(dialog->statusText().contains(QString::fromUtf8(check.status))) << dialog->statusText().toStdString();
        testsupport::pumpFor(300);
        // The dialog must be gone before the next round, as showImporter can answer null while an
        // earlier one is open.
        delete dialog.data();
    }
}

TEST_F(QuickReplyImporterTest, RefusesFilesOverTheLimitsAndUnreadableOnes)
{
    QString groups = QString::fromUtf8(kHeader);
    for (int i = 0; i < 101; ++i)
        groups += QStringLiteral("c,t,g%1\n").arg(i);
    // Bytes of a picture: no separator in them, the header line aside.
    QByteArray binary("\x89PNG\r\n");
    for (int i = 0; i < 4096; ++i)
        binary.append(char(i % 7 == 0 ? 0xFF : 0x80 + i % 40));
    // The files are written while this array is built. The last path is only a name in the folder,
    // with no file behind it.
    const struct
    {
        const char* name;
        QString path;
        const char* status;
    } cases[] = {
        {"101 personal groups", write(gbk(groups)), "Line 102: Too many groups"},
        {"101 phrases in a group", write(rows("G", 101, "p")),
         "Line 102: G: too many replies in this group"},
        {"only the header", write(gbk(QString::fromUtf8(kHeader))), "The list is empty"},
        {"binary file", write(binary), "Line 2: The file has 1 columns"},
        {"missing file", m_folder.filePath("none.csv"), "The file could not be read"},
    };
    for (const auto& check : cases) {
        SCOPED_TRACE(check.name);
        QPointer<QuickReplyImporter> dialog = QuickReplyImporter::showImporter(1, false, nullptr);
        ASSERT_TRUE(dialog);
        dialog->readFile(check.path);
        EXPECT_TRUE(dialog->statusText().contains(QString::fromUtf8(check.status))) << dialog->statusText().toStdString();
        delete dialog.data();
    }
    // Taken after all five files: not one of them led to a batch.
    EXPECT_EQ(callsInCase("addVenderQR"), 0);
}

// 20,000 rows, the most a team file holds (200 groups of 100): every row is read and checked
// into the preview, and the one duplicate among them keeps the whole file from going out.
TEST_F(QuickReplyImporterTest, ReadsAndChecksTwentyThousandRows)
{
    QString text = QString::fromUtf8(kHeader);
    for (int g = 0; g < 200; ++g) {
        for (int r = 0; r < 100; ++r) {
            // The very last row repeats the first of its group.
            const int shown = g == 199 && r == 99 ? 0 : r;
            // Code and text must both repeat, because type 2 tells rows apart by either. Row 19999
            // becomes "g199r0,Phrase 0 of group 199,Group 199", the same as row 19900.
            text += QStringLiteral("g%1r%2,Phrase %2 of group %1,Group %1\n").arg(g).arg(shown);
        }
    }
    QPointer<QuickReplyImporter> dialog = QuickReplyImporter::showImporter(2, false, nullptr);
    ASSERT_TRUE(dialog);
    dialog->readFile(write(gbk(text)));
    // A reference into the dialog's model, valid only until the dialog is deleted at the end of
    // the case.
    const QVector<QQuickReplyPhrase>& read = dialog->model()->rows();
    ASSERT_EQ(read.size(), 20000);
    EXPECT_EQ(dialog->model()->groupNames().size(), 200);
    EXPECT_EQ(read.at(19999).content, QStringLiteral("Phrase 0 of group 199"));
    int failed = 0;
    for (const QQuickReplyPhrase& row : read)
        failed += row.importCheck < 0 ? 1 : 0;
    EXPECT_GE(failed, 1);
    EXPECT_EQ(read.at(19999).importCheck, -7);
    // Accepts the singular and the plural wording; the anchors make sure nothing else stands in
    // the status line.
    EXPECT_TRUE(QRegularExpression("^(1 error\\. Correct it|[0-9]+ errors\\. Correct them) and try again$")
                    .match(dialog->statusText())
                    .hasMatch())
        << dialog->statusText().toStdString();
    testsupport::pumpFor(300);
    EXPECT_EQ(callsInCase("addVenderQR"), 0);
    delete dialog.data();
}

TEST_F(QuickReplyImporterTest, ReadsGbkAndUtf8Files)
{
    // The comma inside the phrase is the full-width one, which separates nothing: the row still
    // has three fields.
    const QString text = QString::fromUtf8(kHeader) + QStringLiteral("问候,您好，有什么可以帮您,售前\n");
    // The same text as GBK, as UTF-8 without a byte order mark and as UTF-8 with one. The mark
    // must not end up in the first title or shift the columns.
    for (const QByteArray& bytes : {gbk(text), text.toUtf8(), QByteArray("\xEF\xBB\xBF") + text.toUtf8()}) {
        QuickReplyImporter dialog(1, false, nullptr);
        dialog.readFile(write(bytes));
        ASSERT_EQ(dialog.model()->rows().size(), 1);
        EXPECT_EQ(dialog.model()->rows().at(0).quickCode, QStringLiteral("问候"));
        EXPECT_EQ(dialog.model()->rows().at(0).content, QStringLiteral("您好，有什么可以帮您"));
        EXPECT_EQ(dialog.model()->groupNames(), QStringList{QStringLiteral("售前")});
        // readFile has started a run, which gets up to ten seconds to finish before the dialog on
        // the stack is destroyed.
        testsupport::pumpUntil([&] { return dialog.statusText() == "Import done"; }, 10000);
    }
}

TEST_F(QuickReplyImporterTest, KeepsImageLinksOnlyOnTheMarketplaceHosts)
{
    // The host must be the marketplace's own or lie below it after a dot. The refused links carry
    // the name in the middle of another host, or as the tail of a longer word.
    const struct
    {
        const char* link;
        bool kept;
    } cases[] = {
        {"https://zorvan.com/a.png", true},
        {"https://img10.zorvanimg.com/a.png", true},
        {"https://x.zorvan.com.evil.org/a.png", false},
        {"https://evilzorvan.com/a.png", false},
        {"not a link", false},
    };
    for (const auto& check : cases)
        EXPECT_EQ(QuickReplyImporter::isImageHost(QString::fromUtf8(check.link)), check.kept) << check.link;
}

TEST_F(QuickReplyImporterTest, SendsFortyFiveRowsInThreeBatches)
{
    QPointer<QuickReplyImporter> dialog = QuickReplyImporter::showImporter(2, false, nullptr);
    ASSERT_TRUE(dialog);
    // While one importer is open, a second request gets null instead of another dialog.
    EXPECT_EQ(QuickReplyImporter::showImporter(2, false, nullptr), nullptr);
    dialog->readFile(write(rows(QStringLiteral("Imported"), 45, QStringLiteral("row"))));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog->statusText() == "Import done"; }, 15000))
        << dialog->statusText().toStdString();
    // Three calls for 45 rows fit batches of 20, 20 and 5.
    EXPECT_EQ(callsInCase("addVenderQR"), 3);
    for (const QQuickReplyPhrase& row : dialog->model()->rows())
        EXPECT_EQ(row.importCheck, 1);
    const qrkit::Listed listed = qrkit::stored(2);
    // Fatal on purpose, because at(0) below needs a group to be there.
    ASSERT_EQ(listed.groups.size(), 1);
    EXPECT_EQ(listed.contents.value(listed.groups.at(0).numericID).size(), 45);
    delete dialog.data();
}

// While a run is under way another file is neither chosen nor read: each batch of the
// first goes out once, and the choice comes back when the run ends.
TEST_F(QuickReplyImporterTest, OneImportAtATime)
{
    QPointer<QuickReplyImporter> dialog = QuickReplyImporter::showImporter(2, false, nullptr);
    ASSERT_TRUE(dialog);
    auto* select = dialog->findChild<QPushButton*>("selectBtn");
    ASSERT_TRUE(select);
    const int before = standIn().gatewayCalls("addVenderQR");
    dialog->readFile(write(rows(QStringLiteral("First"), 45, QStringLiteral("first"))));
    EXPECT_FALSE(select->isEnabled());
    // Calling readFile directly goes past the disabled button, so the refusal has to come from
    // readFile itself.
    dialog->readFile(write(rows(QStringLiteral("Second"), 30, QStringLiteral("second"))));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog->statusText() == "Import done"; }, 15000))
        << dialog->statusText().toStdString();
    // A late batch of the second file would arrive in this time and raise the count above three.
    testsupport::pumpFor(300);
    EXPECT_EQ(standIn().gatewayCalls("addVenderQR") - before, 3);
    EXPECT_EQ(dialog->model()->rows().size(), 45);
    EXPECT_EQ(dialog->model()->groupNames(), QStringList{"First"});
    EXPECT_TRUE(select->isEnabled());
    const qrkit::Listed listed = qrkit::stored(2);
    ASSERT_EQ(listed.groups.size(), 1);
    EXPECT_EQ(listed.contents.value(listed.groups.at(0).numericID).size(), 45);
    delete dialog.data();
}

TEST_F(QuickReplyImporterTest, ARefusedBatchStopsTheRunAndSaysHowFarItGot)
{
    const unsigned long long full = qrkit::addGroup(2, QStringLiteral("Full"));
    // With 90 phrases stored, the 20 rows for this group would make 110. The file itself passes
    // the checks, as it holds only 20 rows per group; the refusal comes when the batch is sent.
    for (int i = 0; i < 90; ++i)
        ASSERT_EQ(qrkit::addPhrase(2, full, QStringLiteral("stored %1").arg(i)), 1);
    QPointer<QuickReplyImporter> dialog = QuickReplyImporter::showImporter(2, false, nullptr);
    QByteArray file = rows(QStringLiteral("Fresh"), 20, QStringLiteral("fresh"));
    // Drops the second header so that the file has one. The length is measured on the GBK bytes,
    // since these titles take more bytes in UTF-8 and the cut would land inside the rows.
    file += rows(QStringLiteral("Full"), 20, QStringLiteral("more")).mid(gbk(QString::fromUtf8(kHeader)).size());
    dialog->readFile(write(file));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog->statusText().startsWith("Group "); }, 15000))
        << dialog->statusText().toStdString();
    EXPECT_TRUE(dialog->statusText().contains("20 imported, 20 not imported")) << dialog->statusText().toStdString();
    const QVector<QQuickReplyPhrase>& rowsShown = dialog->model()->rows();
    ASSERT_EQ(rowsShown.size(), 40);
    EXPECT_EQ(rowsShown.at(0).importCheck, 1);
    // Rows 0 to 19 belong to "Fresh" and were stored; row 39 is the last of the refused ones.
    EXPECT_EQ(rowsShown.at(39).importCheck, -1);
    delete dialog.data();
}

TEST_F(QuickReplyImporterTest, AnOverwriteWhoseOldPhrasesStayImportsNothing)
{
    const unsigned long long old = qrkit::addGroup(2, QStringLiteral("Old"));
    ASSERT_EQ(qrkit::addPhrase(2, old, QStringLiteral("old phrase")), 1);
    qrkit::stored(2);
    // The delete call now gets a bare string for an answer, so the old group cannot be reported as
    // removed.
    standIn().handleFunction("deleteVenderQRGroup", [](const Json::Value&, const devserver::HttpExchange&) {
        return devserver::HttpAnswer::json(Json::Value("broken"));
    });
    // The second argument asks for an overwrite, in which the old phrases must go before new ones
    // are sent.
    QPointer<QuickReplyImporter> dialog = QuickReplyImporter::showImporter(2, true, nullptr);
    dialog->readFile(write(rows(QStringLiteral("New"), 3, QStringLiteral("new"))));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog->statusText().contains("Nothing was imported"); }, 15000))
        << dialog->statusText().toStdString();
    testsupport::pumpFor(500);
    // The one group call and the one phrase call are the seeding above; the import added none.
    EXPECT_EQ(callsInCase("addVenderQRGroup"), 1);
    EXPECT_EQ(callsInCase("addVenderQR"), 1);
    delete dialog.data();
}

} // namespace
