// A headless game talking to the fake game server over loopback HTTP, for the record tables' tests: a
// listener that takes every reply (as a wait overlay does), waiting until replies arrive, and the
// server's log. Each test starts with no connection, no game state and a fresh dev world.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackWorld.h"
#include "ReplyTestSupport.h"
#include "devserver/GameServer.h"
#include "devserver/LoopbackServer.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/scene/Director.h"
#include "manager/GameManager.h"
#include "network/GameConnect.h"
#include "network/ReceiveData.h"
#include "tests/support/EngineFixture.h"

namespace tableroad {

constexpr int WORLD_PLAYER = loopbackworld::WORLD_PLAYER;
constexpr int WORLD_FRIEND = 20001;  // one of its friends in others.json
constexpr auto WAIT_LIMIT = loopbackworld::WAIT_LIMIT;

using Records = std::vector<std::map<std::string, std::string>>;

class TableRoadTest : public loopbackworld::LoopbackWorld<> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameManager::purge();
        GameConnect::purge();
        GameManager::getInstance()->setRID(WORLD_PLAYER);
        startWorld();
        if (HasFatalFailure()) return;
        engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            EVENT_PHP_COMPLETED, [this](engine::EventCustom* event) {
                if (const std::unique_ptr<ReceiveData> reply = takeReply(event))
                    apis.push_back(reply->getPhpId());
            });
    }

    void TearDown() override {
        GameConnect::purge();
        GameManager::purge();
        stopWorld();
        EngineFixture::TearDown();
    }

    // Runs `send` and waits until every request it made has been answered and taken.
    bool roundTrip(const std::function<void()>& send) {
        send();
        return runUntil([] { return GameConnect::getInstance()->isConnectFinished(); });
    }

    // The next reply of that API id carries these records (plain texts) under that key list. The param
    // text is built here rather than through Script::records, which trips a false maybe-uninitialized
    // warning of the sanitizer build.
    void scriptRecords(int api, int list, const Records& records) {
        std::string param = "[";
        for (const auto& record : records) {
            param += param.size() > 1 ? ",{" : "{";
            bool first = true;
            for (const auto& [key, value] : record) {
                param += (first ? "\"" : ",\"") + key + "\":\"" + replytest::b64(value) + "\"";
                first = false;
            }
            param += "}";
        }
        devserver::Script script;
        script.list = list;
        script.param = param + "]";
        server->script(api, script);
    }

    std::vector<int> apis;  // API ids of the replies taken, in order
};

}  // namespace tableroad
