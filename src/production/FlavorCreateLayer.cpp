/*
 * Fills a list view with one row per owned recipe and passes the chosen row's index, together with
 * the slot number, to a detail layer placed on this layer's own parent. init loads the layout,
 * fills the list and schedules update; a choice only sets m_chosen, and the next update removes
 * the layer. Because the row index is used as the recipe index, rows have to stay in the order of
 * the player's recipe records. Entering and leaving switch the home's music, and leaving also
 * saves.
 */
#include "production/FlavorCreateLayer.h"

#include <new>

#include "data/IceRecipeMasterData.h"
#include "data/SettingParamData.h"
#include "data/UserItemData.h"
#include "engine/render/Factory.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "home/HomeLayer.h"
#include "manager/LocalSaveData.h"
#include "manager/SoundManager.h"
#include "production/FlavorCreateCheckLayer.h"
#include "ui/HeaderLayer.h"
#include "ui/ItemHelper.h"
#include "ui/ModalDialog.h"
#include "ui/ScreenLayer.h"
#include "ui/TutorialLayer.h"
#include "ui/WidgetUtil.h"

namespace {

const engine::Color3B GREYED(128, 128, 128);

void setNumber(engine::Node* root, const char* name, int number) {
    WidgetUtil::setTextNumber(WidgetUtil::seekWidget<engine::ui::Text>(root, name), number);
}

// One star per point of rarity, side by side from the panel's left edge.
void addStars(engine::Node* panel, int rare) {
    // Loads the sheet only when the frame is not cached yet, so building many rows reads it once.
    // A rarity below 1 or a missing panel adds nothing.
    if (!panel || rare < 1) return;
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    if (!frames->getSpriteFrameByName(FlavorCreateLayer::STAR_FRAME))
        frames->addSpriteFramesWithFile(FlavorCreateLayer::STAR_SHEET);
    for (int j = 0; j < rare; ++j) {
        engine::Sprite* star = engine::Sprite::createWithSpriteFrameName(FlavorCreateLayer::STAR_FRAME);
        if (!star) return;
        const engine::Size& size = star->getContentSize();
        // The half step gives the star's centre: with stars 20 wide they stand at x 10, 30 and 50,
        // touching without a gap.
        star->setPosition((float(j) + 0.5f) * size.width, size.height / 2);
        panel->addChild(star);
    }
}

// A touch-enabled panel inside the row would take the touch itself, and a tap on the stars or the
// picture would then not choose the row.
void letTouchesThrough(engine::Node* root, const char* name) {
    if (auto* panel = WidgetUtil::seekWidget<engine::ui::Widget>(root, name)) panel->setTouchEnabled(false);
}

}  // namespace

FlavorCreateLayer* FlavorCreateLayer::createLayer() {
    return engine::finishCreate(new (std::nothrow) FlavorCreateLayer(),
                                [](FlavorCreateLayer* layer) { return layer->init(); });
}

bool FlavorCreateLayer::init() {
    if (!HomeSubLayer::init()) return false;
    engine::Node* root = ScreenLayer::addFullScreenLayout(this, LAYOUT_FILE);
    if (!root) return false;
    ModalDialog::setButtonEvent(root, "Button_back",
                                ModalDialog::handlerOf(this, &FlavorCreateLayer::buttonBackEvent));
    if (engine::Node* panel = WidgetUtil::seekNodeByName(root, "Panel_header")) {
        if (HeaderLayer* header = HeaderLayer::createLayer()) {
            const engine::Size& size = panel->getContentSize();
            header->setPosition(size.width / 2, size.height / 2);
            panel->addChild(header);
        }
    }
    m_list = WidgetUtil::seekWidget<engine::ui::ListView>(root, "ListView_flavor");
    if (m_list)
        m_list->addEventListener([this](engine::Ref* sender, engine::ui::ListView::EventType type) {
            selectedItemEvent(sender, type);
        });
    // Needs m_list, so it follows the lookup. The slot number plays no part until a row is chosen,
    // which is why setSlotNo may come after creation.
    initFlavorRecipe();
    scheduleUpdate();
    return true;
}

// The recipe's id serves as the flavour's item id too. With a cap of 99, holding 99 counts as full
// and 98 does not; a flavour without a record is never full.
bool FlavorCreateLayer::isAtHoldCap(int recipeId) {
    if (!SettingParamData::hasData(SETTING_ITEM_HOLD_MAX)) return false;
    const UserItemDataParams* flavors = UserItemData::getInstance()->getFlavorData();
    const _USER_ITEM_DATA_PARAM* flavor = flavors ? flavors->getDataFromID(recipeId) : nullptr;
    return flavor && flavor->NUM >= SettingParamData::getIntValue(SETTING_ITEM_HOLD_MAX, 0);
}

engine::ui::Widget* FlavorCreateLayer::createRow(int recipeId) {
    engine::Node* node = engine::studio::LayoutLoader::createNode(ROW_FILE);
    engine::ui::Layout* row = node ? engine::ui::Layout::create() : nullptr;
    if (!row) return nullptr;
    // An id missing from the recipe table still gets a row, with the layout's own texts, so the
    // rows after it keep their index.
    if (const _ICE_RECIPE_MASTER_DATA_PARAM* recipe =
            IceRecipeMasterData::getInstance()->getDataFromID(recipeId)) {
        if (auto* name = WidgetUtil::seekWidget<engine::ui::Text>(node, "Text_flavor_name"))
            name->setString(recipe->NAME);
        setNumber(node, "Text_taste_level", recipe->DELICIOUS);
        setNumber(node, "Text_value_level", recipe->SELL_PRICE);
        addStars(WidgetUtil::seekNodeByName(node, "Panel_rare"), recipe->RARE);
    }
    ItemHelper::addItemIconToPanel(WidgetUtil::seekNodeByName(node, "Panel_flavor"), recipeId);
    letTouchesThrough(node, "Panel_rare");
    letTouchesThrough(node, "Panel_flavor");

    engine::Size size;
    if (engine::Node* background = WidgetUtil::seekNodeByName(node, "Sprite_bg"))
        size = background->getContentSize();
    // For a background of 600 x 100 the row is 600 x 124 and the node sits at (300, 62), leaving
    // 12 above and below. Without a background the size stays zero and just the margin remains as
    // height.
    row->setContentSize(engine::Size(size.width, size.height + ROW_MARGIN));
    node->setPosition(size.width / 2, ROW_MARGIN / 2 + size.height / 2);
    row->addChild(node);
    row->setTouchEnabled(true);
    if (isAtHoldCap(recipeId)) {
        // Colour passes down only through nodes that cascade it: the row hands it to the node, and
        // the node to its children. With either flag off the row's contents would keep their
        // normal colours.
        row->setCascadeColorEnabled(true);
        node->setCascadeColorEnabled(true);
        row->setColor(GREYED);
        // This flag is also what selectedItemEvent tests to refuse the row.
        row->setTouchEnabled(false);
    }
    return row;
}

void FlavorCreateLayer::initFlavorRecipe() {
    const UserItemDataParams* recipes = UserItemData::getInstance()->getRecipeData();
    if (!m_list || !recipes) return;
    for (const _USER_ITEM_DATA_PARAM* recipe : recipes->records()) {
        if (engine::ui::Widget* row = createRow(recipe->ITEM_ID)) m_list->pushBackCustomItem(row);
    }
}

void FlavorCreateLayer::selectedItemEvent(engine::Ref*, engine::ui::ListView::EventType type) {
    // m_chosen blocks a second selection in the time before update removes the picker, which would
    // otherwise open two details.
    if (type != engine::ui::ListView::EventType::ON_SELECTED_ITEM_END || m_chosen || !m_list) return;
    const int index = m_list->getCurSelectedIndex();
    engine::ui::Widget* row = m_list->getItem(index);
    // A greyed recipe takes no choice.
    if (!row || !row->isTouchEnabled() || !getParent()) return;
    FlavorCreateCheckLayer* detail = FlavorCreateCheckLayer::create();
    if (!detail) return;
    detail->initRecipeInfo(m_slotNo, index);
    getParent()->addChild(detail);
    // Set only once the detail is attached; every earlier return leaves the picker open for
    // another try.
    m_chosen = true;
}

// Removal waits for this call because the selection event comes from the list, a descendant of
// this layer, which must not be destroyed while it is still running its handler. removeFromParent
// stands last since it may free this object.
void FlavorCreateLayer::update(float) {
    if (!m_chosen) return;
    unscheduleUpdate();
    removeFromParent();
}

void FlavorCreateLayer::buttonBackEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    removeFromParent();
}

void FlavorCreateLayer::onEnterTransitionDidFinish() {
    HomeSubLayer::onEnterTransitionDidFinish();
    if (auto* home = WidgetUtil::seekAncestor<HomeLayer>(this)) home->changeBGM(BGM_FLAVORBLEND);
    checkTutorial();
}

// Runs whether the layer goes by the back button or by a choice, so the music, the home's layer
// call and the save need no copy in either path. The ancestor search depends on the layer still
// having its parent.
void FlavorCreateLayer::onExit() {
    if (auto* home = WidgetUtil::seekAncestor<HomeLayer>(this)) home->changeBGM(BGM_BASE);
    if (HomeLayer* home = getHome()) home->subTopLayer();
    saveToDataBase(1);
    HomeSubLayer::onExit();
}

void FlavorCreateLayer::checkTutorial() {
    TutorialLayer::addOnFirstVisit(this, LOCAL_KEY_TUTORIAL_FLAVOR_CREATE, TUTORIAL_BOOK_FLAVOR_CREATE);
}
