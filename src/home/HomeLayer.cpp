#include "home/HomeLayer.h"

#include "data/UserCleaningData.h"
#include "data/UserIceData.h"
#include "data/UserSalesData.h"
#include "engine/ui/Text.h"
#include "home/CharacterNode.h"
#include "ui/WidgetUtil.h"

namespace {

constexpr long long PERCENT = 100;
constexpr const char* EVENT_CALLBACK = "onEvent";

}  // namespace

engine::ui::Widget::ccWidgetTouchCallback HomeLayerNode::onLocateTouchCallback(const std::string&) {
    return nullptr;
}

engine::ui::Widget::ccWidgetClickCallback HomeLayerNode::onLocateClickCallback(const std::string&) {
    return nullptr;
}

engine::ui::Widget::ccWidgetEventCallback HomeLayerNode::onLocateEventCallback(const std::string& name) {
    if (name == EVENT_CALLBACK) return [](engine::Ref*, int) {};
    return nullptr;
}

void HomeLayer::setSellAnimation(engine::Node* node, const engine::Vec2& position, int slot) {
    // Without its node nothing would be booked, so nothing is taken either.
    _USER_ICE_DATA_PARAM* ice = UserIceData::getInstance()->getDataFromSlot(slot);
    if (!node || !ice || ice->NUM <= 0) return;
    --ice->NUM;
    setSellAnimation(node, position, slot, ice->PRICE, ice->EXP);
}

// The flight of the coins and stars to the header, and what follows it, come with the home screen.
void HomeLayer::setSellAnimation(engine::Node* node, const engine::Vec2&, int slot, int price, int exp) {
    if (!node) return;
    CharacterNode::addIceExp(exp);
    long long value = UserCleaningData::getInstance()->getIceValue(price, CLEANING_PERCENT_CURRENT);
    if (m_buyCharacter) value = value * m_buyCharacter->getMulSpecificType(slot) / PERCENT;
    const int sale = static_cast<int>(value);
    WidgetUtil::setTextNumber(dynamic_cast<engine::ui::Text*>(WidgetUtil::seekNodeByName(node, "Text_gold")),
                              sale);
    UserSalesData::getInstance()->addSales(sale);
}
