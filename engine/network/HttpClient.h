// The process's HTTP client: queues requests to one worker thread and hands each response to its
// request's handler on the main thread, in send order. It owns the worker and the requests in flight.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/network/HttpTransport.h"

namespace engine::network {

class TransferWorker;

class HttpClient {
public:
    static HttpClient* getInstance();
    // Drops every transfer in flight or queued and every response not yet delivered; their handlers
    // never run. Inside a response handler the client goes away after that handler returns.
    static void destroyInstance();

    // The time-outs in force when a request is sent apply to it.
    void setTimeoutForConnect(int seconds) { _connectTimeout = seconds; }
    int getTimeoutForConnect() const { return _connectTimeout; }
    void setTimeoutForRead(int seconds) { _readTimeout = seconds; }
    int getTimeoutForRead() const { return _readTimeout; }

    // Retains the request until its response is delivered or dropped; never answers inside the call.
    void send(HttpRequest* request);

    // The back-end every new transfer uses (process-wide); null restores libcurl.
    static void setTransport(std::shared_ptr<HttpTransport> transport);
    static std::shared_ptr<HttpTransport> getTransport();

    static constexpr int kDefaultConnectTimeout = 30;
    static constexpr int kDefaultReadTimeout = 60;

private:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    static HttpClient* liveClient(std::uint64_t generation);
    void deliver(std::uint64_t id, HttpResult&& result);

    int _connectTimeout = kDefaultConnectTimeout;
    int _readTimeout = kDefaultReadTimeout;
    std::uint64_t _generation;
    std::uint64_t _nextId = 1;
    std::map<std::uint64_t, HttpRequest*> _inFlight;
    int _deliveringDepth = 0;
    bool _destroyPending = false;
    std::unique_ptr<TransferWorker> _worker;
};

}  // namespace engine::network
