// Friend help: the help given to friends (API 2170) and the help from friends (API 3420), each a list of
// one record it owns, with the two requests.
#pragma once

#include "data/Singleton.h"
#include "data/iceBaseData.h"

class ReceiveData;

constexpr int FRIEND_HELP_WORDS = 4;

struct _USER_FRIEND_HELP_DATA_PARAM {
    int word[FRIEND_HELP_WORDS];
};

class UserFriendHelpDataParam : public iceBaseData<UserFriendHelpDataParam, _USER_FRIEND_HELP_DATA_PARAM> {
public:
    UserFriendHelpDataParam() = default;
};

class UserFriendHelpData : public Singleton<UserFriendHelpData> {
public:
    UserFriendHelpData();
    virtual ~UserFriendHelpData();

    void init();
    void clear();
    UserFriendHelpDataParam* getFriendHelp() const { return m_friendHelp; }
    UserFriendHelpDataParam* getHelpFriend() const { return m_helpFriend; }

    // Each replaces its list with the first four integers of the reply's first record.
    void loadDataFriendHelp(ReceiveData* reply);
    void loadDataHelpFriend(ReceiveData* reply);
    void update(int id);
    void getHelpSelect(int id);

private:
    static void replace(UserFriendHelpDataParam*& list, ReceiveData* reply);

    UserFriendHelpDataParam* m_friendHelp = nullptr;
    UserFriendHelpDataParam* m_helpFriend = nullptr;
};
