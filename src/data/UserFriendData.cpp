/*
 * Rebuilds the friend list from a reply and sends the relation requests, keeping a running friend
 * total beside the list. The total moves when a request is sent, not when it is answered, and is
 * separate from the number of records held.
 */
#include "data/UserFriendData.h"

#include <cstdlib>

#include "data/PlayerRequest.h"
#include "engine/base/PrintfText.h"
#include "manager/GameManager.h"
#include "manager/Utility.h"
#include "network/ServerAPI.h"

namespace {

// A relation request about the visited player goes out with the own id kept aside for the visit.
void sendRelation(int api, int id) {
    GameManager* manager = GameManager::getInstance();
    // Only a match with the current id passes the backup id on; for any other player 0 is passed.
    const int backup = id == manager->getRID() ? manager->getBackupRID() : 0;
    sendPlayerRequest(api, engine::printfText("%d", id).c_str(), nullptr, backup);
}

}  // namespace

void UserFriendData::loadData(ReceiveData* reply) {
    clear();
    if (!reply) return;
    for (int n = 0; n < reply->size(); ++n) {
        _FRIEND_DETAIL_DATA_PARAM* record = createParam();
        if (!record) continue;
        fillFriendRecord(*record, *reply->getParam(n), LIST_FRIENDS);
        push(record);
    }
}

void UserFriendData::getFriendList(int kind) {
    sendPlayerWhere(API_GET_FRIEND_LIST, engine::printfText("%d", kind));
}

void UserFriendData::getNameSeach(const char* name) {
    char* encoded = Utility::urlEncode(name);
    // The encoded copy belongs to this method, so it must live until the request has been built
    // and is then released with free.
    if (!encoded) return;
    sendPlayerRequest(API_SEARCH_FRIEND_NAME, nullptr, encoded);
    std::free(encoded);
}

void UserFriendData::friendRequest(int id) {
    sendRelation(API_FRIEND_REQUEST, id);
    // Counted at once; addFriend, by contrast, leaves the total as it is.
    ++m_friendNumAll;
}

void UserFriendData::addFriend(int id) {
    sendRelation(API_ADD_FRIEND, id);
}

void UserFriendData::friendCancel(int id) {
    sendRelation(API_FRIEND_CANCEL, id);
    // The guard keeps the total from going below 0 when it was never set.
    if (m_friendNumAll > 0) --m_friendNumAll;
}
