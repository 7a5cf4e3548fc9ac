/*
 * Brings locally stored content up to the server's version. It downloads the version manifest,
 * then the project manifest, then one after another the packs whose id and hash the local manifest
 * lacks; each pack is checked and unpacked before the next one starts. _step says which download
 * is awaited and turns away new runs until it is IDLE again. New manifests wait under a .temp name
 * and replace the old ones only when no pack has failed. Events raised in a downloader callback
 * are dispatched at once, while those raised in a public call are posted to the main thread.
 */
#include "engine/assets/AssetsManager.h"

#include <openssl/evp.h>

#include <cstdio>
#include <mutex>
#include <new>

#include "engine/assets/ZipExtractor.h"
#include "engine/base/MainThread.h"
#include "engine/event/EventDispatcher.h"
#include "engine/network/Downloader.h"
#include "engine/network/HttpTransport.h"
#include "engine/scene/Director.h"
#include "engine/system/FileUtils.h"

namespace engine {

namespace {

constexpr const char* kProjectManifest = "project.manifest";
constexpr const char* kVersionManifest = "version.manifest";
constexpr const char* kTempSuffix = ".temp";
// Where one pack lands while it is checked; it is removed after unpacking.
constexpr const char* kPackDownload = "pack.download";
constexpr float kFullPercent = 100.0f;
// 65536 bytes, so a file is hashed piece by piece rather than loaded whole.
constexpr std::size_t kHashBufferSize = 1 << 16;

std::mutex& baseMutex() {
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised.
    static std::mutex m;
    return m;
}
std::string& serverBase() {
    static std::string base;
    return base;
}

// Numbers the managers so that each gets its own event name; the first listens on
// "__assets_manager_event_1".
unsigned long s_lastManagerNumber = 0;

// Only the text is folded to lower case, so the prefix must be given in lower case. A text shorter
// than the prefix does not match.
bool startsWithNoCase(const std::string& text, const char* prefix) {
    for (std::size_t i = 0; prefix[i]; ++i) {
        if (i >= text.size()) return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The SHA-256 of a file as lower-case hex and its size; "" when it cannot be read.
std::string fileSha256(const std::string& path, std::int64_t& size) {
    size = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return "";
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    bool ok = context && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1;
    std::vector<unsigned char> buffer(kHashBufferSize);
    std::size_t read;
    while (ok && (read = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
        ok = EVP_DigestUpdate(context, buffer.data(), read) == 1;
        size += static_cast<std::int64_t>(read);
    }
    // fread returns 0 both at the end and on an error; without this check a file read halfway
    // would still yield a hash.
    ok = ok && !std::ferror(file);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    ok = ok && EVP_DigestFinal_ex(context, digest, &length) == 1;
    EVP_MD_CTX_free(context);
    std::fclose(file);
    if (!ok) return "";
    static const char* hex = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: byte 0xA7 becomes "a7". The 32 bytes of a SHA-256 digest give 64
        // characters.
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 0xF];
    }
    return text;
}

bool loadManifestFile(Manifest& manifest, const std::string& path) {
    const Data data = FileUtils::getInstance()->getDataFromFile(path);
    return manifest.parse(reinterpret_cast<const char*>(data.getBytes()), data.getSize());
}

}  // namespace

AssetsManager* AssetsManager::create(const std::string& manifestFile, const std::string& storagePath) {
    auto* manager = new (std::nothrow) AssetsManager();
    if (!manager) return nullptr;
    if (!manager->init(manifestFile, storagePath)) {
        delete manager;
        return nullptr;
    }
    manager->autorelease();
    return manager;
}

bool AssetsManager::init(const std::string& manifestFile, const std::string& storagePath) {
    if (storagePath.empty()) return false;
    _storagePath = storagePath.back() == '/' ? storagePath : storagePath + "/";
    _eventName = "__assets_manager_event_" + std::to_string(++s_lastManagerNumber);
    // Posted events hold this cell weakly instead of the manager itself; the destructor sets the
    // pointer in it to null.
    _self = std::make_shared<AssetsManager*>(this);
    FileUtils::getInstance()->createDirectory(_storagePath);
    // The manifest saved by an earlier finished update comes before the one passed in. Failing to
    // load either is not an error here; startVersion reports it when a check begins.
    if (!loadManifestFile(_local, _storagePath + kProjectManifest)) loadManifestFile(_local, manifestFile);

    _downloader = std::make_unique<network::Downloader>();
    // The callbacks capture this without retaining it, so the downloader must not outlive the
    // manager.
    _downloader->onTaskProgress = [this](const std::string& id, std::int64_t, std::int64_t received,
                                         std::int64_t expected) { onProgress(id, received, expected); };
    _downloader->onFileTaskSuccess = [this](const std::string& id) { onDownloaded(id, true, ""); };
    _downloader->onTaskError = [this](const std::string& id, int, const std::string& message) {
        onDownloaded(id, false, message);
    };
    return true;
}

AssetsManager::~AssetsManager() {
    *_self = nullptr;
    // Dropped here, while the members its callbacks use still exist.
    _downloader.reset();
    std::remove((_storagePath + kPackDownload).c_str());
}

void AssetsManager::setServerBase(const std::string& url) {
    std::lock_guard<std::mutex> lock(baseMutex());
    // Ends the base with a slash so that resolve can simply append; an empty base stays empty. The
    // base is shared by all managers, hence the lock.
    serverBase() = url.empty() || url.back() == '/' ? url : url + "/";
}

std::string AssetsManager::getServerBase() {
    std::lock_guard<std::mutex> lock(baseMutex());
    return serverBase();
}

// Builds the full address of a file, or returns "" when it is refused. The base must be https, or
// http to a loopback host, and the relative part must pass the manifest's path check. Callers
// treat "" as a failed download.
std::string AssetsManager::resolve(const std::string& relative) const {
    const std::string base = getServerBase();
    const bool allowed = startsWithNoCase(base, "https://") ||
                         (startsWithNoCase(base, "http://") && network::isLoopbackHttpUrl(base));
    if (!allowed || !Manifest::isSafeRelativePath(relative)) return "";
    return base + relative;
}

// ----- the public calls: none of them dispatches before it returns

void AssetsManager::checkUpdate() {
    // A call during a running check or update is dropped without an event.
    if (_step != Step::IDLE) return;
    _checkOnly = true;
    startVersion();
}

void AssetsManager::update() {
    if (_step != Step::IDLE) return;
    _checkOnly = false;
    startVersion();
}

void AssetsManager::downloadFailedAssets() {
    if (_step != Step::IDLE || !_remote.isLoaded()) return;
    // A listener may call this from inside a download callback. Clearing the flag makes the events
    // raised here go through the main-thread queue even then, and restoring it lets the outer
    // handler carry on dispatching directly.
    const bool saved = _inDownloadCallback;
    _inDownloadCallback = false;
    startRun(_failed);
    _inDownloadCallback = saved;
}

// ----- the steps

void AssetsManager::startVersion() {
    const bool saved = _inDownloadCallback;
    _inDownloadCallback = false;
    if (!_local.isLoaded()) {
        emit(EventAssetsManager::ERROR_NO_LOCAL_MANIFEST, "", "no local manifest");
    } else if (const std::string url = resolve(_local.getVersionUrl()); url.empty()) {
        emit(EventAssetsManager::ERROR_DOWNLOAD_MANIFEST, VERSION_ID, "refused address");
    } else {
        // Set before the task is created, because onDownloaded accepts a result only when both the
        // step and the id match.
        _step = Step::VERSION;
        _downloader->createDownloadFileTask(url, _storagePath + kVersionManifest + kTempSuffix, VERSION_ID);
    }
    _inDownloadCallback = saved;
}

void AssetsManager::startProject() {
    const std::string url = resolve(_remoteVersion.getProjectUrl());
    if (url.empty()) {
        _step = Step::IDLE;
        emit(EventAssetsManager::ERROR_DOWNLOAD_MANIFEST, MANIFEST_ID, "refused address");
        return;
    }
    _step = Step::PROJECT;
    _downloader->createDownloadFileTask(url, _storagePath + kProjectManifest + kTempSuffix, MANIFEST_ID);
}

void AssetsManager::startRun(std::vector<Manifest::Pack> packs) {
    // The packs arrive by value, so clearing _failed below does not empty the list when
    // downloadFailedAssets passes _failed itself.
    _run = std::move(packs);
    _runIndex = 0;
    _failed.clear();
    _runBytes = 0;
    _finishedBytes = 0;
    for (const Manifest::Pack& pack : _run)
        _runBytes += pack.size;
    _step = Step::PACKS;
    nextPack();
}

void AssetsManager::nextPack() {
    // Loops only past packs whose address is refused. Once a download is started the method
    // returns, and onDownloaded calls it again for the next pack. After a false from finishPack
    // the manager no longer exists, so no member may be touched.
    while (_runIndex < _run.size()) {
        const Manifest::Pack& pack = _run[_runIndex];
        const std::string url = resolve(_remote.getPackUrl() + pack.file);
        if (!url.empty()) {
            // A pack may be larger than any reply; it is bounded by the size it is listed with.
            _downloader->createDownloadFileTask(url, _storagePath + kPackDownload, pack.id, pack.size);
            return;
        }
        if (!finishPack(EventAssetsManager::ERROR_UPDATING, "refused address")) return;
    }
    endRun();
}

void AssetsManager::endRun() {
    // Idle before the event goes out, so a listener can start another run from it.
    _step = Step::IDLE;
    if (_failed.empty()) {
        FileUtils* files = FileUtils::getInstance();
        const std::string project = _storagePath + kProjectManifest;
        const std::string version = _storagePath + kVersionManifest;
        // The project manifest goes first, and the version manifest is not tried if that fails.
        // _local changes only after both renames, so the next check compares against what is on
        // disk.
        if (files->renameFile(project + kTempSuffix, project) &&
            files->renameFile(version + kTempSuffix, version)) {
            _local = _remote;
            emit(EventAssetsManager::UPDATE_FINISHED, "");
            return;
        }
        emit(EventAssetsManager::UPDATE_FAILED, "", "cannot write the manifests");
        return;
    }
    // The .temp manifests and _failed are left in place, so a later downloadFailedAssets can fetch
    // just these packs and still finish the update. _local is unchanged too, so a fresh update
    // would ask for every differing pack again.
    emit(EventAssetsManager::UPDATE_FAILED, "", std::to_string(_failed.size()) + " assets failed");
}

// Counts the current pack as finished (failed unless `code` is ASSET_UPDATED) and moves on.
bool AssetsManager::finishPack(EventAssetsManager::EventCode code, const std::string& message) {
    // A copy, so the id stays valid through the dispatch whatever the listener does to the
    // manager.
    const Manifest::Pack pack = _run[_runIndex];
    if (code != EventAssetsManager::ASSET_UPDATED) _failed.push_back(pack);
    // Failed packs count as well, so the overall progress still reaches its end. The index moves
    // before the event, which therefore already sees this pack as done.
    _finishedBytes += pack.size;
    ++_runIndex;
    return emit(code, pack.id, message, code == EventAssetsManager::ASSET_UPDATED ? kFullPercent : 0.0f);
}

void AssetsManager::onDownloaded(const std::string& id, bool succeed, const std::string& message) {
    _inDownloadCallback = true;
    retain();  // a listener may release the manager; it stays until this handler returns
    const std::string versionTemp = _storagePath + kVersionManifest + kTempSuffix;
    const std::string projectTemp = _storagePath + kProjectManifest + kTempSuffix;
    if (_step == Step::VERSION && id == VERSION_ID) {
        if (!succeed) {
            _step = Step::IDLE;
            emit(EventAssetsManager::ERROR_DOWNLOAD_MANIFEST, id, message);
        } else if (!loadManifestFile(_remoteVersion, versionTemp)) {
            _step = Step::IDLE;
            std::remove(versionTemp.c_str());
            emit(EventAssetsManager::ERROR_PARSE_MANIFEST, id, "invalid version manifest");
        } else if (_remoteVersion.getVersionNumber() == _local.getVersionNumber()) {
            // Versions are compared for equality only, so a lower number on the server also counts
            // as a new version.
            _step = Step::IDLE;
            std::remove(versionTemp.c_str());
            emit(EventAssetsManager::ALREADY_UP_TO_DATE, id);
        } else if (_checkOnly) {
            _step = Step::IDLE;
            emit(EventAssetsManager::NEW_VERSION_FOUND, id);
        } else if (emit(EventAssetsManager::NEW_VERSION_FOUND, id)) {
            // _step was still VERSION during the event, so an update or checkUpdate called by its
            // listener had no effect, and this run goes on.
            startProject();
        }
    } else if (_step == Step::PROJECT && id == MANIFEST_ID) {
        if (!succeed) {
            _step = Step::IDLE;
            emit(EventAssetsManager::ERROR_DOWNLOAD_MANIFEST, id, message);
        } else if (!loadManifestFile(_remote, projectTemp)) {
            _step = Step::IDLE;
            std::remove(projectTemp.c_str());
            emit(EventAssetsManager::ERROR_PARSE_MANIFEST, id, "invalid project manifest");
        } else {
            std::vector<Manifest::Pack> needed;
            for (const Manifest::Pack& pack : _remote.getPacks()) {
                // A pack with a known id but a changed hash is fetched again. If nothing is
                // needed, startRun passes straight to endRun, which only puts the new manifests in
                // place.
                if (!_local.hasPack(pack.id, pack.sha256)) needed.push_back(pack);
            }
            startRun(std::move(needed));
        }
    } else if (_step == Step::PACKS && _runIndex < _run.size() && id == _run[_runIndex].id) {
        const Manifest::Pack& pack = _run[_runIndex];
        const std::string archive = _storagePath + kPackDownload;
        bool alive;
        if (!succeed) {
            alive = finishPack(EventAssetsManager::ERROR_UPDATING, message);
        } else {
            std::int64_t size = 0;
            const std::string sha256 = fileSha256(archive, size);
            // Checked before unpacking, so a cut-off or altered archive is deleted without writing
            // into the pack's folder.
            if (size != pack.size || sha256 != pack.sha256) {
                std::remove(archive.c_str());
                alive = finishPack(EventAssetsManager::ERROR_UPDATING, "size or checksum mismatch");
            } else {
                const ZipExtractor::Result result = ZipExtractor::extract(archive, _storagePath + pack.id);
                std::remove(archive.c_str());
                alive = result == ZipExtractor::Result::OK
                            ? finishPack(EventAssetsManager::ASSET_UPDATED, "")
                            : finishPack(EventAssetsManager::ERROR_DECOMPRESS,
                                         result == ZipExtractor::Result::UNSAFE_ENTRY ? "unsafe archive entry"
                                                                                      : "unreadable archive");
            }
        }
        // A failed pack does not stop the run; the remaining ones are still fetched and endRun
        // reports the failures.
        if (alive) nextPack();
    }
    _inDownloadCallback = false;
    // Must stay last, as it may destroy the manager.
    release();
}

void AssetsManager::onProgress(const std::string& id, std::int64_t received, std::int64_t expected) {
    if (_step == Step::IDLE) return;
    float byFile = 0.0f;
    // Prefers the size listed in the manifest to the length reported by the download: 512 of 2048
    // bytes gives 25. A size of 0 falls through to the reported length, which also avoids dividing
    // by zero.
    if (_step == Step::PACKS && _runIndex < _run.size() && _run[_runIndex].size > 0) {
        byFile = float(received) * kFullPercent / float(_run[_runIndex].size);
    } else if (expected > 0) {
        byFile = float(received) * kFullPercent / float(expected);
    }
    _inDownloadCallback = true;
    retain();
    emit(EventAssetsManager::UPDATE_PROGRESSION, id, "", std::min(byFile, kFullPercent));
    _inDownloadCallback = false;
    release();
}

float AssetsManager::overallPercent(std::int64_t currentReceived) const {
    // Manifest downloads before any pack report 0. _finishedBytes outlives the run, so the closing
    // event, sent when _step is already IDLE, still carries the run's total.
    if (_step != Step::PACKS && _finishedBytes == 0) return 0.0f;
    float percent;
    if (_runBytes > 0) {
        // With 300 bytes finished, 50 received and 400 in the run, this gives 87.5. When all
        // listed sizes are 0, finished packs are counted instead: 1 of 4 gives 25.
        percent = float(_finishedBytes + currentReceived) * kFullPercent / float(_runBytes);
    } else {
        percent = _run.empty() ? kFullPercent : float(_runIndex) * kFullPercent / float(_run.size());
    }
    return std::min(percent, kFullPercent);
}

bool AssetsManager::emit(EventAssetsManager::EventCode code, const std::string& assetId,
                         const std::string& message, float percentByFile) {
    std::int64_t current = 0;
    if (code == EventAssetsManager::UPDATE_PROGRESSION && _step == Step::PACKS && _runIndex < _run.size()) {
        // Turns the file's percentage back into bytes for the overall sum: 25 percent of 2048 is
        // 512.
        current = std::int64_t(double(percentByFile) * double(_run[_runIndex].size) / kFullPercent);
    }
    const float percent = overallPercent(current);
    if (_inDownloadCallback) return dispatchNow(code, percent, percentByFile, assetId, message);
    // The numbers are worked out now, but delivery comes later, when the manager may be gone. The
    // event is then dropped, either because the cell no longer exists or because it holds null.
    std::weak_ptr<AssetsManager*> self = _self;
    MainThread::post([self, code, percent, percentByFile, assetId, message] {
        const auto alive = self.lock();
        if (alive && *alive) (*alive)->dispatchNow(code, percent, percentByFile, assetId, message);
    });
    // Nothing has been dispatched yet, so no listener can have released the manager.
    return true;
}

bool AssetsManager::dispatchNow(EventAssetsManager::EventCode code, float percent, float percentByFile,
                                const std::string& assetId, const std::string& message) {
    auto* event = new EventAssetsManager(_eventName, this, code, percent, percentByFile, assetId, message);
    retain();
    Director::getInstance()->getEventDispatcher()->dispatchEvent(event);
    event->release();
    // More than 1 means someone besides this call still holds the manager. If the owner let go
    // during the event, the count is 1 and the release below destroys it. Inside onDownloaded the
    // handler's own reference makes it 2, so the result is true and the step continues.
    const bool alive = getReferenceCount() > 1;
    release();
    return alive;
}

}  // namespace engine
