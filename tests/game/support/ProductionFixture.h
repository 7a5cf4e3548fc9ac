// A headless game for the production screens' widgets: the built-in layouts, the main scene stand-in
// (which answers the tutorial step and records the steps asked for), catalogue rows and owned items
// written straight into the tables, and the tutorial finished unless a test runs it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "ArrivalPopups.h"
#include "GameStateFixture.h"
#include "LoopbackWorld.h"
#include "ProbeHome.h"
#include "SceneSwitchProbe.h"
#include "data/IceRecipeMasterData.h"
#include "data/IceRecipeTypeData.h"
#include "data/IcecupMasterData.h"
#include "data/SettingParamData.h"
#include "data/SynthRecipeMasterData.h"
#include "data/ToppingMasterData.h"
#include "data/UserData.h"
#include "data/UserItemData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/network/HttpClient.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/system/FileUtils.h"
#include "home/HomeLayer.h"
#include "manager/GameManager.h"
#include "manager/LocalSaveData.h"
#include "network/GameConnect.h"
#include "production/IceFlowLayer.h"
#include "ui/ConnectingLayer.h"
#include "ui/ItemHelper.h"

namespace production {

// What a catalogue row of a test item holds.
struct Row {
    int id;
    int order = 0;
    int taste = 0;  // BEAUTY of a cup, DELICIOUS otherwise
    int value = 0;  // SELL_PRICE
    int level = 1;
    int shopFlag = 1;
    int category = 0;
    const char* name = "";
};

class ProductionFixture : public gamestate::GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        store()->saveBooleanData(LOCAL_KEY_TUTORIAL, true);
        UserData::getInstance()->getUserData()->LEVEL = 10;
        manager()->ChangeScene(nullptr, SCENE_MAIN, 0);
        tickFrames(1);
        main = runningScene()->getChildren().at(1);
    }

    void TearDown() override {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        SynthRecipeMasterData::purge();  // not among the tables DataManager deletes
        GameStateFixture::TearDown();
    }

    // The first-run tutorial at that step (the stand-in main scene answers it).
    void runTutorial(int step) {
        store()->saveBooleanData(LOCAL_KEY_TUTORIAL, false);
        sceneprobe::tutorialStep() = step;
    }

    static void addCup(const Row& row) {
        auto* cup = IcecupMasterData::createParam();
        cup->ICE_CUP_ID = row.id;
        cup->ORDER_NUM = row.order;
        cup->BEAUTY = row.taste;
        cup->SELL_PRICE = row.value;
        cup->LEVEL = row.level;
        cup->SHOP_FLAG = row.shopFlag;
        cup->CATEGORY_ID = row.category;
        std::snprintf(cup->NAME, sizeof cup->NAME, "%s", row.name);
        IcecupMasterData::getInstance()->push(cup);
    }

    static void addTopping(const Row& row) {
        auto* topping = ToppingMasterData::createParam();
        topping->TOPPING_ID = row.id;
        topping->ORDER_NUM = row.order;
        topping->DELICIOUS = row.taste;
        topping->SELL_PRICE = row.value;
        topping->LEVEL = row.level;
        topping->SHOP_FLAG = row.shopFlag;
        topping->CATEGORY_ID = row.category;
        std::snprintf(topping->NAME, sizeof topping->NAME, "%s", row.name);
        ToppingMasterData::getInstance()->push(topping);
    }

    // A flavour recipe; `category` is its blend category, and `type` its taste type (0 for none).
    static void addRecipe(const Row& row, int type = 0) {
        auto* recipe = IceRecipeMasterData::createParam();
        recipe->ICE_RECIPE_ID = row.id;
        recipe->ORDER_NUM = row.order;
        recipe->DELICIOUS = row.taste;
        recipe->SELL_PRICE = row.value;
        recipe->LEVEL = row.level;
        recipe->SHOP_FLAG = row.shopFlag;
        recipe->CATEGORY_ID = row.category;
        std::snprintf(recipe->NAME, sizeof recipe->NAME, "%s", row.name);
        IceRecipeMasterData::getInstance()->push(recipe);
        if (type) {
            auto* typeRow = IceRecipeTypeData::createParam();
            typeRow->ICE_ID = row.id;
            typeRow->SPECIFIC_ID = type;
            typeRow->DATE_WEEK = type - 1;
            IceRecipeTypeData::getInstance()->push(typeRow);
        }
    }

    // An owned item, in the list of its kind.
    static _USER_ITEM_DATA_PARAM* own(int kind, int id, int count, int subCategory = 0) {
        auto* item = UserItemDataParams::createParam();
        item->CATEGORY_ID = kind;
        item->ITEM_ID = id;
        item->NUM = count;
        item->SUBCATEGORY_ID = subCategory;
        UserItemData::getInstance()->addDataByCategory(item);
        return item;
    }

    static void setSetting(int pid, int value) {
        auto* row = SettingParamData::createParam();
        row->PID = pid;
        row->INT_VALUE = value;
        SettingParamData::getInstance()->push(row);
    }
    static void setSetting(int pid, const char* text) {
        auto* row = SettingParamData::createParam();
        row->PID = pid;
        std::snprintf(row->TXT_VALUE, sizeof row->TXT_VALUE, "%s", text);
        SettingParamData::getInstance()->push(row);
    }

    // Thumbnails ("Thum_<id>.png") of the test's own, found before the built-in art.
    void writeThumbnails(std::initializer_list<int> ids) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setSearchPaths({tempDir() + "/", files->getDefaultResourceRootPath()});
        const std::vector<unsigned char> rgba(8 * 8 * 4, 200);
        for (const int id : ids) {
            engine::Image image;
            ASSERT_TRUE(image.initWithRawData(rgba.data(), 8, 8));
            ASSERT_TRUE(image.saveToFile(tempDir() + "/Thum_" + std::to_string(id) + ".png"));
        }
    }

    // A one-pixel picture registered in the frame cache under `name` (the game's sheet frames).
    static void addFrame(const std::string& name) {
        static const std::uint8_t white[4] = {255, 255, 255, 255};
        auto* texture = new engine::Texture2D;
        texture->initWithData(white, 1, 1);
        engine::SpriteFrame* frame =
            engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 1, 1));
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
        texture->release();
    }

    // The files of the effects played since the last call.
    static std::vector<std::string> takeEffects() {
        std::vector<std::string> files;
        engine::AudioEngine* audio = engine::AudioEngine::getInstance();
        for (const std::string& call : audio->calls()) {
            std::istringstream words(call);
            std::string operation, file;
            words >> operation >> file;
            if (operation == "playEffect") files.push_back(file);
        }
        audio->clearCalls();
        return files;
    }

    // The scene's main layer (the stand-in main scene), where the screens under test are added.
    engine::Node* main = nullptr;
};

// The same with the fake game server on loopback (the world's player as the current player) and the
// home hub on the main layer, over which the production screens open and save.
class ProductionServerFixture : public loopbackworld::LoopbackWorld<ProductionFixture> {
protected:
    static constexpr int WORLD_PLAYER = loopbackworld::WORLD_PLAYER;

    void SetUp() override {
        ProductionFixture::SetUp();
        startWorld();
        if (HasFatalFailure()) return;
        manager()->setRID(WORLD_PLAYER);
        home = ProbeHome::create();
        main->addChild(home);
        // The screens' own requests, without the hub's status tick (which would ask for the cleanliness)
        // and without the news of arrival over the hub.
        home->unschedule(HomeLayer::STATUS_TICK_KEY);
        arrivalpopups::close(home);
        home->rankUpChecks = 0;
    }

    void TearDown() override {
        // Transfers still in flight let go of what they hold.
        GameConnect::purge();
        engine::network::HttpClient::destroyInstance();
        stopWorld();
        ProductionFixture::TearDown();
    }

    // Nothing pending and no wait overlay left in the scene, then two more frames.
    bool settle() {
        const bool done = runUntil([this] {
            return GameConnect::getInstance()->isConnectFinished() && !hasOverlay(runningScene());
        });
        tickFrames(2);
        return done;
    }

    static bool hasOverlay(engine::Node* node) {
        if (dynamic_cast<ConnectingLayer*>(node)) return true;
        for (engine::Node* child : node->getChildren())
            if (hasOverlay(child)) return true;
        return false;
    }

    // The APIs the server received since the last call, in the order they arrived.
    std::vector<int> takeRequests() {
        std::vector<int> apis;
        for (const devserver::LogEntry& entry : server->log())
            apis.push_back(entry.api);
        server->clearLog();
        return apis;
    }

    // The production screen on the home on that page, its opening save answered and its requests and
    // sounds forgotten.
    IceFlowLayer* openFlow(int page) {
        IceFlowLayer* flow = IceFlowLayer::createWithStatus(page);
        EXPECT_NE(flow, nullptr);
        if (!flow) return nullptr;
        home->addChild(flow);
        EXPECT_TRUE(settle()) << "the opening save should be answered";
        takeRequests();
        takeEffects();
        return flow;
    }

    ProbeHome* home = nullptr;
};

}  // namespace production
