// Loads each decoded reply into the record table that owns its API id, and deletes the tables when the
// player returns to the title. Static only; the tables own their records.
#pragma once

class ReceiveData;

class DataManager {
public:
    // API ids 1000-1999: the master catalogues.
    static void GetMasterData(int apiId, ReceiveData* reply);
    // Every other id: the player's, friends' and rankings' state and the few loaded actions.
    static void GetUserData(int apiId, ReceiveData* reply);
    // The name check: the NG-word flag is set when the first record's first integer is 1 or more.
    static void setCheckString(ReceiveData* reply);

    static void DestoryMasterData();
    static void DestoryUserData();
    static void DestoryData();

private:
    static void loadIceReply(int apiId, ReceiveData* reply);
};
