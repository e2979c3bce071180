/*
 * Keeps the first table registered under each name and hands it out only for the same model type
 * text; later duplicates go to a second map that lookups never read.
 */
#include "TableFactory.h"

#include "vorq_base/Logger.h"
#include "vorq_database/Table.h"

#include <cstring>
#include <unordered_map>

class TableFactoryPrivate
{
public:
    struct Entry
    {
        std::shared_ptr<Table> table;
        std::string modelType;
    };
    std::unordered_map<std::string, Entry> tables;
    std::unordered_map<std::string, std::shared_ptr<Table>> unregistered;
};

TableFactory::TableFactory()
    : d(new TableFactoryPrivate)
{
}

TableFactory::~TableFactory() = default;

bool TableFactory::registerTable(const std::string& name, const char* modelType,
                                 const std::shared_ptr<Table>& table)
{
    if (d->tables.emplace(name, TableFactoryPrivate::Entry{table, modelType}).second)
        return true;
    // With A, B and C registered under one name, A stays in force and C replaces B here, dropping
    // this map's hold on B.
    d->unregistered[name] = table;
    return false;
}

Table* TableFactory::findTable(const std::string& name, const char* modelType) const
{
    auto it = d->tables.find(name);
    if (it == d->tables.end())
        return nullptr;
    // Two models of one class name in different namespaces share the name: the
    // later one must not be handed the earlier one's description.
    if (std::strcmp(it->second.modelType.c_str(), modelType) != 0) {
        LOG_ERROR("table " << name << " is declared for another model type");
        return nullptr;
    }
    // The caller does not own it; entries are never replaced or removed, so it stays valid while
    // the factory lives.
    return it->second.table.get();
}
