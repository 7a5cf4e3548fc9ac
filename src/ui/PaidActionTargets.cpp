/*
 * Resolves nodes to the home screen through run-time casts, doing nothing on null.
 */
#include "ui/PaidActionTargets.h"

#include "engine/scene/Node.h"

namespace PaidActionTargets {

HomeBaseTarget* asHomeScreen(engine::Node* node) {
    // A friend's shop also has the floor interface, so HomeTarget decides.
    if (!dynamic_cast<HomeTarget*>(node)) return nullptr;
    return dynamic_cast<HomeBaseTarget*>(node);
}

void refreshHomeHeader(FlowScreenTarget* page) {
    engine::Node* flow = page ? page->getFlowLayer() : nullptr;
    if (!flow) return;
    if (HomeBaseTarget* home = asHomeScreen(flow->getParent())) home->setShowHeader();
}

}  // namespace PaidActionTargets
