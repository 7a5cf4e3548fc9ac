/*
 * Holds the screen density in one file-local integer, starting at kDefaultDPI.
 */
#include "engine/system/Device.h"

namespace engine {

namespace {
int s_dpi = Device::kDefaultDPI;
}  // namespace

int Device::getDPI() {
    return s_dpi;
}

void Device::setDPI(int dpi) {
    s_dpi = dpi;
}

}  // namespace engine
