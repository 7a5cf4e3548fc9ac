// One asset manifest of the data server (the project manifest with its packs, or the version manifest
// without): parsed and checked, so that a downloaded manifest cannot point the client elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Manifest {
public:
    struct Pack {
        std::string id;    // the pack folder under the storage folder: "01", "01/jp", "02".."15", "18".."23"
        std::string file;  // relative to the pack address
        std::int64_t size = 0;
        std::string sha256;  // 64 lower-case hex digits
    };

    // Replaces the contents; false (and not loaded) when the bytes are not a valid manifest.
    bool parse(const char* bytes, std::size_t size);

    bool isLoaded() const { return _loaded; }
    // The version as decimal text ("" when not loaded).
    std::string getVersion() const { return _loaded ? std::to_string(_version) : std::string(); }
    std::int64_t getVersionNumber() const { return _version; }
    const std::string& getVersionUrl() const { return _versionUrl; }
    const std::string& getProjectUrl() const { return _projectUrl; }
    const std::string& getPackUrl() const { return _packUrl; }
    const std::vector<Pack>& getPacks() const { return _packs; }
    // Whether a pack with this id and checksum is listed.
    bool hasPack(const std::string& id, const std::string& sha256) const;

    static constexpr const char* kFormat = "qor-manifest-1";
    // Packs stream to storage, bounded by their listed size; no pack of the game comes near a GiB, and
    // with this bound the sizes of a run add up without overflow.
    static constexpr std::int64_t kMaxPackSize = std::int64_t(1) << 30;

    // A relative path without "..", backslash, drive letter, scheme or leading "/".
    static bool isSafeRelativePath(const std::string& path);
    // One of the pack folders the game searches.
    static bool isPackFolder(const std::string& id);

private:
    bool _loaded = false;
    std::int64_t _version = 0;
    std::string _versionUrl;
    std::string _projectUrl;
    std::string _packUrl;
    std::vector<Pack> _packs;
};

}  // namespace engine
