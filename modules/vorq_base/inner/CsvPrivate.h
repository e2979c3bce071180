#pragma once

#include "vorq_base/CsvData.h"

#include <QList>
#include <QStringList>

class QFile;
class QString;

namespace csv {

// The path check of the readers: absolute, an existing file, opened for reading.
// A suffix other than "csv" only warns.
bool CheckFile(const QString& filePath, QFile& file);
// The warning about a suffix other than "csv".
void checkSuffix(const QString& filePath);

// Collects the rows of a read.
class ReadToListProcessor : public AbstractProcessor
{
public:
    bool processRow(int rowNumber, const QStringList& elements) override;
    QList<QStringList> data;
};

} // namespace csv
