#pragma once
// The 88 reply key lists of the protocol: which record members a reply of each list carries, in order.
// Constant data; a key that begins with "*" names a text field, and the "*" is not part of the member name.
#include <string_view>
#include <vector>

namespace devserver {

constexpr int kFirstKeyList = 1;
constexpr int kLastKeyList = 88;
// The list actions without data of their own answer with: it has no keys.
constexpr int kAckList = 83;

// The keys of list n in order; an empty list for a number outside 1..88.
const std::vector<std::string_view>& keyList(int n);

inline bool isKnownKeyList(int n) {
    return n >= kFirstKeyList && n <= kLastKeyList;
}
inline bool isTextKey(std::string_view key) {
    return !key.empty() && key.front() == '*';
}
inline std::string_view memberName(std::string_view key) {
    return isTextKey(key) ? key.substr(1) : key;
}

}  // namespace devserver
