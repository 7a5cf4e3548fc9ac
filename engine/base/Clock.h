// The only source of wall time: the system's real-time clock, or a virtual clock that tests install
// and the director advances frame by frame. Holds the clock mode and the virtual time; nothing else.
#pragma once

#include <cstdint>
#include <ctime>

namespace engine {

// Durations and instants in integer microseconds.
using Micros = std::int64_t;

// Float seconds to microseconds, rounded to nearest (0.1f gives exactly 100000).
Micros secondsToMicros(double seconds);

class Clock {
public:
    // Seconds since the epoch: floor(micros / 10^6).
    static std::time_t seconds();
    static Micros micros();
    // micros × 1000.
    static std::int64_t nanos();

    static void useVirtual(Micros startMicros);
    static void useSystem();
    static bool isVirtual();
    // Virtual mode only: moves the clock on, or sets it (also backwards).
    static void advance(Micros delta);
    static void setMicros(Micros value);

    // Local calendar time: the fixed UTC offset in virtual mode, the process time zone otherwise.
    static std::tm localTime(std::time_t when);
    static void setUtcOffset(int seconds);
    static int getUtcOffset();
};

}  // namespace engine
