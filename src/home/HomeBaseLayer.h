// The shop floor's view, which the home screen and a friend's shop derive from: the shop's layout with
// the header bar on top, the zoomable view that carries the shop map and its figures, the 1 s customer
// tick, the event banners' index, the hint line and the cleanliness sparkles. It owns the shop map and
// the customer manager; the floor container owns the map's pieces and the figures' places on it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Vec2.h"
#include "engine/scene/Layer.h"
#include "ui/PaidActionTargets.h"
#include "ui/ScrollViewCustom.h"

namespace engine {
class Node;
class ParticleSystemQuad;
class Sprite;
namespace ui {
class Layout;
}  // namespace ui
}  // namespace engine

class AvatarNode;
class BannerPageView;
class CharacterManager;
class HeaderLayer;
class MapData;

class HomeBaseLayer : public engine::Layer, public ScrollViewCustomDelegate, public HomeBaseTarget {
public:
    static constexpr const char* HOME_FILE = "home.csb";
    static constexpr const char* FRIEND_SHOP_FILE = "friend_shop.csb";
    static constexpr const char* READER_NAME = "HomeLayerNodeReader";
    static constexpr float CUSTOMER_TICK_SECONDS = 1.0f;
    static constexpr float BANNER_SECONDS = 5.0f;
    static constexpr float MAX_ZOOM = 2.0f;
    static constexpr float VIEW_SCALE = 1.5f;
    // The can-buy flag is set once the tick counter has passed this while customers wait.
    static constexpr int CAN_BUY_TICKS = 7;

    // Null when the layer cannot be made.
    static HomeBaseLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    ~HomeBaseLayer() override;

    void scrollViewDidScroll(ScrollViewCustom*) override {}
    void scrollViewDidZoom(ScrollViewCustom*) override {}
    // Once a second: a customer may arrive, and waiting customers are let buy every eighth tick.
    virtual void updateCosmoterRequest(float dt);
    // Every 5 s: the next event banner.
    virtual void updateBanner(float dt);
    virtual void initIceButton(engine::Node*) {}
    // Draws the shop of the player (or of the visited friend) on the floor with its mascot; with
    // `centre` the map's centre is put in the middle of the view.
    virtual void setHomeMap(bool centre);

    // The map of the shop layout for the texture set; nothing when the layout has no template. The old
    // map's pieces and figures leave the floor with it.
    void initMapData(int layoutId, int textureSet);

    AvatarNode* getAvatarNode() const { return m_avatar; }
    void setAvatarSkin();
    // Where the i-th ice icon sits in the floor panel.
    engine::Vec2 caleIceIconPos(int i) const;

    // The header bar's figures from the player's status.
    void setShowExp();
    void setShowGold();
    void setShowTicket();
    void setShowRank();
    void setShowName();
    void setShowHeader() override;

    void initBanner();
    void bannerScrollToPrevPage();
    void bannerScrollToNextPage();
    // A sprite of the texture cached under `key` on `layout`; 1 when the texture was there, else 0.
    int setBannerFirstPage(engine::ui::Layout* layout, const std::string& key);
    void showEventPage();

    void showParticle(const std::string& file);
    void showCleanEffect() override;
    // The sparkles over the floor while the shop is at least as clean as the high mark.
    void showCleanParticle(int percent);
    // The map's dust and the dirt overlay for the cleanliness percent.
    void showDirt(int percent);

    engine::Node* getRoot() const { return m_root; }
    engine::ui::Layout* getFloorPanel() const { return m_floorPanel; }
    engine::Node* getFloor() const { return m_floor; }
    engine::Node* getDirtOverlay() const { return m_dirt; }
    ScrollViewCustom* getScrollView() const { return m_scrollView; }
    HeaderLayer* getHeaderLayer() const { return m_header; }
    MapData* getMap() const { return m_map.get(); }
    CharacterManager* getCharacterManager() const { return m_manager.get(); }
    const std::vector<int>& getBannerList() const { return m_banners; }
    int getBannerIndex() const { return m_bannerIndex; }
    int getTickCount() const { return m_tick; }

protected:
    HomeBaseLayer();

    engine::Node* m_root = nullptr;
    engine::Node* m_headerPanel = nullptr;
    // Holds the map and the figures; the scroll view's content.
    engine::Node* m_floor = nullptr;
    // Bound by a derived screen; its opacity shows the dirt.
    engine::Node* m_dirt = nullptr;
    ScrollViewCustom* m_scrollView = nullptr;
    engine::ui::Layout* m_floorPanel = nullptr;
    std::vector<engine::Node*> m_iceButtons;
    HeaderLayer* m_header = nullptr;
    engine::Sprite* m_popularity = nullptr;
    engine::Node* m_bannerPanel = nullptr;
    BannerPageView* m_bannerView = nullptr;
    std::unique_ptr<MapData> m_map;
    std::unique_ptr<CharacterManager> m_manager;
    // Indexes into the event-banner catalogue.
    std::vector<int> m_banners;
    int m_bannerIndex = 0;
    engine::ParticleSystemQuad* m_cleanParticles[2] = {nullptr, nullptr};
    AvatarNode* m_avatar = nullptr;
    int m_tick = 0;

private:
    void initHint(bool visiting);
    void initFloor();
    // The event row's page: in the browser or in the game.
    void openEventBanner();
    // Every piece and figure of the current map, and the manager's cast.
    void clearFloor();
};
