// Manifests come from the data server: any bytes must be refused or give a manifest whose addresses
// and pack folders stay relative and inside the storage folder, and whose pack sizes a download can bring.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/assets/Manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Manifest manifest;
    if (!manifest.parse(reinterpret_cast<const char*>(data), size)) {
        if (manifest.isLoaded()) std::abort();
        return 0;
    }
    using engine::Manifest;
    if (!Manifest::isSafeRelativePath(manifest.getVersionUrl()) ||
        !Manifest::isSafeRelativePath(manifest.getProjectUrl())) {
        std::abort();
    }
    for (const Manifest::Pack& pack : manifest.getPacks()) {
        if (!Manifest::isPackFolder(pack.id) || !Manifest::isSafeRelativePath(pack.file) || pack.size < 0 ||
            pack.size > Manifest::kMaxPackSize || pack.sha256.size() != 64) {
            std::abort();
        }
    }
    return 0;
}
