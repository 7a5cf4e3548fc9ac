/*
 * Reads time from the system clock or from a settable counter, chosen on each call by one atomic
 * flag. Seconds and nanoseconds both derive from micros(), so the three agree on the mode in use.
 */
#include "engine/base/Clock.h"

#include <atomic>
#include <chrono>
#include <cmath>

namespace engine {

namespace {
constexpr Micros kMicrosPerSecond = 1000000;
constexpr std::int64_t kNanosPerMicro = 1000;

// Atomics: the HTTP worker may read the clock while the main thread advances it.
std::atomic<bool> g_virtual{false};
std::atomic<Micros> g_virtualMicros{0};
std::atomic<int> g_utcOffset{0};

// Rounds towards minus infinity where plain division rounds towards zero: -1 microsecond falls in
// second -1, not 0.
Micros floorDiv(Micros a, Micros b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
}  // namespace

Micros secondsToMicros(double seconds) {
    return static_cast<Micros>(std::llround(seconds * 1e6));
}

Micros Clock::micros() {
    if (g_virtual.load()) return g_virtualMicros.load();
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::time_t Clock::seconds() {
    return static_cast<std::time_t>(floorDiv(micros(), kMicrosPerSecond));
}

std::int64_t Clock::nanos() {
    return micros() * kNanosPerMicro;
}

void Clock::useVirtual(Micros startMicros) {
    // The time goes in before the flag, so a thread that sees virtual mode does not read the
    // counter from before this call.
    g_virtualMicros.store(startMicros);
    g_virtual.store(true);
}

void Clock::useSystem() {
    g_virtual.store(false);
}

bool Clock::isVirtual() {
    return g_virtual.load();
}

void Clock::advance(Micros delta) {
    if (g_virtual.load()) g_virtualMicros.fetch_add(delta);
}

void Clock::setMicros(Micros value) {
    if (g_virtual.load()) g_virtualMicros.store(value);
}

std::tm Clock::localTime(std::time_t when) {
    std::tm out{};
    if (g_virtual.load()) {
        // Shifting the instant and splitting it as UTC keeps the result independent of the
        // machine's time zone: offset 3600 turns instant 0 into 01:00.
        const std::time_t shifted = when + g_utcOffset.load();
        gmtime_r(&shifted, &out);
    } else {
        localtime_r(&when, &out);
    }
    return out;
}

void Clock::setUtcOffset(int seconds) {
    g_utcOffset.store(seconds);
}

int Clock::getUtcOffset() {
    return g_utcOffset.load();
}

}  // namespace engine
