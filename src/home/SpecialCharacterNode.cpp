/*
 * Loads a figure with up to four views and keeps it busy through a loop that its animations drive:
 * an action plays an animation, the last frame calls onAnimationEnd, and that draws the next
 * action and runs it. Before an action the tile position is taken again from the drawn position,
 * so the turns depend on where the figure really stands. A walking step pairs one play of the
 * animation with a move of the same length. Without a map the figure can still wait and play
 * animations, but it does not walk or change its drawing order.
 */
#include "home/SpecialCharacterNode.h"

#include <cstdlib>
#include <new>
#include <string>

#include "engine/actions/ActionInterval.h"
#include "engine/studio/ActionTimeline.h"
#include "engine/studio/LayoutLoader.h"
#include "home/MapData.h"
#include "ui/WidgetUtil.h"

namespace {

constexpr int START_ROW = -5;
// The random remainder is 0 to 3, so with the step of 20 the start is shifted by 0, 20, 40 or 60.
constexpr int START_SHIFT_CHOICES = 4;
constexpr float START_SHIFT_STEP = 20;
constexpr int WAIT_PERCENT = 50;
constexpr float FRAMES_PER_SECOND = 60;

}  // namespace

SpecialCharacterNode* SpecialCharacterNode::create(int id) {
    auto* node = new (std::nothrow) SpecialCharacterNode();
    // initWithId runs only after init has succeeded. A failed node has not been handed to the
    // autorelease pool yet, so it is deleted directly; deleting null does nothing.
    if (node && node->init() && node->initWithId(id)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

SpecialCharacterNode* SpecialCharacterNode::create(int id, MapData* map, HomeLayer* home,
                                                   CharacterManager* manager) {
    SpecialCharacterNode* node = create(id);
    if (!node) return nullptr;
    node->m_map = map;
    node->m_home = home;
    node->m_manager = manager;
    // The map is set only after initWithId has run, so that method cannot use it. Updates are
    // scheduled just in this variant, which supplies the map that update needs.
    node->scheduleUpdate();
    return node;
}

bool SpecialCharacterNode::initWithId(int id) {
    // The id gives all the names: 1104 loads "1104.csb" and looks for "1104_R", "1104_L",
    // "1104_L_b" and "1104_R_b".
    const std::string name = std::to_string(id);
    const std::string file = name + ".csb";
    engine::Node* root = engine::studio::LayoutLoader::createNode(file);
    if (!root) return false;
    m_charaId = id;
    addChild(root);
    engine::studio::ActionTimeline* timeline = runTimeline(file, root);
    engine::Node* right = WidgetUtil::seekNodeByName(root, name + "_R");
    engine::Node* left = WidgetUtil::seekNodeByName(root, name + "_L");
    engine::Node* leftBack = WidgetUtil::seekNodeByName(root, name + "_L_b");
    engine::Node* rightBack = WidgetUtil::seekNodeByName(root, name + "_R_b");
    // A character drawn without a back view shows its front one walking away.
    if (!leftBack) leftBack = left;
    if (!rightBack) rightBack = right;
    // Only the front right view stays visible. Where the right back view fell back to the front
    // one, both are the same node, and the comparison keeps it from being hidden.
    for (engine::Node* hidden : {left, leftBack, rightBack}) {
        if (hidden && hidden != right) hidden->setVisible(false);
    }
    // The views share one timeline. A direction without a view is registered with a null timeline
    // as well.
    setDirAnimation(DIR_FRONT_RIGHT, right, right ? timeline : nullptr);
    setDirAnimation(DIR_FRONT_LEFT, left, left ? timeline : nullptr);
    setDirAnimation(DIR_BACK_LEFT, leftBack, leftBack ? timeline : nullptr);
    setDirAnimation(DIR_BACK_RIGHT, rightBack, rightBack ? timeline : nullptr);
    m_dir = DIR_FRONT_RIGHT;
    changeAnimation(CHARA_ANIM_WAIT);
    setScale(m_bodyScale);
    return true;
}

void SpecialCharacterNode::startWalk() {
    changeAnimation(CHARA_ANIM_WALK);
}

void SpecialCharacterNode::setStartAction(int action) {
    // The start tile lies outside the map: with a width of 10 it is column 11, row -5.
    if (m_map) setTilePos(engine::Vec2(float(m_map->getWidth() + 1), float(START_ROW)));
    // Any action but waiting is replaced by ACTION_OUTSIDE, even ACTION_WALK. runCharactorAction
    // has no case for it, so the figure keeps playing the walk set below and no next action is
    // chosen from here.
    if (action != ACTION_WAIT) {
        setPositionX(getPosition().x + float(lrand48() % START_SHIFT_CHOICES) * START_SHIFT_STEP);
        action = ACTION_OUTSIDE;
    }
    startWalk();
    runCharactorAction(action);
    m_startAction = action;
    m_actionType = action;
}

void SpecialCharacterNode::runCharactorAction(int type) {
    if (m_map) m_nowLoc = m_map->convertDrawPosToTile(getPosition());
    switch (type) {
        case ACTION_WAIT:
            playThenChoose(CHARA_ANIM_WAIT);
            break;
        case ACTION_WALK:
            setWalkAction();
            break;
        case ACTION_TURN:
            // Front right turns to front left; any other facing, the back ones included, turns to
            // front right.
            changeDir(m_dir == DIR_FRONT_RIGHT ? DIR_FRONT_LEFT : DIR_FRONT_RIGHT);
            playThenChoose(CHARA_ANIM_WAIT);
            break;
        case ACTION_TUMBLE:
            playThenChoose(CHARA_ANIM_TUMBLE);
            break;
        case ACTION_SURPRISE:
            playThenChoose(CHARA_ANIM_SURPRISE);
            break;
        default:
            break;
    }
}

// Without a timeline for the facing no callback is set, and the chain of actions stops here. The
// callback holds a plain this, so it must not fire once the node is gone.
void SpecialCharacterNode::playThenChoose(int animation) {
    changeAnimation(animation);
    if (engine::studio::ActionTimeline* timeline = getDirTimeline(m_dir))
        timeline->setLastFrameCallFunc([this] { onAnimationEnd(); });
}

void SpecialCharacterNode::setWalkAction() {
    if (!m_map) return;
    const int width = m_map->getWidth();
    const int height = m_map->getHeight();
    int dir = m_dir;
    // Take a width of 10 and a height of 8. With m_moveFlag set the figure goes round: front right
    // until x is 11, back right until y is 0, front left until y is 8, back left until x is 0.
    // Without it, front left and back right alternate between y 8 and y 0.
    switch (m_dir) {
        case DIR_FRONT_RIGHT:
            if (m_nowLoc.x >= float(width + 1)) dir = DIR_BACK_RIGHT;
            break;
        case DIR_FRONT_LEFT:
            if (m_nowLoc.y >= float(height)) dir = m_moveFlag ? DIR_BACK_LEFT : DIR_BACK_RIGHT;
            break;
        case DIR_BACK_RIGHT:
            if (m_nowLoc.y <= 0) dir = DIR_FRONT_LEFT;
            break;
        case DIR_BACK_LEFT:
            if (m_nowLoc.x <= 0) dir = DIR_FRONT_RIGHT;
            break;
        default:
            break;
    }
    // The turn comes before the timeline is looked up, so that the walk played is that of the new
    // facing.
    changeDir(dir);
    const engine::Vec2 target = m_nowLoc + getDirectionStep(dir);
    if (engine::studio::ActionTimeline* timeline = getDirTimeline(m_dir)) {
        const char* walk = getAnimationName(CHARA_ANIM_WALK);
        const engine::studio::AnimationInfo info = timeline->getAnimationInfo(walk);
        const float speed = m_animSpeed > 0 ? m_animSpeed : 1.0f;
        // Frames 0 to 60 at speed 2 last 60 / 2 / 60 = 0.5 seconds. A speed of zero or less counts
        // as 1, which avoids dividing by zero.
        m_stepDuration = float(info.endIndex - info.startIndex) / speed / FRAMES_PER_SECOND;
        // One step is one play of the walk, unlike the looping walk of the other figures.
        timeline->pause();
        m_animId = CHARA_ANIM_WALK;
        timeline->play(walk, false);
        timeline->setLastFrameCallFunc([this] { onAnimationEnd(); });
    }
    moveToNextLocAction(m_nowLoc, target);
}

void SpecialCharacterNode::moveToNextLocAction(const engine::Vec2& from, const engine::Vec2& to) {
    if (!m_map) return;
    // The move is the difference of two draw positions, not a jump to the target, so a sideways
    // shift from the start is kept along the way.
    const engine::Vec2 delta = m_map->calcShopDrawPos(to.x, to.y) - m_map->calcShopDrawPos(from.x, from.y);
    runAction(engine::MoveBy::create(m_stepDuration, delta * m_moveFactor));
}

void SpecialCharacterNode::onAnimationEnd() {
    m_actionType = selectAction();
    runCharactorAction(m_actionType);
}

int SpecialCharacterNode::selectAction() {
    // The remainder is 0 to 99, and 0 to 49 mean waiting, so both actions are about equally
    // likely.
    return lrand48() % 100 < WAIT_PERCENT ? ACTION_WAIT : ACTION_WALK;
}

engine::Vec2 SpecialCharacterNode::calcSpeed(const engine::Vec2& from, const engine::Vec2& to) const {
    const int dx = static_cast<int>(to.x - from.x);
    const int dy = static_cast<int>(to.y - from.y);
    // A step from (3,2) to (4,2) has dx 1 and dy 0, which gives (2,-1). The slow character gets
    // half of that, (1,-0.5), and the slowest a sixth.
    engine::Vec2 speed(dx - dy < 0 ? -2.0f : 2.0f, dx + dy > 0 ? -1.0f : 1.0f);
    if (m_charaId == SLOW_CHARACTER) speed = speed * 0.5f;
    if (m_charaId == SLOWEST_CHARACTER) speed = speed / 3.0f * 0.5f;
    return speed;
}

void SpecialCharacterNode::update(float) {
    // The order is worked out again only during a walk or a tumble; in other actions the last one
    // stays.
    if (!m_map || (m_actionType != ACTION_WALK && m_actionType != ACTION_TUMBLE)) return;
    const engine::Vec2 tile = m_map->convertDrawPosToTile(getPosition());
    setLocalZOrder(
        m_map->calcShopTilePriority(static_cast<int>(tile.x), static_cast<int>(tile.y), TILE_PRIORITY_ADD));
}
