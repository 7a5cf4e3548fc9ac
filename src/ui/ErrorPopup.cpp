/*
 * Builds the popup from back to front: the dim, the layout, and last a touch layer whose listener
 * claims a touch and runs the stored action when it ends. The setters work on the two widgets that
 * init looked up in the layout, so they can be called as soon as create returns. Init clears the
 * action, which is why it has to be set after create and not before.
 */
#include "ui/ErrorPopup.h"

#include <new>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "ui/LocalizationUtil.h"
#include "ui/ModalDialog.h"
#include "ui/ScreenLayer.h"
#include "ui/WidgetUtil.h"

ErrorPopup* ErrorPopup::create() {
    auto* popup = new (std::nothrow) ErrorPopup();
    if (popup && popup->init()) {
        // The caller gets no reference of its own: it has to add the popup to a parent or retain
        // it before the autorelease pool is next drained.
        popup->autorelease();
        return popup;
    }
    // Also reached when the allocation gave null, which delete accepts.
    delete popup;
    return nullptr;
}

bool ErrorPopup::init() {
    if (!Layer::init()) return false;
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();

    if (!ModalDialog::addDim(this)) return false;

    m_callback = nullptr;
    // A missing layout or node leaves that part out; the popup still blocks and acts on taps.
    if (engine::Node* layout = engine::studio::LayoutLoader::createNode(LAYOUT_FILE)) {
        m_titleImage = WidgetUtil::seekWidget<engine::ui::ImageView>(layout, "Image_title");
        m_messageText = WidgetUtil::seekWidget<engine::ui::Text>(layout, "Text_message");
        // The size has to be set before doLayout, which arranges the children by the size of their
        // parent.
        layout->setContentSize(visible);
        engine::ui::Helper::doLayout(layout);
        WidgetUtil::setSpriteTextureAliasTexParameters(layout);
        addChild(layout);
    }

    WidgetUtil::setSwallowTouches(this);
    setPosition(engine::Vec2(visible.width / 2, visible.height / 2));
    setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);

    engine::LayerColor* touchLayer = ScreenLayer::create(0, ScreenLayer::fromScreenCentre());
    if (!touchLayer) return false;
    auto* tap = engine::EventListenerTouchOneByOne::create();
    tap->setSwallowTouches(true);
    // Returning true claims the touch; without it onTouchEnded would not be called and no tap
    // could run the action.
    tap->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    tap->onTouchEnded = [this](engine::Touch*, engine::Event*) { runCallback(); };
    // The listener is tied to the touch layer, a child of this popup, so the `this` it captures is
    // meant to last as long as the layer does.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(tap, touchLayer);
    addChild(touchLayer);
    return true;
}

void ErrorPopup::setTitleImage(const std::string& imageName, const std::string& plistName) {
    ModalDialog::loadTitleImage(m_titleImage, imageName, plistName);
}

void ErrorPopup::setMessage(const std::string& text) {
    if (m_messageText) m_messageText->setString(text);
}

void ErrorPopup::setMessageFromKey(const std::string& key) {
    // The key is resolved here and only the resulting text is kept, so a later change of language
    // needs another call.
    if (m_messageText) m_messageText->setString(LocalizationUtil::getInstance()->getStringForKey(key));
}

void ErrorPopup::setMessageHAlignment(engine::TextHAlignment alignment) {
    if (m_messageText) m_messageText->setTextHorizontalAlignment(alignment);
}

void ErrorPopup::setMessageVAlignment(engine::TextVAlignment alignment) {
    if (m_messageText) m_messageText->setTextVerticalAlignment(alignment);
}

void ErrorPopup::setCallback(std::function<void()> callback) {
    m_callback = std::move(callback);
}

void ErrorPopup::runCallback() {
    // Without an action a tap is still swallowed, but has no effect.
    if (!m_callback) return;
    // The action may remove this popup or replace its own action: run a copy and touch nothing after.
    const std::function<void()> action = m_callback;
    action();
}
