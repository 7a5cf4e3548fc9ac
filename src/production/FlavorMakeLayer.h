// The flavour tank screen, the production screen's first page: the player's eight flavour tanks, the
// item strip with the owned items, the collect of a finished flavour (its tile flies up from the strip
// while a sparkle runs to the middle) and the buttons to the showcase, to ice making and home. A tap on a
// tank leads to the recipe screen, the stir game, finishing now or buying the next tank. Owns its layout,
// its tanks and the flying tiles; the slot records belong to UserFlavorData.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"
#include "production/IceFlowLayer.h"
#include "ui/PaidActionTargets.h"

struct _USER_FLAVOR_DATA_PARAM;
class FlavorMakeItemNode;
class FlavorMakeTank;
class ItemSelectHeaderLayer;

namespace engine::ui {
class Button;
class Layout;
}  // namespace engine::ui

class FlavorMakeLayer : public engine::Layer, public FlavorTankTarget {
public:
    static constexpr const char* LAYOUT_FILE = "flavor_main.csb";
    static constexpr int TANK_COUNT = 8;
    // Collects closer together than this are spread out in time and place.
    static constexpr double COLLECT_STAGGER_SECONDS = 0.2;
    static constexpr float COLLECT_TILE_STEP_X = 80.0f;
    static constexpr const char* COLLECT_PARTICLE_FILE = "efect_kannsei.plist";
    static constexpr const char* STIR_TITLE_FRAME = "03_flavor_make/03_flavor_make_0012.png";
    static constexpr const char* STIR_TITLE_SHEET = "03_flavor_make.plist";
    static constexpr const char* MASCOT_TIMELINE = "nuvi_key_anim.csb";
    static constexpr const char* MASCOT_ANIMATION = "nuvi_wink_dissha";

    // The first-run tutorial holds every batch in the making until this step and at its resume step.
    static constexpr int TUTORIAL_LAST_HOLD_STEP = 19;
    static constexpr int TUTORIAL_HOLD_RESUME_STEP = 89;
    static constexpr int TUTORIAL_COLLECT_STEP = 20;
    static constexpr int TUTORIAL_COLLECTED_STEP = 21;
    static constexpr int TUTORIAL_COLLECT_RECORD = 22;

    static FlavorMakeLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // While the first-run tutorial holds batches: none finishes and each shows at least 11 s.
    static bool isTutorialHold();
    // Whether some owned flavour has a count above 0 (ice making needs one).
    static bool ownsAnyFlavor();
    // The mascot's wink, looped on its node (nothing without the node or the animation).
    static void playMascotWink(engine::Node* mascot);

    void setFlowLayer(IceFlowLayer* flow) { m_flowLayer = flow; }
    IceFlowLayer* getFlowLayer() override { return m_flowLayer; }
    void initFlavorTank();

    void selectdEmptySlot(int slot, int kind, _USER_FLAVOR_DATA_PARAM* record);
    void selectdCreatingSlot(int slot, int kind, _USER_FLAVOR_DATA_PARAM* record);
    void selectdCompleteSlot(int slot, int kind, _USER_FLAVOR_DATA_PARAM* record);
    void selectdCanUnlockSlot(int slot, int kind, _USER_FLAVOR_DATA_PARAM* record);

    void unlockSlot(int index) override;
    void addLockSlot(int index) override;
    // Out-of-range indexes do nothing.
    void changeSlot(int index, int kind) override;
    void refreshItemSelect();
    void checkButtonStatus() { checkIceMakeButton(); }
    // Ice making is offered while some owned flavour has a count above 0.
    void checkIceMakeButton();
    void checkIceSellButton();

    void buttonLeftEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonRightEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonHomeEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    ItemSelectHeaderLayer* getSelectHeader() const { return m_header; }
    // Null for an index outside the tanks.
    FlavorMakeTank* getTank(int index) const;
    int getTankCount() const { return static_cast<int>(m_tanks.size()); }
    const std::vector<FlavorMakeItemNode*>& getCollectTiles() const { return m_collectTiles; }

protected:
    FlavorMakeLayer() = default;

private:
    void checkTutorial();
    void addCollectTile(int slot, _USER_FLAVOR_DATA_PARAM* record, double delay);
    void addCollectParticle(FlavorMakeTank* tank);
    void dropCollectTile(FlavorMakeItemNode* tile);

    IceFlowLayer* m_flowLayer = nullptr;
    engine::Node* m_root = nullptr;
    engine::ui::Layout* m_panelItem = nullptr;
    engine::ui::Button* m_buttonHome = nullptr;
    engine::ui::Button* m_buttonLeft = nullptr;
    engine::ui::Button* m_buttonRight = nullptr;
    engine::Node* m_mascot = nullptr;
    engine::Node* m_status = nullptr;
    ItemSelectHeaderLayer* m_header = nullptr;
    std::int64_t m_lastCollectTime = 0;
    std::vector<FlavorMakeItemNode*> m_collectTiles;
    std::vector<FlavorMakeTank*> m_tanks;
};
