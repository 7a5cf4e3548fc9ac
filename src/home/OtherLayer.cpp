/*
 * Builds a menu screen from a layout file and ties its buttons to handlers that close the screen,
 * lay a web view over it or hand an address to the browser. init wires the buttons once, and a
 * handler acts just on a touch that isTouchEnded accepts. Addresses go through isSecureUrl before
 * a page is shown, so a refused one leaves the screen as it was, although the button's sound has
 * already played. Entering and leaving the screen both save the state, with different arguments.
 */
#include "home/OtherLayer.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "data/BuildVersionData.h"
#include "engine/base/Base64.h"
#include "engine/render/Factory.h"
#include "engine/scene/Director.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/system/Application.h"
#include "engine/ui/Layout.h"
#include "home/BulletinView.h"
#include "home/HomeLayer.h"
#include "home/LicenseView.h"
#include "manager/GameManager.h"
#include "manager/SoundManager.h"
#include "manager/Utility.h"
#include "network/WebPage.h"
#include "platform/BuildSettings.h"
#include "ui/ModalDialog.h"
#include "ui/WidgetUtil.h"

namespace {

using Handler = void (OtherLayer::*)(engine::Ref*, engine::ui::Widget::TouchEventType);

struct Button {
    const char* name;
    Handler handler;
};

// The names must match the nodes of the layout file. The item-code button is not in the table
// because init wires it only under a condition.
constexpr Button BUTTONS[] = {
    {"Button_home", &OtherLayer::buttonHomeEvent},
    {"Button_help", &OtherLayer::buttonHelpEvent},
    {"Button_official_website", &OtherLayer::buttonOfficialWebsiteEvent},
    {"Button_contact", &OtherLayer::buttonContactEvent},
    {"Button_policy", &OtherLayer::buttonPolicyEvent},
};
constexpr const char* ITEM_CODE_BUTTON = "Button_item_code";
constexpr int PIN_ON = 1;

// A page of the game opens in the browser only at an address that keeps it private.
void openInBrowser(const std::string& url) {
    engine::Application* application = engine::Application::getInstance();
    if (application && WebPage::isSecureUrl(url)) application->openURL(url);
}

// The prologue and the effect every button but the way home plays.
bool pressed(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    // The touch is tested before the sound, so a phase that does not count stays silent and the
    // caller does nothing.
    if (!WidgetUtil::isTouchEnded(sender, type)) return false;
    SoundManager::PlaySE(ModalDialog::SE_OK, false);
    return true;
}

}  // namespace

OtherLayer* OtherLayer::create() {
    return engine::finishCreate(new (std::nothrow) OtherLayer(),
                                [](OtherLayer* layer) { return layer->init(); });
}

bool OtherLayer::init() {
    if (!HomeSubLayer::init()) return false;
    engine::Node* root = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    // A layout that fails to load does not fail the screen: the layer still exists, but empty and
    // without wired buttons.
    if (!root) return true;
    WidgetUtil::setSpriteTextureAliasTexParameters(root);
    // The size is set before doLayout, so that the children are arranged for the visible area and
    // not for the size the layout was drawn at.
    root->setContentSize(engine::Director::getInstance()->getVisibleSize());
    engine::ui::Helper::doLayout(root);
    addChild(root);
    for (const Button& button : BUTTONS)
        ModalDialog::setButtonEvent(root, button.name, ModalDialog::handlerOf(this, button.handler));
    // With any flag but 1 the button gets no handler and is hidden. A layout without such a button
    // is accepted too, as the search result is tested first.
    if (BuildVersionData::getInstance()->getPinFlag() == PIN_ON) {
        ModalDialog::setButtonEvent(root, ITEM_CODE_BUTTON,
                                    ModalDialog::handlerOf(this, &OtherLayer::buttonItemCodeEvent));
    } else if (engine::Node* itemCode = WidgetUtil::seekNodeByName(root, ITEM_CODE_BUTTON)) {
        itemCode->setVisible(false);
    }
    return true;
}

void OtherLayer::onEnterTransitionDidFinish() {
    HomeSubLayer::onEnterTransitionDidFinish();
    saveToDataBase(0);
}

void OtherLayer::onExit() {
    // The home is told first and the state saved next, both before the base class leaves the
    // scene. Without a home only the saving remains.
    if (HomeLayer* home = getHome()) home->subTopLayer();
    saveToDataBase(1);
    HomeSubLayer::onExit();
}

std::string OtherLayer::getItemCodeUrl(const char* inviteCode) {
    // Null is tested before the first character is read, and an empty text counts as no code.
    if (!inviteCode || !*inviteCode) return std::string();
    char* base64 = nullptr;
    // The encoder allocates the text and this method frees it. A code "AB" becomes "QUI=", whose
    // "=" is then escaped to "%3D" for the query.
    if (engine::base64Encode(reinterpret_cast<const unsigned char*>(inviteCode),
                             static_cast<unsigned>(std::strlen(inviteCode)), &base64) < 0)
        return std::string();
    // "+", "/" and "=" of the code must reach the page's query as they are.
    char* query = Utility::urlEncode(base64);
    // Freed before the test of query, so the early return below has nothing left to release.
    std::free(base64);
    if (!query) return std::string();
    std::string url = WebPage::getUrl(WebPage::ITEM_CODE) + query;
    std::free(query);
    return url;
}

void OtherLayer::showPage(const std::string& url) {
    if (!WebPage::isSecureUrl(url)) return;
    BulletinView* view = BulletinView::create();
    if (!view) return;
    view->hideTitle();
    view->addWebView(url);
    addChild(view);
}

void OtherLayer::buttonHomeEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    // This handler tests the touch itself and does not use pressed, because close is given the
    // cancel sound and the OK sound would play as well.
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    ModalDialog::close(this, ModalDialog::SE_CANCEL);
}

void OtherLayer::buttonHelpEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (pressed(sender, type)) showPage(WebPage::getUrl(WebPage::HELP));
}

void OtherLayer::buttonOfficialWebsiteEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (pressed(sender, type)) openInBrowser(platform::settings::kOfficialSiteUrl);
}

void OtherLayer::buttonContactEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (pressed(sender, type)) openInBrowser(WebPage::getUrl(WebPage::CONTACT));
}

void OtherLayer::buttonPolicyEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!pressed(sender, type)) return;
    const std::string url = WebPage::getUrl(WebPage::LEGAL);
    LicenseView* view = LicenseView::create();
    // The view is attached only when it exists and the address passes; otherwise the tap ends with
    // its sound.
    if (!view || !WebPage::isSecureUrl(url)) return;
    view->addWebView(url);
    addChild(view);
}

void OtherLayer::buttonItemCodeEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    // The address is built only after an accepted touch, so the invite code is read afresh at each
    // tap.
    if (pressed(sender, type)) showPage(getItemCodeUrl(GameManager::getInstance()->getInviteCode()));
}
