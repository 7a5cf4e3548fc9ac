#include "engine/network/Downloader.h"

#include <cstdio>
#include <mutex>

#include "engine/base/MainThread.h"
#include "engine/network/HttpClient.h"
#include "engine/network/TransferWorker.h"

namespace engine::network {

// What queued main-thread tasks reach: the downloader while it lives, nothing after.
struct Downloader::Shared {
    Downloader* owner;
};

namespace {

constexpr const char* kTempSuffix = ".tmp";

// The temporary file of one task, written on the worker thread as the body comes; gone again with
// the task unless it was renamed into place (a task dropped half way leaves nothing behind).
class TempFile {
public:
    explicit TempFile(std::string path) : path_(std::move(path)) {}
    ~TempFile() {
        if (!kept_) remove();
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool write(const char* data, std::size_t size) {
        if (!file_ && !failed_) file_ = std::fopen(path_.c_str(), "wb");
        failed_ = failed_ || !file_ || std::fwrite(data, 1, size, file_) != size;
        return !failed_;
    }
    // Closes the file, created empty when nothing came; false when any of it could not be written.
    bool close() {
        if (!file_ && !failed_) file_ = std::fopen(path_.c_str(), "wb");
        const bool closed = file_ && std::fclose(file_) == 0;
        file_ = nullptr;
        return closed && !failed_;
    }
    // Moves the closed file into place.
    bool keepAs(const std::string& path) {
        kept_ = std::rename(path_.c_str(), path.c_str()) == 0;
        return kept_;
    }
    void remove() {
        if (file_) std::fclose(file_);
        file_ = nullptr;
        std::remove(path_.c_str());
    }
    // A write or the file's creation failed.
    bool failed() const { return failed_; }

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    bool kept_ = false;
};

// Progress from the worker is coalesced: at most one report waits in the main-thread queue.
struct ProgressMailbox {
    std::mutex mutex;
    bool queued = false;
    std::int64_t received = 0;
    std::int64_t expected = 0;
    std::int64_t reported = 0;
};

}  // namespace

Downloader::Downloader()
    : _shared(std::make_shared<Shared>(Shared{this})), _worker(std::make_unique<TransferWorker>()) {}

Downloader::~Downloader() {
    _shared->owner = nullptr;
    _worker.reset();
}

void Downloader::createDownloadFileTask(const std::string& url, const std::string& storagePath,
                                        const std::string& identifier, std::int64_t maxBytes) {
    std::weak_ptr<Shared> weak = _shared;
    auto mailbox = std::make_shared<ProgressMailbox>();
    auto temp = std::make_shared<TempFile>(storagePath + kTempSuffix);
    const std::uint64_t bound = maxBytes > 0 ? static_cast<std::uint64_t>(maxBytes) : 0;

    HttpTransfer transfer;
    transfer.url = url;
    transfer.method = HttpTransfer::Method::GET;
    transfer.tag = identifier;
    transfer.connectTimeoutSeconds = connectTimeoutSeconds;
    transfer.readTimeoutSeconds = readTimeoutSeconds;
    transfer.readTimeoutIsStall = true;
    transfer.maxBodyBytes = bound;
    transfer.onBody = [temp](const char* data, std::size_t size) { return temp->write(data, size); };
    transfer.onProgress = [weak, mailbox, identifier](std::int64_t received, std::int64_t expected) {
        std::lock_guard<std::mutex> lock(mailbox->mutex);
        mailbox->received = received;
        mailbox->expected = expected;
        if (mailbox->queued) return;
        mailbox->queued = true;
        MainThread::post([weak, mailbox, identifier] {
            std::int64_t received, expected, delta;
            {
                std::lock_guard<std::mutex> lock(mailbox->mutex);
                mailbox->queued = false;
                received = mailbox->received;
                expected = mailbox->expected;
                delta = received - mailbox->reported;
                mailbox->reported = received;
            }
            auto shared = weak.lock();
            if (delta <= 0 || !shared || !shared->owner) return;
            if (auto callback = shared->owner->onTaskProgress)
                callback(identifier, delta, received, expected);
        });
    };

    _worker->enqueue(
        HttpClient::getTransport(), std::move(transfer),
        [weak, identifier, storagePath, temp, bound](HttpResult&& result) {
            int code = 0;
            std::string message;
            // A transport that does not stream hands the whole body over here.
            const bool withinBound = result.body.size() <= bound;
            const bool succeed =
                result.completed && result.status >= 200 && result.status < 300 && withinBound;
            if (temp->failed()) {
                code = kErrorFile;
                message = "cannot write " + storagePath;
            } else if (!succeed) {
                code = kErrorTransfer;
                message = !withinBound           ? "response body too large"
                          : result.error.empty() ? "HTTP status " + std::to_string(result.status)
                                                 : result.error;
            } else if ((!result.body.empty() && !temp->write(result.body.data(), result.body.size())) ||
                       !temp->close() || !temp->keepAs(storagePath)) {
                code = kErrorFile;
                message = "cannot write " + storagePath;
            }
            if (code != 0) temp->remove();
            MainThread::post([weak, identifier, code, message] {
                auto shared = weak.lock();
                Downloader* owner = shared ? shared->owner : nullptr;
                if (!owner) return;
                // Copies, so that a handler may destroy the downloader.
                if (code == 0) {
                    if (auto callback = owner->onFileTaskSuccess) callback(identifier);
                } else if (auto callback = owner->onTaskError) {
                    callback(identifier, code, message);
                }
            });
        });
}

}  // namespace engine::network
