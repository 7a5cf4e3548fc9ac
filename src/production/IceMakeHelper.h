// Draws one ice cream from its record into a panel: the cup as a back half behind everything and a front
// half in front of the flavours, then every flavour and topping at its stored place, depth and angle.
// Pieces the player cannot supply at the moment blink. Static operations only; the panel owns what they
// add. Each returns quietly (null, or the offset unchanged) for a null panel or record.
#pragma once

struct _USER_ICE_DATA_PARAM;
struct _USER_ICE_FLAVAR_DATA_PARAM;
struct _USER_ICE_TOPPING_DATA_PARAM;

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// Where an ice is drawn, which decides how far its cup is lifted.
enum ICEMAKE_SITUATION { ICEMAKE_SITUATION_MAKING = 0, ICEMAKE_SITUATION_RESULT = 1 };

class IceMakeHelper {
public:
    // Names of the pieces in the panel; a flavour or topping is also tagged with its placement index.
    static constexpr const char* CUP_NAME = "ICECUP";
    static constexpr const char* FLAVOR_NAME = "FLAVOR";
    static constexpr const char* TOPPING_NAME = "TOPPING";
    static constexpr int CUP_BACK_Z = 5;
    static constexpr int CUP_FRONT_Z = 90;

    // The cup's lift for its catalogue category; 0 for another situation, an unknown cup or a category
    // outside the table.
    static float getOffsetYCupCategory(ICEMAKE_SITUATION situation, int cupId);

    // Replaces the cup's two halves. Nothing for cup id 0: the halves drawn before stay.
    static void showIcecpu(engine::Node* layout, _USER_ICE_DATA_PARAM* ice, float offsetY);
    // The same, first lowering the cup by `probeHeight` when its back half shows nothing at that height
    // in its centre column (short cups in the showcase's slots). Returns the offset used.
    static float showIcecpu(engine::Node* layout, _USER_ICE_DATA_PARAM* ice, float offsetY,
                            float probeHeight);
    // The sprite added, or null for an empty place or a missing picture.
    static engine::Sprite* showFlavor(engine::Node* layout, _USER_ICE_FLAVAR_DATA_PARAM* flavors, int index,
                                      float offsetY);
    // The same; also null for a topping the catalogue does not know.
    static engine::Sprite* showTopping(engine::Node* layout, _USER_ICE_TOPPING_DATA_PARAM* toppings,
                                       int index, float offsetY);

    // The whole ice after emptying the panel: the cup, then flavour places 0 .. flavorNum - 1 and topping
    // places 0 .. toppingNum - 1. The making and result forms add their situation's cup lift.
    static void showIcePanel4Deco(engine::Node* layout, _USER_ICE_DATA_PARAM* ice, int flavorNum,
                                  int toppingNum, float offsetY);
    static void showIcePanel4Result(engine::Node* layout, _USER_ICE_DATA_PARAM* ice, int flavorNum,
                                    int toppingNum, float offsetY);
    static void showIcePanel(engine::Node* layout, _USER_ICE_DATA_PARAM* ice, int flavorNum, int toppingNum,
                             float offsetY);
    // With the probing cup, whose offset the flavours and toppings then take.
    static void showIcePanel(engine::Node* layout, _USER_ICE_DATA_PARAM* ice, int flavorNum, int toppingNum,
                             float offsetY, float probeHeight);

    // Marks the cup and the first flavour and topping places as available, so that nothing of an ice
    // already made blinks.
    static void clearEmptyFlag(_USER_ICE_DATA_PARAM* ice, int flavorNum, int toppingNum);

private:
    static void drawPieces(engine::Node* layout, _USER_ICE_DATA_PARAM* ice, int flavorNum, int toppingNum,
                           float offsetY);
};
