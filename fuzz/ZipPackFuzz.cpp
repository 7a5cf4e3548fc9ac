// Packs come from the data server: any bytes, as a pack archive, are refused or unpacked into the
// pack's own fresh folder and nowhere else, no link is ever created, and a refused archive leaves the
// folder empty and no staging behind.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/assets/ZipExtractor.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path root;
    fs::path archive;
    fs::path storage;
    fs::path pack;

    Folder() {
        std::string pattern = (fs::temp_directory_path() / "qor-fuzz-zip-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root = fs::canonical(pattern);
        archive = root / "pack.download";
        storage = root / "storage";
        pack = storage / "18";
    }
    ~Folder() {
        std::error_code error;
        fs::remove_all(root, error);
    }
};

bool inside(const fs::path& folder, const fs::path& path) {
    const auto [end, at] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Folder folder;
    std::FILE* file = std::fopen(folder.archive.c_str(), "wb");
    if (!file || (size > 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0)
        std::abort();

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
