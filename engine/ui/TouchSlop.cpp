/*
 * Converts a drag offset from points to inches and compares its length with the slop.
 */
#include "engine/ui/TouchSlop.h"

#include <cmath>

#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/system/Device.h"

namespace engine::ui {

bool isBeyondTouchSlop(const Vec2& offsetInPoints) {
    const GLView* view = Director::getInstance()->getOpenGLView();
    const float scaleX = view ? view->getScaleX() : 1.0f;
    const float scaleY = view ? view->getScaleY() : 1.0f;
    const int dpi = Device::getDPI();
    // Without a usable DPI no offset counts as a drag.
    if (dpi <= 0) return false;
    const float x = offsetInPoints.x * scaleX / float(dpi);
    const float y = offsetInPoints.y * scaleY / float(dpi);
    // At scale 1 and 160 DPI, (7, 0) is not beyond, (5, 5) is.
    return std::sqrt(x * x + y * y) > kTouchSlopInches;
}

}  // namespace engine::ui
