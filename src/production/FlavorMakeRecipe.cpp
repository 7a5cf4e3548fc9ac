/*
 * Picks a recipe and an amount, then turns them into a saved batch, around two shared values: the
 * current blend recipe and the number to make. setRecipeItems takes up a recipe, works out the
 * largest number the stocks allow and hands it to setBlendNumber, which spreads it to the text,
 * the tiles and the carousel page; the stepper and purchases change the number by the same path.
 * From setBlendItemAnimations on, control runs through action callbacks, flyMaterial to
 * showSparkle to saveStep, and both values must stay as they are until saveFlavorSlot reads them.
 * init accepts a layout with missing widgets, so code using the widget pointers has to allow for
 * null.
 */
#include "production/FlavorMakeRecipe.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "data/IceRecipeMasterData.h"
#include "data/IceRecipeTypeData.h"
#include "data/SettingParamData.h"
#include "data/SynthRecipeMasterData.h"
#include "data/UserFlavorData.h"
#include "data/UserIceData.h"
#include "data/UserItemData.h"
#include "data/UserItemDataParams.h"
#include "data/UserSynthResultData.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Clock.h"
#include "engine/render/Factory.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/studio/ActionTimeline.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "home/HomeLayer.h"
#include "manager/GameManager.h"
#include "manager/SoundManager.h"
#include "manager/Utility.h"
#include "production/FlavorBlendAction.h"
#include "production/FlavorFlickMenu.h"
#include "production/FlavorMakeControlLayer.h"
#include "production/FlavorMakeItemNode.h"
#include "production/FlavorMakeLayer.h"
#include "production/FlavorMakeTank.h"
#include "production/FlavorRecipeItemNode.h"
#include "production/FlavorRecipeList.h"
#include "ui/ConnectingLayer.h"
#include "ui/ItemHelper.h"
#include "ui/ModalDialog.h"
#include "ui/NumberStepper.h"
#include "ui/PaidActionDialogs.h"
#include "ui/WidgetUtil.h"

namespace {

constexpr float LIST_OPEN_SECONDS = 0.3f;
constexpr float LIST_START_SCALE = 0.5f;
constexpr int INCREASE_BUTTON_RAISE = 10;
constexpr float DRAG_DOWN_JUMP = -20.0f;
// Full width of the random spread, so a flight is shifted by at most 10 units to either side.
constexpr double JITTER_RANGE = 20.0;
constexpr double LRAND48_RANGE = 2147483648.0;  // 2^31
// The materials' flight into the bowl.
constexpr float FLY_FIRST_SECONDS = 1.2f;
// The two legs together last 2.0 seconds; the shrinking in flyMaterial uses the same two
// constants, so it stays in step with the path when they change.
constexpr float FLY_SECOND_SECONDS = 0.8f;
constexpr float FLY_END_SCALE = 0.5f;
constexpr float SPARKLE_SECONDS = 0.25f;
constexpr float SPARKLE_HEIGHT_FACTOR = 2.5f;
constexpr float SPARKLE_ANCHOR_Y = 0.7f;

// Steps used in onEnterTransitionDidFinish: from the entry step the tutorial goes on to the owned
// step or the buy step, depending on the status of the page in front.
constexpr int TUTORIAL_ENTRY_STEP = 2;
constexpr int TUTORIAL_OWNED_STEP = 7;
constexpr int TUTORIAL_BUY_STEP = 3;

}  // namespace

// The nothrow form turns a failed allocation into a null pointer for finishCreate instead of an
// exception. The creator still has to call setFlowLayer and setSlotNo: the slot number stays 0
// until then, and onEnterTransitionDidFinish already reads the flow layer.
FlavorMakeRecipe* FlavorMakeRecipe::create() {
    return engine::finishCreate(new (std::nothrow) FlavorMakeRecipe(),
                                [](FlavorMakeRecipe* screen) { return screen->init(); });
}

// Finds the widgets by name, fills the panels with tiles and carousel, and wires the buttons. The
// timelines and the tutorial wait for onEnterTransitionDidFinish.
bool FlavorMakeRecipe::init() {
    if (!Layer::init()) return false;
    m_root = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    // A layout that can't be loaded still counts as success: the screen exists but is empty, and
    // its widget pointers stay null.
    if (!m_root) return true;
    m_buttonHome = WidgetUtil::seekWidget<engine::ui::Button>(m_root, "Button_home");
    m_buttonLeft = WidgetUtil::seekWidget<engine::ui::Button>(m_root, "Button_left");
    m_buttonRight = WidgetUtil::seekWidget<engine::ui::Button>(m_root, "Button_right");
    m_buttonRecipeList = WidgetUtil::seekWidget<engine::ui::Button>(m_root, "Button_recipelist");
    m_buttonIncrease = WidgetUtil::seekWidget<engine::ui::Button>(m_root, "Button_increase_num");
    m_panelBowl = WidgetUtil::seekWidget<engine::ui::Layout>(m_root, "Panel_bowl");
    m_panelItems[0] = WidgetUtil::seekWidget<engine::ui::Layout>(m_root, "Panel_item_1");
    m_panelItems[1] = WidgetUtil::seekWidget<engine::ui::Layout>(m_root, "Panel_item_2");
    m_panelRecipe = WidgetUtil::seekWidget<engine::ui::Layout>(m_root, "Panel_recipe");
    m_spriteDragDown = WidgetUtil::seekWidget<engine::Sprite>(m_root, "Sprite_dragdown");
    m_textNumber = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_number");
    m_nodeFlavorName = WidgetUtil::seekNodeByName(m_root, "Node_Flavor_name");
    // Searched below the name node rather than from the root, so an equally named sprite elsewhere
    // in the layout can't be picked up.
    m_spriteIceCategory =
        m_nodeFlavorName ? WidgetUtil::seekWidget<engine::Sprite>(m_nodeFlavorName, "Sprite_ice_category")
                         : nullptr;
    m_textFlavorName = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_flavor_name");
    m_materialBases[0] = WidgetUtil::seekNodeByName(m_root, "Flavor_material_bace_1");
    m_materialBases[1] = WidgetUtil::seekNodeByName(m_root, "Flavor_material_bace_2");
    m_textItemNames[0] = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_item_name_1");
    m_textItemNames[1] = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_item_name_2");
    m_textTimer = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_timer");
    m_mascot = WidgetUtil::seekNodeByName(m_root, "ProjectNode_nuvi");
    m_recipeListNode = WidgetUtil::seekNodeByName(m_root, "ProjectNode_recipelist");

    for (int i = 0; i < MATERIALS; ++i) {
        // A tile is created only where its panel exists. When either is missing the tile pointer
        // stays null, and the loops over m_tiles skip it.
        if (!m_panelItems[i] || !(m_tiles[i] = FlavorMakeItemNode::create())) continue;
        const engine::Size& size = m_panelItems[i]->getContentSize();
        m_tiles[i]->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        m_tiles[i]->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        m_tiles[i]->setRecipeLayer(this);
        m_panelItems[i]->addChild(m_tiles[i]);
    }
    if (m_panelRecipe && (m_recipeMenu = FlavorFlickMenu::create())) {
        const engine::Size& size = m_panelRecipe->getContentSize();
        m_recipeMenu->setContentSize(size);
        m_recipeMenu->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        m_recipeMenu->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        // The carousel gets its size and its screen before addPages, so both are known when the
        // pages are added. The m_pages vector used there is also the one showRecipeList passes to
        // the list.
        m_recipeMenu->setRecipeLayer(this);
        m_panelRecipe->addChild(m_recipeMenu);
        m_recipeMenu->addPages(m_pages);
    }
    if (m_textNumber) {
        m_textNumber->addClickEventListener([this](engine::Ref* sender) { textNumberEvent(sender); });
    }
    ModalDialog::setButtonEvent(m_root, "Button_home",
                                ModalDialog::handlerOf(this, &FlavorMakeRecipe::buttonHomeEvent));
    ModalDialog::setButtonEvent(m_root, "Button_left",
                                ModalDialog::handlerOf(this, &FlavorMakeRecipe::buttonLeftEvent));
    ModalDialog::setButtonEvent(m_root, "Button_right",
                                ModalDialog::handlerOf(this, &FlavorMakeRecipe::buttonRightEvent));
    ModalDialog::setButtonEvent(m_root, "Button_recipelist",
                                ModalDialog::handlerOf(this, &FlavorMakeRecipe::buttonRecipeListEvent));
    ModalDialog::setButtonEvent(m_root, "Button_increase_num",
                                ModalDialog::handlerOf(this, &FlavorMakeRecipe::buttonIncreaseEvent));
    showIncreaseButton(true);
    if (m_buttonIncrease)
        m_buttonIncrease->setLocalZOrder(m_buttonIncrease->getLocalZOrder() + INCREASE_BUTTON_RAISE);
    if (engine::Node* free = WidgetUtil::seekNodeByName(m_root, "Button_increase_num_free"))
        free->setVisible(false);
    // A jump with no displacement and a negative height dips the sprite 20 units and brings it
    // back to where it started, once a second, so it never drifts however often it repeats.
    if (m_spriteDragDown) {
        m_spriteDragDown->runAction(engine::RepeatForever::create(
            engine::JumpBy::create(1.0f, engine::Vec2::ZERO, DRAG_DOWN_JUMP, 1)));
    }
    if (m_recipeListNode) m_recipeListNode->setVisible(true);

    // The size has to be set before doLayout, which arranges the children by the size of their
    // parent.
    m_root->setContentSize(engine::Director::getInstance()->getVisibleSize());
    engine::ui::Helper::doLayout(m_root);
    WidgetUtil::setSpriteTextureAliasTexParameters(m_root);
    addChild(m_root);

    // Added after the root, so it lies above the layout. It keeps its own pointer to the carousel,
    // which setBlendItemAnimations has to clear when the carousel goes.
    if ((m_controlLayer = FlavorMakeControlLayer::create())) {
        m_controlLayer->setTopNode(m_root);
        m_controlLayer->setRecipeMenu(m_recipeMenu);
        m_controlLayer->setBowlPanel(m_panelBowl);
        addChild(m_controlLayer);
    }
    return true;
}

// Starts what needs the screen in place: timelines, tutorial, a recipe list left open earlier, and
// the state of the page in front. checkTutorial runs before the step is read further down, because
// it may move the tutorial on.
void FlavorMakeRecipe::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    checkIceMakeButton();
    if (m_root && (m_timeline = engine::studio::LayoutLoader::createTimeline(LAYOUT_FILE)))
        m_root->runAction(m_timeline);
    checkTutorial();
    FlavorMakeLayer::playMascotWink(m_mascot);
    if (m_recipeListNode &&
        (m_listButtonTimeline = engine::studio::LayoutLoader::createTimeline(LIST_BUTTON_TIMELINE))) {
        m_recipeListNode->runAction(m_listButtonTimeline);
        m_listButtonTimeline->gotoFrameAndPlay(0, true);
    }
    GameManager* manager = GameManager::getInstance();
    HomeLayer* home = IceFlowLayer::homeOf(m_flowLayer);
    // Reopens the list if the home layer remembers it as open. During the tutorial it stays
    // closed, and an existing list is not doubled.
    if (!manager->isTutorial() && !m_recipeList && home && home->getTempRecipeOpenFlag()) showRecipeList();
    FlavorRecipeItemNode* page = getCurrentPage();
    if (page) {
        page->selected();
        page->setNotEnough(m_makeCount < 1);
    }
    // With the recipe in front already owned, or with no page at all, buying is skipped: step 2
    // becomes 7 and is recorded. Otherwise step 2 becomes 3, which is set but not recorded here.
    if (manager->isTutorial() && manager->getTutorialStep() == TUTORIAL_ENTRY_STEP) {
        if (!page || page->getStatus() == RECIPE_OWNED) {
            manager->recordTutorial(TUTORIAL_OWNED_STEP);
            manager->setTutorial(TUTORIAL_OWNED_STEP);
        } else {
            manager->setTutorial(TUTORIAL_BUY_STEP);
        }
    }
}

// A tutorial resumed at step 96, for example, is put on 13, the step saveStep looks for before it
// moves on to 14.
void FlavorMakeRecipe::checkTutorial() {
    // The resume steps jump on to where this screen takes the tutorial up again.
    GameManager::getInstance()->checkTutorialOnEntering({{94, 9}, {96, 13}, {92, 7}}, {7, 9, 13});
}

// Null without a carousel, which is also the state after setBlendItemAnimations has removed it, so
// callers check the result.
FlavorRecipeItemNode* FlavorMakeRecipe::getCurrentPage() const {
    return m_recipeMenu ? m_recipeMenu->getSelectItem() : nullptr;
}

FlavorMakeItemNode* FlavorMakeRecipe::getItemTile(int material) const {
    return material >= 0 && material < MATERIALS ? m_tiles[material] : nullptr;
}

// Material 0 reads the first type and item pair of the recipe, any other index the second. A
// missing recipe, category or item and a negative stock all count as 0, so the result can be used
// as a limit directly.
int FlavorMakeRecipe::getItemNum(int material, const _SYNTH_RECIPE_MASTER_DATA_PARAM* recipe) {
    if (!recipe) return 0;
    const int kind = material == 0 ? recipe->TYPE_ID1 : recipe->TYPE_ID2;
    const int id = material == 0 ? recipe->ITEM_ID1 : recipe->ITEM_ID2;
    const UserItemDataParams* items = UserItemData::getInstance()->getDataFromCategory(kind);
    const _USER_ITEM_DATA_PARAM* item = items ? items->getDataFromID(id) : nullptr;
    return item && item->NUM > 0 ? item->NUM : 0;
}

// One unit of each material goes into each piece, so the scarcer stock sets the limit. The batch
// setting, raised by the create-up boost, can only lower it: stocks of 12 and 7 give 7, and a
// raised cap of 5 makes that 5, while a cap of 10 leaves 7. Without the setting or a recipe the
// stock alone counts.
int FlavorMakeRecipe::checkMakeMax(const _SYNTH_RECIPE_MASTER_DATA_PARAM* recipe) {
    const int owned = std::min(getItemNum(0, recipe), getItemNum(1, recipe));
    if (!recipe || !SettingParamData::hasData(SETTING_FLAVOR_MAKE_BATCH_MAX)) return owned;
    const int cap = GameManager::getInstance()->raiseByCreateUp(
        SettingParamData::getIntValue(SETTING_FLAVOR_MAKE_BATCH_MAX, owned));
    return std::min(owned, cap);
}

int FlavorMakeRecipe::setRecipeItems(int recipeId) {
    // Selecting the same recipe again keeps the number the player chose instead of resetting it to
    // the maximum. It also means that a changed stock is not noticed here; resetItemStock is the
    // way to refresh it.
    if (m_blendRecipe && m_blendRecipe->ITEM_ID == recipeId) return m_makeCount;
    // The lookup goes by result: the id of the recipe is the item id the blend produces. If no
    // blend is found, the count below becomes 0 and the tiles are left as they were.
    m_blendRecipe = SynthRecipeMasterData::getInstance()->getDataFromResultID(recipeId);
    const int count = checkMakeMax();
    m_makeCount = count;

    FlavorRecipeItemNode* page = getCurrentPage();
    // Only an owned recipe is marked as short of materials here; a page with another status keeps
    // its look.
    if (page && page->getStatus() == RECIPE_OWNED) page->setNotEnough(count < 1);
    if (const _ICE_RECIPE_MASTER_DATA_PARAM* recipe =
            IceRecipeMasterData::getInstance()->getDataFromID(recipeId)) {
        if (m_textFlavorName) m_textFlavorName->setString(recipe->NAME);
        const _ICE_RECIPE_TYPE_DATA_PARAM* type = IceRecipeTypeData::getInstance()->getDataFromID(recipeId);
        // Until the icon sheet is loaded, and also when the frame is unknown, the sprite keeps the
        // icon it had.
        if (m_spriteIceCategory && type &&
            engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(TYPE_ICON_SHEET)) {
            char frame[64];
            // DATE_WEEK counts from 0 and the icon names from 1, so a value of 0 selects the frame
            // ending in ice1.png and 6 the one ending in ice7.png.
            std::snprintf(frame, sizeof frame, TYPE_ICON_FRAME, type->DATE_WEEK + 1);
            if (engine::SpriteFrame* icon =
                    engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame))
                m_spriteIceCategory->setSpriteFrame(icon);
        }
        if (m_textTimer) {
            char time[Utility::TIMER_STRING_SIZE];
            m_textTimer->setString(Utility::converTimerToString(recipe->TIME, time));
        }
    }
    setBlendNumber(count);
    if (m_panelItems[0] && m_panelItems[1] && m_blendRecipe) {
        for (int i = 0; i < MATERIALS; ++i)
            setRecipeItem(i);
    }
    // With nothing to make, the number can't be tapped, so the stepper is not opened with a
    // maximum of 0.
    if (m_textNumber) m_textNumber->setTouchEnabled(count > 0);
    return count;
}

// Fills one tile and its name from the current blend. It hands m_makeCount to the tile, so the
// count has to be up to date before this is called, as it is in setRecipeItems.
void FlavorMakeRecipe::setRecipeItem(int material) {
    if (!m_blendRecipe || material < 0 || material >= MATERIALS) return;
    const int kind = material == 0 ? m_blendRecipe->TYPE_ID1 : m_blendRecipe->TYPE_ID2;
    const int id = material == 0 ? m_blendRecipe->ITEM_ID1 : m_blendRecipe->ITEM_ID2;
    if (m_tiles[material]) m_tiles[material]->initItemData(kind, id, getItemNum(material), m_makeCount);
    if (m_textItemNames[material]) m_textItemNames[material]->setString(ItemHelper::getItemName(kind, id));
}

// Stores the number and shows it everywhere it appears. It does not check the range: callers pass
// checkMakeMax or a value from the stepper, which was given that maximum.
void FlavorMakeRecipe::setBlendNumber(int count) {
    m_makeCount = count;
    WidgetUtil::setTextNumber(m_textNumber, count);
    for (FlavorMakeItemNode* tile : m_tiles) {
        if (tile) tile->setBlendNumber(count);
    }
    FlavorRecipeItemNode* page = getCurrentPage();
    // An owned page can be used only while at least one piece can be made. Pages with another
    // status are left alone, since their use doesn't depend on the stock.
    if (page && page->getStatus() == RECIPE_OWNED) page->setEnabled(count > 0);
}

// The stepper is created on the first tap and kept; later taps only switch it on again. Its
// callback sends each value through setBlendNumber, so the tiles and the page follow the input.
void FlavorMakeRecipe::textNumberEvent(engine::Ref*) {
    if (m_stepper) {
        m_stepper->on();
        return;
    }
    if (!m_textNumber || !(m_stepper = NumberStepper::create())) return;
    m_stepper->setMaximumValue(checkMakeMax());
    m_stepper->setValue(m_makeCount);
    m_stepper->initSizeWidthText(m_textNumber);
    m_stepper->setCallback([this](int value) { setBlendNumber(value); });
    addChild(m_stepper);
}

// Works out the maximum again and takes all of it as the new number. Before the stepper has been
// opened once, only the increase button is refreshed and the number stays.
void FlavorMakeRecipe::resetNumberInputStatus() {
    changeIncreaseButtonStatus();
    if (!m_stepper) return;
    const int maximum = checkMakeMax();
    m_stepper->setMaximumValue(maximum);
    m_stepper->setValue(maximum);
    // The count shown is the count the batch takes.
    setBlendNumber(maximum);
}

void FlavorMakeRecipe::changeIncreaseButtonStatus() {
    // The boost can't be started a second time while it is running.
    if (m_buttonIncrease) m_buttonIncrease->setEnabled(!GameManager::getInstance()->isDoubleCreate());
}

void FlavorMakeRecipe::showIncreaseButton(bool show) {
    if (!m_buttonIncrease) return;
    m_buttonIncrease->setVisible(show);
    changeIncreaseButtonStatus();
}

// Reads the stocks again for the recipe already in front, which setRecipeItems would skip as
// unchanged. The number goes back to the new maximum, so a smaller number the player had chosen is
// lost.
void FlavorMakeRecipe::resetItemStock() {
    const int maximum = checkMakeMax();
    if (FlavorRecipeItemNode* page = getCurrentPage()) page->setNotEnough(maximum < 1);
    for (FlavorMakeItemNode* tile : m_tiles) {
        if (!tile) continue;
        tile->reInitItemNumber();
        tile->setBlendNumber(maximum);
    }
    setBlendNumber(maximum);
    if (m_textNumber) m_textNumber->setTouchEnabled(maximum > 0);
}

void FlavorMakeRecipe::reInitSelectItem() {
    // The status is changed before the stock is refreshed, because setBlendNumber enables the page
    // only when its status is RECIPE_OWNED.
    if (FlavorRecipeItemNode* page = getCurrentPage()) page->setOwnRecipeStatus();
    resetItemStock();
}

// The recipe bought may be one further along the carousel. Its page is updated in any case, but
// the number and the tiles belong to the page in front and change only if that is the same one.
void FlavorMakeRecipe::setBuyRecipe(int recipeId) {
    FlavorRecipeItemNode* page = m_recipeMenu ? m_recipeMenu->getItemFromRecipeId(recipeId) : nullptr;
    if (!page) return;
    page->setOwnRecipeStatus();
    if (page == getCurrentPage()) resetItemStock();
}

// A recipe without a page in the carousel is ignored, and the remembered selection then stays as
// it was.
void FlavorMakeRecipe::selectRecipeFromList(int recipeId) {
    if (!m_recipeMenu || !m_recipeMenu->getItemFromRecipeId(recipeId)) return;
    m_recipeMenu->moveToSelectedRecipe(recipeId);
    GameManager::getInstance()->setSelectedRecipeId(recipeId);
}

void FlavorMakeRecipe::enableInputNumber(bool enabled) {
    if (m_textNumber) m_textNumber->setTouchEnabled(enabled);
}

void FlavorMakeRecipe::enableTabControl(bool enabled) {
    if (m_flowLayer) m_flowLayer->enableTabControl(enabled);
}

// A name the layout's timeline doesn't know does nothing. Otherwise the animation running on that
// timeline is stopped and the named one plays once.
void FlavorMakeRecipe::playSelectAnimation(const std::string& name) {
    if (!m_timeline || !m_timeline->IsAnimationInfoExists(name)) return;
    m_timeline->pause();
    m_timeline->play(name, false);
}

void FlavorMakeRecipe::showRecipeList() {
    FlavorRecipeList* list = FlavorRecipeList::create();
    if (!list) return;
    m_recipeList = list;
    // Locks the button while the list is open, so a second tap can't open another one. The list
    // calls setListButtonEnabled(true) as it leaves.
    setListButtonEnabled(false);
    // The list gets a pointer to m_pages, not a copy, so the vector has to outlive it; as a child
    // of this screen the list goes when the screen goes.
    list->initRecipeList(this, &m_pages);
    list->setScale(LIST_START_SCALE);
    addChild(list);
    list->runAction(engine::Spawn::create(engine::ScaleTo::create(LIST_OPEN_SECONDS, 1.0f),
                                          engine::FadeIn::create(LIST_OPEN_SECONDS), nullptr));
}

void FlavorMakeRecipe::setListButtonEnabled(bool enabled) {
    // The list enables the button again as it leaves, so from then on there is no list.
    if (enabled) m_recipeList = nullptr;
    if (m_buttonRecipeList) m_buttonRecipeList->setEnabled(enabled);
    // The button's own animation stands still while the button is locked and goes on from the same
    // frame afterwards.
    if (!m_listButtonTimeline) return;
    if (enabled)
        m_listButtonTimeline->resume();
    else
        m_listButtonTimeline->pause();
}

// The point is in world coordinates and is converted into each panel's space, so the position and
// scale of the panel are accounted for. The edges count as inside. A panel already flying has been
// cleared from m_panelItems and is no longer hit.
FlavorMakeItemNode* FlavorMakeRecipe::checkLongPressItems(const engine::Vec2& point) const {
    for (int i = 0; i < MATERIALS; ++i) {
        const engine::ui::Layout* panel = m_panelItems[i];
        if (!panel || !m_tiles[i]) continue;
        const engine::Vec2 local = panel->convertToNodeSpace(point);
        const engine::Size& size = panel->getContentSize();
        if (local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height)
            return m_tiles[i];
    }
    return nullptr;
}

void FlavorMakeRecipe::disableSeletedItemBuyButton() {
    for (FlavorMakeItemNode* tile : m_tiles) {
        if (tile) tile->activeBuyButton(false);
    }
}

// Leaves at most the given tile with an active buy button; given null, it switches off both.
void FlavorMakeRecipe::disableOtherItemBuyButton(FlavorMakeItemNode* tile) {
    for (FlavorMakeItemNode* other : m_tiles) {
        if (other && other != tile) other->activeBuyButton(false);
    }
}

// Clears away the controls and starts the flight. It must leave m_blendRecipe and m_makeCount
// alone: the batch is saved from them about 2.25 seconds later, after 2.0 seconds of flight and
// 0.25 of sparkle.
void FlavorMakeRecipe::setBlendItemAnimations() {
    GameManager::getInstance()->stopTutorial();
    if (m_panelRecipe) {
        m_panelRecipe->removeFromParentAndCleanup(true);
        m_panelRecipe = nullptr;
    }
    // The carousel was a child of the panel and went with it, so both pointers to it, here and in
    // the control layer, have to be cleared.
    m_recipeMenu = nullptr;
    if (m_controlLayer) m_controlLayer->setRecipeMenu(nullptr);
    m_textNumber = nullptr;
    if (m_spriteDragDown) {
        m_spriteDragDown->removeFromParentAndCleanup(true);
        m_spriteDragDown = nullptr;
    }
    if (m_buttonHome) m_buttonHome->setEnabled(false);
    disableSeletedItemBuyButton();

    for (engine::Node* hidden : {m_nodeFlavorName, m_materialBases[0], m_materialBases[1]}) {
        if (hidden) hidden->setVisible(false);
    }
    // The directions 1 and -1 mirror the two paths, so the materials swing out to opposite sides.
    flyMaterial(m_panelItems[0], 1);
    flyMaterial(m_panelItems[1], -1);
}

// Sends one panel along two curves, each relative to where it starts. Without jitter and with
// direction 1, the first leg moves it by (360, 200) and the second by (-120, -120), (240, 80) in
// all; direction -1 gives (-240, 80).
void FlavorMakeRecipe::flyMaterial(engine::ui::Layout* panel, int direction) {
    if (!panel) return;
    const float d = float(direction);
    // lrand48 divided by its range lies in 0 up to but not including 1, so j lies between -10 and
    // 10: a quotient of 0.75 gives 5. Each panel draws its own value, so the two paths are not
    // exact mirror images.
    const float j = float((double(lrand48()) / LRAND48_RANGE - 0.5) * JITTER_RANGE);
    engine::BezierConfig up;
    up.endPosition = engine::Vec2((j + 360) * d, 200);
    up.controlPoint_1 = engine::Vec2((j - 60) * d, 400);
    up.controlPoint_2 = engine::Vec2((j + 320) * d, 400);
    engine::BezierConfig in;
    in.endPosition = engine::Vec2(-120 * d, -120);
    in.controlPoint_1 = engine::Vec2((j - 160) * d, -20);
    in.controlPoint_2 = engine::Vec2((j - 200) * d, -80);
    // Only the panel flying in direction 1 locks the tabs and starts the sparkle; if both did, the
    // batch would be saved twice.
    const bool leads = direction > 0;
    if (leads) enableTabControl(false);
    panel->runAction(engine::Sequence::create(engine::BezierBy::create(FLY_FIRST_SECONDS, up),
                                              engine::BezierBy::create(FLY_SECOND_SECONDS, in),
                                              engine::CallFunc::create([this, leads] {
                                                  if (leads) showSparkle();
                                              }),
                                              engine::RemoveSelf::create(), nullptr));
    // Runs beside the path: the size stays the same for the first leg and shrinks to half over the
    // second, ending together with the flight.
    panel->runAction(engine::Sequence::create(engine::DelayTime::create(FLY_FIRST_SECONDS),
                                              engine::ScaleTo::create(FLY_SECOND_SECONDS, FLY_END_SCALE),
                                              nullptr));
    panel->runAction(engine::Sequence::create(
        engine::DelayTime::create(FLY_FIRST_SECONDS),
        engine::CallFunc::create([] { SoundManager::PlaySE(SE_GACHA_B, false); }), nullptr));
    // Forgets the panel at once, though it is still on screen, because RemoveSelf takes it away at
    // the end of the flight. The parameter is a copy of the pointer, so clearing the member
    // doesn't disturb the comparison.
    for (engine::ui::Layout*& kept : m_panelItems) {
        if (kept == panel) kept = nullptr;
    }
}

void FlavorMakeRecipe::showSparkle() {
    // Placed on the flow layer when there is one, so the sparkle isn't confined to this screen.
    // saveStep then has to remove it itself, as it would not go with the screen.
    engine::Node* layer = m_flowLayer ? static_cast<engine::Node*>(m_flowLayer) : this;
    engine::Sprite* sparkle = WidgetUtil::createSpriteFromSpriteFrame(SPARKLE_FRAME, SPARKLE_SHEET);
    if (!sparkle || !m_panelBowl) {
        // Without the sparkle the batch is still saved.
        saveStep(nullptr);
        return;
    }
    const engine::Size& bowl = m_panelBowl->getContentSize();
    const engine::Vec2& anchor = m_panelBowl->getAnchorPoint();
    // The panel's position marks its anchor point, so the offset leads from there to the middle of
    // the width and 70 percent of the height. For a 200 by 100 panel anchored at its lower left
    // corner that is (100, 70).
    const engine::Vec2 world =
        (m_panelBowl->getParent() ? m_panelBowl->getParent()->convertToWorldSpace(m_panelBowl->getPosition())
                                  : m_panelBowl->getPosition()) +
        engine::Vec2((0.5f - anchor.x) * bowl.width, (SPARKLE_ANCHOR_Y - anchor.y) * bowl.height);
    const float visibleHeight = engine::Director::getInstance()->getVisibleSize().height;
    const float half = sparkle->getContentSize().height / 2;
    // Scales by the distance from the bowl to the top of the view. With a view 1000 high, the bowl
    // point at 400 and a sprite 200 high, it is 600 * 2.5 / 100 = 15. A sprite without height
    // would divide by zero and keeps scale 1.
    const float scale = half > 0 ? (visibleHeight - world.y) * SPARKLE_HEIGHT_FACTOR / half : 1.0f;
    sparkle->setPosition(layer->convertToNodeSpace(world));
    sparkle->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    sparkle->setOpacity(0);
    layer->addChild(sparkle);
    sparkle->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeIn::create(SPARKLE_SECONDS),
                              engine::ScaleTo::create(SPARKLE_SECONDS, scale), nullptr),
        engine::CallFunc::create([this, sparkle] { saveStep(sparkle); }), nullptr));
}

// Puts the overlay and its callback on the parent before saving, so they are in place when the
// reply comes. Without a parent there is no overlay and no stir game, but the slot is still saved.
void FlavorMakeRecipe::saveStep(engine::Node* sparkle) {
    engine::Node* tanks = getParent();
    ConnectingLayer* overlay = tanks ? ConnectingLayer::create() : nullptr;
    if (overlay) {
        // Whatever the reply holds, the stir game follows.
        overlay->setCallback([this, tanks, sparkle](ReceiveData*) {
            if (FlavorBlendAction* game = FlavorBlendAction::create()) {
                game->setFlowLayer(m_flowLayer);
                game->setSlotNo(m_slotNo);
                tanks->addChild(game);
            }
            if (sparkle) sparkle->removeFromParentAndCleanup(true);
            // Has to come last in the callback: it can destroy this screen, and the lines above
            // still read the flow layer and the slot number from it.
            removeFromParentAndCleanup(true);
        });
        tanks->addChild(overlay);
    }
    saveFlavorSlot();
    GameManager* manager = GameManager::getInstance();
    if (manager->isTutorial() && manager->getTutorialStep() == TUTORIAL_SAVE_STEP) {
        manager->recordTutorial(TUTORIAL_SAVED_STEP);
        manager->setTutorial(TUTORIAL_SAVED_STEP);
    }
}

// Writes the batch into the slot, uses up the materials and then passes it on with saveFlavor. An
// unknown slot, a missing recipe or a count of 0 leaves everything untouched, because the check
// comes before the first change.
void FlavorMakeRecipe::saveFlavorSlot() {
    _USER_FLAVOR_DATA_PARAM* slot = UserFlavorData::getInstance()->getDataFromSlotNum(m_slotNo);
    const _ICE_RECIPE_MASTER_DATA_PARAM* recipe =
        m_blendRecipe ? IceRecipeMasterData::getInstance()->getDataFromID(m_blendRecipe->ITEM_ID) : nullptr;
    if (!slot || !m_blendRecipe || m_makeCount <= 0 || !recipe) return;
    const int now = static_cast<int>(engine::Clock::seconds());
    slot->ICE_RECIPE_ID = m_blendRecipe->ITEM_ID;
    slot->NUM = m_makeCount;
    setFlavorName(slot, recipe->NAME);
    slot->RECIPE_NO = m_blendRecipe->SYNTH_RECIPE_ID;
    slot->CREATE_DATE = now;
    // The time is per batch, not per piece: started at second 1000 with a TIME of 600, it is ready
    // at 1600 whether it holds 1 or 10.
    slot->COMPLETION_DATE = now + recipe->TIME;
    // The parent is told only if it is a FlavorTankTarget; with another parent, or none, the cast
    // gives null and the save goes on.
    if (auto* tanks = dynamic_cast<FlavorTankTarget*>(getParent()))
        tanks->changeSlot(m_slotNo, TANK_CREATING);
    UserItemData* items = UserItemData::getInstance();
    items->subItem(m_blendRecipe->TYPE_ID1, m_blendRecipe->ITEM_ID1, m_makeCount);
    items->subItem(m_blendRecipe->TYPE_ID2, m_blendRecipe->ITEM_ID2, m_makeCount);
    UserFlavorData::getInstance()->saveFlavor(m_slotNo, m_makeCount);
}

// The right button leads to making ice, which needs at least one flavour in stock.
void FlavorMakeRecipe::checkIceMakeButton() {
    if (m_buttonRight) WidgetUtil::setButtonStatus(m_buttonRight, FlavorMakeLayer::ownsAnyFlavor());
}

void FlavorMakeRecipe::checkIceSellButton() {
    if (m_buttonLeft)
        WidgetUtil::setButtonStatus(m_buttonLeft, UserIceData::getInstance()->getTotalIceNumber() > 0);
}

// Applies only when both materials are themselves in the ice recipe catalogue, since their
// categories are read from there. The number is passed negated: making 3 is reported as -3.
void FlavorMakeRecipe::updateUserBlend() {
    if (!m_blendRecipe) return;
    const IceRecipeMasterData* recipes = IceRecipeMasterData::getInstance();
    const _ICE_RECIPE_MASTER_DATA_PARAM* first = recipes->getDataFromID(m_blendRecipe->ITEM_ID1);
    const _ICE_RECIPE_MASTER_DATA_PARAM* second = recipes->getDataFromID(m_blendRecipe->ITEM_ID2);
    if (!first || !second) return;
    UserSynthResultData::getInstance()->update(m_blendRecipe->ITEM_ID1, m_blendRecipe->TYPE_ID1,
                                               first->CATEGORY_ID, m_blendRecipe->ITEM_ID2,
                                               m_blendRecipe->TYPE_ID2, second->CATEGORY_ID, -m_makeCount);
}

// Takes the materials out of the stock just as saveFlavorSlot does, so calling both for the same
// batch would charge them twice. A null result adds nothing, but the materials are still used up.
void FlavorMakeRecipe::updateUserBlendInfo(const _USER_SYNTH_RESULT_DATA_PARAM* result) {
    if (!m_blendRecipe) return;
    UserItemData* items = UserItemData::getInstance();
    items->subItem(m_blendRecipe->TYPE_ID1, m_blendRecipe->ITEM_ID1, m_makeCount);
    items->subItem(m_blendRecipe->TYPE_ID2, m_blendRecipe->ITEM_ID2, m_makeCount);
    if (result) items->addItem(result->CATEGORY_ID, result->ITEM_ID, result->NUM);
}

// Item ids are looked up within their kind, so each material needs both numbers to be identified.
_SYNTH_RECIPE_MASTER_DATA_PARAM* FlavorMakeRecipe::checkCanBlend(int kind1, int id1, int kind2, int id2) {
    return SynthRecipeMasterData::getInstance()->getDataFromBlendItem(kind1, id1, kind2, id2);
}

void FlavorMakeRecipe::buttonLeftEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    if (m_flowLayer) m_flowLayer->changeStatus(ICE_FLOW_SHOWCASE, this);
}

void FlavorMakeRecipe::buttonRightEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    if (m_flowLayer) m_flowLayer->changeStatus(ICE_FLOW_ICE_MAKE, this);
}

void FlavorMakeRecipe::buttonHomeEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_BUTTON_B, false);
    // This may take the screen down together with the flow layer, so no member may be used after
    // it.
    if (m_flowLayer) m_flowLayer->removeFromParentAndCleanup(true);
}

void FlavorMakeRecipe::buttonRecipeListEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_BUTTON_B, false);
    // Forgets an earlier list before showRecipeList stores the new one. The flag set on the home
    // layer below is what lets onEnterTransitionDidFinish open the list again.
    m_recipeList = nullptr;
    showRecipeList();
    if (HomeLayer* home = IceFlowLayer::homeOf(m_flowLayer)) home->setTempRecipeOpenFlag(true);
}

void FlavorMakeRecipe::buttonIncreaseEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    // Only opens the dialog; the number to make changes later, through resetNumberInputStatus.
    if (CreateUpCheckDialog* dialog = CreateUpCheckDialog::create()) addChild(dialog);
}
