// The floor figures from their layouts in assets/game: facings and mirroring, the animations by name,
// the customer's and the mascot's pictures, the brand character's walk along the edge of the map, and
// the mascot's sale at the end of its animations.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/UserSalesData.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/studio/ActionTimeline.h"
#include "home/SpecialCharacterNode.h"
#include "manager/GameManager.h"
#include "tests/game/support/ShopFloorFixture.h"
#include "ui/WidgetUtil.h"

namespace {

using namespace shopfloor;
using engine::Vec2;

// The frame ranges of the fixtures' timelines, in the order of the animation ids.
const std::pair<int, int> ANIMATION_FRAMES[CHARA_ANIM_COUNT] = {
    {0, 30},    {31, 60},   {61, 90},   {91, 120},  {121, 150}, {151, 180},
    {181, 200}, {201, 220}, {221, 250}, {251, 280}, {281, 310},
};

// Cuts the coordinates down to whole tiles, so it suits messages about positions on the grid but
// would print 3.9 as 3.
std::string tile(const Vec2& v) {
    return "(" + std::to_string(int(v.x)) + ", " + std::to_string(int(v.y)) + ")";
}

// Callers have to check the result for null before using it, as shows() does.
engine::Sprite* sprite(engine::Node* root, const std::string& name) {
    return WidgetUtil::seekWidget<engine::Sprite>(root, name);
}

// Whether the sprite shows the cached frame of that name.
bool shows(engine::Node* root, const std::string& node, const std::string& frame) {
    // Frames of one sheet share a texture, so the rectangle has to match too. A missing sprite or
    // a frame that was never cached gives false instead of a crash.
    engine::Sprite* part = sprite(root, node);
    engine::SpriteFrame* cached = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    return part && cached && part->getTexture() == cached->getTexture() &&
           part->getTextureRect().equals(cached->getRect());
}

class FloorFiguresTest : public ShopFloorFixture {
protected:
    void SetUp() override {
        ShopFloorFixture::SetUp();
        // Fixes the sequence of the drand48 family, so that a figure's random choices repeat from
        // run to run.
        srand48(3142);
        setSetting(SETTING_WANTED_FLAVOR_PERCENT, 0);
    }

    // A customer as the manager makes it, standing still on the floor.
    CharacterNode* standingCustomer() {
        CharacterNode* customer = manager->requestCostomer(CharacterManager::MODE_CUSTOMER, map.get(), home);
        EXPECT_NE(customer, nullptr) << "the customer should be built from Customers.csb and Customers_b.csb";
        if (!customer) return nullptr;
        // A customer may arrive with actions already running; left alone they could turn or move
        // it while a test sets its facing and animation.
        customer->stopAllActions();
        floor->addChild(customer);
        return customer;
    }

    // The tiles a brand character stands on while it paces for `seconds`.
    std::set<std::pair<int, int>> pace(SpecialCharacterNode* character, double seconds) {
        // A set keeps each tile once and drops the order of the visits, so it can prove where the
        // character went but not in which direction.
        std::set<std::pair<int, int>> visited;
        // The callback always returns false, so playUntil() never stops early and the full time is
        // played while the tiles are gathered.
        playUntil(seconds, [&] {
            const Vec2 at = map->convertDrawPosToTile(character->getPosition());
            visited.insert({int(at.x), int(at.y)});
            return false;
        });
        return visited;
    }
};

// Facings 1 and 2 share the front drawing, 3 and 4 the back one. The front is drawn facing right
// and the back facing left, so the two facings that need the other side, 2 and 3, are made by
// mirroring.
TEST_F(FloorFiguresTest, AStepFacesTheFigureAndMirrorsFacingsTwoAndThree) {
    openFloor();
    stock({{0, 501, 5, 100, 1, PLAIN_FLAVOR}});
    CharacterNode* customer = standingCustomer();
    ASSERT_NE(customer, nullptr);
    engine::Node* front = customer->getDirNode(CharacterBaseNode::DIR_FRONT_RIGHT);
    engine::Node* back = customer->getDirNode(CharacterBaseNode::DIR_BACK_LEFT);
    ASSERT_NE(front, back) << "the customer should have a front and a back drawing";
    EXPECT_EQ(customer->getDirNode(CharacterBaseNode::DIR_FRONT_LEFT), front);
    EXPECT_EQ(customer->getDirNode(CharacterBaseNode::DIR_BACK_RIGHT), back);

    struct Case {
        Vec2 to;
        int dir;
        bool mirrored;
        Vec2 speed;
    };
    // The speeds follow the slanted map: one tile along x is 40 px right and 20 px down on screen,
    // one along y is 40 px left and 20 px down. That gives the 2 to 1 ratio of the expected
    // values, such as (2/3, -1/3) for (3, 4) to (4, 4).
    const Vec2 from(3, 4);
    // The last four steps are the unusual ones: two that change both coordinates in opposite
    // directions, one of more than a tile, and one of 0.9 tile. That last one gets facing 3, where
    // the full step to (4, 4) gets 1.
    const Case cases[] = {
        {{4, 4}, 1, false, {2.0f / 3, -1.0f / 3}}, {{3, 5}, 2, true, {-2.0f / 3, -1.0f / 3}},
        {{3, 3}, 3, true, {2.0f / 3, 1.0f / 3}},   {{2, 4}, 4, false, {-2.0f / 3, 1.0f / 3}},
        {{4, 3}, 3, true, {2.0f / 3, 1.0f / 3}},   {{2, 5}, 4, false, {-2.0f / 3, 1.0f / 3}},
        {{5, 5}, 1, false, {2.0f / 3, -1.0f / 3}}, {{3.9f, 4}, 3, true, {2.0f / 3, 1.0f / 3}},
    };
    for (const Case& c : cases) {
        // calcSpeed() does more than compute: it also turns the figure, and the checks on facing,
        // scale and drawings below read what it left behind.
        const Vec2 speed = customer->calcSpeed(from, c.to);
        // The target is printed with its decimals, since tile() would make (3.9, 4) look like a
        // step on the spot.
        const std::string step =
            tile(from) + " to (" + std::to_string(c.to.x) + ", " + std::to_string(c.to.y) + ")";
        EXPECT_EQ(customer->getDir(), c.dir) << "a step " << step << " faces " << c.dir;
        EXPECT_EQ(customer->getScaleX() < 0, c.mirrored)
            << "a step " << step << (c.mirrored ? " mirrors" : " does not mirror");
        EXPECT_FLOAT_EQ(customer->getScaleY(), customer->getBodyScale()) << step;
        // Mirroring is a negative x scale, so the size is compared without its sign and the flip
        // must not change it.
        EXPECT_FLOAT_EQ(std::abs(customer->getScaleX()), customer->getBodyScale()) << step;
        const bool backView = c.dir >= CharacterBaseNode::DIR_BACK_RIGHT;
        EXPECT_EQ(front->isVisible(), !backView)
            << "a step " << step << " shows the " << (backView ? "back" : "front");
        EXPECT_EQ(back->isVisible(), backView) << step;
        EXPECT_FLOAT_EQ(speed.x, c.speed.x) << step;
        EXPECT_FLOAT_EQ(speed.y, c.speed.y) << step;
    }

    // Gives the figure a known facing first; the loop above ended on facing 3, with the front
    // drawing hidden.
    customer->changeDir(CharacterBaseNode::DIR_FRONT_RIGHT);
    customer->changeDir(0);
    EXPECT_EQ(customer->getDir(), CharacterBaseNode::DIR_FRONT_RIGHT)
        << "a tile facing of 0 keeps the figure as it was instead of hiding every drawing";
    EXPECT_TRUE(front->isVisible());
}

TEST_F(FloorFiguresTest, AnimationsPlayTheirNamedRangesAndTheFacingReplaysThem) {
    openFloor();
    stock({{0, 501, 5, 100, 1, PLAIN_FLAVOR}});
    CharacterNode* customer = standingCustomer();
    ASSERT_NE(customer, nullptr);
    engine::studio::ActionTimeline* front = customer->getDirTimeline(CharacterBaseNode::DIR_FRONT_RIGHT);
    engine::studio::ActionTimeline* back = customer->getDirTimeline(CharacterBaseNode::DIR_BACK_LEFT);
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    // The ids run from 0 without gaps and index ANIMATION_FRAMES directly, so a new animation
    // needs its range in the same place in that table.
    for (int id = 0; id < CHARA_ANIM_COUNT; ++id) {
        const char* name = CharacterBaseNode::getAnimationName(id);
        customer->changeAnimation(id);
        EXPECT_EQ(customer->getAnimationId(), id);
        EXPECT_EQ(front->getStartFrame(), ANIMATION_FRAMES[id].first)
            << "\"" << name << "\" starts where the layout says";
        EXPECT_EQ(front->getEndFrame(), ANIMATION_FRAMES[id].second)
            << "\"" << name << "\" ends where the layout says";
        // The longest range spans 30 frames, so after this wait a looping animation has started
        // over and one that plays once has stopped.
        tick(2.0);  // past the end of every range
        const bool once = id == CHARA_ANIM_CASHIER || id == CHARA_ANIM_SELL || id == CHARA_ANIM_TUMBLE ||
                          id == CHARA_ANIM_SURPRISE;
        EXPECT_EQ(front->isPlaying(), !once) << "\"" << name << "\" " << (once ? "plays once" : "loops");
        // Only the animations that play once have a known frame at this point; a loop may be
        // anywhere in its range.
        if (once) {
            EXPECT_EQ(front->getCurrentFrame(), ANIMATION_FRAMES[id].second)
                << name << " stops on its last frame";
        }
    }

    // The animation is chosen before the turn, so the back drawing's timeline can only have this
    // range if changeDir() started it there. It is a looping one, hence still playing.
    customer->changeAnimation(CHARA_ANIM_SIT_EAT);
    customer->changeDir(CharacterBaseNode::DIR_BACK_LEFT);
    EXPECT_EQ(back->getStartFrame(), ANIMATION_FRAMES[CHARA_ANIM_SIT_EAT].first)
        << "turning to the back replays the current animation on the back drawing";
    EXPECT_TRUE(back->isPlaying());
}

TEST_F(FloorFiguresTest, ACustomersPicturesComeFromItsFrontAndBackSheets) {
    constexpr int NPC = 1001;
    // Each pair is the node's name in the plain figure's layout and the ending of the picture's
    // name in the customer's sheet. The two can differ, as with hair_d2 and hair_b2, so neither
    // can be worked out from the other.
    const std::vector<std::pair<std::string, std::string>> front = {
        {"1000_hair_d2", "_f_hair_b2"}, {"1000_body", "_f_body"}, {"1000_hand_2", "_f_hand"}};
    const std::vector<std::pair<std::string, std::string>> back = {{"1000_b_hairb", "_b_hairb"},
                                                                   {"1000_b_ice", "_b_ice"}};
    std::vector<std::string> frontFrames;
    for (const auto& part : front)
        frontFrames.push_back("1001/1001" + part.second + ".png");
    writeSheet("1001/1001_Plist.plist", "1001/1001_Plist.png", frontFrames);
    // The back sheet holds the hair only. The ice picture is left out on purpose, to see what
    // happens to a part the sheet does not have.
    writeSheet("1001_b/1001_b_Plist.plist", "1001_b/1001_b_Plist.png", {"1001_b/1001_b_hairb.png"});
    // Sheets and customer list are in place before the customer is requested, because its pictures
    // are chosen while it is being made. With this one row loaded, the request has to return NPC
    // 1001.
    loadCustomers({{NPC, "1,1.0,0.8,1.0,1.0"}});
    stock({{0, 501, 5, 100, 1, PLAIN_FLAVOR}});
    openFloor();

    CharacterNode* customer = standingCustomer();
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(customer->getNpcId(), NPC);
    engine::Node* frontView = customer->getDirNode(CharacterBaseNode::DIR_FRONT_RIGHT);
    engine::Node* backView = customer->getDirNode(CharacterBaseNode::DIR_BACK_LEFT);
    for (const auto& part : front)
        EXPECT_TRUE(shows(frontView, part.first, "1001/1001" + part.second + ".png"))
            << part.first << " should show the customer's own front picture";
    EXPECT_TRUE(shows(backView, "1000_b_hairb", "1001_b/1001_b_hairb.png"))
        << "the back takes the back sheet";
    ASSERT_NE(sprite(backView, "1000_b_ice"), nullptr);
    // The plain figure has no texture on this sprite in the test layouts, so a null texture means
    // that dressing left it alone.
    EXPECT_EQ(sprite(backView, "1000_b_ice")->getTexture(), nullptr)
        << "a part whose frame the sheet lacks keeps the plain figure's picture";
    EXPECT_FLOAT_EQ(customer->getBodyScale(), 0.5f) << "the NPC's body scale 1.0 halved";
}

// Unlike the customer, the mascot has two separate drawings, one for each front facing, so every
// change of skin has to be made on both, including the one that is hidden at the time.
TEST_F(FloorFiguresTest, TheMascotWearsPartsOfTheirSlotOnly) {
    // The folder need not be the part's own id: 110001 lies in 110000 and 140002 in 140000, while
    // 161500 lies in a folder of its own name.
    writeSheet("110000/110001_Plist.plist", "110000/110001_Plist.png",
               {"110000/110001_hair_b.png", "110000/110001_hair.png"});
    writeSheet("161500/161500_Plist.plist", "161500/161500_Plist.png",
               {"161500/161500_body.png", "161500/161500_body_2.png"});
    writeSheet("160500/160500_Plist.plist", "160500/160500_Plist.png",
               {"160500/160500_body.png", "160500/160500_body_2.png"});
    // Glasses and accessories come as single pictures, not as frames of a sheet, so this covers a
    // second way of loading.
    writePicture("140000/140002_glass.png");
    writePicture("131500/131500_acce.png");
    writePicture("131500/131500_acce_2.png");
    AvatarNode* avatar = AvatarNode::create(AvatarNode::LAYOUT_FILE);
    ASSERT_NE(avatar, nullptr);
    main->addChild(avatar);
    engine::Node* right = avatar->getDirNode(CharacterBaseNode::DIR_FRONT_RIGHT);
    engine::Node* left = avatar->getDirNode(CharacterBaseNode::DIR_FRONT_LEFT);
    ASSERT_TRUE(right && left) << "avatar.csb should hold avatar_R and avatar_L";
    EXPECT_TRUE(right->isVisible());
    EXPECT_FALSE(left->isVisible()) << "the left facing starts hidden";

    struct Case {
        const char* name;
        int slot;
        int id;
        std::vector<std::pair<std::string, std::string>> shown;  // node, frame on both facings
        // Nodes that must be shown or hidden after the change. A part with two variants switches
        // between two nodes, and a picture may be set on a node that stays hidden.
        std::vector<std::string> visible, hidden;
    };
    const Case cases[] = {
        {"hair from its sheet",
         AvatarNode::SLOT_HAIR,
         110001,
         {{"hair_b_11", "110000/110001_hair_b.png"}, {"hair_11", "110000/110001_hair.png"}},
         {},
         {}},
        {"glasses as one picture",
         AvatarNode::SLOT_GLASSES,
         140002,
         {{"glass_14", "140000/140002_glass.png"}},
         {},
         {}},
        {"tops of the second body",
         AvatarNode::SLOT_TOPS,
         161500,
         {{"body_16", "161500/161500_body.png"}, {"body_2_16", "161500/161500_body_2.png"}},
         {"body_2_16"},
         {"body_16"}},
        {"tops of the first body",
         AvatarNode::SLOT_TOPS,
         160500,
         {{"body_16", "160500/160500_body.png"}},
         {"body_16"},
         {"body_2_16"}},
        {"second accessory",
         AvatarNode::SLOT_ACCESSORY,
         131500,
         {{"acce_13", "131500/131500_acce.png"}},
         {"acce_2_13"},
         {"acce_13"}},
    };
    // The same mascot is dressed again and again, so the order of the cases counts. The second
    // body comes before the first, which then has to bring body_16 back and hide body_2_16; the
    // last outfit is what the wrong ids below are checked against.
    for (const Case& c : cases) {
        avatar->changeSkin(c.slot, c.id);
        for (engine::Node* view : {right, left}) {
            const char* side = view == right ? "right" : "left";
            for (const auto& [node, frame] : c.shown)
                EXPECT_TRUE(shows(view, node, frame))
                    << c.name << ": " << node << " on the " << side << " shows " << frame;
            for (const std::string& node : c.visible)
                EXPECT_TRUE(WidgetUtil::seekNodeByName(view, node)->isVisible())
                    << c.name << ": " << node << " shown";
            for (const std::string& node : c.hidden)
                EXPECT_FALSE(WidgetUtil::seekNodeByName(view, node)->isVisible())
                    << c.name << ": " << node << " hidden";
        }
    }
    // The two facings differ here, so this part cannot go into the table, which expects the same
    // frame on both sides.
    EXPECT_TRUE(shows(left, "acce_2_13", "131500/131500_acce_2.png"))
        << "facing left, the second accessory takes its own \"_2\" picture";
    EXPECT_TRUE(shows(right, "acce_2_13", "131500/131500_acce.png"));

    // The accepted ids begin with 11 for hair and 16 for tops; 120001 and 170500 do not, and 0
    // names no part at all.
    const struct {
        int slot, id;
    } wrong[] = {
        {AvatarNode::SLOT_HAIR, 120001}, {AvatarNode::SLOT_TOPS, 170500}, {AvatarNode::SLOT_GLASSES, 0}};
    // After each wrong id all three parts are looked at, so an id that slipped into some other
    // slot would be noticed as well.
    for (const auto& w : wrong) {
        avatar->changeSkin(w.slot, w.id);
        EXPECT_TRUE(shows(right, "hair_11", "110000/110001_hair.png"))
            << w.id << " is no part of slot " << w.slot;
        EXPECT_TRUE(shows(right, "body_16", "160500/160500_body.png"))
            << w.id << " is no part of slot " << w.slot;
        EXPECT_TRUE(shows(right, "glass_14", "140000/140002_glass.png"))
            << w.id << " is no part of slot " << w.slot;
        EXPECT_FALSE(WidgetUtil::seekNodeByName(right, "body_2_16")->isVisible())
            << w.id << " changes nothing";
    }

    // The record's words are hair, face, accessory, glasses, other, tops, bottoms.
    const _USER_AVATAR_DATA_PARAM worn = {{110001, 0, 0, 0, 0, 161500, 0}};
    // This overload dresses the whole mascot from one record. The words left at 0 name no part,
    // and 161500 in the sixth word must switch back from the first body to the second.
    avatar->changeSkin(&worn);
    EXPECT_TRUE(shows(right, "body_2_16", "161500/161500_body_2.png")) << "the sixth word dresses the tops";
    EXPECT_FALSE(WidgetUtil::seekNodeByName(right, "body_16")->isVisible());
    EXPECT_EQ(avatar->getAvatarData().part[5], 161500) << "the mascot remembers what it wears";
    // The left drawing is the hidden one at this point, so checking the shadow there shows that
    // the call does not stop at the visible facing.
    avatar->showShadow(false);
    EXPECT_FALSE(WidgetUtil::seekNodeByName(left, "shadow")->isVisible())
        << "the shadow goes on every facing";
}

TEST_F(FloorFiguresTest, TheBrandCharacterPacesTheEdgeOfTheMap) {
    openFloor();
    const int width = map->getWidth();
    const int height = map->getHeight();
    // The flag decides whether the row at the map's height is part of the walk; without it the
    // character goes up and down its column only.
    for (int flag : {0, 1}) {
        SCOPED_TRACE(flag ? "with the move flag" : "without the move flag");
        SpecialCharacterNode* character = manager->requestSpecialCharacter(1001, flag, map.get(), home);
        ASSERT_NE(character, nullptr) << "1001.csb should load";
        floor->addChild(character);
        // The manager keeps a pointer to the character from here on, which has to be cleared again
        // when the character is removed.
        manager->setSpecialCharacter(character);
        // As the home screen places it.
        character->setAnimationInfo(0.8f, 1.0f, 1.0f);
        // The walk starts at the top end of the column just right of the map, one of the two ends
        // it is expected to reach.
        character->setTilePos(Vec2(float(width + 1), 0));
        character->changeDir(CharacterBaseNode::DIR_FRONT_LEFT);

        // Long enough for the character to pace its whole route, so that the far ends checked
        // below are really reached.
        const std::set<std::pair<int, int>> visited = pace(character, 150);
        for (const auto& [c, r] : visited) {
            // The column and the row meet at the corner (width + 1, height), which counts for
            // both; anywhere else the character has to be on exactly one of them.
            const bool onColumn = c == width + 1 && r >= 0 && r <= height;
            const bool onRow = flag && r == height && c >= 0 && c <= width + 1;
            EXPECT_TRUE(onColumn || onRow) << "the character strayed to (" << c << ", " << r << ")";
        }
        EXPECT_TRUE(visited.count({width + 1, 0}) && visited.count({width + 1, height}))
            << "it should walk the column just right of the map from end to end";
        // A set counts a tile as 0 or 1, so the count can be compared with the flag itself:
        // visited with it, not visited without it.
        EXPECT_EQ(visited.count({0, height}), std::size_t(flag))
            << (flag ? "it should also walk the row at the map's height to its far end"
                     : "it keeps to its column");
        character->removeFromParent();
        // Without this the manager would hold on to a removed character while the next round makes
        // its own.
        manager->setSpecialCharacter(nullptr);
    }
}

TEST_F(FloorFiguresTest, ACharacterWithoutBackViewsWalksAwayInItsFrontOnes) {
    SpecialCharacterNode* drawnFully = SpecialCharacterNode::create(1001);
    SpecialCharacterNode* frontOnly = SpecialCharacterNode::create(1002);
    ASSERT_TRUE(drawnFully && frontOnly) << "1001.csb and 1002.csb should load";
    EXPECT_EQ(SpecialCharacterNode::create(4711), nullptr) << "a character without a layout is not made";
    // Different nodes for facings 3 and 1 show that the fallback checked below applies only where
    // a back view is missing.
    EXPECT_NE(drawnFully->getDirNode(3), drawnFully->getDirNode(1)) << "1001 has a back view";
    EXPECT_EQ(frontOnly->getDirNode(3)->getName(), "1002_R") << "facing 3 falls back to \"%d_R\"";
    EXPECT_EQ(frontOnly->getDirNode(4)->getName(), "1002_L") << "facing 4 falls back to \"%d_L\"";
    main->addChild(frontOnly);
    // Starts on the left drawing, so that turning to facing 3 has to hide it and show the right
    // one; starting on the right would prove nothing.
    frontOnly->changeDir(CharacterBaseNode::DIR_FRONT_LEFT);
    frontOnly->changeDir(CharacterBaseNode::DIR_BACK_RIGHT);
    EXPECT_TRUE(frontOnly->getDirNode(3)->isVisible()) << "walking away shows the right-hand front drawing";
    EXPECT_FALSE(frontOnly->getDirNode(2)->isVisible());
}

// A sale runs through "sell", "cashier" and "wait", and is booked when "cashier" ends or when
// another sale cuts it short. Booking takes one portion and adds the price and the experience,
// here 120 and 10 from the stock row.
TEST_F(FloorFiguresTest, TheMascotBooksEachSaleOnceAtTheEndOfItsAnimations) {
    stock({{0, 501, 5, 120, 10, PLAIN_FLAVOR}});
    openFloor();
    ASSERT_EQ(mascot->getLocalZOrder(), (4 + 1) * 5 + 15) << "the mascot is drawn by its tile (4, 1)";
    // Tile (4, 1) lies at x = (4 - 1) * 40 = 120 and y = 100 below the top of the draw area.
    EXPECT_FLOAT_EQ(mascot->getPosition().x, (4 - 1) * 40.0f);
    EXPECT_FLOAT_EQ(mascot->getPosition().y, MapData::DRAW_AREA_SIZE - (4 + 1) * 20.0f);
    EXPECT_EQ(mascot->getDir(), CharacterBaseNode::DIR_FRONT_LEFT) << "it faces by its tile's sub value";
    // The mascot has front drawings only, so a back facing is refused and the old one stays, where
    // the brand character falls back to a front drawing instead.
    mascot->changeDir(CharacterBaseNode::DIR_BACK_LEFT);
    EXPECT_EQ(mascot->getDir(), CharacterBaseNode::DIR_FRONT_LEFT)
        << "a facing without a drawing is not taken";
    EXPECT_TRUE(mascot->getDirNode(CharacterBaseNode::DIR_FRONT_LEFT)->isVisible());
    engine::studio::ActionTimeline* timeline = mascot->getDirTimeline(mascot->getDir());
    ASSERT_NE(timeline, nullptr);
    // Taken before the first sale, since the player need not start with no experience.
    const int exp = UserData::getInstance()->getUserData()->EXP;

    manager->avatarSellIce(0);
    EXPECT_EQ(mascot->getAnimationId(), CHARA_ANIM_SELL);
    ASSERT_TRUE(playUntil(2, [&] { return mascot->getAnimationId() == CHARA_ANIM_CASHIER; }))
        << "\"cashier\" follows \"sell\"";
    EXPECT_EQ(portions(), 5) << "nothing is sold while the mascot is still at it";
    // The condition is looked at as time is played, so the test stops as "wait" begins and can
    // check its first frame and the booking at the same moment.
    ASSERT_TRUE(playUntil(2, [&] { return mascot->getAnimationId() == CHARA_ANIM_WAIT; }));
    EXPECT_EQ(timeline->getCurrentFrame(), ANIMATION_FRAMES[CHARA_ANIM_WAIT].first)
        << "the sale ends in \"wait\" the frame \"cashier\" ended";
    EXPECT_EQ(portions(), 4) << "the portion is taken at the end of \"cashier\"";
    EXPECT_EQ(UserSalesData::getInstance()->getSales(), 120) << "the full price without a buying customer";
    EXPECT_EQ(UserData::getInstance()->getUserData()->EXP, exp + 10);
    // Plays on well past the sale, to catch a booking repeated by the looping "wait".
    tick(3);
    EXPECT_EQ(portions(), 4) << "one sale is booked once";

    manager->avatarSellIce(0);
    // Short enough to leave the second sale unfinished, so that the next call has to book it: 4
    // portions become 3 at once, and 2 when the third sale ends.
    tick(0.2);
    manager->avatarSellIce(0);
    EXPECT_EQ(portions(), 3) << "a sale cut short by the next one is booked when the next begins";
    tick(3);
    EXPECT_EQ(portions(), 2) << "and the next at its own end";
    // Three sales at 120 each, the interrupted one included.
    EXPECT_EQ(UserSalesData::getInstance()->getSales(), 360);

    // The slot is emptied behind the mascot's back; the animations still play, but at their end
    // there is nothing left to take.
    UserIceData::getInstance()->getDataFromSlot(0)->NUM = 0;
    manager->avatarSellIce(0);
    tick(3);
    EXPECT_EQ(portions(), 0) << "a slot already sold out is not sold below zero";
    EXPECT_EQ(UserSalesData::getInstance()->getSales(), 360) << "nor booked";
    // Stock is put back so that the next check means something: with 0 portions left, a sale made
    // by mistake in the friend's shop would not show.
    UserIceData::getInstance()->getDataFromSlot(0)->NUM = 2;

    GameManager::getInstance()->setBackupRID(loopbackworld::WORLD_PLAYER);
    manager->avatarSellIce(0);
    tick(3);
    EXPECT_EQ(portions(), 2) << "in a friend's shop the mascot sells for show";
    EXPECT_EQ(UserSalesData::getInstance()->getSales(), 360);
    // GameManager is shared by the whole test program, so the visit is ended here or later tests
    // would run as if in a friend's shop.
    GameManager::getInstance()->setBackupRID(0);
}

}  // namespace
