#pragma once

// The row operations of the table mapping: every store reads and writes its tables
// through these, after declaring them with TableFactory::addTable and
// Table_T::addColumn. Each operation answers false, 0 or null at once on a closed
// connection or an undeclared model. Values are always bound, never written into
// the SQL text; a statement runs only when its placeholders match the values bound,
// and a mismatch is reported to the connection's error callback (SQLITE_RANGE).
// Statements of the same text are prepared once per connection and reused.

#include "vorq_base/Logger.h"
#include "vorq_database/ResultSet.h"
#include "vorq_database/SQLite.h"
#include "vorq_database/Statement.h"
#include "vorq_database/Transaction.h"
#include "vorq_database/inner/Table_T.h"

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace db {
namespace detail {

template <class C>
constexpr bool isConditionText = std::is_convertible<const C&, std::string>::value;

inline bool listed(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The columns a statement binds, as indexes of the table's columns: the set pass
// (every column when the set list is empty), then the where pass.
struct ColumnPlan
{
    std::vector<size_t> columns;
    size_t whereColumns = 0;
    // The first where name that is no column of the table, if any.
    std::string unknownKey;
};

inline ColumnPlan planColumns(const Table& table, const std::vector<std::string>* setColumns,
                              const std::vector<std::string>& whereColumns)
{
    ColumnPlan plan;
    const std::vector<Column>& columns = table.columns();
    if (setColumns) {
        for (size_t i = 0; i < columns.size(); ++i) {
            if (setColumns->empty() || listed(*setColumns, columns[i].name))
                plan.columns.push_back(i);
        }
    }
    const size_t setCount = plan.columns.size();
    for (const std::string& name : whereColumns) {
        if (!table.findColumn(name)) {
            plan.unknownKey = name;
            break;
        }
    }
    if (!whereColumns.empty()) {
        for (size_t i = 0; i < columns.size(); ++i) {
            if (listed(whereColumns, columns[i].name))
                plan.columns.push_back(i);
        }
    }
    plan.whereColumns = plan.columns.size() - setCount;
    return plan;
}

// True, with a log line, when the plan's key names a column the table lacks.
inline bool refusedForKey(const Table& table, const ColumnPlan& plan, const char* operation)
{
    if (plan.unknownKey.empty())
        return false;
    LOG_ERROR("sql table " << table.name() << " has no key column " << plan.unknownKey << ", " << operation
                           << " refused");
    return true;
}

inline void bindZero(Statement& statement, int index, ColumnType code)
{
    bindAs<char>(statement, index, nullptr, code, true);
}

// The operations below run their statement while the caller's row is alive, so they
// bind its texts in place; the public binders copy them.
template <class M>
void bindAt(Statement& statement, int index, const M& row, const Table_T<M>& table, size_t column, bool copyText)
{
    const ColumnType code = table.columns()[column].type;
    if (const Property<M>* property = table.propertyAt(column))
        property->bindValue(statement, index, row, code, copyText);
    else
        bindZero(statement, index, code);
}

// With the previous row of a list, a column that would bind the value that row bound
// keeps its binding: SQLite keeps values across runs, and the row before is alive for
// a text bound in place. Most columns of a list's rows hold the same empty or zero
// values, so most are bound once per list.
template <class M>
void bindAtUnlessSame(Statement& statement, int index, const M& row, const M* previous, const Table_T<M>& table,
                      size_t column, bool copyText)
{
    if (previous) {
        const Property<M>* property = table.propertyAt(column);
        if (!property || property->sameValue(*previous, row))
            return;
    }
    bindAt(statement, index, row, table, column, copyText);
}

template <class M>
void bindPlan(Statement& statement, const M& row, const Table_T<M>& table, const std::vector<size_t>& plan,
              bool copyText = false, const M* previous = nullptr)
{
    int index = 1;
    for (size_t column : plan)
        bindAtUnlessSame(statement, index++, row, previous, table, column, copyText);
}

template <class M>
void bindAllColumns(Statement& statement, const M& row, const Table_T<M>& table, bool copyText = false,
                    const M* previous = nullptr)
{
    const size_t count = table.columns().size();
    for (size_t column = 0; column < count; ++column)
        bindAtUnlessSame(statement, int(column + 1), row, previous, table, column, copyText);
}

template <class... V> void bindValues(Statement& statement, int first, const V&... values)
{
    int index = first;
    (void)index;
    (statement.bind(index++, values), ...);
}

// Which result columns fill which members, worked out once per result set.
template <class M> class RowReader
{
public:
    // By the names of the result's columns.
    RowReader(const ResultSet& rs, const Table_T<M>& table)
    {
        const int count = rs.columnCount();
        m_fields.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            const Column* column = table.findColumn(rs.columnName(i));
            if (!column)
                continue;
            const Property<M>* property = table.propertyAt(size_t(column - table.columns().data()));
            if (property)
                m_fields.push_back(Field{i, column->type, property});
        }
    }

    // A result of every declared column in declaration order (a select without a
    // column list): no name to look up.
    explicit RowReader(const Table_T<M>& table)
    {
        const std::vector<Column>& columns = table.columns();
        m_fields.reserve(columns.size());
        for (size_t i = 0; i < columns.size(); ++i) {
            if (const Property<M>* property = table.propertyAt(i))
                m_fields.push_back(Field{int(i), columns[i].type, property});
        }
    }

    void read(const ResultSet& rs, M& row) const
    {
        for (const Field& field : m_fields)
            field.property->readValue(rs, field.index, row, field.code);
    }

private:
    struct Field
    {
        int index;
        ColumnType code;
        const Property<M>* property;
    };
    std::vector<Field> m_fields;
};

template <class M> Table_T<M>* tableOf(SQLite& db)
{
    return db.isOpen() ? db.tableFactory().tableByType<M>() : nullptr;
}

// Prepares the text and binds the values, when they match its placeholders.
template <class... V> bool prepareWithValues(Statement& statement, const std::string& sql, const V&... values)
{
    if (!statement.prepare(sql) || !statement.checkParameterCount(int(sizeof...(V))))
        return false;
    bindValues(statement, 1, values...);
    return true;
}

// Appends at most maxRows rows of the prepared statement (0: every row), read by the
// result's column names unless it selects every column in order; on a failing step the
// rows appended by this call are taken back.
template <class M>
bool readInto(Statement& statement, const Table_T<M>& table, std::vector<M>& out, size_t maxRows, bool inOrder)
{
    auto rs = statement.executeQuery();
    if (!rs)
        return false;
    const size_t before = out.size();
    // The reader is worked out at the first row: many lookups find none.
    if (!table.columns().empty() && rs->moveToNext()) {
        const RowReader<M> reader = inOrder ? RowReader<M>(table) : RowReader<M>(*rs, table);
        do {
            out.emplace_back();
            reader.read(*rs, out.back());
        } while ((maxRows == 0 || out.size() - before < maxRows) && rs->moveToNext());
    }
    if (rs->hasError()) {
        out.erase(out.begin() + std::ptrdiff_t(before), out.end());
        return false;
    }
    return true;
}

template <class M, class... V>
bool queryInto(SQLite& db, std::vector<M>& out, size_t maxRows, const std::vector<std::string>& columns,
               const std::string& condition, const std::string& thirdClause, const std::string& orderClause,
               const std::string& limitClause, const V&... values)
{
    Table_T<M>* table = tableOf<M>(db);
    if (!table)
        return false;
    Statement statement(db);
    if (!prepareWithValues(statement, table->selectSQL(columns, condition, thirdClause, orderClause, limitClause),
                           values...))
        return false;
    return readInto(statement, *table, out, maxRows, columns.empty());
}

template <class M>
bool runForRows(SQLite& db, const std::vector<M>& rows, bool transaction, Statement& statement,
                const Table_T<M>& table, const std::vector<size_t>* plan)
{
    const bool wanted = transaction && rows.size() >= 2;
    Transaction scope(db, wanted);
    if (wanted && !scope.isActive())
        return false;
    {
        const SQLite::HeldLock held(db);
        const M* previous = nullptr;
        for (const M& row : rows) {
            if (plan)
                bindPlan(statement, row, table, *plan, false, previous);
            else
                bindAllColumns(statement, row, table, false, previous);
            if (!statement.executeUpdate())
                return false;
            previous = &row;
        }
    }
    return !scope.isActive() || scope.commit();
}

// Inside a transaction already, where a savepoint per list would first copy every page
// its rows touch into the savepoint's journal (at each of a batch's many small lists):
// the rows before a failing one are deleted again by their rowids instead.
template <class M>
bool insertTakingBack(SQLite& db, const std::vector<M>& rows, Statement& statement, const Table_T<M>& table)
{
    std::vector<i64> inserted;
    inserted.reserve(rows.size());
    {
        const SQLite::HeldLock held(db);
        const M* previous = nullptr;
        for (const M& row : rows) {
            bindAllColumns(statement, row, table, false, previous);
            if (!statement.executeUpdate())
                break;
            inserted.push_back(held.lastInsertRowid());
            previous = &row;
        }
    }
    if (inserted.size() < rows.size()) {
        // A failure SQLite ended the whole transaction for has taken them back already.
        if (inserted.empty() || !db.inTransaction())
            return false;
        Statement takeBack(db);
        if (!takeBack.prepare(table.deleteSQL(std::string("rowid=?"))))
            return false;
        for (i64 rowid : inserted) {
            takeBack.bind(1, rowid);
            if (!takeBack.executeUpdate()) {
                LOG_ERROR("sql table " << table.name() << " keeps rows of a failed list insert");
                return false;
            }
        }
        return false;
    }
    return true;
}

} // namespace detail

// --- Binding and reading one row -------------------------------------------------

// Binds one column of the row at a parameter index (from 1): the member's value when
// its type is the column kind's, otherwise the kind's zero.
template <class M>
void bindColumn(Statement& statement, const M& row, int index, const Struct_T<M>& structure, const Column& column)
{
    if (auto property = structure.property(column))
        property->bindValue(statement, index, row, column.type, true);
    else
        detail::bindZero(statement, index, column.type);
}

// Every column in declaration order; false, binding nothing, when the statement's
// placeholders are not one per column.
template <class M> bool bindRow(Statement& statement, const M& row, const Table_T<M>* table)
{
    if (!table || !statement.checkParameterCount(int(table->columns().size())))
        return false;
    detail::bindAllColumns(statement, row, *table, true);
    return true;
}

// The set columns (every column when the list is empty), then the where columns,
// each in declaration order whatever the order of the names.
template <class M>
bool bindColumns(Statement& statement, const M& row, const Table_T<M>* table,
                 const std::vector<std::string>& setColumns, const std::vector<std::string>& whereColumns)
{
    if (!table)
        return false;
    const detail::ColumnPlan plan = detail::planColumns(*table, &setColumns, whereColumns);
    if (detail::refusedForKey(*table, plan, "binding") || !statement.checkParameterCount(int(plan.columns.size())))
        return false;
    detail::bindPlan(statement, row, *table, plan.columns, true);
    return true;
}

// Fills the row from the current result row by column name; result columns the table
// does not declare are skipped, declared columns missing from the result leave the
// member as it was.
template <class M> bool readRow(const std::shared_ptr<ResultSet>& rs, M& row, const Table_T<M>* table)
{
    if (!rs || !table || table->columns().empty())
        return false;
    detail::RowReader<M>(*rs, *table).read(*rs, row);
    return true;
}

// --- Schema ------------------------------------------------------------------------

template <class M> bool createTable(SQLite& db)
{
    Table_T<M>* table = detail::tableOf<M>(db);
    return table && db.execSQL(table->createSQL());
}

// Adds a declared column to a table of an older file; true when it exists already.
template <class M> bool addField(SQLite& db, const std::string& column)
{
    Table_T<M>* table = db.tableFactory().tableByType<M>();
    if (!table)
        return false;
    const Column* declared = table->findColumn(column);
    if (!declared) {
        LOG_WARN("sql table " << table->name() << " declares no column " << column);
        return false;
    }
    return db.alterAddColumn(table->name(), column, table->sql_addfield(*declared));
}

// --- Writes --------------------------------------------------------------------------

template <class M> bool insertRow(SQLite& db, const M& row)
{
    Table_T<M>* table = detail::tableOf<M>(db);
    if (!table)
        return false;
    Statement statement(db);
    if (!statement.prepare(table->insertSQL()) || !statement.checkParameterCount(int(table->columns().size())))
        return false;
    detail::bindAllColumns(statement, row, *table);
    return statement.executeUpdate();
}

// One prepared statement for the list; inside one transaction when asked for and the
// list holds two rows or more. Stops at the first failing row (the transaction then
// keeps none of them). An empty list answers true.
template <class M> bool insertRows(SQLite& db, const std::vector<M>& rows, bool transaction)
{
    Table_T<M>* table = detail::tableOf<M>(db);
    if (!table)
        return false;
    Statement statement(db);
    if (!statement.prepare(table->insertSQL()) || !statement.checkParameterCount(int(table->columns().size())))
        return false;
    if (transaction && rows.size() >= 2 && db.inTransaction())
        return detail::insertTakingBack(db, rows, statement, *table);
    return detail::runForRows(db, rows, transaction, statement, *table, nullptr);
}

// By key: the set columns (every column when empty), then the where columns, all
// from the row. An empty where list updates every row; a where list with a name
// that is no column is refused, touching no row.
template <class M>
bool updateRow(SQLite& db, const M& row, const std::vector<std::string>& setColumns,
               const std::vector<std::string>& whereColumns)
{
    Table_T<M>* table = detail::tableOf<M>(db);
    if (!table)
        return false;
    const detail::ColumnPlan plan = detail::planColumns(*table, &setColumns, whereColumns);
    if (detail::refusedForKey(*table, plan, "update"))
        return false;
    Statement statement(db);
    if (!statement.prepare(table->updateSQL(setColumns, whereColumns)) ||
        !statement.checkParameterCount(int(plan.columns.size())))
        return false;
    detail::bindPlan(statement, row, *table, plan.columns);
    return statement.executeUpdate();
}

// By condition: the set columns from the row, then the values for the condition.
template <class M, class C, class... V>
std::enable_if_t<detail::isConditionText<C>, bool>
updateRow(SQLite& db, const M& row, const std::vector<std::string>& setColumns, const C& condition,
          const V&... values)
{
    Table_T<M>* table = detail::tableOf<M>(db);
    if (!table || table->columns().empty())
        return false;
    const detail::ColumnPlan plan = detail::planColumns(*table, &setColumns, {});
    Statement statement(db);
    if (!statement.prepare(table->updateSQL(setColumns, std::string(condition))) ||
        !statement.checkParameterCount(int(plan.columns.size() + sizeof...(V))))
        return false;
    detail::bindPlan(statement, row, *table, plan.columns);
    detail::bindValues(statement, int(plan.columns.size() + 1), values...);
    return statement.executeUpdate();
}

// updateRow by key for each row, with one statement and the transaction rule of insertRows.
template <class M>
bool updateRows(SQLite& db, const std::vector<M>& rows, const std::vector<std::string>& setColumns,
                const std::vector<std::string>& whereColumns, bool transaction)
{
    Table_T<M>* table = detail::tableOf<M>(db);
    if (!table)
        return false;
    const detail::ColumnPlan plan = detail::planColumns(*table, &setColumns, whereColumns);
    if (detail::refusedForKey(*table, plan, "update"))
        return false;
    Statement statement(db);
    if (!statement.prepare(table->updateSQL(setColumns, whereColumns)) ||
        !statement.checkParameterCount(int(plan.columns.size())))
        return false;
    return detail::runForRows(db, rows, transaction, statement, *table, &plan.columns);
}

template <class M> bool deleteAllRows(SQLite& db)
{
    Table_T<M>* table = detail::tableOf<M>(db);
    Statement statement(db);
    return table && statement.executeUpdate(table->deleteSQL(std::string()));
}

// An empty condition without values deletes every row.
template <class M, class C, class... V>
std::enable_if_t<detail::isConditionText<C>, bool> deleteRows(SQLite& db, const C& condition, const V&... values)
{
    Table_T<M>* table = detail::tableOf<M>(db);
    if (!table)
        return false;
    Statement statement(db);
    return detail::prepareWithValues(statement, table->deleteSQL(std::string(condition)), values...) &&
           statement.executeUpdate();
}

// Each row's row, found by its where columns; false for an empty where list or one
// with a name that is no column. Transaction rule of insertRows.
template <class M>
bool deleteRows(SQLite& db, const std::vector<M>& rows, const std::vector<std::string>& whereColumns,
                bool transaction)
{
    if (whereColumns.empty())
        return false;
    Table_T<M>* table = detail::tableOf<M>(db);
    if (!table)
        return false;
    const detail::ColumnPlan plan = detail::planColumns(*table, nullptr, whereColumns);
    if (detail::refusedForKey(*table, plan, "delete"))
        return false;
    Statement statement(db);
    if (!statement.prepare(table->deleteSQL(whereColumns)) || !statement.checkParameterCount(int(plan.columns.size())))
        return false;
    return detail::runForRows(db, rows, transaction, statement, *table, &plan.columns);
}

// --- Reads ---------------------------------------------------------------------------

// Appends one default-constructed, filled M per result row (the list is not cleared).
// Columns: empty for every column. The clauses follow the condition unchanged, e.g.
// "", "order by timestamp desc", "limit 20". True also when no row matched.
template <class M, class... V>
bool queryRows(SQLite& db, std::vector<M>& out, const std::vector<std::string>& columns,
               const std::string& condition, const std::string& thirdClause, const std::string& orderClause,
               const std::string& limitClause, const V&... values)
{
    return detail::queryInto(db, out, 0, columns, condition, thirdClause, orderClause, limitClause, values...);
}

// The first matching row, or null.
template <class M, class... V>
std::shared_ptr<M> queryRow(SQLite& db, const std::vector<std::string>& columns, const std::string& condition,
                            const V&... values)
{
    std::vector<M> rows;
    if (!detail::queryInto(db, rows, 1, columns, condition, std::string(), std::string(), std::string(), values...) ||
        rows.empty())
        return nullptr;
    return std::make_shared<M>(std::move(rows.front()));
}

// The first row in the given order ("limit 1"), or null.
template <class M, class... V>
std::shared_ptr<M> queryOrderedRow(SQLite& db, const std::vector<std::string>& columns,
                                   const std::string& condition, const std::string& orderClause,
                                   const V&... values)
{
    std::vector<M> rows;
    if (!detail::queryInto(db, rows, 1, columns, condition, std::string(), orderClause, "limit 1", values...) ||
        rows.empty())
        return nullptr;
    return std::make_shared<M>(std::move(rows.front()));
}

// The number of matching rows; 0 on any failure.
template <class M, class... V> int countRows(SQLite& db, const std::string& condition, const V&... values)
{
    Table_T<M>* table = detail::tableOf<M>(db);
    if (!table)
        return 0;
    Statement statement(db);
    if (!detail::prepareWithValues(statement, table->selectCountSQL(condition), values...))
        return 0;
    auto rs = statement.executeQuery();
    return rs && rs->moveToNext() ? rs->optInt32(0) : 0;
}

// --- Search patterns -------------------------------------------------------------------

namespace detail {

inline void appendLiteral(std::string& pattern, const std::string& text)
{
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
}

} // namespace detail

// "%keyword%" with "%", "_" and the escape character taken literally, for the
// condition "column like ? escape '\'".
inline std::string containsPattern(const std::string& keyword)
{
    std::string pattern = "%";
    pattern.reserve(keyword.size() + 2);
    detail::appendLiteral(pattern, keyword);
    pattern += '%';
    return pattern;
}

// "%text": the values that end with the text, taken literally as above.
inline std::string endsWithPattern(const std::string& text)
{
    std::string pattern = "%";
    pattern.reserve(text.size() + 1);
    detail::appendLiteral(pattern, text);
    return pattern;
}

// --- The caller's own SQL --------------------------------------------------------------

// A SELECT of the caller's, values bound in order; null on failure.
template <class... V> std::shared_ptr<ResultSet> querySQL(SQLite& db, const std::string& sql, const V&... values)
{
    if (!db.isOpen())
        return nullptr;
    Statement statement(db);
    return detail::prepareWithValues(statement, sql, values...) ? statement.executeQuery() : nullptr;
}

// The rows of a SELECT of the caller's, appended by the result's column names, values
// bound in order (e.g. a join the condition of queryRows cannot say).
template <class M, class... V>
bool queryRowsSQL(SQLite& db, std::vector<M>& out, const std::string& sql, const V&... values)
{
    Table_T<M>* table = detail::tableOf<M>(db);
    if (!table)
        return false;
    Statement statement(db);
    return detail::prepareWithValues(statement, sql, values...) &&
        detail::readInto(statement, *table, out, 0, false);
}

// A statement of the caller's that returns no rows, values bound in order.
template <class... V> bool executeUpdateSQL(SQLite& db, const std::string& sql, const V&... values)
{
    if (!db.isOpen())
        return false;
    Statement statement(db);
    return detail::prepareWithValues(statement, sql, values...) && statement.executeUpdate();
}

} // namespace db
