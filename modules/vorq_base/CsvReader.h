#pragma once

#include "vorq_base_export.h"

#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;
class QTextCodec;

namespace csv {

class AbstractData;
class AbstractProcessor;

// Reads comma-separated values. A file path must be absolute and name an existing
// file; a value in text delimiters may hold separators, doubled delimiters and line
// feeds; one that never closes fails the read (the processor hears its line). A null
// codec reads a Unicode byte-order mark or else the locale encoding; a byte-order mark
// wins over a given codec too. Diagnostics go to qDebug.
class VORQ_BASE_EXPORT Reader
{
public:
    // No row at all when the read fails.
    static QList<QStringList> readToList(const QString& filePath, const QString& separator = QStringLiteral(","),
                                         const QString& textDelimiter = QStringLiteral("\""),
                                         QTextCodec* codec = nullptr);
    static QList<QStringList> readToList(QIODevice& ioDevice, const QString& separator = QStringLiteral(","),
                                         const QString& textDelimiter = QStringLiteral("\""),
                                         QTextCodec* codec = nullptr);
    // Rows are added to the table only when the whole read succeeds.
    static bool readToData(const QString& filePath, AbstractData& data, const QString& separator = QStringLiteral(","),
                           const QString& textDelimiter = QStringLiteral("\""), QTextCodec* codec = nullptr);
    static bool readToData(QIODevice& ioDevice, AbstractData& data, const QString& separator = QStringLiteral(","),
                           const QString& textDelimiter = QStringLiteral("\""), QTextCodec* codec = nullptr);
    static bool readToProcessor(const QString& filePath, AbstractProcessor& processor,
                                const QString& separator = QStringLiteral(","),
                                const QString& textDelimiter = QStringLiteral("\""), QTextCodec* codec = nullptr);
    // The codec by name ("GBK"); an unknown name reads as without codec.
    static bool readToProcessor(const QString& filePath, const QString& codecName, AbstractProcessor& processor,
                                const QString& separator = QStringLiteral(","),
                                const QString& textDelimiter = QStringLiteral("\""));
    static bool readToProcessor(QIODevice& ioDevice, AbstractProcessor& processor,
                                const QString& separator = QStringLiteral(","),
                                const QString& textDelimiter = QStringLiteral("\""), QTextCodec* codec = nullptr);
};

} // namespace csv
