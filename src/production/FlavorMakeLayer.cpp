/*
 * Runs the page of flavour tanks, from building them over the player's slots to emptying them.
 * initFlavorTank creates the tanks after init has loaded the layout, and taps come back through
 * the four selectd methods, one for each slot state. A collect is the longest path: it reserves a
 * start time, launches a tile and a particle, credits the flavour to the player's items, clears
 * the slot record and resets the tank. The item strip is rebuilt later, when the tile has finished
 * its flight. Tanks and tiles are kept as plain pointers beside the node tree, so removing a node
 * also means taking it off its list.
 */
#include "production/FlavorMakeLayer.h"

#include <new>
#include <string>

#include "data/IceRecipeMasterData.h"
#include "data/UserData.h"
#include "data/UserFlavorData.h"
#include "data/UserIceStockData.h"
#include "data/UserItemData.h"
#include "data/UserItemDataParams.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Clock.h"
#include "engine/render/Factory.h"
#include "engine/scene/Director.h"
#include "engine/sprite/ParticleSystemQuad.h"
#include "engine/sprite/Sprite.h"
#include "engine/studio/ActionTimeline.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "home/HomeLayer.h"
#include "manager/GameManager.h"
#include "manager/SoundManager.h"
#include "production/FlavorBlendAction.h"
#include "production/FlavorMakeItemNode.h"
#include "production/FlavorMakeRecipe.h"
#include "production/FlavorMakeTank.h"
#include "production/ItemSelectHeaderLayer.h"
#include "ui/DefaultCheckDialog.h"
#include "ui/ModalDialog.h"
#include "ui/WidgetUtil.h"

namespace {

constexpr double NANOS_PER_SECOND = 1e9;
constexpr float COLLECT_TILE_OFFSET_X = 50.0f;
constexpr float COLLECT_TILE_DROP = 100.0f;

// The tank of index i is drawn on the tray and under the cover numbered i + 1.
std::string numbered(const char* prefix, int index) {
    // Two digits with a leading zero: "cover_" with index 0 gives "cover_01", with index 7
    // "cover_08".
    char name[32];
    std::snprintf(name, sizeof name, "%s%02d", prefix, index + 1);
    return name;
}

}  // namespace

FlavorMakeLayer* FlavorMakeLayer::create() {
    return engine::finishCreate(new (std::nothrow) FlavorMakeLayer(),
                                [](FlavorMakeLayer* layer) { return layer->init(); });
}

bool FlavorMakeLayer::isTutorialHold() {
    GameManager* manager = GameManager::getInstance();
    if (!manager->isTutorial()) return false;
    const int step = manager->getTutorialStep();
    // Steps up to 19 and step 89 hold; step 20, where the collect is taught, does not.
    return step <= TUTORIAL_LAST_HOLD_STEP || step == TUTORIAL_HOLD_RESUME_STEP;
}

bool FlavorMakeLayer::init() {
    if (!Layer::init()) return false;
    // Starting from the current time means that a collect within the first 0.2 s after creation is
    // staggered as well.
    m_lastCollectTime = engine::Clock::nanos();
    m_root = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    // The layer is still usable as an empty page without its layout; initFlavorTank and the button
    // checks then do nothing.
    if (!m_root) return true;
    // The root gets the visible size first, because doLayout arranges the children by the size it
    // finds.
    m_root->setContentSize(engine::Director::getInstance()->getVisibleSize());
    engine::ui::Helper::doLayout(m_root);
    WidgetUtil::setSpriteTextureAliasTexParameters(m_root);
    addChild(m_root);

    m_panelItem = WidgetUtil::seekWidget<engine::ui::Layout>(m_root, "Panel_item");
    m_buttonHome = WidgetUtil::seekWidget<engine::ui::Button>(m_root, "Button_home");
    m_buttonLeft = WidgetUtil::seekWidget<engine::ui::Button>(m_root, "Button_left");
    m_buttonRight = WidgetUtil::seekWidget<engine::ui::Button>(m_root, "Button_right");
    m_mascot = WidgetUtil::seekNodeByName(m_root, "ProjectNode_nuvi");
    m_status = WidgetUtil::seekNodeByName(m_root, "status");

    // The header exists only together with its panel, so the other methods test m_header before
    // use.
    if (m_panelItem && (m_header = ItemSelectHeaderLayer::createLayer())) {
        m_header->setPosition(engine::Vec2::ZERO);
        m_header->setAnchorPoint(engine::Vec2::ZERO);
        m_header->initItems(true, true);
        m_header->setStartCategory(ItemSelectHeaderLayer::LIST_FLAVOR);
        m_panelItem->addChild(m_header);
    }
    ModalDialog::setButtonEvent(m_root, "Button_home",
                                ModalDialog::handlerOf(this, &FlavorMakeLayer::buttonHomeEvent));
    ModalDialog::setButtonEvent(m_root, "Button_left",
                                ModalDialog::handlerOf(this, &FlavorMakeLayer::buttonLeftEvent));
    ModalDialog::setButtonEvent(m_root, "Button_right",
                                ModalDialog::handlerOf(this, &FlavorMakeLayer::buttonRightEvent));
    return true;
}

// Call once, after init: a second call would append another set of tanks. It does nothing without
// slot info or the status node.
void FlavorMakeLayer::initFlavorTank() {
    const _USER_SLOT_INFO* slots = UserData::getInstance()->getSlotInfo();
    if (!slots || !m_root || !m_status) return;
    UserFlavorData* flavors = UserFlavorData::getInstance();
    for (int i = 0; i < TANK_COUNT; ++i) {
        _USER_FLAVOR_DATA_PARAM* record = flavors->getDataFromSlotNum(i);
        auto* tray = WidgetUtil::seekWidget<engine::ui::Layout>(m_root, numbered("Panel_tray_", i));
        auto* cover = WidgetUtil::seekWidget<engine::Sprite>(m_root, numbered("cover_", i));
        if (!tray || !cover) continue;
        FlavorMakeTank* tank = FlavorMakeTank::create();
        if (!tank) continue;
        tank->setTrayPanel(tray);
        tank->setCoverSprite(cover);
        tank->setAnchorPoint(cover->getAnchorPoint());
        // The tank sits 16 units above its cover and shares the cover's anchor point, so the two
        // line up.
        tank->setPosition(cover->getPositionX(), cover->getPositionY() + 16);
        tank->initFlavorSlot(record, i, tray->getContentSize());
        tank->setFlavorMakeLayer(this);
        m_status->addChild(tank);
        // getTank finds a tank by its position in this list, so tanks must be pushed in slot
        // order. The status node, as parent, keeps them alive; the list holds plain pointers.
        m_tanks.push_back(tank);
    }
}

void FlavorMakeLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    if (HomeLayer* home = IceFlowLayer::homeOf(m_flowLayer)) home->changeBGM(BGM_FLAVORBLEND);
    checkTutorial();
    if (m_header) m_header->refreshItems();
    // Starts the per-frame update of the direct children present now; a child added later has to
    // schedule its own.
    for (engine::Node* child : getChildren())
        child->scheduleUpdate();
    playMascotWink(m_mascot);
}

void FlavorMakeLayer::playMascotWink(engine::Node* mascot) {
    if (!mascot) return;
    engine::studio::ActionTimeline* timeline = engine::studio::LayoutLoader::createTimeline(MASCOT_TIMELINE);
    // Checked before the timeline is attached, so a missing animation leaves the mascot untouched.
    if (!timeline || !timeline->IsAnimationInfoExists(MASCOT_ANIMATION)) return;
    mascot->runAction(timeline);
    timeline->play(MASCOT_ANIMATION, true);
}

void FlavorMakeLayer::onExit() {
    if (HomeLayer* home = IceFlowLayer::homeOf(m_flowLayer)) home->changeBGM(BGM_BASE);
    // The tanks stay for the page's life: they are shown again when the page comes back.
    std::vector<FlavorMakeItemNode*> tiles;
    // The list is emptied before the first tile goes, so nothing can reach a removed tile through
    // it. Removal with cleanup also stops the tile's actions, so a pending dropCollectTile call
    // does not fire after the page is left.
    tiles.swap(m_collectTiles);
    for (FlavorMakeItemNode* tile : tiles)
        tile->removeFromParentAndCleanup(true);
    Layer::onExit();
}

void FlavorMakeLayer::checkTutorial() {
    // The resume steps jump on to where this screen takes the tutorial up again.
    GameManager::getInstance()->checkTutorialOnEntering({{89, 17}, {90, 20}, {91, 92}, {93, 94}, {95, 96}},
                                                        {2, 17, 20, 21});
}

FlavorMakeTank* FlavorMakeLayer::getTank(int index) const {
    return index >= 0 && index < getTankCount() ? m_tanks[static_cast<std::size_t>(index)] : nullptr;
}

void FlavorMakeLayer::selectdEmptySlot(int slot, int, _USER_FLAVOR_DATA_PARAM*) {
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    FlavorMakeRecipe* recipe = FlavorMakeRecipe::create();
    if (!recipe) return;
    // The flow layer and slot number are set before addChild, so the screen already has them when
    // it enters.
    recipe->setFlowLayer(m_flowLayer);
    recipe->setSlotNo(slot);
    addChild(recipe);
}

void FlavorMakeLayer::selectdCreatingSlot(int slot, int, _USER_FLAVOR_DATA_PARAM* record) {
    if (!record) return;
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    // A batch waiting to be stirred goes to the stir game first; finishing it now is offered only
    // once that flag is off.
    if (record->stir) {
        DefaultCheckDialog* dialog = DefaultCheckDialog::create();
        if (!dialog) return;
        dialog->setTitleImage(STIR_TITLE_FRAME, STIR_TITLE_SHEET);
        dialog->setMessageFromKey("KoneKoneMessage");
        dialog->setOkEvent(
            [this, dialog, slot](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
                if (!WidgetUtil::isTouchEnded(sender, type)) return;
                if (FlavorBlendAction* game = FlavorBlendAction::create()) {
                    game->setFlowLayer(m_flowLayer);
                    game->setSlotNo(slot);
                    addChild(game);
                }
                // Comes last because removing the dialog may also release this handler and the
                // values it captured.
                dialog->removeFromParentAndCleanup(true);
            });
        addChild(dialog);
        return;
    }
    GameManager* manager = GameManager::getInstance();
    // Time saved counts as time already passed: completion at 1000, now 900 and 40 saved leave 60
    // seconds. The casts to long keep the subtraction signed, so an overdue batch gives a negative
    // number.
    const long remaining =
        long(record->COMPLETION_DATE) - long(engine::Clock::seconds()) - long(record->TIME_SAVE_TIME);
    const bool tutorialOffer = manager->isTutorial() && manager->getTutorialStep() <= TUTORIAL_LAST_HOLD_STEP;
    // A batch this close to its end gets no offer. The tutorial ignores the limit up to step 19,
    // so its dialog opens whatever time is left.
    if (!tutorialOffer && remaining < FlavorMakeTank::TAP_MIN_SECONDS) return;
    if (DefaultCheckDialog* dialog = DefaultCheckDialog::createNowCompleteDialog(slot)) addChild(dialog);
}

// Slots count from 0 here, but the dialog is given slot + 1, so slot 2 is passed as 3.
void FlavorMakeLayer::selectdCanUnlockSlot(int slot, int, _USER_FLAVOR_DATA_PARAM*) {
    if (AddSlotCheckDialog* dialog = DefaultCheckDialog::createAddSlotDialog(SLOT_TYPE_FLAVOR, slot + 1))
        addChild(dialog);
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
}

// The order matters: the tile and the item credit both read the record, so they must come before
// cleanFlavorSlot resets the slot. The tank is then given the record anew, and the button check
// comes last so that it sees the flavour just added.
void FlavorMakeLayer::selectdCompleteSlot(int slot, int, _USER_FLAVOR_DATA_PARAM* record) {
    FlavorMakeTank* tank = getTank(slot);
    if (!tank) return;
    GameManager* manager = GameManager::getInstance();
    const std::int64_t now = engine::Clock::nanos();
    if (manager->getTutorialStep() == TUTORIAL_COLLECT_STEP) manager->recordTutorial(TUTORIAL_COLLECT_RECORD);

    // Collects close together leave one after the other, each a little further right.
    constexpr auto stagger = static_cast<std::int64_t>(COLLECT_STAGGER_SECONDS * NANOS_PER_SECOND);
    double delay = 0;
    // m_lastCollectTime is the start reserved by the previous collect and may lie in the future.
    // With a start at 10.00 s, a tap at 10.05 reserves 10.20 and waits 0.15 s; another at 10.10
    // reserves 10.40 and waits 0.30 s. The difference is then negative, which still counts as
    // close together. After a gap of 0.2 s or more the reservation starts again from now.
    if (now - m_lastCollectTime < stagger) {
        m_lastCollectTime += stagger;
        delay = double(m_lastCollectTime - now) / NANOS_PER_SECOND;
    } else {
        m_lastCollectTime = now;
    }
    SoundManager::PlaySE(SE_GACHA_A, false);

    if (m_panelItem) {
        addCollectTile(slot, record, delay);
        tank->setTouchEnabled(false);
        manager->stopTutorial();
    }

    UserFlavorData* flavors = UserFlavorData::getInstance();
    // The amount comes from the record and the id from the master data, so an id unknown to the
    // master data credits nothing.
    if (const _ICE_RECIPE_MASTER_DATA_PARAM* recipe =
            record ? IceRecipeMasterData::getInstance()->getDataFromID(record->ICE_RECIPE_ID) : nullptr)
        UserItemData::getInstance()->addItem(ITEM_KIND_FLAVOR, recipe->ICE_RECIPE_ID, record->NUM);
    flavors->saveFlavorGet(slot);
    flavors->cleanFlavorSlot(slot);
    tank->setFlavorParam(flavors->getDataFromSlotNum(slot));
    tank->changeSlotType(TANK_EMPTY);

    manager->setTutorial(TUTORIAL_COLLECTED_STEP);
    checkButtonStatus();
}

void FlavorMakeLayer::addCollectTile(int slot, _USER_FLAVOR_DATA_PARAM* record, double delay) {
    FlavorMakeItemNode* tile = FlavorMakeItemNode::create();
    if (!tile) return;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The panel's lower edge in its parent's space: at y 300 with height 200 and anchor 0.5 it is
    // 300 - 100 = 200. It is then converted to this layer's space, where the tile is placed.
    const engine::Vec2 panelBottom(0, m_panelItem->getPositionY() - m_panelItem->getContentSize().height *
                                                                        m_panelItem->getAnchorPoint().y);
    const engine::Node* panelParent = m_panelItem->getParent();
    const float bottom =
        panelParent ? convertToNodeSpace(panelParent->convertToWorldSpace(panelBottom)).y : panelBottom.y;
    // Cascading lets the tile's opacity reach its picture and number, so the whole tile starts
    // invisible and fades as one.
    tile->setCascadeOpacityEnabled(true);
    tile->setOpacity(0);
    tile->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    // A visible width of 640 and a delay of 0.15 s give 320 - 50 + 12 = 282.
    tile->setPosition(visible.width / 2 - COLLECT_TILE_OFFSET_X + COLLECT_TILE_STEP_X * float(delay), bottom);
    if (_ICE_RECIPE_MASTER_DATA_PARAM* recipe =
            record ? IceRecipeMasterData::getInstance()->getDataFromID(record->ICE_RECIPE_ID) : nullptr) {
        tile->initItemDataFromRecipe(recipe);
        // Must follow initItemDataFromRecipe, which writes 0 into the label; this puts the
        // collected amount there.
        tile->setTextNumberString(std::to_string(record->NUM));
    }

    // This sequence and the next run side by side and both end at 3.4 s. The tile fades in from
    // 0.9 to 1.9 s while it sinks by 100, starts to rise at 2.4 s and fades out from 2.9 s on.
    // dropCollectTile stands before RemoveSelf so that the tile leaves the list while it still
    // exists.
    tile->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.9f), engine::FadeIn::create(1.0f), engine::DelayTime::create(1.0f),
        engine::FadeOut::create(0.5f), engine::CallFunc::create([this, tile] { dropCollectTile(tile); }),
        engine::RemoveSelf::create(), nullptr));
    tile->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.9f), engine::MoveBy::create(1.0f, engine::Vec2(0, -COLLECT_TILE_DROP)),
        engine::DelayTime::create(0.5f), engine::MoveBy::create(1.0f, engine::Vec2(0, COLLECT_TILE_DROP)),
        nullptr));
    FlavorMakeTank* tank = getTank(slot);
    // The delay holds back only the particle; the tile itself starts at once and shows the delay
    // by its shift to the right.
    tile->runAction(engine::Sequence::create(
        engine::DelayTime::create(float(delay)),
        engine::CallFunc::create([this, tank] { addCollectParticle(tank); }), nullptr));
    addChild(tile);
    m_collectTiles.push_back(tile);
}

void FlavorMakeLayer::addCollectParticle(FlavorMakeTank* tank) {
    if (!tank || !tank->getParent()) return;
    engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create(COLLECT_PARTICLE_FILE);
    if (!particle) return;
    const engine::Size& size = tank->getContentSize();
    const engine::Vec2& anchor = tank->getAnchorPoint();
    // Works for any anchor: with anchor (0.5, 0) and size 100 x 80 the centre lies 40 above the
    // tank's position.
    const engine::Vec2 centre =
        tank->getPosition() + engine::Vec2((0.5f - anchor.x) * size.width, (0.5f - anchor.y) * size.height);
    const engine::Vec2 at = convertToNodeSpace(tank->getParent()->convertToWorldSpace(centre));
    particle->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    particle->setPosition(at);
    particle->setAutoRemoveOnFinish(true);
    // Signed distance to the middle: with a width of 640, a tank at x 100 sends the particle 220
    // to the right and one at x 500 sends it 180 to the left.
    const float toMiddle = engine::Director::getInstance()->getVisibleSize().width / 2 - at.x;
    // The move lasts as long as the emitter. A duration of 0 or less gives no usable time for it,
    // so such a particle stays at the tank.
    if (particle->getDuration() > 0)
        particle->runAction(engine::MoveBy::create(particle->getDuration(), engine::Vec2(toMiddle, 0)));
    addChild(particle);
}

void FlavorMakeLayer::dropCollectTile(FlavorMakeItemNode* tile) {
    for (auto it = m_collectTiles.begin(); it != m_collectTiles.end(); ++it) {
        if (*it != tile) continue;
        m_collectTiles.erase(it);
        // The erase invalidates the iterator, so the loop has to end here; a tile is listed once.
        break;
    }
    if (!m_header) return;
    // The item was credited when the tank was tapped, but the strip is rebuilt here, as the tile
    // ends its flight. The page is then set to the header's selected category.
    m_header->reInitItems(false, true);
    m_header->setPage(m_header->getSelectedCategory());
}

void FlavorMakeLayer::unlockSlot(int index) {
    FlavorMakeTank* tank = getTank(index);
    UserFlavorData* flavors = UserFlavorData::getInstance();
    // The slot record is reset even when no tank shows it; the tank, if there is one, then takes
    // the fresh record before it changes its look.
    flavors->cleanFlavorSlot(index);
    if (!tank) return;
    tank->setFlavorParam(flavors->getDataFromSlotNum(index));
    tank->changeSlotType(TANK_EMPTY);
}

void FlavorMakeLayer::addLockSlot(int index) {
    FlavorMakeTank* tank = getTank(index);
    // The next tank is offered for sale only below the slot limit: with a limit of 6, index 5
    // becomes unlockable and index 6 stays as it is.
    if (tank && index < UserFlavorData::getInstance()->getSlotNumMax()) tank->changeSlotType(TANK_UNLOCKABLE);
}

void FlavorMakeLayer::changeSlot(int index, int kind) {
    if (FlavorMakeTank* tank = getTank(index)) tank->changeSlotType(kind);
}

void FlavorMakeLayer::refreshItemSelect() {
    if (m_header) m_header->refreshItems();
}

bool FlavorMakeLayer::ownsAnyFlavor() {
    const UserItemDataParams* flavors = UserItemData::getInstance()->getFlavorData();
    // An entry with a count of 0 does not count as owned, and missing flavour data gives false.
    return flavors && flavors->find([](const _USER_ITEM_DATA_PARAM& item) { return item.NUM > 0; });
}

void FlavorMakeLayer::checkIceMakeButton() {
    if (m_buttonRight) WidgetUtil::setButtonStatus(m_buttonRight, ownsAnyFlavor());
}

// checkButtonStatus does not cover this button, so it must be called on its own when the ice stock
// changes.
void FlavorMakeLayer::checkIceSellButton() {
    if (m_buttonLeft)
        WidgetUtil::setButtonStatus(m_buttonLeft, UserIceStockData::getInstance()->getTotalIceNumber() > 0);
}

void FlavorMakeLayer::buttonLeftEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    if (m_flowLayer) m_flowLayer->changeStatus(ICE_FLOW_SHOWCASE);
}

void FlavorMakeLayer::buttonRightEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    if (m_flowLayer) m_flowLayer->changeStatus(ICE_FLOW_ICE_MAKE);
    GameManager::getInstance()->stopTutorial();
}

void FlavorMakeLayer::buttonHomeEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_BUTTON_B, false);
    // Removes the whole flow, not just this page. It stays the last statement because this layer
    // may be released with it.
    if (m_flowLayer) m_flowLayer->removeFromParentAndCleanup(true);
}
