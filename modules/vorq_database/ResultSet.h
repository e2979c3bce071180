#pragma once

#include "vorq_base/Types.h"
#include "vorq_database_export.h"

#include <memory>
#include <string>

class ResultSetPrivate;

// Rows of one query. Column indexes count from 0; NULL reads as 0 or empty text.
class VORQ_DATABASE_EXPORT ResultSet
{
public:
    ~ResultSet();

    ResultSet(const ResultSet&) = delete;
    ResultSet& operator=(const ResultSet&) = delete;

    // False after the last row and on an error (then hasError answers true).
    bool moveToNext();
    bool hasError() const;

    int columnCount() const;
    std::string columnName(int index) const;

    bool optBool(int index) const;
    int optInt32(int index) const;
    unsigned int optUInt32(int index) const;
    i64 optInt64(int index) const;
    // Read back from its signed bits.
    u64 optUInt64(int index) const;
    float optFloat(int index) const;
    double optDouble(int index) const;
    std::string optString(int index) const;

private:
    friend class Statement;
    explicit ResultSet(std::unique_ptr<ResultSetPrivate> d);

    std::unique_ptr<ResultSetPrivate> d;
};
