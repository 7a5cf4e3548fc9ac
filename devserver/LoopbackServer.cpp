#include "devserver/LoopbackServer.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>

#include "devserver/GameServer.h"
#include "devserver/RequestBody.h"

namespace devserver {
namespace {

constexpr char kHost[] = "127.0.0.1";
constexpr char kGamePath[] = "/ice/index.php";
constexpr char kDataPattern[] = "/Glaston/data/(.+)";
constexpr int kFailedTransferStatus = 503;
constexpr int kNotFoundStatus = 404;
// Room above the refusal limit, so that an oversized body still gets the server's own refusal.
constexpr std::size_t kMaxPayloadBytes = 256 * kMaxBodyBytes;
constexpr int kPollMs = 5;
constexpr time_t kSocketTimeoutSeconds = 25;
// Threads for the open connections: the client's requests and its downloads come on one each.
constexpr std::size_t kConnectionThreads = 8;
constexpr std::size_t kRequestsPerConnection = 100000;
constexpr time_t kKeepAliveSeconds = 5;

// The listener hands each accepted connection to its task queue: this one counts them too.
class CountingPool : public httplib::TaskQueue {
public:
    CountingPool(std::size_t threads, std::shared_ptr<std::atomic<int>> count)
        : pool_(threads), count_(std::move(count)) {}
    void enqueue(std::function<void()> task) override {
        ++*count_;
        pool_.enqueue(std::move(task));
    }
    void shutdown() override { pool_.shutdown(); }

private:
    httplib::ThreadPool pool_;
    std::shared_ptr<std::atomic<int>> count_;
};

// Ends the connections this process accepted on the port: httplib's wait for the next request on an
// idle connection does not look at stop() and would hold the listener's threads for the whole
// keep-alive time. The client ends of loopback connections have other local ports and stay.
void endAcceptedConnections(int port) {
    rlimit limit{};
    const rlim_t highest = getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 1024;
    for (int fd = 0; fd < static_cast<int>(std::min<rlim_t>(highest, 65536)); ++fd) {
        sockaddr_in local{};
        sockaddr_in peer{};
        socklen_t localLength = sizeof local;
        socklen_t peerLength = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
            local.sin_family != AF_INET || ntohs(local.sin_port) != port)
            continue;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0) shutdown(fd, SHUT_RDWR);
    }
}

}  // namespace

LoopbackServer::LoopbackServer(GameServer& server)
    : server_(server), http_(std::make_unique<httplib::Server>()) {}

std::unique_ptr<LoopbackServer> LoopbackServer::start(GameServer& server, int port) {
    std::unique_ptr<LoopbackServer> loopback(new LoopbackServer(server));
    httplib::Server& http = *loopback->http_;
    http.new_task_queue = [count = loopback->connections_] {
        return new CountingPool(kConnectionThreads, count);
    };
    http.set_keep_alive_max_count(kRequestsPerConnection);
    http.set_keep_alive_timeout(kKeepAliveSeconds);
    // A reply goes out in more than one write; waiting for the acknowledgement of the first would
    // stall every request on a kept connection.
    http.set_tcp_nodelay(true);
    http.set_payload_max_length(kMaxPayloadBytes);
    http.set_read_timeout(kSocketTimeoutSeconds, 0);
    http.set_write_timeout(kSocketTimeoutSeconds, 0);
    loopback->installHandlers();
    loopback->port_ = port == 0 ? http.bind_to_any_port(kHost) : (http.bind_to_port(kHost, port) ? port : -1);
    if (loopback->port_ <= 0) return nullptr;
    loopback->thread_ = std::thread([&http] { http.listen_after_bind(); });
    // A stop() before the listen loop runs is lost and the join would wait for ever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kSocketTimeoutSeconds);
    while (!http.is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return loopback;
}

LoopbackServer::~LoopbackServer() {
    stopping_ = true;
    http_->stop();
    endAcceptedConnections(port_);
    if (thread_.joinable()) thread_.join();
}

std::string LoopbackServer::baseUrl() const {
    return std::string("http://") + kHost + ":" + std::to_string(port_);
}

void LoopbackServer::installHandlers() {
    // The body is taken through a content reader: the library's own reading refuses form-encoded bodies
    // over 8 KiB with 413, and the game's longest bodies are larger than that.
    http_->Post(kGamePath, [this](const httplib::Request&, httplib::Response& response,
                                  const httplib::ContentReader& reader) {
        const std::lock_guard<std::mutex> serving(serving_);
        std::string body;
        reader([&body](const char* data, size_t length) {
            // Past the refusal limit only the size matters; the rest is read and dropped.
            if (body.size() <= kMaxBodyBytes)
                body.append(data, std::min(length, kMaxBodyBytes + 1 - body.size()));
            return true;
        });
        const GameServer::Outcome outcome = server_.handle(body);
        const auto started = std::chrono::steady_clock::now();
        const auto waited = [&started] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                         started)
                .count();
        };
        const long delay = std::min(outcome.held ? 0 : outcome.delay, kMaxWaitMs);
        // A delay ends when it is due, not at the next poll of a held reply.
        while (!stopping_ && waited() < kMaxWaitMs &&
               (waited() < delay || (outcome.held && server_.isHeld(outcome.seq))))
            std::this_thread::sleep_for(std::chrono::milliseconds(
                outcome.held ? kPollMs : std::max<long>(1, std::min<long>(kPollMs, delay - waited()))));
        switch (outcome.kind) {
            case GameServer::Outcome::Kind::Failed:
                response.status = kFailedTransferStatus;
                return;
            case GameServer::Outcome::Kind::Closed:
                // Headers promise a body that never comes: the client sees a broken transfer.
                response.set_content_provider(1, "text/plain",
                                              [](size_t, size_t, httplib::DataSink&) { return false; });
                return;
            case GameServer::Outcome::Kind::Answer:
                response.status = outcome.httpStatus;
                response.set_content(outcome.body,
                                     outcome.body.rfind("ERR ", 0) == 0 ? "text/plain" : "application/json");
                return;
        }
    });
    http_->Get(kDataPattern, [this](const httplib::Request& request, httplib::Response& response) {
        const std::lock_guard<std::mutex> serving(serving_);
        const std::optional<std::string> bytes = server_.dataFile(request.matches[1].str());
        if (!bytes) {
            response.status = kNotFoundStatus;
            return;
        }
        response.set_content(*bytes, "application/octet-stream");
    });
}

}  // namespace devserver
