// The scene-graph element: a transform, size, colour and opacity, an ordered list of children, and the
// actions, timers and touch listeners that belong to it. A node retains its children; it is owned by its
// parent (or by whoever retains it) through reference counting.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/base/Vector.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

class Action;
class ActionManager;
class EventDispatcher;
class GLProgram;
class Renderer;
class Touch;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();

    // --- Children. getChildren() is always in (local z, order of arrival) order.
    // A child that already has a parent (or is this node or an ancestor) is refused. When this node is
    // running the child enters before addChild returns.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // The child exits (when running) and is cleaned up (when asked); the parent's reference is given up
    // through the autorelease pool, so the child lives until the frame ends.
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);

    const Vector<Node*>& getChildren() const { return _children; }
    std::size_t getChildrenCount() const { return _children.size(); }
    // Direct children, the first in children order; null when none.
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T getChildByName(const std::string& name) const {
        return dynamic_cast<T>(getChildByName(name));
    }
    Node* getChildByTag(int tag) const;
    Node* getParent() const { return _parent; }
    virtual void setParent(Node* parent);

    // --- Identity and order.
    virtual void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    virtual void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    // A different z takes a new order of arrival (the node moves after its equals).
    virtual void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return _localZOrder; }
    std::uint64_t getOrderOfArrival() const { return _orderOfArrival; }
    virtual void setGlobalZOrder(float globalZOrder) { _globalZOrder = globalZOrder; }
    float getGlobalZOrder() const { return _globalZOrder; }

    // --- Geometry.
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    // With it set, the position is the unscaled lower-left corner.
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    void ignoreAnchorPointForPosition(bool ignore) { setIgnoreAnchorPointForPosition(ignore); }
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }
    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The X scale (both are equal when set together).
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Degrees, clockwise positive; sets both rotation skews.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotationX; }
    virtual void setRotationSkewX(float degrees);
    virtual void setRotationSkewY(float degrees);
    float getRotationSkewX() const { return _rotationX; }
    float getRotationSkewY() const { return _rotationY; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }
    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }

    // --- Transforms (affine; node space is origin bottom-left of the content).
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    AffineTransform getParentToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
    // The content rect through the node-to-parent transform, as an axis-aligned box.
    virtual Rect getBoundingBox() const;

    // --- Colour and opacity. Displayed values include the parent's when the parent cascades.
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return _realOpacity; }
    std::uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- Lifecycle. Overrides call the base, which sets this node's state and then passes the call on to
    // the children in children order (over a snapshot; a child removed meanwhile is skipped), so an
    // override's code after the base call runs after the children's. The order:
    //   onEnter: this node is marked running, the children enter, then its actions, timers and listeners
    //   resume.
    //   onEnterTransitionDidFinish: after onEnter, once the scene's transition (if any) is over.
    //   onExitTransitionDidStart, then onExit (this node paused, then the children exit), then cleanup
    //   when asked.
    // A child added to a running parent enters before addChild returns, and hears that the transition
    // finished at once when its parent already has. A scene change without a transition runs the old
    // scene's onExitTransitionDidStart, onExit and cleanup, then the new scene's onEnter and
    // onEnterTransitionDidFinish. With a transition, its start runs the old scene's
    // onExitTransitionDidStart and the new scene's onEnter; its end runs the old scene's onExit, the new
    // scene's onEnterTransitionDidFinish, then the old scene's cleanup.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops all actions, removes all timers and the update, then each child's clean-up.
    virtual void cleanup();
    bool isRunning() const { return _running; }
    bool isTransitionFinished() const { return _transitionFinished; }
    // This node only: its actions, timers, update and listeners stop or go on.
    virtual void pause();
    virtual void resume();

    // --- Actions.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- Timers. interval 0 = every frame; repeat = fires after the first.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                  float delay, const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(SEL_SCHEDULE selector);
    void unschedule(const std::string& key);
    // Timers and the update.
    void unscheduleAllCallbacks();
    bool isScheduled(SEL_SCHEDULE selector) const;
    bool isScheduled(const std::string& key) const;

    // --- Drawing. visit computes the world transform, skips the subtree when invisible, and draws the
    // children with z < 0, then this node, then the rest.
    virtual void visit(Renderer* renderer, const AffineTransform& parentTransform, std::uint32_t flags);
    // Visits this node as a root with the identity as parent transform.
    virtual void visit();
    virtual void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags);
    void setGLProgram(GLProgram* program) { _glProgram = program; }
    GLProgram* getGLProgram() const { return _glProgram; }

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

    Node();
    ~Node() override;

protected:
    // Appends this subtree in drawing order (the dispatcher's scene-graph order comes from it).
    virtual void appendDrawOrder(std::vector<Node*>& out);
    static void appendDrawOrderOf(Node* node, std::vector<Node*>& out) { node->appendDrawOrder(out); }
    void markTransformDirty() { _transformDirty = true; }

    std::string _name;
    int _tag = INVALID_TAG;
    int _localZOrder = 0;
    std::uint64_t _orderOfArrival = 0;
    float _globalZOrder = 0;
    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    bool _ignoreAnchorPointForPosition = false;
    float _scaleX = 1, _scaleY = 1;
    float _rotationX = 0, _rotationY = 0;
    float _skewX = 0, _skewY = 0;
    bool _visible = true;
    std::uint8_t _realOpacity = 255, _displayedOpacity = 255;
    Color3B _realColor = Color3B::WHITE, _displayedColor = Color3B::WHITE;
    bool _cascadeOpacityEnabled = false, _cascadeColorEnabled = false;
    Node* _parent = nullptr;
    Vector<Node*> _children;
    bool _running = false;
    bool _transitionFinished = false;
    GLProgram* _glProgram = nullptr;

    Scheduler* _scheduler;
    ActionManager* _actionManager;
    EventDispatcher* _eventDispatcher;

private:
    friend class EventDispatcher;

    void addChildHelper(Node* child, int localZOrder, const int* tag, const std::string* name);
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, std::ptrdiff_t index, bool cleanup);
    std::uint8_t parentOpacityForChildren() const { return _cascadeOpacityEnabled ? _displayedOpacity : 255; }
    Color3B parentColorForChildren() const { return _cascadeColorEnabled ? _displayedColor : Color3B::WHITE; }

    mutable AffineTransform _transform;
    mutable bool _transformDirty = true;
};

}  // namespace engine
