/*
 * Runs the ice-making screen around one working record, m_ice. A dropped item goes through
 * setIceItem to a cup, flavour or topping method, which fills the record, sums taste and price,
 * refreshes the texts and stock marks and has IceMakeHelper draw the sprite; checkDragItem does
 * the reverse. The order counts: checkIceNum sets the marks that decide what blinks, so it comes
 * before drawing, and checkCanMakeIce reads the count setIceNumWithCalc stored. The rotation icons
 * hang inside the panel, so they are removed before it is emptied. The save methods store the ice
 * and take its ingredients from the player's items.
 */
#include "production/IceMakeLayer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <vector>

#include "data/IceRecipeMasterData.h"
#include "data/IcecupMasterData.h"
#include "data/SettingParamData.h"
#include "data/ToppingMasterData.h"
#include "data/UserIceData.h"
#include "data/UserIceStockData.h"
#include "data/UserItemData.h"
#include "data/UserItemDataParams.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/event/Touch.h"
#include "engine/render/Factory.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "home/HomeLayer.h"
#include "manager/GameManager.h"
#include "manager/SoundManager.h"
#include "production/IceMakeControlLayer.h"
#include "production/IceMakeHelper.h"
#include "production/IceNameLayer.h"
#include "production/ItemSelectHeaderLayer.h"
#include "scene/MainScene.h"
#include "scene/TutorialStepLayer.h"
#include "ui/DefaultCheckDialog.h"
#include "ui/DefaultMessageBox.h"
#include "ui/HitDetectHelper.h"
#include "ui/ItemHelper.h"
#include "ui/LocalizationUtil.h"
#include "ui/ModalDialog.h"
#include "ui/NumberStepper.h"
#include "ui/PaidActionDialogs.h"
#include "ui/WidgetUtil.h"

namespace {

constexpr float DEGREES_PER_RADIAN = 57.29577951308232f;
// The edit box keeps at most this many digits.
constexpr std::size_t NUMBER_DIGITS_MAX = 19;

// A topping's place and depth by its sub-category (front, top, behind the flavours); another
// sub-category goes on top and keeps the place's POS.
constexpr int TOPPING_Z[] = {50, 60, 20};
constexpr int TOPPING_Z_OTHER = 60;

int ownedCount(int kind, int id) {
    const int count = UserItemData::getInstance()->getItemNumber(kind, id);
    return count > 0 ? count : 0;
}

// How many ices the places allow, at most `n`; marks each place available when its item is in stock.
// A piece on k places allows owned / k ices.
template <class Place>
int countPlaces(Place* places, int inUse, int Place::*id, int kind, int n) {
    // The k-th place holding an item divides the stock by k, counting back over the earlier
    // places. With 5 owned on three places the quotients are 5, 2 and 1, so one ice is possible.
    // With 2 owned they are 2, 1 and 0: the third place is marked unavailable while the first two
    // stay available. Empty places do not lower n.
    for (int i = 0; places && i < inUse; ++i) {
        Place& place = places[i];
        const int item = place.*id;
        if (item < 1) {
            place.reserved = 0;
            continue;
        }
        int uses = 1;
        for (int j = 0; j < i; ++j)
            uses += places[j].*id == item ? 1 : 0;
        const int allowed = ownedCount(kind, item) / uses;
        n = std::min(n, allowed);
        place.reserved = allowed > 0 ? 1 : 0;
    }
    return n;
}

// Texts the layout may lack.
void setText(engine::ui::Text* text, const std::string& value) {
    if (text) text->setString(value);
}

std::string keyText(const char* key) {
    return LocalizationUtil::getInstance()->getStringForKey(key);
}

}  // namespace

IceMakeLayer* IceMakeLayer::createLayer() {
    return engine::finishCreate(new (std::nothrow) IceMakeLayer,
                                [](IceMakeLayer* layer) { return layer->init(); });
}

IceMakeLayer::~IceMakeLayer() {
    resetIceRecord(m_ice);
}

void IceMakeLayer::allocPlacements() {
    allocIcePlacements(m_ice, m_flavorSlotNumMax, m_toppingSlotNumMax);
}

bool IceMakeLayer::init() {
    if (!Layer::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    resetIceRecord(m_ice);
    const UserIceData* showcase = UserIceData::getInstance();
    m_flavorSlotNum = showcase->getFlavorSlotNum();
    m_flavorSlotNumMax = showcase->getFlavorSlotNumMax();
    m_toppingSlotNum = showcase->getToppingSlotNum();
    m_toppingSlotNumMax = showcase->getToppingSlotNumMax();
    allocPlacements();
    m_iceStockId = 0;

    engine::studio::ReaderRegistry::registerType(READER_NAME, &IceMakeLayerNodeReader::getInstance);
    m_root = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    // init still succeeds without a layout: the widget pointers are not filled in, and the methods
    // below test them before use. The strip and the control layer are not created in that case.
    if (!m_root) return true;
    m_panelItem = WidgetUtil::seekWidget<engine::ui::Layout>(m_root, "Panel_item");
    m_panelIceMake = WidgetUtil::seekWidget<engine::ui::Layout>(m_root, "Panel_ice_make");
    m_textType = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_type");
    m_textCount = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_count");
    m_textTaste = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_taste");
    m_textValue = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_value");
    m_textNumber = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_number");
    m_buttonComplete = WidgetUtil::seekWidget<engine::ui::Button>(m_root, "Button_complete");
    m_buttonClear = WidgetUtil::seekWidget<engine::ui::Button>(m_root, "Button_clear");
    m_buttonRight = WidgetUtil::seekWidget<engine::ui::Button>(m_root, "Button_right");
    m_buttonIncrease = WidgetUtil::seekWidget<engine::ui::Button>(m_root, "Button_increase_num");
    m_buttonIncreaseFree = WidgetUtil::seekWidget<engine::ui::Button>(m_root, "Button_increase_num_free");
    if (m_textType) m_textType->enableOutline(engine::Color4B(255, 255, 255, 255), 1);

    if (m_panelItem && (m_header = ItemSelectHeaderLayer::createLayer())) {
        m_header->initItems(true, true);
        m_header->setPosition(engine::Vec2::ZERO);
        m_header->setAnchorPoint(engine::Vec2::ZERO);
        m_header->enableListView(ItemSelectHeaderLayer::LIST_FLAVOR, false);
        m_header->enableListView(ItemSelectHeaderLayer::LIST_TOPPING, false);
        m_header->setStartCategory(ItemSelectHeaderLayer::LIST_ICECUP);
        setText(m_textType, keyText("IceMakeTypeIcecup"));
        setText(m_textCount, "1");
        m_panelItem->addChild(m_header);
    }
    if (m_textNumber) {
        m_textNumber->setTouchEnabled(true);
        m_textNumber->addClickEventListener([this](engine::Ref* sender) { textNumberClickEvent(sender); });
    }
    const struct {
        const char* name;
        void (IceMakeLayer::*handler)(engine::Ref*, engine::ui::Widget::TouchEventType);
    } buttons[] = {
        {"Button_clear", &IceMakeLayer::buttonClearEvent},
        {"Button_right", &IceMakeLayer::buttonIceSellEvent},
        {"Button_left", &IceMakeLayer::buttonFlavorMakeEvent},
        {"Button_increase_num", &IceMakeLayer::buttonIncreaseNumEvent},
        {"Button_complete", &IceMakeLayer::onTouchCompelete},
        {"Button_home", &IceMakeLayer::onTouchHome},
    };
    for (const auto& button : buttons)
        ModalDialog::setButtonEvent(m_root, button.name, ModalDialog::handlerOf(this, button.handler));
    if (m_buttonClear) m_buttonClear->setEnabled(false);
    if (m_buttonIncrease) {
        m_buttonIncrease->setVisible(true);
        m_buttonIncrease->setEnabled(!GameManager::getInstance()->isDoubleCreate());
    }
    if (m_buttonIncreaseFree) m_buttonIncreaseFree->setVisible(false);

    // The size is set before doLayout, because the layout pass places the widgets relative to the
    // size of their parent.
    m_root->setContentSize(visible);
    engine::ui::Helper::doLayout(m_root);
    addChild(m_root);
    WidgetUtil::setSpriteTextureAliasTexParameters(m_root);

    if (IceMakeControlLayer* control = IceMakeControlLayer::create()) {
        control->setSelectHeader(m_header);
        control->setTopNode(m_root);
        addChild(control);
    }
    return true;
}

void IceMakeLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    if (HomeLayer* home = IceFlowLayer::homeOf(m_flowLayer)) home->changeBGM(BGM_SOUPMAKE);
    if (m_header) {
        m_header->reInitItems(true, true);
        m_header->setPage(m_header->getSelectedCategory());
        showTypeNumber();
    }
    if (m_header && m_textType && m_textCount) {
        // A fixed-priority listener is not tied to a node's life, and this one holds `this`, so
        // onExit has to remove it.
        engine::EventListenerCustom* listener = engine::EventListenerCustom::create(
            EVENT_ITEMVIEW_CHANGE_PAGE, [this](engine::EventCustom*) { showTypeNumber(); });
        if (listener) getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }
    checkTutorial();
    // An ice handed in at opening shows its taste and value too, not the layout's zeros.
    calcParam();
    // The order matters: this stores NUM and marks what is in stock, checkCanMakeIce reads NUM,
    // and the drawing at the end reads the marks to decide what blinks.
    setIceNumWithCalc();
    checkCanMakeIce();
    refreshItemSelect();
    IceMakeHelper::showIcePanel4Deco(m_panelIceMake, &m_ice, m_flavorSlotNum, m_toppingSlotNum, 0);
}

void IceMakeLayer::onExit() {
    getEventDispatcher()->removeCustomEventListeners(EVENT_ITEMVIEW_CHANGE_PAGE);
    removeRotationIcon();
    if (HomeLayer* home = IceFlowLayer::homeOf(m_flowLayer)) home->changeBGM(BGM_BASE);
    Layer::onExit();
}

void IceMakeLayer::checkTutorial() {
    GameManager* manager = GameManager::getInstance();
    if (!manager->isBackTutorial()) manager->setTutorial(TUTORIAL_ENTER);
}

// --- The composition.

void IceMakeLayer::setIceParam(_USER_ICE_DATA_PARAM* ice) {
    if (!ice) return;
    // The working word is this screen's own stock mark for the cup, so it is kept across the copy
    // and not taken from the record handed in. The next checkIceNum with a cup set works it out
    // afresh.
    const int working = m_ice.working;
    copyIceRecord(m_ice, *ice, true, m_flavorSlotNumMax, m_toppingSlotNumMax, m_flavorSlotNumMax,
                  m_toppingSlotNumMax);
    m_ice.working = working;
}

void IceMakeLayer::getIceData(int slot) {
    const _USER_ICE_DATA_PARAM* sale = UserIceData::getInstance()->getDataFromSlot(slot);
    if (!sale) return;
    copyIceRecord(m_ice, *sale, false, m_flavorSlotNumMax, m_toppingSlotNumMax, m_flavorSlotNum,
                  m_toppingSlotNum);
}

// Loads a sale slot's ice into the working record, then recomputes what depends on it. If the slot
// has no data, getIceData changes nothing and the steps run on the ice already there. The panel is
// not drawn here; onEnterTransitionDidFinish does that.
void IceMakeLayer::initSaleIce(int slot, int) {
    getIceData(slot);
    calcParam();
    setIceNumWithCalc();
    showTypeNumber();
    enablePieceLists();
    checkCanMakeIce();
}

// Goes back to an empty ice. The placement arrays are allocated again right after the reset, as in
// init, before anything indexes them. The rotation icons must already be gone, since the final
// drawing empties the panel; buttonClearEvent sees to that.
void IceMakeLayer::clearSaleIce() {
    resetIceRecord(m_ice);
    allocPlacements();
    calcParam();
    setIceNumWithCalc();
    if (m_header) {
        m_header->enableListView(ItemSelectHeaderLayer::LIST_FLAVOR, false);
        m_header->enableListView(ItemSelectHeaderLayer::LIST_TOPPING, false);
        m_header->setStartCategory(ItemSelectHeaderLayer::LIST_ICECUP);
    }
    // After the strip is back on the cups, so that the texts speak of the list shown.
    showTypeNumber();
    checkCanMakeIce();
    IceMakeHelper::showIcePanel4Deco(m_panelIceMake, &m_ice, m_flavorSlotNum, m_toppingSlotNum, 0);
}

void IceMakeLayer::enablePieceLists() {
    if (!m_header) return;
    for (const int list : {ItemSelectHeaderLayer::LIST_FLAVOR, ItemSelectHeaderLayer::LIST_TOPPING}) {
        if (!m_header->isEnableListView(list)) m_header->enableListView(list, true);
    }
}

float IceMakeLayer::cupOffset() const {
    return IceMakeHelper::getOffsetYCupCategory(ICEMAKE_SITUATION_MAKING, m_ice.CUP_ID);
}

// Entry point for a dropped item. The position is stored directly as the place, so x counts from
// the left edge of the helper's piece band and y from the panel's bottom. The sub-category matters
// for toppings alone, and a cup ignores position and rotation.
void IceMakeLayer::setIceItem(_USER_ITEM_DATA_PARAM* item, engine::Vec2 position, float rotation) {
    if (!item) return;
    SoundManager::PlaySE(SE_BUTTON_C, false);
    switch (item->CATEGORY_ID) {
        case ITEM_KIND_ICECUP:
            setIcecup(item->ITEM_ID, position);
            break;
        case ITEM_KIND_FLAVOR:
            setIceFlavor(item->ITEM_ID, position, rotation);
            break;
        case ITEM_KIND_TOPPING:
            setIceTopping(item->ITEM_ID, item->SUBCATEGORY_ID, position, rotation);
            break;
        default:
            break;
    }
}

void IceMakeLayer::setIcecup(int id, engine::Vec2) {
    m_ice.CUP_ID = id;
    calcParam();
    showTypeNumber();
    // Called for its side effect: it refreshes working, which showIcecpu reads to decide whether
    // the cup blinks.
    checkIceNum();
    IceMakeHelper::showIcecpu(m_panelIceMake, &m_ice, cupOffset());
    enablePieceLists();
    GameManager* manager = GameManager::getInstance();
    if (manager->getTutorialStep() == TUTORIAL_ENTER) manager->setTutorial(TUTORIAL_CUP_SET);
}

// Finds the place for one more piece, or gives -1 when the places in use are full. With four
// places holding 7, 0, 9, 0 the records become 7, 9, 0, 0, `moved` is 0, -1, 1, -1, and 2 is
// returned; the sprite tagged 2 gets tag 1, so checkDragItem still clears the right record. When
// full, no record has shifted, so -1 leaves the ice as it was.
template <class Place>
int IceMakeLayer::placePiece(Place* places, int inUse, int Place::*id, const char* name) {
    if (!places || inUse < 1) return -1;
    // The filled places close up in order and the new piece goes after them, so that no record is
    // stored twice however many pieces were lifted off; the drawn pieces keep their tags equal to
    // their places.
    std::vector<int> moved(static_cast<std::size_t>(inUse), -1);
    int filled = 0;
    for (int i = 0; i < inUse; ++i) {
        if (places[i].*id == 0) continue;
        moved[static_cast<std::size_t>(i)] = filled;
        if (filled != i) places[filled] = places[i];
        ++filled;
    }
    if (filled >= inUse) return -1;
    for (int i = filled; i < inUse; ++i)
        places[i] = Place{};
    if (m_panelIceMake) {
        for (engine::Node* child : m_panelIceMake->getChildren()) {
            const int tag = child->getTag();
            if (child->getName() == name && tag >= 0 && tag < inUse &&
                moved[static_cast<std::size_t>(tag)] >= 0)
                child->setTag(moved[static_cast<std::size_t>(tag)]);
        }
    }
    return filled;
}

// Fills the record first, because calcParam, showTypeNumber and checkIceNum read it, and
// checkIceNum must set the place's stock mark before showFlavor decides whether the piece blinks.
void IceMakeLayer::setIceFlavor(int id, engine::Vec2 position, float rotation) {
    const int index = placePiece(m_ice.flavor, m_flavorSlotNum, &_USER_ICE_FLAVAR_DATA_PARAM::FLAVOR_ID,
                                 IceMakeHelper::FLAVOR_NAME);
    if (index < 0) {
        showPlacesFull(true);
        return;
    }
    _USER_ICE_FLAVAR_DATA_PARAM& place = m_ice.flavor[index];
    place.FLAVOR_ID = id;
    place.X_POS = static_cast<int>(position.x);
    place.Y_POS = static_cast<int>(position.y);
    place.Z_ORDER = FLAVOR_Z;
    place.ANGLE = static_cast<int>(rotation);
    calcParam();
    showTypeNumber();
    checkIceNum();
    // Drawn where it was dropped, then stored relative to the cup's lift as every redraw adds it.
    engine::Sprite* piece = IceMakeHelper::showFlavor(m_panelIceMake, m_ice.flavor, index, 0);
    // With a cup lifted 85, a drop at y 300 is drawn at 300 with offset 0 and stored as 215;
    // showIcePanel4Deco later adds the 85 and lands on 300 again. Subtracting before the drawing
    // would put the new sprite 85 too low.
    place.Y_POS = static_cast<int>(float(place.Y_POS) - cupOffset());
    addRotationIcon(piece);
    GameManager* manager = GameManager::getInstance();
    if (manager->getTutorialStep() == TUTORIAL_FLAVOR) manager->setTutorial(TUTORIAL_FLAVOR_SET);
    if (manager->getTutorialStep() == TUTORIAL_FLAVOR_SET) moveTutorialPointer(piece);
}

void IceMakeLayer::setIceTopping(int id, int subCategory, engine::Vec2 position, float rotation) {
    const int index = placePiece(m_ice.topping, m_toppingSlotNum, &_USER_ICE_TOPPING_DATA_PARAM::TOPPING_ID,
                                 IceMakeHelper::TOPPING_NAME);
    if (index < 0) {
        showPlacesFull(false);
        return;
    }
    _USER_ICE_TOPPING_DATA_PARAM& place = m_ice.topping[index];
    place.TOPPING_ID = id;
    const bool known = subCategory >= 0 && subCategory < int(std::size(TOPPING_Z));
    // For example, sub-category 2 stores POS 2 and depth 20, while 7 stores depth 60 and leaves
    // POS as placePiece reset it.
    if (known) place.POS = subCategory;
    place.Z_ORDER = known ? TOPPING_Z[subCategory] : TOPPING_Z_OTHER;
    place.X_POS = static_cast<int>(position.x);
    place.Y_POS = static_cast<int>(position.y);
    place.ANGLE = static_cast<int>(rotation);
    calcParam();
    showTypeNumber();
    checkIceNum();
    engine::Sprite* piece = IceMakeHelper::showTopping(m_panelIceMake, m_ice.topping, index, 0);
    place.Y_POS = static_cast<int>(float(place.Y_POS) - cupOffset());
    addRotationIcon(piece);
    GameManager::getInstance()->setTutorial(TUTORIAL_TOPPING_SET);
}

// Moves the tutorial's pointer onto a piece. The two have different parents, so the piece's
// position goes through world space into the space of the pointer's parent. The overlay is found
// through the running scene's second child, hence the check of the child count; where a link is
// missing the pointer stays where it was.
void IceMakeLayer::moveTutorialPointer(engine::Node* piece) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!piece || !scene || scene->getChildrenCount() < 2) return;
    auto* main = dynamic_cast<MainScene*>(scene->getChildren().at(1));
    TutorialStepLayer* overlay = main ? main->getStepOverlay() : nullptr;
    engine::Node* pointer = overlay ? WidgetUtil::seekNodeByName(overlay, "Node_1") : nullptr;
    if (!pointer || !pointer->getParent()) return;
    const engine::Vec2 world = piece->getParent()->convertToWorldSpace(piece->getPosition());
    pointer->setPosition(pointer->getParent()->convertToNodeSpace(world));
}

// Picks one of three answers: in the tutorial with its text configured, that text; outside the
// tutorial with places still to be opened, an offer to add one; otherwise a plain message. With 3
// of 5 flavour places in use the offer leads to the dialog for place 4.
void IceMakeLayer::showPlacesFull(bool flavor) {
    GameManager* manager = GameManager::getInstance();
    const int inUse = flavor ? m_flavorSlotNum : m_toppingSlotNum;
    const int most = flavor ? m_flavorSlotNumMax : m_toppingSlotNumMax;
    if (manager->isTutorial() && SettingParamData::hasData(SETTING_TUTORIAL_SLOT_FULL_TEXT)) {
        if (DefaultMessageBox* box = DefaultMessageBox::create()) {
            box->setTitleImage(FULL_TITLE_FRAME, SHEET);
            box->setMessage(SettingParamData::getTextValue(SETTING_TUTORIAL_SLOT_FULL_TEXT));
            addChild(box);
        }
        return;
    }
    if (!manager->isTutorial() && inUse < most) {
        DefaultCheckDialog* dialog = DefaultCheckDialog::create();
        if (!dialog) return;
        dialog->setTitleImage(FULL_TITLE_FRAME, SHEET);
        dialog->setMessageFromKey(flavor ? "IceMakeFlavorOver_AddSlot" : "IceMakeToppingOver_AddSlot");
        dialog->setOkButtonTexture(ADD_SLOT_OK_TEXTURE);
        dialog->setOkEvent(
            [this, dialog, flavor](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
                if (!WidgetUtil::isTouchEnded(sender, type)) return;
                const int used = flavor ? m_flavorSlotNum : m_toppingSlotNum;
                if (used >= (flavor ? m_flavorSlotNumMax : m_toppingSlotNumMax)) return;
                if (AddSlotCheckDialog* add = DefaultCheckDialog::createAddSlotDialog(
                        flavor ? SLOT_TYPE_ICE_FLAVOR : SLOT_TYPE_TOPPING, used + 1))
                    addChild(add);
                // Comes last: the dialog holds this handler, so removing it may destroy the
                // captured values.
                dialog->removeFromParentAndCleanup(true);
            });
        addChild(dialog);
        return;
    }
    if (DefaultMessageBox* box = DefaultMessageBox::create()) {
        box->setTitleImage(FULL_TITLE_FRAME, SHEET);
        box->setMessageFromKey(flavor ? "IceMakeFlavorOver" : "IceMakeToppingOver");
        addChild(box);
    }
}

// Lifts the piece under the finger off the ice and returns the player's item for it, with its
// angle in `rotation`. Null also comes back when the player's list has no entry for the id, and by
// then the place has been emptied and the ice redrawn.
_USER_ITEM_DATA_PARAM* IceMakeLayer::checkDragItem(engine::Touch* touch, float* rotation) {
    if (rotation) *rotation = 0;
    if (!touch || !m_panelIceMake) return nullptr;
    const engine::Vec2 point = m_panelIceMake->convertTouchToNodeSpace(touch);
    engine::Sprite* best = nullptr;
    int bestZ = 0;
    for (engine::Node* child : m_panelIceMake->getChildren()) {
        const std::string& name = child->getName();
        if (name != IceMakeHelper::FLAVOR_NAME && name != IceMakeHelper::TOPPING_NAME) continue;
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        // The box test runs in the panel's space; the hit test after it takes the point in the
        // sprite's own space, which accounts for the piece's rotation.
        if (!sprite || !sprite->getBoundingBox().containsPoint(point)) continue;
        if (!HitDetectHelper::hitTest(sprite, sprite->convertTouchToNodeSpace(touch))) continue;
        if (sprite->getLocalZOrder() > bestZ) {
            best = sprite;
            bestZ = sprite->getLocalZOrder();
        }
    }
    if (!best) return nullptr;
    const bool flavor = best->getName() == IceMakeHelper::FLAVOR_NAME;
    const int index = best->getTag();
    const int inUse = flavor ? m_flavorSlotNum : m_toppingSlotNum;
    if (index < 0 || index >= inUse || !(flavor ? m_ice.flavor != nullptr : m_ice.topping != nullptr))
        return nullptr;
    GameManager* manager = GameManager::getInstance();
    // In the tutorial a flavour cannot be lifted from TUTORIAL_FLAVOR through TUTORIAL_TOPPING,
    // nor a topping during TUTORIAL_TOPPING. The return comes before anything is changed.
    if (manager->isTutorial()) {
        const int step = manager->getTutorialStep();
        if (flavor && step >= TUTORIAL_FLAVOR && step <= TUTORIAL_TOPPING) return nullptr;
        if (!flavor && step == TUTORIAL_TOPPING) return nullptr;
    }
    // A reference into the record, so writing 0 to it below empties the place. The lookup in the
    // player's list has to come before that write.
    int& id = flavor ? m_ice.flavor[index].FLAVOR_ID : m_ice.topping[index].TOPPING_ID;
    if (id == 0) return nullptr;
    const UserItemData* owned = UserItemData::getInstance();
    const UserItemDataParams* list = flavor ? owned->getFlavorData() : owned->getToppingData();
    _USER_ITEM_DATA_PARAM* item = list ? list->getDataFromID(id) : nullptr;
    // Read before the redraw, which removes the sprite that `best` points to.
    if (rotation) *rotation = best->getRotation();
    // The gap stays in the array and the other pieces keep their places and tags; placePiece
    // closes it when the next piece of that kind is dropped.
    id = 0;
    calcParam();
    showTypeNumber();
    removeRotationIcon();
    IceMakeHelper::showIcePanel4Deco(m_panelIceMake, &m_ice, m_flavorSlotNum, m_toppingSlotNum, 0);
    return item;
}

// --- Taste, value and count.

void IceMakeLayer::calcParam(_USER_ICE_DATA_PARAM* ice) {
    if (!ice) return;
    // Sums what the cup, flavours and toppings add. A cup with taste 5 and price 10 and the same
    // flavour twice at 20 and 30 give taste 45, stored as EXP too, and price 70. The slot counts
    // come from the showcase and not from the record, so a record passed in needs at least that
    // many allocated places. Ids without a catalogue row add nothing.
    int taste = 0;
    int value = 0;
    if (const _ICECUP_MASTER_DATA_PARAM* cup = IcecupMasterData::getInstance()->getDataFromID(ice->CUP_ID)) {
        taste = cup->BEAUTY;
        value = cup->SELL_PRICE;
    }
    const UserIceData* showcase = UserIceData::getInstance();
    for (int i = 0; ice->flavor && i < showcase->getFlavorSlotNum(); ++i) {
        const int id = ice->flavor[i].FLAVOR_ID;
        const _ICE_RECIPE_MASTER_DATA_PARAM* recipe =
            id > 0 ? IceRecipeMasterData::getInstance()->getDataFromID(id) : nullptr;
        if (!recipe) continue;
        taste += recipe->DELICIOUS;
        value += recipe->SELL_PRICE;
    }
    for (int i = 0; ice->topping && i < showcase->getToppingSlotNum(); ++i) {
        const int id = ice->topping[i].TOPPING_ID;
        const _TOPPING_MASTER_DATA_PARAM* topping =
            id > 0 ? ToppingMasterData::getInstance()->getDataFromID(id) : nullptr;
        if (!topping) continue;
        taste += topping->DELICIOUS;
        value += topping->SELL_PRICE;
    }
    ice->DELICIOUS = taste;
    ice->PRICE = value;
    ice->EXP = taste;
}

void IceMakeLayer::calcParam() {
    calcParam(&m_ice);
    WidgetUtil::setTextNumber(m_textTaste, m_ice.DELICIOUS);
    WidgetUtil::setTextNumber(m_textValue, m_ice.PRICE);
}

// Counts how many ices the stock allows and refreshes the marks on the way. With a cap of 10, 6
// cups and 8 of a flavour on two places, min(10, 6) = 6, then 8 / 1 and 8 / 2 bring it to 4.
// Without a cup it returns 0 before touching a mark. With no such cup in stock or no batch setting
// n starts at 0, yet the places are still marked.
int IceMakeLayer::checkIceNum(_USER_ICE_DATA_PARAM* ice) {
    if (!ice || ice->CUP_ID < 1) return 0;
    int n = 0;
    const int cups = ownedCount(ITEM_KIND_ICECUP, ice->CUP_ID);
    if (cups > 0 && SettingParamData::hasData(SETTING_ICE_MAKE_BATCH_MAX)) {
        const int cap = GameManager::getInstance()->raiseByCreateUp(
            SettingParamData::getIntValue(SETTING_ICE_MAKE_BATCH_MAX, 0));
        n = std::max(0, std::min(cap, cups));
    }
    // Set before the places are counted, so the cup's mark depends on the cups and the batch cap,
    // not on a missing flavour.
    ice->working = n > 0 ? 1 : 0;
    const UserIceData* showcase = UserIceData::getInstance();
    n = countPlaces(ice->flavor, showcase->getFlavorSlotNum(), &_USER_ICE_FLAVAR_DATA_PARAM::FLAVOR_ID,
                    ITEM_KIND_FLAVOR, n);
    n = countPlaces(ice->topping, showcase->getToppingSlotNum(), &_USER_ICE_TOPPING_DATA_PARAM::TOPPING_ID,
                    ITEM_KIND_TOPPING, n);
    return n;
}

int IceMakeLayer::checkIceNum() {
    const int n = checkIceNum(&m_ice);
    if (m_ice.working) enablePieceLists();
    return n;
}

void IceMakeLayer::setIceNum(int count) {
    m_ice.NUM = count;
}

// Sets the count to the greatest possible, replacing a smaller one chosen in the stepper. Without
// the number text NUM keeps its value, though the marks are still refreshed.
void IceMakeLayer::setIceNumWithCalc() {
    const int n = checkIceNum();
    if (!m_textNumber) return;
    WidgetUtil::setTextNumber(m_textNumber, n);
    m_ice.NUM = n;
}

// Needs a cup, a count of at least 1 and one flavour; toppings are optional. NUM and DELICIOUS
// must be up to date, so calcParam and setIceNumWithCalc run first. The clear button follows the
// taste, not the number of pieces.
bool IceMakeLayer::checkCanMakeIce() {
    bool flavor = false;
    for (int i = 0; m_ice.flavor && i < m_flavorSlotNum; ++i)
        flavor = flavor || m_ice.flavor[i].FLAVOR_ID > 0;
    const bool makeable = m_ice.CUP_ID >= 1 && m_ice.NUM >= 1 && flavor;
    setCompleteButtonStatus(makeable);
    if (m_buttonClear) WidgetUtil::setButtonStatus(m_buttonClear, m_ice.DELICIOUS > 0);
    if (m_textNumber) {
        if (!makeable) m_textNumber->setString("0");
        m_textNumber->setTouchEnabled(makeable);
    }
    return makeable;
}

// Shows how many places of the strip's current list are free: with 4 flavour places in use and 1
// filled it shows 3, and for the cup 1 or 0. It has to run again after a piece is set or lifted,
// another list is shown or the number of places changes.
void IceMakeLayer::showTypeNumber() {
    if (!m_header || !m_textType || !m_textCount) return;
    int free = 0;
    switch (m_header->getSelectedCategory()) {
        case ItemSelectHeaderLayer::LIST_ICECUP:
            m_textType->setString(keyText("IceMakeTypeIcecup"));
            free = m_ice.CUP_ID <= 0 ? 1 : 0;
            break;
        case ItemSelectHeaderLayer::LIST_FLAVOR:
            m_textType->setString(keyText("IceMakeTypeFlavor"));
            free = m_flavorSlotNum;
            for (int i = 0; m_ice.flavor && i < m_flavorSlotNum; ++i)
                free -= m_ice.flavor[i].FLAVOR_ID > 0 ? 1 : 0;
            break;
        case ItemSelectHeaderLayer::LIST_TOPPING:
            m_textType->setString(keyText("IceMakeTypeTopping"));
            free = m_toppingSlotNum;
            for (int i = 0; m_ice.topping && i < m_toppingSlotNum; ++i)
                free -= m_ice.topping[i].TOPPING_ID > 0 ? 1 : 0;
            break;
        default:
            m_textType->setString("");
            break;
    }
    WidgetUtil::setTextNumber(m_textCount, free);
}

void IceMakeLayer::redrawIce() {
    setIceNumWithCalc();
    checkCanMakeIce();
    removeRotationIcon();
    IceMakeHelper::showIcePanel(m_panelIceMake, &m_ice, m_flavorSlotNum, m_toppingSlotNum, 0);
}

// Kept within the allocated places: with a maximum of 10, a count of 12 becomes 10 and -1 becomes
// 0, so the loops over the places in use stay inside the arrays.
void IceMakeLayer::setFlavorSlotNum(int count) {
    m_flavorSlotNum = std::clamp(count, 0, m_flavorSlotNumMax);
    showTypeNumber();
}

void IceMakeLayer::setToppingSlotNum(int count) {
    m_toppingSlotNum = std::clamp(count, 0, m_toppingSlotNumMax);
    showTypeNumber();
}

// --- Saving.

void IceMakeLayer::saveIceData() {
    UserIceStockData::getInstance()->saveIceDataFromParam(&m_ice, ICE_STATE_STOCK);
}

void IceMakeLayer::detectIceId(int id) {
    m_ice.ID = id;
    UserIceStockData::getInstance()->addIceData(&m_ice);
}

void IceMakeLayer::saveIceOtherData(int id) {
    saveIceOtherData(id, &m_ice);
    checkButtonStatus();
}

// Takes the ingredients of the finished ice from the player's items, using the ice's NUM. The
// subtraction runs once per filled place, so a flavour on two places with NUM 3 loses 6, which
// matches the division by uses in countPlaces. An id without a catalogue row is skipped, as its
// category comes from that row.
void IceMakeLayer::saveIceOtherData(int id, _USER_ICE_DATA_PARAM* ice) {
    if (!ice) return;
    ice->ID = id;
    UserItemData* items = UserItemData::getInstance();
    const auto consume = [items, ice](int kind, int itemId, int category) {
        items->subItem(kind, itemId, ice->NUM);
        items->saveData(itemId, kind, 0, category, -ice->NUM, 0, 0, 0);
    };
    if (const _ICECUP_MASTER_DATA_PARAM* cup =
            ice->CUP_ID != 0 ? IcecupMasterData::getInstance()->getDataFromID(ice->CUP_ID) : nullptr)
        consume(ITEM_KIND_ICECUP, ice->CUP_ID, cup->CATEGORY_ID);
    const UserIceData* showcase = UserIceData::getInstance();
    for (int i = 0; ice->flavor && i < showcase->getFlavorSlotNum(); ++i) {
        const int flavor = ice->flavor[i].FLAVOR_ID;
        if (const _ICE_RECIPE_MASTER_DATA_PARAM* recipe =
                flavor ? IceRecipeMasterData::getInstance()->getDataFromID(flavor) : nullptr)
            consume(ITEM_KIND_FLAVOR, flavor, recipe->CATEGORY_ID);
    }
    for (int i = 0; ice->topping && i < showcase->getToppingSlotNum(); ++i) {
        const int topping = ice->topping[i].TOPPING_ID;
        if (const _TOPPING_MASTER_DATA_PARAM* row =
                topping ? ToppingMasterData::getInstance()->getDataFromID(topping) : nullptr)
            consume(ITEM_KIND_TOPPING, topping, row->CATEGORY_ID);
    }
}

// --- The strip and the flow.

void IceMakeLayer::refreshItemSelect() {
    if (m_header) m_header->refreshItems();
}

void IceMakeLayer::disableSeletedItemBuyButton() {
    if (m_header) m_header->disableSeletedItemBuyButton();
}

void IceMakeLayer::enableTabControl(bool enable) {
    if (m_flowLayer) m_flowLayer->enableTabControl(enable);
}

// --- The rotation handle.

void IceMakeLayer::addRotationIcon(engine::Node* piece) {
    if (!piece || !piece->getParent()) return;
    engine::Sprite* handle = WidgetUtil::createSpriteFromSpriteFrame(ROTATION_HANDLE_FRAME, SHEET);
    engine::Sprite* centre = WidgetUtil::createSpriteFromSpriteFrame(ROTATION_CENTER_FRAME, SHEET);
    // Both pictures are made before the old icons are removed, so a missing picture leaves the
    // earlier icons in place.
    if (!handle || !centre) return;
    removeRotationIcon();
    centre->setPosition(piece->getAnchorPointInPoints());
    // The centre mark is a child of the piece and turns with it. The handle hangs in the panel
    // beside the piece, so its position has to be computed from the piece's angle.
    piece->addChild(centre);
    handle->setPosition(rotationHandleAt(piece->getPosition(), piece->getRotation()));
    handle->setScale(ROTATION_HANDLE_SCALE);
    handle->setName(ROTATION_HANDLE_NAME);
    piece->getParent()->addChild(handle, ROTATION_HANDLE_Z);
    m_rotationIcon = handle;
    m_rotationCenterIcon = centre;
}

// Turns the offset (d, d) by the piece's angle; node rotation counts clockwise, hence the minus
// sign. At 0 degrees the handle is at (+d, +d) from the centre; at 90 degrees c = 0 and s = -1
// give (+d, -d). The distance stays d times the square root of 2.
engine::Vec2 IceMakeLayer::rotationHandleAt(const engine::Vec2& centre, float degrees) {
    const float radians = -degrees / DEGREES_PER_RADIAN;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return centre + engine::Vec2(ROTATION_HANDLE_OFFSET * (c - s), ROTATION_HANDLE_OFFSET * (s + c));
}

// Clearing the pointers lets it be called again with nothing to remove. It has to run while both
// icons still exist, so before the piece or the panel's children are removed.
void IceMakeLayer::removeRotationIcon() {
    if (m_rotationIcon) m_rotationIcon->removeFromParentAndCleanup(true);
    if (m_rotationCenterIcon) m_rotationCenterIcon->removeFromParentAndCleanup(true);
    m_rotationIcon = nullptr;
    m_rotationCenterIcon = nullptr;
}

// --- Buttons and texts.

void IceMakeLayer::onTouchCompelete(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    if (IceNameLayer* naming = IceNameLayer::createLayer()) addChild(naming);
}

void IceMakeLayer::buttonFlavorMakeEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    if (m_flowLayer) m_flowLayer->changeStatus(ICE_FLOW_FLAVOR);
}

void IceMakeLayer::buttonIceSellEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    if (m_flowLayer) m_flowLayer->changeStatus(ICE_FLOW_SHOWCASE);
}

void IceMakeLayer::onTouchHome(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_BUTTON_B, false);
    // Kept last, as removing the flow layer can take this screen with it; no member may be used
    // afterwards.
    if (m_flowLayer) m_flowLayer->removeFromParentAndCleanup(true);
}

void IceMakeLayer::buttonIncreaseNumEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    if (CreateUpCheckDialog* dialog = CreateUpCheckDialog::create()) addChild(dialog);
}

void IceMakeLayer::buttonClearEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_BUTTON_B, false);
    // Has to come before clearSaleIce, which empties the panel and would leave the icon pointers
    // behind.
    removeRotationIcon();
    clearSaleIce();
}

void IceMakeLayer::textNumberClickEvent(engine::Ref*) {
    // The stepper is made on the first tap and kept. Later taps go to on() and skip the setup, so
    // resetNumberInputStatus has to renew its limit when the possible count changes.
    if (m_stepper) {
        m_stepper->on();
        return;
    }
    if (!m_textNumber || !(m_stepper = NumberStepper::create())) return;
    m_stepper->setMaximumValue(checkIceNum());
    m_stepper->setValue(m_ice.NUM);
    m_stepper->initSizeWidthText(m_textNumber);
    // Set after setValue, so filling in the starting value does not run the callback. Later values
    // go into NUM and enable completion from 1 upwards.
    m_stepper->setCallback([this](int value) {
        m_ice.NUM = value;
        setCompleteButtonStatus(value > 0);
    });
    addChild(m_stepper);
}

// Brings the button and an existing stepper up to date, for example after the batch cap was
// raised: if 10 ices are now possible instead of 5, limit and value both become 10. The limit is
// set first, since the new value may lie above the old one.
void IceMakeLayer::resetNumberInputStatus() {
    changeIncreaseButtonStatus();
    if (!m_stepper) return;
    const int maximum = checkIceNum();
    m_stepper->setMaximumValue(maximum);
    m_stepper->setValue(maximum);
}

void IceMakeLayer::changeIncreaseButtonStatus() {
    if (m_buttonIncrease) m_buttonIncrease->setEnabled(!GameManager::getInstance()->isDoubleCreate());
}

void IceMakeLayer::showIncreaseButton(bool show) {
    if (m_buttonIncrease) m_buttonIncrease->setVisible(show);
}

void IceMakeLayer::checkIceSellButton() {
    if (m_buttonRight)
        WidgetUtil::setButtonStatus(m_buttonRight, UserIceStockData::getInstance()->getTotalIceNumber() > 0);
}

void IceMakeLayer::setCompleteButtonStatus(bool enabled) {
    if (m_buttonComplete) WidgetUtil::setButtonStatus(m_buttonComplete, enabled);
}

// --- The edit box.

void IceMakeLayer::editBoxTextChanged(engine::ui::EditBox* box, const std::string& text) {
    // Keeps the digits and drops leading zeros: "0a12b" becomes "12", and "000" or an empty text
    // becomes "0".
    if (!box) return;
    std::string digits;
    for (const char c : text) {
        if (c < '0' || c > '9' || digits.size() >= NUMBER_DIGITS_MAX) continue;
        if (digits.empty() && c == '0') continue;
        digits += c;
    }
    box->setText(digits.empty() ? "0" : digits);
}

void IceMakeLayer::editBoxReturn(engine::ui::EditBox* box) {
    if (!box) return;
    // Limits the typed count to what can be made: "12" with 7 possible gives 7, and an empty text
    // gives 0.
    long long typed = 0;
    for (const char c : box->getText()) {
        if (c < '0' || c > '9') break;
        // Capped after each digit, so typed * 10 + 9 stays within long long however many digits
        // there are.
        typed = std::min<long long>(typed * 10 + (c - '0'), INT_MAX);
    }
    const int value = static_cast<int>(std::min<long long>(typed, checkIceNum()));
    m_ice.NUM = value;
    box->setText(std::to_string(value));
}

// --- The work panel's rectangle.

engine::Vec2* IceMakeLayer::calcTouchLocation(engine::Vec2 point, engine::Vec2* out) const {
    // Tells whether a world point lies in the work panel: null means outside, and `out` itself
    // means inside, edges included. The value written to `out` is zero, not the point.
    if (!m_panelIceMake || !out || !m_panelIceMake->getParent()) return nullptr;
    const engine::Vec2 at = m_panelIceMake->getParent()->convertToWorldSpace(m_panelIceMake->getPosition());
    const engine::Size& size = m_panelIceMake->getContentSize();
    // The panel's position is taken as the middle of its bottom edge: at (320, 100) with a size of
    // 640 by 500 it covers x from 0 to 640 and y from 100 to 600.
    if (point.x < at.x - size.width / 2 || point.x > at.x + size.width / 2 || point.y < at.y ||
        point.y > at.y + size.height)
        return nullptr;
    *out = engine::Vec2::ZERO;
    return out;
}

// Uses calcTouchLocation as a plain inside test, so the angle is -30 in the work panel and 0
// elsewhere, also when there is no panel.
float IceMakeLayer::calcTouchAngle(engine::Vec2 point) const {
    engine::Vec2 unused;
    return calcTouchLocation(point, &unused) ? -30.0f : 0.0f;
}
