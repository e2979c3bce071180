#pragma once

// The exported value and observer types copy, move and destroy field by field; their
// special members are defined out of line (here) so that the library exports them.
#define VORQ_DEFAULT_VALUE_MEMBERS(T)                 \
    T::T() = default;                                 \
    T::T(const T&) = default;                         \
    T::T(T&&) noexcept = default;                     \
    T& T::operator=(const T&) = default;              \
    T& T::operator=(T&&) noexcept = default;          \
    T::~T() = default;
