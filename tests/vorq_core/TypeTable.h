#pragma once

// Field tables of the exported value and observer types, and the checks run over
// them: exact field types, declaration order, fresh values, and copy and move
// keeping every field (64-bit values with their top bit set, nested records and
// containers included).

#include "vorq_base/Types.h"

#include <QString>
#include <QVector>
#include <gtest/gtest.h>
#include <json/value.h>

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace typetable {

template <class T> struct Fields;

// The stand-in callable put into function members; its seed tells copies apart.
struct Tag
{
    int seed;
    // Answers the fresh value of whatever the callback returns.
    struct Fresh
    {
        template <class T> operator T() const { return T{}; }
    };
    template <class... A> Fresh operator()(A&&...) const { return {}; }
};

// Declared up front: containers and records compare their elements through them.
template <class T> std::enable_if_t<std::is_arithmetic_v<T>, bool> equal(const T& a, const T& b);
inline bool equal(const QString& a, const QString& b);
inline bool equal(const std::string& a, const std::string& b);
inline bool equal(const Json::Value& a, const Json::Value& b);
template <class S> bool equal(const std::function<S>& a, const std::function<S>& b);
template <class E> bool equal(const QVector<E>& a, const QVector<E>& b);
template <class E> bool equal(const std::vector<E>& a, const std::vector<E>& b);
template <class T> std::enable_if_t<std::is_class_v<T>, bool> equal(const T& a, const T& b);

template <class T>
std::enable_if_t<std::is_arithmetic_v<T>, bool> equal(const T& a, const T& b) { return a == b; }
inline bool equal(const QString& a, const QString& b) { return a == b; }
inline bool equal(const std::string& a, const std::string& b) { return a == b; }
inline bool equal(const Json::Value& a, const Json::Value& b) { return a == b; }
template <class S> bool equal(const std::function<S>& a, const std::function<S>& b)
{
    if (!a || !b)
        return !a && !b;
    const Tag* ta = a.template target<Tag>();
    const Tag* tb = b.template target<Tag>();
    return ta && tb && ta->seed == tb->seed;
}
template <class C> bool equalRange(const C& a, const C& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < int(a.size()); ++i)
        if (!equal(a[i], b[i]))
            return false;
    return true;
}
template <class E> bool equal(const QVector<E>& a, const QVector<E>& b) { return equalRange(a, b); }
template <class E> bool equal(const std::vector<E>& a, const std::vector<E>& b) { return equalRange(a, b); }
template <class T>
std::enable_if_t<std::is_class_v<T>, bool> equal(const T& a, const T& b)
{
    bool same = true;
    Fields<T>::visit([&](auto member, const char*, const auto&) {
        same = same && equal(a.*member, b.*member);
    });
    return same;
}

// Every field gets a value apart from its fresh one and from the same field filled
// with another seed.
template <class T> void fill(T& value, int seed, int depth = 0);

inline void fillValue(int& v, int seed, int) { v = seed; }
inline void fillValue(bool& v, int, int) { v = true; }
inline void fillValue(double& v, int seed, int) { v = seed + 0.25; }
inline void fillValue(u64& v, int seed, int) { v = 0x8000000000000000ull + u64(seed); }
inline void fillValue(i64& v, int seed, int) { v = -(i64(1) << 40) - seed; }
inline void fillValue(QString& v, int seed, int) { v = QStringLiteral("t%1").arg(seed); }
inline void fillValue(std::string& v, int seed, int) { v = "s" + std::to_string(seed); }
inline void fillValue(Json::Value& v, int seed, int)
{
    v = Json::Value(Json::objectValue);
    v["seed"] = seed;
}
template <class S> void fillValue(std::function<S>& v, int seed, int) { v = Tag{seed}; }
template <class C> void fillRange(C& v, int seed, int depth)
{
    v.clear();
    if (depth > 1)
        return;  // bounds recursive records (a to-do type's children)
    v.resize(2);
    fill(v[0], seed * 7 + 1, depth + 1);
    fill(v[1], seed * 7 + 2, depth + 1);
}
template <class E> void fillValue(QVector<E>& v, int seed, int depth) { fillRange(v, seed, depth); }
template <class E> void fillValue(std::vector<E>& v, int seed, int depth) { fillRange(v, seed, depth); }
template <class T>
std::enable_if_t<std::is_class_v<T>> fillValue(T& v, int seed, int depth) { fill(v, seed, depth); }

template <class T> void fill(T& value, int seed, int depth)
{
    int index = 0;
    Fields<T>::visit([&](auto member, const char*, const auto&) {
        fillValue(value.*member, seed * 100 + ++index, depth);
    });
}

// After a move construction texts and containers are empty, numbers unchanged.
template <class T> void expectMovedFrom(const T& moved, const T& before, const std::string& path);
inline void expectMovedValue(const QString& v, const QString&, const std::string& path)
{
    EXPECT_TRUE(v.isEmpty()) << path;
}
inline void expectMovedValue(const std::string& v, const std::string&, const std::string& path)
{
    EXPECT_TRUE(v.empty()) << path;
}
inline void expectMovedValue(const Json::Value& v, const Json::Value&, const std::string& path)
{
    EXPECT_TRUE(v.isNull()) << path;
}
template <class S> void expectMovedValue(const std::function<S>&, const std::function<S>&, const std::string&) {}
template <class E> void expectMovedValue(const QVector<E>& v, const QVector<E>&, const std::string& path)
{
    EXPECT_TRUE(v.isEmpty()) << path;
}
template <class E> void expectMovedValue(const std::vector<E>& v, const std::vector<E>&, const std::string& path)
{
    EXPECT_TRUE(v.empty()) << path;
}
template <class T>
void expectMovedValue(const T& v, const T& before, const std::string& path)
{
    if constexpr (std::is_arithmetic_v<T>)
        EXPECT_TRUE(v == before) << path;
    else
        expectMovedFrom(v, before, path);
}
template <class T> void expectMovedFrom(const T& moved, const T& before, const std::string& path)
{
    Fields<T>::visit([&](auto member, const char* name, const auto&) {
        expectMovedValue(moved.*member, before.*member, path + "." + name);
    });
}

template <class T> void expectFresh(const T& value)
{
    Fields<T>::visit([&](auto member, const char* name, const auto& fresh) {
        EXPECT_TRUE(equal(value.*member, fresh)) << name;
    });
}

template <class T> void expectSame(const T& a, const T& b)
{
    Fields<T>::visit([&](auto member, const char* name, const auto&) {
        EXPECT_TRUE(equal(a.*member, b.*member)) << name;
    });
}

template <class T> void expectDeclarationOrder()
{
    const T value;
    const char* base = reinterpret_cast<const char*>(&value);
    std::ptrdiff_t last = -1;
    int count = 0;
    Fields<T>::visit([&](auto member, const char* name, const auto&) {
        const std::ptrdiff_t offset = reinterpret_cast<const char*>(&(value.*member)) - base;
        EXPECT_GT(offset, last) << name << " out of order";
        last = offset;
        ++count;
    });
    EXPECT_GT(count, 0);
}

template <class T> void checkValueType()
{
    static_assert(std::is_nothrow_move_constructible_v<T>);
    static_assert(std::is_nothrow_move_assignable_v<T>);
    expectDeclarationOrder<T>();
    expectFresh(T());

    T filled;
    fill(filled, 1);
    ASSERT_FALSE(equal(filled, T())) << "filling changed nothing";

    const T copy(filled);
    expectSame(copy, filled);

    T assigned;
    fill(assigned, 2);
    assigned = filled;
    expectSame(assigned, filled);

    T source(filled);
    const T moved(std::move(source));
    expectSame(moved, filled);
    expectMovedFrom(source, filled, "moved-from");

    T moveAssigned;
    fill(moveAssigned, 3);
    T source2(filled);
    moveAssigned = std::move(source2);
    expectSame(moveAssigned, filled);
}

}  // namespace typetable

// A field table: FIELD(type, name[, fresh value]) per field in declaration order.
// The member pointer is cast to the stated type, so a field of another type fails
// to compile.
#define FIELDS_BEGIN(T)                                           \
    template <> struct typetable::Fields<T>                       \
    {                                                             \
        using Self = T;                                           \
        template <class V> static void visit(V&& v)               \
        {
#define FIELD(type, name, ...) \
    v(static_cast<type Self::*>(&Self::name), #name, type{__VA_ARGS__});
#define FIELDS_END \
        }          \
    };

#define CHECK_VALUE_TYPE(T)             \
    do {                                \
        SCOPED_TRACE(#T);               \
        typetable::checkValueType<T>(); \
    } while (false)
