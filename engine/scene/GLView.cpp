/*
 * Creates the view and guards its design resolution: a width or height of zero or less leaves both
 * size and policy as they were.
 */
#include "engine/scene/GLView.h"

#include <new>

namespace engine {

GLView* GLView::create(const std::string& viewName) {
    auto* view = new (std::nothrow) GLView();
    if (!view) return nullptr;
    view->_viewName = viewName;
    view->autorelease();
    return view;
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) return;
    _designSize.setSize(width, height);
    _policy = policy;
}

}  // namespace engine
