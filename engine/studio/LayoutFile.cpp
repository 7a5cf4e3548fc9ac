/*
 * Reads a JSON layout into a Value tree and locates its root and timeline maps. load fetches the
 * bytes and passes them to parse, which calls parseJsonValue; there the reader sends events to
 * ValueBuilder, which keeps the open containers on a stack and folds each into its parent when it
 * closes. root and timeline point into document, so they are good only while document is left
 * unchanged.
 */
#include "engine/studio/LayoutFile.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <limits>
#include <vector>

#include "engine/system/FileUtils.h"

namespace engine::studio {

namespace {

// Builds values while rapidjson reads iteratively, so neither the parser nor the result can recurse
// deeper than the limit however the file nests.
class ValueBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ValueBuilder> {
public:
    explicit ValueBuilder(int maxDepth) : _maxDepth(maxDepth) {}

    bool Null() { return add(Value()); }
    bool Bool(bool b) { return add(Value(b)); }
    bool Int(int i) { return add(Value(i)); }
    bool Uint(unsigned u) { return add(Value(static_cast<long long>(u))); }
    bool Int64(std::int64_t i) { return add(Value(static_cast<long long>(i))); }
    bool Uint64(std::uint64_t u) {
        // A cast would turn 18446744073709551615 into -1; as a double it stays near 1.8e19 but
        // loses its exact low digits.
        if (u > std::uint64_t(std::numeric_limits<long long>::max())) return add(Value(double(u)));
        return add(Value(static_cast<long long>(u)));
    }
    bool Double(double d) { return add(Value(d)); }
    bool String(const char* s, rapidjson::SizeType length, bool) {
        return add(Value(std::string(s, length)));
    }
    bool Key(const char* s, rapidjson::SizeType length, bool) {
        // Inside a dropped container the top of the stack is an outer one, whose key must not be
        // overwritten.
        if (_skipped == 0 && !_stack.empty()) _stack.back().key.assign(s, length);
        return true;
    }
    bool StartObject() { return open(Value(ValueMap())); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(Value(ValueVector())); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    Value take() { return std::move(_result); }

private:
    // key holds the member name read last, waiting for its value; in an array it stays empty and
    // unused.
    struct Frame {
        Value container;
        std::string key;
    };

    bool add(Value v) {
        if (_skipped > 0) return true;
        // With no container open, the value is the whole document, either a bare scalar or the
        // outermost container just closed.
        if (_stack.empty()) {
            _result = std::move(v);
            return true;
        }
        Frame& top = _stack.back();
        if (top.container.getType() == Value::Type::MAP) {
            // When a key repeats in an object, the last value wins.
            top.container.asValueMap()[top.key] = std::move(v);
        } else {
            top.container.asValueVector().push_back(std::move(v));
        }
        return true;
    }
    bool open(Value container) {
        if (_skipped > 0 || int(_stack.size()) >= _maxDepth) {
            // Too deep a container is dropped with all it holds, and parsing goes on; the counter
            // pairs each dropped opening with its close. With a limit of 2, [[[1]],5] becomes
            // [[],5].
            ++_skipped;
            return true;
        }
        _stack.push_back(Frame{std::move(container), std::string()});
        return true;
    }
    bool close() {
        if (_skipped > 0) {
            --_skipped;
            return true;
        }
        // Moved out before the pop destroys the entry; add then finds the parent on top.
        Value done = std::move(_stack.back().container);
        _stack.pop_back();
        return add(std::move(done));
    }

    std::vector<Frame> _stack;
    Value _result;
    int _maxDepth;
    int _skipped = 0;
};

}  // namespace

Value parseJsonValue(const char* bytes, std::size_t size, int maxDepth) {
    if (!bytes || size == 0) return Value();
    rapidjson::Reader reader;
    rapidjson::MemoryStream stream(bytes, size);
    ValueBuilder builder(maxDepth);
    const auto result = reader.Parse<rapidjson::kParseIterativeFlag>(stream, builder);
    // Text after the first complete value is also an error. A failure gives the same null value as
    // empty input, with nothing of the partial tree.
    if (result.IsError()) return Value();
    return builder.take();
}

bool LayoutFile::parse(const char* bytes, std::size_t size) {
    // Both pointers are cleared before the document they point into is replaced, and they stay
    // null whenever parse returns false.
    root = nullptr;
    timeline = nullptr;
    document = Value();
    if (size > kMaxFileSize) return false;
    document = parseJsonValue(bytes, size, kMaxJsonDepth);
    if (document.getType() != Value::Type::MAP) return false;
    const ValueMap& top = document.asValueMap();
    auto format = top.find("format");
    if (format == top.end() || format->second.getType() != Value::Type::STRING ||
        format->second.asString() != "qor-layout") {
        return false;
    }
    auto rootMember = top.find("root");
    if (rootMember == top.end() || rootMember->second.getType() != Value::Type::MAP) return false;
    root = &rootMember->second.asValueMap();
    auto timelineMember = top.find("timeline");
    if (timelineMember != top.end() && timelineMember->second.getType() == Value::Type::MAP) {
        // The timeline is optional: if it is absent or not a map, the pointer stays null and parse
        // still succeeds, whereas a missing root fails.
        timeline = &timelineMember->second.asValueMap();
    }
    return true;
}

bool LayoutFile::load(const std::string& file) {
    const Data data = FileUtils::getInstance()->getDataFromFile(file);
    if (data.isNull() || data.getSize() > kMaxFileSize) return false;
    return parse(reinterpret_cast<const char*>(data.getBytes()), data.getSize());
}

}  // namespace engine::studio
