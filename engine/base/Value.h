// A dynamically typed value: none, bool, 64-bit integer, double, text, vector or ordered map of values.
// Property lists and layout data are read into it; it owns its contents (deep copies).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

class Value {
public:
    enum class Type { NONE, BOOLEAN, INTEGER, DOUBLE, STRING, VECTOR, MAP };

    Value() = default;
    explicit Value(bool v) : _type(Type::BOOLEAN) { _scalar.b = v; }
    explicit Value(int v) : _type(Type::INTEGER) { _scalar.i = v; }
    explicit Value(unsigned int v) : _type(Type::INTEGER) { _scalar.i = v; }
    explicit Value(long v) : _type(Type::INTEGER) { _scalar.i = v; }
    explicit Value(long long v) : _type(Type::INTEGER) { _scalar.i = static_cast<std::int64_t>(v); }
    explicit Value(float v) : _type(Type::DOUBLE) { _scalar.d = v; }
    explicit Value(double v) : _type(Type::DOUBLE) { _scalar.d = v; }
    explicit Value(const char* v) : _type(Type::STRING), _string(v ? v : "") {}
    explicit Value(std::string v) : _type(Type::STRING), _string(std::move(v)) {}
    explicit Value(ValueVector v);
    explicit Value(ValueMap v);

    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::NONE; }

    // Integers saturate to the int range, doubles truncate, text reads like atoi, bools give 0/1.
    int asInt() const;
    std::int64_t asInt64() const;
    float asFloat() const;
    double asDouble() const;
    // Text is false when "", "0" or "false"; numbers when 0.
    bool asBool() const;
    // Integers in decimal, doubles in their shortest round-trip form, bools "true"/"false",
    // vectors and maps "".
    std::string asString() const;

    // The held container, or an empty one when the value is not of that type.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    // Mutable access turns a value of another type into an empty container of the asked type.
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    static const Value Null;

private:
    void reset();
    void copyFrom(const Value& other);

    Type _type = Type::NONE;
    union Scalar {
        bool b;
        std::int64_t i;
        double d;
    } _scalar{};
    std::string _string;
    std::unique_ptr<ValueVector> _vector;
    std::unique_ptr<ValueMap> _map;
};

}  // namespace engine
