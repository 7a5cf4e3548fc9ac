/*
 * Holds the flavour, ice and showcase pages in one multiplex layer, with a row of tabs and a white
 * cover above them. Tabs, swipes and the pages themselves ask for a page through changeStatus(),
 * which fades the cover in; once it is opaque, switchPage() swaps the page, marks the tab and
 * fades the cover out. m_currentPage holds the page last switched to and decides what a tab tap or
 * a swipe means. Leaving the screen hands the unfinished ice to the home layer.
 */
#include "production/IceFlowLayer.h"

#include <memory>
#include <new>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/menu/MenuItem.h"
#include "engine/render/Factory.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerMultiplex.h"
#include "engine/sprite/Sprite.h"
#include "home/HomeLayer.h"
#include "manager/SoundManager.h"
#include "production/FlavorMakeLayer.h"
#include "production/IceMakeLayer.h"
#include "production/ShowCaseLayer.h"
#include "ui/QORImage.h"
#include "ui/RadioMenu.h"
#include "ui/WidgetUtil.h"

namespace {

// Normal and selected frame of each page's tab (the last selected frame has no underscore before "on").
const std::string TAB_FRAMES[IceFlowLayer::PAGE_COUNT * 2] = {
    "show_case/MIX_tab1_off.png", "show_case/MIX_tab1_on.png",  "show_case/MIX_tab2_off.png",
    "show_case/MIX_tab2_on.png",  "show_case/MIX_tab3_off.png", "show_case/MIX_tab3on.png",
};

// Also turns down -1, the value of m_currentPage before a first page is chosen.
bool isPage(int page) {
    return page >= 0 && page < IceFlowLayer::PAGE_COUNT;
}

// A disabled tab shows its normal picture in grey and takes no touch.
void disableTab(engine::Node* tab) {
    auto* item = dynamic_cast<engine::MenuItemSprite*>(tab);
    if (!item) return;
    // The grey picture is made from the normal one and set before the item is disabled, so it is
    // there when the disabled state shows.
    if (auto* normal = dynamic_cast<engine::Sprite*>(item->getNormalImage()))
        item->setDisabledImage(QORImage::createGraySprite(normal));
    item->setEnabled(false);
}

}  // namespace

// Opens on the wanted page directly, without the cover's fade. init() has already switched to the
// flavour page, so page, m_currentPage and tab are all set again here to agree.
IceFlowLayer* IceFlowLayer::createWithStatus(int page) {
    IceFlowLayer* flow = engine::finishCreate(new (std::nothrow) IceFlowLayer(),
                                              [](IceFlowLayer* layer) { return layer->init(); });
    if (!flow) return nullptr;
    if (flow->m_multiplex) flow->m_multiplex->switchTo(page);
    flow->m_currentPage = page;
    if (engine::Layer* shown = flow->getLayer(page)) shown->setOpacity(255);
    flow->changeTab(page);
    return flow;
}

bool IceFlowLayer::init() {
    if (!HomeSubLayer::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    m_currentPage = -1;

    // m_pages keeps null for a page that could not be made, while the multiplex gets an empty
    // layer in its place. The null is what later disables the tab and what getLayer() returns.
    m_multiplex = engine::LayerMultiplex::create();
    if (m_multiplex) {
        if (FlavorMakeLayer* flavor = FlavorMakeLayer::create()) {
            flavor->setFlowLayer(this);
            flavor->initFlavorTank();
            m_pages[ICE_FLOW_FLAVOR] = flavor;
        }
        if (IceMakeLayer* ice = IceMakeLayer::createLayer()) {
            ice->setFlowLayer(this);
            m_pages[ICE_FLOW_ICE_MAKE] = ice;
        }
        if (ShowCaseLayer* showcase = ShowCaseLayer::create()) {
            showcase->setFlowLayer(this);
            m_pages[ICE_FLOW_SHOWCASE] = showcase;
        }
        // A page the game does not have keeps its place with an empty layer, so that every page number
        // still switches to its own page.
        for (engine::Layer* page : m_pages) {
            if (engine::Layer* shown = page ? page : engine::Layer::create()) m_multiplex->addLayer(shown);
        }
        m_multiplex->switchTo(ICE_FLOW_FLAVOR);
        addChild(m_multiplex);
    }

    // Needs m_pages filled, because it disables the tabs of missing pages.
    initTabControl();

    // Starts fully transparent and is added last, so that it lies over both the pages and the tabs
    // when it fades in.
    m_cover = engine::LayerColor::create(engine::Color4B(255, 255, 255, 0), visible.width, visible.height);
    if (m_cover) {
        m_cover->setAnchorPoint(engine::Vec2::ZERO);
        m_cover->setPosition(engine::Vec2::ZERO);
        addChild(m_cover);
    }
    WidgetUtil::setSwallowTouches(this);
    return true;
}

void IceFlowLayer::initTabControl() {
    // The position in this array is the tab's index, and the page number is used as that index for
    // setSelected() and as the child's tag. The order here, in TAB_FRAMES and of the page numbers
    // must therefore agree.
    const engine::MenuItem::ccMenuCallback callbacks[PAGE_COUNT] = {
        [this](engine::Ref* sender) { buttonFlavorMakeEvent(sender); },
        [this](engine::Ref* sender) { buttonIceMakeEvent(sender); },
        [this](engine::Ref* sender) { buttonShowcaseEvent(sender); },
    };
    m_tabControl = createRadioMenu(PAGE_COUNT, TAB_FRAMES, callbacks, 0);
    if (!m_tabControl) return;
    for (int page = 0; page < PAGE_COUNT; ++page) {
        if (!m_pages[page]) disableTab(m_tabControl->getChildByTag(page));
    }
    m_tabControl->setPosition(
        engine::Vec2(engine::Director::getInstance()->getVisibleSize().width * 0.5f, TAB_BAR_Y));
    addChild(m_tabControl);
}

RadioMenu* IceFlowLayer::createRadioMenu(int count, const std::string* frameNames,
                                         const engine::MenuItem::ccMenuCallback* callbacks, float spacing) {
    return WidgetUtil::createRadioMenu(count, TAB_SHEET, frameNames, callbacks, spacing);
}

// The save call gets 0 here and at a page change, and 1 when the screen is left.
void IceFlowLayer::onEnterTransitionDidFinish() {
    HomeSubLayer::onEnterTransitionDidFinish();
    saveToDataBase(0);
}

// The unfinished ice is handed over here, while the ice page still exists to give it.
void IceFlowLayer::onExit() {
    if (HomeLayer* home = getHome()) {
        home->subTopLayer();
        // The home keeps the unfinished ice until the screen opens again.
        if (auto* page = dynamic_cast<IceMakeLayer*>(m_pages[ICE_FLOW_ICE_MAKE]))
            home->setTempIceParam(page->getIceParam());
    }
    saveToDataBase(1);
    HomeSubLayer::onExit();
}

void IceFlowLayer::setIceParam(_USER_ICE_DATA_PARAM* ice) {
    if (auto* page = dynamic_cast<IceMakeLayer*>(m_pages[ICE_FLOW_ICE_MAKE])) page->setIceParam(ice);
}

// Null for a number out of range as well as for a missing page, whose empty layer is not given
// out. Callers have to test the result.
engine::Layer* IceFlowLayer::getLayer(int page) const {
    return isPage(page) ? m_pages[page] : nullptr;
}

// Starts the change and returns before it happens: the page and m_currentPage change in
// switchPage(), after the fade. The save is made right away. The layer to remove may be null.
void IceFlowLayer::changeStatus(int page, engine::Layer* remove) {
    if (m_cover) {
        // The layer to remove must still be there when the cover is white.
        if (remove) remove->retain();
        // Copies of the callback share this one holder, so the layer is released once, even if the
        // action is dropped before it runs. A shared_ptr built from a null pointer with a deleter
        // still calls the deleter, hence the test inside.
        std::shared_ptr<engine::Layer> held(remove, [](engine::Layer* layer) {
            if (layer) layer->release();
        });
        m_cover->runAction(engine::Sequence::create(
            engine::FadeIn::create(COVER_FADE_SECONDS),
            engine::CallFunc::create([this, page, held] { switchPage(page, held.get()); }), nullptr));
    }
    saveToDataBase(0);
}

void IceFlowLayer::switchPage(int page, engine::Layer* remove) {
    if (!m_multiplex) return;
    // Done while the cover is opaque, so the layer is not seen to vanish. The holder in
    // changeStatus() keeps the pointer valid up to this call.
    if (remove) remove->removeFromParentAndCleanup(true);
    m_multiplex->switchTo(page);
    m_currentPage = page;
    changeTab(page);
    if (m_cover) {
        m_cover->runAction(engine::Sequence::create(engine::FadeOut::create(COVER_FADE_SECONDS),
                                                    engine::CallFunc::create([] {}), nullptr));
    }
}

// The pages form a ring. With three pages a left swipe on page 2 gives 3 % 3 = 0, and a right
// swipe on page 0 gives (0 + 3 - 1) % 3 = 2; adding PAGE_COUNT keeps the value from going
// negative. Other directions do nothing.
void IceFlowLayer::checkSwipe(EventListenerGesture::SwipeDirection direction, engine::Layer* remove) {
    if (direction == EventListenerGesture::SWIPE_LEFT)
        changeStatus((m_currentPage + 1) % PAGE_COUNT, remove);
    else if (direction == EventListenerGesture::SWIPE_RIGHT)
        changeStatus((m_currentPage + PAGE_COUNT - 1) % PAGE_COUNT, remove);
}

// Marks the tab and leaves the page alone; both callers switch the multiplex themselves.
void IceFlowLayer::changeTab(int page) {
    if (m_tabControl && isPage(page)) m_tabControl->setSelected(page);
}

void IceFlowLayer::showTab(bool show) {
    if (m_tabControl) m_tabControl->setVisible(show);
}

void IceFlowLayer::enableTabControl(bool enable) {
    if (m_tabControl) m_tabControl->setEnabled(enable);
}

// A tap on the tab of the shown page ends here, without sound, fade or save.
void IceFlowLayer::tabEvent(int page) {
    if (page == m_currentPage) return;
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    changeStatus(page, nullptr);
}

void IceFlowLayer::buttonFlavorMakeEvent(engine::Ref*) {
    tabEvent(ICE_FLOW_FLAVOR);
}

void IceFlowLayer::buttonIceMakeEvent(engine::Ref*) {
    tabEvent(ICE_FLOW_ICE_MAKE);
}

void IceFlowLayer::buttonShowcaseEvent(engine::Ref*) {
    tabEvent(ICE_FLOW_SHOWCASE);
}
