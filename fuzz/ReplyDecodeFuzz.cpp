// Any reply body the game server (or anything posing as it) can send, through the reply decoder and
// the routing behind it.
#include <cstddef>
#include <cstdint>

#include "manager/GameManager.h"
#include "network/ReceiveData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        ReceiveData reply;
        reply.parseData(reinterpret_cast<const char*>(data), size);
        for (int i = 0; i < reply.size(); ++i)
            static_cast<void>(reply.getParam(i)->value[0]);
    }
    // Flags raised by one input must not steer the next.
    GameManager::purge();
    return 0;
}
