/*
 * Keeps one flag per touch that, once the finger is more than MOVE_LIMIT from where it went down,
 * makes the hit test answer outside for the rest of that touch. The move handler sets it before
 * the base class handles the move, and the end and cancel handlers clear it only after the base
 * class has finished, so the base class still meets the answer that belongs to this touch.
 */
#include "ui/ScrollableButton.h"

#include <new>

#include "engine/event/Touch.h"
#include "engine/label/Label.h"
#include "engine/render/Factory.h"

ScrollableButton* ScrollableButton::create(engine::ui::Scale9Sprite* background) {
    return engine::finishCreate(new (std::nothrow) ScrollableButton(), [&](ScrollableButton* button) {
        return button->initWithParts(background, nullptr);
    });
}

ScrollableButton* ScrollableButton::create(const std::string& title, const std::string& font,
                                           float fontSize) {
    return engine::finishCreate(new (std::nothrow) ScrollableButton(), [&](ScrollableButton* button) {
        return button->initWithParts(nullptr, engine::Label::createWithSystemFont(title, font, fontSize));
    });
}

bool ScrollableButton::isTouchInside(engine::Touch* touch) {
    return !m_movedTooFar && ControlButton::isTouchInside(touch);
}

bool ScrollableButton::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    m_movedTooFar = false;
    return ControlButton::onTouchBegan(touch, event);
}

void ScrollableButton::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    // Nothing lowers the flag here: a finger that goes out 30 points and returns to 5 still counts
    // as travelled.
    if (touch->getLocation().distance(touch->getStartLocation()) > MOVE_LIMIT) m_movedTooFar = true;
    ControlButton::onTouchMoved(touch, event);
}

void ScrollableButton::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    ControlButton::onTouchEnded(touch, event);
    m_movedTooFar = false;
}

void ScrollableButton::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    ControlButton::onTouchCancelled(touch, event);
    m_movedTooFar = false;
}
