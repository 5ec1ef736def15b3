#pragma once
// The clock of the window benchmarks and the line each prints for a measured
// step: the median and the slowest run against the step's limit.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using Clock = std::chrono::steady_clock;

inline double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// True when the slowest run stays within the limit.
inline bool Report(const char* what, std::vector<double> values, double limit)
{
    if (values.empty())
    {
        std::printf("%-44s no measurement\n", what);
        return false;
    }
    std::sort(values.begin(), values.end());
    const double median = values[values.size() / 2];
    const bool within = values.back() <= limit;
    std::printf("%-44s median %8.3f ms  max %8.3f ms  limit %3.0f ms  %s\n", what, median, values.back(), limit,
                within ? "within" : "OVER");
    return within;
}
