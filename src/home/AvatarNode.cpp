/*
 * Dresses a layout-built figure in part pictures and carries each ice sale through its animations
 * until it is booked with the home screen. Creation loads one layout, whose right and left
 * drawings become two facings sharing a single timeline. Changing a part first puts its pictures
 * in the shared sprite frame cache, then points the named sprites of the facings at them. A sale
 * is marked pending together with its slot and buyer, and the timeline's last-frame callbacks lead
 * it to finishSale, which clears the mark before booking.
 */
#include "home/AvatarNode.h"

#include <new>
#include <vector>

#include "data/UserCleaningData.h"
#include "data/UserIceData.h"
#include "engine/base/BlendFunc.h"
#include "engine/base/PrintfText.h"
#include "engine/sprite/ParticleSystemQuad.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/studio/ActionTimeline.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "home/CharacterNode.h"
#include "home/HomeLayer.h"
#include "manager/GameManager.h"
#include "ui/ItemHelper.h"
#include "ui/QORImage.h"
#include "ui/WidgetUtil.h"

namespace {

constexpr const char* RIGHT_NODE = "avatar_R";
constexpr const char* LEFT_NODE = "avatar_L";
constexpr const char* PARTICLE_HOLDER = "Particle_avatar_dressup";
constexpr const char* SHADOW = "shadow";
constexpr const char* ACCESSORY_NODE = "acce_13";
constexpr const char* ACCESSORY_2_NODE = "acce_2_13";
constexpr const char* BODY_NODE = "body_16";
constexpr const char* BODY_2_NODE = "body_2_16";
// The remainder by this leaves the last four digits of a part id: 61005 gives 1005, which reaches
// SECOND_PICTURE_FROM, while 60012 gives 12, which does not.
constexpr int PART_PREFIX_DIVISOR = 10000;
constexpr int PART_FOLDER_STEP = 10;
// Measured in the figure's own units, so the body scale applies: at the default 0.5 the ice starts
// 90 parent units above the figure's origin.
constexpr float SOLD_ICE_HEIGHT = 180;

struct SlotParts {
    bool sheet;  // hair, tops and bottoms come as a sprite sheet, the others as single pictures
    // Sprite names in the layout with the suffix of the picture each one takes; two sprites may
    // share a picture, as both front hands do.
    std::vector<CharacterBaseNode::PartPicture> nodes;
};

// By slot 1-7; the first suffix names a single picture.
const SlotParts& slotParts(int slot) {
    // The empty entry at index 0 lets slot numbers index the table directly. There is no range
    // check here, so a slot has to pass checkItemId first.
    static const SlotParts SLOTS[] = {
        {false, {}},
        {false, {{"acce_13", "_acce"}, {"acce_2_13", "_acce"}}},
        {true, {{"hair_b_11", "_hair_b"}, {"hair_11", "_hair"}}},
        {false, {{"glass_14", "_glass"}}},
        {false, {{"other_15", "_other"}}},
        {false, {{"face_12", "_face"}}},
        {true,
         {{"arm_b_16", "_arm_b"},
          {"hand_b_16", "_hand_b"},
          {"body_16", "_body"},
          {"body_2_16", "_body_2"},
          {"arm_16", "_arm"},
          {"hand_16", "_hand"},
          {"hand_2_16", "_hand"}}},
        {true,
         {{"foot_b_17", "_foot_b"},
          {"leg_b_17", "_leg_b"},
          {"waist_17", "_waist"},
          {"foot_17", "_foot"},
          {"leg_17", "_leg"},
          {"waist_2_17", "_waist2"}}},
    };
    return SLOTS[slot];
}

// The folder is the id with its last digit set to zero: 61005 with "_body" gives
// "061000/061005_body". Frames are looked up in the cache under this same path, so the names
// inside a sheet must include the folder.
std::string partFile(int id, const char* suffix) {
    return engine::printfText("%06d/%06d%s", id / PART_FOLDER_STEP * PART_FOLDER_STEP, id, suffix);
}

// A single picture as a frame of its own name, read again each time the part is put on.
void addPictureFrame(const std::string& file) {
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName(file);
    QORImage::addFileToSpriteFrame(file.c_str());
}

// A name the drawing lacks is passed over, so layouts need not contain every optional node.
void setShown(engine::Node* root, const char* name, bool shown) {
    if (engine::Node* node = WidgetUtil::seekNodeByName(root, name)) node->setVisible(shown);
}

}  // namespace

AvatarNode* AvatarNode::create(const std::string& file) {
    auto* avatar = new (std::nothrow) AvatarNode();
    // The base init has to succeed before the layout is added as a child. On success the figure is
    // autoreleased, so a caller who wants to keep it must add it to a parent or retain it.
    if (avatar && avatar->init() && avatar->initWithFile(file)) {
        avatar->autorelease();
        return avatar;
    }
    delete avatar;
    return nullptr;
}

// Home and manager are set only after the figure is built, so nothing during loading may rely on
// them. Without a home a sale still plays but books nothing.
AvatarNode* AvatarNode::create(const std::string& file, HomeLayer* home, CharacterManager* manager) {
    AvatarNode* avatar = create(file);
    if (!avatar) return nullptr;
    avatar->m_home = home;
    avatar->m_manager = manager;
    avatar->scheduleUpdate();
    return avatar;
}

bool AvatarNode::initWithFile(const std::string& file) {
    engine::Node* root = engine::studio::LayoutLoader::createNode(file);
    if (!root) return false;
    addChild(root);
    // One timeline drives both drawings and is retained once per facing. It may be null; the
    // facings are then registered all the same and simply do not animate.
    engine::studio::ActionTimeline* timeline = runTimeline(file, root);
    if (engine::Node* right = WidgetUtil::seekNodeByName(root, RIGHT_NODE))
        setDirAnimation(DIR_FRONT_RIGHT, right, timeline);
    if (engine::Node* left = WidgetUtil::seekNodeByName(root, LEFT_NODE)) {
        // Only the right drawing is visible at first; changeDir swaps the visibility later.
        left->setVisible(false);
        setDirAnimation(DIR_FRONT_LEFT, left, timeline);
    }
    m_particleHolder = WidgetUtil::seekNodeByName(root, PARTICLE_HOLDER);
    m_dir = DIR_FRONT_RIGHT;
    // Plays on the facing in m_dir, so the facings and m_dir have to be set before this.
    changeAnimation(CHARA_ANIM_WAIT);
    setScale(m_bodyScale);
    return true;
}

bool AvatarNode::checkItemId(int slot, int id) {
    return slot >= SLOT_ACCESSORY && slot <= SLOT_BOTTOMS && id > 0 &&
           ItemHelper::checkAvatarPartsCategory(id) == slot;
}

// Wears one part without touching the stored record, so getAvatarData still returns the last whole
// record passed in. An id of the wrong slot, or a figure with no drawings, returns before the
// frame cache is changed.
void AvatarNode::changeSkin(int slot, int id) {
    if (!checkItemId(slot, id) || distinctDirNodes().empty()) return;
    const SlotParts& parts = slotParts(slot);
    const bool second = id % PART_PREFIX_DIVISOR >= SECOND_PICTURE_FROM;
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    const std::string sheet = partFile(id, "_Plist.plist");
    // Frames cached from this sheet are dropped before the part's pictures are loaded, and the
    // sprites are pointed at the new frames only after that.
    frames->removeSpriteFramesFromFile(sheet);
    if (parts.sheet)
        frames->addSpriteFramesWithFile(sheet, partFile(id, "_Plist.png"));
    else
        addPictureFrame(partFile(id, parts.nodes.front().suffix) + ".png");
    const std::string leftAccessory = partFile(id, "_acce_2") + ".png";
    // Only the left drawing uses this extra picture, so it is loaded just for a second-style
    // accessory on a figure that has a left facing.
    if (slot == SLOT_ACCESSORY && second && m_dirNodes[DIR_FRONT_LEFT]) addPictureFrame(leftAccessory);

    for (engine::Node* root : m_dirNodes) {
        if (!root) continue;
        for (const CharacterBaseNode::PartPicture& part : parts.nodes)
            setPartFrame(root, part.node, partFile(id, part.suffix) + ".png");
        if (slot == SLOT_ACCESSORY) {
            // This must follow the loop above, which has given both accessory sprites the plain
            // "_acce" picture. If the left picture is missing, that plain one stays.
            if (second && root == m_dirNodes[DIR_FRONT_LEFT])
                setPartFrame(root, ACCESSORY_2_NODE, leftAccessory);
            setShown(root, ACCESSORY_NODE, !second);
            setShown(root, ACCESSORY_2_NODE, second);
        } else if (slot == SLOT_TOPS) {
            // The two body sprites are alternatives: id 61005 would show the second and hide the
            // first, id 60012 the reverse.
            setShown(root, BODY_NODE, !second);
            setShown(root, BODY_2_NODE, second);
        }
    }
}

// A slot whose id in the record is zero or belongs to another slot keeps the picture it wears now.
void AvatarNode::changeSkin(const _USER_AVATAR_DATA_PARAM* avatar) {
    if (!avatar) return;
    m_avatar = *avatar;
    for (int slot = SLOT_ACCESSORY; slot <= SLOT_BOTTOMS; ++slot)
        changeSkin(slot, m_avatar.part[UserData::avatarWordOfSlot(slot)]);
}

void AvatarNode::showShadow(bool show) {
    for (engine::Node* root : distinctDirNodes())
        setShown(root, SHADOW, show);
}

// The buyer is fixed here, at the start, because the home may have moved on to another customer by
// the time the animations end.
void AvatarNode::sellIce(int slot) {
    finishSale();
    m_salePending = true;
    m_saleSlot = slot;
    setSaleBuyer(m_home ? m_home->getBuyCharacterNode() : nullptr);
    engine::studio::ActionTimeline* timeline = getDirTimeline(m_dir);
    if (!timeline || !timeline->IsAnimationInfoExists(getAnimationName(CHARA_ANIM_SELL)) ||
        !timeline->IsAnimationInfoExists(getAnimationName(CHARA_ANIM_CASHIER))) {
        // Without the animations to wait for, the sale is not held back.
        changeAnimation(CHARA_ANIM_WAIT);
        finishSale();
        return;
    }
    changeAnimation(CHARA_ANIM_SELL);
    // The first callback runs at the end of "sell" and installs the second, which runs at the end
    // of "cashier" and books the sale. Both animations are played without looping.
    timeline->setLastFrameCallFunc([this, timeline] {
        changeAnimation(CHARA_ANIM_CASHIER);
        timeline->setLastFrameCallFunc([this, timeline] {
            timeline->clearLastFrameCallFunc();
            changeAnimation(CHARA_ANIM_WAIT);
            finishSale();
        });
    });
}

// A sale still pending at this point is not booked; only the hold on its buyer is given up.
AvatarNode::~AvatarNode() {
    setSaleBuyer(nullptr);
}

void AvatarNode::setSaleBuyer(CharacterNode* buyer) {
    // Retaining the new buyer before releasing the old keeps the object alive when both are the
    // same customer.
    if (buyer) buyer->retain();
    if (m_saleBuyer) m_saleBuyer->release();
    m_saleBuyer = buyer;
}

void AvatarNode::finishSale() {
    if (!m_salePending) return;
    // Cleared before booking, so a second call, from a callback or from the next sellIce, finds
    // nothing pending and returns.
    m_salePending = false;
    if (!GameManager::getInstance()->isBackupRID() && m_home) {
        // The sale is priced by the customer it was made to, even when the next one has already stepped
        // up; one who has left the floor since pays the plain price.
        CharacterNode* current = m_home->getBuyCharacterNode();
        m_home->setBuyCharacterNode(m_saleBuyer && m_saleBuyer->getParent() ? m_saleBuyer : nullptr);
        sellIceProcess(m_saleSlot);
        // The swap lasts for this one booking. If A bought and B has since stepped up, the home
        // sees A during the call and B again afterwards.
        m_home->setBuyCharacterNode(current);
    }
    setSaleBuyer(nullptr);
}

// The ice is looked up when the sale is booked, not when it starts, so a slot with no ice by then
// produces no sale animation.
void AvatarNode::sellIceProcess(int slot) {
    const _USER_ICE_DATA_PARAM* ice = UserIceData::getInstance()->getDataFromSlot(slot);
    if (!ice || !m_home) return;
    engine::Node* node = createSoldIceNode(*ice);
    if (!node) return;
    m_home->setSellAnimation(node, convertToWorldSpace(engine::Vec2(0, SOLD_ICE_HEIGHT)), slot);
}

engine::Node* AvatarNode::createSoldIceNode(const _USER_ICE_DATA_PARAM& ice) {
    engine::Node* node = engine::studio::LayoutLoader::createNode(SOLD_ICE_FILE);
    if (!node) return nullptr;
    WidgetUtil::setTextNumber(
        WidgetUtil::seekWidget<engine::ui::Text>(node, "Text_gold"),
        UserCleaningData::getInstance()->getIceValue(ice.PRICE, CLEANING_PERCENT_CURRENT));
    WidgetUtil::setTextNumber(WidgetUtil::seekWidget<engine::ui::Text>(node, "Text_exp"), ice.EXP);
    return node;
}

void AvatarNode::playChangeSkinEffect() {
    if (!m_particleHolder) return;
    // Clearing the holder first keeps effects from piling up when parts are changed in quick
    // succession.
    m_particleHolder->removeAllChildren();
    engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create(DRESSUP_PARTICLE);
    if (!particle) return;
    particle->setPosition(engine::Vec2::ZERO);
    particle->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    particle->setBlendFunc(engine::BlendFunc::ALPHA_PREMULTIPLIED);
    particle->setAutoRemoveOnFinish(true);
    m_particleHolder->addChild(particle);
}

// Changes the animation only; the figure does not move from its place.
void AvatarNode::startWalk() {
    changeAnimation(CHARA_ANIM_WALK);
}
