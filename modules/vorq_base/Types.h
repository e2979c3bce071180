#pragma once

// The project's one pair of 64-bit integer names. Every overload set (JSON writers,
// statement binders, packet bodies) takes these, so that a call never becomes
// ambiguous where std::uint64_t is unsigned long.
using u64 = unsigned long long;
using i64 = long long;

// Milliseconds of a minute, an hour and a day.
constexpr u64 kMinuteMs = 60000;
constexpr u64 kHourMs = 3600000;
constexpr u64 kDayMs = 86400000;
