#include "network/ReceiveData.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/DataManager.h"
#include "engine/base/Base64.h"
#include "engine/label/TextMetrics.h"
#include "manager/GameManager.h"
#include "network/ReceiveKeyLists.h"
#include "network/RecordPool.h"
#include "network/ServerAPIRequest.h"
#include "platform/BuildSettings.h"
// RapidJSON 1.1 adds an offset to its still-null stack pointer on the first push of every parse;
// the result is only compared, never used, but clang's pointer-overflow check reports it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include "rapidjson/document.h"
#include "rapidjson/encodedstream.h"
#include "rapidjson/memorystream.h"
#include "rapidjson/reader.h"
#if defined(__clang__)
#pragma clang attribute pop
#endif

namespace {

constexpr int MASTER_API_FIRST = 1000;
constexpr int MASTER_API_LAST = 1999;
constexpr long long UNKNOWN_LIST_SUM = -1;
constexpr std::size_t MAX_RESERVED_RECORDS = 4096;
// Real replies nest three deep. The recursive parser is the faster one but its depth follows the
// text, so it stops past this depth and the iterative parser, which keeps its stack on the heap,
// parses the text again.
constexpr int MAX_RECURSIVE_DEPTH = 256;

// Forwards the parser's events to the document and stops the parse once nesting passes the limit.
class DepthGuard {
public:
    explicit DepthGuard(rapidjson::Document& document) : m_document(document) {}
    bool tooDeep() const { return m_tooDeep; }

    bool Null() { return m_document.Null(); }
    bool Bool(bool b) { return m_document.Bool(b); }
    bool Int(int i) { return m_document.Int(i); }
    bool Uint(unsigned u) { return m_document.Uint(u); }
    bool Int64(int64_t i) { return m_document.Int64(i); }
    bool Uint64(uint64_t u) { return m_document.Uint64(u); }
    bool Double(double d) { return m_document.Double(d); }
    bool RawNumber(const char* str, rapidjson::SizeType length, bool copy) {
        return m_document.RawNumber(str, length, copy);
    }
    bool String(const char* str, rapidjson::SizeType length, bool copy) {
        return m_document.String(str, length, copy);
    }
    bool Key(const char* str, rapidjson::SizeType length, bool copy) {
        return m_document.Key(str, length, copy);
    }
    bool StartObject() { return enter() && m_document.StartObject(); }
    bool EndObject(rapidjson::SizeType count) {
        --m_depth;
        return m_document.EndObject(count);
    }
    bool StartArray() { return enter() && m_document.StartArray(); }
    bool EndArray(rapidjson::SizeType count) {
        --m_depth;
        return m_document.EndArray(count);
    }

private:
    bool enter() {
        m_tooDeep = ++m_depth > MAX_RECURSIVE_DEPTH;
        return !m_tooDeep;
    }

    rapidjson::Document& m_document;
    int m_depth = 0;
    bool m_tooDeep = false;
};

// False for text that is not one JSON document.
bool parseJson(rapidjson::Document& document, const char* text, std::size_t length) {
    bool parsed = false;
    bool tooDeep = false;
    auto recursive = [&](rapidjson::Document& target) {
        rapidjson::MemoryStream stream(text, length);
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> input(stream);
        rapidjson::Reader reader;
        DepthGuard guard(target);
        parsed = !reader.Parse(input, guard).IsError();
        tooDeep = guard.tooDeep();
        return parsed;
    };
    document.Populate(recursive);
    if (parsed) return true;
    if (!tooDeep) return false;
    document.Parse<rapidjson::kParseIterativeFlag>(text, length);
    return !document.HasParseError();
}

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

// The records "param" makes: one per object.
long long recordCount(const rapidjson::Value& param) {
    if (param.IsObject()) return 1;
    if (!param.IsArray()) return 0;
    return std::count_if(param.Begin(), param.End(), [](const rapidjson::Value& v) { return v.IsObject(); });
}

// Returns the number of bytes copied; a long text is cut between characters.
int copyText(char* slot, const unsigned char* bytes, int length) {
    const int count = static_cast<int>(engine::cutLength(
        std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)),
        RECEIVE_TEXT_SIZE - 1));
    std::memcpy(slot, bytes, static_cast<std::size_t>(count));
    slot[count] = '\0';
    return count;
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
    if (!parseJson(document, text, length)) return false;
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
    // Each record costs hundreds of times its bytes in the reply: a reply of more than any request asks
    // for fails before one is made.
    if (recordCount(param->value) > platform::settings::kReplyRecordLimit) return false;
    const long long sum = parseParams(param->value, listNo);
    // Replies of an unknown list hold only zero records; loading them would wipe the owning table.
    if (sum != 0 && ReceiveKeyLists::get(listNo)) routeToTables();
    return true;
}

long long ReceiveData::parseParams(const rapidjson::Value& param, int listNo) {
    long long sum = 0;
    const auto parseOne = [&](const rapidjson::Value& object) {
        Record* record = newRecord();
        if (!record) return;  // skipped: the others are still decoded
        sum += parseParam(object, listNo, *record);
    };
    if (param.IsObject()) {
        parseOne(param);
    } else if (param.IsArray()) {
        // Bounded: a hostile array of non-objects must not reserve gigabytes.
        m_params.reserve(m_params.size() + std::min<std::size_t>(param.Size(), MAX_RESERVED_RECORDS));
        for (const rapidjson::Value& element : param.GetArray()) {
            if (element.IsObject()) parseOne(element);
        }
    }
    return sum;
}

long long ReceiveData::parseParam(const rapidjson::Value& object, int listNo, Record& record) {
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
            const int copied = copyText(record.param->text[textCursor++], bytes, length);
            record.textsUsed = static_cast<unsigned char>(textCursor);
            if (copied > record.longestText) record.longestText = static_cast<unsigned short>(copied);
        } else {
            record.param->value[intCursor++] = toInt(bytes);
            record.intsUsed = static_cast<unsigned char>(intCursor);
        }
        // The reply's sum is only tested against zero and no byte counts negative, so once it is
        // positive the remaining bytes cannot change the outcome. A value counts as the text it is,
        // up to its first NUL.
        if (sum == 0) {
            const auto* nul = static_cast<const unsigned char*>(std::memchr(bytes, 0, std::size_t(length)));
            sum = ServerAPIRequest::sumParam(bytes, static_cast<unsigned>(nul ? nul - bytes : length));
        }
        std::free(bytes);
    }
    return sum;
}

void ReceiveData::parseMentainParam(const rapidjson::Value& param) {
    if (!param.IsObject()) return;
    Record* record = newRecord();
    if (!record) return;
    const rapidjson::Value::ConstMemberIterator text = param.FindMember("mente_text");
    unsigned char* bytes = nullptr;
    int length = 0;
    if (text != param.MemberEnd() && decodeValue(&text->value, &bytes, &length)) {
        record->textsUsed = 1;
        record->longestText = static_cast<unsigned short>(copyText(record->param->text[0], bytes, length));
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

ReceiveData::Record* ReceiveData::newRecord() {
    const RecordPool::Block block = RecordPool::acquire();
    if (!block.record) return nullptr;
    m_params.push_back({block.record, true, 0, 0, 0, block.residentPages});
    return &m_params.back();
}

const _RECEIVE_DATA_PARAM* ReceiveData::getParam(int n) const {
    if (n < 0 || n >= size()) return nullptr;
    return m_params[static_cast<std::size_t>(n)].param;
}

void ReceiveData::push(_RECEIVE_DATA_PARAM* record) {
    if (record) m_params.push_back({record, false, 0, 0, 0, 0});
}

void ReceiveData::pop() {
    if (m_params.empty()) return;
    const Record& record = m_params.back();
    if (record.pooled) {
        RecordPool::recycle({record.param, record.residentPages}, record.intsUsed, record.textsUsed,
                            record.longestText);
    } else {
        std::free(record.param);
    }
    m_params.pop_back();
}

void ReceiveData::clear() {
    while (!m_params.empty())
        pop();
}
