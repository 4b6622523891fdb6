#pragma once
// The process's resident set size, and a report of it taken at steps of a
// long run, for the memory benchmarks.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace sprout::bench {

// VmRSS of this process in MiB (0 when /proc cannot be read).
inline double residentMiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

// RSS samples at frame counts; prints each as it is taken.
class RssSteps {
public:
    explicit RssSteps(const char* what) : what_(what) {}
    void sample(long frame) {
        frames_.push_back(frame);
        mib_.push_back(residentMiB());
        std::printf("%s: frame %6ld  RSS %7.1f MiB\n", what_, frame, mib_.back());
        std::fflush(stdout);
    }
    // Counters: RSS at the first and last sample and the growth between
    // them; the band a flat run stays in.
    void report(benchmark::State& state) const {
        if (mib_.empty()) return;
        double low = mib_.front(), high = mib_.front();
        for (double m : mib_) {
            low = m < low ? m : low;
            high = m > high ? m : high;
        }
        state.counters["first_MiB"] = mib_.front();
        state.counters["last_MiB"] = mib_.back();
        state.counters["growth_MiB"] = mib_.back() - mib_.front();
        state.counters["band_MiB"] = high - low;
        state.counters["frames"] = static_cast<double>(frames_.back());
    }

private:
    const char* what_;
    std::vector<long> frames_;
    std::vector<double> mib_;
};

}  // namespace sprout::bench
