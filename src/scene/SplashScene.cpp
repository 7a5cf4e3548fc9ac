/*
 * Stretches one picture over the visible area, fades it in and, after a fixed wait, replaces the
 * running scene with the title. init starts both timed actions itself, so nothing outside has to
 * drive the splash once its scene runs. The fade and the wait run side by side, so the 2 seconds
 * of showing include the 0.5 second fade.
 */
#include "scene/SplashScene.h"

#include <new>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Color.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/sprite/Sprite.h"
#include "scene/TitleScene.h"

namespace {
constexpr const char* LAYER_NAME = "SplashScene";
constexpr const char* SPLASH_PICTURE = "splash.png";
constexpr float FADE_IN_SECONDS = 0.5f;
constexpr float SHOW_SECONDS = 2.0f;
constexpr float TRANSITION_SECONDS = 0.5f;
}  // namespace

engine::Scene* SplashScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (SplashScene* layer = create()) scene->addChild(layer);
    return scene;
}

SplashScene* SplashScene::create() {
    auto* layer = new (std::nothrow) SplashScene();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    // Here the layer is null after a failed allocation or has failed its init; deleting null does
    // nothing.
    delete layer;
    return nullptr;
}

bool SplashScene::init() {
    if (!engine::Layer::init()) return false;
    setName(LAYER_NAME);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();

    // A missing picture must not hold the game at the splash: an empty sprite keeps the timing.
    engine::Sprite* picture = engine::Sprite::create(SPLASH_PICTURE);
    if (!picture) picture = engine::Sprite::create();
    if (!picture) return false;
    picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    picture->setPosition(engine::Vec2(origin.x + visible.width / 2, origin.y + visible.height / 2));
    const engine::Size size = picture->getContentSize();
    // An empty sprite may have no size to divide by. Each axis gets its own factor, so proportions
    // can change: a 640 x 960 picture in a 1280 x 960 area is scaled by 2 and 1.
    if (size.width > 0 && size.height > 0)
        picture->setScale(visible.width / size.width, visible.height / size.height);
    picture->setOpacity(0);
    addChild(picture);
    picture->runAction(engine::FadeIn::create(FADE_IN_SECONDS));

    runAction(engine::Sequence::create(engine::DelayTime::create(SHOW_SECONDS),
                                       engine::CallFunc::create([this] { gotoTitle(); })));
    return true;
}

void SplashScene::gotoTitle() {
    engine::Scene* title = TitleScene::createScene();
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(TRANSITION_SECONDS, title, engine::Color3B::WHITE));
}
