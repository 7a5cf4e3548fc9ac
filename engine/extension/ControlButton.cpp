/*
 * Turns the touches routed to a button into control events. onTouchBegan() decides whether the
 * button takes the touch; the later handlers update the pushed and highlighted flags and then send
 * one event. The highlight is also the memory of whether the finger was last inside, which is how
 * drag enter and exit are told from plain drags.
 */
#include "engine/extension/ControlButton.h"

#include <new>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/event/TouchRouting.h"
#include "engine/label/Label.h"
#include "engine/render/Factory.h"
#include "engine/ui/Scale9Sprite.h"

namespace engine::extension {

ControlButton* ControlButton::create(ui::Scale9Sprite* background) {
    return finishCreate(new (std::nothrow) ControlButton(),
                        [&](ControlButton* b) { return b->initWithParts(background, nullptr); });
}

ControlButton* ControlButton::create(const std::string& title, const std::string& font, float fontSize) {
    return finishCreate(new (std::nothrow) ControlButton(), [&](ControlButton* b) {
        return b->initWithParts(nullptr, Label::createWithSystemFont(title, font, fontSize));
    });
}

// The listener's callbacks hold a bare pointer to this button, so it must leave the dispatcher
// before the button is gone. It is null if initialisation stopped early.
ControlButton::~ControlButton() {
    if (_touchListener) {
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
    }
}

bool ControlButton::initWithParts(ui::Scale9Sprite* background, Label* title) {
    if (!Control::init()) return false;
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    Size size;
    if (background) {
        _background = background;
        size = background->getContentSize();
        addChild(background);
    }
    if (title) {
        _title = title;
        const Size titleSize = title->getContentSize();
        // Takes the larger extent on each axis: a 120x40 background with an 80x50 title gives a
        // 120x50 button.
        size = Size(std::max(size.width, titleSize.width), std::max(size.height, titleSize.height));
        addChild(title, 1);
    }
    setContentSize(size);
    if (_background) _background->setPosition(Vec2(size.width / 2, size.height / 2));
    if (_title) _title->setPosition(Vec2(size.width / 2, size.height / 2));
    _touchListener = routeTouchesTo(this, true);
    return true;
}

// hasVisibleParents() starts at the parent, so the button's own visibility is tested separately.
// The flags are set before the event so that actions see the pushed state.
bool ControlButton::onTouchBegan(Touch* touch, Event*) {
    if (!isTouchInside(touch) || !isEnabled() || !isVisible() || !hasVisibleParents()) return false;
    _pushed = true;
    setHighlighted(true);
    sendActionsForControlEvents(EventType::TOUCH_DOWN);
    return true;
}

// A finger that goes out, stays out and comes back yields DRAG_EXIT, DRAG_OUTSIDE, DRAG_ENTER. A
// disabled or selected button loses its highlight and sends no drag event.
void ControlButton::onTouchMoved(Touch* touch, Event*) {
    if (!isEnabled() || !_pushed || isSelected()) {
        if (isHighlighted()) setHighlighted(false);
        return;
    }
    const bool inside = isTouchInside(touch);
    if (inside && !isHighlighted()) {
        setHighlighted(true);
        sendActionsForControlEvents(EventType::DRAG_ENTER);
    } else if (inside) {
        sendActionsForControlEvents(EventType::DRAG_INSIDE);
    } else if (isHighlighted()) {
        setHighlighted(false);
        sendActionsForControlEvents(EventType::DRAG_EXIT);
    } else {
        sendActionsForControlEvents(EventType::DRAG_OUTSIDE);
    }
}

// The state is reset before sending, and sending stays last because an action may release the
// button.
void ControlButton::onTouchEnded(Touch* touch, Event*) {
    _pushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(isTouchInside(touch) ? EventType::TOUCH_UP_INSIDE
                                                     : EventType::TOUCH_UP_OUTSIDE);
}

void ControlButton::onTouchCancelled(Touch*, Event*) {
    _pushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(EventType::TOUCH_CANCEL);
}

}  // namespace engine::extension
