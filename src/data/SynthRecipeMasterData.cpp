/*
 * Loads the blend recipes and finds them from either side: by the two ingredients, by the recipe's
 * own id or by the id of the item made. All lookups scan the loaded list and give null when
 * nothing fits.
 */
#include "data/SynthRecipeMasterData.h"

#include "data/RecordMap.h"

namespace {

using P = _SYNTH_RECIPE_MASTER_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 20;

const M& recordMap() {
    static const M map(KEY_LIST,
                       {M::field<&P::SYNTH_RECIPE_ID>("SYNTH_RECIPE_ID"), M::field<&P::TYPE_ID1>("TYPE_ID1"),
                        M::field<&P::ITEM_ID1>("ITEM_ID1"), M::field<&P::TYPE_ID2>("TYPE_ID2"),
                        M::field<&P::ITEM_ID2>("ITEM_ID2"), M::field<&P::PROBABILITY>("PROBABILITY"),
                        M::field<&P::TYPE_ID>("TYPE_ID"), M::field<&P::ITEM_ID>("ITEM_ID")});
    return map;
}

}  // namespace

void SynthRecipeMasterData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

_SYNTH_RECIPE_MASTER_DATA_PARAM* SynthRecipeMasterData::getDataFromBlendItem(int type1, int item1, int type2,
                                                                             int item2) const {
    // Kind and id swap together. Asking for kind 1 item 5 with kind 2 item 7 also finds a recipe
    // stored as kind 2 item 7 with kind 1 item 5, but not one that pairs kind 1 with item 7.
    return findRecord(m_list, [&](const P& r) {
        return (r.TYPE_ID1 == type1 && r.ITEM_ID1 == item1 && r.TYPE_ID2 == type2 && r.ITEM_ID2 == item2) ||
               (r.TYPE_ID1 == type2 && r.ITEM_ID1 == item2 && r.TYPE_ID2 == type1 && r.ITEM_ID2 == item1);
    });
}

_SYNTH_RECIPE_MASTER_DATA_PARAM* SynthRecipeMasterData::getDataFromSynthRecipeID(int id) const {
    return findRecordBy<&P::SYNTH_RECIPE_ID>(m_list, id);
}

// Ids may repeat across kinds, so a caller that cares about the kind has to look at the record's
// TYPE_ID.
_SYNTH_RECIPE_MASTER_DATA_PARAM* SynthRecipeMasterData::getDataFromResultID(int id) const {
    return findRecordBy<&P::ITEM_ID>(m_list, id);
}
