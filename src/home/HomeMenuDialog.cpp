/*
 * Builds the menu popup from its layout, binds its buttons by node name and turns each finished
 * tap into an action on the home it lies on. The base class reaches that home through the parent
 * node, so a handler must ask for it while the menu is still attached. Entering the scene puts the
 * menu on the home's top-layer count through HomePopup, and the menu's own exit takes it off
 * again.
 */
#include "home/HomeMenuDialog.h"

#include <new>

#include "engine/render/Factory.h"
#include "engine/studio/LayoutLoader.h"
#include "home/HomeLayer.h"
#include "manager/ADGConnectionForAndroid.h"
#include "manager/SoundManager.h"
#include "manager/TapjoyIntegration.h"
#include "ui/ModalDialog.h"
#include "ui/WidgetUtil.h"

namespace {

struct ShowButton {
    const char* name;
    void (HomeLayer::*show)();
};

// The menu's buttons whose screens the game has; the others stay unbound.
constexpr ShowButton SHOW_BUTTONS[] = {
    {"Button_info", &HomeLayer::showInfo},
    {"Button_other", &HomeLayer::showOther},
};

}  // namespace

HomeMenuDialog* HomeMenuDialog::create() {
    return engine::finishCreate(new (std::nothrow) HomeMenuDialog(),
                                [](HomeMenuDialog* menu) { return menu->init(); });
}

bool HomeMenuDialog::init() {
    if (!HomePopup::init() || !ModalDialog::addDim(this)) return false;
    // A missing layout is no failure: init still returns true and the menu is then the dim alone.
    if (engine::Node* layout = engine::studio::LayoutLoader::createNode(LAYOUT_FILE)) {
        ModalDialog::setButtonEvent(layout, "Button_close",
                                    ModalDialog::handlerOf(this, &HomeMenuDialog::buttonCloseEvent));
        ModalDialog::setButtonEvent(layout, "Button_ticketget",
                                    ModalDialog::handlerOf(this, &HomeMenuDialog::buttonTicketGetEvent));
        for (const ShowButton& button : SHOW_BUTTONS)
            bindShowButton(layout, button.name, button.show);

        engine::Node* image = WidgetUtil::seekNodeByName(layout, "Image_left");
        const engine::Node* foot = WidgetUtil::seekNodeByName(layout, "Sprite_foot_left");
        // Half the difference of the heights: a foot 100 high and an image 60 high put the image
        // at y 20, and an image taller than the foot gets a negative y.
        if (image && foot)
            image->setPositionY((foot->getContentSize().height - image->getContentSize().height) / 2);
        ModalDialog::attachLayout(this, layout);
    }
    // Prepared now, so that the offer wall opens without a wait.
    TapjoyIntegration::requestPlacement(TapjoyIntegration::PLACEMENT_OFFERWALL);
    return true;
}

void HomeMenuDialog::onExit() {
    // In place of the popups' exit: the menu is no stop on the way to a rank-up.
    if (HomeLayer* home = getHome()) home->subTopLayer();
    // Calls the layer's exit directly, because HomePopup::onExit would count the menu out a second
    // time and show the banner ad.
    engine::Layer::onExit();
}

void HomeMenuDialog::bindShowButton(engine::Node* layout, const char* name, void (HomeLayer::*show)()) {
    ModalDialog::setButtonEvent(layout, name,
                                [this, show](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
                                    if (!WidgetUtil::isTouchEnded(sender, type)) return;
                                    SoundManager::PlaySE(ModalDialog::SE_OK, false);
                                    // The screen goes up on the home first, so the home never counts itself
                                    // on top in between.
                                    if (HomeLayer* home = getHome()) (home->*show)();
                                    // Comes last, since removal clears the parent and getHome
                                    // would then find no home to show the screen on.
                                    removeFromParentAndCleanup(true);
                                });
}

void HomeMenuDialog::buttonCloseEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    ModalDialog::close(this, ModalDialog::SE_CANCEL);
    // The menu's onExit leaves the ad hidden, so the handler has to bring it back itself.
    ADGConnectionForAndroid::showADG();
}

void HomeMenuDialog::buttonTicketGetEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(ModalDialog::SE_OK, false);
    TapjoyIntegration::showPlacement(TapjoyIntegration::PLACEMENT_OFFERWALL);
    removeFromParentAndCleanup(true);
}
