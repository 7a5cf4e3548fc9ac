/*
 * Loads the header layout, keeps pointers to its widgets and fills them from the player's data.
 * The layout's root is a HeaderNode, made through the reader registered in init(); it resolves the
 * ticket button's handler by name and passes a finished touch up to the HeaderLayer that is its
 * parent. The setShow methods read the data singletons at the moment of the call and keep no copy,
 * so a changed figure appears after its setter runs again. The centre getters turn a widget's
 * place into world space for other screens.
 */
#include "ui/HeaderLayer.h"

#include <new>

#include "data/LevelUPEXPMasterData.h"
#include "data/UserData.h"
#include "data/UserSalesData.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "ui/WidgetUtil.h"

namespace {

constexpr double FULL_BAR_PERCENT = 100.0;
constexpr const char* CALLBACK_ADD_TICKET = "onTouchAddTicket";

}  // namespace

// The returned lambda holds a bare `this`, so it must not be called after the node is gone. Names
// other than the ticket button's get a null callback.
engine::ui::Widget::ccWidgetTouchCallback HeaderNode::onLocateTouchCallback(const std::string& name) {
    if (name == CALLBACK_ADD_TICKET) {
        return [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
            onTouchAddTicket(sender, type);
        };
    }
    return nullptr;
}

engine::ui::Widget::ccWidgetClickCallback HeaderNode::onLocateClickCallback(const std::string&) {
    return nullptr;
}

engine::ui::Widget::ccWidgetEventCallback HeaderNode::onLocateEventCallback(const std::string&) {
    return nullptr;
}

void HeaderNode::onTouchAddTicket(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    // The cast works because init() adds the loaded root directly to the layer. With a node in
    // between, the parent would not be a HeaderLayer and the button would do nothing.
    if (auto* header = dynamic_cast<HeaderLayer*>(getParent())) header->showAddTicketPopup();
}

HeaderLayer* HeaderLayer::createLayer() {
    auto* layer = new (std::nothrow) HeaderLayer;
    if (!layer) return nullptr;
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    // The new layer holds one reference, which goes to the autorelease pool here; the caller has
    // to add the layer to a parent or retain it to keep it.
    layer->autorelease();
    return layer;
}

bool HeaderLayer::init() {
    if (!engine::Layer::init()) return false;
    // Registered before the load, so that the loader can find the reader by its name when it meets
    // the custom root.
    engine::studio::ReaderRegistry::registerType(READER_NAME, &HeaderNodeReader::getInstance);
    if (engine::Node* root = engine::studio::LayoutLoader::createNode(LAYOUT_FILE)) {
        m_layout = root;
        m_expBar = WidgetUtil::seekWidget<engine::ui::LoadingBar>(root, "LoadingBar_exp");
        m_goldText = WidgetUtil::seekWidget<engine::ui::Text>(root, "Text_gold");
        m_ticketText = WidgetUtil::seekWidget<engine::ui::Text>(root, "Text_ticket");
        m_shopNameText = WidgetUtil::seekWidget<engine::ui::Text>(root, "Text_shopname");
        m_rankText = WidgetUtil::seekWidget<engine::ui::Text>(root, "Text_rank");
        addChild(root);
    }
    initUserData();
    return true;
}

void HeaderLayer::initUserData() {
    setShowName(UserData::getInstance()->getShopName());
    setShowExp();
    setShowGold();
    setShowTicket();
    setShowRank();
}

void HeaderLayer::setShowName(const char* name) {
    if (m_shopNameText) m_shopNameText->setString(name ? name : "");
}

void HeaderLayer::setShowGold() {
    showGold(m_goldText);
}

void HeaderLayer::setShowTicket() {
    showTickets(m_ticketText);
}

void HeaderLayer::showGold(engine::ui::Text* text) {
    // Both terms are widened before the addition, so the sum is made in long.
    WidgetUtil::setTextNumber(text, long(UserData::getInstance()->getUserData()->GOLD) +
                                        long(UserSalesData::getInstance()->getSales()));
}

void HeaderLayer::showTickets(engine::ui::Text* text) {
    WidgetUtil::setTextNumber(text, long(UserData::getInstance()->getUserData()->COIN));
}

void HeaderLayer::setShowRank() {
    if (m_rankText) WidgetUtil::setTextNumber(m_rankText, UserData::getInstance()->getUserData()->LEVEL);
}

void HeaderLayer::setShowExp() {
    const _USER_STATUS_DATA_PARAM* status = UserData::getInstance()->getUserData();
    if (!m_expBar || !status) return;
    const LevelUPEXPMasterData* levels = LevelUPEXPMasterData::getInstance();
    // EXP in the level table is a running total: the bar starts at this level's total and is full
    // at the next one's. With totals 100 and 300, a player with 150 gets (150 - 100) / 200 * 100 =
    // 25 percent.
    const _LEVELUP_EXP_MASTER_DATA_PARAM* current = levels->getDataFromLevel(status->LEVEL);
    const _LEVELUP_EXP_MASTER_DATA_PARAM* next = levels->getDataFromLevel(status->LEVEL + 1);
    if (!current || !next) return;  // the top level keeps the bar as it is
    const double from = current->EXP;
    const double span = double(next->EXP) - from;
    // Guards the division below against two levels with the same total.
    if (span <= 0) return;
    double percent = (double(status->EXP) - from) / span * FULL_BAR_PERCENT;
    if (percent > FULL_BAR_PERCENT) percent = FULL_BAR_PERCENT;
    m_expBar->setPercent(float(percent));
}

// The widget's position is that of its anchor, so the way from the anchor to the middle is added.
// For a width of 200, anchor x 0 adds 100, 0.5 adds nothing and 1 takes 100 away. The size is
// added unscaled, after the change to world space.
engine::Vec2 HeaderLayer::worldCenterOf(const engine::Node* widget) const {
    if (!widget || !m_layout) return engine::Vec2::ZERO;
    const engine::Node* parent = widget->getParent();
    engine::Vec2 corner = parent ? parent->convertToWorldSpace(widget->getPosition()) : widget->getPosition();
    const engine::Size& size = widget->getContentSize();
    const engine::Vec2& anchor = widget->getAnchorPoint();
    corner.x += size.width / 2 - size.width * anchor.x;
    corner.y += size.height / 2 - size.height * anchor.y;
    return corner;
}

engine::Vec2 HeaderLayer::getExpCenter() const {
    return worldCenterOf(m_expBar);
}

engine::Vec2 HeaderLayer::getGoldCenter() const {
    return worldCenterOf(m_goldText);
}

void HeaderLayer::showAddTicketPopup() {
    // The ticket shop, which opens over the shop-floor view above the header, is not part of the library
    // yet, so nothing is shown.
}
