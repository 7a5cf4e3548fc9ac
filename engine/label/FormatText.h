// printf-style formatting of texts that come from assets (the text table, layouts, downloads), which
// must never reach printf: a conversion that does not match its argument is shown as written.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

// One argument of formatText: an integer, a real or a text.
struct FormatArg {
    enum class Kind { INTEGER, REAL, TEXT };

    template <typename T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
    FormatArg(T value) : kind(Kind::INTEGER), integer(static_cast<std::int64_t>(value)) {}
    template <typename T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
    FormatArg(T value) : kind(Kind::REAL), real(static_cast<double>(value)) {}
    FormatArg(const char* value) : kind(Kind::TEXT), text(value ? value : "") {}
    FormatArg(const std::string& value) : kind(Kind::TEXT), text(value) {}

    Kind kind;
    std::int64_t integer = 0;
    double real = 0;
    std::string text;
};

// Fills the conversions %d %i %u %x %X %c (integers), %f %e %g (reals), %s (texts) and %% from the
// arguments, left to right, each conversion taking the next argument. Flags "- 0 + space", digit
// width and precision and the length modifiers h l ll z are accepted. A conversion whose argument is
// missing or of another kind is copied as written (its argument is still used up); %n, '*' widths,
// positional "%1$d" and unknown conversions are copied as written and take no argument. Extra
// arguments are ignored.
std::string formatTextArgs(const std::string& format, const std::vector<FormatArg>& args);

template <typename... Args>
std::string formatText(const std::string& format, const Args&... args) {
    return formatTextArgs(format, std::vector<FormatArg>{FormatArg(args)...});
}

}  // namespace engine
