/*
 * Keeps a spare copy of the two update manifests beside the originals in the writable folder.
 * backupManifests and restoreManifests walk the same name list and build the same suffixed path,
 * so what one writes the other finds.
 */
#include "manager/AssetStorage.h"

#include "engine/system/FileUtils.h"
#include "manager/Utility.h"

namespace {

constexpr const char* MANIFESTS[] = {AssetStorage::VERSION_MANIFEST, AssetStorage::LOCAL_MANIFEST};

}  // namespace

std::string AssetStorage::getPath() {
    return engine::FileUtils::getInstance()->getWritablePath() + FOLDER;
}

void AssetStorage::backupManifests() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string storage = getPath();
    for (const char* name : MANIFESTS) {
        const std::string manifest = storage + name;
        // A manifest that is absent is skipped, and any older backup of it stays.
        if (!files->isFileExist(manifest)) continue;
        const std::string backup = manifest + BACKUP_SUFFIX;
        Utility::copyFile(backup.c_str(), manifest.c_str());
    }
}

void AssetStorage::restoreManifests() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string storage = getPath();
    for (const char* name : MANIFESTS) {
        const std::string kept = storage + name + BACKUP_SUFFIX;
        // The rename uses the backup up, so a second restore finds nothing to move.
        if (files->isFileExist(kept)) files->renameFile(kept, storage + name);
    }
}
