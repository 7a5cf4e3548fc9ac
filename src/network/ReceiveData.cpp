#include "network/ReceiveData.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "data/DataManager.h"
#include "engine/base/Base64.h"
#include "manager/GameManager.h"
#include "network/ReceiveKeyLists.h"
#include "network/ServerAPIRequest.h"
#include "rapidjson/document.h"

namespace {

constexpr int MASTER_API_FIRST = 1000;
constexpr int MASTER_API_LAST = 1999;
constexpr long long UNKNOWN_LIST_SUM = -1;
// Deep nesting must not exhaust the stack: the iterative parser keeps its own stack on the heap.
constexpr unsigned PARSE_FLAGS = rapidjson::kParseIterativeFlag;

// A header number counts only as a 32-bit integer; fractions and huge values count as absent.
int readHeader(const rapidjson::Value& document, const char* name) {
    const rapidjson::Value::ConstMemberIterator member = document.FindMember(name);
    if (member == document.MemberEnd() || !member->value.IsNumber()) return 0;
    const rapidjson::Value& value = member->value;
    if (value.IsInt()) return ~value.GetInt();
    if (value.IsDouble()) {
        const double number = value.GetDouble();
        if (number >= INT_MIN && number <= INT_MAX &&
            number == static_cast<double>(static_cast<int>(number))) {
            return ~static_cast<int>(number);
        }
    }
    return 0;
}

bool isSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Like atoi (blanks, an optional sign, leading digits), but saturated instead of overflowing.
int toInt(const unsigned char* text) {
    while (isSpace(*text))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    long long value = 0;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value >= limit) {
            value = limit;
            break;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

// The member of that name, or null. Servers send the keys in list order, so the member after the
// previous match is tried first; `inOrder` turns the shortcut off once the object leaves that order,
// so the result is always the first member of the name.
const rapidjson::Value* findMember(const rapidjson::Value& object, std::string_view name,
                                   rapidjson::Value::ConstMemberIterator& next, bool& inOrder) {
    const rapidjson::Value::ConstMemberIterator end = object.MemberEnd();
    if (inOrder && next != end && next->name.GetStringLength() == name.size() &&
        std::memcmp(next->name.GetString(), name.data(), name.size()) == 0) {
        return &(next++)->value;
    }
    inOrder = false;
    for (rapidjson::Value::ConstMemberIterator it = object.MemberBegin(); it != end; ++it) {
        if (it->name.GetStringLength() == name.size() &&
            std::memcmp(it->name.GetString(), name.data(), name.size()) == 0) {
            return &it->value;
        }
    }
    return nullptr;
}

// Decodes a JSON string member; false when it is no string or the decoder rejects it.
bool decodeValue(const rapidjson::Value* member, unsigned char** bytes, int* length) {
    if (!member || !member->IsString()) return false;
    *length = engine::base64Decode(reinterpret_cast<const unsigned char*>(member->GetString()),
                                   member->GetStringLength(), bytes);
    return *length >= 0 && *bytes;
}

void copyText(char* slot, const unsigned char* bytes, int length) {
    const std::size_t count = length < RECEIVE_TEXT_SIZE - 1
                                  ? static_cast<std::size_t>(length)
                                  : static_cast<std::size_t>(RECEIVE_TEXT_SIZE - 1);
    std::memcpy(slot, bytes, count);
    slot[count] = '\0';
}

}  // namespace

ReceiveData::ReceiveData() = default;

ReceiveData::~ReceiveData() {
    clear();
}

bool ReceiveData::parseData(const char* text) {
    return text && parseData(text, std::strlen(text));
}

bool ReceiveData::parseData(const char* text, std::size_t length) {
    if (!text) return false;
    rapidjson::Document document;
    document.Parse<PARSE_FLAGS>(text, length);
    if (document.HasParseError()) return false;
    if (!document.IsObject()) return true;

    m_phpId = readHeader(document, "php_id");
    m_status = readHeader(document, "status");
    m_errorId = readHeader(document, "err_no");
    GameManager* manager = GameManager::getInstance();
    switch (m_errorId) {
        case ERROR_MAINTENANCE:
            manager->setIsMaintain();
            break;
        case ERROR_APP_UPDATE:
            manager->setNeedUpdateApp();
            break;
        case ERROR_USER_STATUS:
        case ERROR_USER_STATUS_OLD:
            manager->setIsUserStatusError(true);
            break;
        default:
            break;
    }
    const int listNo = readHeader(document, "res_id");
    // "cd" is the server's check value; the client does not verify it.

    const rapidjson::Value::ConstMemberIterator param = document.FindMember("param");
    if (m_errorId == ERROR_MAINTENANCE) {
        if (param != document.MemberEnd()) parseMentainParam(param->value);
        manager->setMaintainText(this);
        return false;
    }
    if (param == document.MemberEnd()) return true;
    const long long sum = parseParams(param->value, listNo);
    // Replies of an unknown list hold only zero records; loading them would wipe the owning table.
    if (sum != 0 && ReceiveKeyLists::get(listNo)) routeToTables();
    return true;
}

long long ReceiveData::parseParams(const rapidjson::Value& param, int listNo) {
    long long sum = 0;
    const auto parseOne = [&](const rapidjson::Value& object) {
        _RECEIVE_DATA_PARAM* record = newRecord();
        if (!record) return;  // skipped: the others are still decoded
        sum += parseParam(object, listNo, record);
    };
    if (param.IsObject()) {
        parseOne(param);
    } else if (param.IsArray()) {
        for (const rapidjson::Value& element : param.GetArray()) {
            if (element.IsObject()) parseOne(element);
        }
    }
    return sum;
}

long long ReceiveData::parseParam(const rapidjson::Value& object, int listNo, _RECEIVE_DATA_PARAM* record) {
    const ReceiveKeyList* list = ReceiveKeyLists::get(listNo);
    if (!list) return UNKNOWN_LIST_SUM;
    long long sum = 0;
    int intCursor = 0;
    int textCursor = 0;
    rapidjson::Value::ConstMemberIterator next = object.MemberBegin();
    bool inOrder = true;
    for (const ReceiveKey& key : list->keys) {
        unsigned char* bytes = nullptr;
        int length = 0;
        if (!decodeValue(findMember(object, key.name, next, inOrder), &bytes, &length)) continue;
        if (key.isText) {
            copyText(record->text[textCursor++], bytes, length);
        } else {
            record->value[intCursor++] = toInt(bytes);
        }
        sum += ServerAPIRequest::sumParam(bytes, static_cast<unsigned>(length));
        std::free(bytes);
    }
    return sum;
}

void ReceiveData::parseMentainParam(const rapidjson::Value& param) {
    if (!param.IsObject()) return;
    _RECEIVE_DATA_PARAM* record = newRecord();
    if (!record) return;
    const rapidjson::Value::ConstMemberIterator text = param.FindMember("mente_text");
    unsigned char* bytes = nullptr;
    int length = 0;
    if (text != param.MemberEnd() && decodeValue(&text->value, &bytes, &length)) {
        copyText(record->text[0], bytes, length);
        std::free(bytes);
    }
}

void ReceiveData::routeToTables() {
    if (m_phpId >= MASTER_API_FIRST && m_phpId <= MASTER_API_LAST) {
        DataManager::GetMasterData(m_phpId, this);
    } else {
        DataManager::GetUserData(m_phpId, this);
    }
}

_RECEIVE_DATA_PARAM* ReceiveData::newRecord() {
    auto* record = static_cast<_RECEIVE_DATA_PARAM*>(m_arena.allocate(sizeof(_RECEIVE_DATA_PARAM)));
    if (!record) return nullptr;
    m_params.push_back({record, true});
    return record;
}

const _RECEIVE_DATA_PARAM* ReceiveData::getParam(int n) const {
    if (n < 0 || n >= size()) return nullptr;
    return m_params[static_cast<std::size_t>(n)].param;
}

void ReceiveData::push(_RECEIVE_DATA_PARAM* record) {
    if (record) m_params.push_back({record, false});
}

void ReceiveData::pop() {
    if (m_params.empty()) return;
    // Arena records are returned with the arena; only pushed records are freed one by one.
    if (!m_params.back().ownedByArena) std::free(m_params.back().param);
    m_params.pop_back();
}

void ReceiveData::clear() {
    while (!m_params.empty())
        pop();
    m_arena.release();
}
