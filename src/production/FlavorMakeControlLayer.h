// The recipe screen's touch layer: a mostly vertical move that starts soon enough on the page in front
// lifts its picture, which then follows the finger up and down; released over the bowl it starts the
// batch, anywhere else the page comes back. A long press previews the page's recipe or a material. The
// carousel and the bowl belong to the recipe screen.
#pragma once

#include "production/ItemSelectTouchLayer.h"

class FlavorFlickMenu;
class FlavorMakeRecipe;

namespace engine::ui {
class Layout;
}

class FlavorMakeControlLayer : public ItemSelectTouchLayer {
public:
    static FlavorMakeControlLayer* create();

    void setRecipeMenu(FlavorFlickMenu* menu) { m_recipeMenu = menu; }
    void setBowlPanel(engine::ui::Layout* bowl) { m_bowlPanel = bowl; }
    void setArrowImage(engine::Node* arrow) { m_arrowImage = arrow; }

    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onLongPressProcess(engine::Vec2 point) override;
    void onTouchDraggingProcess(engine::Touch* touch, engine::Event* event) override;
    void onTouchDragDownProcess(engine::Touch* touch, engine::Event* event) override;
    int checkCanBlend() { return 0; }

protected:
    FlavorMakeControlLayer() = default;

private:
    // The recipe screen this layer lies on, or null.
    FlavorMakeRecipe* getRecipeScreen() const;

    FlavorFlickMenu* m_recipeMenu = nullptr;
    engine::ui::Layout* m_bowlPanel = nullptr;
    engine::Node* m_arrowImage = nullptr;
};
