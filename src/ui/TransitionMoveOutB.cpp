/*
 * Drives the whole change from onEnter: the new scene is placed at the origin, the old one gets an
 * eased move down, and a callback placed after that move in the sequence calls finish().
 */
#include "ui/TransitionMoveOutB.h"

#include <new>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"

TransitionMoveOutB* TransitionMoveOutB::create(float duration, engine::Scene* scene) {
    auto* transition = new (std::nothrow) TransitionMoveOutB();
    if (transition && transition->initWithDuration(duration, scene)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

void TransitionMoveOutB::sceneOrder() {
    // The old scene must be drawn above the new one, or its slide would be hidden.
    _isInSceneOnTop = false;
}

void TransitionMoveOutB::initScenes() {
    _inScene->setPosition(engine::Vec2::ZERO);
}

engine::ActionInterval* TransitionMoveOutB::action() {
    const float windowHeight = engine::Director::getInstance()->getWinSize().height;
    // In a window 960 high, an offset of -100 gives a target of -1060.
    return engine::MoveTo::create(_duration, engine::Vec2(0, m_offsetY - windowHeight));
}

engine::ActionInterval* TransitionMoveOutB::easeActionWithAction(engine::ActionInterval* action) {
    return engine::EaseOut::create(action, EASE_RATE);
}

void TransitionMoveOutB::onEnter() {
    engine::TransitionScene::onEnter();
    initScenes();
    engine::ActionInterval* move = easeActionWithAction(action());
    // With nothing to move, no callback would end the transition.
    if (!_outScene || !move) {
        finish();
        return;
    }
    _outScene->runAction(
        engine::Sequence::create(move, engine::CallFunc::create([this] { finish(); }), nullptr));
}
