// Stands in for the error popups of the UI kit, which the game library does not hold yet: the tests
// count what the transport asked the game-state manager to show.
#pragma once

namespace popupprobe {

struct Counts {
    int connectError = 0;
    int maintain = 0;
};

Counts& counts();
inline void reset() {
    counts() = Counts();
}

}  // namespace popupprobe
