// Asset packs built in the test for the fake data server: a zip archive of stored entries, its SHA-256 as
// the manifests list it, and the manifest texts of a data version.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace assetpacks {

std::string sha256Hex(const std::string& bytes);
// A zip archive whose entries (name, contents) are stored uncompressed.
std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries);
// A version or project manifest; `packs` is the JSON of its pack entries, joined by commas, or empty.
std::string manifestText(int version, const std::string& packs);
// The manifest's entry for pack `id` in `file`, with the size and checksum of the bytes `listed`.
std::string packEntry(const std::string& id, const std::string& file, const std::string& listed);

}  // namespace assetpacks
