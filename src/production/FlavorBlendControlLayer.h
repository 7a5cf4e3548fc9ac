// The blend screen's touch layer: an item dragged from the strip into the left or right panel becomes
// that panel's tile (replacing the one there), and a tile can be picked up again and dropped elsewhere.
// After every drop the screen checks the pair. The tiles belong to their panels.
#pragma once

#include "production/ItemSelectTouchLayer.h"

class FlavorBlendItemNode;
class FlavorBlendLayer;

class FlavorBlendControlLayer : public ItemSelectTouchLayer {
public:
    static constexpr const char* LEFT_PANEL = "Panel_item_left";
    static constexpr const char* RIGHT_PANEL = "Panel_item_right";

    static FlavorBlendControlLayer* create();

    void onTouchDragDownProcess(engine::Touch* touch, engine::Event* event) override;
    engine::Node* checkOtherDragSprite(engine::Touch* touch) override;

    // Puts the dragged item into the panel as its new tile when the touch lies inside it.
    void checkDragDownItem(engine::Node* panel, FlavorBlendItemNode*& tile, engine::Touch* touch);
    // The touch lies within the panel's bounding-box size, in the panel's own space.
    static bool checkDragInPanel(const engine::Node* panel, engine::Touch* touch);
    // Asks the screen about the two tiles; 0 when it is not on the screen.
    int checkCanBlend();
    // Both tiles show their owned counts again.
    void reInitItemInfo();

    FlavorBlendItemNode* getLeftItem() const { return m_leftItem; }
    FlavorBlendItemNode* getRightItem() const { return m_rightItem; }

protected:
    FlavorBlendControlLayer() = default;

private:
    FlavorBlendLayer* getBlendLayer() const;
    engine::Node* panel(const char* name) const;
    // The tile's picture as a drag sprite at the touch, the tile gone from its panel; null without a tile.
    engine::Node* pickUp(FlavorBlendItemNode*& tile, engine::Touch* touch);

    FlavorBlendItemNode* m_leftItem = nullptr;
    FlavorBlendItemNode* m_rightItem = nullptr;
};
