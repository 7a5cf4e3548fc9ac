// Downloads files one at a time, in creation order, through the HTTP client's transport and success
// rule. It owns its worker; every callback runs on the main thread, and none after it is destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine::network {

class TransferWorker;

class Downloader {
public:
    Downloader();
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    // GETs `url`; the body goes to storagePath + ".tmp" as it comes, renamed to storagePath on success
    // and removed on failure. A body of more than maxBytes fails at once.
    void createDownloadFileTask(const std::string& url, const std::string& storagePath,
                                const std::string& identifier, std::int64_t maxBytes = kDefaultMaxBytes);

    std::function<void(const std::string& identifier, std::int64_t bytesReceived, std::int64_t totalReceived,
                       std::int64_t totalExpected)>
        onTaskProgress;
    std::function<void(const std::string& identifier)> onFileTaskSuccess;
    std::function<void(const std::string& identifier, int errorCode, const std::string& message)> onTaskError;

    // Error codes of onTaskError.
    static constexpr int kErrorTransfer = 1;
    static constexpr int kErrorFile = 2;

    // Time-outs of the tasks created from now on; the read time-out is the longest wait for the next
    // bytes, however long the whole download takes.
    int connectTimeoutSeconds = 30;
    int readTimeoutSeconds = 60;

    // The bound of a task that names none: the HTTP client's own.
    static constexpr std::int64_t kDefaultMaxBytes = std::int64_t(32) << 20;

private:
    struct Shared;
    std::shared_ptr<Shared> _shared;
    std::unique_ptr<TransferWorker> _worker;
};

}  // namespace engine::network
