/*
 * Composes a table as delimited text and sends it to a device or file. Writer::write checks the
 * arguments and builds a ChunkIterator, which hands out header, rows and footer in pieces;
 * writeToIODevice streams them until they run out or a write fails. Appending goes straight into
 * the target, while overwriting passes through a QSaveFile. inertCell and cellAsTyped are a pair
 * for the caller to apply before writing and after reading, since write does not call them.
 */
#include "CsvWriter.h"

#include "CsvData.h"
#include "inner/CsvPrivate.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>
#include <QTextStream>

namespace csv {

namespace {

const int kChunkRows = 1000;

// Produces the text of header, rows and footer, at most kChunkRows rows a piece.
class ChunkIterator
{
public:
    ChunkIterator(const AbstractData& data, const QString& separator, const QString& delimiter,
                  const QStringList& header, const QStringList& footer)
        : m_data(data), m_separator(separator), m_delimiter(delimiter), m_header(header), m_footer(footer)
    {
    }

    bool isEmpty() const { return m_data.isEmpty() && m_header.isEmpty() && m_footer.isEmpty(); }
    bool hasNext() const { return !m_atEnd; }

    QString next()
    {
        QString text;
        if (m_atEnd)
            return text;
        int rows = 0;
        // Negative until the first call, so that the header comes once; it counts as a row of the
        // first piece.
        if (m_nextRow < 0) {
            if (!m_header.isEmpty()) {
                text += composeRow(m_header);
                ++rows;
            }
            m_nextRow = 0;
        }
        // With a header and 1000 rows, the first piece takes rows 0 to 998 and the second takes
        // row 999 and the footer.
        const int end = qMin(m_nextRow + kChunkRows - rows, m_data.rowCount());
        for (; m_nextRow < end; ++m_nextRow, ++rows)
            text += composeRow(m_data.rowValues(m_nextRow));
        // A full piece leaves the end to a further call: 1000 rows without a header take two, the
        // second bringing just the footer or an empty text.
        if (rows < kChunkRows) {
            if (!m_footer.isEmpty())
                text += composeRow(m_footer);
            m_atEnd = true;
        }
        return text;
    }

private:
    QString composeRow(const QStringList& values) const
    {
        QStringList out;
        out.reserve(values.size());
        for (QString value : values) {
            if (!m_delimiter.isEmpty()) {
                // Doubling comes before wrapping, or the outer delimiters would be doubled as
                // well: say "hi" becomes "say ""hi""".
                value.replace(m_delimiter, m_delimiter + m_delimiter);
                value = m_delimiter + value + m_delimiter;
            } else if (value.contains(m_separator) || value.contains(QLatin1Char('\r')) ||
                       value.contains(QLatin1Char('\n'))) {
                value = QLatin1Char('"') + value + QLatin1Char('"');
            }
            out << value;
        }
        // A row without values becomes a blank line, which the reader hands back as a row without
        // elements.
        return out.join(m_separator) + QLatin1Char('\n');
    }

    // The iterator refers to the caller's table and strings, which must stay alive and unchanged
    // until the last piece is out.
    const AbstractData& m_data;
    const QString& m_separator;
    const QString& m_delimiter;
    const QStringList& m_header;
    const QStringList& m_footer;
    int m_nextRow = -1;
    bool m_atEnd = false;
};

bool writeToIODevice(QIODevice& device, ChunkIterator& chunks, QTextCodec* codec)
{
    if (chunks.isEmpty()) {
        qDebug() << "WriterPrivate::writeToIODevice" << "Error - invalid arguments";
        return false;
    }
    // A device that is already open keeps its mode and position; one opened here stays open
    // afterwards.
    if (!device.isOpen() && !device.open(QIODevice::Append | QIODevice::Text)) {
        qDebug() << "WriterPrivate::writeToIODevice" << "Error - failed to open IO Device";
        return false;
    }
    QTextStream stream(&device);
    if (codec)
        stream.setCodec(codec);
    while (chunks.hasNext() && stream.status() == QTextStream::Ok)
        stream << chunks.next();
    // The stream buffers its text, so a failed write may show only now; the status is therefore
    // read after the flush.
    stream.flush();
    return stream.status() == QTextStream::Ok;
}

bool appendToFile(const QString& filePath, ChunkIterator& chunks, QTextCodec* codec)
{
    if (filePath.isEmpty() || chunks.isEmpty()) {
        qDebug() << "WriterPrivate::appendToFile" << "Error - invalid arguments";
        return false;
    }
    // The text goes into the file itself, so a failure midway can leave part of it there.
    QFile file(filePath);
    if (!file.open(QIODevice::Append | QIODevice::Text)) {
        qDebug() << "WriterPrivate::appendToFile" << "Error - can't open file:" << file.fileName();
        return false;
    }
    const bool written = writeToIODevice(file, chunks, codec);
    file.close();
    // Closing can fail too, so the file's error is asked for after it.
    return written && file.error() == QFileDevice::NoError;
}

// The new text goes to a temporary file beside the target (QSaveFile: random
// name, never the target itself) and replaces the target by one rename once it is
// complete; a failure leaves the old target as it was.
bool overwriteFile(const QString& filePath, ChunkIterator& chunks, QTextCodec* codec)
{
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qDebug() << "WriterPrivate::overwriteFile" << "Error - failed to create unique name for temp file"
                 << filePath;
        return false;
    }
    if (!writeToIODevice(file, chunks, codec)) {
        file.cancelWriting();
        return false;
    }
    // commit also fails when an earlier write to the file did, so an incomplete text does not take
    // the target's place.
    if (!file.commit()) {
        qDebug() << "WriterPrivate::overwriteFile" << "Error - failed to copy temp file to" << filePath;
        return false;
    }
    return true;
}

} // namespace

bool Writer::write(const QString& filePath, const AbstractData& data, const QString& separator,
                   const QString& textDelimiter, const WriteMode& mode, const QStringList& header,
                   const QStringList& footer, QTextCodec* codec)
{
    if (filePath.isEmpty()) {
        qDebug() << "csv::Writer::write" << "Error - empty path to file";
        return false;
    }
    if (data.isEmpty()) {
        qDebug() << "csv::Writer::write" << "Error - empty data";
        return false;
    }
    const QFileInfo info(filePath);
    if (info.isRelative() || info.isDir()) {
        qDebug() << "csv::Writer::write" << "Error - wrong file path/name:" << filePath;
        return false;
    }
    checkSuffix(filePath);
    ChunkIterator chunks(data, separator, textDelimiter, header, footer);
    // A header given with Append is written on each call, whether or not the file already has one.
    if (mode == Append)
        return appendToFile(filePath, chunks, codec);
    return overwriteFile(filePath, chunks, codec);
}

bool Writer::write(QIODevice& ioDevice, const AbstractData& data, const QString& separator,
                   const QString& textDelimiter, const QStringList& header, const QStringList& footer,
                   QTextCodec* codec)
{
    if (data.isEmpty()) {
        qDebug() << "csv::Writer::write" << "Error - empty data";
        return false;
    }
    ChunkIterator chunks(data, separator, textDelimiter, header, footer);
    return writeToIODevice(ioDevice, chunks, codec);
}

namespace {

// The apostrophe belongs to the set so that a guard can be told from an apostrophe that was part
// of the value.
bool guarded(QChar first)
{
    return first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-')
           || first == QLatin1Char('@') || first == QLatin1Char('\'');
}

} // namespace

QString Writer::inertCell(const QString& value)
{
    // =1 becomes '=1 and 'x becomes ''x; a negative number is guarded too, -5 becoming '-5.
    return !value.isEmpty() && guarded(value.at(0)) ? QLatin1Char('\'') + value : value;
}

QString Writer::cellAsTyped(const QString& cell)
{
    // The apostrophe goes only when a guarded character follows: '=1 gives =1 and ''x gives 'x,
    // while 'x, which inertCell never produces, stays as it is.
    return cell.size() >= 2 && cell.at(0) == QLatin1Char('\'') && guarded(cell.at(1)) ? cell.mid(1) : cell;
}

int Writer::unencodableCount(const AbstractData& data, QTextCodec* codec)
{
    QTextCodec* target = codec ? codec : QTextCodec::codecForLocale();
    if (!target)
        return 0;
    int count = 0;
    for (int row = 0; row < data.rowCount(); ++row) {
        for (const QString& value : data.rowValues(row)) {
            // A fresh state for each value keeps the count and any unfinished surrogate pair of
            // one value out of the next.
            QTextCodec::ConverterState state;
            // Converted for the count alone, the bytes are dropped. A header or footer meant for
            // write is not covered.
            target->fromUnicode(value.constData(), value.size(), &state);
            count += state.invalidChars;
        }
    }
    return count;
}

} // namespace csv
