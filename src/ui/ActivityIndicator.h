// The looping busy indicator shown in the middle of wait overlays. It owns the indicator node and its
// timeline, both loaded from "Indicator.csb" on the first start.
#pragma once

#include "engine/base/Size.h"
#include "engine/scene/Layer.h"

namespace engine::studio {
class ActionTimeline;
}

class ActivityIndicator : public engine::Layer {
public:
    static ActivityIndicator* createIndicator();

    void startAnimation();
    // Joins the parent at z-order 50 first.
    void startAnimation(engine::Node* parent);
    // Stops the node's animation and leaves the parent.
    void stopAnimation();
    bool isAnimating() const { return m_animating; }

    // The indicator node's content size; 0 x 0 before it is loaded.
    engine::Size getLayerSize() const;
    bool getHidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    void setParent(engine::Node* parent) override;

    ~ActivityIndicator() override;

protected:
    ActivityIndicator() = default;

private:
    static constexpr int INDICATOR_Z_ORDER = 50;

    void loadIndicator();
    void applyHidingRule();

    bool m_animating = false;
    bool m_hidesWhenStopped = true;
    engine::Node* m_node = nullptr;
    engine::studio::ActionTimeline* m_timeline = nullptr;
};
