/*
 * Builds the shop screen from one of two layouts, the player's own or a visited friend's, and
 * keeps its floor alive. init() lays out the panels, wraps the floor container in a zoomable view
 * and creates the customer manager; the map comes later, from initMapData() and then setHomeMap(),
 * in that order, since drawing needs a parsed map. A one-second tick asks the manager for new
 * figures and puts them on the floor, while a second timer turns the banner index. Figures belong
 * to the floor but point at the map, so a map is replaced only after the floor has been emptied.
 */
#include "home/HomeBaseLayer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "data/EventBannerMasterData.h"
#include "data/FriendDetailData.h"
#include "data/SettingParamData.h"
#include "data/ShopTemplateMasterData.h"
#include "data/TelopMasterData.h"
#include "data/UserData.h"
#include "data/UserIceDataBase.h"
#include "engine/base/PrintfText.h"
#include "engine/render/Factory.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/sprite/ParticleSystemQuad.h"
#include "engine/sprite/Sprite.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/system/Application.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "home/AvatarNode.h"
#include "home/CharacterManager.h"
#include "home/CharacterNode.h"
#include "home/HomeLayer.h"
#include "home/InlineWebView.h"
#include "home/MapData.h"
#include "manager/ADGConnectionForAndroid.h"
#include "manager/GameManager.h"
#include "manager/SoundManager.h"
#include "network/WebPage.h"
#include "ui/BannerPageView.h"
#include "ui/HeaderLayer.h"
#include "ui/WidgetUtil.h"

namespace {

// The timers are scheduled under these names so that onExit() can stop the tick and the banner by
// name; a new timer on this layer needs a name of its own.
constexpr const char* CUSTOMER_TICK_KEY = "customer tick";
constexpr const char* BANNER_KEY = "banner";
constexpr const char* CLEAN_SOUND_KEY = "clean sound";
// The floor reaches 20 units under the header panel.
constexpr float FLOOR_OVERLAP = 20.0f;
constexpr float ICE_ICON_STEP = 80.0f;
constexpr float ICE_ICON_LEFT = 52.0f;
constexpr float ICE_ICON_BELOW_TOP = 64.0f;
constexpr int BANNER_OPEN_BROWSER = 1;
constexpr int BANNER_OPEN_PAGE = 2;
// The banner row every banner opens.
constexpr int EVENT_BANNER_EVENT = 2;
constexpr const char* EVENT_PAGE_TITLE = "00_common/00_common_0072.png";
constexpr const char* EVENT_PAGE_SHEET = "00_common.plist";
// The tutorial runs 55, 56, 57 here: showEventPage() moves 55 to 56, and the page's back button
// moves 56 to 57.
constexpr int TUTORIAL_EVENT_BANNER = 55;
constexpr int TUTORIAL_EVENT_PAGE = 56;
constexpr int TUTORIAL_EVENT_PAGE_CLOSED = 57;
constexpr const char* CLEAN_PARTICLE_FORMAT = "particle_clean%02d.plist";
constexpr const char* POPUP_PARTICLES[] = {"particle_popup_01.plist", "particle_popup_02.plist"};
constexpr int SE_CLEAN = 19;
constexpr int SE_CLEAN_AFTER = 13;
constexpr float CLEAN_SOUND_DELAY = 0.5f;
// The dust grows and the overlay darkens as the cleanliness falls through these marks.
constexpr int DIRT_WORST = 0;
// Each mark belongs to the dirtier side, as showDirt() compares with <=: 50 still counts as bad
// and 90 as fair, while 51 is fair and 91 is clean.
constexpr int DIRT_BAD = 50;
constexpr int DIRT_FAIR = 90;
constexpr std::uint8_t OVERLAY_WORST = 255;
constexpr std::uint8_t OVERLAY_BAD = 150;

// The particle comes back without a parent, so the caller has to add it to a node. The blend
// function set here replaces the one from the particle file. Null when the file gives no particle.
engine::ParticleSystemQuad* centredParticle(const std::string& file, const engine::Vec2& at) {
    engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create(file);
    if (!particle) return nullptr;
    particle->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    particle->setPosition(at);
    particle->setBlendFunc(engine::BlendFunc::ALPHA_PREMULTIPLIED);
    return particle;
}

}  // namespace

// Defined here and not in the header, because the unique_ptr members hold types the header only
// forward-declares; creating and destroying them needs the full MapData and CharacterManager.
HomeBaseLayer::HomeBaseLayer() = default;

HomeBaseLayer::~HomeBaseLayer() {
    // The figures go with the floor. Taken off it here, they would hear of their exit from a home that is
    // already half destroyed.
    if (m_manager) m_manager->cleanCustomerFromManager();
    m_manager.reset();
    m_map.reset();
}

HomeBaseLayer* HomeBaseLayer::create() {
    return engine::finishCreate(new (std::nothrow) HomeBaseLayer(),
                                [](HomeBaseLayer* layer) { return layer->init(); });
}

// Only a failing base init makes this fail. A missing panel just leaves its pointer null, which is
// why the methods below test their members before use.
bool HomeBaseLayer::init() {
    if (!engine::Layer::init()) return false;
    const bool visiting = GameManager::getInstance()->isBackupRID();
    // Registered ahead of createNode() so that the loader can find the reader by its name while it
    // builds the layout.
    engine::studio::ReaderRegistry::registerType(READER_NAME, &HomeLayerNodeReader::getInstance);
    m_root = engine::studio::LayoutLoader::createNode(visiting ? FRIEND_SHOP_FILE : HOME_FILE);
    m_floorPanel = WidgetUtil::seekWidget<engine::ui::Layout>(m_root, "Panel_shop");
    m_bannerPanel = WidgetUtil::seekNodeByName(m_root, "Panel_banner");
    m_headerPanel = WidgetUtil::seekNodeByName(m_root, "Panel_header");
    m_popularity = WidgetUtil::seekWidget<engine::Sprite>(m_root, "base_popularity");

    if (m_headerPanel && (m_header = HeaderLayer::createLayer())) {
        const engine::Size& panel = m_headerPanel->getContentSize();
        m_header->setPosition(panel.width / 2, panel.height / 2);
        m_headerPanel->addChild(m_header);
    }
    if (m_floorPanel) {
        m_floorPanel->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
        m_floorPanel->setBackGroundColor(engine::Color3B::WHITE);
        m_floorPanel->setBackGroundColorOpacity(255);
    }
    if (m_root) {
        // The layout is fitted to the visible size before initFloor() runs, because that method
        // computes the floor's height from the panels' final sizes and positions.
        m_root->setContentSize(engine::Director::getInstance()->getVisibleSize());
        engine::ui::Helper::doLayout(m_root);
        addChild(m_root);
    }
    initFloor();
    initBanner();
    m_manager = std::make_unique<CharacterManager>();
    initHint(visiting);
    return true;
}

void HomeBaseLayer::initFloor() {
    if (!m_floorPanel || !m_headerPanel) return;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The floor fills what is left between its own lower edge and the header, plus the overlap.
    // With a visible height of 1136, a header of 100 and a panel at y 150, it is 1136 - 100 - 150
    // + 20 = 906 high.
    const engine::Size size(m_floorPanel->getContentSize().width,
                            visible.height - m_headerPanel->getContentSize().height -
                                m_floorPanel->getPositionY() + FLOOR_OVERLAP);
    m_floorPanel->setContentSize(size);
    engine::ui::Layout* container = engine::ui::Layout::create();
    m_scrollView = container ? ScrollViewCustom::create(size, container) : nullptr;
    if (!m_scrollView) return;
    // Set only once the view exists, so a non-null m_floor also means there is a scroll view
    // around it; the tick and the map drawing rely on this pointer alone before adding children.
    m_floor = container;
    // The map's drawing area, until a background gives the floor its own size.
    m_floor->setContentSize(engine::Size(MapData::DRAW_AREA_SIZE, MapData::DRAW_AREA_SIZE));
    // The view bounds its content as placed by its unscaled lower-left corner.
    m_floor->setIgnoreAnchorPointForPosition(true);
    m_scrollView->setPosition(engine::Vec2::ZERO);
    m_scrollView->setDirection(engine::extension::ScrollView::Direction::BOTH);
    m_scrollView->setBounceable(false);
    // At the smallest zoom the square drawing area still covers the view's longer side. A 640 x
    // 906 view over an area of 1812 would give 906 / 1812 = 0.5. A later change of the floor's
    // size does not alter this limit.
    m_scrollView->setMinScale(std::max(size.width, size.height) / MapData::DRAW_AREA_SIZE);
    m_scrollView->setMaxScale(MAX_ZOOM);
    m_scrollView->setScale(VIEW_SCALE);
    m_scrollView->setDelegate(this);
    m_floorPanel->addChild(m_scrollView);
}

void HomeBaseLayer::initHint(bool visiting) {
    if (visiting) {
        if (engine::Node* hint = WidgetUtil::seekNodeByName(m_root, "Node_hint")) hint->setVisible(false);
        return;
    }
    auto* text = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_hint");
    if (!text) return;
    TelopMasterData* hints = TelopMasterData::getInstance();
    // Must come before the random pick, which would otherwise divide by zero. With 10 hints the
    // remainder gives an index from 0 to 9.
    if (hints->size() == 0) {
        text->setVisible(false);
        return;
    }
    text->setString(hints->getData(static_cast<int>(lrand48() % hints->size()))->HINT);
}

void HomeBaseLayer::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // Started only when the transition has ended, so no figure arrives while the screen is still
    // moving in. onExit() stops it and the next finished entry starts it again.
    schedule([this](float dt) { updateCosmoterRequest(dt); }, CUSTOMER_TICK_SECONDS, CUSTOMER_TICK_KEY);
    ADGConnectionForAndroid::showADG();
}

void HomeBaseLayer::onExit() {
    // The banner list and its timer are set up by initBanner(), not on entry, so a layer that is
    // entered again needs that call to get them back.
    m_banners.clear();
    unschedule(CUSTOMER_TICK_KEY);
    unschedule(BANNER_KEY);
    engine::Layer::onExit();
}

// --- The floor

void HomeBaseLayer::updateCosmoterRequest(float) {
    if (!m_manager || !m_floor) return;
    const bool visiting = GameManager::getInstance()->isBackupRID();
    // Chosen anew on each tick, so a showcase that has just sold out turns the next arrivals into
    // passers-by, and a refilled one brings customers again.
    const int mode = CharacterManager::getShowcase()->getTotalIceNumber() > 0
                         ? CharacterManager::MODE_CUSTOMER
                         : CharacterManager::MODE_PASSER_BY;
    // Null means nobody arrives this second. A returned figure has no parent yet; adding it to the
    // floor shows it and hands it over. On a visit the manager is given no home.
    if (CharacterNode* customer = m_manager->updateRequest(mode, m_map.get(), visiting ? nullptr : this))
        m_floor->addChild(customer);
    // The counter is tested before it is raised. From 0 it first exceeds 7 on the ninth tick;
    // after a reset it leaves this call as 1, so the next release comes eight ticks later. With
    // nobody waiting it keeps growing, and the first customer to wait is then let buy on the next
    // tick.
    if (m_manager->checkWaiting() > 0 && m_tick > CAN_BUY_TICKS) {
        m_manager->updateStatus(1);
        m_tick = 0;
    }
    ++m_tick;
}

// The manager lets go of its figures before the floor drops its children, so it keeps no pointer
// to a released one. m_avatar is cleared for the same reason, as the mascot is a child of the
// floor.
void HomeBaseLayer::clearFloor() {
    if (m_manager) {
        m_manager->removeAllCustomer();
        m_manager->setAvatar(nullptr);
        m_manager->setSpecialCharacter(nullptr);
    }
    // Passers-by have left the manager's list but still walk the map.
    if (m_floor) m_floor->removeAllChildren();
    m_avatar = nullptr;
}

// An unknown layout returns early and leaves the current map and figures in place. An unreadable
// layout text comes after the old map is gone, so m_map stays null and setHomeMap() then does
// nothing.
void HomeBaseLayer::initMapData(int layoutId, int textureSet) {
    const _SHOP_TEMPLATE_MASTER_DATA_PARAM* shop =
        ShopTemplateMasterData::getInstance()->getDataFromID(layoutId);
    if (!shop) return;
    // Every figure holds the map it walks on, and every piece was cut for it.
    if (m_map) clearFloor();
    m_map.reset();
    auto map = std::make_unique<MapData>(textureSet);
    // A text that cannot be read gives no floor rather than one without tiles.
    if (!map->parseMapData(shop->LAYOUT_DATA)) return;
    map->clearDecoTexture();
    m_map = std::move(map);
}

void HomeBaseLayer::setHomeMap(bool centre) {
    if (!m_floor || !m_map || !m_manager) return;
    // Both branches fill this in the same order: layout, wall, floor, chair, register, object.
    // setMap() receives the layout a second time as values[0], so the layout has to stay first.
    int values[MapData::SHOP_VALUE_COUNT];
    _USER_AVATAR_DATA_PARAM avatar;
    if (GameManager::getInstance()->isBackupRID()) {
        const _FRIEND_DETAIL_DATA_PARAM* shop = FriendDetailData::getInstance()->getData(0);
        if (!shop) return;
        const int shopValues[] = {shop->LAYOUT_ID, shop->WALL,     shop->FLOOR,
                                  shop->CHAIR,     shop->REGISTER, shop->OBJECT};
        std::copy(std::begin(shopValues), std::end(shopValues), values);
        std::copy(std::begin(shop->avatar), std::end(shop->avatar), avatar.part);
    } else {
        UserData* user = UserData::getInstance();
        const _USER_SHOP_DATA_PARAM* shop = user->getShopData();
        const int shopValues[] = {shop->LAYOUT_ID, shop->WALL,     shop->FLOOR,
                                  shop->CHAIR,     shop->REGISTER, shop->OBJECT};
        std::copy(std::begin(shopValues), std::end(shopValues), values);
        avatar = *user->getAvatarData();
    }
    m_map->setMap(m_floor, values[0], values, true);
    if (centre && m_scrollView) {
        const engine::Size& view = m_scrollView->getViewSize();
        const engine::Vec2 middle = m_map->getMapCenterPos();
        m_floor->setAnchorPoint(engine::Vec2::ZERO);
        // Shifts the floor so that the map's centre falls on the view's centre. For a view 640
        // wide and a centre at x 1000, the floor goes to 320 - 1000 = -680, ignoring zoom.
        m_floor->setPosition(view.width / 2 - middle.x, view.height / 2 - middle.y);
    }
    m_manager->cleanCustomerFromManager();
    // Requested after setMap(), because a background can change the floor's content size that is
    // passed here.
    AvatarNode* mascot = m_manager->requestAvatar(m_map.get(), &avatar, m_floor->getContentSize(), this);
    if (mascot) {
        mascot->showShadow(true);
        m_floor->addChild(mascot);
    }
    // Stored even when null, so that neither the manager nor this layer keeps pointing at an
    // earlier mascot.
    m_manager->setAvatar(mascot);
    m_avatar = mascot;
}

void HomeBaseLayer::setAvatarSkin() {
    if (m_manager) m_manager->setAvatarSkin();
}

// Icons run left to right at a fixed distance below the panel's top: on a panel 906 high, icon 0
// sits at (52, 842) and icon 2 at (212, 842).
engine::Vec2 HomeBaseLayer::caleIceIconPos(int i) const {
    const float height = m_floorPanel ? m_floorPanel->getContentSize().height : 0.0f;
    return engine::Vec2(float(i) * ICE_ICON_STEP + ICE_ICON_LEFT, height - ICE_ICON_BELOW_TOP);
}

// --- The header

void HomeBaseLayer::setShowExp() {
    if (m_header) m_header->setShowExp();
}

void HomeBaseLayer::setShowGold() {
    if (m_header) m_header->setShowGold();
}

void HomeBaseLayer::setShowTicket() {
    if (m_header) m_header->setShowTicket();
}

void HomeBaseLayer::setShowRank() {
    if (m_header) m_header->setShowRank();
}

void HomeBaseLayer::setShowName() {
    if (m_header) m_header->setShowName(UserData::getInstance()->getShopName());
}

void HomeBaseLayer::setShowHeader() {
    setShowExp();
    setShowGold();
    setShowTicket();
    setShowRank();
    setShowName();
}

// --- Banners

void HomeBaseLayer::initBanner() {
    m_banners.clear();
    const EventBannerMasterData* banners = EventBannerMasterData::getInstance();
    for (int i = 0; i < banners->size(); ++i) {
        const int type = banners->getData(i)->OPEN_TYPE;
        // Stores catalogue positions, not ids: rows with open types 0, 1, 3, 2 give the list {1,
        // 3}. m_bannerIndex points into this list and not into the catalogue.
        if (type == BANNER_OPEN_BROWSER || type == BANNER_OPEN_PAGE) m_banners.push_back(i);
    }
    m_bannerIndex = 0;
    schedule([this](float dt) { updateBanner(dt); }, BANNER_SECONDS, BANNER_KEY);
}

void HomeBaseLayer::updateBanner(float) {
    if (m_banners.empty()) return;
    // Wraps at the end: with three banners the index runs 0, 1, 2, 0.
    m_bannerIndex = m_bannerIndex + 1 < static_cast<int>(m_banners.size()) ? m_bannerIndex + 1 : 0;
}

void HomeBaseLayer::bannerScrollToPrevPage() {
    if (!m_bannerView) return;
    const int page = m_bannerView->getCurrentPageIndex();
    if (page >= 0) m_bannerView->scrollToPage(page - 1);
}

void HomeBaseLayer::bannerScrollToNextPage() {
    if (!m_bannerView) return;
    const int page = m_bannerView->getCurrentPageIndex();
    if (static_cast<int>(m_bannerView->getPages().size()) >= page) m_bannerView->scrollToPage(page + 1);
}

// Uses only a texture that is already in the cache and loads nothing, so 0 can mean that the
// picture has not arrived yet.
int HomeBaseLayer::setBannerFirstPage(engine::ui::Layout* layout, const std::string& key) {
    engine::Texture2D* texture = engine::Director::getInstance()->getTextureCache()->getTextureForKey(key);
    if (!layout || !texture) return 0;
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
    if (!sprite) return 0;
    sprite->setAnchorPoint(engine::Vec2::ZERO);
    sprite->setPosition(engine::Vec2::ZERO);
    layout->addChild(sprite);
    layout->setTouchEnabled(true);
    // The page reacts to touches but lets them through, so a view around it can still be dragged.
    layout->setSwallowTouches(false);
    return 1;
}

void HomeBaseLayer::showEventPage() {
    // The index only decides whether there is a banner to open; the row itself is fixed in
    // openEventBanner().
    if (m_bannerIndex >= 0 && m_bannerIndex < static_cast<int>(m_banners.size())) openEventBanner();
    GameManager* game = GameManager::getInstance();
    if (game->isTutorial() && game->getTutorialStep() == TUTORIAL_EVENT_BANNER) {
        game->recordTutorial(TUTORIAL_EVENT_PAGE);
        game->setTutorial(TUTORIAL_EVENT_PAGE);
    }
}

void HomeBaseLayer::openEventBanner() {
    const _EVENT_BANNER_MASTER_DATA_PARAM* row =
        EventBannerMasterData::getInstance()->getDataFromId(EVENT_BANNER_EVENT);
    // Server data: nothing but a page of the game's hosts or an http(s) address is opened.
    const std::string url = row ? WebPage::getOpenableUrl(row->URL) : std::string();
    // Covers a missing row as well as a refused address, so row can be used without a test from
    // here on.
    if (url.empty()) return;
    if (row->OPEN_TYPE == BANNER_OPEN_BROWSER) {
        if (engine::Application* application = engine::Application::getInstance()) application->openURL(url);
        return;
    }
    if (row->OPEN_TYPE != BANNER_OPEN_PAGE) return;
    InlineWebView* page = InlineWebView::create();
    if (!page) return;
    page->setTitleImage(EVENT_PAGE_TITLE, EVENT_PAGE_SHEET);
    page->setEventButtonEvent();
    page->setBackEvent([page](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        if (!WidgetUtil::onTouchParticleEffect(sender, type, WidgetUtil::TOUCH_PARTICLE_FILE, true)) return;
        SoundManager::PlaySE(SE_BUTTON_B, false);
        // Removing the page may destroy it together with this handler, so nothing captured is
        // touched afterwards; the tutorial step goes through the GameManager singleton.
        page->removeFromParent();
        GameManager* game = GameManager::getInstance();
        if (game->getTutorialStep() == TUTORIAL_EVENT_PAGE) game->setTutorial(TUTORIAL_EVENT_PAGE_CLOSED);
    });
    page->addWebView(url);
    addChild(page);
}

// --- Effects

void HomeBaseLayer::showParticle(const std::string& file) {
    const engine::Size& size = getContentSize();
    if (engine::ParticleSystemQuad* particle =
            centredParticle(file, engine::Vec2(size.width / 2, size.height / 2))) {
        // These bursts are fired and forgotten: no pointer is kept, so the particle has to remove
        // itself when it ends.
        particle->setAutoRemoveOnFinish(true);
        addChild(particle);
    }
}

void HomeBaseLayer::showCleanEffect() {
    for (const char* file : POPUP_PARTICLES)
        showParticle(file);
    SoundManager::PlaySE(SE_CLEAN, false);
    // The second sound follows half a second after the first. The callback captures nothing, so it
    // does not depend on the layer's state.
    scheduleOnce([](float) { SoundManager::PlaySE(SE_CLEAN_AFTER, false); }, CLEAN_SOUND_DELAY,
                 CLEAN_SOUND_KEY);
}

// Can be called with each new percent: a running sparkle is kept, not doubled, and falling below
// the mark removes it. With a mark of 90, 90 sparkles and 89 does not. Without the setting there
// are no sparkles at all.
void HomeBaseLayer::showCleanParticle(int percent) {
    const bool sparkling = SettingParamData::hasData(SETTING_CLEAN_HIGH) &&
                           percent >= SettingParamData::getValue(SETTING_CLEAN_HIGH);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    for (int i = 0; i < 2; ++i) {
        // A reference to the slot, so that assigning here updates the member. It must become null
        // after removal, or the next call would take the removed particle for a running one.
        engine::ParticleSystemQuad*& particle = m_cleanParticles[i];
        if (!sparkling) {
            if (particle) particle->removeFromParent();
            particle = nullptr;
        } else if (!particle && m_floorPanel) {
            particle = centredParticle(engine::printfText(CLEAN_PARTICLE_FORMAT, i + 1),
                                       engine::Vec2(visible.width / 2, visible.height / 2));
            if (particle) m_floorPanel->addChild(particle);
        }
    }
}

// Dust and overlay share two marks, but the overlay has no step for fair: 0 gives large dust and
// opacity 255, 50 medium and 150, 90 small and 0, 91 none and 0. Either half is skipped when its
// map or overlay node is absent.
void HomeBaseLayer::showDirt(int percent) {
    if (m_map) {
        m_map->changeFluffsSize(percent <= DIRT_WORST  ? FLUFF_LARGE
                                : percent <= DIRT_BAD  ? FLUFF_MEDIUM
                                : percent <= DIRT_FAIR ? FLUFF_SMALL
                                                       : FLUFF_NONE);
    }
    if (m_dirt)
        m_dirt->setOpacity(percent <= DIRT_WORST ? OVERLAY_WORST : percent <= DIRT_BAD ? OVERLAY_BAD : 0);
}
