// A flat flick list of menu items: the item in the middle large and bright, the others shrinking,
// darkening and crowding toward the sides. A drag slides the row, a release snaps it to a whole item
// within the ends, and the item that comes to rest in the middle is shown selected. Retains its items
// (also its children).
#pragma once

#include "engine/base/Vector.h"
#include "engine/scene/Layer.h"

namespace engine {
class EventListenerTouchOneByOne;
class MenuItem;
}  // namespace engine

class FlickMenu : public engine::Layer {
public:
    static constexpr float ANIMATION_SECONDS = 0.3f;

    static FlickMenu* create();
    static FlickMenu* createWithSize(const engine::Size& size);
    bool init() override;

    void addMenuItem(engine::MenuItem* item);
    void updatePosition();
    // The same targets over the animation time, then actionEndCallBack.
    void updatePositionWithAnimation();
    // Snaps the row to the nearest whole item within the ends and takes its index.
    void rectify(bool right = false);
    // A horizontal distance in points to the distance it slides the row.
    float disToFlick(float distance) const;
    engine::MenuItem* getCurrentItem() const;
    // The item at the index becomes the selected item, shown selected.
    void actionEndCallBack(float dt);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    ~FlickMenu() override;

protected:
    FlickMenu() = default;

    int m_index = 0;
    engine::Size m_itemSize;
    float m_offset = 0;
    engine::Vector<engine::MenuItem*> m_items;
    engine::MenuItem* m_selectedItem = nullptr;
    float m_animationTime = ANIMATION_SECONDS;

private:
    engine::EventListenerTouchOneByOne* m_touchListener = nullptr;
};
