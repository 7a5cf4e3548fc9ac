/*
 * Holds the player's own state: names, status, shop, avatar, slot values, login bonus and the caps
 * that follow from the level. The reply loaders fill it from the first record of a reply and leave
 * it untouched when there is none; the save and update methods turn values into text and send it.
 * The caps are not refreshed by a load, so initDataFromRank has to run after the level has
 * changed.
 */
#include "data/UserData.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/PlayerRequest.h"
#include "data/ReceiveSlot.h"
#include "data/RecordMap.h"
#include "data/SettingParamData.h"
#include "data/UserFriendData.h"
#include "data/UserLoginBonusData.h"
#include "engine/base/PrintfText.h"
#include "manager/GameManager.h"
#include "manager/Utility.h"
#include "network/ServerAPI.h"
#include "ui/LocalizationUtil.h"

namespace {

constexpr int LIST_LOGIN = 25;
constexpr int LIST_STATUS = 26;
constexpr int LIST_SHOP = 27;
constexpr int LIST_LOGIN_TIME = 86;

constexpr int START_LEVEL = 1;
constexpr int START_GOLD = 100000;
constexpr int START_STATUS_WORD10 = 1001;
constexpr int SECONDS_PER_DAY = 86400;
// One more than the largest value loadLoginTime can store, 86400 at 00:00:00, so it cannot be
// taken for a real remainder.
constexpr int SECONDS_TO_MIDNIGHT_UNKNOWN = SECONDS_PER_DAY + 1;
// "YYYY-MM-DD hh:mm:ss": the clock part starts after the date and its blank.
constexpr std::size_t LOGIN_TIME_CLOCK_START = 11;

// Avatar slot (1 to 7) -> word of _USER_AVATAR_DATA_PARAM (hair, face, accessory, glasses, other, tops,
// bottoms).
constexpr int AVATAR_WORD_OF_SLOT[USER_AVATAR_PARTS + 1] = {-1, 2, 0, 3, 4, 1, 5, 6};

// NAME and FRIEND_NUM_ALL come in the same list but have no entry here, because loadUserStatus
// passes them on through setters.
const RecordMap<_USER_STATUS_DATA_PARAM>& statusFields() {
    using P = _USER_STATUS_DATA_PARAM;
    using M = RecordMap<P>;
    static const M map(
        LIST_STATUS,
        {M::field<&P::LEVEL>("LEVEL"), M::field<&P::EXP>("EXP"), M::field<&P::MAKE_HELP>("MAKE_HELP"),
         M::field<&P::HELP_POINT>("HELP_POINT"), M::field<&P::FRIEND_PRESENT>("FRIEND_PRESENT"),
         M::field<&P::RANDOM_PRESENT>("RANDOM_PRESENT"), M::field<&P::FRIEND_NUM>("FRIEND_NUM"),
         M::field<&P::GOLD>("GOLD"), M::field<&P::COIN>("COIN"), M::field<&P::DATE_WEEK>("DATE_WEEK")});
    return map;
}

const RecordMap<_USER_SHOP_DATA_PARAM>& shopFields() {
    using P = _USER_SHOP_DATA_PARAM;
    using M = RecordMap<P>;
    static const M map(
        LIST_SHOP, {M::field<&P::LAYOUT_ID>("LAYOUT_ID"), M::field<&P::NAME>("NAME"),
                    M::field<&P::WALL>("WALL"), M::field<&P::FLOOR>("FLOOR"), M::field<&P::CHAIR>("CHAIR"),
                    M::field<&P::REGISTER>("REGISTER"), M::field<&P::OBJECT>("OBJECT")});
    return map;
}

const RecordMap<_USER_LOGIN_BONUS_DATA_PARAM>& loginBonusFields() {
    using P = _USER_LOGIN_BONUS_DATA_PARAM;
    using M = RecordMap<P>;
    static const M map(LIST_LOGIN,
                       {M::field<&P::ITEM_ID>("ITEM_ID"), M::field<&P::CATEGORY_ID>("CATEGORY_ID"),
                        M::field<&P::SUBCATEGORY_ID>("SUBCATEGORY_ID"), M::field<&P::NUM>("NUM"),
                        M::field<&P::SALES>("SALES"), M::field<&P::EXP>("EXP")});
    return map;
}

const _RECEIVE_DATA_PARAM* firstRecord(ReceiveData* reply) {
    return reply ? reply->getParam(0) : nullptr;
}

// A cap from the level: level × factor / divisor + base, or false when a row is missing or the divisor
// is not above 0.
bool capFromLevel(int level, int factorId, int divisorId, int baseId, int* cap) {
    if (!SettingParamData::hasData(factorId) || !SettingParamData::hasData(divisorId) ||
        !SettingParamData::hasData(baseId))
        return false;
    const int divisor = SettingParamData::getIntValue(divisorId, 0);
    // Refused before the division below; the caller's cap then keeps its earlier value.
    if (divisor <= 0) return false;
    // Multiplied before dividing so that less is lost to truncation: level 7, factor 3, divisor 2
    // and base 10 give 21 / 2 = 10, plus 10 = 20; dividing first would give 19.
    const long long value =
        static_cast<long long>(level) * SettingParamData::getIntValue(factorId, 0) / divisor +
        SettingParamData::getIntValue(baseId, 0);
    *cap = static_cast<int>(value);
    return true;
}

// h:m:s of at least one digit each, nothing else.
bool parseClock(const char* text, int* seconds) {
    int parts[3] = {};
    int count = 0;
    bool digit = false;
    for (const char* c = text;; ++c) {
        if (*c >= '0' && *c <= '9') {
            // A fourth group of digits is refused before it can index past the three parts.
            if (count >= 3 || parts[count] > SECONDS_PER_DAY) return false;
            parts[count] = parts[count] * 10 + (*c - '0');
            digit = true;
        } else if (*c == ':' || *c == '\0') {
            // A group without digits, as in "12::30" or after a closing colon, fails the whole
            // text.
            if (!digit) return false;
            ++count;
            digit = false;
            if (*c == '\0') break;
        } else {
            return false;
        }
    }
    // "12:30" ends with a count of 2 and is refused.
    if (count != 3) return false;
    *seconds = parts[0] * 3600 + parts[1] * 60 + parts[2];
    return true;
}

}  // namespace

// The start values serve until replies replace them. The default names go through the setters, so
// their length check applies here as well.
UserData::UserData() {
    m_status.LEVEL = START_LEVEL;
    m_status.GOLD = START_GOLD;
    m_status.reserved10 = START_STATUS_WORD10;
    m_secondsToMidnight = SECONDS_TO_MIDNIGHT_UNKNOWN;
    setInstance(this);
    LocalizationUtil* texts = LocalizationUtil::getInstance();
    setOwnerName(texts->getStringForKey("DefaultOwnerName").c_str());
    setShopName(texts->getStringForKey("DefaultShopName").c_str());
}

UserData::~UserData() {
    // Made on demand by addLoginBonus and owned here; deleting null does nothing.
    delete m_loginBonus;
}

// A name that does not fit with its terminator is dropped whole and the present one stays, so no
// multi-byte character is cut in two. The length is counted in bytes.
void UserData::setOwnerName(const char* name) {
    if (!name || std::strlen(name) >= USER_OWNER_NAME_SIZE) return;
    std::snprintf(m_ownerName, sizeof(m_ownerName), "%s", name);
}

void UserData::setShopName(const char* name) {
    if (!name || std::strlen(name) >= USER_OWNER_NAME_SIZE) return;
    std::snprintf(m_shop.NAME, sizeof(m_shop.NAME), "%s", name);
}

// Slot 2 gives word 0, for example, while 0 and 8 give -1, which avatarEquip ignores and
// getAvatarPart answers with 0.
int UserData::avatarWordOfSlot(int slot) {
    return slot >= 1 && slot <= USER_AVATAR_PARTS ? AVATAR_WORD_OF_SLOT[slot] : -1;
}

void UserData::avatarEquip(int slot, int partId) {
    const int word = avatarWordOfSlot(slot);
    if (word >= 0) m_avatar.part[word] = partId;
}

int UserData::getAvatarPart(int slot) const {
    const int word = avatarWordOfSlot(slot);
    return word >= 0 ? m_avatar.part[word] : 0;
}

// Every cost type but the ticket one is checked against gold; an amount equal to the balance is
// enough.
bool UserData::checkEnoughMoney(int costType, int amount) const {
    return (costType == COST_TYPE_TICKET ? m_status.COIN : m_status.GOLD) >= amount;
}

void UserData::initSlotInfo() {
    m_slotInfo = *GameManager::getInstance()->getDefaultSlotInfo();
}

// Each cap is worked out on its own: when one lacks its settings, it keeps its value and the
// others are still updated.
void UserData::initDataFromRank() {
    const int level = m_status.LEVEL;
    capFromLevel(level, SETTING_FRIEND_MAX_FACTOR, SETTING_FRIEND_MAX_DIVISOR, SETTING_FRIEND_MAX_BASE,
                 &m_maxFriend);
    capFromLevel(level, SETTING_FLAVOR_MAKE_MAX_FACTOR, SETTING_FLAVOR_MAKE_MAX_DIVISOR,
                 SETTING_FLAVOR_MAKE_MAX_BASE, &m_maxFlavorMake);
    capFromLevel(level, SETTING_ICE_MAKE_MAX_FACTOR, SETTING_ICE_MAKE_MAX_DIVISOR, SETTING_ICE_MAKE_MAX_BASE,
                 &m_maxIceMake);
}

void UserData::addLoginBonus(const _USER_LOGIN_BONUS_DATA_PARAM* record) {
    if (!m_loginBonus) m_loginBonus = new UserLoginBonusData;
    m_loginBonus->addData(record);
}

const _USER_LOGIN_BONUS_DATA_PARAM* UserData::getLoginBonusRow() const {
    return m_loginBonus ? m_loginBonus->getData(0) : nullptr;
}

void UserData::setLogin(ReceiveData* reply) {
    const _RECEIVE_DATA_PARAM* record = firstRecord(reply);
    if (!record) return;
    static const int ridSlot = receiveSlot(LIST_LOGIN, "RID");
    static const int inviteSlot = receiveSlot(LIST_LOGIN, "INVITE_CODE", true);
    GameManager* manager = GameManager::getInstance();
    manager->setRID(receiveInt(*record, ridSlot));
    manager->setInviteCode(receiveText(*record, inviteSlot));
    // Zeroed first so that a field the map does not fill is 0 and not leftover memory.
    _USER_LOGIN_BONUS_DATA_PARAM bonus = {};
    loginBonusFields().fill(bonus, *record);
    addLoginBonus(&bonus);
}

void UserData::loadUserStatus(ReceiveData* reply) {
    const _RECEIVE_DATA_PARAM* record = firstRecord(reply);
    if (!record) return;
    statusFields().fill(m_status, *record);
    static const int nameSlot = receiveSlot(LIST_STATUS, "NAME", true);
    static const int friendTotalSlot = receiveSlot(LIST_STATUS, "FRIEND_NUM_ALL");
    setOwnerName(receiveText(*record, nameSlot));
    UserFriendData::getInstance()->setFriendNumAll(receiveInt(*record, friendTotalSlot));
}

void UserData::loadUserShopData(ReceiveData* reply) {
    const _RECEIVE_DATA_PARAM* record = firstRecord(reply);
    if (record) shopFields().fill(m_shop, *record);
}

void UserData::loadLoginTime(ReceiveData* reply) {
    const _RECEIVE_DATA_PARAM* record = firstRecord(reply);
    if (!record) return;
    static const int timeSlot = receiveSlot(LIST_LOGIN_TIME, "time", true);
    const char* text = receiveText(*record, timeSlot);
    // At least 12 characters are needed, or the clock start would lie at or past the end of the
    // text; strnlen stops looking after 12.
    if (strnlen(text, LOGIN_TIME_CLOCK_START + 1) <= LOGIN_TIME_CLOCK_START) return;
    int seconds = 0;
    // 21:30:00 is 77400 seconds, which leaves 9000. A clock that does not parse keeps the earlier
    // value.
    if (parseClock(text + LOGIN_TIME_CLOCK_START, &seconds)) m_secondsToMidnight = SECONDS_PER_DAY - seconds;
}

// The format fixes the order of the nine values. The casts match each argument to its specifier,
// as a variadic call does not convert them to it. EXP passes through unsigned first, so -1 would
// be sent as 4294967295.
void UserData::saveUserStatus() {
    const _USER_STATUS_DATA_PARAM& s = m_status;
    const std::string update =
        engine::printfText("%d,%lu,%ld,%ld,%ld,%ld,%d,%ld,%ld", s.LEVEL,
                           static_cast<unsigned long>(static_cast<unsigned>(s.EXP)),
                           static_cast<long>(s.MAKE_HELP), static_cast<long>(s.HELP_POINT),
                           static_cast<long>(s.FRIEND_PRESENT), static_cast<long>(s.RANDOM_PRESENT),
                           s.FRIEND_NUM, static_cast<long>(s.GOLD), static_cast<long>(s.COIN));
    sendPlayerUpdate(API_SAVE_USER_STATUS, update);
}

void UserData::setName(const char* ownerName, const char* shopName, int avatar) {
    if (!ownerName || !shopName) return;
    char* owner = Utility::urlEncode(ownerName);
    char* shop = Utility::urlEncode(shopName);
    if (owner && shop) sendPlayerUpdate(API_SET_NAME, engine::printfText("%s,%s,%d", owner, shop, avatar));
    // free accepts null, so when one encoding fails the other is still released. Both texts are
    // needed until the request text has been built.
    std::free(owner);
    std::free(shop);
}

void UserData::saveShop() {
    sendPlayerUpdate(API_SAVE_SHOP, engine::printfText("%d", m_shop.LAYOUT_ID));
}

void UserData::saveDeco() {
    sendPlayerUpdate(API_SAVE_DECO, engine::printfText("%d,%d,%d,%d,%d", m_shop.WALL, m_shop.FLOOR,
                                                       m_shop.CHAIR, m_shop.REGISTER, m_shop.OBJECT));
}

// The numbers are only sent; m_slotInfo and the ticket balance stay as they are.
void UserData::updateSlotInfo(int slotType, int count, int ticketChange) {
    sendPlayerUpdate(API_UPDATE_SLOT_INFO, engine::printfText("%d,%d,%d", slotType, count, ticketChange));
}

// Both calls carry the same boost type; only the API differs in the two tutorial steps.
void UserData::updateUserBoost(int boostType) {
    const int step = GameManager::getInstance()->getTutorialStep();
    const bool tutorial = step == TUTORIAL_STEP_BOOST_FIRST || step == TUTORIAL_STEP_BOOST_SECOND;
    sendPlayerWhere(tutorial ? API_UPDATE_USER_BOOST_TUTORIAL : API_UPDATE_USER_BOOST,
                    engine::printfText("%d", boostType));
}
