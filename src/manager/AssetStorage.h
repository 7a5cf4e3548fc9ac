// The writable folder the asset update downloads into, with the two manifests the asset-update manager
// keeps there, and the copies of them a finished download keeps, which the title puts back after a
// later download failed.
#pragma once

#include <string>

class AssetStorage {
public:
    static constexpr const char* FOLDER = "data/";
    static constexpr const char* LOCAL_MANIFEST = "project.manifest";
    static constexpr const char* VERSION_MANIFEST = "version.manifest";
    static constexpr const char* BACKUP_SUFFIX = ".bak";

    // The writable path followed by FOLDER.
    static std::string getPath();
    // Copies each manifest there is to its backup.
    static void backupManifests();
    // Moves each backup there is back over its manifest.
    static void restoreManifests();
};
