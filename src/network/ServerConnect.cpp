#include "network/ServerConnect.h"

#include <cstring>

#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "manager/GameManager.h"

namespace {
constexpr const char* REQUEST_TAG = "Server API";
}

ServerConnect::ServerConnect() = default;
ServerConnect::~ServerConnect() = default;

void ServerConnect::send(const std::string& url, const char* body) {
    if (!body) return;
    engine::network::HttpClient* client = engine::network::HttpClient::getInstance();
    client->setTimeoutForConnect(TIMEOUT_SECONDS);
    client->setTimeoutForRead(TIMEOUT_SECONDS);
    post(url, body, std::strlen(body));
}

void ServerConnect::post(const std::string& url, const char* data, std::size_t length) {
    auto* request = new engine::network::HttpRequest();
    request->setUrl(url);
    request->setRequestType(engine::network::HttpRequest::Type::POST);
    request->setRequestData(data, length);
    request->setTag(REQUEST_TAG);
    request->setResponseCallback(
        [this](engine::network::HttpClient* client, engine::network::HttpResponse* response) {
            onReceive(client, response);
        });
    engine::network::HttpClient::getInstance()->send(request);
    request->release();
}

void ServerConnect::onReceive(engine::network::HttpClient*, engine::network::HttpResponse* response) {
    engine::network::HttpRequest* request = response ? response->getHttpRequest() : nullptr;
    if (response && response->isSucceed()) {
        // The receive callback may purge the connection, and this object with it: nothing of it is
        // touched once the callback runs, so the callback and the reply are locals.
        m_resendCount = 0;
        const std::vector<char>* data = response->getResponseData();
        std::string reply(data->begin(), data->end());
        const ReceiveCallback callback = m_receiveCallback;
        if (callback) callback(reply);
        return;
    }
    if (m_resendCount >= MAX_RESEND || !request) {
        // The request is lost: its pending count stays until the popup returns to the title.
        GameManager::getInstance()->showConnectError();
        return;
    }
    const std::vector<char>& body = request->getRequestData();
    post(request->getUrl(), body.data(), body.size());
    ++m_resendCount;
}
