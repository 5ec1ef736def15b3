#pragma once
// The clock of the window benchmarks and the line each prints for a measured
// step: the median and the slowest run against the step's limit.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

using Clock = std::chrono::steady_clock;

inline double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The processor time the calling thread has used. Beside a step's wall time
// it tells the step's own work from time spent waiting (for the X server, or
// for a processor on a loaded machine).
inline double ThreadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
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
