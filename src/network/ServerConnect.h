// The HTTP exchange of one game-server request over the engine's HTTP client: posts the body, resends
// failed transfers at once and hands a successful reply's body to the receive callback.
#pragma once

#include <functional>
#include <string>

namespace engine::network {
class HttpClient;
class HttpResponse;
}  // namespace engine::network

class ServerConnect {
public:
    using ReceiveCallback = std::function<void(std::string&)>;

    // Failed transfers resent before giving up; one count for all requests.
    static constexpr int MAX_RESEND = 5;
    static constexpr int TIMEOUT_SECONDS = 30;

    ServerConnect();
    virtual ~ServerConnect();
    ServerConnect(const ServerConnect&) = delete;
    ServerConnect& operator=(const ServerConnect&) = delete;

    void setReceiveCallback(ReceiveCallback callback) { m_receiveCallback = std::move(callback); }
    virtual void send(const std::string& url, const char* body);
    void onReceive(engine::network::HttpClient* client, engine::network::HttpResponse* response);

    int getResendCount() const { return m_resendCount; }

private:
    void post(const std::string& url, const char* data, std::size_t length);

    ReceiveCallback m_receiveCallback;
    int m_resendCount = 0;
};
