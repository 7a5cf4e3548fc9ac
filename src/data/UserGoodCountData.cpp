/*
 * Keeps today's two like counts, taken from the server's reply and raised locally as likes are
 * given. One switch maps a kind to its counter for reading and adding alike, so a new kind needs a
 * case there and a word in goodTypeWord.
 */
#include "data/UserGoodCountData.h"

#include "data/PlayerRequest.h"
#include "data/RecordMap.h"
#include "network/ServerAPI.h"

namespace {

using P = _USER_GOOD_COUNT_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 73;

const M& recordMap() {
    static const M map(KEY_LIST, {M::field<&P::GOOD_TODAY_ICE>("GOOD_TODAY_ICE"),
                                  M::field<&P::GOOD_TODAY_AVATAR>("GOOD_TODAY_AVATAR")});
    return map;
}

// The count of a like kind, or null for a kind that is not counted.
template <class Count>
auto countOf(Count& count, int kind) -> decltype(&count.GOOD_TODAY_ICE) {
    // The return type follows the argument: a const count gives a pointer to const int for
    // getTodayGood, a mutable one a pointer addTodayGood can raise.
    switch (kind) {
        case GOOD_TYPE_ICE:
            return &count.GOOD_TODAY_ICE;
        case GOOD_TYPE_AVATAR:
            return &count.GOOD_TODAY_AVATAR;
        default:
            return nullptr;
    }
}

}  // namespace

const char* goodTypeWord(int kind) {
    switch (kind) {
        case GOOD_TYPE_ICE:
            return "ICE";
        case GOOD_TYPE_AVATAR:
            return "AVATAR";
        default:
            return "";
    }
}

void UserGoodCountData::loadData(ReceiveData* reply) {
    const _RECEIVE_DATA_PARAM* first = reply ? reply->getParam(0) : nullptr;
    if (!first) return;
    // Filled apart from the member and starting at zero, so a key the fill does not set gives 0
    // instead of yesterday's count.
    P loaded = {};
    recordMap().fill(loaded, *first);
    m_count = loaded;
}

int UserGoodCountData::getTodayGood(int kind) const {
    const int* value = countOf(m_count, kind);
    return value ? *value : 0;
}

void UserGoodCountData::addTodayGood(int kind) {
    // Local only; the next load replaces the number with the server's.
    if (int* value = countOf(m_count, kind)) ++*value;
}

void UserGoodCountData::requestTodayGood() {
    sendPlayerRequest(API_REQUEST_TODAY_GOOD, nullptr, nullptr);
}
