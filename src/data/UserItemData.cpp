/*
 * Sorts the player's items into one list per kind and answers for counts, worn parts, placed
 * decorations and their points. Reply records pass through addDataByCategory, which picks the list
 * by CATEGORY_ID and also equips worn avatar parts in UserData. Within a list, SETTING_FLAG marks
 * what is in use, and SUBCATEGORY_ID tells which avatar slot or decoration category it fills. The
 * change methods move that mark but neither recompute points nor send anything; calcAvatarPoint,
 * calcDecoPoint and the save methods are separate calls.
 */
#include "data/UserItemData.h"

#include "data/AvatarMasterData.h"
#include "data/DecoMasterData.h"
#include "data/IceRecipeMasterData.h"
#include "data/IcecupMasterData.h"
#include "data/PlayerRequest.h"
#include "data/RecordMap.h"
#include "data/ToppingMasterData.h"
#include "data/UserData.h"
#include "engine/base/PrintfText.h"
#include "network/ServerAPI.h"
#include "ui/ItemHelper.h"

namespace {

using P = _USER_ITEM_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 28;
constexpr int SETTING_ON = 1;
// The outfit save names the avatar slots in this order.
constexpr int SAVE_AVATAR_SLOTS[] = {1, 2, 5, 3, 4, 6, 7};

// Built once, on first use, and shared by later loads.
const M& recordMap() {
    static const M map(
        KEY_LIST, {M::field<&P::ITEM_ID>("ITEM_ID"), M::field<&P::CATEGORY_ID>("CATEGORY_ID"),
                   M::field<&P::SETTING_FLAG>("SETTING_FLAG"), M::field<&P::SUBCATEGORY_ID>("SUBCATEGORY_ID"),
                   M::field<&P::NUM>("NUM"), M::field<&P::SALE_DATE>("SALE_DATE"),
                   M::field<&P::SALE_LIMIT>("SALE_LIMIT"), M::field<&P::SALE_NUM>("SALE_NUM")});
    return map;
}

// The catalogue's category of an item, or 0 when the catalogue has no row.
template <class Row>
int categoryOf(const Row* row) {
    return row ? row->CATEGORY_ID : 0;
}

}  // namespace

// Registers the instance and gives each kind an empty list, so that addItem works before any reply
// has been loaded.
UserItemData::UserItemData() {
    setInstance(this);
    for (UserItemDataParams*& list : m_lists)
        list = new UserItemDataParams;
}

UserItemData::~UserItemData() {
    clear();
}

// Maps an item kind to its place in m_lists. Unknown kinds give -1, which callers must test before
// indexing.
int UserItemData::listIndex(int kind) {
    switch (kind) {
        case ITEM_KIND_RECIPE:
            return RECIPE;
        case ITEM_KIND_ICECUP:
            return ICECUP;
        case ITEM_KIND_FLAVOR:
            return FLAVOR;
        case ITEM_KIND_TOPPING:
            return TOPPING;
        case ITEM_KIND_AVATAR:
            return AVATAR;
        case ITEM_KIND_SHOP:
            return SHOP;
        case ITEM_KIND_DECO:
            return DECO;
        default:
            return -1;
    }
}

// Also null for a valid kind once clear() has run, until addDataByCategory creates that list
// again.
UserItemDataParams* UserItemData::getDataFromCategory(int kind) const {
    const int index = listIndex(kind);
    return index >= 0 ? m_lists[index] : nullptr;
}

void UserItemData::loadData(ReceiveData* reply) {
    for (int n = 0; reply && n < reply->size(); ++n) {
        P* record = UserItemDataParams::createParam();
        // A failed allocation loses this one record; the rest of the reply is still read.
        if (!record) continue;
        recordMap().fill(*record, *reply, n);
        addDataByCategory(record);
    }
}

// The record is handed to a list or freed here, so the caller must not free it, nor use it after
// an unknown category.
void UserItemData::addDataByCategory(P* record) {
    if (!record) return;
    const int index = listIndex(record->CATEGORY_ID);
    if (index < 0) {
        // Released with free, so the record must come from the C allocator and not from new.
        std::free(record);
        return;
    }
    if (index == AVATAR) setUserAvatarData(record);
    // clear() leaves null pointers behind, so the list is made again when its first record
    // arrives.
    if (!m_lists[index]) m_lists[index] = new UserItemDataParams;
    m_lists[index]->addData(record);
}

void UserItemData::setUserAvatarData(const P* record) {
    if (record && record->SETTING_FLAG == SETTING_ON)
        UserData::getInstance()->avatarEquip(record->SUBCATEGORY_ID, record->ITEM_ID);
}

// Raises NUM when the item is already owned, so a second purchase adds no second record: owning 3
// and adding 2 gives 5. Otherwise a new record is appended with its subcategory taken from the
// catalogue. If the kind has no list, nothing happens.
void UserItemData::addItem(int kind, int id, int count) {
    UserItemDataParams* list = getDataFromCategory(kind);
    if (!list) return;
    if (P* owned = list->getDataFromID(id)) {
        owned->NUM += count;
        return;
    }
    P* record = UserItemDataParams::createParam();
    if (!record) return;
    record->ITEM_ID = id;
    record->CATEGORY_ID = kind;
    record->NUM = count;
    record->SUBCATEGORY_ID = getSubCategory(kind, id);
    list->addData(record);
}

void UserItemData::subItem(int kind, int id, int count) {
    const UserItemDataParams* list = getDataFromCategory(kind);
    if (P* owned = list ? list->getDataFromID(id) : nullptr) owned->NUM -= count;
}

// Not owning the item, an unknown kind and a missing list all give 0.
int UserItemData::getItemNumber(int kind, int id) const {
    const UserItemDataParams* list = getDataFromCategory(kind);
    const P* owned = list ? list->getDataFromID(id) : nullptr;
    return owned ? owned->NUM : 0;
}

bool UserItemData::isOwnRecipe(int id) const {
    return getItemNumber(ITEM_KIND_RECIPE, id) >= 1;
}

// Recipes and flavours are looked up in the same catalogue. Shop layouts have no case here and get
// 0, as does an id the catalogue lacks.
int UserItemData::getSubCategory(int kind, int id) const {
    switch (kind) {
        case ITEM_KIND_RECIPE:
        case ITEM_KIND_FLAVOR:
            return categoryOf(IceRecipeMasterData::getInstance()->getDataFromID(id));
        case ITEM_KIND_ICECUP:
            return categoryOf(IcecupMasterData::getInstance()->getDataFromID(id));
        case ITEM_KIND_TOPPING:
            return categoryOf(ToppingMasterData::getInstance()->getDataFromID(id));
        case ITEM_KIND_AVATAR:
            return categoryOf(AvatarMasterData::getInstance()->getDataFromID(id));
        case ITEM_KIND_DECO:
            return categoryOf(DecoMasterData::getInstance()->getDataFromDecoID(id));
        default:
            return 0;
    }
}

// Gives the first record in use for that subcategory, or null. changeSetting keeps the number of
// marks in a list from growing, since it clears one for each it sets.
P* UserItemData::settingPart(const UserItemDataParams* list, int subCategory) {
    if (!list) return nullptr;
    return list->find([subCategory](const P& r) {
        return r.SUBCATEGORY_ID == subCategory && r.SETTING_FLAG == SETTING_ON;
    });
}

// Swaps the mark from the item in use to the chosen one. Both must exist: with nothing in use in
// that subcategory, or an id the player does not own, the list stays as it was.
void UserItemData::changeSetting(UserItemDataParams* list, int subCategory, int id) {
    P* old = settingPart(list, subCategory);
    P* chosen = list ? list->getDataFromID(id) : nullptr;
    if (!old || !chosen) return;
    // Cleared before the other is set, so choosing the item already in use leaves it marked.
    old->SETTING_FLAG = 0;
    chosen->SETTING_FLAG = SETTING_ON;
}

P* UserItemData::getAvatarSettingParts(int slot) const {
    return settingPart(getAvatarData(), slot);
}

int UserItemData::getAvatarSettingPartsID(int slot) const {
    const P* part = getAvatarSettingParts(slot);
    return part ? part->ITEM_ID : 0;
}

void UserItemData::changeAvatar(int slot, int id) {
    changeSetting(getAvatarData(), slot, id);
}

P* UserItemData::getDecoSettingParts(int category) const {
    return settingPart(getDecoData(), category);
}

int UserItemData::getDecoSettingPartsID(int category) const {
    const P* part = getDecoSettingParts(category);
    return part ? part->ITEM_ID : 0;
}

void UserItemData::changeDeco(int category, int id) {
    changeSetting(getDecoData(), category, id);
}

// Sums the catalogue points of the worn parts: worn parts of 10 and 15 and an unworn one of 20
// give 25. A part without a catalogue row adds nothing. getAvatarPoint returns this stored total,
// so call this again after the outfit changes.
int UserItemData::calcAvatarPoint() {
    int total = 0;
    if (const UserItemDataParams* list = getAvatarData())
        for (const P* part : list->records())
            if (part->SETTING_FLAG == SETTING_ON)
                if (const auto* row = AvatarMasterData::getInstance()->getDataFromID(part->ITEM_ID))
                    total += row->AVATAR_GUEST_POINT;
    m_avatarPoint = total;
    return total;
}

// The same sum over the placed decorations, stored for getDecoPoint until the next call.
int UserItemData::calcDecoPoint() {
    int total = 0;
    if (const UserItemDataParams* list = getDecoData())
        for (const P* deco : list->records())
            if (deco->SETTING_FLAG == SETTING_ON)
                if (const auto* row = DecoMasterData::getInstance()->getDataFromDecoID(deco->ITEM_ID))
                    total += row->SHOP_GUEST_POINT;
    m_decoPoint = total;
    return total;
}

// Nulling the pointers lets the destructor run this again harmlessly. Lists and records fetched
// earlier must not be used afterwards.
void UserItemData::clear() {
    for (UserItemDataParams*& list : m_lists) {
        delete list;
        list = nullptr;
    }
}

void UserItemData::saveData(int id, int kind, int inUse, int subCategory, int countChange, int ticketChange,
                            int goldChange, int saleFlag) {
    sendPlayerUpdate(API_SAVE_ITEM,
                     engine::printfText("%d,%d,%d,%d,%d,%d,%d,%d", id, kind, inUse, subCategory, countChange,
                                        ticketChange, goldChange, saleFlag));
}

// The parts are read from UserData and not from the SETTING_FLAG marks, so changeAvatar on its own
// does not alter what is sent.
void UserItemData::saveAvatar() {
    const UserData* player = UserData::getInstance();
    std::string update;
    for (const int slot : SAVE_AVATAR_SLOTS) {
        // A number is never an empty string, so an empty update means the first slot, which takes
        // no comma before it.
        if (!update.empty()) update += ',';
        update += std::to_string(player->getAvatarPart(slot));
    }
    sendPlayerUpdate(API_SAVE_AVATAR, update);
}
