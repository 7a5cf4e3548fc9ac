// Brings the downloaded asset packs up to date with the data server: compares manifests, downloads
// the packs that changed, checks their size and SHA-256 and unpacks them inside the storage folder.
// It owns its manifests and downloader; events go to EventListenerAssetsManager on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/EventAssetsManager.h"
#include "engine/assets/Manifest.h"
#include "engine/base/Ref.h"

namespace engine {

namespace network {
class Downloader;
}

class AssetsManager : public Ref {
public:
    // The local manifest is storagePath + "project.manifest" when it exists and parses, else
    // `manifestFile` through the search paths.
    static AssetsManager* create(const std::string& manifestFile, const std::string& storagePath);

    // Version check only: events 0, 1, 2, then 3 (new version) or 4 (up to date).
    void checkUpdate();
    // The check, then the remote project manifest and every pack that changed; ends in 8 or 9 (or in
    // 0, 1, 2, 4).
    void update();
    // The packs that failed in the last run, again; ends in 8 or 9.
    void downloadFailedAssets();

    const Manifest* getLocalManifest() const { return &_local; }
    const Manifest* getRemoteManifest() const { return &_remote; }
    const std::string& getStoragePath() const { return _storagePath; }
    // The custom-event name this manager's events carry.
    const std::string& getEventName() const { return _eventName; }

    // The data server's base address, for the whole process. It must be https, or http to a loopback
    // host; manifest and pack addresses are relative to it.
    static void setServerBase(const std::string& url);
    static std::string getServerBase();

    // Asset ids of the progress events while the manifests themselves download.
    static constexpr const char* VERSION_ID = "@version";
    static constexpr const char* MANIFEST_ID = "@manifest";

    ~AssetsManager() override;

private:
    enum class Step { IDLE, VERSION, PROJECT, PACKS };

    AssetsManager() = default;
    bool init(const std::string& manifestFile, const std::string& storagePath);

    void startVersion();
    void startProject();
    void startRun(std::vector<Manifest::Pack> packs);
    void nextPack();
    void endRun();
    void onDownloaded(const std::string& id, bool succeed, const std::string& message);
    void onProgress(const std::string& id, std::int64_t received, std::int64_t expected);
    bool finishPack(EventAssetsManager::EventCode code, const std::string& message);

    // Dispatches now when called from a download callback, else posts to the next frame's step 2.
    // Returns false when the manager was released during the dispatch and must stop.
    bool emit(EventAssetsManager::EventCode code, const std::string& assetId, const std::string& message = "",
              float percentByFile = 0.0f);
    bool dispatchNow(EventAssetsManager::EventCode code, float percent, float percentByFile,
                     const std::string& assetId, const std::string& message);
    float overallPercent(std::int64_t currentReceived) const;
    std::string resolve(const std::string& relative) const;

    std::string _storagePath;
    std::string _eventName;
    Manifest _local;
    Manifest _remoteVersion;
    Manifest _remote;
    Step _step = Step::IDLE;
    bool _checkOnly = false;
    bool _inDownloadCallback = false;
    std::vector<Manifest::Pack> _run;
    std::size_t _runIndex = 0;
    std::vector<Manifest::Pack> _failed;
    std::int64_t _runBytes = 0;
    std::int64_t _finishedBytes = 0;
    std::unique_ptr<network::Downloader> _downloader;
    // Read by posted events: null once the manager is gone.
    std::shared_ptr<AssetsManager*> _self;
};

}  // namespace engine
