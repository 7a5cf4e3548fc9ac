// The shop floor's clipped, draggable and pinch-zoomable view. It is the engine's scroll view except
// that a second finger moves the content's anchor to the point between the fingers (nothing moves on
// screen), zooming scales about that anchor without recentring, the offsets are bounded for a content
// whose position is its unscaled lower-left corner, and a drag's first step past the slop is zero.
// Children other than the content node go into the content node. The delegate is not owned.
#pragma once

#include "engine/extension/ScrollView.h"

class ScrollViewCustom;

class ScrollViewCustomDelegate {
public:
    virtual ~ScrollViewCustomDelegate() = default;
    virtual void scrollViewDidScroll(ScrollViewCustom*) {}
    virtual void scrollViewDidZoom(ScrollViewCustom*) {}
};

class ScrollViewCustom : public engine::extension::ScrollView, private engine::extension::ScrollViewDelegate {
public:
    // Null on failure; without a content node an empty layer is made.
    static ScrollViewCustom* create(const engine::Size& viewSize, engine::Node* content);
    // A 200 x 200 view.
    static ScrollViewCustom* create();
    bool initWithViewSize(const engine::Size& viewSize, engine::Node* content = nullptr) override;

    void setDelegate(ScrollViewCustomDelegate* delegate) { m_delegate = delegate; }
    ScrollViewCustomDelegate* getDelegate() const { return m_delegate; }

    engine::Vec2 maxContainerOffset() const override;
    engine::Vec2 minContainerOffset() const override;
    // Scales about the content's anchor and re-applies the offset; nothing when the scale is s already.
    void setZoomScale(float scale) override;
    using ScrollView::relocateContainer;
    using ScrollView::setZoomScale;

    void addChild(engine::Node* child) override;
    void addChild(engine::Node* child, int localZOrder) override;
    void addChild(engine::Node* child, int localZOrder, int tag) override;
    void addChild(engine::Node* child, int localZOrder, const std::string& name) override;
    void removeChild(engine::Node* child, bool cleanup = true) override;
    // The content node's children, then the view's own.
    void removeAllChildrenWithCleanup(bool cleanup) override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;

protected:
    ScrollViewCustom() = default;
    engine::Vec2 firstDragStep(const engine::Vec2&) const override { return engine::Vec2::ZERO; }

private:
    // The engine's view reports here; the owner's delegate hears it with this view.
    void scrollViewDidScroll(engine::extension::ScrollView*) override;
    void scrollViewDidZoom(engine::extension::ScrollView*) override;
    // Moves the anchor to the fingers' midpoint and the position so that nothing moves on screen.
    void anchorBetweenFingers();
    bool redirects(const engine::Node* child) const { return _container && child != _container; }

    ScrollViewCustomDelegate* m_delegate = nullptr;
};
