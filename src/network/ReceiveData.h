// One decoded game-server reply: its header numbers and its records, each filled from one JSON object
// by the reply's key list. It owns its records; the listener that takes the reply deletes it.
#pragma once

#include <cstddef>
#include <vector>

#include "rapidjson/fwd.h"

constexpr int RECEIVE_INT_SLOTS = 45;
constexpr int RECEIVE_TEXT_SLOTS = 45;
constexpr int RECEIVE_TEXT_SIZE = 2048;

// One decoded record; reads as zero-filled wherever the decoder wrote nothing.
struct _RECEIVE_DATA_PARAM {
    int value[RECEIVE_INT_SLOTS];
    char text[RECEIVE_TEXT_SLOTS][RECEIVE_TEXT_SIZE];
};

class ReceiveData {
public:
    // Error ids a reply can carry that the client acts on.
    static constexpr int ERROR_MAINTENANCE = 1000;
    static constexpr int ERROR_APP_UPDATE = 2000;
    static constexpr int ERROR_USER_STATUS = 3000;
    static constexpr int ERROR_USER_STATUS_OLD = 2;

    ReceiveData();
    ~ReceiveData();
    ReceiveData(const ReceiveData&) = delete;
    ReceiveData& operator=(const ReceiveData&) = delete;

    // Decodes one reply and routes its records to their table. False for text that is not JSON, for a
    // maintenance reply and for more records than the build allows (nothing is decoded then); true
    // otherwise.
    bool parseData(const char* text);
    bool parseData(const char* text, std::size_t length);

    int getPhpId() const { return m_phpId; }
    int getErrorId() const { return m_errorId; }
    int getStatus() const { return m_status; }
    int size() const { return static_cast<int>(m_params.size()); }
    // Record n, or null out of range. Valid until the record is popped or the reply deleted.
    const _RECEIVE_DATA_PARAM* getParam(int n) const;

    // Takes ownership of a malloc'ed record; null is ignored.
    void push(_RECEIVE_DATA_PARAM* record);
    void pop();
    void clear();

private:
    struct Record {
        _RECEIVE_DATA_PARAM* param;
        bool pooled;                 // from the record pool, else pushed and freed with free()
        unsigned char intsUsed;      // integer slots the decoder wrote
        unsigned char textsUsed;     // text slots the decoder wrote
        unsigned short longestText;  // the longest of those texts, in bytes
        unsigned residentPages;      // as the pool handed the record out
    };

    long long parseParams(const rapidjson::Value& param, int listNo);
    long long parseParam(const rapidjson::Value& object, int listNo, Record& record);
    void parseMentainParam(const rapidjson::Value& param);
    Record* newRecord();
    void routeToTables();

    int m_phpId = 0;
    int m_errorId = 0;
    int m_status = 0;
    std::vector<Record> m_params;
};
