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

bool writeFile(const std::string& path, const std::vector<char>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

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
                                        const std::string& identifier) {
    std::weak_ptr<Shared> weak = _shared;
    auto mailbox = std::make_shared<ProgressMailbox>();

    HttpTransfer transfer;
    transfer.url = url;
    transfer.method = HttpTransfer::Method::GET;
    transfer.tag = identifier;
    transfer.connectTimeoutSeconds = connectTimeoutSeconds;
    transfer.readTimeoutSeconds = readTimeoutSeconds;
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

    const std::string temp = storagePath + kTempSuffix;
    _worker->enqueue(
        HttpClient::getTransport(), std::move(transfer),
        [weak, identifier, storagePath, temp](HttpResult&& result) {
            int code = 0;
            std::string message;
            const bool succeed = result.completed && result.status >= 200 && result.status < 300 &&
                                 result.body.size() <= kMaxResponseBytes;
            if (!succeed) {
                code = kErrorTransfer;
                message =
                    result.error.empty() ? "HTTP status " + std::to_string(result.status) : result.error;
            } else if (!writeFile(temp, result.body) || std::rename(temp.c_str(), storagePath.c_str()) != 0) {
                code = kErrorFile;
                message = "cannot write " + storagePath;
            }
            if (code != 0) std::remove(temp.c_str());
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
