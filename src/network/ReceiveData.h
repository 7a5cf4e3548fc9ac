// One decoded game-server reply: its header numbers and its records, each filled from one JSON object
// by the reply's key list. It owns its records; the listener that takes the reply deletes it.
//
// The decoder keeps each record's values in a compact form and builds the full record only when
// getParam asks for it: the table loaders read the values in place, and most replies never have a
// record built at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ReplyScan;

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
    // Record n, or null out of range (or when memory runs out). Valid until the record is popped or
    // the reply deleted.
    const _RECEIVE_DATA_PARAM* getParam(int n) const;
    // What getParam(n)->value[slot] and ->text[slot] read, without building the record; 0 and ""
    // outside the records or the slots.
    int getInt(int n, int slot) const;
    const char* getText(int n, int slot) const;

    // Takes ownership of a malloc'ed record; null is ignored.
    void push(_RECEIVE_DATA_PARAM* record);
    void pop();
    void clear();

private:
    struct Record {
        _RECEIVE_DATA_PARAM* param;  // null until built; a pushed record has its own from the start
        bool pooled;                 // from the record pool, else pushed and freed with free()
        unsigned char intsUsed;      // integer slots the decoder filled
        unsigned char textsUsed;     // text slots the decoder filled
        unsigned short longestText;  // the longest of those texts, in bytes
        unsigned residentPages;      // as the pool handed the record out
        std::uint32_t firstInt;      // the filled slots: in m_ints and m_texts from here on
        std::uint32_t firstText;
    };
    // One decoded text: NUL-terminated in m_textBytes.
    struct Text {
        std::uint32_t offset;
        std::uint32_t length;
    };

    bool decode(ReplyScan& scan, const char* text, std::size_t length);
    long long parseParams(ReplyScan& scan, int listNo);
    // Fills the record from record object `object` of the scan.
    long long parseParam(ReplyScan& scan, std::size_t object, int listNo, Record& record);
    void parseMentainParam(ReplyScan& scan);
    const Record* recordAt(int n) const {
        return n >= 0 && n < size() ? &m_params[static_cast<std::size_t>(n)] : nullptr;
    }
    void newRecord();
    // Appends a text of the current record, cut to a slot; returns the bytes kept.
    int addText(const unsigned char* bytes, int length);
    bool build(Record& record) const;
    void routeToTables();

    int m_phpId = 0;
    int m_errorId = 0;
    int m_status = 0;
    // Built on demand by the const getParam.
    mutable std::vector<Record> m_params;
    std::vector<int> m_ints;
    std::vector<Text> m_texts;
    std::vector<char> m_textBytes;
};

inline int ReceiveData::getInt(int n, int slot) const {
    const Record* record = recordAt(n);
    if (!record || slot < 0 || slot >= RECEIVE_INT_SLOTS) return 0;
    if (!record->pooled) return record->param->value[slot];
    return slot < record->intsUsed ? m_ints[record->firstInt + static_cast<unsigned>(slot)] : 0;
}

inline const char* ReceiveData::getText(int n, int slot) const {
    const Record* record = recordAt(n);
    if (!record || slot < 0 || slot >= RECEIVE_TEXT_SLOTS) return "";
    if (!record->pooled) return record->param->text[slot];
    return slot < record->textsUsed
               ? &m_textBytes[m_texts[record->firstText + static_cast<unsigned>(slot)].offset]
               : "";
}
