/*
 * Shows one showcase tile in the state given by its kind and passes its touches to the screen.
 * initSlot stores the record, slot and kind and then runs the matching init method, which sets the
 * visibility of the shared pictures; the kinds that carry an ice go through dressIce for price,
 * picture and count. changeSlotType is the narrower way in for later changes and can clear the
 * record itself. onSelectedEvent reads the stored kind again at touch time, so a change of kind
 * needs no new listener.
 */
#include "production/ShowCaseIceSlot.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "data/FriendIceData.h"
#include "data/UserIceData.h"
#include "data/UserIceDataParam.h"
#include "data/UserIceStockData.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/PrintfText.h"
#include "engine/render/Factory.h"
#include "engine/sprite/ParticleSystemQuad.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Text.h"
#include "production/IceMakeHelper.h"
#include "production/ShowCaseLayer.h"
#include "ui/WidgetUtil.h"

namespace {

// Marks the blink among the sprite's actions, so that it alone can be stopped.
constexpr int BLINK_TAG = 0x5107;
constexpr float BLINK_SECONDS = 1.0f;
constexpr float COUNT_SHIFT_X = 18.0f;
constexpr float COUNT_FONT_SIZE = 16.0f;

// Takes null, so a layout without one of the pictures simply goes without it.
void show(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

}  // namespace

ShowCaseIceSlot* ShowCaseIceSlot::create() {
    return engine::finishCreate(new (std::nothrow) ShowCaseIceSlot,
                                [](ShowCaseIceSlot* slot) { return slot->init(); });
}

bool ShowCaseIceSlot::init() {
    if (!IceStockAdapter::init()) return false;
    if (m_panelIce) m_panelIce->setScale(SLOT_ICE_SCALE);
    if (m_spriteIceDisable) m_spriteIceDisable->setBlendFunc(engine::BlendFunc::ALPHA_PREMULTIPLIED);
    if (m_panelBase) {
        // Bound once for the tile's lifetime; what a touch does is decided later from m_kind.
        m_panelBase->addTouchEventListener(
            [this](engine::Ref* sender, TouchEventType type) { onSelectedEvent(sender, type); });
    }
    m_kind = 0;
    m_slot = 0;
    m_slotIce = nullptr;
    return true;
}

void ShowCaseIceSlot::initSlot(_USER_ICE_DATA_PARAM* ice, int slot, int kind) {
    // Stored before the switch because the init methods read m_slotIce. A kind without a case
    // still changes the fields and the name but leaves the pictures alone.
    m_slotIce = ice;
    m_slot = slot;
    m_kind = kind;
    // A tile is found by its slot, as a host script drops on it.
    setName(engine::printfText("Slot_%d", slot));
    switch (kind) {
        case SHOWCASE_EMPTY:
            initEmptySlot();
            break;
        case SHOWCASE_ON_SALE:
            initSellSlot();
            break;
        case SHOWCASE_SOLD_OUT:
            initSoldoutSlot();
            break;
        case SHOWCASE_UNLOCKABLE:
            initCanUnlockSlot();
            break;
        case SHOWCASE_LOCKED:
            initLockedSlot();
            break;
        case SHOWCASE_FRIEND_EMPTY:
            initEmptyFriendSlot();
            break;
        case SHOWCASE_FRIEND_ON_SALE:
            initSellFriendSlot();
            break;
        default:
            break;
    }
}

// Accepts three kinds and ignores the rest without touching the tile. Emptying and selling need a
// record, while an unlockable tile may come with null. Emptying writes into the caller's record,
// so its ID, price and number become 0 for everyone who holds that pointer; the pointer itself
// stays valid.
void ShowCaseIceSlot::changeSlotType(_USER_ICE_DATA_PARAM* ice, int slot, int kind) {
    if (kind == SHOWCASE_EMPTY && ice) {
        // The placement arrays stay with their table; only the fields are cleared.
        _USER_ICE_DATA_PARAM emptied{};
        emptied.flavor = ice->flavor;
        emptied.topping = ice->topping;
        *ice = emptied;
        initSlot(ice, slot, kind);
    } else if (kind == SHOWCASE_ON_SALE && ice) {
        initSlot(ice, slot, kind);
    } else if (kind == SHOWCASE_UNLOCKABLE) {
        initSlot(ice, slot, kind);
    }
}

engine::Rect ShowCaseIceSlot::getSlotArea() const {
    // The box is in the coordinates of the panel's parent, so its origin is not zero in general;
    // ShowCaseControlLayer reads only the size.
    if (m_panelBase) return m_panelBase->getBoundingBox();
    return getBoundingBox();
}

void ShowCaseIceSlot::setTouch(bool on) {
    if (m_panelBase) m_panelBase->setTouchEnabled(on);
}

void ShowCaseIceSlot::blink(bool on) {
    if (!m_spriteIceDisable) return;
    // The running blink goes first, otherwise a second call would stack another on top. It may
    // stop in mid-fade, hence the full opacity set next.
    m_spriteIceDisable->stopActionByTag(BLINK_TAG);
    m_spriteIceDisable->setOpacity(255);
    if (!on) return;
    // One cycle takes two seconds: one to fade out, one to fade in.
    engine::Action* action = engine::RepeatForever::create(engine::Sequence::create(
        engine::FadeOut::create(BLINK_SECONDS), engine::FadeIn::create(BLINK_SECONDS), nullptr));
    if (!action) return;
    action->setTag(BLINK_TAG);
    m_spriteIceDisable->runAction(action);
}

// Removes the drawn ice but only hides the count, which dressIce fills and shows again.
void ShowCaseIceSlot::clearIce() {
    if (m_panelIce) m_panelIce->removeAllChildren();
    show(m_nodeNumber, false);
}

void ShowCaseIceSlot::initEmptySlot() {
    setTouch(true);
    show(m_spriteIceDisable, true);
    // Blinking sets an empty tile apart from the unlockable, locked and friend's empty ones, which
    // show the same picture steadily.
    blink(true);
    show(m_spriteAddIceCase, false);
    show(m_spriteTextarea, true);
    show(m_textStatus, false);
    clearIce();
}

void ShowCaseIceSlot::initSellSlot() {
    setTouch(true);
    dressIce(false, true);
}

void ShowCaseIceSlot::initSoldoutSlot() {
    setTouch(true);
    dressIce(false, false);
    // Must follow dressIce, which hides this picture for every ice it dresses.
    show(m_spriteSoldout, true);
}

void ShowCaseIceSlot::initCanUnlockSlot() {
    setTouch(true);
    show(m_spriteIceDisable, true);
    blink(false);
    // This picture and the enabled touch are what tell an unlockable tile from a locked one; both
    // show the lock.
    show(m_spriteAddIceCase, true);
    show(m_spriteTextarea, false);
    show(m_spriteLocked, true);
    show(m_spriteSoldout, false);
    clearIce();
}

void ShowCaseIceSlot::initLockedSlot() {
    setTouch(false);
    show(m_spriteIceDisable, true);
    blink(false);
    show(m_spriteAddIceCase, false);
    show(m_spriteTextarea, false);
    show(m_spriteLocked, true);
    show(m_spriteSoldout, false);
    clearIce();
}

void ShowCaseIceSlot::initEmptyFriendSlot() {
    setTouch(false);
    show(m_spriteIceDisable, true);
    blink(false);
    show(m_spriteAddIceCase, false);
    show(m_spriteTextarea, false);
    clearIce();
}

void ShowCaseIceSlot::initSellFriendSlot() {
    setTouch(false);
    dressIce(true, true);
}

// Common dressing for tiles on sale and sold out, the player's or a friend's. It resets the
// pictures left by an earlier kind, so callers add their own differences afterwards. Without a
// record the price and count read 0 and the ice panel is left as it is.
void ShowCaseIceSlot::dressIce(bool friendIce, bool withCount) {
    blink(false);
    show(m_spriteIceDisable, false);
    show(m_spriteTextarea, true);
    show(m_spriteLocked, false);
    show(m_spriteSoldout, false);
    if (m_textStatus) {
        m_textStatus->setVisible(true);
        m_textStatus->setString(engine::printfText("%d", m_slotIce ? m_slotIce->PRICE : 0));
    }
    if (m_slotIce && m_panelIce) {
        // A friend's ice is drawn with its own showcase's places; no drawing reads past the record's arrays.
        const UserIceDataBase& table =
            friendIce ? static_cast<const UserIceDataBase&>(*FriendIceData::getInstance())
                      : *UserIceData::getInstance();
        // The player's own ice takes its counts from the stock data instead of this table, but the
        // limits below still come from the table, whose arrays are the ones being read.
        int flavors = table.getFlavorSlotNum(), toppings = table.getToppingSlotNum();
        if (!friendIce) {
            const UserIceStockData* stock = UserIceStockData::getInstance();
            flavors = stock->getFlavorSlotNum();
            toppings = stock->getToppingSlotNum();
        }
        // With 5 flavour places in stock and a table maximum of 3, 3 are drawn; with 2 in stock, 2
        // are.
        flavors = std::min(flavors, table.getFlavorSlotNumMax());
        toppings = std::min(toppings, table.getToppingSlotNumMax());
        IceMakeHelper::clearEmptyFlag(m_slotIce, flavors, toppings);
        IceMakeHelper::showIcePanel(m_panelIce, m_slotIce, flavors, toppings, ICE_OFFSET_Y, PROBE_HEIGHT);
    }
    if (!m_nodeNumber) return;
    // A sold-out tile leaves here with its number hidden and the timeline not started.
    if (!withCount) {
        m_nodeNumber->setVisible(false);
        return;
    }
    if (auto* count = WidgetUtil::seekWidget<engine::ui::Text>(m_nodeNumber, "mix_num_txt")) {
        count->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_RIGHT);
        count->setPositionX(count->getPositionX() + COUNT_SHIFT_X);
        count->setFontSize(COUNT_FONT_SIZE);
        count->setString(engine::printfText("%d", m_slotIce ? m_slotIce->NUM : 0));
    }
    m_nodeNumber->setVisible(true);
    WidgetUtil::playTimeline(m_nodeNumber, NUMBER_TIMELINE);
}

void ShowCaseIceSlot::playEffect() {
    if (!m_particleGood) return;
    // Clears a particle still running from an earlier call, so quick repeats do not pile up.
    m_particleGood->removeAllChildren();
    m_particleGood->setVisible(true);
    engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create(GOOD_PARTICLE);
    if (!particle) return;
    particle->setPosition(engine::Vec2::ZERO);
    particle->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    particle->setBlendFunc(engine::BlendFunc::ALPHA_PREMULTIPLIED);
    // The particle removes itself at its end; the node stays visible but empty, ready for the next
    // call.
    particle->setAutoRemoveOnFinish(true);
    m_particleGood->addChild(particle);
}

void ShowCaseIceSlot::onSelectedEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    // Acts only on the end of a touch, and only once a screen is set.
    if (!WidgetUtil::isTouchEnded(sender, type) || !m_showCase) return;
    switch (m_kind) {
        case SHOWCASE_EMPTY:
            m_showCase->selectdEmptySlot(m_slot, m_kind, m_slotIce);
            break;
        case SHOWCASE_ON_SALE:
            m_showCase->selectdSellSlot(m_slot, m_kind, m_slotIce);
            break;
        case SHOWCASE_SOLD_OUT:
            m_showCase->selectdSoldoutSlot(m_slot, m_kind, m_slotIce);
            break;
        case SHOWCASE_UNLOCKABLE:
            m_showCase->selectdCanUnlockSlot(m_slot, m_kind, m_slotIce);
            break;
        case SHOWCASE_LOCKED:
            m_showCase->selectdLockedSlot(m_slot, m_kind, m_slotIce);
            break;
        // The two friend kinds end here, so a friend's tile never calls the screen even if its
        // touch were enabled.
        default:
            break;
    }
}
