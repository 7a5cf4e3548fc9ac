/*
 * Typed lookups over one JSON object held as a ValueMap. The getters find the key through get,
 * check the value's type and return false when it is absent or unfit, leaving out untouched;
 * callers rely on this to preset defaults. A record keeps only a pointer to its map, so the parsed
 * document must outlive it.
 */
#include "engine/studio/NodeRecord.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::studio {

namespace {

bool isNumber(const Value& v) {
    return v.getType() == Value::Type::INTEGER || v.getType() == Value::Type::DOUBLE;
}

bool numberAt(const ValueVector& items, std::size_t i, double& out) {
    if (i >= items.size() || !isNumber(items[i])) return false;
    out = items[i].asDouble();
    return std::isfinite(out);
}

// Rounds before clamping: 127.5 gives 128, 300 gives 255 and -3 gives 0.
std::uint8_t clampByte(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

// True whatever the value's type, so a typed getter on the same key can still fail.
bool NodeRecord::has(const std::string& key) const {
    return _members->count(key) != 0;
}

const Value* NodeRecord::get(const std::string& key) const {
    auto found = _members->find(key);
    return found == _members->end() ? nullptr : &found->second;
}

bool NodeRecord::getString(const std::string& key, std::string& out) const {
    const Value* v = get(key);
    if (!v || v->getType() != Value::Type::STRING) return false;
    out = v->asString();
    return true;
}

bool NodeRecord::getNumber(const std::string& key, float& out) const {
    const Value* v = get(key);
    if (!v || !isNumber(*v)) return false;
    const double d = v->asDouble();
    if (!std::isfinite(d)) return false;
    // A finite double can exceed the range of float, where the conversion would be undefined;
    // 1e300 becomes the largest float.
    constexpr double kLimit = std::numeric_limits<float>::max();
    out = float(std::clamp(d, -kLimit, kLimit));
    return true;
}

bool NodeRecord::getInt(const std::string& key, int& out) const {
    const Value* v = get(key);
    if (!v || !isNumber(*v)) return false;
    const double d = v->getType() == Value::Type::INTEGER ? double(v->asInt64()) : v->asDouble();
    // NaN has no place in a range, so it is refused, while infinity is clamped. 3000000000 gives
    // 2147483647, and 2.9 is cut to 2.
    if (std::isnan(d)) return false;
    out =
        int(std::clamp(d, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
    return true;
}

bool NodeRecord::getBool(const std::string& key, bool& out) const {
    const Value* v = get(key);
    if (!v || v->getType() != Value::Type::BOOLEAN) return false;
    out = v->asBool();
    return true;
}

// A bare number fills both: 2 gives (2, 2). An array needs two finite numbers at its start and
// further items are ignored; x and y are written only once both are good.
bool NodeRecord::getPair(const std::string& key, float& x, float& y) const {
    const Value* v = get(key);
    if (!v) return false;
    if (isNumber(*v)) {
        float both = 0;
        if (!getNumber(key, both)) return false;
        x = y = both;
        return true;
    }
    if (v->getType() != Value::Type::VECTOR) return false;
    double a = 0, b = 0;
    const ValueVector& items = v->asValueVector();
    if (!numberAt(items, 0, a) || !numberAt(items, 1, b)) return false;
    constexpr double kLimit = std::numeric_limits<float>::max();
    x = float(std::clamp(a, -kLimit, kLimit));
    y = float(std::clamp(b, -kLimit, kLimit));
    return true;
}

bool NodeRecord::getVec2(const std::string& key, Vec2& out) const {
    const Value* v = get(key);
    // Refuses the bare number that getPair would accept, so a position of 5 fails where a scale of
    // 5 works.
    if (!v || v->getType() != Value::Type::VECTOR) return false;
    return getPair(key, out.x, out.y);
}

bool NodeRecord::getSize(const std::string& key, Size& out) const {
    const Value* v = get(key);
    if (!v || v->getType() != Value::Type::VECTOR) return false;
    return getPair(key, out.width, out.height);
}

bool NodeRecord::getColor3(const std::string& key, Color3B& out) const {
    const Value* v = get(key);
    if (!v || v->getType() != Value::Type::VECTOR) return false;
    const ValueVector& items = v->asValueVector();
    double r = 0, g = 0, b = 0;
    if (!numberAt(items, 0, r) || !numberAt(items, 1, g) || !numberAt(items, 2, b)) return false;
    out = Color3B(clampByte(r), clampByte(g), clampByte(b));
    return true;
}

bool NodeRecord::getColor4(const std::string& key, Color4B& out) const {
    Color3B rgb;
    if (!getColor3(key, rgb)) return false;
    double a = 255;
    // Alpha is optional: [255, 0, 0] stays at 255, fully opaque. The value needs no null check, as
    // getColor3 has already found an array there.
    numberAt(get(key)->asValueVector(), 3, a);
    out = Color4B(rgb, clampByte(a));
    return true;
}

bool NodeRecord::getByte(const std::string& key, std::uint8_t& out) const {
    float value = 0;
    if (!getNumber(key, value)) return false;
    out = clampByte(value);
    return true;
}

bool NodeRecord::getObject(const std::string& key, const ValueMap*& out) const {
    const Value* v = get(key);
    if (!v || v->getType() != Value::Type::MAP) return false;
    // Points into the parsed values; the caller gets no ownership.
    out = &v->asValueMap();
    return true;
}

// Keeps the array's order and skips entries that are not objects. A missing or unfit list gives an
// empty vector, so callers can loop without a check.
std::vector<NodeRecord> NodeRecord::getChildren() const {
    std::vector<NodeRecord> children;
    const Value* v = get("children");
    if (!v || v->getType() != Value::Type::VECTOR) return children;
    for (const Value& child : v->asValueVector()) {
        if (child.getType() == Value::Type::MAP) children.emplace_back(child.asValueMap());
    }
    return children;
}

std::string NodeRecord::getType() const {
    // getString leaves this default alone when type is missing or not a string.
    std::string type = "Node";
    getString("type", type);
    return type;
}

std::string NodeRecord::getName() const {
    std::string name;
    getString("name", name);
    return name;
}

}  // namespace engine::studio
