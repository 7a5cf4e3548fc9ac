// Reusable render commands: a clipping node or a text queues one per visit, so commands are taken from
// a pool and given back once executed rather than allocated each frame. Owns every command it made.
#pragma once

#include <memory>
#include <vector>

namespace engine {

template <typename T>
struct CommandPool {
    std::vector<std::unique_ptr<T>> all;
    std::vector<T*> free;

    T* obtain() {
        if (!free.empty()) {
            T* command = free.back();
            free.pop_back();
            return command;
        }
        all.push_back(std::make_unique<T>());
        return all.back().get();
    }
    void giveBack(T* command) { free.push_back(command); }
};

}  // namespace engine
