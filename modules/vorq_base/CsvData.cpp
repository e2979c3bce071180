/*
 * Keeps rows of strings in a list on the heap, one list per table, and supplies the default hooks
 * of a read, which do nothing. Single values are stored as one-element rows, and the stream
 * operators go through addRow and return the table for chaining.
 */
#include "CsvData.h"

namespace csv {

AbstractData::~AbstractData() = default;

StringData::StringData() : m_values(new QList<QStringList>()) {}

// Copies the list, not the pointer, so a change to one table never shows in the other.
StringData::StringData(const StringData& other) : m_values(new QList<QStringList>(*other.m_values)) {}

StringData& StringData::operator=(const StringData& other)
{
    // The copy is complete before the swap, so a failed allocation leaves this table as it was and
    // assigning a table to itself works; the old list is freed together with copy.
    StringData copy(other);
    m_values.swap(copy.m_values);
    return *this;
}

StringData::~StringData() = default;

void StringData::addEmptyRow()
{
    m_values->append(QStringList());
}

void StringData::addRow(const QStringList& values)
{
    m_values->append(values);
}

void StringData::addRow(const QString& value)
{
    m_values->append(QStringList(value));
}

void StringData::insertRow(const int& row, const QStringList& values)
{
    // With three rows, -2 is bounded to 0 and 9 to 3, the append position.
    m_values->insert(qBound(0, row, m_values->size()), values);
}

void StringData::insertRow(const int& row, const QString& value)
{
    insertRow(row, QStringList(value));
}

void StringData::removeRow(const int& row)
{
    if (row >= 0 && row < m_values->size())
        m_values->removeAt(row);
}

void StringData::replaceRow(const int& row, const QStringList& values)
{
    m_values->replace(row, values);
}

void StringData::replaceRow(const int& row, const QString& value)
{
    replaceRow(row, QStringList(value));
}

void StringData::reserve(const int& size)
{
    m_values->reserve(size);
}

void StringData::clear()
{
    m_values->clear();
}

bool StringData::isEmpty() const
{
    return m_values->isEmpty();
}

int StringData::rowCount() const
{
    return m_values->size();
}

QStringList StringData::rowValues(const int& row) const
{
    if (row < 0 || row >= m_values->size())
        return QStringList();
    return m_values->at(row);
}

bool StringData::operator==(const StringData& other) const
{
    return *m_values == *other.m_values;
}

StringData& StringData::operator<<(const QString& value)
{
    addRow(value);
    return *this;
}

StringData& StringData::operator<<(const QStringList& values)
{
    addRow(values);
    return *this;
}

AbstractProcessor::~AbstractProcessor() = default;

void AbstractProcessor::preProcessRawLine(QString&) {}

void AbstractProcessor::readFailed(int, const QString&) {}

} // namespace csv
