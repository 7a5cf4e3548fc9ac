/*
 * Builds a row's content from a flavour slot's record and swaps it when the slot's state changes.
 * There are two ways in: initFlavorSlot reads the state off the record, while changeSlotType is
 * told the state and then has the popup bind the new buttons. Both reach loadSlot, which drops the
 * previous layout node, so pointers into the old content must not be kept across a change. A
 * making row schedules update, which compares the completion date with the clock and calls
 * changeSlotType once that date has passed.
 */
#include "production/SelectFlavorItem.h"

#include <ctime>
#include <new>

#include "data/SlotNumLevelMasterData.h"
#include "data/UserFlavorData.h"
#include "data/UserItemData.h"
#include "engine/base/Clock.h"
#include "engine/label/FormatText.h"
#include "engine/render/Factory.h"
#include "engine/sprite/Sprite.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "manager/Utility.h"
#include "production/SelectFlavorCreate.h"
#include "ui/ItemHelper.h"
#include "ui/LocalizationUtil.h"
#include "ui/WidgetUtil.h"

SelectFlavorItem* SelectFlavorItem::create() {
    return engine::finishCreate(new (std::nothrow) SelectFlavorItem(),
                                [](SelectFlavorItem* row) { return row->init(); });
}

void SelectFlavorItem::initFlavorSlot(_USER_FLAVOR_DATA_PARAM* record, int index) {
    m_record = record;
    m_index = index;
    if (record && record->ICE_RECIPE_ID != 0) {
        // The stored flag is not relied on here: it is worked out again from the clock, so a batch
        // that ran out while no row was counting shows as finished.
        record->complete = engine::Clock::seconds() >= record->COMPLETION_DATE;
        if (record->complete) {
            m_kind = FLAVOR_ROW_COMPLETE;
            initCompleteSlot();
        } else {
            m_kind = FLAVOR_ROW_CREATING;
            initCreatingSlot();
        }
    } else if (record) {
        m_kind = FLAVOR_ROW_EMPTY;
        initEmptySlot();
    } else if (index < UserFlavorData::getInstance()->getSlotNumMax()) {
        // With a maximum of 6, index 5 without a record becomes a locked row, while index 6 loads
        // nothing and leaves m_kind as it was, which is FLAVOR_ROW_LOCKED on a new row.
        m_kind = FLAVOR_ROW_LOCKED;
        initLockedSlot();
    }
}

engine::Node* SelectFlavorItem::loadSlot(const char* file) {
    removeAllChildren();
    m_node = engine::studio::LayoutLoader::createNode(file);
    if (!m_node) return nullptr;
    initSlotNo(m_node, m_index);
    engine::Size size;
    if (engine::Node* background = WidgetUtil::seekNodeByName(m_node, "Sprite_bg"))
        size = background->getContentSize();
    // A 600 by 100 background gives a 600 by 124 row with the node at (300, 62). Without
    // "Sprite_bg" the size stays zero and the row is only ROW_MARGIN high.
    setContentSize(engine::Size(size.width, size.height + ROW_MARGIN));
    m_node->setPosition(size.width / 2, ROW_MARGIN / 2 + size.height / 2);
    WidgetUtil::setSpriteTextureAliasTexParameters(m_node);
    addChild(m_node);
    return m_node;
}

void SelectFlavorItem::initSlotNo(engine::Node* node, int index) {
    if (auto* number = WidgetUtil::seekWidget<engine::ui::Text>(node, "Text_slotno"))
        WidgetUtil::setTextNumber(number, index + 1);
}

engine::Node* SelectFlavorItem::initEmptySlot() {
    return loadSlot(EMPTY_FILE);
}

engine::Node* SelectFlavorItem::initLockedSlot() {
    engine::Node* node = loadSlot(LOCKED_FILE);
    auto* level = node ? WidgetUtil::seekWidget<engine::ui::Text>(node, "Text_open_level") : nullptr;
    // The master data counts slots from 1, the row from 0.
    const _SLOTNUM_LEVEL_MASTER_DATA_PARAM* row =
        SlotNumLevelMasterData::getInstance()->getFlavarSlotDataFromSlotNo(m_index + 1);
    if (level && row)
        level->setString(engine::formatText(
            LocalizationUtil::getInstance()->getStringForKey("FlavorCreateLock"), row->LEVEL));
    return node;
}

engine::Node* SelectFlavorItem::initCreatingSlot() {
    engine::Node* node = loadSlot(CREATING_FILE);
    showRecipe();
    // Filled in at once, so the counter does not show the layout's own text until the first
    // update.
    if (m_record) showCounter(long(m_record->COMPLETION_DATE) - long(engine::Clock::seconds()));
    scheduleUpdate();
    m_counting = true;
    return node;
}

engine::Node* SelectFlavorItem::initCompleteSlot() {
    engine::Node* node = loadSlot(COMPLETE_FILE);
    showRecipe();
    return node;
}

void SelectFlavorItem::showRecipe() {
    const UserItemDataParams* recipes = UserItemData::getInstance()->getRecipeData();
    const _USER_ITEM_DATA_PARAM* recipe =
        m_node && m_record && recipes ? recipes->getDataFromID(m_record->ICE_RECIPE_ID) : nullptr;
    if (!recipe) return;
    if (auto* name = WidgetUtil::seekWidget<engine::ui::Text>(m_node, "Text_flavorname"))
        name->setString(ItemHelper::getItemName(recipe));
    ItemHelper::addItemIconToPanel(WidgetUtil::seekNodeByName(m_node, "Panel_flavor"), recipe);
}

void SelectFlavorItem::showCounter(long seconds) {
    auto* counter = m_node ? WidgetUtil::seekWidget<engine::ui::Text>(m_node, "Text_counter") : nullptr;
    if (!counter) return;
    char time[Utility::TIMER_STRING_SIZE];
    counter->setString(Utility::converTimerToString(seconds, time));
}

void SelectFlavorItem::stopCountdown() {
    // The flag keeps this callable for rows that never counted, such as an empty one being filled.
    if (m_counting) unscheduleUpdate();
    m_counting = false;
}

void SelectFlavorItem::update(float) {
    if (!m_record || m_record->ICE_RECIPE_ID == 0) return;
    const std::time_t now = engine::Clock::seconds();
    // The completion second itself still counts: with a date of 100, the row shows 0 at time 100
    // and turns finished at 101.
    if (m_record->COMPLETION_DATE >= now) {
        m_record->complete = false;
        showCounter(long(m_record->COMPLETION_DATE) - long(now));
        return;
    }
    m_record->complete = true;
    changeSlotType(FLAVOR_ROW_COMPLETE);
}

void SelectFlavorItem::changeSlotType(int kind) {
    if (!m_record) return;
    switch (kind) {
        // The record is not written here, so its recipe and completion date must be set before the
        // call; the new content is drawn from them.
        case FLAVOR_ROW_CREATING:
            m_kind = kind;
            initCreatingSlot();
            break;
        case FLAVOR_ROW_EMPTY:
            // A finished row would otherwise finish itself again every second.
            stopCountdown();
            m_kind = kind;
            initEmptySlot();
            break;
        case FLAVOR_ROW_COMPLETE:
            stopCountdown();
            m_kind = kind;
            m_record->complete = true;
            // Finishing early pulls the date back to now. A batch due at 500 and finished at 200
            // gets the date 200, so initFlavorSlot still finds it complete when the row is built
            // again.
            m_record->COMPLETION_DATE = static_cast<int>(engine::Clock::seconds());
            initCompleteSlot();
            break;
        default:
            return;
    }
    // The old buttons went with the old node, so the new ones need binding. A row outside a popup
    // skips this.
    if (auto* popup = WidgetUtil::seekAncestor<SelectFlavorCreate>(this))
        popup->initFlavorSlotButton(this, m_kind);
}
