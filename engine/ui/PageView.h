// Pages side by side, each the view's size; a drag moves them, a release more than half a page away
// turns to the neighbour, and scrollToPage scrolls there over 0.3 s. Pages are children of the view.
// The steps are virtual so that a subclass can replace them.
#pragma once

#include <functional>

#include "engine/ui/Layout.h"

namespace engine::ui {

class PageView : public Layout {
public:
    enum class EventType { TURNING };
    using ccPageViewCallback = std::function<void(Ref*, EventType)>;

    static PageView* create();
    bool init() override;

    void addPage(Layout* page);
    void insertPage(Layout* page, int index);
    void removePageAtIndex(int index);
    void removeAllPages();
    const Vector<Layout*>& getPages() const { return _pages; }
    Layout* getPage(int index) const { return _pages.at(index); }
    int getCurrentPageIndex() const { return _currentPageIndex; }
    // Clamped; the index changes at once and the pages scroll there over 0.3 s.
    virtual void scrollToPage(int index);
    void addEventListener(ccPageViewCallback callback) { _pageViewCallback = std::move(callback); }

    void update(float dt) override;
    void onEnter() override;
    void setContentSize(const Size& size) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

protected:
    PageView();
    bool interceptsDescendantTouches() const override { return true; }
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);
    virtual void autoScroll(float dt);
    // Moves every page by dx; false when the move is refused at an end.
    virtual bool scrollPages(float dx);
    void layoutPages();
    void sendTurning();

    Vector<Layout*> _pages;
    int _currentPageIndex = -1;
    bool _autoScrolling = false;
    float _autoScrollStart = 0;
    float _autoScrollTarget = 0;
    // Microseconds, so that frame times add up exactly.
    long long _autoScrollElapsedMicros = 0;
    // Offset of page 0 from its rest position.
    float _offset = 0;
    Vec2 _touchStart;
    float _offsetAtTouch = 0;
    bool _dragging = false;
    ccPageViewCallback _pageViewCallback;
};

}  // namespace engine::ui
