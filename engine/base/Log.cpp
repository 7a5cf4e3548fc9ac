/*
 * Formats a line, strips its trailing newlines and passes it to the current sink, or to standard
 * error when none is set. One mutex guards the sink, which loggers copy before use.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

#include "engine/base/PrintfText.h"

namespace engine {

namespace {
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> s;
    return s;
}
}  // namespace

void log(const char* format, ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    std::string line = vprintfText(format, args);
    va_end(args);
    while (!line.empty() && line.back() == '\n')
        line.pop_back();

    std::function<void(const std::string&)> target;
    {
        // The lock covers only the copy. The sink runs unlocked, so it may itself log or replace
        // the sink without deadlocking.
        std::lock_guard<std::mutex> lock(sinkMutex());
        target = sink();
    }
    if (target) {
        target(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void setLogSink(std::function<void(const std::string& line)> fn) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    sink() = std::move(fn);
}

}  // namespace engine
