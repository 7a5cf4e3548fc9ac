/*
 * Formats in two passes: the first only measures, the second writes into a string of exactly that
 * length.
 */
#include "engine/base/PrintfText.h"

#include <cstdio>

namespace engine {

std::string vprintfText(const char* format, va_list args) {
    std::string text;
    if (!format) return text;
    va_list copy;
    // Measuring uses up an argument list, so it runs on a copy and leaves args for the second
    // pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length));
        // Writes the terminator over the string's own.
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
    return text;
}

std::string printfText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vprintfText(format, args);
    va_end(args);
    return text;
}

}  // namespace engine
