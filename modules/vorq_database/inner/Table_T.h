#pragma once

#include "vorq_base/Logger.h"
#include "vorq_database/Table.h"
#include "vorq_database/inner/Property.h"
#include "vorq_database/inner/Struct_T.h"
#include "vorq_database/inner/TableFactory.h"

#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace db {
namespace detail {

// "ns::Model" from the compiler's signature of tableNameOf<ns::Model>.
inline std::string modelNameFromSignature(const char* signature)
{
    const char* begin = std::strstr(signature, "M = ");
    if (!begin)
        return std::string();
    begin += 4;
    const char* end = begin;
    while (*end && *end != ';' && *end != ']')
        ++end;
    std::string name(begin, end);
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

template <class M> const std::string& tableNameOf()
{
    static const std::string name = modelNameFromSignature(__PRETTY_FUNCTION__);
    return name;
}

} // namespace detail
} // namespace db

// The description of M's table: the library table (name, ordered columns, SQL texts)
// with the model's bindings. Made by TableFactory::addTable.
template <class M> class Table_T : public Table
{
public:
    Table_T() : Table(db::detail::tableNameOf<M>()) {}

    // Declares a column bound to a member, in the table's column order.
    template <class V> Table_T& addColumn(const std::string& name, V M::*member)
    {
        if (name.empty()) {
            LOG_WARN("sql table " << this->name() << ", column without a name");
            return *this;
        }
        if (m_struct.contains(name)) {
            LOG_WARN("sql table " << this->name() << ", add duplicate propery " << name);
            return *this;
        }
        auto property = std::make_shared<db::Property_T<M, V>>(member);
        if (!Table::addColumn(name, Column::declColumnType(V())))
            return *this;
        m_struct.add(name, property);
        m_ordered.resize(columns().size(), nullptr);
        m_ordered.back() = property.get();
        return *this;
    }

    const db::Struct_T<M>& structure() const { return m_struct; }

    // The binding of the column at an index of columns(), without a search; null for
    // a column added to the library table directly.
    db::Property<M>* propertyAt(size_t index) const { return index < m_ordered.size() ? m_ordered[index] : nullptr; }

private:
    db::Struct_T<M> m_struct;
    std::vector<db::Property<M>*> m_ordered;
};

template <class M> Table_T<M>& TableFactory::addTable()
{
    auto table = std::make_shared<Table_T<M>>();
    if (!registerTable(table->name(), typeid(M).name(), table))
        LOG_ERROR("Duplicate Table Model " << table->name());
    return *table;
}

template <class M> Table_T<M>* TableFactory::tableByType()
{
    const std::string& name = db::detail::tableNameOf<M>();
    Table* table = findTable(name, typeid(M).name());
    if (!table) {
        LOG_WARN("Not Found Table " << name);
        return nullptr;
    }
    return static_cast<Table_T<M>*>(table);
}
