/*
 * Cuts separated catalogue texts into views and turns single pieces into numbers, giving 0 for
 * unreadable ones.
 */
#include "data/RecordText.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

std::vector<std::string_view> RecordText::split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        const std::size_t end = text.find(separator);
        // Without a separator, substr takes the whole rest; "1,,2," gives "1", "" and "2", so
        // later pieces keep their positions.
        pieces.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return pieces;
}

int RecordText::toInt(std::string_view piece) {
    std::size_t i = 0;
    while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t' || piece[i] == '\n' || piece[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '-' || piece[i] == '+')) negative = piece[i++] == '-';
    long long value = 0;
    for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) {
        value = value * 10 + (piece[i] - '0');
        // Stopping here keeps long digit runs from overflowing value, yet lets 2147483648 through,
        // which negated is exactly INT_MIN.
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

float RecordText::toFloat(std::string_view piece) {
    // strtof needs a terminated string, which a view into a longer text does not provide.
    const std::string text(piece);
    const float value = std::strtof(text.c_str(), nullptr);
    // "nan", "inf" and overflowing numbers would reach the figures' scales and speeds.
    return std::isfinite(value) ? value : 0.0f;
}
