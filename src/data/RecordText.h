// Reading the comma-separated texts that some catalogue fields carry (spin values, body data, routes,
// floor maps). Stateless; the pieces it returns view into the caller's text.
#pragma once

#include <string_view>
#include <vector>

class RecordText {
public:
    static constexpr char SEPARATOR = ',';

    // The pieces between separators, empty pieces included; an empty text gives none and a text ending
    // in the separator gives no empty last piece.
    static std::vector<std::string_view> split(std::string_view text, char separator = SEPARATOR);

    // Leading digits with an optional sign, 0 when there are none; saturated instead of overflowing.
    static int toInt(std::string_view piece);
    // A real number as strtof reads it; 0 when the piece holds none or it is not finite.
    static float toFloat(std::string_view piece);
};
