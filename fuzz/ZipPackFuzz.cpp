// Packs come from the data server: any bytes, as a pack archive, are refused or unpacked into the
// pack's own fresh folder and nowhere else, no link is ever created, and a refused archive leaves the
// folder empty and no staging behind.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/assets/ZipExtractor.h"
#include "fuzz/FuzzFiles.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
    fuzz::TempFolder folder{"zip"};
    fs::path root = fs::canonical(folder.path());
    fs::path archive = root / "pack.download";
    fs::path storage = root / "storage";
    fs::path pack = storage / "18";
};

bool inside(const fs::path& folder, const fs::path& path) {
    const auto [end, at] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Folder folder;
    fuzz::writeFile(folder.archive, std::string_view(reinterpret_cast<const char*>(data), size));

    const engine::ZipExtractor::Result result =
        engine::ZipExtractor::extract(folder.archive.string(), folder.pack.string());

    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder.root, error); !error && it != fs::end(it);
         it.increment(error)) {
        const fs::path& path = it->path();
        if (fs::is_symlink(it->symlink_status())) std::abort();
        if (path == folder.archive || path == folder.storage || path == folder.pack) continue;
        // Whatever an archive holds lands in its own folder, and only when the whole of it unpacked.
        if (!inside(folder.pack, path) || result != engine::ZipExtractor::Result::OK) std::abort();
    }
    if (error) std::abort();
    fs::remove_all(folder.storage, error);
    return 0;
}
