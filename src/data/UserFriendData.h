// The player's friend list (friends, requests made and received) and the friend total, with the
// friend-relation requests. A record table over _FRIEND_DETAIL_DATA_PARAM (API 3170).
#pragma once

#include "data/FriendDetailDataParam.h"
#include "data/iceBaseData.h"

class ReceiveData;

class UserFriendData : public iceBaseData<UserFriendData, _FRIEND_DETAIL_DATA_PARAM> {
public:
    UserFriendData() = default;

    void loadData(ReceiveData* reply);
    void setFriendNumAll(int total) { m_friendNumAll = total; }
    int getFriendNumAll() const { return m_friendNumAll; }

    // List kinds: 1 friends, 2 applied, 3 waiting.
    void getFriendList(int kind);
    // Nothing when the name cannot be URL-encoded.
    void getNameSeach(const char* name);
    void friendRequest(int id);
    void addFriend(int id);
    void friendCancel(int id);

private:
    int m_friendNumAll = 0;
};
