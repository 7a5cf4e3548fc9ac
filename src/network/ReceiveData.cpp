#include "network/ReceiveData.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "data/DataManager.h"
#include "engine/label/TextMetrics.h"
#include "manager/GameManager.h"
#include "network/ReceiveKeyLists.h"
#include "network/RecordPool.h"
#include "network/ReplyScan.h"
#include "network/ServerAPIRequest.h"
#include "platform/BuildSettings.h"

namespace {

constexpr int MASTER_API_FIRST = 1000;
constexpr int MASTER_API_LAST = 1999;
constexpr long long UNKNOWN_LIST_SUM = -1;
constexpr std::size_t MAX_RESERVED_RECORDS = 4096;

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
    // One scan for the process, never destroyed: replies are decoded one at a time on the main thread,
    // and its buffers are reused from reply to reply.
    static ReplyScan* const scan = new ReplyScan();
    const bool decoded = decode(*scan, text, length);
    scan->trim();
    return decoded;
}

bool ReceiveData::decode(ReplyScan& scan, const char* text, std::size_t length) {
    if (!scan.scan(text, length)) return false;
    if (!scan.isObject()) return true;

    m_phpId = scan.header(ReplyScan::PHP_ID);
    m_status = scan.header(ReplyScan::STATUS);
    m_errorId = scan.header(ReplyScan::ERROR_ID);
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
    const int listNo = scan.header(ReplyScan::LIST_NO);
    // "cd" is the server's check value; the client does not verify it.

    if (m_errorId == ERROR_MAINTENANCE) {
        if (scan.param() != ReplyScan::Param::ABSENT) parseMentainParam(scan);
        manager->setMaintainText(this);
        return false;
    }
    if (scan.param() == ReplyScan::Param::ABSENT) return true;
    // Each record costs hundreds of times its bytes in the reply: a reply of more than any request asks
    // for fails before one is made.
    if (scan.objects().size() > static_cast<std::size_t>(platform::settings::kReplyRecordLimit)) return false;
    const long long sum = parseParams(scan, listNo);
    // Replies of an unknown list hold only zero records; loading them would wipe the owning table.
    if (sum != 0 && ReceiveKeyLists::get(listNo)) routeToTables();
    return true;
}

long long ReceiveData::parseParams(ReplyScan& scan, int listNo) {
    long long sum = 0;
    // Bounded: a hostile array of records must not reserve gigabytes.
    m_params.reserve(m_params.size() + std::min<std::size_t>(scan.objects().size(), MAX_RESERVED_RECORDS));
    for (std::size_t object = 0; object < scan.objects().size(); ++object) {
        newRecord();
        sum += parseParam(scan, object, listNo, m_params.back());
    }
    return sum;
}

long long ReceiveData::parseParam(ReplyScan& scan, std::size_t object, int listNo, Record& record) {
    const ReceiveKeyList* list = ReceiveKeyLists::get(listNo);
    if (!list) return UNKNOWN_LIST_SUM;
    long long sum = 0;
    const auto fill = [&](std::size_t key, const ReplyScan::Member& member) {
        const unsigned char* bytes = nullptr;
        int length = 0;
        if (!scan.decodeValue(&member, &bytes, &length)) return;
        if (list->keys[key].isText) {
            const int copied = addText(bytes, length);
            ++record.textsUsed;
            if (copied > record.longestText) record.longestText = static_cast<unsigned short>(copied);
        } else {
            m_ints.push_back(toInt(bytes));
            ++record.intsUsed;
        }
        // The reply's sum is only tested against zero and no byte counts negative, so once it is
        // positive the remaining bytes cannot change the outcome. A value counts as the text it is,
        // up to its first NUL.
        if (sum == 0) {
            const auto* nul = static_cast<const unsigned char*>(std::memchr(bytes, 0, std::size_t(length)));
            sum = ServerAPIRequest::sumParam(bytes, static_cast<unsigned>(nul ? nul - bytes : length));
        }
    };
    scan.forEachKeyMember(scan.objects()[object], list->keys.size(), fill);
    return sum;
}

void ReceiveData::parseMentainParam(ReplyScan& scan) {
    if (scan.param() != ReplyScan::Param::OBJECT) return;
    newRecord();
    Record& record = m_params.back();
    const unsigned char* bytes = nullptr;
    int length = 0;
    if (scan.decodeValue(scan.firstMember(scan.objects().front(), "mente_text"), &bytes, &length)) {
        record.textsUsed = 1;
        record.longestText = static_cast<unsigned short>(addText(bytes, length));
    }
}

int ReceiveData::addText(const unsigned char* bytes, int length) {
    // A long text is cut between characters.
    const int count = static_cast<int>(engine::cutLength(
        std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)),
        RECEIVE_TEXT_SIZE - 1));
    const std::size_t offset = m_textBytes.size();
    m_textBytes.resize(offset + static_cast<std::size_t>(count) + 1);
    std::memcpy(m_textBytes.data() + offset, bytes, static_cast<std::size_t>(count));
    m_textBytes.back() = '\0';
    m_texts.push_back({static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(count)});
    return count;
}

void ReceiveData::routeToTables() {
    if (m_phpId >= MASTER_API_FIRST && m_phpId <= MASTER_API_LAST) {
        DataManager::GetMasterData(m_phpId, this);
    } else {
        DataManager::GetUserData(m_phpId, this);
    }
}

void ReceiveData::newRecord() {
    m_params.push_back({nullptr, true, 0, 0, 0, 0, static_cast<std::uint32_t>(m_ints.size()),
                        static_cast<std::uint32_t>(m_texts.size())});
}

bool ReceiveData::build(Record& record) const {
    const RecordPool::Block block = RecordPool::acquire();
    if (!block.record) return false;
    record.param = block.record;
    record.residentPages = block.residentPages;
    if (record.intsUsed > 0)
        std::memcpy(record.param->value, &m_ints[record.firstInt], record.intsUsed * sizeof(int));
    for (unsigned t = 0; t < record.textsUsed; ++t) {
        const Text& text = m_texts[record.firstText + t];
        std::memcpy(record.param->text[t], &m_textBytes[text.offset], text.length + 1);
    }
    return true;
}

const _RECEIVE_DATA_PARAM* ReceiveData::getParam(int n) const {
    if (n < 0 || n >= size()) return nullptr;
    Record& record = m_params[static_cast<std::size_t>(n)];
    if (!record.param && !build(record)) return nullptr;
    return record.param;
}

void ReceiveData::push(_RECEIVE_DATA_PARAM* record) {
    if (record) m_params.push_back({record, false, 0, 0, 0, 0, 0, 0});
}

void ReceiveData::pop() {
    if (m_params.empty()) return;
    const Record& record = m_params.back();
    if (!record.pooled) {
        std::free(record.param);
    } else {
        if (record.param)
            RecordPool::recycle({record.param, record.residentPages}, record.intsUsed, record.textsUsed,
                                record.longestText);
        // The last record's values are the last ones kept.
        m_ints.resize(record.firstInt);
        if (record.firstText < m_texts.size()) m_textBytes.resize(m_texts[record.firstText].offset);
        m_texts.resize(record.firstText);
    }
    m_params.pop_back();
}

void ReceiveData::clear() {
    while (!m_params.empty())
        pop();
}
