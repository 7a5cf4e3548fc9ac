#include "ui/ItemHelper.h"

namespace {

constexpr int AVATAR_PREFIX_DIVISOR = 10000;
constexpr int AVATAR_PREFIX_FIRST = 11;
// Prefix 11 to 17 -> avatar slot: hair, face, accessory, glasses, other, tops, bottoms.
constexpr int AVATAR_SLOT_OF_PREFIX[] = {2, 5, 1, 3, 4, 6, 7};
constexpr int AVATAR_PREFIXES = sizeof(AVATAR_SLOT_OF_PREFIX) / sizeof(AVATAR_SLOT_OF_PREFIX[0]);

}  // namespace

int ItemHelper::checkAvatarPartsCategory(int id) {
    const int index = id / AVATAR_PREFIX_DIVISOR - AVATAR_PREFIX_FIRST;
    return id >= 0 && index >= 0 && index < AVATAR_PREFIXES ? AVATAR_SLOT_OF_PREFIX[index] : 0;
}
