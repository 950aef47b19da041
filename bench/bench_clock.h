#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

// The fastest of several runs in milliseconds: the least disturbed by the
// rest of the machine.
template <typename Work>
double fastestMilliseconds(int runs, Work work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; i++) {
        auto start = std::chrono::steady_clock::now();
        work();
        auto stop = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
    }
    return *std::min_element(times.begin(), times.end());
}
