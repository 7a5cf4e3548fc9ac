// The base of every figure on the shop floor: a drawing per facing built from studio layouts, each with
// its timeline, the named animations, the walk along a route of tiles and the route search on the map.
// It retains its facing drawings and timelines; map, home screen and manager are borrowed.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Vec2.h"
#include "engine/scene/Node.h"

namespace engine::studio {
class ActionTimeline;
}

class CharacterManager;
class HomeLayer;
class MapData;

enum CHARA_ANIM {
    CHARA_ANIM_WAIT = 0,
    CHARA_ANIM_WALK = 1,
    CHARA_ANIM_WALK_EAT = 2,
    CHARA_ANIM_STAND_EAT = 3,
    CHARA_ANIM_SIT_EAT = 4,
    CHARA_ANIM_SIT_WAIT = 5,
    CHARA_ANIM_CASHIER = 6,
    CHARA_ANIM_SELL = 7,
    CHARA_ANIM_TUMBLE = 8,
    CHARA_ANIM_SURPRISE = 9,
    CHARA_ANIM_WAIT_2 = 10,
    CHARA_ANIM_COUNT = 11,
};

class CharacterBaseNode : public engine::Node {
public:
    // A sprite of a drawing, and the suffix of the picture's name it shows.
    struct PartPicture {
        const char* node;
        const char* suffix;
    };

    // Facings 1-4 (a step of (+1, 0), (0, +1), (0, -1), (-1, 0)).
    static constexpr int DIR_FRONT_RIGHT = 1;
    static constexpr int DIR_FRONT_LEFT = 2;
    static constexpr int DIR_BACK_RIGHT = 3;
    static constexpr int DIR_BACK_LEFT = 4;
    static constexpr int DIR_SLOTS = 5;
    static constexpr float DEFAULT_BODY_SCALE = 0.5f;
    static constexpr float DEFAULT_STEP_DURATION = 1.0f;
    static constexpr float DEFAULT_ANIMATION_SPEED = 0.8f;
    static constexpr float DEFAULT_MOVE_FACTOR = 1.0f;
    // Drawn above the pieces of the tile it stands on.
    static constexpr int TILE_PRIORITY_ADD = 10;

    // The timeline's name of an animation id, and whether it loops; null outside the table.
    static const char* getAnimationName(int id);
    static bool isLoopAnimation(int id);
    // The facing of a step between two tiles.
    static int getDirection(const engine::Vec2& from, const engine::Vec2& to);
    // The neighbour one step away in a facing.
    static engine::Vec2 getDirectionStep(int dir);

    bool init() override;
    ~CharacterBaseNode() override;
    // The figure's drawings stop and go on with it.
    void pause() override;
    void resume() override;

    // Facing 1 from the file; 0 when it cannot be loaded.
    int loadCharacter(const std::string& file);
    int loadCharacter(const std::string& file, MapData* map, HomeLayer* home, CharacterManager* manager);
    // Another drawing as `dir`, hidden; 0 when the file cannot be loaded.
    int insertAnimation(const std::string& file, int dir);
    // Facing `to` shows the drawing and timeline of `from`.
    void copyAnimation(int to, int from);

    void changeAnimation(int id);
    void changeAnimation(int dir, int id);
    // A named animation, looping, on the current facing.
    void changeAnimation(const std::string& name);

    // Facings outside 1-4, or without a drawing, are ignored.
    virtual void changeDir(int dir);
    virtual void setBodyScale(float scale);
    // Also the speed of the timelines loaded so far (and of those loaded later).
    virtual void setAnimationInfo(float speed, float stepDuration, float moveFactor);
    virtual void moveToNextLocAction(const engine::Vec2& from, const engine::Vec2& to);
    // The end of a walking step.
    virtual void actionCallback() {}

    void setMapData(MapData* map) { m_map = map; }
    MapData* getMapData() const { return m_map; }
    HomeLayer* getHome() const { return m_home; }
    void setManager(CharacterManager* manager) { m_manager = manager; }
    // Places the figure on the tile, drawn in that tile's order.
    void setTilePos(const engine::Vec2& tile);
    // Turns the figure for the step and gives its speed per frame.
    engine::Vec2 calcSpeed(const engine::Vec2& from, const engine::Vec2& to);
    // The next step of the route; 0 when it is used up.
    int moveToNextCheckLoc();
    // A route over the map with every other chair blocked; 1 when found (it replaces the route), -1
    // when none or without map or manager.
    int searchRoute(const engine::Vec2& from, const engine::Vec2& to);

    const engine::Vec2& getNowLocation() const { return m_nowLoc; }
    const engine::Vec2& getEndLocation() const { return m_endLoc; }
    int getActionType() const { return m_actionType; }
    int getDir() const { return m_dir; }
    int getAnimationId() const { return m_animId; }
    float getBodyScale() const { return m_bodyScale; }
    float getStepDuration() const { return m_stepDuration; }
    float getAnimationSpeed() const { return m_animSpeed; }
    float getMoveFactor() const { return m_moveFactor; }
    const std::vector<engine::Vec2>& getRoute() const { return m_route; }
    engine::Node* getDirNode(int dir) const;
    engine::studio::ActionTimeline* getDirTimeline(int dir) const;

protected:
    // Each drawing retained once per facing that shows it.
    void setDirAnimation(int dir, engine::Node* node, engine::studio::ActionTimeline* timeline);
    // The timeline of a layout file run on its drawing at the animation speed; null without one.
    engine::studio::ActionTimeline* runTimeline(const std::string& file, engine::Node* node);
    // The tile under the figure and its drawing order.
    void refreshNowLocation();
    // The tiles from `from` (excluded) to `to` along one axis.
    void appendStraightRoute(const engine::Vec2& from, const engine::Vec2& to);
    // The named sprite below `root` takes the cached frame; nothing when either is missing.
    static void setPartFrame(engine::Node* root, const char* name, const std::string& frameName);
    // The facing drawings, each once.
    std::vector<engine::Node*> distinctDirNodes() const;

    HomeLayer* m_home = nullptr;
    MapData* m_map = nullptr;
    CharacterManager* m_manager = nullptr;
    engine::Node* m_dirNodes[DIR_SLOTS] = {};
    engine::studio::ActionTimeline* m_dirTimelines[DIR_SLOTS] = {};
    int m_charaId = 0;
    int m_startAction = 0;
    int m_dir = DIR_FRONT_RIGHT;
    int m_actionType = 0;
    float m_bodyScale = DEFAULT_BODY_SCALE;
    float m_stepDuration = DEFAULT_STEP_DURATION;
    float m_animSpeed = DEFAULT_ANIMATION_SPEED;
    float m_moveFactor = DEFAULT_MOVE_FACTOR;
    engine::Vec2 m_offset;
    std::vector<engine::Vec2> m_route;
    std::size_t m_routeIndex = 0;
    engine::Vec2 m_nowLoc;
    engine::Vec2 m_nextLoc;
    engine::Vec2 m_nextPos;
    engine::Vec2 m_endLoc;
    int m_animId = CHARA_ANIM_WAIT;
};
