// A shop floor on the virtual clock: the figure layouts of assets/game, pictures and sprite sheets
// written to a temporary folder, the player's tables filled in memory (catalogues that count their rows
// through the fake server on loopback), a running scene whose main layer reports a tutorial step, the
// home screen with a floor drawn from a hand-written map, the customer manager with its mascot, and the
// floor view's 1 s customer tick, which adds every customer it is given to the floor.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ArrivalPopups.h"
#include "data/DecoMasterData.h"
#include "data/IceRecipeTypeData.h"
#include "data/NPCMasterData.h"
#include "data/SettingParamData.h"
#include "data/UserData.h"
#include "data/UserIceData.h"
#include "data/UserItemData.h"
#include "engine/base/Vector.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/system/FileUtils.h"
#include "engine/system/UserDefault.h"
#include "home/AvatarNode.h"
#include "home/CharacterManager.h"
#include "home/CharacterNode.h"
#include "home/HomeLayer.h"
#include "home/MapData.h"
#include "manager/LocalSaveData.h"
#include "network/ServerAPI.h"
#include "scene/MainSceneTutorial.h"
#include "tests/game/support/PlayerTablesFixture.h"
#include "ui/ItemHelper.h"

namespace shopfloor {

// Five by five tiles; the door is (2, 0), the exit (2, 4), the register's buy point (3, 1) facing the
// mascot at (4, 1), who faces it from the front (a mascot has no back view); chairs (0, 2) facing 2 and (1,
// 3) facing 3; an object at (0, 0).
//        col 0   col 1   col 2   col 3   col 4
// row 0  O0020   F0000   T0000   F0000   F0000
// row 1  F0000   F0000   F0000   B0001   Z0002
// row 2  C0200   F0000   F0000   F0000   F0000
// row 3  F0000   C0300   F0000   F0000   F0000
// row 4  F0000   F0000   T0000   F0000   F0000
constexpr const char* FLOOR_MAP =
    "1.0,0,0,5,5,a,b,c,d,e,0,1,2,3,4,"
    "O0020,F0000,T0000,F0000,F0000,"
    "F0000,F0000,F0000,B0001,Z0002,"
    "C0200,F0000,F0000,F0000,F0000,"
    "F0000,C0300,F0000,F0000,F0000,"
    "F0000,F0000,T0000,F0000,F0000";
const engine::Vec2 DOOR(2, 0);
const engine::Vec2 EXIT(2, 4);
const engine::Vec2 BUY_POINT(3, 1);
const engine::Vec2 CHAIRS[] = {{0, 2}, {1, 3}};

// The day's flavour type of the tests: customers who want something want type DATE_WEEK + 1 = 3.
constexpr int DATE_WEEK = 2;
constexpr int WANTED_TYPE = DATE_WEEK + 1;
// Flavours 1 and 2 are of type 1 and of the wanted type.
constexpr int PLAIN_FLAVOR = 1;
constexpr int WANTED_FLAVOR = 2;

// The main layer the game-state manager forwards the tutorial to: it reports a step and keeps the steps
// asked of it.
class TutorialProbe : public engine::Layer, public MainSceneTutorial {
public:
    static TutorialProbe* create() {
        auto* layer = new TutorialProbe();
        layer->init();
        layer->autorelease();
        return layer;
    }
    void setTutorial(int s) override { asked.push_back(s); }
    void checkNextTutorial() override {}
    void stopTutorial() override {}
    void recordTutorial() override {}
    int getTutorialStep() override { return step; }
    bool isBackTutorial() override { return false; }

    int step = 0;
    std::vector<int> asked;
};

// One showcase slot: its ice, portions and flavour.
struct ShowcaseIce {
    int slot;
    int id;
    int num;
    int price;
    int exp;
    int flavor;
};

class ShopFloorFixture : public playertables::PlayerTablesFixture {
protected:
    void SetUp() override {
        PlayerTablesFixture::SetUp();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setWritablePath(tempDir() + "/");
        files->setDefaultResourceRootPath(qor::test::sourceDir() + "/assets/game/");
        files->setSearchPaths({artDir(), files->getDefaultResourceRootPath()});
        restartStore();
        LocalSaveData::getInstance()->saveBooleanData(LOCAL_KEY_TUTORIAL, true);
        DecoMasterData::purge();
        UserData::getInstance()->getUserData()->DATE_WEEK = DATE_WEEK;
        setFlavorType(PLAIN_FLAVOR, 1);
        setFlavorType(WANTED_FLAVOR, WANTED_TYPE);
        writeBubbleSheets();

        engine::Scene* scene = engine::Scene::create();
        main = TutorialProbe::create();
        scene->addChild(main);
        home = HomeLayer::create();
        main->addChild(home);
        runScene(scene);
        // The floor's own life, without the hub's status tick (which would ask for the cleanliness) and
        // without the news over it.
        home->unschedule(HomeLayer::STATUS_TICK_KEY);
        arrivalpopups::close(home);
    }

    void TearDown() override {
        closeFloor();
        DecoMasterData::purge();
        restartStore();
        PlayerTablesFixture::TearDown();
        engine::FileUtils::destroyInstance();
    }

    static void restartStore() {
        engine::UserDefault::destroyInstance();
        LocalSaveData::purge();
    }

    std::string artDir() { return tempDir() + "/art/"; }

    // --- Tables.

    static void setSetting(int pid, int value) {
        _SETTING_PARAM_DATA_PARAM* row = SettingParamData::createParam();
        row->PID = pid;
        row->INT_VALUE = value;
        SettingParamData::getInstance()->push(row);
    }

    static void setFlavorType(int flavor, int type) {
        _ICE_RECIPE_TYPE_DATA_PARAM* row = IceRecipeTypeData::createParam();
        row->ICE_ID = flavor;
        row->SPECIFIC_ID = type;
        IceRecipeTypeData::getInstance()->push(row);
    }

    // Popularity = these points (no cleanliness record, no boost): one worn decoration of that worth.
    static void setPopularity(int points) {
        constexpr int DECO = 4242;
        DecoMasterData* decos = DecoMasterData::getInstance();
        decos->clear();
        _DECO_MASTER_DATA_PARAM* row = DecoMasterData::createParam();
        row->DECO_ID = DECO;
        row->SHOP_GUEST_POINT = points;
        decos->push(row);
        UserItemData* items = UserItemData::getInstance();
        if (items->getItemNumber(ITEM_KIND_DECO, DECO) == 0) items->addItem(ITEM_KIND_DECO, DECO, 1);
        items->getDecoData()->getDataFromID(DECO)->SETTING_FLAG = 1;
        items->calcDecoPoint();
    }

    // The player's showcase with these slots (of `slots` in use), rebuilt in memory.
    static void stock(const std::vector<ShowcaseIce>& ices, int slots = 4) {
        setSlotInfo({1, slots, 2, 2, 3, slots, 3, 3});
        UserIceData::purge();
        UserIceData* showcase = UserIceData::getInstance();
        for (const ShowcaseIce& s : ices) {
            _USER_ICE_DATA_PARAM* ice = showcase->getDataFromSlot(s.slot);
            ASSERT_NE(ice, nullptr) << "slot " << s.slot << " should exist";
            ice->ID = s.id;
            ice->NUM = s.num;
            ice->PRICE = s.price;
            ice->EXP = s.exp;
            ASSERT_TRUE(allocIcePlacements(*ice, 3, 3));
            ice->flavor[0].FLAVOR_ID = s.flavor;
        }
    }

    static int portions() { return UserIceData::getInstance()->getTotalIceNumber(); }

    // The customer catalogue through the server's reply, so that its kinds are counted: {id, body text}.
    void loadCustomers(const std::vector<std::pair<int, std::string>>& npcs) {
        playertables::Records records;
        for (const auto& [id, body] : npcs)
            records.push_back(
                playertables::fullRecord(10, {{"NPC_ID", std::to_string(id)}, {"BODY_DATA", body}}));
        script(API_MASTER_NPC, 10, records);
        GameConnect::getInstance()->requestMasterSelect(API_MASTER_NPC);
        ASSERT_TRUE(settle()) << "the customer catalogue should arrive";
    }

    // --- Pictures.

    void writePicture(const std::string& file) {
        const std::string path = artDir() + file;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const unsigned char rgba[] = {200, 120, 40, 255};
        engine::Image* image = new engine::Image;
        EXPECT_TRUE(image->initWithRawData(rgba, 1, 1));
        EXPECT_TRUE(image->saveToFile(path)) << "could not write the fixture picture " << path;
        image->release();
    }

    // A sheet of one-pixel frames with these names, and its picture.
    void writeSheet(const std::string& plist, const std::string& picture,
                    const std::vector<std::string>& frames) {
        const int width = static_cast<int>(frames.size());
        const std::string picturePath = artDir() + picture;
        std::filesystem::create_directories(std::filesystem::path(picturePath).parent_path());
        std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * 4, 255);
        engine::Image* image = new engine::Image;
        EXPECT_TRUE(image->initWithRawData(rgba.data(), width, 1));
        EXPECT_TRUE(image->saveToFile(picturePath));
        image->release();
        std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
            "version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
        for (int i = 0; i < width; ++i) {
            const std::string rect = "{{" + std::to_string(i) + ",0},{1,1}}";
            text += "<key>" + frames[static_cast<std::size_t>(i)] + "</key>\n<dict><key>frame</key><string>" +
                    rect +
                    "</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                    "<key>sourceColorRect</key><string>{{0,0},{1,1}}</string><key>sourceSize</key>"
                    "<string>{1,1}</string></dict>\n";
        }
        text +=
            "</dict>\n<key>metadata</key>\n<dict><key>format</key><integer>2</integer></dict>\n</dict>\n</"
            "plist>\n";
        std::filesystem::create_directories(std::filesystem::path(artDir() + plist).parent_path());
        FILE* out = std::fopen((artDir() + plist).c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fputs(text.c_str(), out);
        std::fclose(out);
    }

    void writeBubbleSheets() {
        std::vector<std::string> icons;
        for (int type = 1; type <= 8; ++type)
            icons.push_back("00_common/00_common_ice" + std::to_string(type) + ".png");
        writeSheet(CharacterNode::COMMON_SHEET, "00_common.png", icons);
        writeSheet(CharacterNode::HOME_SHEET, "03_home.png", {CharacterNode::THANKS_FRAME});
    }

    // --- The floor.

    // The floor of `mapText` on the home screen (or, for a friend's shop, with no home given to the
    // figures), its mascot on the mascot tile, and the customer tick running.
    void openFloor(const char* mapText = FLOOR_MAP, bool atHome = true) {
        map = std::make_unique<MapData>(MapData::TEXTURE_SET_HOME);
        ASSERT_EQ(map->parseMapData(mapText), 1) << "the floor's map should be read";
        tickMap = map.get();
        customersMade = 0;
        floor = engine::Node::create();
        floor->setContentSize(engine::Size(MapData::DRAW_AREA_SIZE, MapData::DRAW_AREA_SIZE));
        home->addChild(floor);
        const int shop[MapData::SHOP_VALUE_COUNT] = {1, 0, 0, 0, 0, 0};
        map->setMap(floor, 1, shop, false);
        manager = std::make_unique<CharacterManager>();
        tickLayer = atHome ? home : nullptr;
        mascot = manager->requestAvatar(map.get(), UserData::getInstance()->getAvatarData(),
                                        floor->getContentSize(), tickLayer);
        ASSERT_NE(mascot, nullptr) << "the mascot should be built from avatar.csb";
        floor->addChild(mascot);
        manager->setAvatar(mascot);
        floor->schedule([this](float) { customerTick(); }, 1.0f, "customer tick");
    }

    // The floor view's tick: mode 2 while the showcase in use holds no ice.
    void customerTick() {
        if (beforeTick) beforeTick();
        const int mode = CharacterManager::getShowcase()->getTotalIceNumber() > 0
                             ? CharacterManager::MODE_CUSTOMER
                             : CharacterManager::MODE_PASSER_BY;
        CharacterNode* customer = manager->updateRequest(mode, tickMap, tickLayer);
        if (!customer) return;
        ++customersMade;
        floor->addChild(customer);
        if (keepArrivals) arrivals.pushBack(customer);
    }

    // The floor goes, and the manager and map with it.
    void closeFloor() {
        beforeTick = nullptr;
        arrivals.clear();
        if (floor) floor->removeFromParent();
        floor = nullptr;
        mascot = nullptr;
        manager.reset();
        map.reset();
        tickMap = nullptr;
    }

    // Runs frames until `done` holds; false when `seconds` of virtual time pass first.
    bool playUntil(double seconds, const std::function<bool()>& done) {
        const engine::Micros limit = frameTime() + engine::Micros(seconds * 1e6);
        while (!done()) {
            if (frameTime() >= limit) return false;
            tickFrames(1);
        }
        return true;
    }

    // The customers on the floor, in the order they stand there.
    std::vector<CharacterNode*> customersOnFloor() const {
        std::vector<CharacterNode*> found;
        if (!floor) return found;
        for (engine::Node* child : floor->getChildren()) {
            if (auto* customer = dynamic_cast<CharacterNode*>(child)) found.push_back(customer);
        }
        return found;
    }

    TutorialProbe* main = nullptr;
    HomeLayer* home = nullptr;
    engine::Node* floor = nullptr;
    std::unique_ptr<MapData> map;
    std::unique_ptr<CharacterManager> manager;
    AvatarNode* mascot = nullptr;
    // What the tick hands the manager: the map (null while it has not arrived) and the view.
    MapData* tickMap = nullptr;
    engine::Layer* tickLayer = nullptr;
    int customersMade = 0;
    bool keepArrivals = true;
    // Called at each tick before the manager is asked.
    std::function<void()> beforeTick;
    // Every customer the tick made, kept after it has left.
    engine::Vector<CharacterNode*> arrivals;
};

}  // namespace shopfloor
