/*
 * Tracks only whether an effect still counts as active. The settings file may supply a duration,
 * onEnter() requests per-frame updates, and update() adds up time until the duration passes or a
 * stop is requested.
 */
#include "engine/sprite/ParticleSystemQuad.h"

#include <cmath>
#include <new>

#include "engine/render/Factory.h"
#include "engine/system/FileUtils.h"

namespace engine {

namespace {
constexpr double kMicrosPerSecond = 1e6;
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plist) {
    return finishCreate(new (std::nothrow) ParticleSystemQuad(),
                        [&](ParticleSystemQuad* p) { return p->initWithFile(plist); });
}

ParticleSystemQuad::ParticleSystemQuad() {
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
}

bool ParticleSystemQuad::initWithFile(const std::string& plist) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    FileUtils* files = FileUtils::getInstance();
    if (plist.empty() || files->fullPathForFilename(plist).empty()) return false;
    const ValueMap dict = files->getValueMapFromFile(plist);
    if (dict.empty()) return false;
    _file = plist;
    // Without this key the duration stays at its negative default, which has no time limit.
    auto duration = dict.find("duration");
    if (duration != dict.end()) _duration = duration->second.asFloat();
    return true;
}

void ParticleSystemQuad::resetSystem() {
    _active = true;
    _stopRequested = false;
    _elapsedMicros = 0;
}

void ParticleSystemQuad::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystemQuad::update(float dt) {
    if (!_active) return;
    // Rounded to whole microseconds, so a dt of 0.016667 adds 16667.
    _elapsedMicros += std::llround(double(dt) * kMicrosPerSecond);
    const bool finished =
        _duration >= 0 && _elapsedMicros >= std::llround(double(_duration) * kMicrosPerSecond);
    if (!_stopRequested && !finished) return;
    _active = false;
    // Kept last, because removal may release the final reference to this node.
    if (_autoRemoveOnFinish && _parent) removeFromParentAndCleanup(true);
}

}  // namespace engine
