/*
 * Builds and runs the player's showcase page, turning slot records into tiles and stock records
 * into a list, and moving an ice from the second to the first. init only loads the layout and
 * makes the control layer; the list and then the tiles are built anew on each entry, after the
 * transition. A tap on an empty or sold-out tile slides the stock in, and a message fades in once
 * both slides have ended. The ice records are borrowed pointers, and the list view is given the
 * address of m_stockIces, so a change to that vector needs refreshItems.
 */
#include "production/ShowCaseLayer.h"

#include <algorithm>
#include <new>

#include "data/UserIceData.h"
#include "data/UserIceDataParam.h"
#include "data/UserIceStockData.h"
#include "data/UserItemData.h"
#include "data/UserItemDataParams.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/Factory.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "manager/ADGConnectionForAndroid.h"
#include "manager/GameManager.h"
#include "manager/SoundManager.h"
#include "production/IceCheckDialog.h"
#include "production/IceFlowLayer.h"
#include "production/IceStockTableView.h"
#include "production/ShowCaseControlLayer.h"
#include "production/ShowCaseIceSlot.h"
#include "ui/DefaultCheckDialog.h"
#include "ui/ModalDialog.h"
#include "ui/WidgetUtil.h"

namespace {

// Negative, so the arrow dips below its resting place and returns instead of hopping above it.
constexpr float ARROW_JUMP_HEIGHT = -20.0f;
constexpr float ARROW_JUMP_SECONDS = 1.0f;
constexpr int ARROW_ACTION_TAG = 0x5135;
constexpr const char* MESSAGE_UPDATE_KEY = "ShowCaseLayer.stockMessage";

// Tile i of the two rows of four in "Panel_showcase", row 0 at the top.
engine::Vec2 tilePosition(int slot) {
    // Remainder and quotient are taken in integers before the cast, which gives whole columns and
    // rows: slot 5 is column 1 of row 1, at x 180 and y 36.
    return engine::Vec2(float(slot % 4) * 148 + 32, 354 - float(slot / 4) * 318);
}

// With 3 slots in use of at most 8, slots 0 to 2 go by their records, slot 3 can be bought and 4
// to 7 are locked. With all 8 in use no tile offers a purchase.
int tileKind(int slot, int inUse, int max, const _USER_ICE_DATA_PARAM* ice) {
    if (slot < inUse) {
        if (!ice || ice->CUP_ID == 0) return SHOWCASE_EMPTY;
        return ice->NUM >= 1 ? SHOWCASE_ON_SALE : SHOWCASE_SOLD_OUT;
    }
    if (slot == inUse && slot < max) return SHOWCASE_UNLOCKABLE;
    return SHOWCASE_LOCKED;
}

}  // namespace

ShowCaseLayer* ShowCaseLayer::create() {
    return engine::finishCreate(new (std::nothrow) ShowCaseLayer,
                                [](ShowCaseLayer* layer) { return layer->init(); });
}

// A missing layout is not a failure: the widget pointers stay null and the methods using them test
// for that. m_visible has to be read first because hideStockPanel places the panel by it.
bool ShowCaseLayer::init() {
    if (!Layer::init()) return false;
    m_visible = engine::Director::getInstance()->getVisibleSize();
    m_stockShown = false;

    m_root = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    if (m_root) {
        m_panelSelect = WidgetUtil::seekWidget<engine::ui::Layout>(m_root, "Panel_select");
        m_panelShowcase = WidgetUtil::seekWidget<engine::ui::Layout>(m_root, "Panel_showcase");
        m_panelItem = WidgetUtil::seekWidget<engine::ui::Layout>(m_root, "Panel_item");
        m_textItemName = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_item_name");
        m_buttonLeft = WidgetUtil::seekWidget<engine::ui::Button>(m_root, "Button_left");
        m_arrow = WidgetUtil::seekNodeByName(m_root, "Sprite_MIX_arrow");
        if (engine::Node* background = WidgetUtil::seekNodeByName(m_root, "Panel_bg"))
            WidgetUtil::setSpriteTextureAliasTexParameters(background);
        const struct {
            const char* name;
            void (ShowCaseLayer::*handler)(engine::Ref*, engine::ui::Widget::TouchEventType);
        } buttons[] = {
            {"Button_right", &ShowCaseLayer::buttonFlavorMakeEvent},
            {"Button_left", &ShowCaseLayer::buttonIceMakeEvent},
            {"Button_home", &ShowCaseLayer::buttonHomeEvent},
        };
        for (const auto& button : buttons)
            ModalDialog::setButtonEvent(m_root, button.name, ModalDialog::handlerOf(this, button.handler));
        for (const char* hidden : {"Button_back", "Button_good"})
            if (engine::Node* node = WidgetUtil::seekNodeByName(m_root, hidden)) node->setVisible(false);
        m_root->setContentSize(m_visible);
        engine::ui::Helper::doLayout(m_root);
        addChild(m_root);
        // Read after doLayout has placed the widgets, as the resting point to which each entry
        // returns the arrow.
        if (m_arrow) m_arrowPosition = m_arrow->getPosition();
        hideStockPanel();
    }

    m_control = ShowCaseControlLayer::create();
    if (m_control) {
        m_control->setIceStockTableView(nullptr);
        m_control->setTopNode(m_root);
        addChild(m_control);
    }
    return true;
}

engine::Node* ShowCaseLayer::getFlowLayer() {
    return m_flowLayer;
}

void ShowCaseLayer::enableTabControl(bool enable) {
    if (m_flowLayer) m_flowLayer->enableTabControl(enable);
}

// The panel stays visible and is only moved off, so showing it needs nothing but a slide. On a
// screen 1136 high, a panel of 300 and an arrow of 40 put it at y 1476.
void ShowCaseLayer::hideStockPanel() {
    if (!m_panelItem) return;
    const float arrowHeight = m_arrow ? m_arrow->getContentSize().height : 0;
    m_panelItem->setPositionY(m_visible.height + m_panelItem->getContentSize().height + arrowHeight);
    m_panelItem->setVisible(true);
}

void ShowCaseLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    if (m_arrow) {
        // JumpBy moves relative to where the node is, so a bounce cut short by leaving the page
        // has to be stopped and the arrow put back first; otherwise its resting point could drift
        // from entry to entry.
        m_arrow->stopActionByTag(ARROW_ACTION_TAG);
        m_arrow->setPosition(m_arrowPosition);
        engine::Action* bounce = engine::RepeatForever::create(
            engine::JumpBy::create(ARROW_JUMP_SECONDS, engine::Vec2::ZERO, ARROW_JUMP_HEIGHT, 1));
        if (bounce) {
            bounce->setTag(ARROW_ACTION_TAG);
            m_arrow->runAction(bounce);
        }
    }
    hideStockPanel();
    initItems();
    initSlots();
    checkButtonStatus();
    GameManager* manager = GameManager::getInstance();
    if (!manager->isBackTutorial()) manager->setTutorial(TUTORIAL_ENTER);
}

// The stock records belong to their table, so the borrowed pointers are dropped while the page is
// away and collected again by initItems on the next entry. Removing the message also cancels a
// pending wait.
void ShowCaseLayer::onExit() {
    m_stockIces.clear();
    m_stockShown = false;
    removeStockMessage();
    Layer::onExit();
}

// --- Tiles.

void ShowCaseLayer::initSlots() {
    if (!m_panelShowcase) return;
    // The tiles belong to the panel as its children, so the vector is emptied before those
    // children go.
    m_slots.clear();
    m_panelShowcase->removeAllChildren();
    const UserIceData* showcase = UserIceData::getInstance();
    const int inUse = showcase->getSlotNum(), max = showcase->getSlotNumMax();
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        ShowCaseIceSlot* tile = ShowCaseIceSlot::create();
        if (!tile) continue;
        _USER_ICE_DATA_PARAM* ice = slot < max ? showcase->getDataFromSlot(slot) : nullptr;
        tile->initSlot(ice, slot, tileKind(slot, inUse, max, ice));
        tile->setPosition(tilePosition(slot));
        tile->setShowCaseLayer(this);
        m_panelShowcase->addChild(tile);
        m_slots.push_back(tile);
    }
    if (m_control) m_control->setIceSlots(&m_slots);
}

void ShowCaseLayer::changeSlotType(int index, int kind, _USER_ICE_DATA_PARAM* ice) {
    if (index < 0 || index >= int(m_slots.size())) return;
    m_slots[std::size_t(index)]->changeSlotType(ice, index, kind);
}

// --- The stock list.

void ShowCaseLayer::initItems() {
    if (!m_panelSelect) return;
    if (m_tableView) {
        m_tableView->removeFromParent();
        m_tableView = nullptr;
    }
    IceStockTableView* view = IceStockTableView::create();
    if (!view) return;
    view->setPosition(engine::Vec2::ZERO);
    m_panelSelect->addChild(view);
    m_tableView = view;
    // The order matters: createTableView in initItem gets the filled list, and initItem does
    // nothing until m_tableView is set.
    initItemTable(m_stockIces);
    initItem(m_stockIces, m_panelSelect, engine::Size(CELL_WIDTH, CELL_HEIGHT));
    if (m_control) m_control->setIceStockTableView(m_tableView);
}

void ShowCaseLayer::reInitItems() {
    if (m_tableView) {
        m_tableView->removeFromParent();
        m_tableView = nullptr;
    }
    initItems();
}

void ShowCaseLayer::initItemTable(Ices& ices) {
    ices.clear();
    const UserIceStockData* stock = UserIceStockData::getInstance();
    for (int n = 0; n < stock->size(); ++n)
        if (_USER_ICE_DATA_PARAM* ice = stock->getData(n)) ices.push_back(ice);
}

void ShowCaseLayer::initItem(Ices& ices, engine::ui::Layout* panel, const engine::Size& size) {
    if (!m_tableView || !panel) return;
    m_tableView->createTableView(&ices, panel->getContentSize(), size);
    m_tableView->setShowCaseLayer(this);
}

void ShowCaseLayer::refreshItems() {
    if (m_tableView) m_tableView->reloadData();
}

void ShowCaseLayer::setItemName(const std::string& name) {
    if (m_textItemName && !name.empty()) m_textItemName->setString(name);
}

void ShowCaseLayer::moveStockToShowCase(int slot, int iceId) {
    UserIceStockData* stock = UserIceStockData::getInstance();
    _USER_ICE_DATA_PARAM* ice = stock->getDataFromId(iceId);
    if (!ice) return;
    UserIceData* showcase = UserIceData::getInstance();
    showcase->setIceData(slot, ice);
    // The pointer leaves the list before removeStockFromId takes the record out of the stock, so
    // the list never points at a removed record. addFromStock still needs the record and therefore
    // also comes before that call.
    m_stockIces.erase(std::remove(m_stockIces.begin(), m_stockIces.end(), ice), m_stockIces.end());
    showcase->addFromStock(slot, ice);
    stock->removeStockFromId(iceId);
    changeSlotType(slot, SHOWCASE_ON_SALE, showcase->getDataFromSlot(slot));
    refreshItems();
}

// --- Tile taps.

void ShowCaseLayer::selectdEmptySlot(int, int, _USER_ICE_DATA_PARAM*) {
    showStockSelect();
}

void ShowCaseLayer::selectdSellSlot(int slot, int, _USER_ICE_DATA_PARAM*) {
    IceCheckDialog* dialog = IceCheckDialog::create();
    if (!dialog) return;
    dialog->setIceInfo(slot);
    if (m_flowLayer) {
        m_flowLayer->addChild(dialog);
    } else {
        addChild(dialog);
    }
}

// A sold-out tile acts in two stages: the first tap brings in the stock to refill it, and only
// with the stock already out does a tap open the check dialog.
void ShowCaseLayer::selectdSoldoutSlot(int slot, int kind, _USER_ICE_DATA_PARAM* ice) {
    if (!m_stockShown) {
        showStockSelect();
        return;
    }
    selectdSellSlot(slot, kind, ice);
}

void ShowCaseLayer::selectdCanUnlockSlot(int slot, int, _USER_ICE_DATA_PARAM*) {
    if (slot > UserIceData::getInstance()->getSlotNumMax()) return;
    // The slot index counts from 0 and the dialog takes it from 1: with 3 slots in use, the tile
    // at index 3 asks for slot 4.
    if (AddSlotCheckDialog* dialog = DefaultCheckDialog::createAddSlotDialog(SLOT_TYPE_ICE, slot + 1))
        addChild(dialog);
}

// --- Sliding the stock in and its message.

void ShowCaseLayer::showStockSelect() {
    if (m_stockShown) return;
    // Set before the animation rather than at its end, so that a second tap during the slides
    // starts nothing. It stays set until onExit.
    m_stockShown = true;
    if (!m_panelItem || !m_tableView || !m_panelSelect) return;
    m_tableView->setPositionX(m_panelSelect->getContentSize().width);
    IceStockTableView* view = m_tableView;
    m_panelItem->runAction(engine::Sequence::create(
        engine::MoveTo::create(SLIDE_SECONDS, engine::Vec2(m_panelItem->getPositionX(), m_visible.height)),
        engine::CallFunc::create([this, view] {
            // reInitItems can replace the list view during the panel's slide. The captured pointer
            // is then only compared, not used, because the view behind it may be gone.
            if (view != m_tableView) return;
            view->runAction(engine::Sequence::create(
                engine::MoveTo::create(SLIDE_SECONDS, engine::Vec2(0, view->getPositionY())),
                engine::CallFunc::create([this] {
                    showStockMessage();
                    GameManager::getInstance()->setTutorial(TUTORIAL_STOCK_SHOWN);
                }),
                nullptr));
        }),
        nullptr));
}

void ShowCaseLayer::removeStockMessage() {
    unschedule(MESSAGE_UPDATE_KEY);
    if (m_stockMessage) m_stockMessage->removeFromParent();
    m_stockMessage = nullptr;
}

void ShowCaseLayer::showStockMessage() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(SHEET);
    // The old message goes first, so at most one exists and a pending wait cannot add another.
    removeStockMessage();
    const bool empty = UserIceStockData::getInstance()->getTotalIceNumber() < 1;
    engine::Sprite* message =
        engine::Sprite::createWithSpriteFrameName(empty ? EMPTY_STOCK_MESSAGE : STOCK_MESSAGE);
    if (!message) return;
    if (m_panelItem) {
        // With the panel at y 1136, 300 high and anchored at its top, the empty message lands at
        // 986 and the other at 836.
        const float height = m_panelItem->getContentSize().height;
        const float anchorY = m_panelItem->getAnchorPoint().y;
        // An empty stock's message sits in the middle of the panel, the other one at its lower edge.
        const float y = m_panelItem->getPositionY() - (empty ? anchorY - 0.5f : anchorY) * height;
        message->setPosition(engine::Vec2(m_visible.width / 2, y));
    }
    message->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    message->setOpacity(0);
    addChild(message);
    message->runAction(engine::FadeIn::create(MESSAGE_FADE_SECONDS));
    m_stockMessage = message;
}

// Hiding also cancels a pending wait, which would otherwise bring the message back; showing fades
// it in again from nothing.
void ShowCaseLayer::setStockMessageStatus(bool visible) {
    if (!m_stockMessage) return;
    m_stockMessage->setVisible(visible);
    if (!visible) {
        unschedule(MESSAGE_UPDATE_KEY);
        return;
    }
    m_stockMessage->setOpacity(0);
    m_stockMessage->runAction(engine::FadeIn::create(MESSAGE_FADE_SECONDS));
}

// Acts only on a message that exists and is hidden. After 3 seconds it is made anew instead of
// merely shown, because the stock may have become empty meanwhile and need the other text.
void ShowCaseLayer::waitForShowStockMessage() {
    if (!m_stockMessage || m_stockMessage->isVisible()) return;
    scheduleOnce([this](float dt) { updateStockMessage(dt); }, MESSAGE_WAIT_SECONDS, MESSAGE_UPDATE_KEY);
}

void ShowCaseLayer::updateStockMessage(float) {
    unschedule(MESSAGE_UPDATE_KEY);
    showStockMessage();
}

bool ShowCaseLayer::getStockMessageStatus() const {
    return m_stockMessage && m_stockMessage->isVisible();
}

void ShowCaseLayer::checkIceMakeButton() {
    if (!m_buttonLeft) return;
    // Missing flavor data counts as no flavor; one record with a NUM above 0 is enough to enable
    // the button.
    bool anyFlavor = false;
    if (const UserItemDataParams* flavors = UserItemData::getInstance()->getFlavorData()) {
        anyFlavor = std::any_of(flavors->records().begin(), flavors->records().end(),
                                [](const _USER_ITEM_DATA_PARAM* item) { return item->NUM > 0; });
    }
    WidgetUtil::setButtonStatus(m_buttonLeft, anyFlavor);
}

// --- Buttons.

void ShowCaseLayer::buttonFlavorMakeEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    if (m_flowLayer) m_flowLayer->changeStatus(ICE_FLOW_FLAVOR);
}

void ShowCaseLayer::buttonIceMakeEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    if (m_flowLayer) m_flowLayer->changeStatus(ICE_FLOW_ICE_MAKE);
}

void ShowCaseLayer::buttonHomeEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_BUTTON_B, false);
    GameManager* manager = GameManager::getInstance();
    // Removing the flow can destroy this page, so the flow is copied to a local and the member
    // cleared beforehand; a second tap then finds no flow to remove.
    IceFlowLayer* flow = m_flowLayer;
    m_flowLayer = nullptr;
    manager->stopTutorial();
    const bool tutorialBack = manager->isTutorial() && manager->getTutorialStep() == TUTORIAL_PUT_ON_SALE;
    // The flow owns this page: nothing of the page is used once it has left.
    if (flow) flow->removeFromParentAndCleanup(true);
    if (tutorialBack) {
        manager->setTutorial(TUTORIAL_BACK_HOME);
    } else {
        ADGConnectionForAndroid::showInterADG();
    }
}
