// What the desktop host and the tests may print of texts that come from the game, the server or a
// player: one terminal line, no control characters, no identifier in clear. Pure functions.
#pragma once

#include <string>
#include <string_view>

namespace desktop {

// Control characters, C1 controls, bytes that are not UTF-8 and backslashes escaped ("\n", "\x1b",
// "\u009b", "\\"); every UUID-shaped identifier (device id, order id) masked.
std::string printable(std::string_view text);
// A short fingerprint in place of an identifier, "<id 3fa2b1c4>": two prints of one id match, and the id
// cannot be read back from it.
std::string masked(std::string_view identifier);
// A request value of that API as it may be printed: the receipt check's order id and purchase token
// masked as well.
std::string printableValue(int api, std::string_view value);

}  // namespace desktop
