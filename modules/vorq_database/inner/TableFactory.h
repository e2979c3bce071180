#pragma once

#include "vorq_database_export.h"

#include <memory>
#include <string>

class Table;
class TableFactoryPrivate;
template <class M> class Table_T;

// The table registry of one connection: each model's description by table name
// (the model's class name without namespace). Written while a store declares its
// tables, read by every row operation; it takes no lock.
class VORQ_DATABASE_EXPORT TableFactory
{
public:
    TableFactory();
    ~TableFactory();

    TableFactory(const TableFactory&) = delete;
    TableFactory& operator=(const TableFactory&) = delete;

    // Declares M's table (defined in Table_T.h). A second declaration logs an error
    // and answers a description that is not registered: the first one stays in force.
    template <class M> Table_T<M>& addTable();
    // The registered description of M, or null (logged).
    template <class M> Table_T<M>* tableByType();

private:
    // False when the name is taken; the table is then kept aside until the next
    // duplicate of that name, long enough for the caller's chained declarations.
    bool registerTable(const std::string& name, const char* modelType, const std::shared_ptr<Table>& table);
    // Null when the name is missing, or registered for another model type (logged).
    Table* findTable(const std::string& name, const char* modelType) const;

    std::unique_ptr<TableFactoryPrivate> d;
};
