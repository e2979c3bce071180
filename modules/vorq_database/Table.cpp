#include "Table.h"

#include <algorithm>
#include <unordered_map>

const char* Column::sqlType(ColumnType type)
{
    switch (type) {
    case ColumnType::Bool:
    case ColumnType::Int32:
    case ColumnType::UInt32:
    case ColumnType::Int64:
    case ColumnType::UInt64:
        return "INTEGER";
    case ColumnType::Float:
    case ColumnType::Double:
        return "REAL";
    case ColumnType::Text:
        return "TEXT";
    }
    return "";
}

class TablePrivate
{
public:
    std::string name;
    std::string quotedName;
    std::vector<Column> columns;
    std::unordered_map<std::string, size_t> indexByName;
    std::string createSQL;
    std::string insertSQL;
    std::string selectList; // every column, quoted, or "*" without columns

    // Rebuilt at each declaration, so that readers on several threads share no lazy state.
    void rebuildTexts()
    {
        std::string defs;
        std::string names;
        std::string marks;
        for (const Column& c : columns) {
            if (!names.empty()) {
                defs += ", ";
                names += ",";
                marks += ",";
            }
            defs += Table::quoteIdentifier(c.name) + " " + Column::sqlType(c.type);
            names += Table::quoteIdentifier(c.name);
            marks += "?";
        }
        createSQL = "CREATE TABLE IF NOT EXISTS " + quotedName + " (" + defs + ");";
        insertSQL = "INSERT INTO " + quotedName + " (" + names + ") VALUES (" + marks + ");";
        selectList = names.empty() ? "*" : names;
    }

    static bool listed(const std::vector<std::string>& names, const std::string& name)
    {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    std::string setList(const std::vector<std::string>& setColumns) const
    {
        std::string text;
        for (const Column& c : columns) {
            if (!setColumns.empty() && !listed(setColumns, c.name))
                continue;
            if (!text.empty())
                text += ",";
            text += Table::quoteIdentifier(c.name) + "=?";
        }
        return text;
    }

    // Empty when any name is not a column: a key list narrowed to the names it has
    // right would select more rows than the caller meant.
    std::string whereList(const std::vector<std::string>& whereColumns) const
    {
        for (const std::string& name : whereColumns) {
            if (!indexByName.count(name))
                return std::string();
        }
        std::string text;
        for (const Column& c : columns) {
            if (!listed(whereColumns, c.name))
                continue;
            if (!text.empty())
                text += " AND ";
            text += Table::quoteIdentifier(c.name) + "=?";
        }
        return text;
    }
};

namespace {
std::string whereClause(const std::string& condition)
{
    return condition.empty() ? std::string() : " WHERE " + condition;
}

std::string clause(const std::string& text)
{
    return text.empty() ? std::string() : " " + text;
}
} // namespace

Table::Table(const std::string& name)
    : d(new TablePrivate)
{
    d->name = name;
    d->quotedName = quoteIdentifier(name);
    d->rebuildTexts();
}

Table::~Table() = default;

const std::string& Table::name() const
{
    return d->name;
}

bool Table::addColumn(const std::string& name, ColumnType type)
{
    if (name.empty() || d->indexByName.count(name))
        return false;
    d->indexByName.emplace(name, d->columns.size());
    d->columns.push_back(Column{name, type});
    d->rebuildTexts();
    return true;
}

const std::vector<Column>& Table::columns() const
{
    return d->columns;
}

void Table::foreachColumn(const std::function<void(const Column&)>& visit) const
{
    for (const Column& c : d->columns)
        visit(c);
}

const Column* Table::findColumn(const std::string& name) const
{
    auto it = d->indexByName.find(name);
    return it == d->indexByName.end() ? nullptr : &d->columns[it->second];
}

const std::string& Table::createSQL() const
{
    return d->createSQL;
}

const std::string& Table::insertSQL() const
{
    return d->insertSQL;
}

std::string Table::selectSQL(const std::vector<std::string>& columns, const std::string& condition,
                             const std::string& thirdClause, const std::string& orderClause,
                             const std::string& limitClause) const
{
    std::string list;
    if (columns.empty()) {
        list = d->selectList;
    } else {
        for (const std::string& name : columns) {
            if (!list.empty())
                list += ",";
            list += findColumn(name) ? quoteIdentifier(name) : name;
        }
    }
    return "SELECT " + list + " FROM " + d->quotedName + whereClause(condition) + clause(thirdClause) +
           clause(orderClause) + clause(limitClause) + ";";
}

std::string Table::selectCountSQL(const std::string& condition) const
{
    return "SELECT count(*) FROM " + d->quotedName + whereClause(condition) + ";";
}

std::string Table::updateSQL(const std::vector<std::string>& setColumns,
                             const std::vector<std::string>& whereColumns) const
{
    // Key names that are not all columns select no row rather than more rows.
    std::string where = d->whereList(whereColumns);
    if (where.empty() && !whereColumns.empty())
        where = "0";
    return "UPDATE " + d->quotedName + " SET " + d->setList(setColumns) + whereClause(where) + ";";
}

std::string Table::updateSQL(const std::vector<std::string>& setColumns, const std::string& condition) const
{
    return "UPDATE " + d->quotedName + " SET " + d->setList(setColumns) + whereClause(condition) + ";";
}

std::string Table::deleteSQL(const std::string& condition) const
{
    return "DELETE FROM " + d->quotedName + whereClause(condition) + ";";
}

std::string Table::deleteSQL(const std::vector<std::string>& whereColumns) const
{
    // The key form never deletes every row: a key name that is no column selects none.
    const std::string where = d->whereList(whereColumns);
    return "DELETE FROM " + d->quotedName + " WHERE " + (where.empty() ? std::string("0") : where) + ";";
}

std::string Table::sql_addfield(const Column& column) const
{
    return quoteIdentifier(column.name) + " " + Column::sqlType(column.type);
}

std::string Table::quoteIdentifier(const std::string& identifier)
{
    std::string quoted = "\"";
    for (char c : identifier) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    quoted += '"';
    return quoted;
}
