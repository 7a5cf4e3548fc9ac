// Small static helpers of the device side: URL encoding of texts sent to the server, time texts, file
// copy, the cyclic XOR coder of locally stored values, the asset manifest names and text splitting.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class Utility {
public:
    // A malloc'ed text (the caller frees it) in which letters, digits and ' ( ) * - . _ stay, a space
    // becomes "+" and every other byte "%XX"; null for a null text or when memory runs out.
    static char* urlEncode(const char* text);

    // Writes "hh:mm:ss" (hours not capped, at least two digits each) into a buffer of at least
    // TIMER_STRING_SIZE bytes and returns it; a negative time writes "00:00:00". Null buffer: nothing.
    static char* converTimerToString(long seconds, char* buffer);
    // Holds the longest text converTimerToString writes (hours of the largest long) and its end.
    static constexpr std::size_t TIMER_STRING_SIZE = 32;

    // Reads the source through the engine's files (built-in assets and search paths) and writes it to
    // the destination path; nothing when either side fails.
    static void copyFile(const char* destination, const char* source);

    // Byte i XOR key byte (i modulo the key's length); an empty key leaves the text as it is.
    static std::string xorEncode(std::string text, std::string key);

    // The file names the asset-update manager writes into its folder, whatever the path.
    static std::vector<std::string> getDirContents(std::string path);

    // The pieces between separators in order, empty ones included; no empty last piece after a final
    // separator, and none at all for an empty text.
    static std::vector<std::string> str_split(std::string& text, char separator);
};
