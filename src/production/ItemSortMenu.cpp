/*
 * Builds a dimmed popup of eight sort buttons and passes the tapped order to the strip. Everything
 * is keyed by sort type: the names in SORT_ENTRIES, the handlers in init and m_sortButtons all
 * hold type t at index t - 1, so a change to the order of one must be made in the others and in
 * SORT_TYPE. After create, setHeaderNode supplies the strip and lights its current order; until
 * then a tap only closes the popup.
 */
#include "production/ItemSortMenu.h"

#include <new>

#include "engine/label/Label.h"
#include "engine/render/Factory.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "manager/SoundManager.h"
#include "production/ItemSelectHeaderLayer.h"
#include "ui/ModalDialog.h"
#include "ui/WidgetUtil.h"

namespace {

const engine::Color4B TITLE_SHADOW(76, 207, 255, 255);
const engine::Size TITLE_SHADOW_OFFSET(2, -2);
constexpr int TITLE_SHADOW_BLUR = 0;
// The order-number buttons are always bright; the others only for the strip's current order.
constexpr int FIRST_DARK_TYPE = SORT_TASTE_DESC;

// The text key names the order for display, and the button is the widget's name in the layout.
struct SortEntry {
    const char* textKey;
    const char* button;
};

// By sort type - 1.
constexpr SortEntry SORT_ENTRIES[ItemSortMenu::SORT_TYPES] = {
    {"SortTypeOrderNumASC", "Button_ordernum_asc"}, {"SortTypeOrderNumDESC", "Button_ordernum_desc"},
    {"SortTypeTasteDESC", "Button_taste_desc"},     {"SortTypeTasteASC", "Button_taste_asc"},
    {"SortTypeValueDESC", "Button_value_desc"},     {"SortTypeValueASC", "Button_value_asc"},
    {"SortTypeStockDESC", "Button_stock_desc"},     {"SortTypeStockASC", "Button_stock_asc"},
};

bool isSortType(int type) {
    return type >= 1 && type <= ItemSortMenu::SORT_TYPES;
}

}  // namespace

// Type 3 reads entry 2. Callers must be ready for null, since the strip's stored type is not
// checked before it gets here.
const char* ItemSortMenu::getSortTypeTextKey(int type) {
    return isSortType(type) ? SORT_ENTRIES[type - 1].textKey : nullptr;
}

ItemSortMenu* ItemSortMenu::create() {
    return engine::finishCreate(new (std::nothrow) ItemSortMenu,
                                [](ItemSortMenu* menu) { return menu->init(); });
}

bool ItemSortMenu::init() {
    if (!Layer::init()) return false;
    if (!ModalDialog::addDim(this)) return false;

    using Handler = void (ItemSortMenu::*)(engine::Ref*, engine::ui::Widget::TouchEventType);
    // The position alone links a handler to its button: the widget named in SORT_ENTRIES[4] calls
    // HANDLERS[4], which sorts by type 5.
    static constexpr Handler HANDLERS[SORT_TYPES] = {
        &ItemSortMenu::buttonOrderNumASCEvent, &ItemSortMenu::buttonOrderNumDESCEvent,
        &ItemSortMenu::buttonTasteDESCEvent,   &ItemSortMenu::buttonTasteASCEvent,
        &ItemSortMenu::buttonValueDESCEvent,   &ItemSortMenu::buttonValueASCEvent,
        &ItemSortMenu::buttonStockDESCEvent,   &ItemSortMenu::buttonStockASCEvent,
    };
    if (engine::Node* root = engine::studio::LayoutLoader::createNode(LAYOUT_FILE)) {
        for (int i = 0; i < SORT_TYPES; ++i) {
            engine::ui::Button* button =
                WidgetUtil::seekWidget<engine::ui::Button>(root, SORT_ENTRIES[i].button);
            m_sortButtons[i] = button;
            // A button absent from the layout leaves a null in m_sortButtons, which setHeaderNode
            // checks for; the other buttons still work.
            if (!button) continue;
            // The handler is copied into the listener, because the loop variable is gone by the
            // time of the tap.
            const Handler handler = HANDLERS[i];
            button->addTouchEventListener(
                [this, handler](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
                    (this->*handler)(sender, type);
                });
            if (engine::Label* title = button->getTitleRenderer())
                title->enableShadow(TITLE_SHADOW, TITLE_SHADOW_OFFSET, TITLE_SHADOW_BLUR);
            // Indexes 0 and 1 are types 1 and 2 and stay bright; from index 2 on the buttons start
            // dark. Dark is only a look here, as the listener is already bound.
            if (i + 1 >= FIRST_DARK_TYPE) button->setBright(false);
        }
        if (auto* back = WidgetUtil::seekWidget<engine::ui::Button>(root, "Button_back")) {
            back->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
                buttonBackEvent(sender, type);
            });
        }
        addChild(root);
    }
    // Touches must stop at the popup, or they would reach the strip below it.
    WidgetUtil::setSwallowTouches(this);
    setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    return true;
}

// This only brightens and never darkens the button of an earlier call, so it is meant for one call
// per popup. Type 5 lights m_sortButtons[4]; types 1 and 2 need nothing because init left them
// bright.
void ItemSortMenu::setHeaderNode(ItemSelectHeaderLayer* header) {
    m_header = header;
    if (!header) return;
    const int type = header->getSortType();
    if (type >= FIRST_DARK_TYPE && type <= SORT_TYPES && m_sortButtons[type - 1])
        m_sortButtons[type - 1]->setBright(true);
}

void ItemSortMenu::setSort(int type) {
    if (isSortType(type) && m_header) m_header->changeSortType(type);
}

// Shared by the eight sort handlers; every touch phase arrives here and only a finished tap goes
// on. Removal comes last because it can destroy the popup, after which no member may be used.
// Tapping the order already in use sorts again and closes as well.
void ItemSortMenu::sortButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type, int sortType) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    setSort(sortType);
    removeFromParent();
}

// This and the next seven handlers differ only in the sort type they pass, which must match their
// place in HANDLERS.
void ItemSortMenu::buttonOrderNumASCEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    sortButton(sender, type, SORT_ORDER_NUM_ASC);
}

void ItemSortMenu::buttonOrderNumDESCEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    sortButton(sender, type, SORT_ORDER_NUM_DESC);
}

void ItemSortMenu::buttonTasteDESCEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    sortButton(sender, type, SORT_TASTE_DESC);
}

void ItemSortMenu::buttonTasteASCEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    sortButton(sender, type, SORT_TASTE_ASC);
}

void ItemSortMenu::buttonValueDESCEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    sortButton(sender, type, SORT_VALUE_DESC);
}

void ItemSortMenu::buttonValueASCEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    sortButton(sender, type, SORT_VALUE_ASC);
}

void ItemSortMenu::buttonStockDESCEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    sortButton(sender, type, SORT_STOCK_DESC);
}

void ItemSortMenu::buttonStockASCEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    sortButton(sender, type, SORT_STOCK_ASC);
}

// Closes without calling setSort, so the strip keeps its order.
void ItemSortMenu::buttonBackEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_BUTTON_B, false);
    removeFromParent();
}
