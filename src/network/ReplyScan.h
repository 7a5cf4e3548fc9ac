// What the reply decoder reads of one game-server reply, gathered in a single pass of the JSON parser
// without building a document: whether the text is an object, the first "php_id", "status", "err_no",
// "res_id" and "param" of that object, and the members of each record object of "param", each with the
// position of its name in the reply's key list. The pass runs in place on the scan's own copy of the
// text, so names and string values stay where it leaves them until the next scan. It owns its buffers,
// which one scan after another reuse.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "engine/base/Base64.h"
#include "network/ReceiveKeyLists.h"

class ReplyScan {
public:
    enum Header { PHP_ID, STATUS, ERROR_ID, LIST_NO, HEADER_COUNT };
    enum class Param { ABSENT, OBJECT, ARRAY, OTHER };

    struct Member {
        const char* name;
        const char* value;  // null when the value is no string
        std::uint32_t nameLength;
        std::uint32_t valueLength;
        int key;  // the position of its name in the reply's key list, -1 for none
    };
    // One record object: its members [first, last), and whether those that name keys come in list
    // order, each key at most once.
    struct Object {
        std::size_t first;
        std::size_t last;
        bool ordered;
    };

    // False when the text is not one JSON document.
    bool scan(const char* text, std::size_t length);

    bool isObject() const { return m_isObject; }
    // The header's 32-bit integer complemented, 0 when it is absent or no such number.
    int header(Header which) const { return m_headers[which]; }
    Param param() const { return m_param; }
    // The record objects: "param" itself when it is an object, else its elements that are objects.
    const std::vector<Object>& objects() const { return m_objects; }

    // Calls f(key, member) for each key of the list that a member of the object names, in list
    // order, with the first member of that name.
    template <class F>
    void forEachKeyMember(const Object& object, std::size_t keyCount, F&& f) const {
        if (object.ordered) {
            // In list order the members of the keys come one after the other, each once.
            for (std::size_t i = object.first; i < object.last; ++i) {
                if (m_members[i].key >= 0) f(static_cast<std::size_t>(m_members[i].key), m_members[i]);
            }
            return;
        }
        int firstOf[ReceiveKeyList::INDEX_SLOTS / 2];
        keyCount = std::min(keyCount, std::size(firstOf));
        std::fill_n(firstOf, keyCount, -1);
        for (std::size_t i = object.first; i < object.last; ++i) {
            const int key = m_members[i].key;
            if (key >= 0 && firstOf[key] < 0) firstOf[key] = static_cast<int>(i);
        }
        for (std::size_t key = 0; key < keyCount; ++key) {
            if (firstOf[key] >= 0) f(key, m_members[static_cast<std::size_t>(firstOf[key])]);
        }
    }

    // The first member of that name in the object, or null.
    const Member* firstMember(const Object& object, std::string_view name) const;

    // Decodes a string member's base64 into the scan's value buffer (NUL-terminated); false when the
    // member is missing or no string, or the decoder rejects it. The bytes stay until the next decode.
    bool decodeValue(const Member* member, const unsigned char** bytes, int* length) {
        if (!member || !member->value) return false;
        const std::size_t room = engine::base64DecodedCapacity(member->valueLength);
        if (m_value.size() < room) m_value.resize(room);
        *length = engine::base64DecodeInto(reinterpret_cast<const unsigned char*>(member->value),
                                           member->valueLength, m_value.data());
        *bytes = m_value.data();
        return *length >= 0;
    }

    // Gives back what a huge reply made the buffers grow to.
    void trim();

    // ----- the parser's events
    bool Null() { return scalar(nullptr); }
    bool Bool(bool) { return scalar(nullptr); }
    bool Int(int i);
    bool Uint(unsigned u);
    bool Int64(std::int64_t i);
    bool Uint64(std::uint64_t u);
    bool Double(double d);
    bool RawNumber(const char*, unsigned, bool) { return scalar(nullptr); }
    bool String(const char* text, unsigned length, bool);
    bool Key(const char* name, unsigned length, bool);
    bool StartObject();
    bool EndObject(unsigned);
    bool StartArray();
    bool EndArray(unsigned);

private:
    enum class Expect { NOTHING, HEADER, PARAM, MEMBER };

    // Gives the members of one object their key positions as they come. Servers send the keys in
    // list order, so the key after the last one matched is tried first.
    class KeyMatcher {
    public:
        KeyMatcher() = default;
        explicit KeyMatcher(const ReceiveKeyList* list) : m_list(list) {}
        int match(const char* name, std::uint32_t length);
        bool ordered() const { return m_ordered; }

    private:
        const ReceiveKeyList* m_list = nullptr;
        std::size_t m_next = 0;
        bool m_ordered = true;
    };

    bool scanOnce(const char* text, std::size_t length, bool iterative);
    void reset(bool iterative);
    bool enter();
    // A value that is no string and no container: a header takes its number.
    bool scalar(int headerValue);
    bool scalar(std::nullptr_t) { return scalar(0); }
    void beginRecord();

    std::vector<char> m_text;
    std::vector<unsigned char> m_value;
    std::vector<Member> m_members;
    std::vector<Object> m_objects;
    bool m_unbounded = false;
    bool m_tooDeep = false;
    int m_depth = 0;
    bool m_isObject = false;
    int m_headers[HEADER_COUNT] = {};
    bool m_headerSeen[HEADER_COUNT] = {};
    Header m_expectedHeader = PHP_ID;
    bool m_paramSeen = false;
    Param m_param = Param::ABSENT;
    int m_paramDepth = 0;
    bool m_inParamArray = false;
    int m_recordDepth = 0;
    Expect m_expect = Expect::NOTHING;
    // The key list, when "res_id" came before "param"; else the members get their keys after the pass.
    const ReceiveKeyList* m_list = nullptr;
    KeyMatcher m_matcher;
};
