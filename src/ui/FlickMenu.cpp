/*
 * Lays out the whole row from one number, m_offset: item i stands m_offset + i * item width from
 * the middle, and placeInRow turns that distance into position, z order, brightness and scale. A
 * drag adds to the offset and places the items at once. A release has rectify snap the offset and
 * take the index, then runs actions to the same targets and schedules actionEndCallBack, which
 * selects the item at that index. The next touch inside the menu clears the selection again.
 */
#include "ui/FlickMenu.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/actions/ActionInterval.h"
#include "engine/event/Touch.h"
#include "engine/event/TouchRouting.h"
#include "engine/menu/MenuItem.h"
#include "engine/render/Factory.h"

using engine::MenuItem;
using engine::Vec2;

namespace {

// A finger closer than this to where it started (horizontally) does not slide the row yet.
constexpr float FLICK_SLOP = 10.0f;
// Keeps far items visible and upright: without it the scale would reach 0 at a full width from the
// middle and turn negative beyond, mirroring the item.
constexpr float SMALLEST_FACTOR = 0.1f;

struct Placement {
    Vec2 position;
    int z;
    std::uint8_t grey;
    float scale;
};

// d: the item's distance from the middle, in points before crowding.
Placement placeInRow(float d, const engine::Size& size) {
    // In a 600 by 200 menu an item at d = 300 gets crowd 0.9 and scale 0.5, so x = 300 + 270 =
    // 570, y = 50 and grey 159. Since y falls with the scale and also serves as z, items nearer
    // the middle are drawn over those further out. Grey stays between 83 and 255, within its byte.
    const float half = size.width / 2;
    const float crowd = std::max(SMALLEST_FACTOR, 1 - std::fabs(d) * 0.1f / half);
    const float scale = std::max(SMALLEST_FACTOR, 1 - std::fabs(d) * 0.5f / half);
    const float y = size.height / 2 - size.height / 2 * (1 - scale);
    return {Vec2(half + crowd * d, y), int(y), std::uint8_t(64 + 191 * scale), scale};
}

}  // namespace

FlickMenu* FlickMenu::create() {
    return engine::finishCreate(new (std::nothrow) FlickMenu(), [](FlickMenu* menu) { return menu->init(); });
}

FlickMenu* FlickMenu::createWithSize(const engine::Size& size) {
    FlickMenu* menu = create();
    // The size has to be known before items are added, because addMenuItem places them by it.
    if (menu) menu->setContentSize(size);
    return menu;
}

FlickMenu::~FlickMenu() {
    if (m_touchListener) {
        // The menu holds its own reference to the listener: it unregisters it first, then gives
        // the reference up.
        _eventDispatcher->removeEventListener(m_touchListener);
        m_touchListener->release();
    }
}

bool FlickMenu::init() {
    if (!Layer::init()) return false;
    m_offset = 0;
    m_index = 0;
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    if (!m_touchListener) m_touchListener = engine::routeTouchesTo(this, false);
    return true;
}

void FlickMenu::addMenuItem(MenuItem* item) {
    if (!item) return;
    // Each item overwrites this, so the last one added sets the spacing of the whole row; items
    // are expected to share one width.
    m_itemSize = item->getContentSize();
    item->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));
    item->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    addChild(item);
    m_items.pushBack(item);
    updatePosition();
}

float FlickMenu::disToFlick(float distance) const {
    const float half = getContentSize().width / 2;
    // A drag over half the menu's width slides the row by one item: at width 600 and item width
    // 200, 30 points become 30 / 300 * 200 = 20.
    return half > 0 ? distance / half * m_itemSize.width : 0;
}

void FlickMenu::updatePosition() {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        MenuItem* item = m_items.at(std::ptrdiff_t(i));
        const Placement p = placeInRow(m_offset + float(i) * m_itemSize.width, getContentSize());
        item->setPosition(p.position);
        item->setLocalZOrder(p.z);
        item->setOpacity(p.grey);
        item->setColor(engine::Color3B(p.grey, p.grey, p.grey));
        item->setScale(p.scale);
    }
}

void FlickMenu::updatePositionWithAnimation() {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        MenuItem* item = m_items.at(std::ptrdiff_t(i));
        // Actions still running from an earlier release would pull the item toward old targets.
        item->stopAllActions();
        const Placement p = placeInRow(m_offset + float(i) * m_itemSize.width, getContentSize());
        item->runAction(engine::Spawn::create(engine::MoveTo::create(m_animationTime, p.position),
                                              engine::FadeTo::create(m_animationTime, p.grey),
                                              engine::TintTo::create(m_animationTime, p.grey, p.grey, p.grey),
                                              engine::ScaleTo::create(m_animationTime, p.scale)));
        item->setLocalZOrder(p.z);
    }
    // The same delay as the actions, so the item is shown selected as they finish.
    scheduleOnce(static_cast<engine::SEL_SCHEDULE>(&FlickMenu::actionEndCallBack), m_animationTime);
}

void FlickMenu::rectify(bool) {
    const float w = m_itemSize.width;
    if (w <= 0 || m_items.empty()) return;
    const float lowest = -float(m_items.size() - 1) * w;
    // Offsets run from 0 (first item in the middle) down to `lowest` (last item). Taking off half
    // a width before truncating toward zero rounds to the nearest item: with w = 100, -130 gives
    // trunc(-1.8) = -1, so -100, while -160 gives -200. A row dragged past either end is clamped
    // back.
    m_offset = std::clamp(std::trunc((m_offset - w / 2) / w) * w, lowest, 0.0f);
    // The extra half width keeps a small float error from dropping the index by one: -100 gives
    // int(1.5) = 1.
    m_index = int((w / 2 - m_offset) / w);
    updatePosition();
}

MenuItem* FlickMenu::getCurrentItem() const {
    if (m_index < 0 || m_index >= int(m_items.size())) return nullptr;
    return m_items.at(m_index);
}

void FlickMenu::actionEndCallBack(float) {
    m_selectedItem = getCurrentItem();
    if (m_selectedItem) m_selectedItem->selected();
}

bool FlickMenu::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // A touch elsewhere on the screen leaves the row and its selection alone.
    const Vec2 point = convertToNodeSpace(touch->getLocation());
    if (!engine::Rect(Vec2::ZERO, getContentSize()).containsPoint(point)) return false;
    // Stops the running actions so that they do not work against the drag.
    for (MenuItem* item : m_items)
        item->stopAllActions();
    if (m_selectedItem) m_selectedItem->unselected();
    m_selectedItem = nullptr;
    return true;
}

void FlickMenu::onTouchMoved(engine::Touch* touch, engine::Event*) {
    // Measured from the start of the touch, while the slide below uses only the latest step: with
    // steps of 4 points, the first two (4 and 8) are dropped and the third slides the row by 4,
    // without a jump.
    if (std::fabs(touch->getLocation().x - touch->getStartLocation().x) < FLICK_SLOP) return;
    m_offset += disToFlick(touch->getLocation().x - touch->getPreviousLocation().x);
    updatePosition();
}

void FlickMenu::onTouchEnded(engine::Touch*, engine::Event*) {
    // Snaps first, as the targets below are computed from the offset. This also runs after a touch
    // that did not slide the row, which selects again the item that onTouchBegan unselected.
    rectify();
    updatePositionWithAnimation();
}
