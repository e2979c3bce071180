#pragma once

#include "Column.h"
#include "vorq_database_export.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TablePrivate;

// A table's name and ordered columns, and the SQL texts built from them. Identifiers
// are quoted; every value goes through a "?" placeholder. Placeholders follow the
// declaration order: set columns first, then where columns.
class VORQ_DATABASE_EXPORT Table
{
public:
    explicit Table(const std::string& name);
    virtual ~Table();

    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const std::string& name() const;

    // Appends a column; false (and nothing added) for an empty or a repeated name.
    bool addColumn(const std::string& name, ColumnType type);
    const std::vector<Column>& columns() const;
    void foreachColumn(const std::function<void(const Column&)>& visit) const;
    // Null when the table has no column of that name.
    const Column* findColumn(const std::string& name) const;

    // CREATE TABLE IF NOT EXISTS with every column.
    const std::string& createSQL() const;
    // One placeholder per column, in declaration order.
    const std::string& insertSQL() const;
    // Columns: empty for every column; names of declared columns are quoted, other
    // entries (expressions) are used as written. The condition comes without its
    // keyword; the three clauses follow it unchanged.
    std::string selectSQL(const std::vector<std::string>& columns, const std::string& condition,
                          const std::string& thirdClause, const std::string& orderClause,
                          const std::string& limitClause) const;
    // One row, the count in column 0.
    std::string selectCountSQL(const std::string& condition) const;
    // Set columns (empty: every column) in declaration order, then the where columns
    // compared for equality, also in declaration order. An empty where list updates
    // every row; a where list with any name that is no column updates none.
    std::string updateSQL(const std::vector<std::string>& setColumns,
                          const std::vector<std::string>& whereColumns) const;
    std::string updateSQL(const std::vector<std::string>& setColumns, const std::string& condition) const;
    // An empty condition deletes every row; a where list with any name that is no
    // column deletes none.
    std::string deleteSQL(const std::string& condition) const;
    std::string deleteSQL(const std::vector<std::string>& whereColumns) const;
    // The column's definition for ALTER TABLE ... ADD COLUMN.
    std::string sql_addfield(const Column& column) const;

    static std::string quoteIdentifier(const std::string& identifier);

private:
    std::unique_ptr<TablePrivate> d;
};
