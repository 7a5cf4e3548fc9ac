#include "network/ReplyScan.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/base/Base64.h"
// RapidJSON 1.1 adds an offset to its still-null stack pointer on the first push of every parse;
// the result is only compared, never used, but clang's pointer-overflow check reports it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include "rapidjson/document.h"
#include "rapidjson/reader.h"
#if defined(__clang__)
#pragma clang attribute pop
#endif

namespace {

// Real replies nest three deep. The recursive parser is the faster one but its depth follows the
// text, so it stops past this depth and the iterative parser, which keeps its stack on the heap,
// parses the text again.
constexpr int MAX_RECURSIVE_DEPTH = 256;
// Scratch memory beyond this is given back after a reply, so that one huge reply does not stay.
constexpr std::size_t KEPT_SCRATCH_BYTES = std::size_t(1) << 20;
// NUL bytes after the text in the parse buffer, so that a whole word can be read at any byte of it.
constexpr std::size_t TEXT_PADDING = 8;

// The parse buffer as RapidJSON's in-place stream reads it, under a type of its own, so that the scan
// of plain string bytes below stands in for the parser's byte-by-byte one.
struct ReplyStream {
    using Ch = char;
    explicit ReplyStream(char* text) : src_(text), dst_(nullptr), head_(text) {}

    Ch Peek() const { return *src_; }
    Ch Take() { return *src_++; }
    std::size_t Tell() const { return static_cast<std::size_t>(src_ - head_); }
    void Put(Ch c) { *dst_++ = c; }
    Ch* PutBegin() { return dst_ = src_; }
    std::size_t PutEnd(Ch* begin) { return static_cast<std::size_t>(dst_ - begin); }
    void Flush() {}
    Ch* Push(std::size_t count) {
        Ch* begin = dst_;
        dst_ += count;
        return begin;
    }
    void Pop(std::size_t count) { dst_ -= count; }

    char* src_;
    char* dst_;
    char* head_;
};

// True when one of the word's bytes is a quote, a backslash or a control byte: where a run of plain
// string bytes ends.
bool endsPlainRun(std::uint64_t word) {
    constexpr std::uint64_t ONES = 0x0101010101010101ull;
    constexpr std::uint64_t HIGHS = 0x8080808080808080ull;
    const auto hasZero = [](std::uint64_t v) { return (v - ONES) & ~v & HIGHS; };
    const std::uint64_t control = (word - ONES * 0x20) & ~word & HIGHS;
    return (hasZero(word ^ (ONES * '"')) | hasZero(word ^ (ONES * '\\')) | control) != 0;
}

// A header number counts only as a 32-bit integer; fractions and huge values count as absent.
int headerNumber(const rapidjson::Value& value) {
    if (value.IsInt()) return ~value.GetInt();
    if (value.IsDouble()) {
        const double number = value.GetDouble();
        if (number >= INT_MIN && number <= INT_MAX && number == static_cast<double>(static_cast<int>(number)))
            return ~static_cast<int>(number);
    }
    return 0;
}

// Names are short: a plain loop beats a call to memcmp.
bool sameName(const char* name, std::uint32_t length, std::string_view wanted) {
    if (length != wanted.size()) return false;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (name[i] != wanted[i]) return false;
    }
    return true;
}

}  // namespace

namespace rapidjson {

template <>
struct StreamTraits<ReplyStream> {
    enum { copyOptimization = 1 };
};

// Replies are mostly long base64 strings: their plain bytes are passed a word at a time, and moved
// only once an escape has made the text shorter.
template <>
template <>
inline void GenericReader<UTF8<>, UTF8<>, CrtAllocator>::ScanCopyUnescapedString<ReplyStream, ReplyStream>(
    ReplyStream& is, ReplyStream& os) {
    char* p = is.src_;
    char* q = os.dst_;
    for (;;) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        if (endsPlainRun(word)) break;
        if (q != p) std::memmove(q, p, sizeof word);
        p += sizeof word;
        q += sizeof word;
    }
    while (*p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20)
        *q++ = *p++;
    is.src_ = p;
    os.dst_ = q;
}

}  // namespace rapidjson

bool ReplyScan::scan(const char* text, std::size_t length) {
    // The parser's own UTF-8 reader drops these lead bytes, each when present, before it starts.
    for (const unsigned char mark : {0xEF, 0xBB, 0xBF}) {
        if (length > 0 && static_cast<unsigned char>(*text) == mark) {
            ++text;
            --length;
        }
    }
    if (!scanOnce(text, length, false) && !(m_tooDeep && scanOnce(text, length, true))) return false;
    // A list named after "param" is known only now.
    if (!m_list && (m_list = ReceiveKeyLists::get(m_headers[LIST_NO]))) {
        for (Object& object : m_objects) {
            KeyMatcher matcher(m_list);
            for (std::size_t i = object.first; i < object.last; ++i)
                m_members[i].key = matcher.match(m_members[i].name, m_members[i].nameLength);
            object.ordered = matcher.ordered();
        }
    }
    return true;
}

bool ReplyScan::scanOnce(const char* text, std::size_t length, bool iterative) {
    reset(iterative);
    m_text.assign(text, text + length);
    m_text.resize(length + 1 + TEXT_PADDING, '\0');
    ReplyStream stream(m_text.data());
    rapidjson::Reader reader;
    const bool parsed =
        iterative ? !reader.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag>(stream, *this)
                         .IsError()
                  : !reader.Parse<rapidjson::kParseInsituFlag>(stream, *this).IsError();
    if (!parsed) m_isObject = false;
    return parsed;
}

void ReplyScan::reset(bool iterative) {
    m_unbounded = iterative;
    m_tooDeep = false;
    m_depth = 0;
    m_isObject = false;
    std::fill(std::begin(m_headers), std::end(m_headers), 0);
    std::fill(std::begin(m_headerSeen), std::end(m_headerSeen), false);
    m_paramSeen = false;
    m_param = Param::ABSENT;
    m_paramDepth = 0;
    m_inParamArray = false;
    m_recordDepth = 0;
    m_expect = Expect::NOTHING;
    m_list = nullptr;
    m_members.clear();
    m_objects.clear();
}

void ReplyScan::trim() {
    if (m_text.capacity() > KEPT_SCRATCH_BYTES) std::vector<char>().swap(m_text);
    if (m_value.capacity() > KEPT_SCRATCH_BYTES) std::vector<unsigned char>().swap(m_value);
    if (m_members.capacity() * sizeof(Member) > KEPT_SCRATCH_BYTES) std::vector<Member>().swap(m_members);
    if (m_objects.capacity() * sizeof(Object) > KEPT_SCRATCH_BYTES) std::vector<Object>().swap(m_objects);
}

const ReplyScan::Member* ReplyScan::firstMember(const Object& object, std::string_view name) const {
    for (std::size_t i = object.first; i < object.last; ++i) {
        if (sameName(m_members[i].name, m_members[i].nameLength, name)) return &m_members[i];
    }
    return nullptr;
}

int ReplyScan::KeyMatcher::match(const char* name, std::uint32_t length) {
    const std::vector<ReceiveKey>& keys = m_list->keys;
    int key;
    if (m_next < keys.size() && sameName(name, length, keys[m_next].name)) {
        key = static_cast<int>(m_next);
    } else if ((key = m_list->indexOf(name, length)) < 0) {
        return key;
    }
    if (static_cast<std::size_t>(key) < m_next) m_ordered = false;  // out of order, or named again
    m_next = std::max(m_next, static_cast<std::size_t>(key) + 1);
    return key;
}

// ----- the parser's events

bool ReplyScan::Int(int i) {
    return scalar(headerNumber(rapidjson::Value(i)));
}
bool ReplyScan::Uint(unsigned u) {
    return scalar(headerNumber(rapidjson::Value(u)));
}
bool ReplyScan::Int64(std::int64_t i) {
    return scalar(headerNumber(rapidjson::Value(static_cast<int64_t>(i))));
}
bool ReplyScan::Uint64(std::uint64_t u) {
    return scalar(headerNumber(rapidjson::Value(static_cast<uint64_t>(u))));
}
bool ReplyScan::Double(double d) {
    return scalar(headerNumber(rapidjson::Value(d)));
}

bool ReplyScan::scalar(int headerValue) {
    if (m_expect == Expect::HEADER) m_headers[m_expectedHeader] = headerValue;
    if (m_expect == Expect::PARAM) m_param = Param::OTHER;
    m_expect = Expect::NOTHING;
    return true;
}

bool ReplyScan::String(const char* text, unsigned length, bool) {
    if (m_expect != Expect::MEMBER) return scalar(nullptr);
    m_members.back().value = text;
    m_members.back().valueLength = length;
    m_expect = Expect::NOTHING;
    return true;
}

bool ReplyScan::Key(const char* name, unsigned length, bool) {
    m_expect = Expect::NOTHING;
    if (m_recordDepth != 0 && m_depth == m_recordDepth) {
        m_members.push_back({name, nullptr, length, 0, m_list ? m_matcher.match(name, length) : -1});
        m_expect = Expect::MEMBER;
    } else if (m_depth == 1) {
        static constexpr std::string_view HEADER_NAMES[HEADER_COUNT] = {"php_id", "status", "err_no",
                                                                        "res_id"};
        for (int h = 0; h < HEADER_COUNT; ++h) {
            if (!m_headerSeen[h] && sameName(name, length, HEADER_NAMES[h])) {
                m_headerSeen[h] = true;
                m_expectedHeader = static_cast<Header>(h);
                m_expect = Expect::HEADER;
            }
        }
        if (!m_paramSeen && sameName(name, length, "param")) {
            m_paramSeen = true;
            m_expect = Expect::PARAM;
            // Servers name the list first, so that the records can be matched to it as they come.
            m_list = ReceiveKeyLists::get(m_headers[LIST_NO]);
        }
    }
    return true;
}

bool ReplyScan::enter() {
    m_tooDeep = ++m_depth > MAX_RECURSIVE_DEPTH && !m_unbounded;
    return !m_tooDeep;
}

void ReplyScan::beginRecord() {
    m_recordDepth = m_depth;
    m_objects.push_back({m_members.size(), m_members.size(), true});
    m_matcher = KeyMatcher(m_list);
}

bool ReplyScan::StartObject() {
    const Expect expect = m_expect;
    m_expect = Expect::NOTHING;
    if (!enter()) return false;
    if (m_depth == 1) {
        m_isObject = true;
    } else if (expect == Expect::PARAM) {
        m_param = Param::OBJECT;
        beginRecord();
    } else if (m_inParamArray && m_depth == m_paramDepth + 1) {
        beginRecord();
    }
    return true;
}

bool ReplyScan::EndObject(unsigned) {
    if (m_recordDepth == m_depth) {
        m_objects.back().last = m_members.size();
        m_objects.back().ordered = m_matcher.ordered();
        m_recordDepth = 0;
    }
    --m_depth;
    return true;
}

bool ReplyScan::StartArray() {
    const Expect expect = m_expect;
    m_expect = Expect::NOTHING;
    if (!enter()) return false;
    if (expect == Expect::PARAM) {
        m_param = Param::ARRAY;
        m_paramDepth = m_depth;
        m_inParamArray = true;
    }
    return true;
}

bool ReplyScan::EndArray(unsigned) {
    if (m_inParamArray && m_depth == m_paramDepth) m_inParamArray = false;
    --m_depth;
    return true;
}
