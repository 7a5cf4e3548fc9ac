/*
 * Runs the item strip of three stacked lists (cups, flavours, toppings), of which one page is
 * brought into place by moving the panel that holds them. The root node turns button touches into
 * page calls on its parent layer, then announces the change and may advance the tutorial. The
 * layer keeps the selected category, an enabled flag per list and the record vectors the lists are
 * given; the sort type per category lives in GameManager. initItems() has to run before there are
 * lists to show, while the page methods tolerate missing ones.
 */
#include "production/ItemSelectHeaderLayer.h"

#include <new>

#include "data/ToppingMasterData.h"
#include "data/UserItemData.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/Factory.h"
#include "engine/scene/Director.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "manager/GameManager.h"
#include "manager/SoundManager.h"
#include "production/IceItemTableView.h"
#include "production/ItemSortMenu.h"
#include "ui/ItemHelper.h"
#include "ui/LocalizationUtil.h"
#include "ui/WidgetUtil.h"

namespace {

// These strings are matched against the callback names asked for in onLocateTouchCallback(), so a
// renamed one must be renamed in the layout as well.
constexpr const char* CALLBACK_UP = "onTouchUp";
constexpr const char* CALLBACK_DOWN = "onTouchDown";
constexpr const char* CALLBACK_CUP = "onTouchCup";
constexpr const char* CALLBACK_FLAVOR = "onTouchFlavor";
constexpr const char* CALLBACK_TOPPING = "onTouchTopping";
constexpr const char* CALLBACK_SORT = "onTouchSort";

// Indexed by list number, in the same order as the data sources in initItems(); the texture table
// below uses that order for both of its indexes.
constexpr const char* CATEGORY_BUTTONS[ItemSelectHeaderLayer::LIST_COUNT] = {"Button_style", "Button_flavor",
                                                                             "Button_topping"};
// The category buttons' normal pictures for each selected category: the selected one's "on" picture.
constexpr const char* TAB_TEXTURES[ItemSelectHeaderLayer::LIST_COUNT][ItemSelectHeaderLayer::LIST_COUNT] = {
    {"05_icemake/05_icemake_button_style.png", "05_icemake/05_icemake_button_flavor_off.png",
     "05_icemake/05_icemake_button_topping_off.png"},
    {"05_icemake/05_icemake_button_style_off.png", "05_icemake/05_icemake_button_flavor.png",
     "05_icemake/05_icemake_button_topping_off.png"},
    {"05_icemake/05_icemake_button_style_off.png", "05_icemake/05_icemake_button_flavor_off.png",
     "05_icemake/05_icemake_button_topping.png"},
};

// Tutorial steps at which the page buttons move the tutorial on.
constexpr int TUTORIAL_SHOW_FLAVORS = 24;
constexpr int TUTORIAL_FLAVORS_SHOWN = 25;
constexpr int TUTORIAL_SHOW_TOPPINGS = 27;
constexpr int TUTORIAL_TOPPINGS_SHOWN = 28;

}  // namespace

// --- ItemSelectHeaderNode

engine::ui::Widget::ccWidgetTouchCallback ItemSelectHeaderNode::onLocateTouchCallback(
    const std::string& name) {
    static const TouchCallbackName<ItemSelectHeaderNode> handlers[] = {
        {CALLBACK_UP, &ItemSelectHeaderNode::onTouchUp},
        {CALLBACK_DOWN, &ItemSelectHeaderNode::onTouchDown},
        {CALLBACK_CUP, &ItemSelectHeaderNode::onTouchCup},
        {CALLBACK_FLAVOR, &ItemSelectHeaderNode::onTouchFlavor},
        {CALLBACK_TOPPING, &ItemSelectHeaderNode::onTouchTopping},
        {CALLBACK_SORT, &ItemSelectHeaderNode::onTouchSort},
    };
    return locateTouchCallback(this, name, handlers);
}

// The buttons work through touch callbacks alone, so there is no click or event handler to offer.
engine::ui::Widget::ccWidgetClickCallback ItemSelectHeaderNode::onLocateClickCallback(const std::string&) {
    return nullptr;
}

engine::ui::Widget::ccWidgetEventCallback ItemSelectHeaderNode::onLocateEventCallback(const std::string&) {
    return nullptr;
}

// Works because the layer adds the loaded root directly as its child. With another parent, or
// none, the result is null and the handlers stop there.
ItemSelectHeaderLayer* ItemSelectHeaderNode::strip() const {
    return dynamic_cast<ItemSelectHeaderLayer*>(getParent());
}

// The common path of the page buttons. `turn` is a plain function pointer, so the lambdas passed
// in cannot capture anything; `tutorial` lists the steps this button may move on from.
void ItemSelectHeaderNode::turnPage(engine::Ref* sender, engine::ui::Widget::TouchEventType type,
                                    void (*turn)(ItemSelectHeaderLayer*),
                                    std::initializer_list<TutorialMove> tutorial) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    ItemSelectHeaderLayer* header = strip();
    if (!header) return;
    turn(header);
    // Sent after the turn, so listeners that ask the strip for its state find the new category. It
    // is sent even when the turn changed nothing, as on the last page.
    getEventDispatcher()->dispatchCustomEvent(EVENT_ITEMVIEW_CHANGE_PAGE);
    GameManager* manager = GameManager::getInstance();
    if (!manager->isTutorial()) return;
    const int step = manager->getTutorialStep();
    // The step is read once and the first match ends the search, so one touch advances the
    // tutorial by one move at most. For the down button, step 24 becomes 25 and 27 becomes 28,
    // while at 26 nothing happens.
    for (const TutorialMove& move : tutorial) {
        if (step == move.from) {
            manager->setTutorial(move.to);
            return;
        }
    }
}

void ItemSelectHeaderNode::onTouchUp(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    turnPage(sender, type, [](ItemSelectHeaderLayer* header) { header->prevPage(); }, {});
}

// Down can lead to the flavours or to the toppings, so it carries both tutorial moves; the flavour
// and topping buttons carry just their own.
void ItemSelectHeaderNode::onTouchDown(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    turnPage(
        sender, type, [](ItemSelectHeaderLayer* header) { header->nextPage(); },
        {{TUTORIAL_SHOW_FLAVORS, TUTORIAL_FLAVORS_SHOWN}, {TUTORIAL_SHOW_TOPPINGS, TUTORIAL_TOPPINGS_SHOWN}});
}

void ItemSelectHeaderNode::onTouchCup(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    turnPage(sender, type,
             [](ItemSelectHeaderLayer* header) { header->movePage(ItemSelectHeaderLayer::LIST_ICECUP); }, {});
}

void ItemSelectHeaderNode::onTouchFlavor(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    turnPage(sender, type,
             [](ItemSelectHeaderLayer* header) { header->movePage(ItemSelectHeaderLayer::LIST_FLAVOR); },
             {{TUTORIAL_SHOW_FLAVORS, TUTORIAL_FLAVORS_SHOWN}});
}

void ItemSelectHeaderNode::onTouchTopping(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    turnPage(sender, type,
             [](ItemSelectHeaderLayer* header) { header->movePage(ItemSelectHeaderLayer::LIST_TOPPING); },
             {{TUTORIAL_SHOW_TOPPINGS, TUTORIAL_TOPPINGS_SHOWN}});
}

void ItemSelectHeaderNode::onTouchSort(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type) || !strip()) return;
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    // The menu opens over the nearest sub-screen above the strip (a HomeSubLayer); that base comes with
    // the home hub, so until then there is no screen to open it over.
}

// --- ItemSelectHeaderLayer

ItemSelectHeaderLayer* ItemSelectHeaderLayer::createLayer() {
    return engine::finishCreate(new (std::nothrow) ItemSelectHeaderLayer,
                                [](ItemSelectHeaderLayer* layer) { return layer->init(); });
}

// A missing layout does not fail the layer: m_panelSelect stays null, and initItems(),
// refreshItems() and setPage() return early on that.
bool ItemSelectHeaderLayer::init() {
    if (!engine::Layer::init()) return false;
    for (bool& enabled : m_enableList)
        enabled = true;
    // Registered before the layout is loaded, so the loader can find the reader by its name.
    engine::studio::ReaderRegistry::registerType(READER_NAME, &ItemSelectHeaderNodeReader::getInstance);
    if (engine::Node* root = engine::studio::LayoutLoader::createNode(LAYOUT_FILE)) {
        m_panelSelect = WidgetUtil::seekWidget<engine::ui::Layout>(root, "Panel_select");
        m_textItemName = WidgetUtil::seekWidget<engine::ui::Text>(root, "Text_item_name");
        m_buttonUp = WidgetUtil::seekWidget<engine::ui::Button>(root, "Button_up");
        m_buttonDown = WidgetUtil::seekWidget<engine::ui::Button>(root, "Button_down");
        for (int i = 0; i < LIST_COUNT; ++i)
            m_categoryButtons[i] = WidgetUtil::seekWidget<engine::ui::Button>(root, CATEGORY_BUTTONS[i]);
        m_buttonSort = WidgetUtil::seekWidget<engine::ui::Button>(root, "Button_sort");
        setSortButtonText(GameManager::getInstance()->getSortType(LIST_ICECUP));
        addChild(root);
    }
    m_selectedCategory = LIST_ICECUP;
    return true;
}

// Appends pointers to the owned records, not copies, so the records must outlive the vector. The
// caller clears the vector beforehand; a null source adds nothing.
void ItemSelectHeaderLayer::initItemTable(const UserItemDataParams* items,
                                          std::vector<_USER_ITEM_DATA_PARAM*>& vector, bool noMaterial) {
    if (!items) return;
    for (_USER_ITEM_DATA_PARAM* item : items->records()) {
        if (!item) continue;
        // Material is dropped only among the toppings: both the kind and the subcategory must
        // match, so a cup or flavour with the same subcategory number is kept.
        if (noMaterial && item->CATEGORY_ID == ITEM_KIND_TOPPING &&
            item->SUBCATEGORY_ID == ToppingMasterData::CATEGORY_MATERIAL)
            continue;
        vector.push_back(item);
    }
}

// The list gets the vector's address, which is why initItems() passes the member vectors and not
// local ones. The back link lets the list reach this strip.
void ItemSelectHeaderLayer::initItem(std::vector<_USER_ITEM_DATA_PARAM*>* vector, IceItemTableView* list,
                                     const engine::Size& viewSize, bool buyButton) {
    list->createTableView(vector, viewSize, engine::Size(CELL_WIDTH, CELL_HEIGHT), buyButton);
    list->setSelectHeader(this);
}

void ItemSelectHeaderLayer::initItems(bool buyButton, bool noMaterial) {
    m_buyButton = buyButton;
    if (!m_panelSelect) return;
    const engine::Size panel = m_panelSelect->getContentSize();
    // The panel's height is shared out evenly and list i sits at i shares from the bottom. A panel
    // 300 high gives lists 100 high at 0, 100 and 200. setPage() moves the panel by LIST_HEIGHT
    // per category, so one share has to equal LIST_HEIGHT for the pages to line up.
    const engine::Size viewSize(panel.width, panel.height / LIST_COUNT);
    UserItemData* owned = UserItemData::getInstance();
    const UserItemDataParams* sources[LIST_COUNT] = {owned->getIcecupData(), owned->getFlavorData(),
                                                     owned->getToppingData()};
    for (int i = 0; i < LIST_COUNT; ++i) {
        IceItemTableView* list = IceItemTableView::create();
        if (!list) continue;
        // Cleared first because reInitItems() comes through here again and the records would
        // otherwise be listed twice.
        m_items[i].clear();
        initItemTable(sources[i], m_items[i], noMaterial);
        initItem(&m_items[i], list, viewSize, buyButton);
        list->setPosition(0, panel.height * float(i) / LIST_COUNT);
        list->setVisible(i == LIST_ICECUP);
        m_panelSelect->addChild(list);
        m_tableViews[i] = list;
    }
    // Runs after the lists have their vectors, and applies the sort type remembered for each
    // category; a list that could not be created is passed over.
    for (int i = 0; i < LIST_COUNT; ++i)
        sortTableView(i, GameManager::getInstance()->getSortType(i));
}

void ItemSelectHeaderLayer::reInitItems(bool buyButton, bool noMaterial) {
    for (IceItemTableView*& list : m_tableViews) {
        // The old lists are detached before initItems() clears and refills the vectors they were
        // given. Nulling the slot matters too: if a new list cannot be created, getTableView()
        // then returns null instead of the removed one.
        if (list) list->removeFromParent();
        list = nullptr;
    }
    initItems(buyButton, noMaterial);
    // The new lists start with the cup list shown; under a later category it would lie outside the
    // strip's clip and take the touches meant for the screen below.
    for (int list = 0; list < LIST_COUNT; ++list) {
        if (list != m_selectedCategory) setPageVisible(list, false);
    }
}

void ItemSelectHeaderLayer::refreshItems() {
    if (!m_panelSelect) return;
    for (IceItemTableView* list : m_tableViews)
        if (list) list->reloadData();
}

IceItemTableView* ItemSelectHeaderLayer::getTableView(int list) const {
    return isList(list) ? m_tableViews[list] : nullptr;
}

// Expects the caller to have set m_selectedCategory to `page` already: the panel's position and
// the tabs follow the member, while visibility and the sort text follow the argument.
void ItemSelectHeaderLayer::setPage(int page) {
    if (!m_panelSelect) return;
    // The panel moves down by one list height per category, so with a LIST_HEIGHT of 100 the third
    // list (index 2) is reached at y = -200. The x position is kept.
    m_panelSelect->setPosition(m_panelSelect->getPositionX(), -LIST_HEIGHT * float(m_selectedCategory));
    setPageVisible(page, true);
    setTabState(m_selectedCategory);
    setSortButtonText(GameManager::getInstance()->getSortType(page));
}

// Goes to the next enabled list, stepping over disabled ones: from the cups with flavours disabled
// it lands on the toppings. It does not wrap round, so without an enabled list further on nothing
// changes.
void ItemSelectHeaderLayer::nextPage() {
    for (int i = m_selectedCategory + 1; i < LIST_COUNT; ++i) {
        if (!m_enableList[i]) continue;
        // The old list is hidden while m_selectedCategory still names it; once the member is
        // overwritten its number would be lost.
        setPageVisible(m_selectedCategory, false);
        m_selectedCategory = i;
        setPage(i);
        return;
    }
}

// The mirror of nextPage(): from the toppings with flavours disabled it lands on the cups, and it
// stops at the first list.
void ItemSelectHeaderLayer::prevPage() {
    for (int i = m_selectedCategory - 1; i >= 0; --i) {
        if (!m_enableList[i]) continue;
        setPageVisible(m_selectedCategory, false);
        m_selectedCategory = i;
        setPage(i);
        return;
    }
}

// A disabled or out-of-range list is ignored. Choosing the current category still hides and shows
// its list, which resets the buy button of its selected item.
void ItemSelectHeaderLayer::movePage(int list) {
    if (!isEnableListView(list)) return;
    setPageVisible(m_selectedCategory, false);
    m_selectedCategory = list;
    setPage(list);
}

// Checks the range but not the enabled flag, unlike movePage(), and hides every other list rather
// than just the one selected before.
void ItemSelectHeaderLayer::setStartCategory(int list) {
    if (!isList(list)) return;
    // Only the start list shows: a list left visible outside the strip's clip would take the touches
    // meant for the screen below the strip.
    for (int other = 0; other < LIST_COUNT; ++other) {
        if (other != list) setPageVisible(other, false);
    }
    m_selectedCategory = list;
    setPage(list);
}

void ItemSelectHeaderLayer::setPageVisible(int list, bool visible) {
    IceItemTableView* view = getTableView(list);
    if (!view) return;
    // Done on every hide, so a list does not come back later with the buy button of an earlier
    // selection still active.
    if (!visible) view->disableSeletedItemBuyButton();
    view->setVisible(visible);
}

void ItemSelectHeaderLayer::setTabState(int category) {
    if (!isList(category)) return;
    for (int i = 0; i < LIST_COUNT; ++i) {
        if (m_categoryButtons[i])
            m_categoryButtons[i]->loadTextureNormal(TAB_TEXTURES[category][i],
                                                    engine::ui::Widget::TextureResType::PLIST);
    }
}

// Disabling hides the list at once but leaves m_selectedCategory as it is; another page appears
// only through a page call. Enabling does not show the list, it just lets the page methods choose
// it again.
void ItemSelectHeaderLayer::enableListView(int list, bool enabled) {
    if (!isList(list)) return;
    m_enableList[list] = enabled;
    if (!enabled) setPageVisible(list, false);
    WidgetUtil::setButtonStatus(m_categoryButtons[list], enabled);
}

bool ItemSelectHeaderLayer::isEnableListView(int list) const {
    return isList(list) && m_enableList[list];
}

int ItemSelectHeaderLayer::numberOfEnableView() const {
    int count = 0;
    for (const bool enabled : m_enableList)
        count += enabled ? 1 : 0;
    return count;
}

int ItemSelectHeaderLayer::getSortType() const {
    return GameManager::getInstance()->getSortType(m_selectedCategory);
}

// The type is stored for the selected category alone, so each list keeps its own order, and
// initItems() picks it up again when the lists are rebuilt.
void ItemSelectHeaderLayer::changeSortType(int type) {
    GameManager::getInstance()->setSortType(m_selectedCategory, type);
    setSortButtonText(type);
    sortTableView(m_selectedCategory, type);
}

void ItemSelectHeaderLayer::sortTableView(int list, int type) {
    if (IceItemTableView* view = getTableView(list)) view->sortData(type);
}

void ItemSelectHeaderLayer::setSortButtonText(int type) {
    if (!m_buttonSort) return;
    const char* key = ItemSortMenu::getSortTypeTextKey(type);
    // A type without a text key gives an empty title; the check also keeps a null pointer out of
    // the string lookup.
    m_buttonSort->setTitleText(key ? LocalizationUtil::getInstance()->getStringForKey(key) : std::string());
}

// An empty name leaves the previous text standing instead of blanking the label.
void ItemSelectHeaderLayer::setItemName(const std::string& name) {
    if (m_textItemName && !name.empty()) m_textItemName->setString(name);
}

// Goes through the hidden lists as well as the one shown, and skips those not created yet.
void ItemSelectHeaderLayer::disableSeletedItemBuyButton() {
    for (IceItemTableView* list : m_tableViews)
        if (list) list->disableSeletedItemBuyButton();
}
