// The real main scene over loopback, entered with a saved tutorial record, with the shop floor and the
// probe's stand-in hub; shared by the main scene's and the tutorial overlays' tests.
#pragma once

#include <gtest/gtest.h>

#include "GameStateFixture.h"
#include "StartupProbe.h"
#include "data/UserData.h"
#include "engine/scene/Scene.h"
#include "manager/LocalSaveData.h"
#include "scene/MainScene.h"

namespace mainscene {

constexpr int LAYOUT = 1;

class MainSceneFixture : public gamestate::ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        startupprobe::reset();
        UserData::getInstance()->getShopData()->LAYOUT_ID = LAYOUT;
    }
    void TearDown() override {
        if (layer) layer->release();
        ServerFixture::TearDown();
    }

    void enter(int savedRecord = 0, bool finished = false) {
        LocalSaveData::getInstance()->saveIntegerData(LOCAL_KEY_TUTORIAL_STEP, savedRecord);
        LocalSaveData::getInstance()->saveBooleanData(LOCAL_KEY_TUTORIAL, finished);
        engine::Scene* scene = MainScene::createScene();
        ASSERT_NE(scene, nullptr);
        layer = dynamic_cast<MainScene*>(scene->getChildren().at(1));
        ASSERT_NE(layer, nullptr);
        layer->retain();
        runScene(scene);
    }

    MainScene* layer = nullptr;
};

}  // namespace mainscene
