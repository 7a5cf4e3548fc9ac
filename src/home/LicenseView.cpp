/*
 * Puts up the terms layout, loads an address into its panel and waits for a tap on the accept
 * button. addWebView needs the panel that init finds, so it has to be called on a created view.
 */
#include "home/LicenseView.h"

#include <new>

#include "engine/scene/Director.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Layout.h"
#include "engine/ui/WebView.h"
#include "manager/LocalSaveData.h"
#include "manager/SoundManager.h"
#include "ui/WidgetUtil.h"

namespace {

constexpr const char* LAYOUT_FILE = "license_layer.csb";
constexpr int SE_OK = 3;

}  // namespace

LicenseView* LicenseView::create() {
    auto* view = new (std::nothrow) LicenseView();
    if (view && view->init()) {
        // The pool now holds the reference, so the caller must add the view to a parent or retain
        // it to keep it alive.
        view->autorelease();
        return view;
    }
    // Serves both failures, as deleting null does nothing.
    delete view;
    return nullptr;
}

bool LicenseView::init() {
    if (!engine::Layer::init()) return false;
    // Without its layout the view stays empty, and still stands between the player and the game.
    m_root = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    if (m_root) {
        m_panel = WidgetUtil::seekNodeByName(m_root, "Panel_view");
        auto* button = WidgetUtil::seekWidget<engine::ui::Widget>(m_root, "Button_license");
        // Set before doLayout, which places the children by the root's size.
        m_root->setContentSize(engine::Director::getInstance()->getVisibleSize());
        engine::ui::Helper::doLayout(m_root);
        WidgetUtil::setSpriteTextureAliasTexParameters(m_root);
        addChild(m_root);
        if (button)
            button->addTouchEventListener(
                [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
                    buttonLicenseEvent(sender, type);
                });
    }
    WidgetUtil::setSwallowTouches(this);
    return true;
}

void LicenseView::addWebView(const std::string& url) {
    if (!m_panel) return;
    engine::ui::WebView* web = engine::ui::WebView::create();
    if (!web) return;
    web->setAnchorPoint(engine::Vec2::ZERO);
    web->setPosition(engine::Vec2::ZERO);
    web->loadURL(url);
    web->setContentSize(m_panel->getContentSize());
    web->setScalesPageToFit(true);
    m_panel->addChild(web);
}

void LicenseView::buttonLicenseEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_OK, false);
    // Runs while the view is still attached and before the flag is stored, so the callback cannot
    // yet read the new value from the save data.
    if (m_acceptCallback) m_acceptCallback();
    LocalSaveData::getInstance()->saveBooleanData(LOCAL_KEY_LICENSE, true);
    removeFromParentAndCleanup(true);
}
