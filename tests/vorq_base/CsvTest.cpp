/*
 * Drives the CSV reader, writer and row container through in-memory buffers and through files in a
 * temporary folder, comparing the result with literal rows or bytes. Short texts go through
 * readText; tests that need row numbers, failure messages or an early stop hand the reader a
 * NumberingProcessor, which records what it is given. Several tests write data and read it back
 * with matching settings, so a change on either side shows there, while the byte comparisons pin
 * the written format on its own.
 */
#include "vorq_base/CsvData.h"
#include "vorq_base/CsvReader.h"
#include "vorq_base/CsvWriter.h"

#include "common/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <gtest/gtest.h>

namespace {

// The buffer is passed unopened, so the reader opens it itself. An empty text and a failed read
// both come back as an empty list; a test that must tell them apart uses a processor.
QList<QStringList> readText(const QByteArray& text, const QString& delimiter = QStringLiteral("\""))
{
    QBuffer buffer;
    buffer.setData(text);
    return csv::Reader::readToList(buffer, QStringLiteral(","), delimiter);
}

// Keeps the row numbers a read delivers; stops at a given row.
class NumberingProcessor : public csv::AbstractProcessor
{
public:
    // The row is recorded before the stop test, so the row that ends the read is in the lists as
    // well.
    bool processRow(int rowNumber, const QStringList& elements) override
    {
        numbers << rowNumber;
        rows << elements;
        return rowNumber != stopAt;
    }
    // Line number and reason are joined into one string, so a single comparison checks both, as in
    // "2 text delimiter not closed".
    void readFailed(int lineNumber, const QString& reason) override
    {
        failures << QStringLiteral("%1 %2").arg(lineNumber).arg(reason);
    }
    QList<int> numbers;
    QList<QStringList> rows;
    QStringList failures;
    // Row numbers start at 1, so -1 matches no row and the read runs to its end.
    int stopAt = -1;
};

// Googletest builds a new fixture object for each test, so each starts with an empty folder, which
// QTemporaryDir deletes on destruction.
class CsvFiles : public ::testing::Test
{
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    // Hidden files are listed too, so a leftover temporary file with a leading dot would also be
    // seen.
    QStringList filesInDir() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }
    QTemporaryDir m_dir;
};

// Each row carries its index, so a lost, doubled or swapped row is noticed: table(2) holds
// {"0","v0"} and {"1","v1"}.
csv::StringData table(int rows)
{
    csv::StringData data;
    for (int i = 0; i < rows; ++i)
        data << QStringList{QString::number(i), QStringLiteral("v%1").arg(i)};
    return data;
}

} // namespace

TEST(Csv, SplitsAndCleansElements)
{
    // A trailing separator yields a last empty element. Inside quotes a doubled quote stands for
    // one, so four quotes give a single quote and two give an empty value. Spaces around a bare
    // value are trimmed, but an element of spaces alone is kept, and so are tabs.
    struct Case { QByteArray line; QStringList elements; } cases[] = {
        {"a,b,", {"a", "b", ""}},
        {"\"x, y\",z", {"x, y", "z"}},
        {"\"\"\"hi\"\"\"", {"\"hi\""}},
        {"\"a\"\"b\",c", {"a\"b", "c"}},
        {"\"\"\"\",q", {"\"", "q"}},
        {"\"\",q", {"", "q"}},
        {" a , b ", {"a", "b"}},
        {"   ,x", {"   ", "x"}},
        {"\ta\t,x", {"\ta\t", "x"}},
        {"plain", {"plain"}},
    };
    for (const auto& c : cases) {
        const QList<QStringList> rows = readText(c.line);
        // An assertion rather than an expectation, because rows[0] below needs a row to exist.
        ASSERT_EQ(rows.size(), 1) << c.line.toStdString();
        EXPECT_EQ(rows[0], c.elements) << c.line.toStdString();
    }
}

TEST(Csv, MultiLineValuesAndRowNumbers)
{
    QBuffer buffer;
    // Seven lines make four rows. The CRLF inside the first value is delivered as a plain line
    // feed, the blank line becomes a row without elements, the blank line inside quotes stays part
    // of its value, and the last row needs no line break.
    buffer.setData("\"first\r\nsecond\",3\r\n\nx,\"a\n\nb\"\nlast");
    NumberingProcessor processor;
    ASSERT_TRUE(csv::Reader::readToProcessor(buffer, processor));
    ASSERT_EQ(processor.rows.size(), 4);
    EXPECT_EQ(processor.rows[0], (QStringList{"first\nsecond", "3"}));
    EXPECT_EQ(processor.rows[1], QStringList());
    EXPECT_EQ(processor.rows[2], (QStringList{"x", "a\n\nb"}));
    EXPECT_EQ(processor.rows[3], QStringList{"last"});
    EXPECT_EQ(processor.numbers, (QList<int>{1, 2, 3, 4}));

    // No text at all gives no row, unlike the blank line above, which gives an empty one.
    EXPECT_TRUE(readText("").isEmpty());

    QBuffer again;
    again.setData("1\n2\n3\n");
    NumberingProcessor stopping;
    stopping.stopAt = 2;
    // A processor that returns false ends the read and makes its result false; row 3 is not
    // delivered.
    EXPECT_FALSE(csv::Reader::readToProcessor(again, stopping));
    EXPECT_EQ(stopping.numbers, (QList<int>{1, 2}));
}

// A quoted value that never closes would fold the rest of the file into one value: the
// read fails, naming the line where it opened, and nothing of that row is delivered.
TEST(Csv, AnUnclosedQuoteFailsTheReadAtItsLine)
{
    struct Case { QByteArray text; int rowsBefore; const char* failure; } cases[] = {
        {"a,b\n\"never\nclosed", 1, "2 text delimiter not closed"},
        {"x,\"ok\nfine\",y\nz,\"open\n\nmore,\"\"", 1, "3 text delimiter not closed"},
        {"\"a\nb\",\"c\nd", 0, "2 text delimiter not closed"},
        {"\"", 0, "1 text delimiter not closed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QBuffer buffer;
        buffer.setData(c.text);
        NumberingProcessor processor;
        EXPECT_FALSE(csv::Reader::readToProcessor(buffer, processor));
        EXPECT_EQ(processor.rows.size(), c.rowsBefore);
        EXPECT_EQ(processor.failures, QStringList{c.failure});
        // The list and data forms are all or nothing: in the first two cases a complete row comes
        // before the failure, yet the result is empty.
        EXPECT_TRUE(readText(c.text).isEmpty());
        QBuffer again;
        again.setData(c.text);
        csv::StringData data;
        EXPECT_FALSE(csv::Reader::readToData(again, data));
        EXPECT_TRUE(data.isEmpty());
    }
    // Closed on the last line, the value is whole.
    NumberingProcessor closed;
    QBuffer whole;
    whole.setData("a,\"b\nc\"");
    EXPECT_TRUE(csv::Reader::readToProcessor(whole, closed));
    EXPECT_TRUE(closed.failures.isEmpty());
    ASSERT_EQ(closed.rows.size(), 1);
    EXPECT_EQ(closed.rows[0], (QStringList{"a", "b\nc"}));
}

TEST(Csv, ReaderRefusals)
{
    QBuffer buffer;
    buffer.setData("a");
    NumberingProcessor processor;
    // The text is well formed; the null third argument alone makes the read fail.
    EXPECT_FALSE(csv::Reader::readToProcessor(buffer, processor, QString()));
    // An empty name, a relative one and a folder all give the same empty list, without a reason.
    EXPECT_TRUE(csv::Reader::readToList(QString()).isEmpty());
    EXPECT_TRUE(csv::Reader::readToList(QStringLiteral("relative.csv")).isEmpty());
    EXPECT_TRUE(csv::Reader::readToList(QDir::tempPath()).isEmpty());
    csv::StringData data;
    EXPECT_FALSE(csv::Reader::readToData(QStringLiteral("/no/such/file.csv"), data));
}

TEST(Csv, WritesQuotedRows)
{
    csv::StringData data;
    data << QStringList{"a\"b", "c"};
    QBuffer buffer;
    ASSERT_TRUE(csv::Writer::write(buffer, data));
    // By default each element is quoted, needed or not, and each row ends with a line feed.
    EXPECT_EQ(buffer.data(), QByteArray("\"a\"\"b\",\"c\"\n"));

    csv::StringData bare;
    bare << QStringList{"x,y", "plain", "two\nlines"};
    QBuffer noDelimiter;
    // With a null delimiter, elements are written bare except those holding a separator or a line
    // break; these still get quotes, since they would otherwise split on reading.
    ASSERT_TRUE(csv::Writer::write(noDelimiter, bare, QStringLiteral(","), QString()));
    EXPECT_EQ(noDelimiter.data(), QByteArray("\"x,y\",plain,\"two\nlines\"\n"));

    // What is written reads back the same.
    csv::StringData tricky;
    tricky << QStringList{"q\"uote", "com,ma", "multi\nline", "\"hi\"", "a\"\""};
    QBuffer roundTrip;
    ASSERT_TRUE(csv::Writer::write(roundTrip, tricky));
    // Closing keeps the bytes in the buffer and lets the reader open it again from the start.
    roundTrip.close();
    csv::StringData back;
    ASSERT_TRUE(csv::Reader::readToData(roundTrip, back));
    EXPECT_TRUE(back == tricky) << roundTrip.data().toStdString();

    QBuffer empty;
    // A header does not make up for missing rows: empty data is refused.
    EXPECT_FALSE(csv::Writer::write(empty, csv::StringData(), QStringLiteral(","), QStringLiteral("\""),
                                    QStringList{"header"}));
}

TEST_F(CsvFiles, ChunkedWritingWithHeaderAndFooter)
{
    const csv::StringData data = table(2500);
    ASSERT_TRUE(csv::Writer::write(path("big.csv"), data, QStringLiteral(","), QStringLiteral("\""),
                                   csv::Writer::Overwrite, QStringList{"id", "value"}, QStringList{"end"}));
    const QList<QStringList> rows = csv::Reader::readToList(path("big.csv"));
    // 2500 rows are two full chunks of 1000 and a rest of 500; with header and footer that makes
    // 2502.
    ASSERT_EQ(rows.size(), 2502);
    EXPECT_EQ(rows.first(), (QStringList{"id", "value"}));
    for (int i = 0; i < 2500; ++i)
        ASSERT_EQ(rows[i + 1], (QStringList{QString::number(i), QStringLiteral("v%1").arg(i)})) << i;
    EXPECT_EQ(rows.last(), QStringList{"end"});

    // Exactly one chunk of rows, then the footer alone.
    ASSERT_TRUE(csv::Writer::write(path("exact.csv"), table(1000), QStringLiteral(","), QStringLiteral("\""),
                                   csv::Writer::Overwrite, QStringList(), QStringList{"f"}));
    const QList<QStringList> exact = csv::Reader::readToList(path("exact.csv"));
    ASSERT_EQ(exact.size(), 1001);
    EXPECT_EQ(exact.last(), QStringList{"f"});
}

TEST_F(CsvFiles, OverwriteReplacesAtomicallyAndAppendAdds)
{
    QFile old(path("q.csv"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // 44 bytes, against 18 for the two new rows, so overwriting in place without truncating would
    // leave a tail.
    old.write("old content that is longer than the new one\n");
    old.close();

    ASSERT_TRUE(csv::Writer::write(path("q.csv"), table(2)));
    EXPECT_EQ(testsupport::readFile(path("q.csv").toStdString()), "\"0\",\"v0\"\n\"1\",\"v1\"\n");
    EXPECT_EQ(filesInDir(), QStringList{"q.csv"}); // no temporary file left beside it

    csv::Writer::WriteMode append = csv::Writer::Append;
    ASSERT_TRUE(csv::Writer::write(path("q.csv"), table(1), QStringLiteral(","), QStringLiteral("\""), append));
    EXPECT_EQ(testsupport::readFile(path("q.csv").toStdString()), "\"0\",\"v0\"\n\"1\",\"v1\"\n\"0\",\"v0\"\n");

    // A target that cannot be replaced keeps its content.
    const QString locked = path("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    QFile keep(locked + QStringLiteral("/k.csv"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("kept\n");
    keep.close();
    // The file itself stays writable and only its folder is locked. A writer that opened the
    // target directly would succeed; one that creates a new file beside it cannot.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    if (!QFile(locked + QStringLiteral("/probe")).open(QIODevice::WriteOnly)) { // not when running as root
        EXPECT_FALSE(csv::Writer::write(keep.fileName(), table(3)));
        EXPECT_EQ(testsupport::readFile(keep.fileName().toStdString()), "kept\n");
    }
    // Write access has to return, or the temporary folder could not be emptied at the end.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_FALSE(csv::Writer::write(path("missing/x.csv"), table(1)));
    EXPECT_FALSE(csv::Writer::write(QStringLiteral("relative.csv"), table(1)));
    EXPECT_FALSE(csv::Writer::write(m_dir.path(), table(1)));
    EXPECT_FALSE(csv::Writer::write(QString(), table(1)));
    // The refusal comes before anything is created, so no file with just a header is left.
    EXPECT_FALSE(csv::Writer::write(path("none.csv"), csv::StringData(), QStringLiteral(","), QStringLiteral("\""),
                                    csv::Writer::Overwrite, QStringList{"header"}));
    EXPECT_FALSE(QFile::exists(path("none.csv")));

    EXPECT_TRUE(csv::Writer::write(path("UPPER.CSV"), table(1)));
    EXPECT_EQ(csv::Reader::readToList(path("UPPER.CSV")).size(), 1);
}

TEST_F(CsvFiles, GbkRoundTrip)
{
    QTextCodec* gbk = QTextCodec::codecForName("GBK");
    // codecForName returns null for a codec the Qt build lacks; stopping here keeps that apart
    // from a writer failure.
    ASSERT_NE(gbk, nullptr);
    csv::StringData data;
    data << QStringList{QStringLiteral("\u5feb\u6377\u56de\u590d"), QStringLiteral("\u4f60\u597d, \u4e16\u754c")};
    ASSERT_TRUE(csv::Writer::write(path("gbk.csv"), data, QStringLiteral(","), QStringLiteral("\""),
                                   csv::Writer::Overwrite, QStringList(), QStringList(), gbk));
    const std::string bytes = testsupport::readFile(path("gbk.csv").toStdString());
    // One quote byte and four characters of two bytes each make 9; in UTF-8 the characters alone
    // would take 12.
    EXPECT_EQ(bytes.substr(0, 9), "\"\xbf\xec\xbd\xdd\xbb\xd8\xb8\xb4");

    NumberingProcessor processor;
    ASSERT_TRUE(csv::Reader::readToProcessor(path("gbk.csv"), QStringLiteral("GBK"), processor));
    ASSERT_EQ(processor.rows.size(), 1);
    EXPECT_EQ(processor.rows[0], data.rowValues(0));
}

TEST(Csv, StringData)
{
    csv::StringData data;
    EXPECT_TRUE(data.isEmpty());
    data.addRow(QStringLiteral("b"));
    // Positions out of range are clamped: -3 inserts at the front and 99 at the end, giving a, b,
    // {c, d} and then the empty row.
    data.insertRow(-3, QStringLiteral("a"));
    data.insertRow(99, QStringList{"c", "d"});
    data.addEmptyRow();
    EXPECT_EQ(data.rowCount(), 4);
    EXPECT_EQ(data.rowValues(0), QStringList{"a"});
    EXPECT_EQ(data.rowValues(2), (QStringList{"c", "d"}));
    EXPECT_EQ(data.rowValues(3), QStringList());
    // A row out of range reads like an empty row; only rowCount tells them apart.
    EXPECT_EQ(data.rowValues(4), QStringList());
    EXPECT_EQ(data.rowValues(-1), QStringList());
    // Removing a row that does not exist does nothing; the next call drops the empty row 3.
    data.removeRow(7);
    data.removeRow(3);
    data.replaceRow(1, QStringLiteral("B"));
    EXPECT_EQ(data.rowValues(1), QStringList{"B"});

    csv::StringData copy = data;
    EXPECT_TRUE(copy == data);
    copy.replaceRow(0, QStringLiteral("A"));
    EXPECT_FALSE(copy == data);
    EXPECT_EQ(data.rowValues(0), QStringList{"a"}); // deep copy
    data.clear();
    EXPECT_TRUE(data.isEmpty());
}
