/*
 * Holds two separate one-record lists that exist from construction until clear, and refills either
 * through the same replace step. Both requests pass the backup id along, and neither touches the
 * lists.
 */
#include "data/UserFriendHelpData.h"

#include "data/PlayerRequest.h"
#include "engine/base/PrintfText.h"
#include "manager/GameManager.h"
#include "network/ReceiveData.h"
#include "network/ServerAPI.h"

UserFriendHelpData::UserFriendHelpData() {
    setInstance(this);
    init();
}

UserFriendHelpData::~UserFriendHelpData() {
    clear();
}

void UserFriendHelpData::init() {
    // Releases the lists of an earlier init, so calling it again does not leak them.
    clear();
    m_friendHelp = new UserFriendHelpDataParam;
    m_helpFriend = new UserFriendHelpDataParam;
}

void UserFriendHelpData::clear() {
    delete m_friendHelp;
    delete m_helpFriend;
    // Null pointers make a second clear harmless, since deleting null does nothing; the getters
    // return null until init or a load.
    m_friendHelp = m_helpFriend = nullptr;
}

// Takes the pointer by reference so that the member itself moves to the new list. Pointers to the
// old list end here, and a null or empty reply leaves an empty list, not the old values.
void UserFriendHelpData::replace(UserFriendHelpDataParam*& list, ReceiveData* reply) {
    delete list;
    list = new UserFriendHelpDataParam;
    const _RECEIVE_DATA_PARAM* in = reply ? reply->getParam(0) : nullptr;
    if (!in) return;
    _USER_FRIEND_HELP_DATA_PARAM* record = UserFriendHelpDataParam::createParam();
    if (!record) return;
    // Copied by position, not by key name, so the order of the reply's columns matters.
    for (int n = 0; n < FRIEND_HELP_WORDS; ++n)
        record->word[n] = in->value[n];
    list->push(record);
}

void UserFriendHelpData::loadDataFriendHelp(ReceiveData* reply) {
    replace(m_friendHelp, reply);
}

void UserFriendHelpData::loadDataHelpFriend(ReceiveData* reply) {
    replace(m_helpFriend, reply);
}

void UserFriendHelpData::update(int id) {
    sendPlayerRequest(API_UPDATE_FRIEND_HELP, engine::printfText("%d", id).c_str(), nullptr,
                      GameManager::getInstance()->getBackupRID());
}

void UserFriendHelpData::getHelpSelect(int id) {
    sendPlayerWhere(API_GET_HELP_SELECT, engine::printfText("%d", id),
                    GameManager::getInstance()->getBackupRID());
}
