// Files the fuzz targets write for the code under test: a temporary folder of a target's own, removed
// when the run ends, and whole-file writes that stop the run when they fail (it would test nothing).
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

class TempFolder {
public:
    // "qor-fuzz-<name>-XXXXXX" in the system's temporary folder (TMPDIR).
    explicit TempFolder(const char* name) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("qor-fuzz-" + std::string(name) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) std::abort();
        _path = pattern + "/";
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(_path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Ends in "/".
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

inline void writeFile(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) std::abort();
}

}  // namespace fuzz
