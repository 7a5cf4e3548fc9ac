// The local store file lives on the device, where it can be damaged or edited: whatever it holds,
// every key the game reads reads without fault, and once written the store reads back the same values
// and writes the same bytes again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/system/FileUtils.h"
#include "engine/system/UserDefault.h"
#include "fuzz/FuzzFiles.h"
#include "manager/LocalSaveData.h"

namespace {

struct Folder {
    fuzz::TempFolder folder{"store"};
    std::string store = folder.path() + engine::UserDefault::kFileName;

    Folder() { engine::FileUtils::getInstance()->setWritablePath(folder.path()); }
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
    fuzz::writeFile(folder.store, std::string_view(reinterpret_cast<const char*>(data), size));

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
