// printf into a string, for the code's own literal formats (log lines, request values). Texts that
// come from assets go through formatText instead, which never hands them to printf.
#pragma once

#include <cstdarg>
#include <string>

namespace engine {

// The arguments of a printf-style function formatted; "" for a null format and when the format fails.
std::string vprintfText(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
std::string printfText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
