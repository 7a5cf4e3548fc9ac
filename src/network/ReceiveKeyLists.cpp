#include "network/ReceiveKeyLists.h"

#include <array>

namespace {

constexpr char TEXT_MARK = '*';
constexpr char KEY_SEPARATOR = ' ';

constexpr const char* KEY_LIST_TEXTS[] = {
#include "network/ReceiveKeyLists.inc"
};
static_assert(sizeof(KEY_LIST_TEXTS) / sizeof(KEY_LIST_TEXTS[0]) == ReceiveKeyLists::LAST_LIST + 1,
              "one text per key list plus the unused entry 0");

using KeyListTable = std::array<ReceiveKeyList, ReceiveKeyLists::LAST_LIST + 1>;

KeyListTable buildTable() {
    KeyListTable table;
    for (std::size_t n = 0; n < table.size(); ++n) {
        std::string_view text = KEY_LIST_TEXTS[n];
        ReceiveKeyList& list = table[n];
        while (!text.empty()) {
            const std::size_t end = text.find(KEY_SEPARATOR);
            std::string_view name = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            const bool isText = name.front() == TEXT_MARK;
            if (isText) name.remove_prefix(1);
            list.keys.push_back({name, isText});
            ++(isText ? list.textCount : list.intCount);
        }
    }
    return table;
}

}  // namespace

const ReceiveKeyList* ReceiveKeyLists::get(int listNo) {
    if (listNo < FIRST_LIST || listNo > LAST_LIST) return nullptr;
    static const KeyListTable table = buildTable();
    return &table[static_cast<std::size_t>(listNo)];
}
