// The customers and brand characters that walk into the shop (API 1180), with their figure values read
// from the body text, and the count of each kind. Kept in reply order; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _NPC_MASTER_DATA_PARAM {
    int NPC_ID;
    int TYPE;
    float BODY_SCALE;
    float ANIMATION_SPEED;
    float STEP_DURATION;
    float MOVE_FACTOR;
    char NAME[2048];
};

class NPCMasterData : public iceBaseData<NPCMasterData, _NPC_MASTER_DATA_PARAM> {
public:
    static constexpr int TYPE_CUSTOMER = 1;
    static constexpr int TYPE_MORVEL = 2;

    void loadData(ReceiveData* reply);
    _NPC_MASTER_DATA_PARAM* getDataFromID(int id) const;
    // The i-th record of the kind in table order, counting from 0.
    _NPC_MASTER_DATA_PARAM* getDataFromCustomerIndex(int i) const;
    _NPC_MASTER_DATA_PARAM* getDataFromMorvelIndex(int i) const;
    int getCusomerNum() const { return m_customerNum; }
    int getMorvelNum() const { return m_morvelNum; }

    // "type,scale,speed,step,move"; missing pieces leave their fields as they are.
    static void parseBodyData(_NPC_MASTER_DATA_PARAM* record, const char* text);

private:
    _NPC_MASTER_DATA_PARAM* getDataFromTypeIndex(int type, int i) const;

    int m_customerNum = 0;
    int m_morvelNum = 0;
};
