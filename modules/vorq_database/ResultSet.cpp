#include "ResultSet.h"

#include "PreparedStatement.h"

ResultSet::ResultSet(std::unique_ptr<ResultSetPrivate> d)
    : d(std::move(d))
{
}

ResultSet::~ResultSet() = default;

bool ResultSet::moveToNext()
{
    if (d->done)
        return false;
    sqlite3_stmt* stmt = d->prepared->stmt;
    int rc = d->pendingStep;
    if (d->hasPending)
        d->hasPending = false;
    else
        rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        return true;
    d->done = true;
    if (rc != SQLITE_DONE) {
        d->failed = true;
        reportSQLiteError(d->db, rc, d->prepared->sql(), d->callback);
    }
    // Ends the read at once, so that a finished result holds no lock.
    sqlite3_reset(stmt);
    return false;
}

bool ResultSet::hasError() const
{
    return d->failed;
}

int ResultSet::columnCount() const
{
    return sqlite3_column_count(d->prepared->stmt);
}

std::string ResultSet::columnName(int index) const
{
    const char* name = sqlite3_column_name(d->prepared->stmt, index);
    return name ? std::string(name) : std::string();
}

bool ResultSet::optBool(int index) const
{
    return sqlite3_column_int64(d->prepared->stmt, index) != 0;
}

int ResultSet::optInt32(int index) const
{
    return sqlite3_column_int(d->prepared->stmt, index);
}

unsigned int ResultSet::optUInt32(int index) const
{
    return static_cast<unsigned int>(sqlite3_column_int64(d->prepared->stmt, index));
}

i64 ResultSet::optInt64(int index) const
{
    return sqlite3_column_int64(d->prepared->stmt, index);
}

u64 ResultSet::optUInt64(int index) const
{
    return static_cast<u64>(sqlite3_column_int64(d->prepared->stmt, index));
}

float ResultSet::optFloat(int index) const
{
    return static_cast<float>(sqlite3_column_double(d->prepared->stmt, index));
}

double ResultSet::optDouble(int index) const
{
    return sqlite3_column_double(d->prepared->stmt, index);
}

std::string ResultSet::optString(int index) const
{
    sqlite3_stmt* stmt = d->prepared->stmt;
    const unsigned char* text = sqlite3_column_text(stmt, index);
    if (!text)
        return std::string();
    return std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(stmt, index)));
}
