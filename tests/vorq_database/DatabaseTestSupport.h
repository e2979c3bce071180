#pragma once

#include "vorq_base/Types.h"
#include "vorq_database/Database.h"
#include "vorq_database/inner/TableRows.h"

#include <QTemporaryDir>

#include <string>
#include <vector>

namespace dbtest {

// The model most tests store; members that are not columns keep their defaults.
struct Item
{
    int kind = -1;
    u64 stamp = 0;
    std::string name;
    std::string note;
    int extra = -1; // never a column
};

inline Table_T<Item>& declareItem(SQLite& db)
{
    return db.tableFactory()
        .addTable<Item>()
        .addColumn("kind", &Item::kind)
        .addColumn("stamp", &Item::stamp)
        .addColumn("name", &Item::name)
        .addColumn("note", &Item::note);
}

inline Item item(int kind, u64 stamp, const std::string& name, const std::string& note = std::string())
{
    Item row;
    row.kind = kind;
    row.stamp = stamp;
    row.name = name;
    row.note = note;
    return row;
}

// A temporary folder and the codes the error callback of a database received.
class DatabaseFixture
{
public:
    std::string path(const std::string& name) const { return m_dir.path().toStdString() + "/" + name; }

    // Opens and builds with the Item table.
    bool openItems(Database& db, const std::string& name)
    {
        if (db.open(path(name), "key", 1, false) != DatabaseOpened)
            return false;
        db.addErrorCallback([this](int code) { errors.push_back(code); });
        return db.build(1, [&db] {
            declareItem(db);
            return db::createTable<Item>(db);
        });
    }

    std::vector<int> errors;

private:
    QTemporaryDir m_dir;
};

} // namespace dbtest
