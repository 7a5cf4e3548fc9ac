/*
 * Shows and hides a looping animation whose node is loaded on the first start and reused
 * afterwards. The m_animating flag guards start and stop against repeats and, with the hiding
 * setting, decides in applyHidingRule whether the node is hidden. Node and timeline are retained,
 * so both survive between a stop and the next start.
 */
#include "ui/ActivityIndicator.h"

#include <new>

#include "engine/studio/ActionTimeline.h"
#include "engine/studio/LayoutLoader.h"

namespace {
constexpr const char* INDICATOR_FILE = "Indicator.csb";
}

ActivityIndicator* ActivityIndicator::createIndicator() {
    auto* indicator = new (std::nothrow) ActivityIndicator();
    if (indicator && indicator->init()) {
        indicator->autorelease();
        return indicator;
    }
    delete indicator;
    return nullptr;
}

ActivityIndicator::~ActivityIndicator() {
    // Going away means no parent holds it any more: only the animation is left to stop.
    m_animating = false;
    if (m_node) m_node->stopAllActions();
    if (m_timeline) m_timeline->release();
    if (m_node) m_node->release();
}

void ActivityIndicator::startAnimation() {
    startAnimation(nullptr);
}

void ActivityIndicator::startAnimation(engine::Node* parent) {
    if (m_animating) return;
    // Set before joining the parent: addChild leads to setParent, which would otherwise hide a
    // node kept from an earlier run.
    m_animating = true;
    if (parent && !getParent()) parent->addChild(this, INDICATOR_Z_ORDER);
    if (!m_node) loadIndicator();
    if (!m_node) return;
    m_node->setVisible(true);
    if (m_timeline) {
        m_node->runAction(m_timeline);
        m_timeline->gotoFrameAndPlay(0, true);
    }
}

void ActivityIndicator::stopAnimation() {
    if (!m_animating) return;
    m_animating = false;
    if (m_node) m_node->stopAllActions();
    applyHidingRule();
    // Comes last, because leaving the parent may release the final reference and destroy this
    // object.
    removeFromParentAndCleanup(true);
}

engine::Size ActivityIndicator::getLayerSize() const {
    return m_node ? m_node->getContentSize() : engine::Size();
}

void ActivityIndicator::setHidesWhenStopped(bool hides) {
    m_hidesWhenStopped = hides;
    applyHidingRule();
}

void ActivityIndicator::setParent(engine::Node* parent) {
    engine::Layer::setParent(parent);
    if (parent) applyHidingRule();
}

void ActivityIndicator::loadIndicator() {
    m_node = engine::studio::LayoutLoader::createNode(INDICATOR_FILE);
    if (!m_node) return;
    m_node->retain();
    addChild(m_node);
    // Kept for restarts: stopping the node's actions takes the timeline off it.
    m_timeline = engine::studio::LayoutLoader::createTimeline(INDICATOR_FILE);
    if (m_timeline) m_timeline->retain();
}

void ActivityIndicator::applyHidingRule() {
    // Hides only a stopped indicator; making it visible again is left to startAnimation.
    if (m_node && m_hidesWhenStopped && !m_animating) m_node->setVisible(false);
}
