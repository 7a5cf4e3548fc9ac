// A paged scroll view of icon pages: a drag moves the pages at twice the finger's speed, a release
// turns to a neighbouring page (or back, for a short drag) with a short animation, and the delegate hears
// of every movement. Pages live in the container, tagged by index; the delegate is not owned.
#pragma once

#include "engine/extension/ScrollView.h"

namespace engine {
class EventListenerTouchOneByOne;
}

class IconPageView;

class IconPageViewDelegate {
public:
    virtual ~IconPageViewDelegate() = default;
    virtual engine::Size sizeForPage(IconPageView* view) = 0;
    virtual void pageViewDidScroll(IconPageView* view) = 0;
};

class IconPageView : public engine::extension::ScrollView, public engine::extension::ScrollViewDelegate {
public:
    static constexpr int PAGE_TAG = 10086;

    static IconPageView* create(const engine::Size& viewSize, IconPageViewDelegate* delegate);

    using ScrollView::init;
    virtual bool init(const engine::Size& viewSize, IconPageViewDelegate* delegate);
    // Both tell the delegate, the animated one every frame until it ends or a drag starts.
    virtual void setContentOffsetInDuration(const engine::Vec2& offset, float seconds);
    virtual void setContentOffset(const engine::Vec2& offset);
    virtual IconPageViewDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(IconPageViewDelegate* delegate) { m_delegate = delegate; }

    // Places the node one page after the last and grows the content by a page.
    void addPage(engine::Node* node);
    // Null outside 0 .. count - 1.
    engine::Node* getPageAtIndex(int index) const;
    // Settles after a drag of `distance` along the axis: back to the current page for less than 50
    // points, else on by as many pages as the distance covers (and one more), within the pages.
    void adjust(float distance);
    int getCurrentPage() const { return m_currentPage; }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch*, engine::Event*) override {}

    void scrollViewDidScroll(engine::extension::ScrollView* view) override;

    ~IconPageView() override;

protected:
    IconPageView() = default;

private:
    bool isVertical() const { return _direction == Direction::VERTICAL; }
    float along(const engine::Vec2& point) const { return isVertical() ? point.y : point.x; }
    engine::Vec2 onAxis(float value) const;
    float pageExtent() const { return isVertical() ? m_pageSize.height : m_pageSize.width; }

    int m_pageCount = 0;
    int m_currentPage = 0;
    float m_dragStartOffset = 0;
    engine::Size m_pageSize;
    IconPageViewDelegate* m_delegate = nullptr;
    engine::EventListenerTouchOneByOne* m_touchListener = nullptr;
};
