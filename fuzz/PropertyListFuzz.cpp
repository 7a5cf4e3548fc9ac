// Property lists come from downloaded packs (the text table, sprite sheets): any bytes must parse to a
// value or to nothing, and what parses must survive a write and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/system/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const engine::Value value = engine::parsePropertyList(reinterpret_cast<const char*>(data), size);
    if (value.getType() != engine::Value::Type::MAP && value.getType() != engine::Value::Type::VECTOR)
        return 0;
    const std::string written = engine::writePropertyList(value);
    const engine::Value again = engine::parsePropertyList(written.data(), written.size());
    if (engine::writePropertyList(again) != written) std::abort();
    return 0;
}
