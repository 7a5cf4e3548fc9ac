// A fresh folder under the system's temporary directory for one test, removed with everything in it
// when the test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace services_test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qor-services-XXXXXX").string();
        if (::mkdtemp(pattern.data())) _path = pattern + "/";
    }
    ~TempFolder() {
        std::error_code error;
        if (!_path.empty()) std::filesystem::remove_all(_path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Ends in "/".
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

}  // namespace services_test
