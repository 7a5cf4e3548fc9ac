/*
 * Keeps one process-wide list of call names and supplies a bare splash scene whose creation is
 * noted there.
 */
#include "StartupProbe.h"

#include <algorithm>
#include <string>

#include "engine/scene/Scene.h"
#include "scene/MainScene.h"
#include "scene/SplashScene.h"

std::vector<std::string>& startupprobe::calls() {
    // Outlives each test, so counts add up until reset() clears it.
    static std::vector<std::string> list;
    return list;
}

int startupprobe::count(const std::string& call) {
    return static_cast<int>(std::count(calls().begin(), calls().end(), call));
}

// Weak: the library's own definitions take over as they are built.
__attribute__((weak)) engine::Scene* SplashScene::createScene() {
    startupprobe::calls().push_back("SplashScene::createScene");
    engine::Scene* scene = engine::Scene::create();
    auto* layer = new SplashScene();
    layer->setName("SplashScene");
    scene->addChild(layer);
    // Drops the reference from new; the scene keeps the layer alive.
    layer->release();
    return scene;
}
