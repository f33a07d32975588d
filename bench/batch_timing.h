// Timing a fast operation by batches, for the benchmarks that time one.
#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

// The median and the 99th percentile of samples.
inline std::pair<double, double> spread(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples[std::min(samples.size() - 1, samples.size() * 99 / 100)]};
}

// Nanoseconds an operation, median and 99th percentile: each of 300 batches
// of `perBatch` operations timed as one.
inline std::pair<double, double> nanosecondsEach(int perBatch, const std::function<void()> &batch)
{
    std::vector<double> samples;
    QElapsedTimer clock;
    for (int i = 0; i < 300; ++i) {
        clock.start();
        batch();
        samples.push_back(static_cast<double>(clock.nsecsElapsed()) / perBatch);
    }
    return spread(samples);
}
