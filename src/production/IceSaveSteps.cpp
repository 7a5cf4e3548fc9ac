#include "production/IceSaveSteps.h"

#include "data/UserIceData.h"
#include "data/UserIceStockData.h"
#include "engine/scene/Node.h"
#include "network/ReceiveData.h"
#include "ui/ConnectingLayer.h"

namespace IceSaveSteps {

void waitForReply(engine::Node* host, int* step, int next, int failed, const int* iceId) {
    ConnectingLayer* overlay = host ? ConnectingLayer::create() : nullptr;
    if (!overlay) return;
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

}  // namespace IceSaveSteps
