/*
 * Turns delimited text into rows. The Reader overloads that take a path open the file through
 * CheckFile, and all overloads end in read, which takes the device line by line, lets the
 * processor alter the raw line and has LineSplitter cut it up. The flag rowEnded travels between
 * the two: while it is false a quoted value is still open, and read collects the pieces in buffer
 * until the row is whole and can go to the processor. The list and table reads use a collecting
 * processor and give out its rows only after the read has succeeded.
 */
#include "CsvReader.h"

#include "CsvData.h"
#include "inner/CsvPrivate.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <QTextStream>

namespace csv {

// Only logs, and compares case-sensitively, so "a.CSV" is reported too; the caller goes on all the
// same.
void checkSuffix(const QString& filePath)
{
    if (QFileInfo(filePath).suffix() != QLatin1String("csv"))
        qDebug() << "csv::CheckFile" << "Warning - file suffix is not .csv";
}

// On success the file is left open for reading, so read does not open it again; it closes when the
// caller's QFile goes out of scope.
bool CheckFile(const QString& filePath, QFile& file)
{
    if (filePath.isEmpty())
        qDebug() << "csv::CheckFile" << "Error - file path is empty";
    const QFileInfo info(filePath);
    if (filePath.isEmpty() || info.isRelative() || info.isDir() || !info.exists()) {
        qDebug() << "openFile" << "Error - wrong file path:" << filePath;
        return false;
    }
    checkSuffix(filePath);
    file.setFileName(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "openFile" << "Error - can't open file:" << filePath;
        return false;
    }
    return true;
}

// Never stops the read, so data holds the rows in file order, with blank lines as empty lists.
bool ReadToListProcessor::processRow(int, const QStringList& elements)
{
    data.append(elements);
    return true;
}

namespace {

// One line split into elements with separator S and text delimiter D; a quoted
// value may run on over several lines (rowEnded false in between). opened tells that
// the value left open at the line's end began on this line.
class LineSplitter
{
public:
    LineSplitter(const QString& separator, const QString& delimiter) : S(separator), D(delimiter) {}

    // rowEnded is both input and output: false on entry means the line goes on with a value opened
    // earlier, false on return means a value is still open. The first element of a continuing line
    // therefore belongs to the last element of the line before.
    QStringList split(const QString& line, bool& rowEnded, bool& opened) const
    {
        opened = false;
        QStringList elements;
        // A blank line outside a value is a row without elements; inside one it adds a line feed,
        // since the stream has already removed the line's own end.
        if (line.isEmpty()) {
            if (!rowEnded)
                elements << QStringLiteral("\n");
            return elements;
        }
        const int n = line.size();
        int p = 0;
        while (p < n) {
            if (rowEnded) {
                if (!D.isEmpty() && line.midRef(p).startsWith(D)) {
                    const int c = p + D.size();
                    const int e = findClosing(line, c);
                    if (e >= 0) {
                        elements << line.mid(c, e - c);
                        p = e + D.size() + S.size();
                    } else if (endsWithClosing(line, c)) {
                        // The last value of a line has no separator after it. In "a""b" the
                        // delimiter at index 5 closes the value, and the four characters a""b are
                        // taken, which clean turns into a"b.
                        elements << line.mid(c, n - c - D.size());
                        break;
                    } else {
                        elements << line.mid(c);
                        rowEnded = false;
                        opened = true;
                        break;
                    }
                } else {
                    const int s = line.indexOf(S, p);
                    if (s < 0) {
                        elements << line.mid(p);
                        break;
                    }
                    elements << line.mid(p, s - p);
                    // A separator at the very end announces one more, empty value: a, gives a and
                    // an empty string.
                    if (s + S.size() == n)
                        elements << QString();
                    p = s + S.size();
                }
            } else {
                // The value opened on an earlier line either closes here, after which the loop
                // goes on with ordinary values, or takes in the whole line and stays open. The
                // line feed put in front restores the line end the stream removed.
                const int e = findClosing(line, p);
                if (e >= 0) {
                    elements << QLatin1Char('\n') + line.mid(p, e - p);
                    rowEnded = true;
                    p = e + D.size() + S.size();
                } else if (endsWithClosing(line, p)) {
                    elements << QLatin1Char('\n') + line.mid(p, n - p - D.size());
                    rowEnded = true;
                    break;
                } else {
                    elements << QLatin1Char('\n') + line.mid(p);
                    break;
                }
            }
        }
        for (QString& element : elements)
            clean(element);
        return elements;
    }

private:
    // Consecutive delimiters going back from position, never before start.
    int delimitersBack(const QString& line, int position, int start) const
    {
        int count = 0;
        // Stopping at start keeps the opening delimiter out of the count: in "",x the value starts
        // at index 1, one delimiter is counted, and the empty value closes there.
        for (int i = position; i >= start && line.midRef(i).startsWith(D); --i)
            ++count;
        return count;
    }

    // The delimiter (followed by the separator) that closes a value begun before
    // start; an even run of delimiters is escaped doubles. -1 when none.
    int findClosing(const QString& line, int start) const
    {
        if (line.isEmpty() || start < 0 || S.isEmpty() || D.isEmpty())
            return -1;
        const QString closing = D + S;
        // A delimiter before a separator may be the second half of an escaped pair. In "a"",b" the
        // match at index 3 counts two delimiters and is passed over, so the comma stays in the
        // value.
        for (int h = line.indexOf(closing, start); h >= 0; h = line.indexOf(closing, h + closing.size())) {
            if (delimitersBack(line, h, start) % 2 == 1)
                return h;
        }
        return -1;
    }

    // The same odd-count rule for a value that runs to the end of the line. The test against start
    // keeps an opening delimiter with nothing after it from closing its own value.
    bool endsWithClosing(const QString& line, int start) const
    {
        if (line.isEmpty() || S.isEmpty() || D.isEmpty() || !line.endsWith(D))
            return false;
        const int last = line.size() - 1;
        return last >= start && delimitersBack(line, last, start) % 2 == 1;
    }

    // Spaces around the value and one delimiter on each side go; doubled
    // delimiters become single. A value of spaces only keeps them.
    void clean(QString& element) const
    {
        if (element.isEmpty())
            return;
        int first = 0, last = element.size() - 1;
        // Tabs and line feeds are control characters, not space separators, and stay; so the
        // leading spaces of a continued line survive behind its line feed.
        while (first <= last && element.at(first).category() == QChar::Separator_Space)
            ++first;
        while (last >= first && element.at(last).category() == QChar::Separator_Space)
            --last;
        if (first > last)
            return;
        int from = first, to = last + 1;
        if (!D.isEmpty()) {
            if (element.midRef(from).startsWith(D))
                from += D.size();
            // A lone delimiter already taken from the front must not be taken again from the back.
            if (to - D.size() >= from && element.midRef(0, to).endsWith(D))
                to -= D.size();
        }
        // With nothing left between the delimiters the element stays whole for the replace below:
        // the field """" arrives here as "" and becomes a single delimiter.
        if (to > from)
            element = element.mid(from, to - from);
        if (!D.isEmpty())
            element.replace(D + D, D);
    }

    // Held by reference, so both strings must outlive the splitter.
    const QString& S;
    const QString& D;
};

bool read(QIODevice& device, AbstractProcessor& processor, const QString& separator, const QString& delimiter,
          QTextCodec* codec)
{
    // An empty separator would match at the current position again and again, and split would
    // never reach the end of the line.
    if (separator.isEmpty()) {
        qDebug() << "ReaderPrivate::checkParams" << "Error - separator could not be empty";
        return false;
    }
    // A device that is already open is read from where it stands; one opened here is left open.
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly)) {
        qDebug() << "ReaderPrivate::read" << "Error - failed to open IO Device";
        return false;
    }
    QTextStream stream(&device);
    if (codec)
        stream.setCodec(codec);

    const LineSplitter splitter(separator, delimiter);
    bool rowEnded = true;
    QStringList buffer;
    int rowNumber = 0;
    int lineNumber = 0;
    int openedOnLine = 0;
    QString line;
    while (stream.readLineInto(&line)) {
        ++lineNumber;
        processor.preProcessRawLine(line);
        bool opened = false;
        const QStringList elements = splitter.split(line, rowEnded, opened);
        // One line may close a value and open another; the later one is then the line reported if
        // the text ends too early.
        if (opened)
            openedOnLine = lineNumber;
        if (rowEnded) {
            // An empty buffer means the whole row stood on this line. When processRow returns
            // false the read ends as unsuccessful, but without a call to readFailed.
            if (buffer.isEmpty()) {
                if (!processor.processRow(++rowNumber, elements))
                    return false;
                continue;
            }
            if (!elements.isEmpty()) {
                buffer.last() += elements.first();
                buffer << elements.mid(1);
            }
            if (!processor.processRow(++rowNumber, buffer))
                return false;
            buffer.clear();
        } else if (!elements.isEmpty()) {
            if (buffer.isEmpty())
                buffer << elements.first();
            else
                buffer.last() += elements.first();
            buffer << elements.mid(1);
        }
    }
    if (!rowEnded) {
        // The rest of the file would fold into one value: the file is broken there.
        qDebug() << "ReaderPrivate::read" << "Error - text delimiter not closed, line" << openedOnLine;
        processor.readFailed(openedOnLine, QStringLiteral("text delimiter not closed"));
        return false;
    }
    return true;
}

} // namespace

QList<QStringList> Reader::readToList(const QString& filePath, const QString& separator,
                                      const QString& textDelimiter, QTextCodec* codec)
{
    QFile file;
    if (!CheckFile(filePath, file))
        return QList<QStringList>();
    return readToList(file, separator, textDelimiter, codec);
}

QList<QStringList> Reader::readToList(QIODevice& ioDevice, const QString& separator, const QString& textDelimiter,
                                      QTextCodec* codec)
{
    ReadToListProcessor processor;
    if (!read(ioDevice, processor, separator, textDelimiter, codec))
        return QList<QStringList>();
    return processor.data;
}

bool Reader::readToData(const QString& filePath, AbstractData& data, const QString& separator,
                        const QString& textDelimiter, QTextCodec* codec)
{
    QFile file;
    if (!CheckFile(filePath, file))
        return false;
    return readToData(file, data, separator, textDelimiter, codec);
}

bool Reader::readToData(QIODevice& ioDevice, AbstractData& data, const QString& separator,
                        const QString& textDelimiter, QTextCodec* codec)
{
    ReadToListProcessor processor;
    if (!read(ioDevice, processor, separator, textDelimiter, codec))
        return false;
    // The new rows go behind those the table already holds.
    for (const QStringList& row : processor.data)
        data.addRow(row);
    return true;
}

// Rows reach the processor while the file is being read, so those before an unclosed value have
// already been handled when false comes back.
bool Reader::readToProcessor(const QString& filePath, AbstractProcessor& processor, const QString& separator,
                             const QString& textDelimiter, QTextCodec* codec)
{
    QFile file;
    if (!CheckFile(filePath, file))
        return false;
    return read(file, processor, separator, textDelimiter, codec);
}

bool Reader::readToProcessor(const QString& filePath, const QString& codecName, AbstractProcessor& processor,
                             const QString& separator, const QString& textDelimiter)
{
    return readToProcessor(filePath, processor, separator, textDelimiter,
                           QTextCodec::codecForName(codecName.toLatin1()));
}

bool Reader::readToProcessor(QIODevice& ioDevice, AbstractProcessor& processor, const QString& separator,
                             const QString& textDelimiter, QTextCodec* codec)
{
    return read(ioDevice, processor, separator, textDelimiter, codec);
}

} // namespace csv
