// The home screen's event banners (API 1390) and the web page each opens. Kept in reply order; owns its
// records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _EVENT_BANNER_MASTER_DATA_PARAM {
    int ID;
    int OPEN_TYPE;
    int ACTIVE_FLG;
    char URL[1024];
};

class EventBannerMasterData : public iceBaseData<EventBannerMasterData, _EVENT_BANNER_MASTER_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    _EVENT_BANNER_MASTER_DATA_PARAM* getDataFromId(int id) const;
};
