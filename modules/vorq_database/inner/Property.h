#pragma once

#include "vorq_database/Column.h"
#include "vorq_database/ResultSet.h"
#include "vorq_database/Statement.h"
#include "vorq_database/inner/Any.h"

#include <cstring>
#include <type_traits>
#include <typeinfo>

namespace db {
namespace detail {

// The holder type of each column kind.
template <ColumnType C> struct KindOf;
template <> struct KindOf<ColumnType::Bool> { using type = bool; };
template <> struct KindOf<ColumnType::Int32> { using type = int; };
template <> struct KindOf<ColumnType::UInt32> { using type = unsigned int; };
template <> struct KindOf<ColumnType::Int64> { using type = i64; };
template <> struct KindOf<ColumnType::UInt64> { using type = u64; };
template <> struct KindOf<ColumnType::Float> { using type = float; };
template <> struct KindOf<ColumnType::Double> { using type = double; };
template <> struct KindOf<ColumnType::Text> { using type = std::string; };

// The value when its type is the kind's holder type, else null (the kind's zero is bound).
template <ColumnType C, class V> const typename KindOf<C>::type* asKind(const V* value)
{
    if constexpr (std::is_same<typename KindOf<C>::type, V>::value)
        return value;
    else
        return nullptr;
}

// Binds the value with the kind's overload, or the kind's zero; a code outside the
// kinds leaves the parameter unbound. Without copyText a text is bound in place, so
// it must outlive the statement's run.
template <class V> void bindAs(Statement& statement, int index, const V* value, ColumnType code, bool copyText)
{
    switch (code) {
    case ColumnType::Bool: {
        const bool* v = asKind<ColumnType::Bool>(value);
        statement.bind(index, v && *v ? 1 : 0);
        break;
    }
    case ColumnType::Int32: {
        const int* v = asKind<ColumnType::Int32>(value);
        statement.bind(index, v ? *v : 0);
        break;
    }
    case ColumnType::UInt32: {
        const unsigned int* v = asKind<ColumnType::UInt32>(value);
        statement.bind(index, v ? *v : 0u);
        break;
    }
    case ColumnType::Int64: {
        const i64* v = asKind<ColumnType::Int64>(value);
        statement.bind(index, v ? *v : i64(0));
        break;
    }
    case ColumnType::UInt64: {
        const u64* v = asKind<ColumnType::UInt64>(value);
        statement.bind(index, v ? *v : u64(0));
        break;
    }
    case ColumnType::Float: {
        const float* v = asKind<ColumnType::Float>(value);
        statement.bind(index, double(v ? *v : 0.0f));
        break;
    }
    case ColumnType::Double: {
        const double* v = asKind<ColumnType::Double>(value);
        statement.bind(index, v ? *v : 0.0);
        break;
    }
    case ColumnType::Text: {
        const std::string* v = asKind<ColumnType::Text>(value);
        if (!v)
            statement.bind(index, "");
        else if (copyText)
            statement.bind(index, *v);
        else
            statement.bindTextRef(index, *v);
        break;
    }
    }
}

// Reads the column with the kind's reader into the member when the member has the
// kind's holder type; otherwise the member stays as it was.
template <class V> void readAs(const ResultSet& rs, int index, V& member, ColumnType code)
{
    switch (code) {
    case ColumnType::Bool:
        if constexpr (std::is_same<V, bool>::value)
            member = rs.optBool(index);
        break;
    case ColumnType::Int32:
        if constexpr (std::is_same<V, int>::value)
            member = rs.optInt32(index);
        break;
    case ColumnType::UInt32:
        if constexpr (std::is_same<V, unsigned int>::value)
            member = rs.optUInt32(index);
        break;
    case ColumnType::Int64:
        if constexpr (std::is_same<V, i64>::value)
            member = rs.optInt64(index);
        break;
    case ColumnType::UInt64:
        if constexpr (std::is_same<V, u64>::value)
            member = rs.optUInt64(index);
        break;
    case ColumnType::Float:
        if constexpr (std::is_same<V, float>::value)
            member = rs.optFloat(index);
        break;
    case ColumnType::Double:
        if constexpr (std::is_same<V, double>::value)
            member = rs.optDouble(index);
        break;
    case ColumnType::Text:
        if constexpr (std::is_same<V, std::string>::value)
            member = rs.optString(index);
        break;
    }
    (void)rs;
    (void)index;
    (void)member;
}

} // namespace detail

// The binding of one column to one member of M. No virtual destructor: each binding
// is owned by a shared pointer made from its concrete type.
template <class M> class Property
{
public:
    virtual const std::type_info& type() const = 0;
    // A copy of the member (the type's zero without a member).
    virtual any value(const M& row) const = 0;
    // Stores a value of the member's own type; anything else changes nothing.
    virtual void setValue(M& row, const any& value) const = 0;
    // The same as binding or storing through value and setValue for a column of that
    // code, without the type-erased copy. Without copyText a text member is bound in
    // place: the row must outlive the statement's run.
    virtual void bindValue(Statement& statement, int index, const M& row, ColumnType code, bool copyText) const = 0;
    virtual void readValue(const ResultSet& rs, int index, M& row, ColumnType code) const = 0;
    // True when both rows would bind the same value (the same bits for a real).
    virtual bool sameValue(const M& a, const M& b) const = 0;

protected:
    ~Property() = default;
};

template <class M, class V> class Property_T : public Property<M>
{
public:
    static_assert(any::isKind<V>(), "a column member is bool, int, unsigned int, i64, u64, float, double or std::string");

    // A null member binds V's zero and reads nothing.
    explicit Property_T(V M::*member) : m_member(member) {}

    const std::type_info& type() const override { return typeid(V); }
    any value(const M& row) const override { return m_member ? any(row.*m_member) : any(V()); }
    void setValue(M& row, const any& value) const override
    {
        const V* held = value.get<V>();
        if (m_member && held)
            row.*m_member = *held;
    }
    void bindValue(Statement& statement, int index, const M& row, ColumnType code, bool copyText) const override
    {
        static const V zero = V();
        detail::bindAs<V>(statement, index, m_member ? &(row.*m_member) : &zero, code, copyText);
    }
    void readValue(const ResultSet& rs, int index, M& row, ColumnType code) const override
    {
        if (m_member)
            detail::readAs<V>(rs, index, row.*m_member, code);
    }
    bool sameValue(const M& a, const M& b) const override
    {
        if (!m_member)
            return true;
        if constexpr (std::is_floating_point<V>::value)
            return std::memcmp(&(a.*m_member), &(b.*m_member), sizeof(V)) == 0;
        else
            return a.*m_member == b.*m_member;
    }

private:
    V M::*m_member;
};

} // namespace db
