// A copyable owner of one reference, to put inside a callback so that the callback's lifetime decides
// when the object goes (the tests of releasing owners while the engine walks its lists).
#pragma once

#include "engine/base/Ref.h"

namespace qor::test {

struct Holder {
    explicit Holder(engine::Ref* r) : ref(r) { ref->retain(); }
    Holder(const Holder& other) : ref(other.ref) { ref->retain(); }
    Holder& operator=(const Holder&) = delete;
    ~Holder() { ref->release(); }
    engine::Ref* ref;
};

}  // namespace qor::test
