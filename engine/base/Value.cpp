/*
 * Builds, copies, moves, converts and compares a tagged value. The type tag picks which member is
 * live: the scalar union, the string, or a heap-allocated vector or map, and a VECTOR or MAP tag
 * means its pointer is set. The const readers convert or fall back to a neutral result, while the
 * mutable container accessors may first discard the contents through reset(). Copies run down the
 * whole tree of nested values; moves hand over the pointers and mark the source NONE.
 */
#include "engine/base/Value.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace engine {

const Value Value::Null;

namespace {
// Lent out by reference from the const container accessors, so they have static lifetime rather
// than being built per call.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

// atoi's reading (spaces, optional sign, leading digits; 0 when none) without its overflow.
std::int64_t readLeadingInteger(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        const int digit = text[i] - '0';
        // Tested before multiplying, so value * 10 + digit cannot overflow. With value
        // 922337203685477580 a digit 7 still fits and gives the maximum, while 8 returns a limit;
        // for negative text that limit is -9223372036854775808, the exact answer.
        if (value > (kMax - digit) / 10) return negative ? std::numeric_limits<std::int64_t>::min() : kMax;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// Clamps instead of wrapping: 3000000000 becomes 2147483647.
int saturateToInt(std::int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

std::int64_t truncateToInt64(double d) {
    if (std::isnan(d)) return 0;
    // The bound is 2^63, one above the largest int64; casting a double outside the range is
    // undefined behaviour. Inside it the cast drops the fraction, so -2.9 gives -2.
    if (d >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}
}  // namespace

Value::Value(ValueVector v) : _type(Type::VECTOR), _vector(std::make_unique<ValueVector>(std::move(v))) {}

Value::Value(ValueMap v) : _type(Type::MAP), _map(std::make_unique<ValueMap>(std::move(v))) {}

Value::Value(const Value& other) {
    copyFrom(other);
}

Value::Value(Value&& other) noexcept
    : _type(other._type),
      _scalar(other._scalar),
      _string(std::move(other._string)),
      _vector(std::move(other._vector)),
      _map(std::move(other._map)) {
    // The source has lost its container pointer, so its tag must change too: operator== and the
    // mutable accessors dereference the pointer on the strength of the tag.
    other._type = Type::NONE;
}

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // The full copy is made before anything here is dropped, so a value can be assigned from
        // an element nested inside itself, and a failed allocation leaves it unchanged.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        _type = other._type;
        _scalar = other._scalar;
        _string = std::move(other._string);
        _vector = std::move(other._vector);
        _map = std::move(other._map);
        other._type = Type::NONE;
    }
    return *this;
}

Value::~Value() = default;

void Value::reset() {
    // The scalar keeps its old bits, which nothing reads under the NONE tag.
    _type = Type::NONE;
    _string.clear();
    _vector.reset();
    _map.reset();
}

void Value::copyFrom(const Value& other) {
    _type = other._type;
    _scalar = other._scalar;
    _string = other._string;
    // Copying the container copies each element through Value's copy constructor, which comes back
    // here for nested containers.
    _vector = other._vector ? std::make_unique<ValueVector>(*other._vector) : nullptr;
    _map = other._map ? std::make_unique<ValueMap>(*other._map) : nullptr;
}

std::int64_t Value::asInt64() const {
    switch (_type) {
        case Type::BOOLEAN:
            return _scalar.b ? 1 : 0;
        case Type::INTEGER:
            return _scalar.i;
        case Type::DOUBLE:
            return truncateToInt64(_scalar.d);
        case Type::STRING:
            return readLeadingInteger(_string);
        default:
            return 0;
    }
}

int Value::asInt() const {
    return saturateToInt(asInt64());
}

double Value::asDouble() const {
    switch (_type) {
        case Type::BOOLEAN:
            return _scalar.b ? 1.0 : 0.0;
        case Type::INTEGER:
            return static_cast<double>(_scalar.i);
        case Type::DOUBLE:
            return _scalar.d;
        case Type::STRING:
            // Reads a leading number and ignores the rest: "1.5x" gives 1.5, and text without a
            // number gives 0.
            return std::atof(_string.c_str());
        default:
            return 0.0;
    }
}

float Value::asFloat() const {
    return static_cast<float>(asDouble());
}

bool Value::asBool() const {
    switch (_type) {
        case Type::BOOLEAN:
            return _scalar.b;
        case Type::INTEGER:
            return _scalar.i != 0;
        case Type::DOUBLE:
            return _scalar.d != 0.0;
        case Type::STRING:
            // The comparison is exact, so "0.0" and "False" count as true.
            return !(_string.empty() || _string == "0" || _string == "false");
        default:
            return false;
    }
}

std::string Value::asString() const {
    switch (_type) {
        case Type::BOOLEAN:
            return _scalar.b ? "true" : "false";
        case Type::INTEGER:
            return std::to_string(_scalar.i);
        case Type::DOUBLE: {
            // The shortest form of a double takes at most 24 characters, so the buffer is large
            // enough. to_chars writes no terminator, hence the explicit end pointer.
            char buffer[32];
            auto result = std::to_chars(buffer, buffer + sizeof buffer, _scalar.d);
            return std::string(buffer, result.ptr);
        }
        case Type::STRING:
            return _string;
        default:
            return std::string();
    }
}

const ValueVector& Value::asValueVector() const {
    return _vector ? *_vector : kEmptyVector;
}

const ValueMap& Value::asValueMap() const {
    return _map ? *_map : kEmptyMap;
}

ValueVector& Value::asValueVector() {
    // An existing vector is returned with its elements; a value holding, say, the integer 5 loses
    // it and becomes an empty vector.
    if (_type != Type::VECTOR) {
        reset();
        _type = Type::VECTOR;
        _vector = std::make_unique<ValueVector>();
    }
    return *_vector;
}

ValueMap& Value::asValueMap() {
    if (_type != Type::MAP) {
        reset();
        _type = Type::MAP;
        _map = std::make_unique<ValueMap>();
    }
    return *_map;
}

bool Value::operator==(const Value& other) const {
    // No conversion between types: integer 1 differs from double 1.0 and from true.
    if (_type != other._type) return false;
    switch (_type) {
        case Type::NONE:
            return true;
        case Type::BOOLEAN:
            return _scalar.b == other._scalar.b;
        case Type::INTEGER:
            return _scalar.i == other._scalar.i;
        case Type::DOUBLE:
            // Plain floating-point comparison, so a NaN value is unequal even to itself.
            return _scalar.d == other._scalar.d;
        case Type::STRING:
            return _string == other._string;
        case Type::VECTOR:
            // Compares sizes and then elements, recursing through this operator.
            return *_vector == *other._vector;
        case Type::MAP:
            return *_map == *other._map;
    }
    return false;
}

}  // namespace engine
