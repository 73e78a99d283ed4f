// Timing helpers of the benchmarks: the clocks, the median of one run's
// samples, and the spread of repeated runs (the fastest and the slowest
// repetition, added to Google Benchmark's mean, median and deviation with
// ->ComputeStatistics("min", spread_min)->ComputeStatistics("max", spread_max)).
#pragma once

#include <algorithm>
#include <time.h>
#include <vector>

// Seconds of CPU time of the calling thread: what a single-threaded piece of
// work costs, whatever else the machine is running.
inline double thread_cpu_seconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

// Seconds of real time, for work that other threads share (OpenGL drivers).
inline double wall_seconds()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

// The middle sample; the samples are reordered.
inline double median_of(std::vector<double> &v)
{
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + (long)(v.size() / 2), v.end());
    return v[v.size() / 2];
}

inline double spread_min(const std::vector<double> &v)
{
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

inline double spread_max(const std::vector<double> &v)
{
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}
