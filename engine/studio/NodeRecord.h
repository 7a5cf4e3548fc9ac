// Read access to one node record of a layout file: typed getters that report a member of the wrong
// type as absent, as the format asks. Views the parsed file; owns nothing.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Size.h"
#include "engine/base/Value.h"
#include "engine/base/Vec2.h"

namespace engine::studio {

class NodeRecord {
public:
    explicit NodeRecord(const ValueMap& members) : _members(&members) {}

    bool has(const std::string& key) const;
    // Null when absent.
    const Value* get(const std::string& key) const;

    // Each getter leaves out untouched and returns false when the member is absent or of another type.
    bool getString(const std::string& key, std::string& out) const;
    bool getNumber(const std::string& key, float& out) const;
    // Clamped to the int range.
    bool getInt(const std::string& key, int& out) const;
    bool getBool(const std::string& key, bool& out) const;
    bool getVec2(const std::string& key, Vec2& out) const;
    bool getSize(const std::string& key, Size& out) const;
    // A number gives both axes; [x, y] each.
    bool getPair(const std::string& key, float& x, float& y) const;
    // [r, g, b] (channels clamped to 0..255).
    bool getColor3(const std::string& key, Color3B& out) const;
    // [r, g, b, a]; a missing alpha is 255.
    bool getColor4(const std::string& key, Color4B& out) const;
    // 0..255, clamped.
    bool getByte(const std::string& key, std::uint8_t& out) const;
    // A member that is itself an object.
    bool getObject(const std::string& key, const ValueMap*& out) const;
    // The objects of the member "children"; members that are not objects are skipped.
    std::vector<NodeRecord> getChildren() const;

    std::string getType() const;
    std::string getName() const;
    const ValueMap& members() const { return *_members; }

private:
    const ValueMap* _members;
};

}  // namespace engine::studio
