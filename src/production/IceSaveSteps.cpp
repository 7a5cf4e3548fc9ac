/*
 * Moves a caller-owned step counter through the saving of a new ice. Each save case first sets the
 * counter to a waiting value, so running the step again before the reply has no further effect;
 * the reply callback then writes the next or the failed step. A successful flavour save, for
 * example, takes the counter from 2 to 3 and on to 4. Numbers outside the shared steps are left to
 * the caller.
 */
#include "production/IceSaveSteps.h"

#include "data/UserIceData.h"
#include "data/UserIceStockData.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "network/ReceiveData.h"
#include "ui/ActivityIndicator.h"
#include "ui/ConnectingLayer.h"

namespace IceSaveSteps {

void waitForReply(engine::Node* host, int* step, int next, int failed, const int* iceId) {
    ConnectingLayer* overlay = host ? ConnectingLayer::create() : nullptr;
    if (!overlay) return;
    // The callback keeps both pointers rather than their values, so the ice id is read when the
    // reply arrives, not when the wait begins.
    overlay->setCallback([step, next, failed, iceId](ReceiveData* reply) {
        if (!reply) return;
        if (reply->getErrorId() != 0) {
            UserIceData::getInstance()->cancelIceData(*iceId);
            UserIceStockData::getInstance()->removeStockFromId(*iceId);
            *step = failed;
            return;
        }
        *step = next;
    });
    host->addChild(overlay);
}

bool runPlacementStep(engine::Node* host, int* step, int next, int failed, const int* iceId,
                      ActivityIndicator*& indicator, bool centred) {
    UserIceStockData* stock = UserIceStockData::getInstance();
    switch (*step) {
        case STEP_INDICATOR:
            if ((indicator = ActivityIndicator::createIndicator())) {
                indicator->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
                if (centred) {
                    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
                    const engine::Size size = indicator->getLayerSize();
                    indicator->setPosition(
                        engine::Vec2((visible.width - size.width) / 2, (visible.height - size.height) / 2));
                }
                indicator->startAnimation(host);
            }
            *step = STEP_SAVE_FLAVORS;
            return true;
        case STEP_SAVE_FLAVORS:
            *step = STEP_WAIT_FLAVORS;
            // The waiting step and its overlay are set up before the save is started, so the
            // counter is already at its waiting value when a reply can change it.
            waitForReply(host, step, STEP_SAVE_TOPPINGS, failed, iceId);
            stock->saveIceFlavorData(*iceId);
            return true;
        case STEP_SAVE_TOPPINGS:
            *step = STEP_WAIT_TOPPINGS;
            waitForReply(host, step, next, failed, iceId);
            stock->saveIceToppingData(*iceId);
            return true;
        case STEP_WAIT_CREATE:
        case STEP_WAIT_FLAVORS:
        case STEP_WAIT_TOPPINGS:
            return true;
        default:
            return false;
    }
}

}  // namespace IceSaveSteps
