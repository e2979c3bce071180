#pragma once

#include <algorithm>
#include <vector>

// The median of timed rounds (the upper one of an even count); 0 for none.
inline double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
