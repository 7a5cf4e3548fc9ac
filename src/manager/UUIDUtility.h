// The device identity the game logs in with: a UUID made by the app's Java side and kept in the engine's
// key-value store under "LOGIN_ID_KEY". Static only; the store owns the text.
#pragma once

#include <cstddef>
#include <string>

class UUIDUtility {
public:
    // A malloc'ed text of at most 36 characters from the Java side (the caller frees it); empty when the
    // Java method is missing, null when memory runs out.
    static char* createUUID();
    // Exactly 36 characters of 8-4-4-4-12 hexadecimal digits (either case) joined by "-".
    static bool checkUUID(const char* text);
    // checkUUID of the stored identity.
    static bool checkUUID();
    // Makes a UUID and stores it when it has the UUID form; whether it was stored.
    static bool registerUUID();
    // The stored identity when it has the UUID form, else "".
    static std::string getUUID();
    // Stores "", so the next start makes a new identity and with it a new player.
    static void deleteUUID();

    static constexpr const char* LOGIN_ID_KEY = "LOGIN_ID_KEY";
    static constexpr std::size_t UUID_LENGTH = 36;
};
