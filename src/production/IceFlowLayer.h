// The production screen the home opens over itself: three pages (flavour making, ice making, the
// showcase), one shown at a time, selected by a tab bar at the bottom or by the pages' own buttons. Every
// page change happens behind a white cover that fades in and out. A page whose screen the game does not
// have yet is an empty page whose tab is disabled. Owns its pages for its whole life, the tab bar and the
// cover.
#pragma once

#include <string>

#include "engine/menu/MenuItem.h"
#include "home/HomeSubLayer.h"
#include "ui/EventListenerGesture.h"

struct _USER_ICE_DATA_PARAM;
class RadioMenu;

namespace engine {
class LayerColor;
class LayerMultiplex;
}  // namespace engine

enum ICE_FLOW_TAB {
    ICE_FLOW_FLAVOR = 0,
    ICE_FLOW_ICE_MAKE = 1,
    ICE_FLOW_SHOWCASE = 2,
};

class IceFlowLayer : public HomeSubLayer {
public:
    static constexpr int PAGE_COUNT = 3;
    static constexpr const char* TAB_SHEET = "show_case.plist";
    static constexpr float COVER_FADE_SECONDS = 0.25f;
    static constexpr float TAB_BAR_Y = 36.0f;

    // Opens on that page with its tab selected; null when the screen cannot be made.
    static IceFlowLayer* createWithStatus(int page);
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // The home's unfinished ice, handed to the ice-making page.
    void setIceParam(_USER_ICE_DATA_PARAM* ice);
    // Switches to the page behind the cover: the page changes once the screen is white, and `remove`
    // (when given) leaves its parent at that moment. The status is saved at once.
    void changeStatus(int page, engine::Layer* remove = nullptr);
    // The page object of 0, 1 or 2; null for another number or a page the screen does not have.
    engine::Layer* getLayer(int page) const;
    // A swipe to the left shows the next page, one to the right the previous one, wrapping around.
    void checkSwipe(EventListenerGesture::SwipeDirection direction, engine::Layer* remove);
    // Shows the page's tab selected; nothing for a number outside 0..2.
    void changeTab(int page);
    void showTab(bool show);
    void enableTabControl(bool enable);
    RadioMenu* createRadioMenu(int count, const std::string* frameNames,
                               const engine::MenuItem::ccMenuCallback* callbacks, float spacing);

    void buttonFlavorMakeEvent(engine::Ref* sender);
    void buttonIceMakeEvent(engine::Ref* sender);
    void buttonShowcaseEvent(engine::Ref* sender);

    // -1 until the first switch.
    int getCurrentPage() const { return m_currentPage; }
    RadioMenu* getTabControl() const { return m_tabControl; }
    engine::LayerColor* getCover() const { return m_cover; }
    engine::LayerMultiplex* getMultiplex() const { return m_multiplex; }
    // The home the screen lies on; null without a screen or a home.
    static HomeLayer* homeOf(const IceFlowLayer* flow) { return flow ? flow->getHome() : nullptr; }

protected:
    IceFlowLayer() = default;

private:
    void initTabControl();
    // The switch step, run when the cover is white.
    void switchPage(int page, engine::Layer* remove);
    void tabEvent(int page);

    engine::LayerColor* m_cover = nullptr;
    engine::LayerMultiplex* m_multiplex = nullptr;
    engine::Layer* m_pages[PAGE_COUNT] = {};
    int m_currentPage = -1;
    RadioMenu* m_tabControl = nullptr;
};
