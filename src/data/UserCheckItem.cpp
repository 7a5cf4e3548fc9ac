/*
 * Loads the seen item ids into a map and reports each newly seen one to the server.
 */
#include "data/UserCheckItem.h"

#include <string>

#include "data/PlayerRequest.h"
#include "data/RecordText.h"
#include "engine/base/PrintfText.h"
#include "network/ReceiveData.h"
#include "network/ServerAPI.h"

namespace {
constexpr int SEEN = 1;
}  // namespace

void UserCheckItem::loadData(ReceiveData* reply) {
    const _RECEIVE_DATA_PARAM* in = reply ? reply->getParam(0) : nullptr;
    if (!in) return;
    // Empty pieces are skipped, so "4,,9" adds just 4 and 9.
    for (const std::string_view piece : RecordText::split(in->text[0]))
        if (!piece.empty()) m_seen[RecordText::toInt(piece)] = SEEN;
}

void UserCheckItem::addUserCheckItem(int id) {
    // emplace refuses an id that is already present, so it is not sent again.
    if (!m_seen.emplace(id, SEEN).second) return;
    saveData(id);
}

void UserCheckItem::saveData(int id) {
    sendPlayerWhere(API_SAVE_CHECK_ITEM, engine::printfText("%d", id));
}
