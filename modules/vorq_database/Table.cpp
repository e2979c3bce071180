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
    // Each column's quoted name, for the texts built per call.
    std::vector<std::string> quotedNames;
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
        quotedNames.clear();
        for (const Column& c : columns) {
            if (!names.empty()) {
                defs += ", ";
                names += ",";
                marks += ",";
            }
            quotedNames.push_back(Table::quoteIdentifier(c.name));
            defs += quotedNames.back() + " " + Column::sqlType(c.type);
            names += quotedNames.back();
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

    // "name=?" for each listed column (every column for an empty list) in declaration
    // order, joined by the separator.
    void appendAssignments(std::string& text, const std::vector<std::string>& names, bool everyWhenEmpty,
                           const char* separator) const
    {
        bool first = true;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (!(everyWhenEmpty && names.empty()) && !listed(names, columns[i].name))
                continue;
            if (!first)
                text += separator;
            first = false;
            text += quotedNames[i];
            text += "=?";
        }
    }

    // About the length appendAssignments adds, so that a text's buffer is not much
    // larger than the text.
    size_t assignmentsSize(const std::vector<std::string>& names, bool everyWhenEmpty) const
    {
        if (everyWhenEmpty && names.empty())
            return selectList.size() + 2 * columns.size();
        size_t size = 0;
        for (const std::string& name : names)
            size += name.size() + 8;
        return size;
    }

    // False when any name is not a column: a key list narrowed to the names it has
    // right would select more rows than the caller meant.
    bool allColumns(const std::vector<std::string>& names) const
    {
        for (const std::string& name : names) {
            if (!indexByName.count(name))
                return false;
        }
        return true;
    }

    // These texts are built for each call of the row operations: in one buffer.
    std::string statementText(const char* verb, size_t reserve) const
    {
        std::string text;
        text.reserve(reserve + quotedName.size() + 64);
        text += verb;
        return text;
    }
};

namespace {
void appendWhere(std::string& text, const std::string& condition)
{
    if (condition.empty())
        return;
    text += " WHERE ";
    text += condition;
}

void appendClause(std::string& text, const std::string& clause)
{
    if (clause.empty())
        return;
    text += ' ';
    text += clause;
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
    std::string text = d->statementText("SELECT ", d->selectList.size() + condition.size() + thirdClause.size() +
                                                       orderClause.size() + limitClause.size());
    if (columns.empty()) {
        text += d->selectList;
    } else {
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i > 0)
                text += ',';
            const auto it = d->indexByName.find(columns[i]);
            text += it == d->indexByName.end() ? columns[i] : d->quotedNames[it->second];
        }
    }
    text += " FROM ";
    text += d->quotedName;
    appendWhere(text, condition);
    appendClause(text, thirdClause);
    appendClause(text, orderClause);
    appendClause(text, limitClause);
    text += ';';
    return text;
}

std::string Table::selectCountSQL(const std::string& condition) const
{
    std::string text = d->statementText("SELECT count(*) FROM ", condition.size());
    text += d->quotedName;
    appendWhere(text, condition);
    text += ';';
    return text;
}

std::string Table::updateSQL(const std::vector<std::string>& setColumns,
                             const std::vector<std::string>& whereColumns) const
{
    std::string text = d->statementText(
        "UPDATE ", d->assignmentsSize(setColumns, true) + d->assignmentsSize(whereColumns, false));
    text += d->quotedName;
    text += " SET ";
    d->appendAssignments(text, setColumns, true, ",");
    // Key names that are not all columns select no row rather than more rows.
    if (!whereColumns.empty()) {
        text += " WHERE ";
        if (d->allColumns(whereColumns))
            d->appendAssignments(text, whereColumns, false, " AND ");
        else
            text += '0';
    }
    text += ';';
    return text;
}

std::string Table::updateSQL(const std::vector<std::string>& setColumns, const std::string& condition) const
{
    std::string text = d->statementText("UPDATE ", d->assignmentsSize(setColumns, true) + condition.size());
    text += d->quotedName;
    text += " SET ";
    d->appendAssignments(text, setColumns, true, ",");
    appendWhere(text, condition);
    text += ';';
    return text;
}

std::string Table::deleteSQL(const std::string& condition) const
{
    std::string text = d->statementText("DELETE FROM ", condition.size());
    text += d->quotedName;
    appendWhere(text, condition);
    text += ';';
    return text;
}

std::string Table::deleteSQL(const std::vector<std::string>& whereColumns) const
{
    // The key form never deletes every row: a key name that is no column selects none.
    std::string text = d->statementText("DELETE FROM ", d->assignmentsSize(whereColumns, false));
    text += d->quotedName;
    text += " WHERE ";
    if (!whereColumns.empty() && d->allColumns(whereColumns))
        d->appendAssignments(text, whereColumns, false, " AND ");
    else
        text += '0';
    text += ';';
    return text;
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
