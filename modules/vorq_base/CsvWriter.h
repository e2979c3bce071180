#pragma once

#include "vorq_base_export.h"

#include <QString>
#include <QStringList>

class QIODevice;
class QTextCodec;

namespace csv {

class AbstractData;

// Writes comma-separated values: every value in text delimiters (inner delimiters
// doubled), or, without a delimiter, in double quotes when it holds the separator or
// a line break. At most 1000 rows are composed at a time. Overwriting replaces the
// target atomically: the text goes to a temporary file of unpredictable name beside
// it, which takes the target's place only once complete. Diagnostics go to qDebug.
class VORQ_BASE_EXPORT Writer
{
public:
    enum WriteMode { Overwrite = 0, Append = 1 };

    // The path must be absolute; an empty table is refused, even with a header.
    static bool write(const QString& filePath, const AbstractData& data, const QString& separator = QStringLiteral(","),
                      const QString& textDelimiter = QStringLiteral("\""), const WriteMode& mode = Overwrite,
                      const QStringList& header = QStringList(), const QStringList& footer = QStringList(),
                      QTextCodec* codec = nullptr);
    // A device that is not open is opened for appending.
    static bool write(QIODevice& ioDevice, const AbstractData& data, const QString& separator = QStringLiteral(","),
                      const QString& textDelimiter = QStringLiteral("\""), const QStringList& header = QStringList(),
                      const QStringList& footer = QStringList(), QTextCodec* codec = nullptr);

    // A value a spreadsheet would run as a formula ("=", "+", "-" or "@" first) with an
    // apostrophe in front, so that it opens as text; one that starts with an apostrophe
    // gets one too, so that reading it back is exact.
    static QString inertCell(const QString& value);
    // The value inertCell was given: the one guarding apostrophe dropped.
    static QString cellAsTyped(const QString& cell);
    // The characters of the table the codec cannot hold (the locale's for a null codec):
    // a write puts the codec's substitute in their place.
    static int unencodableCount(const AbstractData& data, QTextCodec* codec);
};

} // namespace csv
