/*
 * Holds decoded replies as owning pointers: addData appends at the back, and pop deletes from
 * there, also for clear and the destructor.
 */
#include "network/ReceiveDatas.h"

#include "network/ReceiveData.h"

ReceiveDatas::ReceiveDatas() = default;

ReceiveDatas::~ReceiveDatas() {
    clear();
}

bool ReceiveDatas::addData(const char* text) {
    auto* data = new ReceiveData();
    const bool decoded = data->parseData(text);
    // Appended even when the decode failed, so the new reply is always the last.
    m_list.push_back(data);
    return decoded;
}

ReceiveData* ReceiveDatas::getData(int n) const {
    if (n < 0 || n >= size()) return nullptr;
    return m_list[static_cast<std::size_t>(n)];
}

void ReceiveDatas::pop() {
    if (m_list.empty()) return;
    delete m_list.back();
    m_list.pop_back();
}

void ReceiveDatas::clear() {
    while (!m_list.empty())
        pop();
}
