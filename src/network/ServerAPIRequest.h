// Builds the scrambled form body of one game-server request: complemented ids, byte-encoded value
// texts and a check digit. Every text it returns is malloc'ed and owned by the caller (free).
#pragma once

class ServerAPIRequest {
public:
    // The client version every request carries, which the title shows as well.
    static constexpr const char* CLIENT_VERSION = "1.3.0";

    // The body for `apiId` with the two value texts (either may be null). A non-zero `backupRid`
    // sends the player's own id kept aside during a friend visit; 0 sends the current id.
    // Null when memory runs out.
    static char* createParam(int apiId, const char* update, const char* where, int backupRid);
    // A catalogue or plain read: no value texts, the current id.
    static char* createParam(int apiId);

    // Each byte, as a signed value, complemented in decimal and followed by "@"; null for a null or
    // empty text or when memory runs out.
    static char* invertMask(const char* text);

    // The sum of the text's bytes as unsigned values; 0 for null.
    static int sumParam(const char* text);
    static long long sumParam(const unsigned char* bytes, unsigned length);

    // The complemented check digit over the six value texts as they stand in the body.
    static int checkDigit(const char* userId, const char* phpId, const char* version, const char* versionNo,
                          const char* update, const char* where);
};
