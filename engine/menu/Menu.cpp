/*
 * Turns one touch into the selection and activation of a child item. The create functions all lead
 * to initWithArray(), which adds the items and registers the touch listener once. A touch that
 * begins on an item moves the menu from WAITING to TRACKING_TOUCH. Moves then change the selected
 * item, and the end or cancellation of the touch returns the menu to WAITING. The selected item is
 * a plain pointer, cleared when that child is removed through removeChild().
 */
#include "engine/menu/Menu.h"

#include <new>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/event/Touch.h"
#include "engine/event/TouchRouting.h"
#include "engine/menu/MenuItem.h"
#include "engine/render/Factory.h"
#include "engine/scene/Director.h"

namespace engine {

Menu* Menu::create() {
    return createWithArray(Vector<MenuItem*>());
}

Menu* Menu::create(MenuItem* item, ...) {
    va_list args;
    va_start(args, item);
    Menu* menu = createWithItems(item, args);
    va_end(args);
    return menu;
}

Menu* Menu::createWithArray(const Vector<MenuItem*>& items) {
    return finishCreate(new (std::nothrow) Menu(), [&](Menu* m) { return m->initWithArray(items); });
}

Menu* Menu::createWithItem(MenuItem* item) {
    // The nullptr ends the argument list; without it the loop in createWithItems() would read past
    // the arguments.
    return create(item, nullptr);
}

Menu* Menu::createWithItems(MenuItem* first, va_list rest) {
    Vector<MenuItem*> items;
    // Stops at the first null, so a null first item gives an empty menu.
    for (MenuItem* item = first; item; item = va_arg(rest, MenuItem*))
        items.pushBack(item);
    return createWithArray(items);
}

Menu::~Menu() {
    if (_touchListener) {
        // The listener routes touches to this menu, so it is taken out of the dispatcher before
        // the menu's own reference is released.
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
    }
}

bool Menu::init() {
    return initWithArray(Vector<MenuItem*>());
}

bool Menu::initWithArray(const Vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    _enabled = true;
    const Size win = Director::getInstance()->getWinSize();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(win);
    setPosition(Vec2(win.width / 2, win.height / 2));
    int z = 0;
    for (MenuItem* item : items)
        addChild(item, z++);
    _selectedItem = nullptr;
    _state = State::WAITING;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    // A second init keeps the existing listener, so touches are not delivered twice.
    if (!_touchListener) {
        _touchListener = routeTouchesTo(this, true);
    }
    return true;
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Done before the removal, which may destroy the child; a later move or end of the touch then
    // finds no selection.
    if (child && child == _selectedItem) _selectedItem = nullptr;
    Layer::removeChild(child, cleanup);
}

bool Menu::isAncestorsVisible() const {
    // Starts at the menu itself, so hiding either the menu or a node above it blocks new touches.
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

MenuItem* Menu::getItemForTouch(Touch* touch) {
    const Vec2 location = touch->getLocation();
    // The index is signed so that an empty menu starts at -1 and skips the loop.
    for (std::ptrdiff_t i = std::ptrdiff_t(_children.size()) - 1; i >= 0; --i) {
        auto* item = dynamic_cast<MenuItem*>(_children.at(i));
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // Testing in the item's own space takes its scale and rotation into account.
        const Vec2 local = item->convertToNodeSpace(location);
        if (Rect(Vec2::ZERO, item->getContentSize()).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // While one touch is tracked the state is not WAITING, so a second finger is refused.
    if (_state != State::WAITING || !_enabled || !isAncestorsVisible()) return false;
    _selectedItem = getItemForTouch(touch);
    if (!_selectedItem) return false;
    _state = State::TRACKING_TOUCH;
    _selectedItem->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    // Null when the finger is off every item; the old item is then unselected, and sliding back
    // selects it again.
    MenuItem* current = getItemForTouch(touch);
    if (current == _selectedItem) return;
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = current;
    if (_selectedItem) _selectedItem->selected();
}

void Menu::onTouchEnded(Touch*, Event*) {
    // The callback may remove this menu or the item, so both are retained until the last use. The
    // local copy is needed because removeChild() can clear _selectedItem meanwhile.
    retain();
    if (MenuItem* item = _selectedItem) {
        item->retain();
        item->unselected();
        item->activate();
        item->release();
    }
    // Set after the callback, so a touch beginning while the callback runs is refused.
    _state = State::WAITING;
    release();
}

void Menu::onTouchCancelled(Touch*, Event*) {
    if (_selectedItem) _selectedItem->unselected();
    _state = State::WAITING;
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // Starting at minus one padding cancels the extra one the loop adds. Widths 100 and 50 with
    // padding 10 total 160, so x starts at -80 and the centres fall at -30 and 55.
    float total = -padding;
    for (Node* child : _children)
        total += child->getContentSize().width * child->getScaleX() + padding;
    float x = -total / 2;
    for (Node* child : _children) {
        const float width = child->getContentSize().width * child->getScaleX();
        child->setPosition(Vec2(x + width / 2, 0));
        x += width + padding;
    }
}

}  // namespace engine
