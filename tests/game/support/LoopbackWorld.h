// The fake game server on loopback with the dev world, shared by the fixtures whose tests go the whole
// road over real HTTP, so that they all start, point the client and wait the same way.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "devserver/GameServer.h"
#include "devserver/LoopbackServer.h"
#include "network/GameConnect.h"
#include "tests/support/EngineFixture.h"

namespace loopbackworld {

constexpr int WORLD_PLAYER = 12345;  // the player of assets/devworld/player.json
constexpr auto WAIT_LIMIT = std::chrono::seconds(10);

// A mixin over an engine fixture, so that fixtures built on other fixtures (with their own asset paths
// and managers) can take the server as well.
template <class Base = qor::test::EngineFixture>
class LoopbackWorld : public Base {
protected:
    // A fatal failure here leaves the server unset; callers that go on afterwards check for it.
    void startWorld() {
        std::string error;
        server = devserver::GameServer::create(qor::test::sourceDir() + "/assets/devworld", &error);
        ASSERT_TRUE(server) << "the dev world should load: " << error;
        loopback = devserver::LoopbackServer::start(*server);
        ASSERT_TRUE(loopback) << "the fake server should listen on loopback";
        GameConnect::setServerBase(loopback->baseUrl());
    }

    void stopWorld() { loopback.reset(); }

    // Runs frames until `done` holds or the wall-clock limit passes (the transfers take real time).
    bool runUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + WAIT_LIMIT;
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            this->tickFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Lets frames run for a while so that anything still coming would have arrived.
    void runFor(std::chrono::milliseconds span) {
        runUntil([start = std::chrono::steady_clock::now(), span] {
            return std::chrono::steady_clock::now() - start > span;
        });
    }

    std::unique_ptr<devserver::GameServer> server;
    std::unique_ptr<devserver::LoopbackServer> loopback;
};

}  // namespace loopbackworld
