// The local store file lives on the device, where it can be damaged or edited: whatever it holds,
// every key the game reads reads without fault, and once written the store reads back the same values
// and writes the same bytes again.
#include <stdlib.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/system/FileUtils.h"
#include "engine/system/UserDefault.h"
#include "manager/LocalSaveData.h"

namespace {

struct Folder {
    std::string path;
    std::string store;

    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qor-fuzz-store-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern + "/";
        store = path + engine::UserDefault::kFileName;
        engine::FileUtils::getInstance()->setWritablePath(path);
    }
    ~Folder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
};

struct Reading {
    bool flag;
    int integer;
    double real;
    std::string text;
    std::string decoded;

    bool operator==(const Reading& other) const {
        const bool sameReal = real == other.real || (std::isnan(real) && std::isnan(other.real));
        return flag == other.flag && integer == other.integer && sameReal && text == other.text &&
               decoded == other.decoded;
    }
};

// Every key of the game's table, read as each type the store hands out.
std::vector<Reading> readEveryKey() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    LocalSaveData* saved = LocalSaveData::getInstance();
    std::vector<Reading> readings;
    for (int index = LOCAL_KEY_REGISTERED; index <= LOCAL_KEY_TUTORIAL_VERSION; ++index) {
        const char* key = LocalSaveData::getKeyName(index);
        readings.push_back({store->getBoolForKey(key), store->getIntegerForKey(key),
                            store->getDoubleForKey(key), store->getStringForKey(key),
                            saved->getStringDataWithEncode(index, "qor")});
    }
    return readings;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Folder folder;
    std::FILE* file = std::fopen(folder.store.c_str(), "wb");
    if (!file || (size > 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0)
        std::abort();

    engine::UserDefault::destroyInstance();
    const std::vector<Reading> first = readEveryKey();
    if (!engine::UserDefault::getInstance()->flush()) std::abort();
    const std::string written = readFile(folder.store);

    // A restart reads what was written.
    engine::UserDefault::destroyInstance();
    if (readEveryKey() != first) std::abort();
    if (!engine::UserDefault::getInstance()->flush() || readFile(folder.store) != written) std::abort();
    engine::UserDefault::destroyInstance();
    return 0;
}
