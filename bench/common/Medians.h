#pragma once

#include <algorithm>
#include <vector>

namespace benchsupport {

// The middle of the values (the upper one of an even count); 0 for none. Cases that run
// beside their baseline in turns report the medians of their rounds, which a busy
// machine moves less than their means.
inline double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace benchsupport
