// The shop layout's brand character: it paces along the edge of the map, choosing between waiting and a
// step at the end of each animation, and turns at the corners.
#pragma once

#include "home/CharacterBaseNode.h"

class SpecialCharacterNode : public CharacterBaseNode {
public:
    // Actions.
    static constexpr int ACTION_WAIT = 1;
    static constexpr int ACTION_WALK = 2;
    static constexpr int ACTION_TURN = 3;
    static constexpr int ACTION_TUMBLE = 4;
    static constexpr int ACTION_SURPRISE = 5;
    static constexpr int ACTION_OUTSIDE = 8;
    // Characters that walk slower than the others.
    static constexpr int SLOW_CHARACTER = 1104;
    static constexpr int SLOWEST_CHARACTER = 1102;

    // From "<id>.csb"; null when it cannot be loaded.
    static SpecialCharacterNode* create(int id);
    static SpecialCharacterNode* create(int id, MapData* map, HomeLayer* home, CharacterManager* manager);

    // Set: the character also walks along the row below the map.
    void setMoveId(int flag) { m_moveFlag = flag; }
    int getMoveId() const { return m_moveFlag; }
    int getCharacterId() const { return m_charaId; }
    void startWalk();
    void setStartAction(int action);
    void runCharactorAction(int type);
    void onAnimationEnd();
    // The speed per frame of a step (the facing stays).
    engine::Vec2 calcSpeed(const engine::Vec2& from, const engine::Vec2& to) const;

    void moveToNextLocAction(const engine::Vec2& from, const engine::Vec2& to) override;
    void update(float dt) override;

private:
    bool initWithId(int id);
    // One step along the edge, turning at its ends.
    void setWalkAction();
    // The animation played once to its end, then the next action; looping ones end at their first loop.
    void playThenChoose(int animation);
    static int selectAction();

    int m_moveFlag = 0;
};
