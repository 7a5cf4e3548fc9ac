// The engine's debug log: one printf-style line at a time, to standard error unless a sink (a test,
// the desktop host's trace) takes the lines instead.
#pragma once

#include <functional>
#include <string>

namespace engine {

// Formats one line (no trailing newline needed) and hands it to the sink or to standard error.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces the destination of the lines; an empty function restores standard error.
void setLogSink(std::function<void(const std::string& line)> sink);

}  // namespace engine
