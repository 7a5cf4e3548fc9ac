// The wait between the steps of saving a new ice (its placements, its move into a slot), shared by the
// naming dialog and the ice check's remake. Owns nothing; the overlay belongs to its host.
#pragma once

namespace engine {
class Node;
}

namespace IceSaveSteps {

// A wait overlay on `host` whose reply sets `*step` to `next`. A reply with an error cancels the new ice
// `*iceId` (on the server and in the stock) and sets `*step` to `failed`; a null reply changes nothing.
// `step` and `iceId` must live as long as the host.
void waitForReply(engine::Node* host, int* step, int next, int failed, const int* iceId);

}  // namespace IceSaveSteps
