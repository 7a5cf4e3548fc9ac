// Paired, interleaved timing for the benchmark programs. Each round times the floor and the subject back
// to back, the order alternating from round to round, and takes their ratio within the round: a change
// of machine load between rounds then moves both sides alike and leaves the ratio. Rounds are summed up
// by their median and quartiles. Times are the CPU time of the calling thread, so that the time the
// machine gives to other processes does not count.
#pragma once

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

inline double nowNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// Nanoseconds per call of f over `calls` calls, after one call untimed: the other side of a pair has
// just had the caches, and a side whose data outgrows them would pay for that on its first call.
template <class F>
double timePerCall(F& f, long calls) {
    f();
    const double start = nowNs();
    for (long i = 0; i < calls; ++i)
        f();
    return (nowNs() - start) / static_cast<double>(calls);
}

// How many calls of f take about `sampleNs` together (at least one); f runs a few times on the way.
template <class F>
long callsFor(F& f, double sampleNs) {
    long calls = 1;
    for (;;) {
        const double total = timePerCall(f, calls) * static_cast<double>(calls);
        if (total >= sampleNs / 4 || calls >= (1L << 30)) {
            const double each = total / static_cast<double>(calls);
            return std::max(1L, static_cast<long>(sampleNs / std::max(each, 1.0)));
        }
        calls *= 4;
    }
}

// Median with the first and third quartiles.
struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
};

inline Spread spread(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) {
        const double position = q * static_cast<double>(values.size() - 1);
        const std::size_t below = static_cast<std::size_t>(position);
        const std::size_t above = std::min(below + 1, values.size() - 1);
        const double part = position - static_cast<double>(below);
        return values[below] * (1 - part) + values[above] * part;
    };
    return {at(0.5), at(0.25), at(0.75)};
}

struct PairedResult {
    Spread floorNs;
    Spread subjectNs;
    Spread ratio;  // subject / floor, round by round
};

// `rounds` rounds of both sides, each side timed over about `sampleNs` of calls.
template <class Floor, class Subject>
PairedResult paired(Floor& floor, Subject& subject, int rounds, double sampleNs) {
    const long floorCalls = callsFor(floor, sampleNs);
    const long subjectCalls = callsFor(subject, sampleNs);
    std::vector<double> floorTimes, subjectTimes, ratios;
    for (int round = 0; round < rounds; ++round) {
        double floorTime, subjectTime;
        if (round % 2 == 0) {
            floorTime = timePerCall(floor, floorCalls);
            subjectTime = timePerCall(subject, subjectCalls);
        } else {
            subjectTime = timePerCall(subject, subjectCalls);
            floorTime = timePerCall(floor, floorCalls);
        }
        floorTimes.push_back(floorTime);
        subjectTimes.push_back(subjectTime);
        ratios.push_back(subjectTime / floorTime);
    }
    return {spread(floorTimes), spread(subjectTimes), spread(ratios)};
}

// Round counts and sample lengths from "--rounds=N" and "--sample-ms=X"; other arguments are left alone.
struct Options {
    int rounds = 21;
    double sampleNs = 20e6;

    Options(int argc, char** argv) {
        for (int i = 1; i < argc; ++i) {
            if (std::strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::max(1, std::atoi(argv[i] + 9));
            if (std::strncmp(argv[i], "--sample-ms=", 12) == 0)
                sampleNs = std::max(0.01, std::atof(argv[i] + 12)) * 1e6;
        }
    }
};

// "1.23 [1.20, 1.26]": the median with its quartiles.
inline std::string describe(const Spread& s, double scale = 1, const char* format = "%.2f") {
    char median[32], low[32], high[32];
    std::snprintf(median, sizeof median, format, s.median / scale);
    std::snprintf(low, sizeof low, format, s.low / scale);
    std::snprintf(high, sizeof high, format, s.high / scale);
    return std::string(median) + " [" + low + ", " + high + "]";
}

// The verdict on a ratio whose median must not pass `goal`.
inline const char* verdict(double ratio, double goal) {
    return ratio <= goal ? "met" : "MISSED";
}

}  // namespace bench
