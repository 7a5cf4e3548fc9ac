// The home screen: the hub over the shop floor. Only what the main scene and the floor figures call is
// here yet. The screen's own calls are weak, so that the game links and runs without a home until the
// screen exists; the floor (its base) and the floor's calls (the top-layer count, the buying customer,
// booking a sale) are built.
#pragma once

#include <string>

#include "engine/base/Vec2.h"
#include "engine/studio/WidgetCallBackHandlerProtocol.h"
#include "home/HomeBaseLayer.h"
#include "ui/CSNodeReaderBase.h"

class CharacterNode;

// The root of "home.csb": hands the layout's widgets the home screen's handlers by name. The buttons'
// handlers come with the hub; until then a touch name finds none.
class HomeLayerNode : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    engine::ui::Widget::ccWidgetTouchCallback onLocateTouchCallback(const std::string& name) override;
    engine::ui::Widget::ccWidgetClickCallback onLocateClickCallback(const std::string& name) override;
    engine::ui::Widget::ccWidgetEventCallback onLocateEventCallback(const std::string& name) override;
};

class HomeLayerNodeReader : public CSNodeReaderBase<HomeLayerNodeReader, HomeLayerNode> {};

class HomeLayer : public HomeBaseLayer {
public:
    __attribute__((weak)) static HomeLayer* create();
    __attribute__((weak)) void showPopularity();
    __attribute__((weak)) void didEnterBackground();
    __attribute__((weak)) void willEnterForeground();
    __attribute__((weak)) bool isTicketLayer();
    __attribute__((weak)) void checkGiftStatus();
    __attribute__((weak)) void setShowShop(bool show);
    __attribute__((weak)) void pauseAll();
    __attribute__((weak)) void resumeAll();
    __attribute__((weak)) bool checkRankUp();
    __attribute__((weak)) bool checkChallengeClear();
    __attribute__((weak)) void checkRankUpNextFrame();
    __attribute__((weak)) void showInfo();
    __attribute__((weak)) void showOther();
    // The music, faded over by the main scene.
    __attribute__((weak)) void changeBGM(int number);
    // Whether the recipe screen opens with its recipe list, as it was when the player left it.
    __attribute__((weak)) void setTempRecipeOpenFlag(bool open);
    __attribute__((weak)) bool getTempRecipeOpenFlag();
    // The make-flavour button's enabled look; the button stays visible.
    __attribute__((weak)) void enableFlavorButton(bool enabled);

    // Sub-screens and popups count themselves while they are open; the home is on top at 0.
    int addTopLayer() { return ++m_topLayerCount; }
    int subTopLayer() { return m_topLayerCount = m_topLayerCount > 0 ? m_topLayerCount - 1 : 0; }
    bool isOnTop() const { return m_topLayerCount == 0; }

    // The customer whose purchase the mascot is selling; its wanted flavour prices the sale. The
    // customer clears it when it leaves the floor.
    void setBuyCharacterNode(CharacterNode* node) { m_buyCharacter = node; }
    CharacterNode* getBuyCharacterNode() const { return m_buyCharacter; }

    // A sale of one portion of the player's showcase slot, shown by `node` ("sold_ice_animation.csb")
    // from `position` (world space). Nothing when the slot has no record or no portion left.
    void setSellAnimation(engine::Node* node, const engine::Vec2& position, int slot);
    // Books the sale at once: the experience, and the value at the current cleanliness, priced by the
    // buying customer, into the pending sales.
    void setSellAnimation(engine::Node* node, const engine::Vec2& position, int slot, int price, int exp);

private:
    int m_topLayerCount = 0;
    CharacterNode* m_buyCharacter = nullptr;
};
