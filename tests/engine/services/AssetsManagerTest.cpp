/*
 * Drives the asset updater and its downloader against an HTTP server that runs in the test process
 * on a loopback port. A test publishes manifests and zip packs to that server, starts the manager,
 * and runs engine frames until an event with a final code arrives. The fixture's listener copies
 * each event into a list, so a whole update can be compared as a short string of codes, next to
 * the files left in the storage folder and the request counts of the server. The server answers on
 * its own threads, while events are collected on the test thread as frames run. The manager
 * therefore has to be created before an update starts, and frames have to run before results are
 * read.
 */
#include "engine/assets/AssetsManager.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <minizip/zip.h>
#include <openssl/sha.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/EventListenerAssetsManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/event/EventDispatcher.h"
#include "engine/network/Downloader.h"
#include "engine/network/HttpTransport.h"
#include "engine/scene/Director.h"
#include "engine/system/FileUtils.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::AssetsManager;
using engine::EventAssetsManager;
using engine::FileUtils;

// A data server on a free loopback port: files by path under "/Glaston/data/", a count of requests
// per path, a number of failures (500) to answer first for chosen paths, and paths whose file goes
// out in pieces with a pause before each.
class DataServer {
public:
    // Limits one write to `piece` bytes and sleeps `pauseMs` before it, so the first bytes are
    // delayed as well.
    struct Pace {
        std::size_t piece;
        int pauseMs;
    };

    // The handler is registered and the port bound before the thread starts, so `base()` gives the
    // right address as soon as the constructor returns. `listen_after_bind` blocks until the
    // server stops, which is why it needs a thread of its own.
    DataServer() {
        server.Get("/Glaston/data/(.+)", [this](const httplib::Request& req, httplib::Response& res) {
            // Handlers run on the server's threads while the test thread publishes files or reads
            // counts. The lock lasts until the handler returns, but a content provider set here is
            // called after that, without the lock.
            std::lock_guard<std::mutex> lock(mutex);
            const std::string path = req.matches[1];
            // Counted before the outcome is known, so answers of 500 and 404 count too. A pack
            // that fails once and is then fetched again has a count of 2.
            ++requests[path];
            if (failures[path] > 0) {
                --failures[path];
                res.status = 500;
                return;
            }
            const auto found = files.find(path);
            if (found == files.end()) {
                res.status = 404;
                return;
            }
            const auto paced = paces.find(path);
            if (paced == paces.end()) {
                res.set_content(found->second, "application/octet-stream");
                return;
            }
            // The provider outlives this handler and its lock, so it holds its own copy of the
            // bytes. A later `put` for the same path can then replace the map's entry without
            // disturbing a transfer under way.
            auto bytes = std::make_shared<std::string>(found->second);
            res.set_content_provider(
                bytes->size(), "application/octet-stream",
                [bytes, pace = paced->second](size_t offset, size_t length, httplib::DataSink& sink) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(pace.pauseMs));
                    // httplib calls the provider again with a larger offset until the whole size
                    // is written, and `length` is what remains. The minimum keeps the last piece
                    // from reading past the end: 5000 bytes in pieces of 2000 go out as 2000, 2000
                    // and 1000.
                    return sink.write(bytes->data() + offset, std::min(length, pace.piece));
                });
        });
        // A connection kept open would hold the server's stop for its whole keep-alive time.
        server.set_keep_alive_max_count(1);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Without this wait a very short test could reach the destructor's `stop()` before the
        // server is listening, and `join()` could then wait for a loop that nobody ends.
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // `stop()` makes the listening call return, and only then can `join()` finish. Destroying a
    // thread that is still joinable would terminate the process.
    ~DataServer() {
        server.stop();
        thread.join();
    }
    // Has no slash at the end, so callers add one before a path. The handler's pattern captures
    // what follows "data/", which makes "pack/03.zip" both the key in the maps and the end of the
    // address.
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port) + "/Glaston/data"; }
    void put(const std::string& path, const std::string& bytes) {
        std::lock_guard<std::mutex> lock(mutex);
        files[path] = bytes;
    }
    // A path that was never requested gives 0, since the map's `operator[]` creates a zero entry.
    int requestCount(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex);
        return requests[path];
    }
    void failNext(const std::string& path, int times) {
        std::lock_guard<std::mutex> lock(mutex);
        failures[path] = times;
    }
    void pace(const std::string& path, Pace pace) {
        std::lock_guard<std::mutex> lock(mutex);
        paces[path] = pace;
    }

    httplib::Server server;
    int port = 0;
    std::thread thread;
    // Taken by the request handler and by the methods above that use the maps.
    std::mutex mutex;
    std::map<std::string, std::string> files;
    std::map<std::string, int> requests;
    std::map<std::string, int> failures;
    std::map<std::string, Pace> paces;
};

// Gives 64 lowercase digits, high half of each byte first: the byte 0xA5 becomes "a5".
std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    static const char* hex = "0123456789abcdef";
    std::string text;
    for (unsigned char b : digest) {
        text += hex[b >> 4];
        text += hex[b & 0xF];
    }
    return text;
}

// A file that can't be opened reads as an empty string, so comparing with non-empty contents also
// checks that the file exists.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A zip archive of (entry name, contents), deflated, built with minizip into `scratch`. At level
// Z_NO_COMPRESSION the entries are stored: their contents stand in the archive as they are.
std::string makeZip(const std::string& scratch,
                    const std::vector<std::pair<std::string, std::string>>& entries,
                    int level = Z_DEFAULT_COMPRESSION) {
    // Each call uses the same file name, so calls with one scratch folder must not overlap. The
    // file is deleted at the end, because `strayFiles` would otherwise report it when the scratch
    // folder is the test's temporary folder.
    const std::string path = scratch + "/build.zip";
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    // Entries are written in the order given. Tests depend on it when they put a good entry ahead
    // of one that must fail.
    for (const auto& [name, contents] : entries) {
        zip_fileinfo info{};
        // Stored entries keep their contents as they are, as a CRC test or a large pack needs.
        const bool stored = level == Z_NO_COMPRESSION;
        zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                              stored ? 0 : Z_DEFLATED, stored ? 0 : level, 1);
        zipWriteInFileInZip(zip, contents.data(), unsigned(contents.size()));
        zipCloseFileInZip(zip);
    }
    // Closing writes the archive's central directory, so the bytes can be read back only after
    // this call.
    zipClose(zip, nullptr);
    std::string bytes = readAll(path);
    fs::remove(path);
    return bytes;
}

// One pack, both as the manifest lists it and as the server delivers it. Setting `sha256` or
// `size` makes the listing differ from the bytes.
struct PackSpec {
    std::string id;
    std::string file;
    std::string bytes;
    std::string sha256;      // empty: the bytes' own
    std::int64_t size = -1;  // -1: the bytes' own
};

// Builds both kinds of manifest: without `withPacks` the "packs" key is left out, which is the
// form served as the version manifest. The output is the same for the same input, so tests can
// compare stored manifests with it byte for byte. Values are inserted without JSON escaping, so
// ids, file names and `packUrl` must not contain quotes or backslashes.
std::string manifestText(int version, const std::vector<PackSpec>& packs, bool withPacks = true,
                         const std::string& packUrl = "pack/") {
    std::string text =
        R"({"format": "qor-manifest-1", "version": )" + std::to_string(version) +
        R"(, "versionUrl": "manifest/version.manifest", "projectUrl": "manifest/project.manifest", )"
        R"("packUrl": ")" +
        packUrl + "\"";
    if (withPacks) {
        text += R"(, "packs": [)";
        for (std::size_t i = 0; i < packs.size(); ++i) {
            const PackSpec& p = packs[i];
            // A negative size is replaced by the length of the bytes and an empty checksum by
            // their own. A size of 0 is written as 0.
            text += std::string(i ? ", " : "") + R"({"id": ")" + p.id + R"(", "file": ")" + p.file +
                    R"(", "size": )" + std::to_string(p.size < 0 ? std::int64_t(p.bytes.size()) : p.size) +
                    R"(, "sha256": ")" + (p.sha256.empty() ? sha256Hex(p.bytes) : p.sha256) + "\"}";
        }
        text += "]";
    }
    return text + "}";
}

// Copies of an event's values, kept so that tests can read them after the callback has returned.
struct Seen {
    int code;
    std::string assetId;
    float percent;
};

// Gives each test a temporary resource root, a writable folder with the storage folder inside it,
// its own server and a built-in manifest of version 1 without packs. Tests call `publish`, then
// `createManager`, then `update` and `runUntilEnd`.
class AssetsManagerTest : public qor::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Drops the instance left by earlier code, so that the paths set below apply to a new one.
        FileUtils::destroyInstance();
        root = tempDir() + "/root/";
        writable = tempDir() + "/writable/";
        storage = writable + "data/";
        FileUtils::getInstance()->createDirectory(root + "Manifests");
        FileUtils::getInstance()->setDefaultResourceRootPath(root);
        FileUtils::getInstance()->setWritablePath(writable);
        // `createManager` asks for "project.manifest" by its bare name, and the "Manifests" entry
        // lets that name reach the built-in file. The storage folder stands ahead of the root.
        FileUtils::getInstance()->setSearchPaths({storage, root, "Manifests"});
        // The base is static and outlives a single manager, so it is set again for each test,
        // whose server has a port of its own.
        AssetsManager::setServerBase(server.base());
        writeBuiltInManifest(manifestText(1, {}));
    }
    // Listeners go before the manager is released, since their callback captures this fixture. The
    // pool is drained while the engine still stands, and the base class is torn down last.
    void TearDown() override {
        if (manager) {
            engine::Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
            manager->release();
            manager = nullptr;
        }
        engine::AutoreleasePool::drain();
        FileUtils::destroyInstance();
        EngineFixture::TearDown();
    }

    // A failed ASSERT returns only from this helper, and the calling test goes on. The same holds
    // for the one in `createManager`.
    void writeBuiltInManifest(const std::string& text) {
        ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(text, root + "Manifests/project.manifest"));
    }
    // Earlier files stay on the server, because only the paths named here are replaced. A test
    // that wants a pack's delivered bytes to differ from its listing must `put` them after this
    // call.
    void publish(int version, const std::vector<PackSpec>& packs) {
        server.put("manifest/version.manifest", manifestText(version, packs, false));
        server.put("manifest/project.manifest", manifestText(version, packs));
        for (const PackSpec& pack : packs)
            server.put("pack/" + pack.file, pack.bytes);
    }
    void createManager() {
        manager = AssetsManager::create("project.manifest", storage);
        ASSERT_NE(manager, nullptr);
        // Keeps the manager alive across frames. The matching `release()` is in `TearDown` or in a
        // test that then sets `manager` to null.
        manager->retain();
        auto* listener =
            engine::EventListenerAssetsManager::create(manager, [this](EventAssetsManager* event) {
                // Recorded before `onEvent` runs, so the event is in the list even when that
                // callback releases the manager.
                seen.push_back({event->getEventCode(), event->getAssetId(), event->getPercent()});
                if (onEvent) onEvent(event);
            });
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }
    // Frames until an event with one of the final codes arrives (or the time is up).
    void runUntilEnd(std::initializer_list<int> finalCodes = {0, 1, 2, 4, 8, 9}) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Only events that arrive after this point count, so a final code already in the list does
        // not end the wait. Call it straight after starting the work, before any other frames run.
        std::size_t from = seen.size();
        while (std::chrono::steady_clock::now() < limit) {
            tickFrames(1);
            for (; from < seen.size(); ++from) {
                for (int code : finalCodes) {
                    // Events of the same frame that follow the final one are already in `seen` as
                    // well, so a surplus event there shows up in `codes()`.
                    if (seen[from].code == code) return;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "no final event arrived; events so far: " << codes();
    }
    // The codes seen, progress (5) left out, e.g. "3 6 8".
    std::string codes() const {
        std::string out;
        for (const Seen& s : seen) {
            if (s.code != EventAssetsManager::UPDATE_PROGRESSION)
                out += (out.empty() ? "" : " ") + std::to_string(s.code);
        }
        return out;
    }
    // Every file under the temporary folder that is not under the storage folder or the built-in root.
    std::vector<std::string> strayFiles() const {
        // `root` ends in a slash, so the first `parent_path()` below only strips that slash and
        // the second goes up: "T/root/" becomes "T/root", then "T". The walk thus covers the whole
        // temporary folder.
        std::vector<std::string> stray;
        for (const auto& entry :
             fs::recursive_directory_iterator(fs::path(root).parent_path().parent_path())) {
            const std::string path = entry.path().string();
            if (!entry.is_regular_file()) continue;
            // `rfind` from position 0 is a test for a prefix. Both folders end in a slash, so a
            // neighbour such as "data2" is not taken for "data".
            if (path.rfind(storage, 0) == 0 || path.rfind(root, 0) == 0) continue;
            stray.push_back(path);
        }
        return stray;
    }

    // Being a member, it is running before `SetUp` reads its address and stops only after
    // `TearDown`.
    DataServer server;
    std::string root, writable, storage;
    // Null whenever a test has given up its reference, which tells `TearDown` not to release it
    // again.
    AssetsManager* manager = nullptr;
    std::vector<Seen> seen;
    std::function<void(EventAssetsManager*)> onEvent;
};

TEST_F(AssetsManagerTest, UpToDateAndTheCheck) {
    publish(1, {});
    createManager();
    ASSERT_TRUE(manager->getLocalManifest()->isLoaded());
    EXPECT_EQ(manager->getLocalManifest()->getVersion(), "1");
    manager->update();
    EXPECT_TRUE(seen.empty()) << "no event may be dispatched inside the call that started the work";
    runUntilEnd();
    EXPECT_EQ(codes(), "4") << "equal versions are up to date";
    EXPECT_EQ(server.requestCount("manifest/project.manifest"), 0);

    // The same manager goes on to a second run here, so starting again after an up-to-date result
    // is covered too.
    publish(2, {});
    seen.clear();
    manager->checkUpdate();
    // Code 3 is not among the default final codes, because a full update continues after it. Here
    // it is the end.
    runUntilEnd({0, 1, 2, 3, 4});
    EXPECT_EQ(codes(), "3") << "the check reports a new version and stops";
    EXPECT_EQ(server.requestCount("manifest/project.manifest"), 0)
        << "the check fetches only the version manifest";
}

TEST_F(AssetsManagerTest, NewVersionDownloadsAndUnpacksOnlyChangedPacks) {
    const std::string scratch = tempDir();
    // Listed with the same checksum in the built-in and the published manifest, which is what
    // marks it as unchanged.
    const PackSpec kept{"02", "02-v1.zip", makeZip(scratch, {{"b.png", "B"}}), ""};
    // The slash in the id makes a nested folder, and the entry name ending in a slash with no
    // contents stands for a directory.
    const PackSpec fresh{"01/jp", "01jp-v2.zip", makeZip(scratch, {{"img/a.png", "A2"}, {"img/sub/", ""}}),
                         ""};
    writeBuiltInManifest(manifestText(1, {kept}));
    publish(2, {fresh, kept});
    createManager();
    manager->update();
    runUntilEnd();

    EXPECT_EQ(codes(), "3 6 8") << "new version, one pack updated, finished";
    EXPECT_EQ(server.requestCount("pack/01jp-v2.zip"), 1) << "the changed pack is fetched once";
    EXPECT_EQ(server.requestCount("pack/02-v1.zip"), 0)
        << "a pack whose checksum is unchanged is not fetched";
    EXPECT_EQ(readAll(storage + "01/jp/img/a.png"), "A2") << "the pack unpacks into its own folder";
    EXPECT_TRUE(fs::is_directory(storage + "01/jp/img/sub"));
    EXPECT_EQ(readAll(storage + "project.manifest"), manifestText(2, {fresh, kept}));
    EXPECT_EQ(readAll(storage + "version.manifest"), manifestText(2, {fresh, kept}, false));
    EXPECT_EQ(manager->getLocalManifest()->getVersion(), "2");
    EXPECT_FALSE(fs::exists(storage + "project.manifest.temp"));
    EXPECT_FALSE(fs::exists(storage + "pack.download"))
        << "the downloaded archive is deleted after unpacking";

    bool sawVersion = false, sawManifest = false;
    for (const Seen& s : seen) {
        sawVersion |= s.assetId == AssetsManager::VERSION_ID;
        sawManifest |= s.assetId == AssetsManager::MANIFEST_ID;
        EXPECT_LE(s.percent, 100.0f);
    }
    EXPECT_TRUE(sawVersion && sawManifest) << "the manifests' own downloads carry the reserved ids";
    EXPECT_FLOAT_EQ(seen.back().percent, 100.0f);

    // A new manager reads the stored manifest first: the next start is up to date.
    manager->release();
    manager = nullptr;
    seen.clear();
    createManager();
    // The built-in manifest still says 1, so a 2 can only come from the file in the storage
    // folder.
    EXPECT_EQ(manager->getLocalManifest()->getVersion(), "2");
    manager->update();
    runUntilEnd();
    EXPECT_EQ(codes(), "4");
}

TEST_F(AssetsManagerTest, FailedPacksAreRetriedByDownloadFailedAssets) {
    const std::string scratch = tempDir();
    const PackSpec good{"03", "03.zip", makeZip(scratch, {{"c.png", "C"}}), ""};
    PackSpec corrupt{"04", "04.zip", makeZip(scratch, {{"d.png", "D"}}), ""};
    corrupt.sha256 = sha256Hex(corrupt.bytes);
    publish(2, {good, corrupt});
    // The length stays as listed, so only the checksum can tell. A zip without an archive comment
    // ends in a zero byte, so the "X" is a real change.
    server.put("pack/04.zip", corrupt.bytes.substr(0, corrupt.bytes.size() - 1) + "X");  // bytes differ
    // The first request gets a 500 and the second gets the file, which gives the count of 2
    // checked below.
    server.failNext("pack/03.zip", 1);
    createManager();
    manager->update();
    runUntilEnd();
    EXPECT_EQ(codes(), "3 7 7 9") << "a failed transfer and a checksum mismatch each fail their pack";
    EXPECT_FALSE(fs::exists(storage + "04/d.png")) << "a pack with the wrong checksum must not be unpacked";
    EXPECT_FALSE(fs::exists(storage + "project.manifest"))
        << "the manifests are renamed in only after success";
    EXPECT_FALSE(fs::exists(storage + "pack.download") || fs::exists(storage + "pack.download.tmp"))
        << "a failed download leaves no file behind";

    server.put("pack/04.zip", corrupt.bytes);
    seen.clear();
    manager->downloadFailedAssets();
    runUntilEnd();
    // There is no 3 this time: the retry does not look for a version again but goes straight to
    // the two packs.
    EXPECT_EQ(codes(), "6 6 8");
    EXPECT_EQ(readAll(storage + "03/c.png"), "C");
    EXPECT_EQ(readAll(storage + "04/d.png"), "D");
    EXPECT_EQ(server.requestCount("pack/03.zip"), 2);
    EXPECT_EQ(server.requestCount("manifest/version.manifest"), 1) << "a retry fetches only the failed packs";
}

// Packs are not replies: one larger than any reply may be still installs, bounded by its listed size.
TEST_F(AssetsManagerTest, APackLargerThanAnyReplyInstalls) {
    const std::string scratch = tempDir();
    // 33 << 20 is 34603008 bytes. The contents are stored, not deflated, because compression could
    // shrink this regular pattern until the archive no longer exceeds the bound asserted below.
    std::string picture(std::size_t(33) << 20, '\0');
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<char>(i * 131 >> 7);
    const PackSpec big{"05", "05.zip", makeZip(scratch, {{"big.png", picture}}, Z_NO_COMPRESSION), ""};
    ASSERT_GT(big.bytes.size(), engine::network::kMaxResponseBytes) << "the pack should outgrow a reply";
    publish(2, {big});
    createManager();
    manager->update();
    runUntilEnd();
    EXPECT_EQ(codes(), "3 6 8") << "a 33 MiB pack should download, check and unpack";
    ASSERT_TRUE(fs::exists(storage + "05/big.png"));
    EXPECT_EQ(fs::file_size(storage + "05/big.png"), picture.size());
    EXPECT_FALSE(fs::exists(storage + "pack.download") || fs::exists(storage + "pack.download.tmp"));

    // Served longer than listed: the download stops at the listed size.
    PackSpec listed{"06", "06.zip", makeZip(scratch, {{"f.png", "F"}}), ""};
    // The first pack has the same checksum as in version 2, so only "06" is fetched. Its listed
    // size is fixed here, before the longer body replaces the file.
    publish(3, {big, listed});
    server.put("pack/06.zip", listed.bytes + std::string(1 << 20, 'x'));
    seen.clear();
    manager->update();
    runUntilEnd();
    EXPECT_EQ(codes(), "3 7 9") << "a body past the listed size fails its pack";
    EXPECT_FALSE(fs::exists(storage + "06/f.png"));
}

// The read time-out of a download is the longest wait for the next bytes, not a bound on the whole.
class DownloaderTest : public qor::test::EngineFixture {
protected:
    // `done` separates a reported failure from no answer at all: if the wait runs out, both flags
    // stay false. Tests for a failure therefore check `done && !succeed`.
    struct Outcome {
        bool done = false;
        bool succeed = false;
        std::string message;
    };

    // Runs one download to its end by ticking frames until a callback fills in the outcome, or for
    // ten seconds at most.
    Outcome download(const std::string& path,
                     std::int64_t maxBytes = engine::network::Downloader::kDefaultMaxBytes) {
        engine::network::Downloader downloader;
        // One second keeps the stall test short, and the pauses chosen there are set against this
        // value.
        downloader.readTimeoutSeconds = 1;
        Outcome outcome;
        downloader.onFileTaskSuccess = [&](const std::string&) { outcome = {true, true, ""}; };
        downloader.onTaskError = [&](const std::string&, int, const std::string& message) {
            outcome = {true, false, message};
        };
        downloader.createDownloadFileTask(server.base() + "/" + path, target(), "task", maxBytes);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!outcome.done && std::chrono::steady_clock::now() < limit) {
            tickFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return outcome;
    }
    // Names the same file for each download of a test, so a check on it must come before the next
    // download.
    std::string target() { return tempDir() + "/file.bin"; }

    DataServer server;
};

TEST_F(DownloaderTest, TheReadTimeOutIsAStallLimit) {
    const std::string bytes(200000, 'p');
    server.put("steady", bytes);
    // 200000 / 6 rounds down to 33333, so six full pieces are followed by one of 2 bytes. Each
    // pause is a quarter of the one-second limit, while their sum is above it.
    server.pace("steady", {bytes.size() / 6, 250});  // 1.5 s in all, never a second without bytes
    server.put("silent", bytes);
    // The whole body is one piece, so nothing of it arrives during the first 1600 ms.
    server.pace("silent", {bytes.size(), 1600});

    const Outcome steady = download("steady");
    EXPECT_TRUE(steady.succeed) << "a download that keeps coming should not time out: " << steady.message;
    EXPECT_EQ(readAll(target()), bytes);

    const auto start = std::chrono::steady_clock::now();
    const Outcome silent = download("silent");
    EXPECT_TRUE(silent.done && !silent.succeed) << "a second and more without bytes should fail it";
    // The bound lies between the 1000 ms limit and the 1600 ms pause, so it tells a time-out from
    // a download that merely waited for the pause to end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500))
        << "the stall should end it, not the end of the pause";
    EXPECT_FALSE(fs::exists(target() + ".tmp")) << "a failed download leaves no file behind";
}

TEST_F(DownloaderTest, ABodyPastItsBoundFails) {
    server.put("file", std::string(5000, 'b'));
    // The failing download comes first, so the check that no file exists cannot be confused by the
    // file the second one leaves.
    const Outcome bounded = download("file", 4999);
    EXPECT_TRUE(bounded.done && !bounded.succeed) << "5000 bytes against a bound of 4999";
    EXPECT_FALSE(fs::exists(target()) || fs::exists(target() + ".tmp"));
    EXPECT_TRUE(download("file", 5000).succeed) << "exactly the bound is within it";
    EXPECT_EQ(readAll(target()), std::string(5000, 'b'));
}

TEST_F(AssetsManagerTest, APackThatFailsToUnpackMidwayLeavesItsFolderAsItWas) {
    const std::string scratch = tempDir();
    publish(2, {{"03", "03-v2.zip", makeZip(scratch, {{"c.png", "C2"}, {"old.png", "old"}}), ""}});
    createManager();
    manager->update();
    runUntilEnd();
    ASSERT_EQ(codes(), "3 6 8");

    // Version 3's last entry fails its CRC after the first two were unpacked.
    std::string broken =
        makeZip(scratch, {{"new.png", "N"}, {"c.png", "C3"}, {"last.png", "intact"}}, Z_NO_COMPRESSION);
    // The entries are stored, so the text can be found in the archive as it is. The replacement
    // has the same six letters in length, which keeps sizes and offsets valid and leaves only the
    // entry's CRC wrong. `publish` computes the checksum from the changed bytes, so the pack
    // passes that check and fails while unpacking.
    broken.replace(broken.find("intact"), 6, "broken");
    publish(3, {{"03", "03-v3.zip", broken, ""}});
    seen.clear();
    manager->update();
    runUntilEnd();
    EXPECT_EQ(codes(), "3 10 9");
    EXPECT_EQ(readAll(storage + "03/c.png"), "C2")
        << "a pack that fails to unpack must not change its folder";
    EXPECT_FALSE(fs::exists(storage + "03/new.png"))
        << "entries unpacked before the failure must not reach the pack's folder, which is searched";
    EXPECT_FALSE(fs::exists(storage + "03.unpack")) << "the staging folder goes with the failure";

    // The failed update must not block a later one: version 4 installs into the same folder,
    // replaces "c.png", adds "new.png" and leaves "old.png" from version 2.
    publish(4, {{"03", "03-v4.zip", makeZip(scratch, {{"new.png", "N"}, {"c.png", "C4"}}), ""}});
    seen.clear();
    manager->update();
    runUntilEnd();
    EXPECT_EQ(codes(), "3 6 8");
    EXPECT_EQ(readAll(storage + "03/c.png"), "C4");
    EXPECT_EQ(readAll(storage + "03/new.png"), "N");
    EXPECT_EQ(readAll(storage + "03/old.png"), "old") << "files the new archive does not hold stay";
    EXPECT_FALSE(fs::exists(storage + "03.unpack"));
}

TEST_F(AssetsManagerTest, UnsafeArchivesAreRefusedAndWriteNothingOutside) {
    const std::string scratch = tempDir();
    // Covers climbing at the start and in the middle of a path, an absolute path, backslashes, a
    // drive letter, and a climb that names the writable folder.
    const std::vector<std::string> unsafeNames = {"../escape.txt",       "ok/../../escape.txt",
                                                  "/tmp/qor-escape.txt", "a\\..\\escape.txt",
                                                  "C:/escape.txt",       "../../writable/x"};
    std::vector<PackSpec> packs;
    // Paired with the names by index, so it needs at least as many entries as `unsafeNames`.
    const char* ids[] = {"05", "06", "07", "08", "09", "10"};
    for (std::size_t i = 0; i < unsafeNames.size(); ++i) {
        // The harmless entry comes first: code that checked names only while unpacking would
        // already have written "first.png" on reaching the second.
        packs.push_back({ids[i], std::string(ids[i]) + ".zip",
                         makeZip(scratch, {{"first.png", "1"}, {unsafeNames[i], "evil"}}), ""});
    }
    // Its listed checksum matches these bytes, so it gets as far as being opened as an archive.
    // With the six above it makes seven codes of 10.
    packs.push_back({"11", "11.zip", "this is not a zip archive", ""});
    publish(2, packs);
    createManager();
    manager->update();
    runUntilEnd();
    EXPECT_EQ(codes(), "3 10 10 10 10 10 10 10 9")
        << "each unsafe or unreadable archive is a decompress error";
    for (const char* id : ids) {
        EXPECT_FALSE(fs::exists(storage + id + "/first.png"))
            << "an archive with one unsafe entry must be refused whole, but pack " << id << " was unpacked";
    }
    // Checked by itself, because `strayFiles` walks only the test's temporary folder.
    EXPECT_FALSE(fs::exists("/tmp/qor-escape.txt"));
    EXPECT_EQ(strayFiles(), std::vector<std::string>{})
        << "nothing may be written outside the storage folder";
}

TEST_F(AssetsManagerTest, ManifestFailures) {
    // One failing setup and the codes it should give. The files are put on the server directly,
    // not through `publish`, so the two manifests can disagree or be absent.
    struct Case {
        const char* name;
        std::string localManifest;
        std::string versionManifest;  // "" = 404
        std::string serverBase;
        std::string expected;
        std::string projectManifest = "";  // "" = 404
    };
    const std::string valid2 = manifestText(2, {}, false);
    // Lists a size without providing a file. Where the manifest is accepted, the pack's request
    // gets a 404, which is how the largest allowed size ends in "3 7 9" and not in "3 2".
    const auto packOfSize = [](const char* id, std::int64_t size) {
        return PackSpec{id, std::string(id) + ".zip", "", sha256Hex(""), size};
    };
    const std::int64_t largest = engine::Manifest::kMaxPackSize;
    // Each size of 5000000000000000000 fits a signed 64-bit integer, whose maximum is
    // 9223372036854775807, but their sum of 10000000000000000000 does not. The pair of `largest`
    // and `largest + 1` checks both sides of the limit.
    const Case cases[] = {
        {"no local manifest", "not json", valid2, "", "0"},
        {"version manifest missing", manifestText(1, {}), "", "", "1"},
        {"version manifest not JSON", manifestText(1, {}), "{\"format\": ", "", "2"},
        {"wrong format", manifestText(1, {}), R"({"format": "other", "version": 2})", "", "2"},
        {"address leaving the base", manifestText(1, {}), manifestText(2, {}, false, "../elsewhere/"), "",
         "2"},
        {"absolute address", manifestText(1, {}), manifestText(2, {}, false, "https://evil.example/"), "",
         "2"},
        {"plain http to a remote host", manifestText(1, {}), valid2, "http://example.com/Glaston/data", "1"},
        {"pack sizes whose sum overflows", manifestText(1, {}), valid2, "", "3 2",
         manifestText(2, {packOfSize("18", 5000000000000000000), packOfSize("19", 5000000000000000000)})},
        {"a pack larger than a download may be", manifestText(1, {}), valid2, "", "3 2",
         manifestText(2, {packOfSize("18", largest + 1)})},
        {"the largest pack a download may bring", manifestText(1, {}), valid2, "", "3 7 9",
         manifestText(2, {packOfSize("18", largest)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new manager, because the local manifest changes with the case. No case
        // expects code 8, so each one starts from its built-in manifest and not from a stored one.
        if (manager) {
            engine::Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
            manager->release();
            manager = nullptr;
        }
        seen.clear();
        writeBuiltInManifest(c.localManifest);
        server.files.clear();
        if (!c.versionManifest.empty()) server.put("manifest/version.manifest", c.versionManifest);
        if (!c.projectManifest.empty()) server.put("manifest/project.manifest", c.projectManifest);
        // Set in every round, since the static base would otherwise keep the address of a case
        // that used another.
        AssetsManager::setServerBase(c.serverBase.empty() ? server.base() : c.serverBase);
        createManager();
        manager->update();
        EXPECT_TRUE(seen.empty()) << "events must not be dispatched inside update()";
        runUntilEnd();
        EXPECT_EQ(codes(), c.expected);
    }
    EXPECT_EQ(strayFiles(), std::vector<std::string>{});
}

TEST_F(AssetsManagerTest, ReleasedInsideAListenerSendsNothingMore) {
    const std::string scratch = tempDir();
    publish(2, {{"12", "12.zip", makeZip(scratch, {{"e.png", "E"}}), ""}});
    createManager();
    // Releases the manager while its own event is being dispatched. The null check keeps a second
    // such event from releasing it twice.
    onEvent = [this](EventAssetsManager* event) {
        if (event->getEventCode() == EventAssetsManager::NEW_VERSION_FOUND && manager) {
            engine::Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
            manager->release();
            manager = nullptr;
        }
    };
    // A plain pointer that holds no reference, so it must not be used once the listener may have
    // run.
    AssetsManager* watched = manager;
    watched->update();
    runUntilEnd({3});
    // These frames give work begun before the release the chance to finish and report.
    tickFrames(30);
    EXPECT_EQ(codes(), "3") << "a manager released in a listener must send nothing more";
}

}  // namespace
