// The showcase of the friend whose shop is being visited, built with that friend's slot counts. Owns its
// slot array through UserIceDataBase.
#pragma once

#include "data/Singleton.h"
#include "data/UserIceDataBase.h"

class FriendIceData : public UserIceDataBase, public Singleton<FriendIceData> {
public:
    FriendIceData();
    virtual ~FriendIceData() = default;

    // Takes the visited friend's counts first, so that each visit shows its owner's slots.
    void loadIceData(ReceiveData* reply);
};
