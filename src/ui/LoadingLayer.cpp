/*
 * Drops pictures from above the screen into a staggered grid and counts them until the last one
 * has landed. Both starts lead to createLoadingAnimation, which works out a start and a landing
 * point for each place and passes them to addNewSpriteWithCoords. A sprite that could be made
 * raises m_falling, and the end of its move lowers it again through onPictureLanded, which sends
 * the end event at zero. Landing does not remove the layer; that is left to stopAnimation.
 */
#include "ui/LoadingLayer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "ui/ActivityIndicator.h"

namespace {

constexpr int LOADING_ROWS = 5;
constexpr int LOADING_COLUMNS = 3;
// The pictures are numbered from 0, so the names run from load_ice_0 to load_ice_4.
constexpr int LOADING_PICTURES = 5;
constexpr int LOADING_Z_ORDER = 30;
constexpr int PICTURE_Z_ORDER = 30;

// Row i's landing height, top row first.
constexpr float LoadingPosY[LOADING_ROWS] = {900, 675, 450, 225, 0};
// Entry 3i + j: the x of row i, column j; rows alternate between two staggered column sets.
constexpr float LoadingPosX[LOADING_ROWS * LOADING_COLUMNS] = {0,   320, 639, -39, 281, 600, 0,  320,
                                                               639, -39, 281, 600, 0,   320, 639};

constexpr float START_ABOVE_TOP = 250;
constexpr float COLUMN_STEP = 90;
constexpr float FIRST_ROW_LEAD = 2000;
constexpr float ROW_LEAD_STEP = 500;
// With the half second below this is a constant speed of 1000 points per second, so a longer fall
// takes longer.
constexpr float FALL_POINTS_PER_HALF_SECOND = 500;
constexpr float FALL_HALF_SECOND = 0.5f;
constexpr float BASE_SCALE = 1.6f;
constexpr float SCALE_SPREAD = 0.1f;
constexpr double RANDOM_RANGE = 2147483648.0;  // lrand48 gives 0 .. 2^31 - 1

constexpr const char* LOADING_SHEET = "loading_image.plist";
constexpr const char* LOADING_TEXTURE = "loading_image%s";
constexpr const char* LOADING_TEXTURE_SUFFIX = ".png";
constexpr const char* LOADING_PICTURE = "loading_image/load_ice_%d.png";

}  // namespace

LoadingLayer* LoadingLayer::createLoadingLayer() {
    auto* layer = new (std::nothrow) LoadingLayer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LoadingLayer::~LoadingLayer() {
    // Going away means no parent holds it any more: only the pictures' moves are left to stop.
    m_animating = false;
}

bool LoadingLayer::init() {
    if (!engine::Layer::init()) return false;
    m_animating = false;
    m_falling = 0;
    ActivityIndicator* indicator = ActivityIndicator::createIndicator();
    if (indicator) {
        indicator->startAnimation(this);
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        const engine::Size size = indicator->getLayerSize();
        // Half of the space left over goes on each side: a visible width of 640 and an indicator
        // 100 wide give x = 270.
        indicator->setPosition((visible.width - size.width) / 2, (visible.height - size.height) / 2);
    }
    char texture[64];
    std::snprintf(texture, sizeof(texture), LOADING_TEXTURE, LOADING_TEXTURE_SUFFIX);
    // The frames must be in the cache before a start, because the pictures are created by frame
    // name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(LOADING_SHEET, texture);
    return true;
}

void LoadingLayer::startAnimation() {
    // A second start while running would drop another set of pictures over the first.
    if (m_animating) return;
    m_animating = true;
    createLoadingAnimation();
}

void LoadingLayer::startAnimation(engine::Node* parent) {
    if (m_animating) return;
    // Set before addChild, whose setParent call applies the hiding rule: a layer still marked as
    // stopped could be hidden on joining.
    m_animating = true;
    if (!parent) return;
    createLoadingAnimation();
    parent->addChild(this, LOADING_Z_ORDER);
}

void LoadingLayer::stopAnimation() {
    if (!m_animating) return;
    // Cleared first, since applyHidingRule hides only a layer that is not animating.
    m_animating = false;
    stopAllActions();
    applyHidingRule();
    // stopAllActions covers only the layer's own actions; the cleanup here ends the pictures'
    // moves. It comes last because the parent may hold the last reference to the layer.
    removeFromParentAndCleanup(true);
}

void LoadingLayer::setHidesWhenStopped(bool hides) {
    m_hidesWhenStopped = hides;
    applyHidingRule();
}

void LoadingLayer::setParent(engine::Node* parent) {
    engine::Layer::setParent(parent);
    if (parent) applyHidingRule();
}

void LoadingLayer::applyHidingRule() {
    if (m_hidesWhenStopped && !m_animating) setVisible(false);
}

// Higher rows start further up and land later. With a visible height of 1136, the first picture of
// row 0 falls from 3386 to 900 in about 2.49 s, that of row 4 from 1386 to 0 in about 1.39 s. The
// column step is in both the start and the target, so it cancels out and a row lands together.
void LoadingLayer::createLoadingAnimation() {
    const float visibleHeight = engine::Director::getInstance()->getVisibleSize().height;
    for (int i = 0; i < LOADING_ROWS; ++i) {
        for (int j = 0; j < LOADING_COLUMNS; ++j) {
            const float x = LoadingPosX[LOADING_COLUMNS * i + j];
            const float startY = std::trunc(visibleHeight + START_ABOVE_TOP + COLUMN_STEP * j +
                                            FIRST_ROW_LEAD - ROW_LEAD_STEP * i);
            const float targetY = COLUMN_STEP * j + LoadingPosY[i];
            addNewSpriteWithCoords(engine::Vec2(x, startY), engine::Vec2(x, targetY), i);
        }
    }
    // With every picture missing nothing would ever land.
    if (m_falling == 0) _eventDispatcher->dispatchCustomEvent(EVENT_LOADING_ANIMATION_END);
}

void LoadingLayer::addNewSpriteWithCoords(const engine::Vec2& start, const engine::Vec2& target, int row) {
    const long first = lrand48();
    const long second = lrand48();
    // Scales the draw to 0 to 99 and takes the remainder, so each of the five pictures has twenty
    // of the hundred values: 37 gives picture 2.
    const int index = static_cast<int>(first / RANDOM_RANGE * 100) % LOADING_PICTURES;
    char name[64];
    std::snprintf(name, sizeof(name), LOADING_PICTURE, index);
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name);
    // A missing picture leaves its place empty and is not counted, so the end event does not wait
    // for it.
    if (!sprite) return;
    addChild(sprite, row + PICTURE_Z_ORDER);
    sprite->setPosition(start);
    // The second draw varies the size around 1.6: a draw of 0 gives 1.5, a draw of 2^29 gives
    // 1.55.
    sprite->setScale(static_cast<float>(BASE_SCALE + (2 * second / RANDOM_RANGE - 1) * SCALE_SPREAD));
    const float duration = (start.y - target.y) / FALL_POINTS_PER_HALF_SECOND * FALL_HALF_SECOND;
    sprite->runAction(engine::Sequence::create(engine::MoveTo::create(duration, target),
                                               engine::CallFunc::create([this] { onPictureLanded(); }),
                                               nullptr));
    ++m_falling;
}

void LoadingLayer::onPictureLanded() {
    if (--m_falling == 0) _eventDispatcher->dispatchCustomEvent(EVENT_LOADING_ANIMATION_END);
}
