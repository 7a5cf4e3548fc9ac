/*
 * Turns a single press into a choice of tab. onTouchBegan highlights the tab under the finger and
 * remembers it as m_trackedItem, onTouchMoved carries the highlight along, and onTouchEnded or
 * onTouchCancelled closes the press. m_selectedItem holds the chosen tab from one press to the
 * next, so a press that comes to nothing can show it again. m_touchInProgress refuses a second
 * finger until the first is done.
 */
#include "ui/RadioMenu.h"

#include <new>

#include "engine/event/EventListenerTouch.h"
#include "engine/event/Touch.h"
#include "engine/menu/MenuItem.h"
#include "engine/render/Factory.h"

using engine::MenuItem;
using engine::Vec2;

RadioMenu* RadioMenu::create(MenuItem* item, ...) {
    va_list args;
    va_start(args, item);
    RadioMenu* menu = createWithItems(item, args);
    va_end(args);
    return menu;
}

RadioMenu* RadioMenu::createWithItem(MenuItem* item) {
    return create(item, nullptr);
}

RadioMenu* RadioMenu::createWithItems(MenuItem* first, va_list rest) {
    engine::Vector<MenuItem*> items;
    // The null that ends the list is also the test for the first item, so a null first item gives
    // an empty menu.
    for (MenuItem* item = first; item; item = va_arg(rest, MenuItem*))
        items.pushBack(item);
    return createWithArray(items);
}

RadioMenu* RadioMenu::createWithArray(const engine::Vector<MenuItem*>& items) {
    return engine::finishCreate(new (std::nothrow) RadioMenu(),
                                [&](RadioMenu* menu) { return menu->initWithArray(items); });
}

bool RadioMenu::init() {
    return initWithArray(engine::Vector<MenuItem*>());
}

bool RadioMenu::initWithArray(const engine::Vector<MenuItem*>& items) {
    if (!Menu::initWithArray(items)) return false;
    m_selectedItem = nullptr;
    // Unlike a plain menu, the tab bar lets touches through to what lies below it.
    if (_touchListener) _touchListener->setSwallowTouches(false);
    return true;
}

void RadioMenu::setSelected(int tag) {
    for (engine::Node* child : _children) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (!item || item->getTag() != tag || item->getName() != TAB_ITEM_NAME) continue;
        // The old tab is cleared before the new one is shown, so picking the tab that is already
        // selected leaves it highlighted.
        if (m_selectedItem) m_selectedItem->unselected();
        m_selectedItem = item;
        item->selected();
        return;
    }
}

void RadioMenu::setTouchlimit(engine::Node* node) {
    // The flag lets onTouchBegan tell "no limit" from "outside the limit", because isInTouchLimit
    // answers false to both.
    m_touchLimitNode = node;
    m_touchLimit = node != nullptr;
}

bool RadioMenu::isInTouchLimit(engine::Touch* touch) const {
    if (!m_touchLimitNode || !touch) return false;
    const Vec2 point = m_touchLimitNode->convertToNodeSpace(touch->getLocation());
    return engine::Rect(Vec2::ZERO, m_touchLimitNode->getContentSize()).containsPoint(point);
}

bool RadioMenu::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (m_touchInProgress || !_enabled || !isAncestorsVisible()) return false;
    if (m_touchLimit && !isInTouchLimit(touch)) return false;
    MenuItem* item = getItemForTouch(touch);
    if (!item) return false;
    item->selected();
    // The old tab loses its highlight but stays in m_selectedItem, which is what restoreSelection
    // goes by.
    if (item != m_selectedItem && m_selectedItem) m_selectedItem->unselected();
    m_trackedItem = item;
    m_touchInProgress = true;
    return true;
}

void RadioMenu::onTouchMoved(engine::Touch* touch, engine::Event*) {
    MenuItem* item = getItemForTouch(touch);
    // Over a gap between tabs the last highlight stays, so a release there still chooses the
    // tracked tab.
    if (!item || item == m_trackedItem) return;
    if (m_trackedItem) m_trackedItem->unselected();
    item->selected();
    m_trackedItem = item;
}

void RadioMenu::onTouchEnded(engine::Touch* touch, engine::Event*) {
    MenuItem* item = getItemForTouch(touch);
    MenuItem* tracked = m_trackedItem;
    m_trackedItem = nullptr;
    m_touchInProgress = false;
    // The finger lifted over a tab that is not the tracked one: the choice stays as it was and no
    // callback runs.
    if (item && item != tracked) {
        if (tracked && tracked != m_selectedItem) tracked->unselected();
        restoreSelection();
        return;
    }
    if (!tracked) return;
    m_selectedItem = tracked;
    // The callback may remove this menu or the tab, so both are kept alive until activate returns.
    // The press state is cleared before it runs.
    retain();
    tracked->retain();
    tracked->activate();
    tracked->release();
    release();
}

void RadioMenu::onTouchCancelled(engine::Touch*, engine::Event*) {
    if (m_trackedItem && m_trackedItem != m_selectedItem) m_trackedItem->unselected();
    restoreSelection();
    m_trackedItem = nullptr;
    m_touchInProgress = false;
}

void RadioMenu::restoreSelection() {
    if (m_selectedItem) m_selectedItem->selected();
}

void RadioMenu::removeChild(engine::Node* child, bool cleanup) {
    // Neither pointer retains its tab, so both are dropped before the base class may free the
    // child.
    if (child && child == m_selectedItem) m_selectedItem = nullptr;
    if (child && child == m_trackedItem) m_trackedItem = nullptr;
    Menu::removeChild(child, cleanup);
}
