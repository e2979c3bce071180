#pragma once

#include "vorq_base_export.h"

#include <QList>
#include <QStringList>

#include <memory>

class QString;

namespace csv {

// A table of rows, each row a list of values.
class VORQ_BASE_EXPORT AbstractData
{
public:
    virtual ~AbstractData();
    virtual void addEmptyRow() = 0;
    virtual void addRow(const QStringList& values) = 0;
    virtual void clear() = 0;
    virtual bool isEmpty() const = 0;
    virtual int rowCount() const = 0;
    virtual QStringList rowValues(const int& row) const = 0;
};

// The table in memory.
class VORQ_BASE_EXPORT StringData : public AbstractData
{
public:
    StringData();
    StringData(const StringData& other);
    StringData& operator=(const StringData& other);
    ~StringData() override;

    void addEmptyRow() override;
    void addRow(const QStringList& values) override;
    void addRow(const QString& value);
    // At or below 0 in front; at or beyond the end appended.
    void insertRow(const int& row, const QStringList& values);
    void insertRow(const int& row, const QString& value);
    // Nothing for an index outside the table.
    void removeRow(const int& row);
    // The row must exist.
    void replaceRow(const int& row, const QStringList& values);
    void replaceRow(const int& row, const QString& value);
    void reserve(const int& size);
    void clear() override;
    bool isEmpty() const override;
    int rowCount() const override;
    // Empty for an index outside the table.
    QStringList rowValues(const int& row) const override;

    bool operator==(const StringData& other) const;
    StringData& operator<<(const QString& value);
    StringData& operator<<(const QStringList& values);

private:
    std::unique_ptr<QList<QStringList>> m_values;
};

// Receives the rows of a read.
class VORQ_BASE_EXPORT AbstractProcessor
{
public:
    virtual ~AbstractProcessor();
    // Called with every raw line before it is split; may change it.
    virtual void preProcessRawLine(QString& line);
    // Row numbers count from 1; false stops the read.
    virtual bool processRow(int rowNumber, const QStringList& elements) = 0;
    // The text itself is broken: a text delimiter opened on the line (of the file,
    // counted from 1) never closes. The read then fails; the open row is not delivered.
    virtual void readFailed(int lineNumber, const QString& reason);
};

} // namespace csv
