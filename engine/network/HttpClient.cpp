/*
 * Turns each request into a plain-value transfer for the worker and matches the result back to it
 * by number. send retains the request in _inFlight under a fresh id; the worker's completion posts
 * a task to the main thread, where liveClient compares the generation and deliver looks up the id,
 * so a replaced client or a cleared entry drops the result. The instance pointer and the map have
 * no lock and belong to the main thread; the installed transport is guarded by a mutex.
 */
#include "engine/network/HttpClient.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "engine/base/MainThread.h"
#include "engine/network/TransferWorker.h"

namespace engine::network {

namespace {

HttpClient* s_instance = nullptr;
// Each client gets its own number, so that a result posted by a client that has since been destroyed
// finds no match and is dropped.
std::uint64_t s_lastGeneration = 0;

std::mutex& transportMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<HttpTransport>& installedTransport() {
    static std::shared_ptr<HttpTransport> t;
    return t;
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    if (!s_instance) s_instance = new HttpClient();
    return s_instance;
}

void HttpClient::destroyInstance() {
    HttpClient* client = s_instance;
    if (!client) return;
    s_instance = nullptr;
    // Deleting here would free the client under the deliver call still on the stack. With the
    // worker reset, a later send through the old pointer returns at once, and deliver deletes the
    // client after the outermost handler.
    if (client->_deliveringDepth > 0) {
        client->_destroyPending = true;  // the handler on the stack still uses it
        client->_worker.reset();
        for (auto& entry : client->_inFlight)
            entry.second->release();
        client->_inFlight.clear();
        return;
    }
    delete client;
}

HttpClient::HttpClient() : _generation(++s_lastGeneration), _worker(std::make_unique<TransferWorker>()) {}

HttpClient::~HttpClient() {
    _worker.reset();  // joins the worker before the requests go
    for (auto& entry : _inFlight)
        entry.second->release();
}

void HttpClient::setTransport(std::shared_ptr<HttpTransport> transport) {
    std::lock_guard<std::mutex> lock(transportMutex());
    installedTransport() = std::move(transport);
}

std::shared_ptr<HttpTransport> HttpClient::getTransport() {
    std::lock_guard<std::mutex> lock(transportMutex());
    // Filled on first use, so installing null brings libcurl back at the next call; transfers
    // already queued keep the transport they were given.
    if (!installedTransport()) installedTransport() = makeCurlTransport();
    return installedTransport();
}

void HttpClient::send(HttpRequest* request) {
    if (!request || !_worker) return;
    request->retain();
    const std::uint64_t id = _nextId++;
    _inFlight.emplace(id, request);

    HttpTransfer transfer;
    transfer.url = request->getUrl();
    transfer.method = request->getRequestType() == HttpRequest::Type::POST ? HttpTransfer::Method::POST
                                                                           : HttpTransfer::Method::GET;
    transfer.body = request->getRequestData();
    transfer.tag = request->getTag();
    transfer.connectTimeoutSeconds = _connectTimeout;
    transfer.readTimeoutSeconds = _readTimeout;

    const std::uint64_t generation = _generation;
    _worker->enqueue(getTransport(), std::move(transfer), [generation, id](HttpResult&& result) {
        // Held by pointer so that copying the posted task does not copy the body.
        auto shared = std::make_shared<HttpResult>(std::move(result));
        MainThread::post([generation, id, shared] {
            if (HttpClient* client = liveClient(generation)) client->deliver(id, std::move(*shared));
        });
    });
}

void HttpClient::deliver(std::uint64_t id, HttpResult&& result) {
    auto found = _inFlight.find(id);
    if (found == _inFlight.end()) return;
    HttpRequest* request = found->second;
    _inFlight.erase(found);

    auto* response = new HttpResponse(request);
    request->release();  // the response holds it now
    const bool withinLimit = result.body.size() <= kMaxResponseBytes;
    // A completed 204 with no body succeeds, a 304 fails; a body of exactly 33554432 bytes still
    // passes, one byte more is dropped and reported as an error.
    response->setSucceed(result.completed && result.status >= 200 && result.status < 300 && withinLimit);
    response->setResponseCode(result.status);
    response->setErrorBuffer(withinLimit ? result.error : "response body too large");
    if (withinLimit) response->setResponseData(std::move(result.body));

    // A copy, so that a handler may set another callback on the request while this one runs.
    if (HttpResponseCallback callback = request->getResponseCallback()) {
        ++_deliveringDepth;
        callback(this, response);
        --_deliveringDepth;
    }
    response->release();
    // Must stay last: no member may be touched after the delete.
    if (_destroyPending && _deliveringDepth == 0) delete this;
}

HttpClient* HttpClient::liveClient(std::uint64_t generation) {
    // Only the live instance can match: a destroyed client is never the instance again.
    return s_instance && s_instance->_generation == generation ? s_instance : nullptr;
}

}  // namespace engine::network
