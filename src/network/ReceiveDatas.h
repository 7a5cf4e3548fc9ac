// A list of decoded replies kept beside the request road, which does not use it. It owns the replies.
#pragma once

#include <cstddef>
#include <vector>

#include "data/Singleton.h"

class ReceiveData;

class ReceiveDatas : public Singleton<ReceiveDatas> {
public:
    ReceiveDatas();
    virtual ~ReceiveDatas();

    // Decodes the text into a new reply and appends it; returns what the decode returned.
    bool addData(const char* text);
    ReceiveData* getData(int n) const;
    int size() const { return static_cast<int>(m_list.size()); }
    // Deletes the last reply; nothing on an empty list.
    void pop();
    void clear();

private:
    std::vector<ReceiveData*> m_list;
};
