// The window stand-in: design resolution (640 x 1136, show-all), frame size, scale and scissor rect.
// There is no real window; it owns these numbers only.
#pragma once

#include <string>

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/Size.h"

namespace engine {

enum class ResolutionPolicy { SHOW_ALL };

class GLView : public Ref {
public:
    // Also the window size Director reports while it has no view, so both answers agree by
    // default.
    static constexpr float DESIGN_WIDTH = 640;
    static constexpr float DESIGN_HEIGHT = 1136;

    static GLView* create(const std::string& viewName);

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // A reference to the member, so it shows later changes; copy it to keep an old size.
    const Size& getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    void setFrameSize(float width, float height) { _frameSize.setSize(width, height); }
    const Size& getFrameSize() const { return _frameSize; }
    // The whole design area counts as visible, whatever the frame size or scale.
    Size getVisibleSize() const { return _designSize; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    void setScale(float scaleX, float scaleY) {
        _scaleX = scaleX;
        _scaleY = scaleY;
    }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // The rect is kept apart from the enabled flag: setting one leaves the other as it was.
    void setScissorInPoints(float x, float y, float width, float height) {
        _scissor.setRect(x, y, width, height);
    }
    const Rect& getScissorRect() const { return _scissor; }
    void setScissorEnabled(bool enabled) { _scissorEnabled = enabled; }
    bool isScissorEnabled() const { return _scissorEnabled; }
    const std::string& getViewName() const { return _viewName; }
    // True from the start, as there is no window to wait for.
    bool isOpenGLReady() const { return true; }

private:
    GLView() = default;

    std::string _viewName;
    Size _designSize{DESIGN_WIDTH, DESIGN_HEIGHT};
    // Starts equal to the design size, but the two are set separately from then on.
    Size _frameSize{DESIGN_WIDTH, DESIGN_HEIGHT};
    ResolutionPolicy _policy = ResolutionPolicy::SHOW_ALL;
    float _scaleX = 1, _scaleY = 1;
    Rect _scissor;
    bool _scissorEnabled = false;
};

}  // namespace engine
