// The wait between the steps of saving a new ice (its placements, its move into a slot), shared by the
// naming dialog and the ice check's remake. Owns nothing; the overlay belongs to its host.
#pragma once

namespace engine {
class Node;
}
class ActivityIndicator;

namespace IceSaveSteps {

// A wait overlay on `host` whose reply sets `*step` to `next`. A reply with an error cancels the new ice
// `*iceId` (on the server and in the stock) and sets `*step` to `failed`; a null reply changes nothing.
// `step` and `iceId` must live as long as the host.
void waitForReply(engine::Node* host, int* step, int next, int failed, const int* iceId);

// The steps both chains share, numbered alike: the busy indicator, then the flavour and the topping
// placements of `*iceId`, each behind its wait.
enum Step {
    STEP_WAIT_CREATE = 0,
    STEP_INDICATOR = 1,
    STEP_SAVE_FLAVORS = 2,
    STEP_WAIT_FLAVORS = 3,
    STEP_SAVE_TOPPINGS = 4,
    STEP_WAIT_TOPPINGS = 5,
};

// Runs one of those steps: true when `*step` was one of them (the topping save's reply then moves to
// `next`, an error to `failed`), false for the caller's own steps. The indicator is started on `host`,
// in the screen's middle when `centred`.
bool runPlacementStep(engine::Node* host, int* step, int next, int failed, const int* iceId,
                      ActivityIndicator*& indicator, bool centred);

}  // namespace IceSaveSteps
