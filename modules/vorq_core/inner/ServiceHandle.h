#pragma once

// A service facade is a handle over a shared private part: a copy shares the part,
// assignment lets go of the part held before, and the part ends with its last handle.
// Facades that may be moved leave the source without a part. The members are defined
// out of line (in the facade's .cpp) so that the library exports them.
#define VORQ_SERVICE_HANDLE_MEMBERS(T)                \
    T::T(const T&) = default;                         \
    T& T::operator=(const T&) = default;              \
    T::~T() = default;

#define VORQ_MOVABLE_SERVICE_HANDLE_MEMBERS(T)        \
    VORQ_SERVICE_HANDLE_MEMBERS(T)                    \
    T::T(T&&) noexcept = default;                     \
    T& T::operator=(T&&) noexcept = default;
