// The launch steps of the game-state manager: the device identity, the file search paths with the
// downloaded packs, and the removal of a broken download folder.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/system/FileUtils.h"
#include "manager/GameManager.h"
#include "manager/LocalSaveData.h"
#include "manager/UUIDUtility.h"

namespace {

// Downloaded packs, in the order they are put before the built-in assets (each goes to the front).
constexpr const char* PACK_FOLDERS[] = {
    "data/01", "data/01/jp", "data/02", "data/03", "data/04", "data/05", "data/06", "data/07",
    "data/08", "data/09",    "data/10", "data/11", "data/12", "data/13", "data/14", "data/15",
    "data/18", "data/19",    "data/20", "data/21", "data/22", "data/23", "data",
};
constexpr const char* MANIFEST_FOLDER = "Manifests";
constexpr const char* DOWNLOAD_FOLDER = "data/";

}  // namespace

void GameManager::init() {
    std::string uuid = UUIDUtility::getUUID();
    if (uuid.empty()) {
        UUIDUtility::registerUUID();
        uuid = UUIDUtility::getUUID();
    }
    if (UUIDUtility::checkUUID(uuid.c_str())) setUUID(uuid.c_str());
    m_registered = LocalSaveData::getInstance()->getBooleanData(LOCAL_KEY_REGISTERED);
    loadDoubleCreateTime();
    loadDoublePopularityTime();
}

void GameManager::setSearchPath() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<std::string> paths = files->getSearchPaths();
    const std::string writable = files->getWritablePath();
    for (const char* folder : PACK_FOLDERS) {
        const std::string entry = writable + folder;
        if (std::find(paths.begin(), paths.end(), entry) == paths.end()) paths.insert(paths.begin(), entry);
    }
    // Also after an update: the list must not grow with every run.
    if (std::find(paths.begin(), paths.end(), MANIFEST_FOLDER) == paths.end())
        paths.push_back(MANIFEST_FOLDER);
    files->setSearchPaths(paths);
}

void GameManager::removeDummyData(bool force) {
    if (!force && !checkDummyData()) return;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string folder = files->getWritablePath() + DOWNLOAD_FOLDER;
    if (files->isDirectoryExist(folder)) files->removeDirectory(folder);
}
