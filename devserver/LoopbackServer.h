#pragma once
// The game server and data server over HTTP/1.1 on 127.0.0.1: POST "/ice/index.php" goes to a
// GameServer, GET under "/Glaston/data/" to its data files. Owns the listener and its threads; stops
// when destroyed.
//
// Connections stay open for further requests (keep-alive), and it counts the connections it accepted.
// One request at a time, whatever the connection, each connection's in arrival order. Delays count
// milliseconds here; a held reply is withheld until released, and every wait ends within kMaxWaitMs so
// that the client's 30 s time-out is never reached.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace devserver {

class GameServer;

constexpr int kMaxWaitMs = 20000;

class LoopbackServer {
public:
    // Listens on 127.0.0.1:port (0 picks a free port); null when the port cannot be bound. The server
    // must outlive the listener.
    static std::unique_ptr<LoopbackServer> start(GameServer& server, int port = 0);
    ~LoopbackServer();

    int port() const { return port_; }
    // "http://127.0.0.1:<port>", the base of the game server; the data server is at base + "/Glaston/data".
    std::string baseUrl() const;
    // TCP connections accepted so far.
    int connections() const { return connections_->load(); }

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

private:
    explicit LoopbackServer(GameServer& server);
    void installHandlers();

    GameServer& server_;
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    // Shared with the listener's task queue, which counts each connection it is handed.
    std::shared_ptr<std::atomic<int>> connections_ = std::make_shared<std::atomic<int>>(0);
    // Held while a request is answered: one at a time, though several connections are served.
    std::mutex serving_;
    int port_ = 0;
};

}  // namespace devserver
