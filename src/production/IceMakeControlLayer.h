// The ice-making screen's touch layer: an item lifted from the strip, or a piece lifted off the ice,
// follows the finger as the item's own picture; dropped inside the work panel it is placed on the ice at
// that point with its rotation, dropped anywhere else it is gone. A touch that starts on the rotation
// handle turns the piece instead. The pieces and the composition belong to the ice-making screen.
#pragma once

#include "production/ItemSelectTouchLayer.h"

class IceMakeLayer;

namespace engine::ui {
class Layout;
}

class IceMakeControlLayer : public ItemSelectTouchLayer {
public:
    static constexpr const char* WORK_PANEL = "Panel_ice_make";

    static IceMakeControlLayer* create();
    bool init() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void onTouchBeganProcess(engine::Touch*, engine::Event*) override {}
    void onTouchDraggingProcess(engine::Touch* touch, engine::Event* event) override;
    void onTouchDragDownProcess(engine::Touch* touch, engine::Event* event) override;
    engine::Node* setDragSprite(IceItemAdapter* adapter, engine::Vec2 point) override;
    engine::Node* checkOtherDragSprite(engine::Touch* touch) override;
    bool checkDragInPanel(engine::ui::Layout*, engine::Touch*) { return false; }

    bool isRotating() const { return m_rotation; }

protected:
    IceMakeControlLayer() = default;

private:
    IceMakeLayer* getIceMakeLayer() const;
    engine::ui::Layout* findWorkPanel();
    void turnPiece(engine::Touch* touch);
    void storeAngle();

    engine::ui::Layout* m_panelIceMake = nullptr;
    bool m_rotation = false;
};
