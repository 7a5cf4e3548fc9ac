// The loading overlay: fifteen ice-cream pictures fall into a grid of three columns and five rows beside
// a busy indicator, and "EVENT_LOADING_ANIMATION_END" announces that they have landed. It owns its
// pictures and its indicator.
#pragma once

#include "engine/base/Vec2.h"
#include "engine/scene/Layer.h"

constexpr const char* EVENT_LOADING_ANIMATION_END = "EVENT_LOADING_ANIMATION_END";

class LoadingLayer : public engine::Layer {
public:
    static LoadingLayer* createLoadingLayer();

    void startAnimation();
    // Creates the falling pictures and joins the parent at z-order 30.
    void startAnimation(engine::Node* parent);
    void stopAnimation();
    bool isAnimating() const { return m_animating; }
    bool getHidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);
    int getFallingCount() const { return m_falling; }

    void createLoadingAnimation();
    void addNewSpriteWithCoords(const engine::Vec2& start, const engine::Vec2& target, int row);

    bool init() override;
    void setParent(engine::Node* parent) override;
    ~LoadingLayer() override;

protected:
    LoadingLayer() = default;

private:
    void onPictureLanded();
    void applyHidingRule();

    bool m_animating = false;
    bool m_hidesWhenStopped = false;
    int m_falling = 0;
};
