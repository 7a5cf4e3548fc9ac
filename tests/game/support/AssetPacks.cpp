/*
 * Builds zip archives and the JSON that lists them entirely in memory, without a zip or hash
 * library. storedZip describes each entry twice, before its contents and again in the directory at
 * the end, with crc32 for the checksum and put16 and put32 for the byte order. packEntry hashes
 * bytes with sha256Hex, and its results, joined by commas, are what manifestText takes as `packs`.
 * No state is kept between calls, so equal input gives equal bytes.
 */
#include "AssetPacks.h"

#include <cstdint>

namespace assetpacks {
namespace {

std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    // Read as unsigned char, because a negative char would be sign-extended and flip the upper
    // bits of the checksum.
    for (unsigned char byte : bytes) {
        crc ^= byte;
        // The mask 0 - (crc & 1) is all ones if the lowest bit is set and zero if not, so the
        // polynomial is applied without a branch. Empty input gives 0.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Low byte first, as zip wants: 20 becomes 14 00 in hex. Bits above the sixteenth are dropped, so
// names and entry counts must stay below 65536.
void put16(std::string& out, std::uint32_t v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

std::string sha256Hex(const std::string& bytes) {
    static constexpr std::uint32_t K[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    std::uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::string message = bytes;
    // Taken before the padding, as the length stored at the end is that of the message alone.
    const std::uint64_t bits = std::uint64_t(bytes.size()) * 8;
    message += char(0x80);
    // Leaves 8 bytes of the last block for the length. Three bytes grow to 4 with the marker, to
    // 56 with zeros and to 64 with the length; 56 bytes no longer fit one block and become 128.
    while (message.size() % 64 != 56)
        message += char(0);
    for (int i = 7; i >= 0; --i)
        message += char((bits >> (8 * i)) & 0xFF);
    // `n` must be from 1 to 31, since shifting a 32-bit value by 32 is undefined.
    const auto rotr = [](std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
    for (std::size_t block = 0; block < message.size(); block += 64) {
        std::uint32_t w[64];
        for (int i = 0; i < 16; ++i) {
            w[i] = 0;
            // SHA-256 reads its words high byte first, the reverse of put32. The cast keeps bytes
            // from 0x80 up from being sign-extended.
            for (int b = 0; b < 4; ++b)
                w[i] = (w[i] << 8) | std::uint8_t(message[block + 4 * i + b]);
        }
        for (int i = 16; i < 64; ++i) {
            const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        // The eighth working variable is `k` because `h` already names the running hash.
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t t1 =
                k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + K[i] + w[i];
            const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            // Shifted from the last to the first, so each value is copied before it is
            // overwritten.
            k = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        const std::uint32_t add[8] = {a, b, c, d, e, f, g, k};
        for (int i = 0; i < 8; ++i)
            h[i] += add[i];
    }
    static const char* hex = "0123456789abcdef";
    std::string text;
    for (std::uint32_t word : h)
        for (int shift = 28; shift >= 0; shift -= 4)
            text += hex[(word >> shift) & 0xF];
    return text;
}

std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string archive, directory;
    for (const auto& [name, contents] : entries) {
        // The directory needs the position of the entry's header, so it is taken before anything
        // is written. A header is 30 bytes: after "a.txt" with 3 bytes of contents the next offset
        // is 38.
        const std::uint32_t offset = std::uint32_t(archive.size());
        const std::uint32_t crc = crc32(contents);
        const std::uint32_t size = std::uint32_t(contents.size());
        put32(archive, 0x04034b50);
        put16(archive, 20);
        put16(archive, 0);
        put16(archive, 0);  // stored
        put32(archive, 0);  // time and date
        put32(archive, crc);
        // Compressed and uncompressed size, equal because nothing is compressed.
        put32(archive, size);
        put32(archive, size);
        put16(archive, std::uint32_t(name.size()));
        put16(archive, 0);
        archive += name + contents;
        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, crc);
        put32(directory, size);
        put32(directory, size);
        put16(directory, std::uint32_t(name.size()));
        put32(directory, 0);  // extra and comment lengths
        put32(directory, 0);  // disk number and internal attributes
        put32(directory, 0);  // external attributes
        put32(directory, offset);
        directory += name;
    }
    // Must be read before the directory is appended, while the archive's size is still the
    // directory's start. With no entries the result is just the 22-byte end record.
    const std::uint32_t directoryOffset = std::uint32_t(archive.size());
    archive += directory;
    put32(archive, 0x06054b50);
    put32(archive, 0);
    put16(archive, std::uint32_t(entries.size()));
    put16(archive, std::uint32_t(entries.size()));
    put32(archive, std::uint32_t(directory.size()));
    put32(archive, directoryOffset);
    put16(archive, 0);
    return archive;
}

// `packs` goes in as it stands, so it must already be valid JSON. When it is empty the "packs" key
// is left out altogether, not written as an empty list.
std::string manifestText(int version, const std::string& packs) {
    return R"({"format": "qor-manifest-1", "version": )" + std::to_string(version) +
           R"(, "versionUrl": "manifest/version.manifest", "projectUrl": "manifest/project.manifest", )"
           R"("packUrl": "pack/")" +
           (packs.empty() ? std::string() : R"(, "packs": [)" + packs + "]") + "}";
}

// Size and checksum come from `listed` alone, so passing other bytes than the server sends gives
// an entry that does not match its file. `id` and `file` are not escaped and must hold no quotes
// or backslashes.
std::string packEntry(const std::string& id, const std::string& file, const std::string& listed) {
    return R"({"id": ")" + id + R"(", "file": ")" + file + R"(", "size": )" + std::to_string(listed.size()) +
           R"(, "sha256": ")" + sha256Hex(listed) + "\"}";
}

}  // namespace assetpacks
