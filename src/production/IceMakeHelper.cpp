/*
 * Turns an ice record into sprites hung in a panel. The panel forms add the cup's lift to the
 * offset, empty the panel, place the two cup halves and then run drawPieces over the flavour and
 * topping places; cup and pieces share one offset, so they move together. The availability words
 * in the record decide what blinks, so the making screen's count check has to run before a draw.
 * No state is kept between calls: the sprites stay with the panel.
 */
#include "production/IceMakeHelper.h"

#include <vector>

#include "data/IcecupMasterData.h"
#include "data/ToppingMasterData.h"
#include "data/UserIceDataParam.h"
#include "engine/actions/ActionInterval.h"
#include "engine/sprite/Sprite.h"
#include "ui/HitDetectHelper.h"
#include "ui/ItemHelper.h"

namespace {

// The cup's top edge above the drawing offset; both halves hang from it.
constexpr float CUP_TOP = 340.0f;
// Flavours and toppings are placed across a band of this width centred in the panel.
constexpr float PIECE_BAND_WIDTH = 512.0f;
constexpr float BLINK_SECONDS = 1.0f;

// The cup's lift by situation (making, result) and cup category 0 to 6.
constexpr int CUP_CATEGORIES = 7;
// The row is the situation and the column the cup's category: a cup of category 3 is lifted 85
// points while making and 120 on the result. A new situation needs its own row, at the index of
// its enum value.
constexpr float CUP_LIFT[][CUP_CATEGORIES] = {
    {0, 0, 85, 85, 85, 85, 85},
    {0, 0, 120, 120, 120, 120, 120},
};
constexpr int SITUATIONS = sizeof(CUP_LIFT) / sizeof(CUP_LIFT[0]);

void blink(engine::Node* node) {
    node->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::FadeOut::create(BLINK_SECONDS), engine::FadeIn::create(BLINK_SECONDS), nullptr)));
}

struct CupHalves {
    engine::Sprite* back;
    engine::Sprite* front;
};

// Takes the old halves off the panel and makes the new ones (either may be missing).
CupHalves replaceCup(engine::Node* layout, int cupId) {
    // Collected first and removed afterwards, because removing a child while looping over
    // getChildren would change the list under the loop.
    std::vector<engine::Node*> old;
    for (engine::Node* child : layout->getChildren())
        if (child->getName() == IceMakeHelper::CUP_NAME && dynamic_cast<engine::Sprite*>(child))
            old.push_back(child);
    for (engine::Node* child : old)
        layout->removeChild(child, true);
    return {ItemHelper::createItemSprite(ITEM_KIND_ICECUP, cupId, false),
            ItemHelper::createItemSprite(ITEM_KIND_ICECUP, cupId, true)};
}

// Both halves get the same position but different depths, which leaves room for the pieces between
// them. In a panel 640 wide with an offset of 85 they stand at (320, 425).
void placeCup(engine::Node* layout, const CupHalves& cup, bool available, float offsetY) {
    const engine::Vec2 at(layout->getContentSize().width * 0.5f, offsetY + CUP_TOP);
    for (const auto& [half, z] :
         {std::pair{cup.back, IceMakeHelper::CUP_BACK_Z}, std::pair{cup.front, IceMakeHelper::CUP_FRONT_Z}}) {
        if (!half) continue;
        half->setPosition(at);
        layout->addChild(half, z, IceMakeHelper::CUP_NAME);
        if (!available) blink(half);
    }
}

// The last word of a place, like an ice's working word for its cup, holds the making screen's count check:
// 1 when the player has the piece in stock, 0 (as loaded) when not.
template <class Place>
bool isAvailable(const Place& place) {
    return place.reserved != 0;
}

struct Placement {
    int angle;
    int z;
    int x;
    int y;
    bool available;
};

// Shared end of showFlavor and showTopping; a null picture is passed through as null. X counts
// from the band's left edge and y from the offset: in a panel 640 wide the band starts at (640 -
// 512) / 2 = 64, so a stored x of 100 lands at 164.
engine::Sprite* placePiece(engine::Node* layout, engine::Sprite* piece, const Placement& at, const char* name,
                           int index, float offsetY) {
    if (!piece) return nullptr;
    // The band's left edge is a whole point, as the stored places were measured from it.
    const int bandLeft = static_cast<int>((layout->getContentSize().width - PIECE_BAND_WIDTH) * 0.5f);
    piece->setPosition(static_cast<float>(bandLeft + at.x), static_cast<float>(at.y) + offsetY);
    piece->setRotation(static_cast<float>(at.angle));
    piece->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    piece->setName(name);
    // The tag ties the sprite to its record: IceMakeLayer::checkDragItem uses it as the index of
    // the place to clear.
    piece->setTag(index);
    layout->addChild(piece, at.z);
    if (!at.available) blink(piece);
    return piece;
}

}  // namespace

float IceMakeHelper::getOffsetYCupCategory(ICEMAKE_SITUATION situation, int cupId) {
    if (situation < 0 || situation >= SITUATIONS) return 0.0f;
    const _ICECUP_MASTER_DATA_PARAM* cup = IcecupMasterData::getInstance()->getDataFromID(cupId);
    if (!cup || cup->CATEGORY_ID < 0 || cup->CATEGORY_ID >= CUP_CATEGORIES) return 0.0f;
    return CUP_LIFT[situation][cup->CATEGORY_ID];
}

void IceMakeHelper::showIcecpu(engine::Node* layout, _USER_ICE_DATA_PARAM* ice, float offsetY) {
    if (!layout || !ice || ice->CUP_ID == 0) return;
    placeCup(layout, replaceCup(layout, ice->CUP_ID), ice->working != 0, offsetY);
}

float IceMakeHelper::showIcecpu(engine::Node* layout, _USER_ICE_DATA_PARAM* ice, float offsetY,
                                float probeHeight) {
    if (!layout || !ice || ice->CUP_ID == 0) return offsetY;
    const CupHalves cup = replaceCup(layout, ice->CUP_ID);
    // Without a back half there is nothing to fit into the slot, so the cup keeps its place.
    float used = offsetY;
    if (cup.back) {
        // The probe point is in the back half's own space, half its width across and `probeHeight`
        // up. With an offset of 0 and a probe height of 30, a back half with nothing there is
        // placed at offset -30.
        const engine::Vec2 probe(cup.back->getContentSize().width * 0.5f, probeHeight);
        if (!HitDetectHelper::hitTest(cup.back, probe)) used = offsetY - probeHeight;
    }
    placeCup(layout, cup, ice->working != 0, used);
    return used;
}

// The index is not compared with the array's length, so the caller has to keep it below the number
// of allocated places.
engine::Sprite* IceMakeHelper::showFlavor(engine::Node* layout, _USER_ICE_FLAVAR_DATA_PARAM* flavors,
                                          int index, float offsetY) {
    if (!layout || !flavors || index < 0) return nullptr;
    const _USER_ICE_FLAVAR_DATA_PARAM& place = flavors[index];
    if (place.FLAVOR_ID == 0) return nullptr;
    engine::Sprite* piece = ItemHelper::createItemSprite(ITEM_KIND_FLAVOR, place.FLAVOR_ID, false);
    const Placement at{place.ANGLE, place.Z_ORDER, place.X_POS, place.Y_POS, isAvailable(place)};
    return placePiece(layout, piece, at, FLAVOR_NAME, index, offsetY);
}

engine::Sprite* IceMakeHelper::showTopping(engine::Node* layout, _USER_ICE_TOPPING_DATA_PARAM* toppings,
                                           int index, float offsetY) {
    if (!layout || !toppings || index < 0) return nullptr;
    const _USER_ICE_TOPPING_DATA_PARAM& place = toppings[index];
    if (place.TOPPING_ID == 0) return nullptr;
    const _TOPPING_MASTER_DATA_PARAM* row = ToppingMasterData::getInstance()->getDataFromID(place.TOPPING_ID);
    if (!row) return nullptr;
    // The topping's category picks the picture's variant.
    engine::Sprite* piece =
        ItemHelper::createItemSprite(ITEM_KIND_TOPPING, place.TOPPING_ID, row->CATEGORY_ID != 0);
    const Placement at{place.ANGLE, place.Z_ORDER, place.X_POS, place.Y_POS, isAvailable(place)};
    return placePiece(layout, piece, at, TOPPING_NAME, index, offsetY);
}

// The lift is added here once, on top of the caller's offset, so the stored Y_POS values must not
// contain it; IceMakeLayer subtracts it when a piece is dropped.
void IceMakeHelper::showIcePanel4Deco(engine::Node* layout, _USER_ICE_DATA_PARAM* ice, int flavorNum,
                                      int toppingNum, float offsetY) {
    if (!layout || !ice) return;
    showIcePanel(layout, ice, flavorNum, toppingNum,
                 offsetY + getOffsetYCupCategory(ICEMAKE_SITUATION_MAKING, ice->CUP_ID));
}

void IceMakeHelper::showIcePanel4Result(engine::Node* layout, _USER_ICE_DATA_PARAM* ice, int flavorNum,
                                        int toppingNum, float offsetY) {
    if (!layout || !ice) return;
    showIcePanel(layout, ice, flavorNum, toppingNum,
                 offsetY + getOffsetYCupCategory(ICEMAKE_SITUATION_RESULT, ice->CUP_ID));
}

void IceMakeHelper::showIcePanel(engine::Node* layout, _USER_ICE_DATA_PARAM* ice, int flavorNum,
                                 int toppingNum, float offsetY) {
    if (!layout || !ice) return;
    // Empties the panel completely, including children that are not part of the ice. A caller that
    // keeps pointers to such children, as IceMakeLayer does with its rotation icons, has to remove
    // them and clear its pointers first.
    layout->removeAllChildrenWithCleanup(true);
    showIcecpu(layout, ice, offsetY);
    drawPieces(layout, ice, flavorNum, toppingNum, offsetY);
}

void IceMakeHelper::showIcePanel(engine::Node* layout, _USER_ICE_DATA_PARAM* ice, int flavorNum,
                                 int toppingNum, float offsetY, float probeHeight) {
    if (!layout || !ice) return;
    layout->removeAllChildrenWithCleanup(true);
    // The cup is drawn while the last argument is worked out, before drawPieces starts, and the
    // offset it settled on carries over to the pieces.
    drawPieces(layout, ice, flavorNum, toppingNum, showIcecpu(layout, ice, offsetY, probeHeight));
}

// The counts must not exceed the allocated places, as the loops write to that many; a missing
// array is skipped.
void IceMakeHelper::clearEmptyFlag(_USER_ICE_DATA_PARAM* ice, int flavorNum, int toppingNum) {
    if (!ice) return;
    ice->working = 1;
    for (int i = 0; ice->flavor && i < flavorNum; ++i)
        ice->flavor[i].reserved = 1;
    for (int i = 0; ice->topping && i < toppingNum; ++i)
        ice->topping[i].reserved = 1;
}

void IceMakeHelper::drawPieces(engine::Node* layout, _USER_ICE_DATA_PARAM* ice, int flavorNum, int toppingNum,
                               float offsetY) {
    for (int i = 0; ice->flavor && i < flavorNum; ++i)
        showFlavor(layout, ice->flavor, i, offsetY);
    for (int i = 0; ice->topping && i < toppingNum; ++i)
        showTopping(layout, ice->topping, i, offsetY);
}
