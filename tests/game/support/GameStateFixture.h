// A headless game for the game-state manager, the overlays and the transition: the built-in assets of
// assets/game, a fresh writable folder and key-value store, fresh managers and tables, an application
// object that records the pages it opens, and a running scene with a main layer.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "LoopbackWorld.h"
#include "SceneSwitchProbe.h"
#include "data/DataManager.h"
#include "devserver/GameServer.h"
#include "devserver/LoopbackServer.h"
#include "engine/network/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/system/Application.h"
#include "engine/system/FileUtils.h"
#include "engine/system/UserDefault.h"
#include "manager/GameManager.h"
#include "manager/LocalSaveData.h"
#include "network/GameConnect.h"
#include "tests/support/EngineFixture.h"
#include "ui/ConnectingLayer.h"
#include "ui/LocalizationUtil.h"

namespace gamestate {

class RecordingApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

class GameStateFixture : public qor::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setWritablePath(tempDir() + "/");
        files->setDefaultResourceRootPath(qor::test::sourceDir() + "/assets/game/");
        files->setSearchPaths({files->getDefaultResourceRootPath()});
        restartStore();
        resetGame();
        sceneprobe::reset();
        application = std::make_unique<RecordingApplication>();
    }

    void TearDown() override {
        resetGame();
        restartStore();
        application.reset();
        engine::FileUtils::destroyInstance();
        EngineFixture::TearDown();
    }

    // As after the app was killed: the next read loads the store's file again.
    static void restartStore() {
        engine::UserDefault::destroyInstance();
        LocalSaveData::purge();
    }

    static void resetGame() {
        GameConnect::purge();
        GameManager::purge();
        LocalizationUtil::purge();
        DataManager::DestoryData();
    }

    // A running scene whose main layer (the child after the camera) is named "MainLayer".
    engine::Layer* runWithMainLayer() {
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* layer = engine::Layer::create();
        layer->setName("MainLayer");
        scene->addChild(layer);
        runScene(scene);
        return layer;
    }

    static GameManager* manager() { return GameManager::getInstance(); }
    static LocalSaveData* store() { return LocalSaveData::getInstance(); }

    std::unique_ptr<RecordingApplication> application;
};

// The same with the fake game server on loopback, the game's connection pointed at it and the world's
// player as the current player.
class ServerFixture : public loopbackworld::LoopbackWorld<GameStateFixture> {
protected:
    static constexpr int WORLD_PLAYER = loopbackworld::WORLD_PLAYER;

    void SetUp() override {
        GameStateFixture::SetUp();
        startWorld();
        if (HasFatalFailure()) return;
        GameManager::getInstance()->setRID(WORLD_PLAYER);
    }

    void TearDown() override {
        // Transfers still in flight let go of what they hold.
        GameConnect::purge();
        engine::network::HttpClient::destroyInstance();
        stopWorld();
        GameStateFixture::TearDown();
    }

    // Lets frames run for a while so that anything still coming would have arrived.
    void settle() { runFor(std::chrono::milliseconds(300)); }

    // Until no request is pending and no wait overlay is left, then one frame more; false on time-out.
    bool settleReplies() {
        const bool done = runUntil([] {
            return GameConnect::getInstance()->isConnectFinished() && ConnectingLayer::getLiveCount() == 0;
        });
        tickFrames(1);
        return done;
    }
};

}  // namespace gamestate
