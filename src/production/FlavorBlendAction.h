// The stir game over the tank screen: the player rubs around the bowl for a few seconds from the first
// touch; every one of the four zones (right of, below, left of and above the centre) touched earns the
// recipe's seconds per hit, and touching all four closes a lap. At the end the seconds saved go to the
// slot and to the server and a result dialog shows what the batch has saved. Owns its layout and the
// zones; the slot record belongs to UserFlavorData, the recipe to its catalogue.
#pragma once

#include <cstdint>

#include "engine/base/Rect.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

struct _ICE_RECIPE_MASTER_DATA_PARAM;
struct _USER_FLAVOR_DATA_PARAM;
class IceFlowLayer;

namespace engine {
class EventListenerTouchOneByOne;
class Sprite;
class Touch;
namespace studio {
class ActionTimeline;
}
namespace ui {
class Layout;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

class FlavorBlendAction : public engine::Layer {
public:
    static constexpr const char* LAYOUT_FILE = "flavor_blend_action_2.csb";
    static constexpr const char* GAUGE_TIMELINE = "flavor_blend_action_gage_2.csb";
    static constexpr const char* BOWL_FILE = "flavor_blend_effect.csb";
    static constexpr const char* ARROW_FILE = "flavor_blend_action_arrow.csb";
    static constexpr const char* STIR_EFFECT_FILE = "flavor_blend_action_effect.csb";
    static constexpr const char* MINUS_COUNT_FILE = "Node_minus_count.csb";
    static constexpr int DEFAULT_GAME_SECONDS = 3;
    // Without a cap setting the laps show in two digits.
    static constexpr int UNCAPPED_COUNT_MAX = 99;
    static constexpr int ZONE_COUNT = 4;
    static constexpr float ARROW_RISE = 390.0f;
    static constexpr float WHITE_FLASH_SECONDS = 0.25f;
    static constexpr float WHITE_FADE_OUT_SECONDS = 5.0f;
    // Up to this tutorial step the first lap is given.
    static constexpr int TUTORIAL_FREE_LAP_STEP = 16;
    static constexpr int TUTORIAL_RESULT_STEP = 16;
    static constexpr int TUTORIAL_DONE_STEP = 17;

    // Where each zone lies, by tag, relative to the bowl's centre.
    enum Zone { ZONE_RIGHT = 1, ZONE_BELOW = 2, ZONE_LEFT = 3, ZONE_ABOVE = 4 };

    static FlavorBlendAction* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void setFlowLayer(IceFlowLayer* flow) { m_flowLayer = flow; }
    IceFlowLayer* getFlowLayer() const { return m_flowLayer; }
    void setSlotNo(int slot) { m_slotNo = slot; }
    int getSlotNo() const { return m_slotNo; }

    bool touchBegan(engine::Touch* touch, engine::Event* event);
    void touchMoved(engine::Touch* touch, engine::Event* event);
    void touchEnded(engine::Touch* touch, engine::Event* event);
    bool touchBeganCallback(engine::Touch* touch, engine::Event* event);
    // A zone's move: counts the zone when the touch lies in it and it is still open in this lap.
    void touchCallback(engine::Touch* touch, engine::Event* event);
    void update(float dt) override;

    // The countdown of the remaining microseconds and the recipe's time less the seconds saved.
    void showStatus(std::int64_t remainingMicros, int seconds);
    void setSaveTime(int seconds, int laps);
    void stopEffect();
    void buttonSkipEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    // Builds the four zones on the bowl's picture.
    void dispTouchArea(engine::Node* node);
    // A 50 x 50 square at the point and the four zones around it.
    void initTouchArea(const engine::Vec2& point);
    // Replaces what the status panel shows with that layout, played once.
    void showGaugeText(const std::string& file);
    // A white screen that fades out over 5 s, after which the game leaves.
    void whiteFadeOut();
    void sliderValueChanged(engine::ui::Slider* slider);

    bool isStarted() const { return m_started; }
    bool isActive() const { return m_active; }
    int getTotalSaved() const { return m_total; }
    int getLaps() const { return m_laps; }
    int getHits() const { return m_hits; }
    int getCountMax() const { return m_countMax; }
    int getGameSeconds() const { return m_gameSeconds; }
    std::int64_t getEndTime() const { return m_endTime; }
    // The zone of a tag 1..4, null otherwise.
    engine::Sprite* getZone(int tag) const;
    const engine::Rect& getTouchRect(int index) const { return m_touchRects[index]; }

protected:
    FlavorBlendAction() = default;

private:
    void startGame();
    void endGame();
    void showMinusSeconds();
    void setDigit(engine::Sprite* sprite, const char* frameFormat, int digit);
    void setLapDigits();

    IceFlowLayer* m_flowLayer = nullptr;
    int m_slotNo = 0;
    _USER_FLAVOR_DATA_PARAM* m_record = nullptr;
    _ICE_RECIPE_MASTER_DATA_PARAM* m_recipe = nullptr;
    int m_secondsPerHit = 0;
    int m_total = 0;
    // By zone tag 1..4: 0 open in this lap, 1 hit in this lap, -1 closed the last lap.
    int m_zoneState[ZONE_COUNT + 1] = {};
    int m_hits = 0;
    int m_laps = 0;
    int m_countMax = UNCAPPED_COUNT_MAX;
    int m_gameSeconds = DEFAULT_GAME_SECONDS;
    std::int64_t m_endTime = 0;
    bool m_started = false;
    bool m_active = false;

    engine::Node* m_root = nullptr;
    engine::Node* m_gauge = nullptr;
    engine::Node* m_panelStatus = nullptr;
    engine::Node* m_minusCount = nullptr;
    engine::Sprite* m_timeCount[6] = {};
    engine::Sprite* m_timeDigits[6] = {};
    engine::ui::Layout* m_panelBowl = nullptr;
    engine::ui::Text* m_textCount = nullptr;
    engine::ui::Text* m_textTime = nullptr;
    engine::ui::Text* m_textCountUpper = nullptr;
    engine::Node* m_nodeCount = nullptr;
    engine::Sprite* m_lapTens = nullptr;
    engine::Sprite* m_lapOnes = nullptr;
    engine::Node* m_bowl = nullptr;
    engine::studio::ActionTimeline* m_bowlTimeline = nullptr;
    engine::Node* m_arrow = nullptr;
    engine::Node* m_stirEffect = nullptr;
    engine::studio::ActionTimeline* m_stirTimeline = nullptr;
    engine::Sprite* m_zones[ZONE_COUNT + 1] = {};
    // The centre square, then the zones by tag.
    engine::Rect m_touchRects[ZONE_COUNT + 1];
};

// The stir game's result: the flavour of the batch, its count and the seconds the batch has saved.
class FlavorBlendActionResultDialog : public engine::Layer {
public:
    static constexpr const char* LAYOUT_FILE = "flavor_blend_action_result.csb";

    static FlavorBlendActionResultDialog* create();
    bool init() override;

    void initRecipeInfo(const _USER_FLAVOR_DATA_PARAM* record, int laps);
    // Replaces the OK button's handler, which then closes what it must.
    void setOkEvent(engine::ui::Widget::ccWidgetTouchCallback handler);

protected:
    FlavorBlendActionResultDialog() = default;

private:
    engine::Node* m_root = nullptr;
    engine::ui::Widget* m_buttonOk = nullptr;
};
