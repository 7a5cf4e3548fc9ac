/*
 * Unrelated static helpers for URL encoding, countdown text, file copying, XOR encoding and
 * splitting strings. They share no state, so they can be called in any order. urlEncode returns
 * memory the caller must free, while converTimerToString writes into the caller's buffer.
 */
#include "manager/Utility.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/RecordText.h"
#include "engine/base/Data.h"
#include "engine/system/FileUtils.h"

namespace {

constexpr long SECONDS_PER_HOUR = 3600;
constexpr long SECONDS_PER_MINUTE = 60;
// "%XX" is the longest form of one byte.
constexpr std::size_t URL_ENCODED_BYTE_MAX = 3;

bool keepsInUrl(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // strchr also finds the terminating zero of its list, so a zero byte has to be excluded first.
    return c != '\0' && std::strchr("'()*-._", c) != nullptr;
}

}  // namespace

// For example, "a b/" becomes "a+b%2F": the space turns into a plus, and the slash, byte 0x2F,
// into its two hex digits.
char* Utility::urlEncode(const char* text) {
    if (!text) return nullptr;
    const std::size_t length = std::strlen(text);
    char* out = static_cast<char*>(std::malloc(length * URL_ENCODED_BYTE_MAX + 1));
    if (!out) return nullptr;
    static const char kHex[] = "0123456789ABCDEF";
    char* write = out;
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (keepsInUrl(c)) {
            *write++ = static_cast<char>(c);
        } else if (c == ' ') {
            *write++ = '+';
        } else {
            *write++ = '%';
            *write++ = kHex[c >> 4];
            *write++ = kHex[c & 0x0F];
        }
    }
    *write = '\0';
    return out;
}

char* Utility::converTimerToString(long seconds, char* buffer) {
    if (!buffer) return buffer;
    // A countdown read just after its end is slightly negative; it shows as finished.
    if (seconds < 0) seconds = 0;
    // 3725 seconds give 1 hour, 125 left over for 2 minutes, and 5 seconds: "01:02:05". The buffer
    // must hold TIMER_STRING_SIZE characters.
    std::snprintf(buffer, TIMER_STRING_SIZE, "%02ld:%02ld:%02ld", seconds / SECONDS_PER_HOUR,
                  seconds % SECONDS_PER_HOUR / SECONDS_PER_MINUTE, seconds % SECONDS_PER_MINUTE);
    return buffer;
}

void Utility::copyFile(const char* destination, const char* source) {
    if (!destination || !source) return;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const engine::Data data = files->getDataFromFile(source);
    // A source that cannot be read leaves the destination as it was.
    if (data.isNull()) return;
    files->writeDataToFile(data, destination);
}

// The key repeats along the text: with a key of two characters, the third character is combined
// with the first again. Applying the same key twice restores the text.
std::string Utility::xorEncode(std::string text, std::string key) {
    if (key.empty()) return text;
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>(text[i] ^ key[i % key.size()]);
    return text;
}

std::vector<std::string> Utility::getDirContents(std::string) {
    return {"project.manifest", "project.manifest.temp", "version.manifest", "version.manifest.temp"};
}

std::vector<std::string> Utility::str_split(std::string& text, char separator) {
    std::vector<std::string> pieces;
    // Each view is copied into its own string, so the result does not depend on text staying
    // alive.
    for (std::string_view piece : RecordText::split(text, separator))
        pieces.emplace_back(piece);
    return pieces;
}
