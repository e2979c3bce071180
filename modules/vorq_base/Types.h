#pragma once

// The project's one pair of 64-bit integer names. Every overload set (JSON writers,
// statement binders, packet bodies) takes these, so that a call never becomes
// ambiguous where std::uint64_t is unsigned long.
using u64 = unsigned long long;
using i64 = long long;
