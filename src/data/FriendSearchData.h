// Players found by a random or a name search, and the number of random searches made. A record table
// over _FRIEND_DETAIL_DATA_PARAM (APIs 3140 and 3280).
#pragma once

#include "data/FriendDetailDataParam.h"
#include "data/iceBaseData.h"

class ReceiveData;

class FriendSearchData : public iceBaseData<FriendSearchData, _FRIEND_DETAIL_DATA_PARAM> {
public:
    FriendSearchData() = default;

    // Records whose RID is not above 0 are not listed.
    void loadData(ReceiveData* reply);
    void randomSearchFriend();
    void setNumRandomSearch(int n) { m_numRandomSearch = n; }
    int getNumRandomSearch() const { return m_numRandomSearch; }

private:
    int m_numRandomSearch = 0;
};
