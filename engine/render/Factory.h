// The shape every engine factory shares: initialise a freshly allocated object, autorelease it, or
// free it and give null when allocation or initialisation fails.
#pragma once

namespace engine {

template <typename T, typename Init>
T* finishCreate(T* object, Init&& init) {
    if (!object) return nullptr;
    if (!init(object)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace engine
