/*
 * Takes a pair of tiles from the drop to the booked stock. checkCanBlend judges the pair and keeps
 * the recipe and amount in m_synthRecipe and m_amount. The blend button plays an effect and then
 * calls startBlend, which sends the request and listens for the reply; onReply shows the result
 * and books it. The request and the booking both read those two fields, so the amount sent and the
 * amount booked agree as long as nothing changes them in between.
 */
#include "production/FlavorBlendLayer.h"

#include <algorithm>
#include <memory>
#include <new>

#include "data/IceRecipeMasterData.h"
#include "data/SynthRecipeMasterData.h"
#include "data/UserItemData.h"
#include "data/UserSynthResultData.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/render/Factory.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/studio/ActionTimeline.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/studio/NodeReader.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "home/HomeLayer.h"
#include "manager/LocalSaveData.h"
#include "manager/SoundManager.h"
#include "network/GameConnect.h"
#include "network/ReceiveData.h"
#include "network/ServerAPI.h"
#include "production/FlavorBlendControlLayer.h"
#include "production/FlavorBlendItemNode.h"
#include "production/FlavorBlendResultDialog.h"
#include "production/ItemSelectHeaderLayer.h"
#include "ui/LocalizationUtil.h"
#include "ui/ScreenLayer.h"
#include "ui/TutorialLayer.h"
#include "ui/WidgetUtil.h"

namespace {

std::string keyText(const char* key) {
    return LocalizationUtil::getInstance()->getStringForKey(key);
}

// A copy of the panel's first picture, centred in the target panel.
void copyPicture(engine::Node* from, engine::Node* to) {
    // Each step yields null when the one before it did, so a missing panel, an empty panel or a
    // picture without a frame simply adds nothing. The copy shares the sprite frame, and the
    // original stays in its panel.
    engine::Sprite* picture = from && to ? WidgetUtil::seekFirstSprite(from) : nullptr;
    engine::SpriteFrame* frame = picture ? picture->getSpriteFrame() : nullptr;
    engine::Sprite* copy = frame ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
    if (!copy) return;
    copy->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    copy->setPosition(to->getContentSize().width / 2, to->getContentSize().height / 2);
    to->addChild(copy);
}

}  // namespace

// --- The layout's root.

engine::ui::Widget::ccWidgetTouchCallback FlavorBlendLayerNode::onLocateTouchCallback(
    const std::string& name) {
    static const TouchCallbackName<FlavorBlendLayerNode> handlers[] = {
        {"onTouchHome", &FlavorBlendLayerNode::onTouchHome},
        {"onTouchBlend", &FlavorBlendLayerNode::onTouchBlend},
        {"onTouchPanelBlend", &FlavorBlendLayerNode::onTouchPanelBlend},
    };
    return locateTouchCallback(this, name, handlers);
}

// Null tells the layout loader that this root has no click handlers; its buttons work through the
// touch callbacks above.
engine::ui::Widget::ccWidgetClickCallback FlavorBlendLayerNode::onLocateClickCallback(const std::string&) {
    return nullptr;
}

engine::ui::Widget::ccWidgetEventCallback FlavorBlendLayerNode::onLocateEventCallback(const std::string&) {
    return nullptr;
}

FlavorBlendLayer* FlavorBlendLayerNode::getFlavorBlendLayer() const {
    return WidgetUtil::seekAncestor<FlavorBlendLayer>(const_cast<FlavorBlendLayerNode*>(this));
}

void FlavorBlendLayerNode::onTouchHome(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    FlavorBlendLayer* screen = dynamic_cast<FlavorBlendLayer*>(getParent());
    // Leaving before the blend's reply would lose what it made.
    if (screen && !screen->isWaitingForBlend()) screen->removeFromParent();
}

void FlavorBlendLayerNode::setBlendEffectItem(engine::Node* effect) {
    if (!effect) return;
    copyPicture(WidgetUtil::seekNodeByName(this, FlavorBlendControlLayer::LEFT_PANEL),
                WidgetUtil::seekNodeByName(effect, "Panel_left"));
    copyPicture(WidgetUtil::seekNodeByName(this, FlavorBlendControlLayer::RIGHT_PANEL),
                WidgetUtil::seekNodeByName(effect, "Panel_right"));
}

void FlavorBlendLayerNode::onTouchBlend(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    FlavorBlendLayer* screen = getFlavorBlendLayer();
    engine::Node* combine = WidgetUtil::seekNodeByName(this, "Panel_combine");
    auto* button = dynamic_cast<engine::ui::Widget*>(sender);
    // The lookups here and the effect's loading all come before the button is disabled, so an
    // early return leaves it usable.
    if (!screen || !combine || !button || !combine->getParent()) return;
    engine::Node* effect = engine::studio::LayoutLoader::createNode(EFFECT_FILE);
    if (!effect) return;
    // Adding half the width and the full height to the position gives the top centre of a panel
    // anchored at its lower left corner: at (200, 100) with size 80 by 60 that is (240, 160). The
    // point is in the space of the panel's parent, so it goes through world space to reach the
    // screen's.
    const engine::Vec2 top = combine->getPosition() + engine::Vec2(combine->getContentSize().width / 2,
                                                                   combine->getContentSize().height);
    effect->setPosition(screen->convertToNodeSpace(combine->getParent()->convertToWorldSpace(top)));
    // Disabled from here on, so a second tap cannot start another effect. The checkCanBlend run
    // after the reply decides whether it comes back on.
    WidgetUtil::setButtonStatus(button, false);
    setBlendEffectItem(effect);
    screen->addChild(effect);
    WidgetUtil::setSwallowTouches(effect);
    engine::studio::ActionTimeline* timeline = engine::studio::LayoutLoader::createTimeline(EFFECT_FILE);
    // Without a timeline there is no last frame to trigger the request, so the blend starts at
    // once and the still effect is taken away.
    if (!timeline) {
        effect->removeFromParent();
        screen->startBlend();
        return;
    }
    effect->runAction(timeline);
    timeline->setLastFrameCallFunc([screen, effect] {
        effect->removeFromParent();
        screen->startBlend();
    });
    // Started after the callback is set, and without looping, so the end of the effect is reached
    // once.
    timeline->gotoFrameAndPlay(0, false);
}

// --- The screen.

FlavorBlendLayer* FlavorBlendLayer::createLayer() {
    return engine::finishCreate(new (std::nothrow) FlavorBlendLayer(),
                                [](FlavorBlendLayer* layer) { return layer->init(); });
}

bool FlavorBlendLayer::init() {
    if (!HomeSubLayer::init()) return false;
    // The reader has to be registered before the layout loads: the loader builds the root through
    // it, and that root supplies the button handlers.
    engine::studio::ReaderRegistry::registerType(READER_NAME, &FlavorBlendLayerNodeReader::getInstance);
    m_root = ScreenLayer::addFullScreenLayout(this, LAYOUT_FILE);
    if (!m_root) return false;
    m_message = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_message");
    m_blendButton = WidgetUtil::seekWidget<engine::ui::Widget>(m_root, "Button_blend");
    m_combinePanel = WidgetUtil::seekNodeByName(m_root, "Panel_combine");
    if (auto* panelItem = WidgetUtil::seekWidget<engine::ui::Widget>(m_root, "Panel_item")) {
        // The strip is optional. If it cannot be made, m_header stays null and the later uses in
        // this class check for that.
        if ((m_header = ItemSelectHeaderLayer::createLayer())) {
            m_header->setPosition(engine::Vec2::ZERO);
            m_header->setAnchorPoint(engine::Vec2::ZERO);
            m_header->initItems(false, true);
            m_header->enableListView(ItemSelectHeaderLayer::LIST_ICECUP, false);
            m_header->setStartCategory(ItemSelectHeaderLayer::LIST_FLAVOR);
            panelItem->addChild(m_header);
        }
        // Touches on the strip's panel are passed on, so that a drag begun there can also reach
        // the touch layer.
        panelItem->setSwallowTouches(false);
    }
    setMessage(keyText("FlavorBlendMessage"));
    // There is no pair yet; checkCanBlend enables the button once it accepts one.
    if (m_blendButton) WidgetUtil::setButtonStatus(m_blendButton, false);
    // Comes last because it is handed the strip and the layout root, which must exist by then.
    if ((m_control = FlavorBlendControlLayer::create())) {
        m_control->setSelectHeader(m_header);
        m_control->setTopNode(m_root);
        addChild(m_control);
    }
    return true;
}

void FlavorBlendLayer::onEnterTransitionDidFinish() {
    HomeSubLayer::onEnterTransitionDidFinish();
    if (HomeLayer* home = getHome()) home->changeBGM(BGM_FLAVORBLEND);
    checkTutorial();
}

void FlavorBlendLayer::onExit() {
    // The listener's callback captures this screen, and a fixed priority listener is not tied to
    // any node's life, so it has to be removed before the screen can go away.
    stopListening();
    if (HomeLayer* home = getHome()) {
        home->changeBGM(BGM_BASE);
        home->subTopLayer();
    }
    saveToDataBase(1);
    HomeSubLayer::onExit();
}

void FlavorBlendLayer::checkTutorial() {
    TutorialLayer::addOnFirstVisit(this, LOCAL_KEY_TUTORIAL_FLAVOR_BLEND, TUTORIAL_BOOK_FLAVOR_BLEND);
}

void FlavorBlendLayer::setMessage(const std::string& text) {
    if (m_message) m_message->setString(text);
}

_SYNTH_RECIPE_MASTER_DATA_PARAM* FlavorBlendLayer::checkCanBlend(int kind1, int id1, int kind2, int id2) {
    return SynthRecipeMasterData::getInstance()->getDataFromBlendItem(kind1, id1, kind2, id2);
}

// Button, recipe, picture and amount are reset together, so a refused pair leaves nothing of the
// last accepted one. With m_synthRecipe null, updateUserBlend sends nothing.
void FlavorBlendLayer::clearBlend() {
    if (m_blendButton) WidgetUtil::setButtonStatus(m_blendButton, false);
    m_synthRecipe = nullptr;
    if (m_combinePanel) m_combinePanel->removeAllChildren();
    m_amount = 0;
}

// The checks run in a fixed order: a missing tile, then too little stock, then no matching recipe.
// The first that fails picks the message, so a pair of 80 and 300 is reported as insufficient even
// if it has no recipe either.
bool FlavorBlendLayer::checkCanBlend(FlavorBlendItemNode* left, FlavorBlendItemNode* right) {
    if (!left || !right) {
        setMessage(keyText("FlavorBlendMessage"));
        clearBlend();
        return false;
    }
    if (left->getItemNum() < BLEND_AMOUNT || right->getItemNum() < BLEND_AMOUNT) {
        setMessage(keyText("FlavorInsufficient"));
        clearBlend();
        return false;
    }
    _SYNTH_RECIPE_MASTER_DATA_PARAM* recipe =
        checkCanBlend(left->getItemKind(), left->getItemId(), right->getItemKind(), right->getItemId());
    if (!recipe) {
        setMessage(keyText("FlavorCannotBlend"));
        clearBlend();
        return false;
    }
    // The smaller stock decides: 150 and 400 give a blend of 100, while 250 and 400 give 200. The
    // stock check above has already ruled out anything below 100.
    const int amount = std::min(left->getItemNum(), right->getItemNum()) < DOUBLE_BLEND_AMOUNT
                           ? BLEND_AMOUNT
                           : DOUBLE_BLEND_AMOUNT;
    setBlendInfo(recipe->ITEM_ID, amount);
    if (m_blendButton) WidgetUtil::setButtonStatus(m_blendButton, true);
    m_synthRecipe = recipe;
    m_amount = amount;
    return true;
}

void FlavorBlendLayer::setBlendInfo(int recipeId, int amount) {
    _ICE_RECIPE_MASTER_DATA_PARAM* recipe = IceRecipeMasterData::getInstance()->getDataFromID(recipeId);
    if (recipe) setMessage(recipe->NAME);
    // The name has been shown by now, so a layout without the middle panel still tells the player
    // what the pair makes.
    if (!m_combinePanel) return;
    m_combinePanel->removeAllChildren();
    FlavorBlendItemNode* tile = recipe ? FlavorBlendItemNode::create() : nullptr;
    if (!tile) return;
    // The number goes in before the recipe, because filling the tile from the recipe writes out
    // the count it holds at that moment.
    tile->setBlendNumber(amount);
    tile->initItemDataFromRecipe(recipe);
    tile->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    tile->setPosition(m_combinePanel->getContentSize().width / 2,
                      m_combinePanel->getContentSize().height / 2);
    m_combinePanel->addChild(tile);
}

bool FlavorBlendLayer::updateUserBlend() {
    // Null after clearBlend, in which case both lookups below are skipped and the method returns
    // false.
    const _SYNTH_RECIPE_MASTER_DATA_PARAM* blend = m_synthRecipe;
    IceRecipeMasterData* catalogue = IceRecipeMasterData::getInstance();
    const _ICE_RECIPE_MASTER_DATA_PARAM* first = blend ? catalogue->getDataFromID(blend->ITEM_ID1) : nullptr;
    const _ICE_RECIPE_MASTER_DATA_PARAM* second = blend ? catalogue->getDataFromID(blend->ITEM_ID2) : nullptr;
    if (!first || !second) return false;
    // Ids and types come from the blend recipe, the two categories from the catalogue. The amount
    // is passed negated: a blend of 200 sends -200.
    UserSynthResultData::getInstance()->update(blend->ITEM_ID1, blend->TYPE_ID1, first->CATEGORY_ID,
                                               blend->ITEM_ID2, blend->TYPE_ID2, second->CATEGORY_ID,
                                               -m_amount);
    return true;
}

void FlavorBlendLayer::startBlend() {
    // Only a request sent has a reply to wait for.
    if (m_replyListener) return;
    // An empty reply leaves the table as it was: the last blend's result must not be taken for this one's.
    UserSynthResultData::getInstance()->clear();
    // When nothing was sent, no listener is made either, so isWaitingForBlend stays false and the
    // home button still closes the screen.
    if (!updateUserBlend()) return;
    m_replyListener = engine::EventListenerCustom::create(
        EVENT_PHP_COMPLETED, [this](engine::EventCustom* event) { onReply(event); });
    if (!m_replyListener) return;
    // Keeps a reference of our own, so the pointer stays valid until stopListening gives it back.
    m_replyListener->retain();
    getEventDispatcher()->addEventListenerWithFixedPriority(m_replyListener, REPLY_LISTENER_PRIORITY);
}

void FlavorBlendLayer::stopListening() {
    // Runs both on the reply and on leaving the screen. The null check makes the second call
    // harmless, and the reset also ends the waiting state.
    if (!m_replyListener) return;
    getEventDispatcher()->removeEventListener(m_replyListener);
    m_replyListener->release();
    m_replyListener = nullptr;
}

void FlavorBlendLayer::onReply(engine::EventCustom* event) {
    // Peeking leaves the reply in the event. It is taken only once its id shows that it answers
    // the blend request, so other listeners can still read theirs.
    const ReceiveData* reply = peekReply(event);
    // Other replies belong to whoever sent them.
    if (!reply || reply->getPhpId() != API_UPDATE_SYNTH_RESULT) return;
    takeReply(event);
    stopListening();
    const _USER_SYNTH_RESULT_DATA_PARAM* result = UserSynthResultData::getInstance()->getData(0);
    // The server blended nothing: nothing to show or book; the pair stays as it is.
    if (!result) {
        // Judging the unchanged pair again also turns the blend button back on, which was disabled
        // when the effect began.
        if (m_control) m_control->checkCanBlend();
        return;
    }
    // The booking below does not depend on the dialog: the server has already made the blend, so
    // the stocks must follow even if the dialog cannot be created.
    if (FlavorBlendResultDialog* dialog = FlavorBlendResultDialog::create()) {
        dialog->initRecipeInfo(result);
        addChild(dialog);
    }
    updateUserBlendInfo(result);
}

void FlavorBlendLayer::updateUserBlendInfo(const _USER_SYNTH_RESULT_DATA_PARAM* result) {
    // Read before the checkCanBlend at the end, which replaces or clears m_synthRecipe and
    // m_amount for the next blend.
    const _SYNTH_RECIPE_MASTER_DATA_PARAM* blend = m_synthRecipe;
    if (blend) {
        UserItemData* items = UserItemData::getInstance();
        items->subItem(blend->TYPE_ID1, blend->ITEM_ID1, m_amount);
        items->subItem(blend->TYPE_ID2, blend->ITEM_ID2, m_amount);
        if (result) items->addItem(result->CATEGORY_ID, result->ITEM_ID, result->NUM);
    }
    if (m_header) {
        // The strip is filled after the stocks are booked, so it shows the new counts. The cup
        // list is switched off again, as in init.
        m_header->reInitItems(false, true);
        m_header->enableListView(ItemSelectHeaderLayer::LIST_ICECUP, false);
        m_header->setPage(ItemSelectHeaderLayer::LIST_FLAVOR);
    }
    if (m_control) {
        // The tiles hold their own copies of the counts, so they must be refreshed before the pair
        // is judged. Stocks of 250 and 120 blended at 100 become 150 and 20; the 20 then fails the
        // check and the button stays off.
        m_control->reInitItemInfo();
        m_control->checkCanBlend();
    }
}
