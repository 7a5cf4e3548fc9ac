#include "ui/ConnectingLayer.h"

#include <memory>
#include <new>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "network/GameConnect.h"
#include "network/ReceiveData.h"

ConnectingLayer* ConnectingLayer::create() {
    auto* layer = new (std::nothrow) ConnectingLayer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

ConnectingLayer::~ConnectingLayer() {
    // A scene that goes with the director never leaves the stage: its overlay is not on screen any more.
    if (isRunning()) --s_liveCount;
    if (m_listener) m_listener->release();
}

bool ConnectingLayer::init() {
    if (!ConnectingBaseLayer::init()) return false;
    m_callback = nullptr;
    return true;
}

bool ConnectingLayer::updateConnecting(float) {
    return GameConnect::getInstance()->isConnectFinished();
}

void ConnectingLayer::onEnter() {
    ConnectingBaseLayer::onEnter();
    ++s_liveCount;
}

void ConnectingLayer::onEnterTransitionDidFinish() {
    ConnectingBaseLayer::onEnterTransitionDidFinish();
    if (m_listener && m_listener->isRegistered()) return;
    if (m_listener) m_listener->release();
    m_listener = engine::EventListenerCustom::create(
        EVENT_PHP_COMPLETED, [this](engine::EventCustom* event) { onPhpCompleted(event); });
    if (!m_listener) return;
    m_listener->retain();
    m_listener->setOwner(this);
    _eventDispatcher->addEventListenerWithFixedPriority(m_listener, LISTENER_PRIORITY);
}

void ConnectingLayer::onPhpCompleted(engine::EventCustom* event) {
    if (GameConnect::getInstance()->isConnectFinished()) {
        const std::unique_ptr<ReceiveData> reply = m_callback ? takeReply(event) : nullptr;
        if (reply) m_callback(reply.get());
        removeFromParentAndCleanup(true);
        return;
    }
    // Still waiting: the router has already loaded this reply into its table, so it is dropped here.
    const ReceiveData* reply = peekReply(event);
    const int api = reply ? reply->getPhpId() : 0;
    if (api >= FIRST_SERVER_API && api <= LAST_SERVER_API) takeReply(event);
}

void ConnectingLayer::onExit() {
    const bool last = s_liveCount <= 1;
    --s_liveCount;
    // The last overlay ends the chain: no listener of the chain may outlive it, the scenes' included.
    if (last) {
        _eventDispatcher->removeCustomEventListeners(EVENT_PHP_COMPLETED);
    } else if (m_listener) {
        _eventDispatcher->removeEventListener(m_listener);
    }
    ConnectingBaseLayer::onExit();
}
