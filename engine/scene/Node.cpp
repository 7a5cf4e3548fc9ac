/*
 * Keeps the tree of nodes consistent while callbacks may change it, and turns position, scale,
 * rotation and skew into matrices. Adding goes through addChildHelper and removal through
 * detachChild, which keep the child list, the parent pointer and the enter and exit calls in step.
 * The list stays sorted by z and arrival because insertChild finds the slot, and visit and
 * appendDrawOrder rely on that order. Geometry setters just mark the cached matrix dirty;
 * getNodeToParentTransform rebuilds it on demand. Actions, timers and listeners live in the
 * director's services, keyed by the node, and start paused while it is not running.
 */
#include "engine/scene/Node.h"

#include <cmath>
#include <new>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
// Taken at addChild and at every change of local z, so equal z keeps the order of arrival.
std::uint64_t g_orderOfArrival = 0;

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

// Strict order on (z, arrival): a lower z goes first, and equal z falls back to the earlier
// arrival.
bool drawsBefore(const Node* a, int z, std::uint64_t arrival) {
    return a->getLocalZOrder() < z || (a->getLocalZOrder() == z && a->getOrderOfArrival() < arrival);
}
}  // namespace

// The services are taken from the director once, here, so it must be able to supply them before a
// node is constructed.
Node::Node()
    : _scheduler(Director::getInstance()->getScheduler()),
      _actionManager(Director::getInstance()->getActionManager()),
      _eventDispatcher(Director::getInstance()->getEventDispatcher()) {}

// The services refer to this node by pointer, so its entries go before the memory does. Children
// that someone else retains outlive it, hence their parent pointers are cleared.
Node::~Node() {
    _eventDispatcher->removeEventListenersForTarget(this);
    _scheduler->unscheduleAllForTarget(this);
    _actionManager->removeAllActionsFromTarget(this);
    for (Node* child : _children)
        child->_parent = nullptr;
}

// The result is autoreleased: retain it or add it to a parent before the pool drains. A failed
// init gives null.
Node* Node::create() {
    auto* node = new (std::nothrow) Node();
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool Node::init() {
    return true;
}

// --- Children

void Node::addChild(Node* child) {
    // The null check comes first here because the child's own z is read to make the call.
    if (child) addChildHelper(child, child->_localZOrder, nullptr, nullptr);
}

void Node::addChild(Node* child, int localZOrder) {
    addChildHelper(child, localZOrder, nullptr, nullptr);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    addChildHelper(child, localZOrder, &tag, nullptr);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    addChildHelper(child, localZOrder, nullptr, &name);
}

// A null tag or name leaves the child's own value as it is. Tag, name, parent and displayed
// colours are all set before onEnter, so the child's callbacks see the finished state.
void Node::addChildHelper(Node* child, int localZOrder, const int* tag, const std::string* name) {
    if (!child || child->_parent || child == this) return;
    // A cycle would make the walks up the parents, such as getNodeToWorldTransform, run for ever.
    for (Node* up = _parent; up; up = up->_parent) {
        if (up == child) return;  // an ancestor cannot become a child
    }
    child->retain();  // kept through its enter, whatever its callbacks do
    insertChild(child, localZOrder);
    if (tag) child->_tag = *tag;
    if (name) child->_name = *name;
    child->setParent(this);
    // Recomputed on every add, since the new parent's cascade settings may differ from those the
    // child was last computed with.
    child->updateDisplayedOpacity(parentOpacityForChildren());
    child->updateDisplayedColor(parentColorForChildren());
    if (_running) {
        child->onEnter();
        // Read after onEnter, which clears the child's own flag. While this node's transition is
        // still going, the child hears of its end later, from onEnterTransitionDidFinish.
        if (_transitionFinished) child->onEnterTransitionDidFinish();
    }
    child->release();
}

// Walks back from the end to the first child that draws earlier. With z values 0, 0, 5 and a new
// child of z 0, it passes the 5, stops at the second 0 and inserts at index 2.
void Node::insertChild(Node* child, int localZOrder) {
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = ++g_orderOfArrival;
    // The newest arrival goes after every child whose z is not greater.
    std::ptrdiff_t index = static_cast<std::ptrdiff_t>(_children.size());
    while (index > 0 && !drawsBefore(_children.at(index - 1), localZOrder, child->_orderOfArrival))
        --index;
    _children.insert(index, child);
}

// Changes the back pointer alone; the child lists are the business of addChildHelper and
// detachChild.
void Node::setParent(Node* parent) {
    _parent = parent;
    markTransformDirty();
}

// The exit and clean-up run while the child is still in the list and still has its parent, so its
// callbacks can reach both.
void Node::detachChild(Node* child, std::ptrdiff_t index, bool cleanup) {
    child->retain();  // keeps the child alive through its exit, whatever its callbacks do
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // Cleared before the erase, so that loops over a snapshot of the children skip this one by
    // their parent check.
    child->setParent(nullptr);
    // The exit may have reordered the children; find the child again.
    if (index >= static_cast<std::ptrdiff_t>(_children.size()) || _children.at(index) != child) {
        index = _children.getIndex(child);
    }
    // The index is negative when a callback has already taken the child out of the list. The extra
    // retain makes up for the reference that erase drops, and autorelease then gives it back
    // later.
    if (index >= 0) {
        child->retain();
        _children.erase(index);
        child->autorelease();  // the parent's reference goes at the next drain
    }
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this) return;
    const std::ptrdiff_t index = _children.getIndex(child);
    if (index < 0) return;
    detachChild(child, index, cleanup);
}

// Removes one child at most: the first in children order with this tag.
void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Callbacks may add, remove or reorder children, so the loop runs over a copy and looks up the
    // index afresh each time. Children added meanwhile are not in the copy and stay.
    std::vector<Node*> children(_children.begin(), _children.end());
    for (Node* child : children) {
        if (child->_parent == this) detachChild(child, _children.getIndex(child), cleanup);
    }
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (child && child->_parent == this) child->setLocalZOrder(localZOrder);
}

void Node::setLocalZOrder(int localZOrder) {
    // The same z returns early, so the node keeps its place among its equals.
    if (localZOrder == _localZOrder) return;
    // Without a parent there is no list to sort; the z is kept for a later addChild(child), which
    // takes a new arrival number anyway.
    if (!_parent) {
        _localZOrder = localZOrder;
        _orderOfArrival = ++g_orderOfArrival;
        return;
    }
    Node* parent = _parent;
    // Erasing drops the parent's reference, which may be the last one, so the node holds itself
    // until it is back in the list. It neither exits nor enters.
    retain();
    parent->_children.eraseObject(this);
    parent->insertChild(this, localZOrder);
    release();
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : _children) {
        if (child->_name == name) return child;
    }
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : _children) {
        if (child->_tag == tag) return child;
    }
    return nullptr;
}

// --- Geometry

void Node::setPosition(const Vec2& position) {
    _position = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
    markTransformDirty();
}

// The anchor is a fraction of the content size: (0.5, 0.5) of 200 by 100 gives (100, 50).
Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
}

void Node::setContentSize(const Size& size) {
    _contentSize = size;
    // The matrix depends on the size through the anchor in points.
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    _scaleX = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    _rotationX = _rotationY = degrees;
    markTransformDirty();
}

void Node::setRotationSkewX(float degrees) {
    _rotationX = degrees;
    markTransformDirty();
}

void Node::setRotationSkewY(float degrees) {
    _rotationY = degrees;
    markTransformDirty();
}

void Node::setSkewX(float degrees) {
    _skewX = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees) {
    _skewY = degrees;
    markTransformDirty();
}

// Rebuilds the cached matrix when a setter has marked it dirty. For position (100, 50), size 200
// by 100, anchor (0.5, 0.5) and scale 2, a and d are 2, tx is 100 - 2 * 100 = -100 and ty is 50 -
// 2 * 50 = -50. The anchor (100, 50) thus lands on the position. The reference returned is to the
// cache, so a later rebuild changes what it shows.
const AffineTransform& Node::getNodeToParentTransform() const {
    if (!_transformDirty) return _transform;
    // p_parent = T + M·(p − A), M = R·S·K.
    const float rx = _rotationX * kDegreesToRadians;
    const float ry = _rotationY * kDegreesToRadians;
    const float tanSkewX = std::tan(_skewX * kDegreesToRadians);
    const float tanSkewY = std::tan(_skewY * kDegreesToRadians);
    const float cosRy = std::cos(ry), sinRy = std::sin(ry);
    const float cosRx = std::cos(rx), sinRx = std::sin(rx);
    AffineTransform t;
    // Positive angles turn clockwise with y up: at 90 degrees and scale 1 without skew, a is 0 and
    // b is -1, so the x axis points down.
    t.a = cosRy * _scaleX + sinRx * _scaleY * tanSkewY;
    t.c = cosRy * _scaleX * tanSkewX + sinRx * _scaleY;
    t.b = -sinRy * _scaleX + cosRx * _scaleY * tanSkewY;
    t.d = -sinRy * _scaleX * tanSkewX + cosRx * _scaleY;
    const Vec2 anchor = getAnchorPointInPoints();
    // Adding the anchor makes the position name the unscaled lower-left corner, while scale and
    // rotation still turn about the anchor.
    const Vec2 translation = _ignoreAnchorPointForPosition ? _position + anchor : _position;
    t.tx = translation.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = translation.y - (t.b * anchor.x + t.d * anchor.y);
    _transform = t;
    _transformDirty = false;
    return _transform;
}

// Applies this node's matrix first, then each ancestor's up to the root. The product is not
// cached, so the cost grows with depth.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* up = _parent; up; up = up->_parent) {
        t = AffineTransform::concat(t, up->getNodeToParentTransform());
    }
    return t;
}

// Needs a matrix that can be inverted; a zero scale on this node or an ancestor has no inverse.
AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().invert();
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().invert();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().applyToPoint(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().applyToPoint(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// The touch location is taken as a world point. A null touch gives the zero point, which cannot be
// told from a real hit there.
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2::ZERO;
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2::ZERO;
}

// The box is in the parent's space and covers this node's own content size, not its children.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// --- Colour and opacity

void Node::setOpacity(std::uint8_t opacity) {
    _realOpacity = opacity;
    // Starts from what the parent passes down, or from 255, which leaves the value unchanged, when
    // there is no parent.
    updateDisplayedOpacity(_parent ? _parent->parentOpacityForChildren() : 255);
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    // The product is computed as int, so 255 * 255 does not overflow, and the division rounds
    // down: 128 under a parent's 128 gives 16384 / 255 = 64.
    _displayedOpacity = static_cast<std::uint8_t>(_realOpacity * parentOpacity / 255);
    // Without cascading the children do not depend on this value, so the walk ends here.
    if (!_cascadeOpacityEnabled) return;
    for (Node* child : _children)
        child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    updateDisplayedColor(_parent ? _parent->parentColorForChildren() : Color3B::WHITE);
}

// Works as the opacity does, channel by channel; white as the parent colour changes nothing.
void Node::updateDisplayedColor(const Color3B& parentColor) {
    _displayedColor = Color3B(static_cast<std::uint8_t>(_realColor.r * parentColor.r / 255),
                              static_cast<std::uint8_t>(_realColor.g * parentColor.g / 255),
                              static_cast<std::uint8_t>(_realColor.b * parentColor.b / 255));
    if (!_cascadeColorEnabled) return;
    for (Node* child : _children)
        child->updateDisplayedColor(_displayedColor);
}

// The children are updated on switching off too: parentOpacityForChildren then gives 255, which
// returns them to their own opacity.
void Node::setCascadeOpacityEnabled(bool enabled) {
    _cascadeOpacityEnabled = enabled;
    for (Node* child : _children)
        child->updateDisplayedOpacity(parentOpacityForChildren());
}

void Node::setCascadeColorEnabled(bool enabled) {
    _cascadeColorEnabled = enabled;
    for (Node* child : _children)
        child->updateDisplayedColor(parentColorForChildren());
}

// --- Lifecycle

void Node::onEnter() {
    // Set before the children enter, so a child added by one of their callbacks enters at once
    // through addChildHelper. The _running check below keeps such a child from entering twice.
    _running = true;
    _transitionFinished = false;
    std::vector<Node*> children(_children.begin(), _children.end());
    for (Node* child : children) {
        if (child->_parent == this && !child->_running) child->onEnter();
    }
    // Starts the actions and timers that were added paused before the node entered.
    resume();
}

// The flag is set before the children are told, so a child added from their callbacks gets the
// notice from addChildHelper.
void Node::onEnterTransitionDidFinish() {
    _transitionFinished = true;
    std::vector<Node*> children(_children.begin(), _children.end());
    for (Node* child : children) {
        if (child->_parent == this) child->onEnterTransitionDidFinish();
    }
}

// Passes the notice on and leaves _running and _transitionFinished as they are.
void Node::onExitTransitionDidStart() {
    std::vector<Node*> children(_children.begin(), _children.end());
    for (Node* child : children) {
        if (child->_parent == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    pause();
    // Cleared before the children exit, so a child added by their callbacks does not enter a node
    // that is leaving.
    _running = false;
    std::vector<Node*> children(_children.begin(), _children.end());
    for (Node* child : children) {
        if (child->_parent == this && child->_running) child->onExit();
    }
}

// Event listeners and the children themselves stay; the listeners are removed in the destructor.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<Node*> children(_children.begin(), _children.end());
    for (Node* child : children) {
        if (child->_parent == this) child->cleanup();
    }
}

void Node::pause() {
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::resume() {
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this);
}

// --- Actions

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // The last argument is the paused flag: on a node that is not running the action waits for the
    // resume in onEnter.
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAction(Action* action) {
    _actionManager->removeAction(action);
}

void Node::stopAllActions() {
    _actionManager->removeAllActionsFromTarget(this);
}

void Node::stopActionByTag(int tag) {
    _actionManager->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return _actionManager->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return _actionManager->getNumberOfRunningActionsInTarget(this);
}

// --- Timers

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::unscheduleUpdate() {
    _scheduler->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(SEL_SCHEDULE selector) {
    schedule(selector, 0.0f, REPEAT_FOREVER, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, REPEAT_FOREVER, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
    _scheduler->schedule(selector, this, interval, repeat, delay, !_running);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) {
    // A repeat count of 0 means no firing after the first, so it fires once, after the delay.
    schedule(selector, 0.0f, 0, delay);
}

// The key identifies the timer for unschedule and isScheduled, since two std::function objects
// cannot be compared.
void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    schedule(callback, 0.0f, REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    schedule(callback, interval, REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                    float delay, const std::string& key) {
    _scheduler->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(SEL_SCHEDULE selector) {
    _scheduler->unschedule(selector, this);
}

void Node::unschedule(const std::string& key) {
    _scheduler->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    _scheduler->unscheduleAllForTarget(this);
}

bool Node::isScheduled(SEL_SCHEDULE selector) const {
    return _scheduler->isScheduled(selector, this);
}

bool Node::isScheduled(const std::string& key) const {
    return _scheduler->isScheduled(key, this);
}

// --- Drawing

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform, std::uint32_t flags) {
    if (!_visible) return;
    // The node's matrix is applied first, then the parent's, as in getNodeToWorldTransform.
    const AffineTransform transform = AffineTransform::concat(getNodeToParentTransform(), parentTransform);
    std::size_t i = 0;
    const std::size_t count = _children.size();
    for (; i < count && _children.at(static_cast<std::ptrdiff_t>(i))->_localZOrder < 0; ++i) {
        _children.at(static_cast<std::ptrdiff_t>(i))->visit(renderer, transform, flags);
    }
    // The index carries on from the first loop: with children at z -1, 0 and 3, the order is -1,
    // this node, 0, 3. This holds because the list is sorted.
    draw(renderer, transform, flags);
    for (; i < _children.size(); ++i)
        _children.at(static_cast<std::ptrdiff_t>(i))->visit(renderer, transform, flags);
}

void Node::visit() {
    visit(Director::getInstance()->getRenderer(), AffineTransform::IDENTITY, 0);
}

void Node::draw(Renderer*, const AffineTransform&, std::uint32_t) {}

// Splits the children at z 0 as visit does, but does not check _visible, so hidden nodes are
// listed too.
void Node::appendDrawOrder(std::vector<Node*>& out) {
    std::size_t i = 0;
    for (; i < _children.size() && _children.at(static_cast<std::ptrdiff_t>(i))->_localZOrder < 0; ++i) {
        _children.at(static_cast<std::ptrdiff_t>(i))->appendDrawOrder(out);
    }
    out.push_back(this);
    for (; i < _children.size(); ++i)
        _children.at(static_cast<std::ptrdiff_t>(i))->appendDrawOrder(out);
}

}  // namespace engine
