#pragma once

#include "vorq_base/Types.h"

#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace db {

// A type-erased value of one of the column kinds: bool, int, unsigned int, i64,
// u64, float, double or std::string. Empty holds nothing and has the type void.
class any
{
public:
    class placeholder
    {
    public:
        virtual ~placeholder() = default;
        virtual const std::type_info& type() const = 0;
        virtual placeholder* clone() const = 0;
    };

    template <class T> class holder : public placeholder
    {
    public:
        explicit holder(const T& value) : held(value) {}
        const std::type_info& type() const override { return typeid(T); }
        placeholder* clone() const override { return new holder(held); }

        T held;
    };

    template <class T> static constexpr bool isKind()
    {
        return std::is_same<T, bool>::value || std::is_same<T, int>::value ||
               std::is_same<T, unsigned int>::value || std::is_same<T, i64>::value ||
               std::is_same<T, u64>::value || std::is_same<T, float>::value ||
               std::is_same<T, double>::value || std::is_same<T, std::string>::value;
    }

    any() = default;
    template <class T, class = typename std::enable_if<isKind<T>()>::type>
    any(const T& value) : m_content(new holder<T>(value))
    {
    }
    any(const char* text) : m_content(new holder<std::string>(text ? text : "")) {}
    any(const any& other) : m_content(other.m_content ? other.m_content->clone() : nullptr) {}
    any(any&& other) noexcept : m_content(other.m_content) { other.m_content = nullptr; }
    ~any() { delete m_content; }

    any& operator=(any other) noexcept
    {
        std::swap(m_content, other.m_content);
        return *this;
    }

    bool empty() const { return m_content == nullptr; }
    const std::type_info& type() const { return m_content ? m_content->type() : typeid(void); }

    // The held value when its type is exactly T, otherwise null.
    template <class T> const T* get() const
    {
        if (m_content && m_content->type() == typeid(T))
            return &static_cast<const holder<T>*>(m_content)->held;
        return nullptr;
    }

private:
    placeholder* m_content = nullptr;
};

// The held value when its type is exactly T; otherwise, and when empty, T's zero.
template <class T> T any_cast(const any& value)
{
    const T* held = value.get<T>();
    return held ? *held : T();
}

} // namespace db
