#pragma once

#include "vorq_database/Column.h"
#include "vorq_database/inner/Property.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace db {

// A model's bindings: column name to the binding of one member.
template <class M> class Struct_T
{
public:
    virtual ~Struct_T() = default;

    bool contains(const std::string& name) const { return m_properties.count(name) != 0; }
    // Null when the column has no binding.
    std::shared_ptr<Property<M>> property(const Column& column) const
    {
        auto it = m_properties.find(column.name);
        return it == m_properties.end() ? nullptr : it->second;
    }
    void add(const std::string& name, std::shared_ptr<Property<M>> property)
    {
        m_properties.emplace(name, std::move(property));
    }

private:
    std::unordered_map<std::string, std::shared_ptr<Property<M>>> m_properties;
};

} // namespace db
