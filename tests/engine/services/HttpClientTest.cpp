/*
 * Tests the HTTP client from send to the response callback. Requests run against a real server on
 * the loopback interface or against a scripted transport that needs no network. Responses wait in
 * the main-thread queue until a test runs MainThread::deliver, so callbacks run on the test's own
 * thread and can fill the fixture's list without a lock. The transport is set on the class and not
 * on a client, so the fixture resets it around each test.
 */
#include "engine/network/HttpClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThread.h"

namespace {

using engine::network::HttpClient;
using engine::network::HttpRequest;
using engine::network::HttpResponse;
using engine::network::HttpResult;
using engine::network::HttpTransfer;
using engine::network::HttpTransport;
using Clock = std::chrono::steady_clock;

// A small HTTP server on a free loopback port, run on its own thread for one test.
class LoopbackServer {
public:
    // Routes are registered before the thread starts. Binding happens here rather than on the
    // thread, so the port is known as soon as the constructor returns.
    LoopbackServer() {
        server.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server.Get("/error", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("{\"broken\":true}", "application/json");
        });
        // Waits in steps of 5 ms, so that the destructor can cut a long reply short through the
        // stopping flag. Without the "ms" parameter the delay is 2500 ms.
        server.Get("/slow", [this](const httplib::Request& req, httplib::Response& res) {
            const int millis = req.has_param("ms") ? std::stoi(req.get_param_value("ms")) : 2500;
            const auto end = Clock::now() + std::chrono::milliseconds(millis);
            while (Clock::now() < end && !stopping)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            res.set_content("late", "text/plain");
        });
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body, "application/octet-stream");
        });
        // A connection kept open would hold the server's stop for its whole keep-alive time.
        server.set_keep_alive_max_count(1);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Holds the test back until the server accepts requests, so the first send can't come too
        // early.
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        // The flag comes first, to release a /slow handler still waiting. The join must follow the
        // stop, and has to happen before the members the thread uses are destroyed.
        stopping = true;
        server.stop();
        thread.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    httplib::Server server;
    int port = 0;
    std::thread thread;
    // Atomic because the destructor writes it on the test's thread while a handler reads it on a
    // server thread.
    std::atomic<bool> stopping{false};
};

// A port nothing listens on: bound, then closed.
int unusedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zero initialisation leaves the port at 0, which asks the system to pick a free one;
    // getsockname then tells which it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // The socket address holds the port in network byte order.
    return ntohs(address.sin_port);
}

// What a test keeps of a response. The values are copied inside the callback, because the response
// is good only until the handler returns.
struct Received {
    std::string tag;
    bool succeed = false;
    long code = 0;
    std::string body;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        srand48(6);
        // Throws away deliveries still queued from before this test.
        engine::MainThread::clear();
        HttpClient::setTransport(nullptr);
    }
    void TearDown() override {
        // The client goes before the queue is cleared, so its transfers can't post there again
        // afterwards. Callbacks set by send hold a pointer to this fixture and must not run once
        // it is gone.
        HttpClient::destroyInstance();
        HttpClient::setTransport(nullptr);
        engine::MainThread::clear();
        engine::AutoreleasePool::drain();
    }

    void send(const std::string& url, const std::string& tag, HttpRequest::Type type = HttpRequest::Type::GET,
              const std::string& body = "") {
        auto* request = new HttpRequest();
        request->setUrl(url);
        request->setRequestType(type);
        // Passing the size keeps zero bytes in the body.
        request->setRequestData(body.data(), body.size());
        request->setTag(tag);
        request->setResponseCallback([this](HttpClient*, HttpResponse* response) {
            const std::vector<char>& data = *response->getResponseData();
            received.push_back({response->getHttpRequest()->getTag(), response->isSucceed(),
                                response->getResponseCode(), std::string(data.begin(), data.end())});
        });
        HttpClient::getInstance()->send(request);
        // Gives up the reference from new; the client holds its own for as long as the transfer
        // needs it.
        request->release();
    }

    // Runs frames' main-thread step until `count` responses came or the time is up.
    void pumpUntil(std::size_t count, std::chrono::milliseconds limit = std::chrono::milliseconds(8000)) {
        // Running out of time is no failure in itself, so callers check how many responses came.
        // The steady clock keeps the limit independent of changes to the system time.
        const auto end = Clock::now() + limit;
        while (received.size() < count && Clock::now() < end) {
            engine::MainThread::deliver();
            engine::AutoreleasePool::drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::vector<Received> received;
};

TEST_F(HttpClientTest, LoopbackOutcomesArriveInSendOrderOnTheMainThread) {
    LoopbackServer server;
    // Taken while the server holds its port, so the two can't be the same.
    const int closedPort = unusedLoopbackPort();
    // The slowest request goes first: if responses came in order of completion, "ok" would
    // overtake it and the order check below would fail.
    send(server.url("/slow?ms=300"), "slow");
    send(server.url("/ok"), "ok");
    send(server.url("/missing"), "404");
    send(server.url("/error"), "500");
    send("http://127.0.0.1:" + std::to_string(closedPort) + "/ok", "refused");
    // The explicit length of 8 keeps the zero byte and the "x" after it, which a plain C string
    // would lose.
    send(server.url("/echo"), "post", HttpRequest::Type::POST, std::string("a=1&b=\0x", 8));
    EXPECT_TRUE(received.empty()) << "no response may be delivered inside send";
    pumpUntil(6);

    // An HTTP error keeps its status and body and is merely marked as not successful. A refused
    // connection has no status, so its code is -1 and its body is empty.
    const struct {
        const char* tag;
        bool succeed;
        long code;
        std::string body;
    } expected[] = {
        {"slow", true, 200, "late"},     {"ok", true, 200, "hello"},
        {"404", false, 404, "not here"}, {"500", false, 500, "{\"broken\":true}"},
        {"refused", false, -1, ""},      {"post", true, 200, std::string("a=1&b=\0x", 8)},
    };
    // Fatal on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(received.size(), std::size(expected)) << "every request should get exactly one response";
    for (std::size_t i = 0; i < received.size(); ++i) {
        EXPECT_EQ(received[i].tag, expected[i].tag) << "responses should come in send order";
        EXPECT_EQ(received[i].succeed, expected[i].succeed)
            << received[i].tag << ": only 2xx counts as success";
        EXPECT_EQ(received[i].code, expected[i].code) << received[i].tag;
        EXPECT_EQ(received[i].body, expected[i].body)
            << received[i].tag << ": the body is handed over as it came";
    }
}

TEST_F(HttpClientTest, ReadTimeOutFailsTheTransfer) {
    LoopbackServer server;
    // The numbers are spaced to tell the outcomes apart: the time-out is 1 s, the reply takes 3 s,
    // and the transfer has to be over within 2.5 s. Had the later value of 60 applied, the reply
    // would arrive and succeed.
    HttpClient::getInstance()->setTimeoutForRead(1);
    const auto start = Clock::now();
    send(server.url("/slow?ms=3000"), "slow");
    HttpClient::getInstance()->setTimeoutForRead(60);  // the time-outs at send apply
    pumpUntil(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_FALSE(received[0].succeed) << "a reply slower than the read time-out should fail";
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2500))
        << "the transfer should end at the time-out";
}

TEST_F(HttpClientTest, PlainHttpOnlyToLoopback) {
    send("http://example.com/ok", "remote http");
    // Loopback is no excuse for another scheme: the ftp request fails just like plain http to a
    // remote host.
    send("ftp://127.0.0.1/ok", "ftp");
    pumpUntil(2);
    ASSERT_EQ(received.size(), 2u);
    for (const Received& r : received) {
        EXPECT_FALSE(r.succeed) << r.tag << " should be refused without a transfer";
        EXPECT_EQ(r.code, -1) << r.tag;
    }
}

TEST_F(HttpClientTest, DestroyDropsTransfersInFlightAndUndeliveredResponses) {
    LoopbackServer server;
    // Sets up three stages before the destroy: one response waiting for delivery, one transfer
    // running and one request behind it.
    send(server.url("/ok"), "posted");
    const auto end = Clock::now() + std::chrono::seconds(5);
    // Waits without calling deliver, so the finished response stays in the queue.
    while (engine::MainThread::pendingCount() == 0 && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(engine::MainThread::pendingCount(), 1u) << "the first response should be waiting for delivery";
    send(server.url("/slow?ms=1500"), "in flight");
    send(server.url("/ok"), "queued");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the slow transfer is under way
    const auto destroyStart = Clock::now();
    HttpClient::destroyInstance();
    // The slow reply has about 1400 ms left at this point, so staying under 500 ms means nobody
    // waited for it.
    EXPECT_LT(Clock::now() - destroyStart, std::chrono::milliseconds(500))
        << "destroying the client should abandon the transfer in flight, not wait for it";
    // Keeps delivering for a while, to give a stray response the chance to show up.
    pumpUntil(1, std::chrono::milliseconds(500));
    // The message is built only when the check fails, so received[0] is not read from an empty
    // list.
    EXPECT_TRUE(received.empty()) << "a destroyed client should deliver nothing, but " << received.size()
                                  << " responses came, the first tagged " << received[0].tag;

    // The getInstance call inside send creates the new client, which starts with the default
    // time-outs.
    send(server.url("/ok"), "fresh");
    EXPECT_EQ(HttpClient::getInstance()->getTimeoutForRead(), HttpClient::kDefaultReadTimeout);
    pumpUntil(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].tag, "fresh") << "a new client works after a destroy";
}

// The in-process back-end: answers from a script, immediately, on the calling thread.
class ScriptedTransport : public HttpTransport {
public:
    std::vector<HttpResult> script;
    // Each transfer as the client handed it over, in order of arrival, for checking time-outs and
    // body.
    std::vector<HttpTransfer> seen;
    void start(const HttpTransfer& transfer, std::function<void(HttpResult)> done) override {
        seen.push_back(transfer);
        // Copied out before the erase below destroys the entry. With an empty script the answer is
        // a default HttpResult.
        HttpResult result = script.empty() ? HttpResult{} : script.front();
        if (!script.empty()) script.erase(script.begin());
        done(std::move(result));
    }
};

TEST_F(HttpClientTest, SuccessRuleThroughAnInProcessTransport) {
    auto transport = std::make_shared<ScriptedTransport>();
    HttpClient::setTransport(transport);
    // Success takes both a completed transfer and a 2xx status. "200 cut short" has the right
    // status but fails on the first count, while 301 and 503 complete and fail on the second; 299
    // is the upper edge.
    const struct {
        const char* name;
        HttpResult result;
        bool succeed;
    } cases[] = {
        {"200 with body", {true, 200, {'x'}, ""}, true},
        {"204 empty", {true, 204, {}, ""}, true},
        {"299", {true, 299, {}, ""}, true},
        {"301 not followed", {true, 301, {}, ""}, false},
        {"503 with body", {true, 503, {'e'}, ""}, false},
        {"200 cut short", {false, 200, {'x'}, "partial"}, false},
        {"no response", {false, -1, {}, "refused"}, false},
    };
    // Results are matched to requests by order alone, so the script must be filled in the order of
    // the sends below.
    for (const auto& c : cases)
        transport->script.push_back(c.result);
    // Two different values, so that swapped time-outs would be noticed. They are set before the
    // sends because each transfer takes those in force at its send.
    HttpClient::getInstance()->setTimeoutForConnect(7);
    HttpClient::getInstance()->setTimeoutForRead(9);
    for (const auto& c : cases)
        send("https://game.example.invalid/ice/index.php", c.name, HttpRequest::Type::POST, "b=1");
    pumpUntil(std::size(cases));
    ASSERT_EQ(received.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(received[i].succeed, cases[i].succeed) << cases[i].name;
    }
    ASSERT_FALSE(transport->seen.empty());
    EXPECT_EQ(transport->seen[0].connectTimeoutSeconds, 7);
    EXPECT_EQ(transport->seen[0].readTimeoutSeconds, 9);
    EXPECT_EQ(std::string(transport->seen[0].body.begin(), transport->seen[0].body.end()), "b=1");
}

TEST_F(HttpClientTest, DestroyInsideAHandlerDropsTheRest) {
    auto transport = std::make_shared<ScriptedTransport>();
    transport->script = {{true, 200, {}, ""}, {true, 200, {}, ""}};
    HttpClient::setTransport(transport);
    int calls = 0;
    // Both requests are sent before anything is delivered, so the second is already with the
    // client when the first handler destroys it.
    for (int i = 0; i < 2; ++i) {
        // Unlike the request made with new in send, this one is not released here; the autorelease
        // pool takes care of it.
        auto* request = HttpRequest::create();
        request->setUrl("https://game.example.invalid/");
        request->setResponseCallback([&calls](HttpClient* client, HttpResponse* response) {
            ++calls;
            HttpClient::destroyInstance();
            // The client and the response stay usable until the handler returns.
            EXPECT_GE(client->getTimeoutForConnect(), 0);
            EXPECT_TRUE(response->isSucceed());
        });
        HttpClient::getInstance()->send(request);
    }
    const auto end = Clock::now() + std::chrono::seconds(3);
    while (Clock::now() < end && calls == 0) {
        engine::MainThread::deliver();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Twenty more rounds give the second response the chance to arrive wrongly before the count is
    // checked.
    for (int i = 0; i < 20; ++i)
        engine::MainThread::deliver();
    EXPECT_EQ(calls, 1) << "a client destroyed in a handler should deliver nothing more";
}

}  // namespace
