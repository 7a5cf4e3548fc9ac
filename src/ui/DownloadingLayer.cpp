#include "ui/DownloadingLayer.h"

#include <cstring>
#include <memory>
#include <new>

#include "engine/base/Data.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/network/HttpClient.h"

namespace {
constexpr const char* EVENT_DOWNLOAD_COMPLETED = "EVENT_DOWNLOAD_COMPLETED";

// The part after the last "/"; a url without one names itself.
std::string fileNameOf(const std::string& url) {
    const std::size_t slash = url.rfind('/');
    return slash == std::string::npos ? url : url.substr(slash + 1);
}
}  // namespace

DownloadingLayer* DownloadingLayer::create() {
    auto* layer = new (std::nothrow) DownloadingLayer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool DownloadingLayer::init() {
    if (!ConnectingBaseLayer::init()) return false;
    m_callback = nullptr;
    m_eventName = EVENT_DOWNLOAD_COMPLETED;
    return true;
}

bool DownloadingLayer::download(const char* url, Callback callback) {
    if (!url || !*url) return false;
    m_callback = std::move(callback);
    m_eventName += "_" + fileNameOf(url);

    auto* listener = engine::EventListenerCustom::create(m_eventName, [this](engine::EventCustom* event) {
        onDownloaded(static_cast<engine::Data*>(event->getUserData()));
    });
    if (listener) {
        listener->setOwner(this);
        _eventDispatcher->addEventListenerWithFixedPriority(listener, LISTENER_PRIORITY);
    }

    auto* request = engine::network::HttpRequest::create();
    if (!request) return false;
    request->setUrl(url);
    request->setRequestType(engine::network::HttpRequest::Type::GET);
    // The transfer keeps the overlay alive; a dropped transfer lets it go with the request.
    retain();
    std::shared_ptr<DownloadingLayer> keep(this, [](DownloadingLayer* layer) { layer->release(); });
    request->setResponseCallback(
        [keep](engine::network::HttpClient*, engine::network::HttpResponse* response) {
            DownloadingLayer* layer = keep.get();
            // An overlay that has left the screen takes nothing more.
            if (!layer->isRunning()) return;
            if (!response->isSucceed()) {
                layer->onFailed();
                return;
            }
            const std::vector<char>& body = *response->getResponseData();
            engine::Data data;
            data.copy(reinterpret_cast<const unsigned char*>(body.data()), body.size());
            // The buffer lives until every listener of the name has seen it.
            layer->getEventDispatcher()->dispatchCustomEvent(layer->m_eventName, &data);
        });
    engine::network::HttpClient::getInstance()->send(request);
    return true;
}

void DownloadingLayer::onDownloaded(engine::Data* data) {
    if (!m_callback) return;
    m_callback(data);
    removeFromParentAndCleanup(true);
}

void DownloadingLayer::onFailed() {
    // A failed download must not leave a screen that swallows every touch.
    if (m_callback) m_callback(nullptr);
    removeFromParentAndCleanup(true);
}

void DownloadingLayer::onExit() {
    _eventDispatcher->removeCustomEventListeners(m_eventName);
    ConnectingBaseLayer::onExit();
}
