#pragma once

#include <algorithm>
#include <utility>

namespace vorq {

// How many of count items fit in the room along a bar beside the fixed part (each at
// least minLength long plus the spacing), the length they share (at most maxLength),
// and the pixels left over once they are shorter than that.
struct TabShare
{
    int fit;
    int length;
    int extra;
};

inline TabShare shareLength(int available, int fixed, int count, int minLength, int maxLength, int spacing)
{
    const int room = available - fixed;
    // Sizes of 0 would divide by zero: then every item fits.
    const int n = std::min(minLength + spacing > 0 ? room / (minLength + spacing) : count, count);
    const int length = n > 0 ? std::min(maxLength, room / n - spacing) : maxLength;
    const int extra = length != maxLength ? std::max(0, available - (length + spacing) * n - fixed) : 0;
    return {n, length, extra};
}

// The index a tab dragged from index d moves to, or d to stay: its leading edge over an
// earlier tab (from index first on) moves it there, or past that tab once the edge is
// beyond the tab's first third; else its trailing edge over the last third of a later
// tab moves it there, over the rest to just before it. Index 0 is reached from the left
// only when leftReachesZero. spanOf(i) gives a tab's (start, length) along the bar;
// tabs for which skip(i) holds are passed over.
template <typename SpanOf, typename Skip>
int tabDropIndex(int first, int d, int count, int lead, int trail, bool leftReachesZero, SpanOf spanOf, Skip skip)
{
    for (int i = std::max(first, 0); i < d; ++i) {
        if (skip(i))
            continue;
        const std::pair<int, int> span = spanOf(i);
        if (lead >= span.first && lead <= span.first + span.second) {
            const int t = std::min(i + (lead > span.first + span.second / 3 ? 1 : 0), count - 1);
            return t == 0 && !leftReachesZero ? d : t;
        }
    }
    for (int k = d + 1; k < count; ++k) {
        if (skip(k))
            continue;
        const std::pair<int, int> span = spanOf(k);
        if (trail >= span.first && trail <= span.first + span.second) {
            const int t = std::max(trail >= span.first + (2 * span.second) / 3 ? k : k - 1, 0);
            return t == 0 ? d : t;
        }
    }
    return d;
}

} // namespace vorq
