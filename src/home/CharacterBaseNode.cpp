/*
 * Keeps one drawing and timeline per facing, plays named animations on them and walks the figure
 * tile by tile along a route. Loading fills the facing slots, and turning hides one drawing, shows
 * another and restarts the current animation there. For a walk, searchRoute or appendStraightRoute
 * supplies the tiles, and each call to moveToNextCheckLoc starts one step that ends in
 * actionCallback. Without a map, placing, walking and searching do nothing.
 */
#include "home/CharacterBaseNode.h"

#include <algorithm>
#include <cstdlib>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/studio/ActionTimeline.h"
#include "engine/studio/LayoutLoader.h"
#include "home/AStar.h"
#include "home/CharacterManager.h"
#include "home/MapData.h"
#include "ui/WidgetUtil.h"

namespace {

struct Animation {
    const char* name;
    bool loop;
};

// Indexed by CHARA_ANIM, so the order must follow the enum: id 6 is "cashier", played once. The
// strings are handed to the timeline as they are, so their spelling has to match the studio files.
constexpr Animation ANIMATIONS[CHARA_ANIM_COUNT] = {
    {"wait", true},    {"walk", true},     {"walk_eat", true}, {"stand_eat", true},
    {"sit_eat", true}, {"sit_wait", true}, {"cashier", false}, {"sell", false},
    {"tumble", false}, {"surpris", false}, {"wait_2", true},
};

// Index 0 of the facing arrays is not a facing; it is there so that facings 1 to 4 can be used as
// indexes directly.
bool isDir(int dir) {
    return dir >= CharacterBaseNode::DIR_FRONT_RIGHT && dir <= CharacterBaseNode::DIR_BACK_LEFT;
}

}  // namespace

const char* CharacterBaseNode::getAnimationName(int id) {
    return id >= 0 && id < CHARA_ANIM_COUNT ? ANIMATIONS[id].name : nullptr;
}

bool CharacterBaseNode::isLoopAnimation(int id) {
    return id >= 0 && id < CHARA_ANIM_COUNT && ANIMATIONS[id].loop;
}

// The signs of dx + dy and dx - dy pick the facing. A step of (0, 1) gives 1 and -1, so front
// left; (0, -1) gives -1 and 1, so back right. Differences are cut to whole tiles, and no step at
// all counts as back right.
int CharacterBaseNode::getDirection(const engine::Vec2& from, const engine::Vec2& to) {
    const int dx = static_cast<int>(to.x - from.x);
    const int dy = static_cast<int>(to.y - from.y);
    if (dx + dy > 0) return dx - dy >= 0 ? DIR_FRONT_RIGHT : DIR_FRONT_LEFT;
    return dx - dy >= 0 ? DIR_BACK_RIGHT : DIR_BACK_LEFT;
}

// The reverse of getDirection for single steps: the step returned for a facing leads back to that
// facing.
engine::Vec2 CharacterBaseNode::getDirectionStep(int dir) {
    switch (dir) {
        case DIR_FRONT_RIGHT:
            return engine::Vec2(1, 0);
        case DIR_FRONT_LEFT:
            return engine::Vec2(0, 1);
        case DIR_BACK_RIGHT:
            return engine::Vec2(0, -1);
        case DIR_BACK_LEFT:
            return engine::Vec2(-1, 0);
        default:
            return engine::Vec2::ZERO;
    }
}

bool CharacterBaseNode::init() {
    return engine::Node::init();
}

// Setting each slot to null gives back its own hold, so a drawing shared by two facings is
// released twice, matching its two retains.
CharacterBaseNode::~CharacterBaseNode() {
    for (int dir = 0; dir < DIR_SLOTS; ++dir)
        setDirAnimation(dir, nullptr, nullptr);
}

namespace {

// The drawings' timelines run on nodes below the figure, which the engine's pause leaves running.
void setSubtreePaused(engine::Node* node, bool paused) {
    for (engine::Node* child : node->getChildren()) {
        if (paused)
            child->pause();
        else
            child->resume();
        // Goes down through all levels. Resuming therefore also wakes a descendant that had been
        // paused separately before.
        setSubtreePaused(child, paused);
    }
}

}  // namespace

void CharacterBaseNode::pause() {
    engine::Node::pause();
    setSubtreePaused(this, true);
}

void CharacterBaseNode::resume() {
    engine::Node::resume();
    setSubtreePaused(this, false);
}

void CharacterBaseNode::setPartFrame(engine::Node* root, const char* name, const std::string& frameName) {
    auto* sprite = WidgetUtil::seekWidget<engine::Sprite>(root, name);
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (sprite && frame) sprite->setSpriteFrame(frame);
}

// After copyAnimation two slots can hold the same drawing; callers that act once per drawing use
// this list instead of the array.
std::vector<engine::Node*> CharacterBaseNode::distinctDirNodes() const {
    std::vector<engine::Node*> nodes;
    for (engine::Node* node : m_dirNodes) {
        if (node && std::find(nodes.begin(), nodes.end(), node) == nodes.end()) nodes.push_back(node);
    }
    return nodes;
}

void CharacterBaseNode::setDirAnimation(int dir, engine::Node* node,
                                        engine::studio::ActionTimeline* timeline) {
    if (dir < 0 || dir >= DIR_SLOTS) return;
    // The new objects are retained before the old ones are released, so setting a slot to what it
    // already holds cannot destroy it.
    if (node) node->retain();
    if (timeline) timeline->retain();
    if (m_dirNodes[dir]) m_dirNodes[dir]->release();
    if (m_dirTimelines[dir]) m_dirTimelines[dir]->release();
    m_dirNodes[dir] = node;
    m_dirTimelines[dir] = timeline;
}

engine::Node* CharacterBaseNode::getDirNode(int dir) const {
    return dir >= 0 && dir < DIR_SLOTS ? m_dirNodes[dir] : nullptr;
}

engine::studio::ActionTimeline* CharacterBaseNode::getDirTimeline(int dir) const {
    return dir >= 0 && dir < DIR_SLOTS ? m_dirTimelines[dir] : nullptr;
}

// The timeline is run as an action of the drawing, not of the figure, which is why pause and
// resume have to reach the nodes below.
engine::studio::ActionTimeline* CharacterBaseNode::runTimeline(const std::string& file, engine::Node* node) {
    engine::studio::ActionTimeline* timeline = engine::studio::LayoutLoader::createTimeline(file);
    if (!timeline) return nullptr;
    timeline->setTimeSpeed(m_animSpeed);
    node->runAction(timeline);
    return timeline;
}

int CharacterBaseNode::loadCharacter(const std::string& file) {
    engine::Node* node = engine::studio::LayoutLoader::createNode(file);
    if (!node) return 0;
    addChild(node);
    setDirAnimation(DIR_FRONT_RIGHT, node, runTimeline(file, node));
    // Names the facing outright because m_dir is set only on the next line.
    changeAnimation(DIR_FRONT_RIGHT, CHARA_ANIM_WAIT);
    m_dir = DIR_FRONT_RIGHT;
    // Uses the scale stored at this moment, so setBodyScale has to be called before loading to
    // take effect here.
    setScale(m_bodyScale);
    return 1;
}

int CharacterBaseNode::loadCharacter(const std::string& file, MapData* map, HomeLayer* home,
                                     CharacterManager* manager) {
    // The three pointers are stored before loading and stay set even when the file cannot be
    // loaded.
    m_map = map;
    m_home = home;
    m_manager = manager;
    return loadCharacter(file);
}

int CharacterBaseNode::insertAnimation(const std::string& file, int dir) {
    if (!isDir(dir)) return 0;
    engine::Node* node = engine::studio::LayoutLoader::createNode(file);
    if (!node) return 0;
    // Hidden until changeDir selects it; otherwise two drawings would show at once.
    node->setVisible(false);
    addChild(node);
    setDirAnimation(dir, node, runTimeline(file, node));
    return 1;
}

// The source has to be loaded first: copying an empty facing empties the target as well. Both
// facings then share one timeline, so an animation started for one plays for the other.
void CharacterBaseNode::copyAnimation(int to, int from) {
    if (!isDir(to) || !isDir(from)) return;
    setDirAnimation(to, m_dirNodes[from], m_dirTimelines[from]);
}

void CharacterBaseNode::changeAnimation(int id) {
    changeAnimation(m_dir, id);
}

void CharacterBaseNode::changeAnimation(int dir, int id) {
    const char* name = getAnimationName(id);
    engine::studio::ActionTimeline* timeline = getDirTimeline(dir);
    if (!name || !timeline) return;
    timeline->pause();
    // Remembered for the whole figure, not per facing, so changeDir can continue it in another
    // drawing. An unknown id or a missing timeline leaves it unchanged.
    m_animId = id;
    timeline->play(name, isLoopAnimation(id));
}

// Does not update m_animId, so the next turn goes back to the animation last chosen by id.
void CharacterBaseNode::changeAnimation(const std::string& name) {
    engine::studio::ActionTimeline* timeline = getDirTimeline(m_dir);
    if (!timeline) return;
    timeline->pause();
    timeline->play(name, true);
}

void CharacterBaseNode::changeDir(int dir) {
    // A facing the figure has no drawing for (a tile's facing of 0, a mascot's back) would leave it
    // undrawn.
    if (dir == m_dir || !isDir(dir) || !m_dirNodes[dir]) return;
    // Hiding comes before showing because both facings may share one drawing; in the reverse order
    // that drawing would end up hidden.
    if (m_dirNodes[m_dir]) m_dirNodes[m_dir]->setVisible(false);
    if (m_dirNodes[dir]) m_dirNodes[dir]->setVisible(true);
    changeAnimation(dir, m_animId);
    m_dir = dir;
}

void CharacterBaseNode::setBodyScale(float scale) {
    // Relative to the default of 0.5: a scale of 1.2 stores 0.6. This only stores the value and
    // does not resize a figure already loaded.
    m_bodyScale = scale * DEFAULT_BODY_SCALE;
}

void CharacterBaseNode::setAnimationInfo(float speed, float stepDuration, float moveFactor) {
    m_animSpeed = speed;
    m_stepDuration = stepDuration;
    m_moveFactor = moveFactor;
    // The speed is the drawings' own: front and back then walk alike, and a brand character's step
    // lasts one play of its walk. A speed that is not positive would freeze them; they keep theirs.
    if (speed <= 0) return;
    for (engine::studio::ActionTimeline* timeline : m_dirTimelines) {
        if (timeline) timeline->setTimeSpeed(speed);
    }
}

void CharacterBaseNode::setTilePos(const engine::Vec2& tile) {
    if (!m_map) return;
    setPosition(m_map->calcShopDrawPos(tile.x, tile.y));
    // The order is taken from the whole tile coordinates, while the position above may use
    // fractions of a tile.
    setLocalZOrder(
        m_map->calcShopTilePriority(static_cast<int>(tile.x), static_cast<int>(tile.y), TILE_PRIORITY_ADD));
    m_nowLoc = tile;
}

engine::Vec2 CharacterBaseNode::calcSpeed(const engine::Vec2& from, const engine::Vec2& to) {
    changeDir(getDirection(from, to));
    const int dx = static_cast<int>(to.x - from.x);
    const int dy = static_cast<int>(to.y - from.y);
    // Each tile step maps to a diagonal twice as wide as it is high: (1, 0) gives (2/3, -1/3), and
    // (0, -1) gives (2/3, 1/3). The length of the step does not matter, only its direction.
    return engine::Vec2(dx - dy < 0 ? -2.0f / 3 : 2.0f / 3, dx + dy > 0 ? -1.0f / 3 : 1.0f / 3);
}

void CharacterBaseNode::moveToNextLocAction(const engine::Vec2& from, const engine::Vec2& to) {
    if (!m_map) return;
    changeDir(getDirection(from, to));
    // The move takes m_stepDuration whatever the distance. The base's actionCallback is empty, so
    // a further step needs another call to moveToNextCheckLoc.
    runAction(
        engine::Sequence::create(engine::MoveTo::create(m_stepDuration, m_map->calcShopDrawPos(to.x, to.y)),
                                 engine::CallFunc::create([this] { actionCallback(); }), nullptr));
}

void CharacterBaseNode::refreshNowLocation() {
    if (!m_map) return;
    // The tile is worked out from where the figure is drawn, not from the route, so it also holds
    // after the figure was moved by other means.
    m_nowLoc = m_map->convertDrawPosToTile(getPosition());
    setLocalZOrder(m_map->calcShopTilePriority(static_cast<int>(m_nowLoc.x), static_cast<int>(m_nowLoc.y),
                                               TILE_PRIORITY_ADD));
}

int CharacterBaseNode::moveToNextCheckLoc() {
    if (!m_map || m_routeIndex >= m_route.size()) return 0;
    m_nextLoc = m_route[m_routeIndex];
    m_nextPos = m_map->calcShopDrawPos(m_nextLoc.x, m_nextLoc.y);
    // Has to come before the move, since the facing is worked out from m_nowLoc.
    refreshNowLocation();
    moveToNextLocAction(m_nowLoc, m_nextLoc);
    ++m_routeIndex;
    return 1;
}

// Adds to the route without clearing it or resetting the index. From (2, 3) to (5, 3) it appends
// (3, 3), (4, 3) and (5, 3); equal tiles append nothing. The tiles must share an axis: (0, 0) to
// (1, 3) would run diagonally and end at (3, 3).
void CharacterBaseNode::appendStraightRoute(const engine::Vec2& from, const engine::Vec2& to) {
    const int dx = static_cast<int>(to.x) - static_cast<int>(from.x);
    const int dy = static_cast<int>(to.y) - static_cast<int>(from.y);
    const int steps = std::max(std::abs(dx), std::abs(dy));
    const int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0;
    const int sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    for (int i = 1; i <= steps; ++i)
        m_route.emplace_back(from.x + float(sx * i), from.y + float(sy * i));
}

// The search object is shared, so the order matters: set it up for this map, block the chairs,
// search, take the route, then clean up. Cleanup runs whether or not a route was found, and a
// failed search leaves the old route and index in place.
int CharacterBaseNode::searchRoute(const engine::Vec2& from, const engine::Vec2& to) {
    if (!m_map || !m_manager) return AStar::ROUTE_NONE;
    AStar* search = AStar::getInstance();
    search->init(m_map);
    m_manager->addChairToBlockSearch(to);
    const int result = search->searchRoute(from, to);
    if (result == AStar::ROUTE_FOUND) {
        m_route = search->getCurrentRoute();
        m_routeIndex = 0;
    }
    search->cleanup();
    return result;
}
