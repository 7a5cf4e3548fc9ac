/*
 * Loads the NPC table, splits each row's body text into a kind and four figure values, and then
 * counts the rows of both kinds. The index lookups walk the same list in the same order, so an
 * index from 0 to the count minus one finds a row.
 */
#include "data/NPCMasterData.h"

#include <iterator>

#include "data/RecordMap.h"
#include "data/RecordText.h"

namespace {

using P = _NPC_MASTER_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 10;

const M& recordMap() {
    static const M map(
        KEY_LIST,
        {M::field<&P::NPC_ID>("NPC_ID"), M::field<&P::NAME>("NAME"),
         M::readText("BODY_DATA", [](P& r, const char* text) { NPCMasterData::parseBodyData(&r, text); })});
    return map;
}

}  // namespace

void NPCMasterData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
    // A reload replaces the rows, so the counts start again from zero; other kinds stay in the
    // table uncounted.
    m_customerNum = 0;
    m_morvelNum = 0;
    for (const P* npc : m_list) {
        if (npc->TYPE == TYPE_CUSTOMER) ++m_customerNum;
        if (npc->TYPE == TYPE_MORVEL) ++m_morvelNum;
    }
}

_NPC_MASTER_DATA_PARAM* NPCMasterData::getDataFromID(int id) const {
    return findRecordBy<&P::NPC_ID>(m_list, id);
}

_NPC_MASTER_DATA_PARAM* NPCMasterData::getDataFromCustomerIndex(int i) const {
    return getDataFromTypeIndex(TYPE_CUSTOMER, i);
}

_NPC_MASTER_DATA_PARAM* NPCMasterData::getDataFromMorvelIndex(int i) const {
    return getDataFromTypeIndex(TYPE_MORVEL, i);
}

_NPC_MASTER_DATA_PARAM* NPCMasterData::getDataFromTypeIndex(int type, int i) const {
    if (i < 0) return nullptr;
    int seen = 0;
    // The type test comes first, so seen advances only on rows of the wanted kind: for types 2, 1,
    // 1 and type 1, index 1 gives the third row.
    return findRecord(m_list, [&](const P& r) { return r.TYPE == type && seen++ == i; });
}

void NPCMasterData::parseBodyData(_NPC_MASTER_DATA_PARAM* record, const char* text) {
    if (!record || !text) return;
    const auto pieces = RecordText::split(text);
    float* const values[] = {&record->BODY_SCALE, &record->ANIMATION_SPEED, &record->STEP_DURATION,
                             &record->MOVE_FACTOR};
    if (!pieces.empty()) record->TYPE = RecordText::toInt(pieces[0]);
    // Piece i goes to value i - 1, as piece 0 is the type; "1,0.5" sets TYPE 1 and BODY_SCALE 0.5,
    // and pieces past the fifth are ignored.
    for (std::size_t i = 1; i < pieces.size() && i <= std::size(values); ++i)
        *values[i - 1] = RecordText::toFloat(pieces[i]);
}
