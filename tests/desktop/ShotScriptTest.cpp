// The desktop host plays scripts with shots: the start-up road, whose pictures each decode as a PNG of
// the screen's size, show more than a flat colour and differ from the shot of the scene before; a
// returning player's day on the shop floor, whose pictures show the floor's pieces and change on the
// floor as customers come, and only there; a returning player's hub with its badges and the screens
// it opens; a material's details by a long press on the recipe screen; a flavour made from the hub
// against a fake server of the test's own, whose log and world afterwards agree with what the screens
// showed; and the main road from a first start, led by the tutorial, played the same way twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "devserver/ApiIds.h"
#include "engine/render/Image.h"
#include "tests/game/support/LoopbackWorld.h"
#include "tests/support/EngineFixture.h"

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 1136;

class ShotScriptTest : public qor::test::EngineFixture {
protected:
    // Plays the script in a fresh folder with the host's extra arguments; false when it failed.
    bool play(const std::string& script, const std::string& arguments = "") {
        folder = tempDir();
        const std::string command = "cd '" + folder + "' && '" QOR_DESKTOP_HOST "' " + arguments +
                                    " --script '" + qor::test::sourceDir() + "/assets/scripts/" + script +
                                    "' > host.log 2>&1";
        return std::system(command.c_str()) == 0;
    }

    // The shot's RGBA pixels, top row first; empty (with a failure) when it is no PNG of the screen.
    std::vector<unsigned char> shot(const std::string& name) const {
        engine::Image image;
        if (!image.initWithImageFile(folder + "/" + name)) {
            ADD_FAILURE() << name << " should be a PNG that decodes";
            return {};
        }
        EXPECT_EQ(image.getWidth(), WIDTH) << name << ": a shot has the screen's size";
        EXPECT_EQ(image.getHeight(), HEIGHT) << name;
        if (image.getWidth() != WIDTH || image.getHeight() != HEIGHT) return {};
        return std::vector<unsigned char>(image.getData(), image.getData() + std::size_t(WIDTH) * HEIGHT * 4);
    }

    // What the host printed.
    std::string hostLog() const {
        std::ifstream log(folder + "/host.log");
        return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    }

    std::string folder;
};

unsigned colourAt(const std::vector<unsigned char>& rgba, std::size_t pixel) {
    return unsigned(rgba[pixel * 4]) << 16 | unsigned(rgba[pixel * 4 + 1]) << 8 | rgba[pixel * 4 + 2];
}

// Whether rows [from, to) of two shots differ.
bool rowsDiffer(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int from, int to) {
    const std::size_t begin = std::size_t(from) * WIDTH * 4, end = std::size_t(to) * WIDTH * 4;
    return !std::equal(a.begin() + std::ptrdiff_t(begin), a.begin() + std::ptrdiff_t(end),
                       b.begin() + std::ptrdiff_t(begin));
}

TEST_F(ShotScriptTest, TheStartUpRoadsScenesArePictured) {
    ASSERT_TRUE(play("shots.txt", "--steady"))
        << "the host should play the script to its end; see " << folder << "/host.log";
    std::vector<std::vector<unsigned char>> pictures;
    for (const char* name : {"title.png", "register.png", "main.png"}) {
        SCOPED_TRACE(name);
        std::vector<unsigned char> data = shot(name);
        ASSERT_FALSE(data.empty());
        std::set<unsigned> colours;
        for (std::size_t i = 0; i < data.size() / 4 && colours.size() < 16; ++i)
            colours.insert(colourAt(data, i));
        EXPECT_GE(colours.size(), 16u) << "the scene's pictures and text are drawn, not one flat colour";
        pictures.push_back(std::move(data));
    }
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_NE(pictures[0], pictures[1]) << "the registration looks unlike the title";
    EXPECT_NE(pictures[1], pictures[2]) << "the main scene looks unlike the registration";
}

TEST_F(ShotScriptTest, AReturningPlayersDayOnTheShopFloorIsPictured) {
    ASSERT_TRUE(play("returning_day.txt", "--steady --device returning"))
        << "the host should play the day to its end; see " << folder << "/host.log";
    // The screen's bands in home.csb: the header's rank and shop name on top (its gold and experience
    // below them change as sales land), then the floor down to the bottom bar.
    constexpr int HEADER_NAME_END = 50;
    constexpr int FLOOR_BEGIN = 154;
    constexpr int FLOOR_END = 900;
    // Fills of scripts/make_art.py: the floor tiles' sand and the register's slate blue.
    constexpr unsigned FLOOR_TILE = 0xdec496;
    constexpr unsigned REGISTER = 0x5a78aa;

    const std::vector<unsigned char> opening = shot("opening.png");
    ASSERT_FALSE(opening.empty());
    int tiles = 0, register_ = 0;
    for (std::size_t i = std::size_t(FLOOR_BEGIN) * WIDTH; i < std::size_t(FLOOR_END) * WIDTH; ++i) {
        tiles += colourAt(opening, i) == FLOOR_TILE;
        register_ += colourAt(opening, i) == REGISTER;
    }
    EXPECT_GT(tiles, 20000) << "the shop's floor tiles are drawn on the floor";
    EXPECT_GT(register_, 1000) << "and the register behind which the mascot sells";

    std::vector<unsigned char> before = opening;
    for (const char* name : {"first_customers.png", "busy.png"}) {
        SCOPED_TRACE(name);
        const std::vector<unsigned char> after = shot(name);
        ASSERT_FALSE(after.empty());
        EXPECT_TRUE(rowsDiffer(before, after, FLOOR_BEGIN, FLOOR_END)) << "customers have moved on the floor";
        EXPECT_FALSE(rowsDiffer(before, after, 0, HEADER_NAME_END)) << "the header shows the same player";
        before = after;
    }
}

TEST_F(ShotScriptTest, AReturningPlayersHubShowsItsBadgesAndTheScreensItOpens) {
    ASSERT_TRUE(play("returning_hub.txt", "--steady --device returning"))
        << "the host should play the visit to its end; see " << folder << "/host.log";
    // Fills of scripts/make_art.py: the count badges' red and the plates of buttons over the floor.
    constexpr unsigned BADGE = 0xe63c3c;
    const auto count = [](const std::vector<unsigned char>& rgba, unsigned colour) {
        int found = 0;
        for (std::size_t i = 0; i < rgba.size() / 4; ++i)
            found += colourAt(rgba, i) == colour;
        return found;
    };
    const std::vector<unsigned char> hub = shot("hub.png");
    ASSERT_FALSE(hub.empty());
    EXPECT_TRUE(rowsDiffer(shot("away_report.png"), hub, 200, 900)) << "the away report lay over the hub";
    // Four badges of 36 x 36 points, each a disc of about 30 points across inside its outline.
    EXPECT_GT(count(hub, BADGE), 4 * 500) << "the presents, tanks, showcase and challenge badges show";
    std::vector<unsigned char> before = hub;
    for (const char* name : {"menu.png", "other.png", "news.png"}) {
        SCOPED_TRACE(name);
        const std::vector<unsigned char> after = shot(name);
        ASSERT_FALSE(after.empty());
        EXPECT_TRUE(rowsDiffer(before, after, 200, 900)) << "a screen opened over the hub";
        before = after;
    }
    const std::vector<unsigned char> back = shot("back.png");
    ASSERT_FALSE(back.empty());
    EXPECT_GT(count(back, BADGE), 4 * 500) << "back on the hub with its badges";

    const std::string said = hostLog();
    for (const char* line : {"\nscreen HomeLayer\n", "\npopup OfflineSalesReport", "\npopup HomeMenuDialog",
                             "\npopup OtherLayer", "\npopup BulletinView"})
        EXPECT_NE(said.find(line), std::string::npos) << "the host tells of" << line << "in " << folder;
}

TEST_F(ShotScriptTest, AMaterialsLongPressOnTheRecipeScreenShowsItsDetails) {
    ASSERT_TRUE(play("item_info.txt", "--steady --device returning"))
        << "the host should play the long press to its end; see " << folder << "/host.log";
    // The tree after the long press: the dialog with the first material's name, and OK tapped after it.
    const std::string said = hostLog();
    const std::size_t dialog = said.find("FlavorBlendResultDialog");
    ASSERT_NE(dialog, std::string::npos) << "the item info dialog is in the tree; see " << folder;
    EXPECT_TRUE(std::regex_search(said.substr(dialog), std::regex("'Text_item_name'[^\n]* text 'Milk'")))
        << "it shows the milk tile's item";
    const std::vector<unsigned char> recipe = shot("recipe.png"), info = shot("item_info.png"),
                                     closed = shot("closed.png");
    ASSERT_FALSE(recipe.empty() || info.empty() || closed.empty());
    EXPECT_TRUE(rowsDiffer(recipe, info, 270, 870)) << "the dialog over the recipe screen";
    EXPECT_TRUE(rowsDiffer(info, closed, 270, 870)) << "and gone after OK";
}

// The host against a fake server of the test's own on the dev world, so that the test reads its log and
// its world once the host is gone.
class MakingScriptTest : public loopbackworld::LoopbackWorld<ShotScriptTest> {
protected:
    static constexpr int MILK = 101, SUGAR = 102, VANILLA = 1;
    static constexpr int MATERIAL_KIND = 4, FLAVOR_KIND = 3;

    void SetUp() override {
        ShotScriptTest::SetUp();
        startWorld();
    }
    void TearDown() override {
        stopWorld();
        ShotScriptTest::TearDown();
    }

    // NUM of the world's player's item, -1 when the player holds none.
    std::int64_t owned(int kind, int id) {
        return server->withWorld([kind, id](devserver::World& world) {
            devserver::Player* player = world.player(loopbackworld::WORLD_PLAYER);
            return player ? player->itemCount(kind, id) : std::int64_t{-1};
        });
    }
    struct Ice {
        std::int64_t id = 0, state = -1, slot = -1, num = -1;
    };
    // The player's ice of that name; id 0 when there is none.
    static Ice iceNamed(devserver::Player& player, const std::string& name) {
        Ice found;
        for (const devserver::Record& row : player.part("ices"))
            if (row.text("NAME") == name)
                found = {row.integer("ID"), row.integer("STATE"), row.integer("SLOT_NUM"),
                         row.integer("NUM")};
        return found;
    }
    // The sales saves that carry the ice.
    int salesSavesOf(std::int64_t ice) const {
        int saves = 0;
        for (const devserver::LogEntry& sale : server->requests(devserver::api::kUpdateSales))
            if (sale.updateFields.size() >= 4 &&
                sale.updateFields[3].find(std::to_string(ice) + "_") != std::string::npos)
                ++saves;
        return saves;
    }
    // The player's gold and experience in the world, each checked against the game's last status save.
    std::pair<std::int64_t, std::int64_t> goldAndExpAsLastSaved(int rid) {
        const auto [gold, exp] = server->withWorld([rid](devserver::World& world) {
            const devserver::Record& status = world.player(rid)->single("status");
            return std::pair{status.integer("GOLD"), status.integer("EXP")};
        });
        const auto statuses = server->requests(devserver::api::kSaveUserStatus);
        if (statuses.empty() || statuses.back().updateFields.size() < 8) {
            ADD_FAILURE() << "the game should have saved its status";
            return {gold, exp};
        }
        const std::vector<std::string>& last = statuses.back().updateFields;
        EXPECT_EQ(std::to_string(gold), last[7]) << "the world's gold is what the game saved last";
        EXPECT_EQ(std::to_string(exp), last[1]);
        return {gold, exp};
    }
    bool slotHeld(int slot) {
        return server->withWorld([slot](devserver::World& world) {
            devserver::Player* player = world.player(loopbackworld::WORLD_PLAYER);
            if (!player) return false;
            for (const devserver::Record& row : player->part("flavors"))
                if (row.integer("SLOT_NUM") == slot) return true;
            return false;
        });
    }
};

TEST_F(MakingScriptTest, AFlavourIsMadeStirredAndCollectedAndAnIceComposedFromItAsTheScreensShow) {
    ASSERT_TRUE(server);
    const std::int64_t milk = owned(MATERIAL_KIND, MILK), sugar = owned(MATERIAL_KIND, SUGAR),
                       vanilla = owned(FLAVOR_KIND, VANILLA);
    ASSERT_GT(milk, 0) << "the dev world's player owns the milk";
    ASSERT_GT(sugar, 0) << "and the sugar";
    ASSERT_TRUE(play("flavor_making.txt", "--steady --device returning --server " + loopback->baseUrl()))
        << "the host should make the flavour to the end; see " << folder << "/host.log";

    // The recipe screen's material tiles show "to use/owned"; the stir game's result, the number made
    // and the seconds saved.
    const std::string said = hostLog();
    std::smatch found;
    std::vector<std::pair<long, long>> tiles;
    const std::regex tile("'Text_number'[^\n]* text '(\\d+)/(\\d+)'");
    for (auto it = std::sregex_iterator(said.begin(), said.end(), tile);
         it != std::sregex_iterator() && tiles.size() < 2; ++it)
        tiles.emplace_back(std::stol((*it)[1]), std::stol((*it)[2]));
    ASSERT_EQ(tiles.size(), 2u) << "the recipe screen's two material tiles are in the tree; see " << folder;
    ASSERT_TRUE(std::regex_search(said, found, std::regex("'Text_quantity_number'[^\n]* text '(\\d+)'")))
        << "the stir game's result is in the tree";
    const long made = std::stol(found[1]);
    ASSERT_TRUE(std::regex_search(said, found, std::regex("'Text_result'[^\n]* text '(\\d+)")));
    const long saved = std::stol(found[1]);
    EXPECT_GT(made, 0);
    EXPECT_EQ(tiles[0], std::make_pair(made, long(milk)))
        << "the milk tile: the batch's use of what is owned";
    EXPECT_EQ(tiles[1], std::make_pair(made, long(sugar)));

    const std::vector<devserver::LogEntry> batches = server->requests(devserver::api::kSaveFlavor);
    ASSERT_EQ(batches.size(), 1u) << "one batch started";
    ASSERT_EQ(batches[0].updateFields.size(), 6u);
    EXPECT_EQ(batches[0].updateFields[0], std::to_string(VANILLA));
    EXPECT_EQ(batches[0].updateFields[1], "1") << "in the second tank, the empty one";
    EXPECT_EQ(batches[0].updateFields[3], std::to_string(made)) << "the number the result showed";
    const std::vector<devserver::LogEntry> stirs = server->requests(devserver::api::kSaveTimeSaving);
    ASSERT_EQ(stirs.size(), 1u) << "one stir game saved its seconds";
    ASSERT_GE(stirs[0].updateFields.size(), 2u);
    EXPECT_EQ(stirs[0].updateFields[1], std::to_string(saved)) << "the seconds the result showed";
    const std::vector<devserver::LogEntry> collects = server->requests(devserver::api::kSaveFlavorGet);
    ASSERT_EQ(collects.size(), 1u) << "the stirred batch was finished and collected";
    EXPECT_EQ(collects[0].updateFields, (std::vector<std::string>{"1", std::to_string(VANILLA)}));

    EXPECT_EQ(owned(MATERIAL_KIND, MILK), milk - made) << "the world's player paid the batch's materials";
    EXPECT_EQ(owned(MATERIAL_KIND, SUGAR), sugar - made);
    EXPECT_EQ(owned(FLAVOR_KIND, VANILLA), vanilla + made) << "and owns the flavours collected";
    EXPECT_FALSE(slotHeld(1)) << "the collected tank is empty in the world";

    // The ice composed from the collected flavour: the cup's two halves, the flavour twice and a topping,
    // with its taste; the hub keeps it, so ice making opened from the hub shows it again. Nothing is used
    // up before the ice is completed.
    const std::regex taste("'Text_taste'[^\n]* text '(\\d+)'");
    std::vector<std::string> tastes;
    for (auto it = std::sregex_iterator(said.begin(), said.end(), taste); it != std::sregex_iterator(); ++it)
        tastes.push_back((*it)[1]);
    ASSERT_EQ(tastes.size(), 2u) << "the composed ice and the reopened page are in the trees";
    EXPECT_GT(std::stol(tastes[0]), 0);
    EXPECT_EQ(tastes[1], tastes[0]) << "the reopened page shows the same ice";
    const auto pieces = [&said](const char* name) {
        const std::regex piece(std::string("Sprite '") + name + "' at");
        return std::distance(std::sregex_iterator(said.begin(), said.end(), piece), std::sregex_iterator());
    };
    EXPECT_EQ(pieces("ICECUP"), 2 * 2) << "the cup's two halves in each tree";
    EXPECT_EQ(pieces("FLAVOR"), 2 * 2) << "Vanilla on two places";
    EXPECT_EQ(pieces("TOPPING"), 2 * 1);
    EXPECT_TRUE(server->requests(devserver::api::kSaveItem).empty()) << "nothing is used up yet";

    std::vector<unsigned char> before = shot("hub.png");
    ASSERT_FALSE(before.empty());
    for (const char* name : {"tanks.png", "recipe.png", "stir.png", "stirred.png", "finished.png",
                             "collected.png", "ice.png", "composed.png", "back.png", "reopened.png"}) {
        SCOPED_TRACE(name);
        const std::vector<unsigned char> after = shot(name);
        ASSERT_FALSE(after.empty());
        EXPECT_NE(before, after) << "each step changes the picture";
        before = after;
    }
}

// The main road from the returning player's hub: a flavour made, an ice composed from it, named and
// saved, put on sale in the showcase, and bought on the floor, with the sale saved once.
TEST_F(MakingScriptTest, AnIceIsMadeNamedPutOnSaleAndSoldOnTheFloor) {
    ASSERT_TRUE(server);
    const std::int64_t expBefore = server->withWorld([](devserver::World& world) {
        return world.player(loopbackworld::WORLD_PLAYER)->single("status").integer("EXP");
    });
    ASSERT_TRUE(play("showcase_road.txt", "--steady --device returning --server " + loopback->baseUrl()))
        << "the host should play the road to the end; see " << folder << "/host.log";

    const auto creations = server->requests(devserver::api::kSaveIceData);
    ASSERT_EQ(creations.size(), 1u) << "one ice saved";
    ASSERT_GE(creations[0].updateFields.size(), 4u);
    const std::string name = creations[0].updateFields[0];
    const long made = std::stol(creations[0].updateFields[3]);
    EXPECT_FALSE(name.empty()) << "under the random name";
    EXPECT_EQ(server->requests(devserver::api::kSaveIceFlavorData).size(), 1u);
    EXPECT_EQ(server->requests(devserver::api::kSaveIceToppingData).size(), 1u);
    const auto payments = server->requests(devserver::api::kSaveItem);
    EXPECT_EQ(payments.size(), 4u) << "the cup, the flavour on two places and the topping paid";
    for (const devserver::LogEntry& payment : payments)
        EXPECT_EQ(payment.updateFields.at(4), std::to_string(-made)) << "each by the number made";

    const Ice ice = server->withWorld([&name](devserver::World& world) {
        return iceNamed(*world.player(loopbackworld::WORLD_PLAYER), name);
    });
    ASSERT_NE(ice.id, 0) << "the world holds the named ice";
    EXPECT_EQ(ice.state, 1) << "on sale, not in the stock";
    EXPECT_EQ(ice.slot, 1) << "in the empty tile it was dropped on";
    const auto moves = server->requests(devserver::api::kAddIceFromStock);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].whereFields, (std::vector<std::string>{"0", std::to_string(ice.id)}));

    // The sales of the new ice reach the world in one save.
    EXPECT_EQ(salesSavesOf(ice.id), 1) << "a customer bought the new ice and the sale was saved once";
    EXPECT_LT(ice.num, made) << "portions of it were sold";

    const std::int64_t exp = goldAndExpAsLastSaved(loopbackworld::WORLD_PLAYER).second;
    EXPECT_GT(exp, expBefore) << "making and selling gave experience";

    for (const char* shotName : {"naming.png", "completed.png", "showcase.png", "stock.png", "on_sale.png",
                                 "floor.png", "showcase_after.png"}) {
        SCOPED_TRACE(shotName);
        EXPECT_FALSE(shot(shotName).empty());
    }
}

// The main road from a first start, led by the tutorial: the recipe and the milk bought, a batch made,
// stirred, finished and collected, an ice composed, named and put on sale, and bought by the first
// customer. Played twice on fresh worlds with the same seed, it sends the same requests.
class TutorialRoadTest : public MakingScriptTest {
protected:
    static constexpr int RECIPE_KIND = 1, CUP_KIND = 2;

    // A fresh world whose clock stands at its start, as the host's steady clock starts there.
    void freshWorld() {
        stopWorld();
        startWorld();
        ASSERT_TRUE(server);
        server->withWorld([](devserver::World& world) {
            world.setTimeSource([start = world.clockStart()] { return start; });
        });
    }
    bool playRoad() { return play("tutorial_road.txt", "--steady --seed 7 --server " + loopback->baseUrl()); }
    // The player the first start made: the world's last.
    template <class Read>
    auto newPlayer(Read read) {
        return server->withWorld([&read](devserver::World& world) { return read(world.players().back()); });
    }
};

// Each request as the server logged it, without the arrival order's time and frame.
std::vector<std::string> requestLines(const std::vector<devserver::LogEntry>& log) {
    std::vector<std::string> lines;
    for (const devserver::LogEntry& entry : log)
        lines.push_back(std::to_string(entry.api) + " where '" + entry.where + "' update '" + entry.update +
                        "'");
    return lines;
}

TEST_F(TutorialRoadTest, ANewPlayerIsLedFromTheFirstStartToTheFirstSaleTheSameWayOnEveryRun) {
    ASSERT_NO_FATAL_FAILURE(freshWorld());
    const std::int64_t players = server->withWorld(
        [](devserver::World& world) { return static_cast<std::int64_t>(world.players().size()); });
    ASSERT_TRUE(playRoad()) << "the host should play the road to the end; see " << folder << "/host.log";
    const std::string said = hostLog();
    const std::vector<std::string> firstRun = requestLines(server->log());
    ASSERT_EQ(server->withWorld(
                  [](devserver::World& world) { return static_cast<std::int64_t>(world.players().size()); }),
              players + 1)
        << "the first start made one new player";

    // The tutorial led the way to the first customer at the register.
    for (const char* step :
         {"tutorial_040", "tutorial_110", "tutorial_160", "tutorial_290", "tutorial_330", "tutorial_340"})
        EXPECT_NE(said.find(std::string("'") + step + "'"), std::string::npos)
            << step << " should have been shown; see " << folder << "/host.log";

    // The purchases the tutorial asked for: the recipe, then 20 milk; the free create-up; the batch
    // finished at once for free and collected.
    const auto payments = server->requests(devserver::api::kSaveItem);
    ASSERT_GE(payments.size(), 2u);
    EXPECT_EQ(payments[0].updateFields, (std::vector<std::string>{"1", "1", "0", "3", "1", "0", "-50", "0"}))
        << "the vanilla recipe for 50 gold";
    EXPECT_EQ(payments[1].updateFields,
              (std::vector<std::string>{"101", "4", "0", "3", "20", "0", "-400", "0"}))
        << "20 milk at 20 gold";
    EXPECT_EQ(server->requests(devserver::api::kUpdateUserBoostTutorial).size(), 1u);
    EXPECT_TRUE(server->requests(devserver::api::kUpdateUserBoost).empty());
    EXPECT_EQ(server->requests(devserver::api::kSaveFlavor).size(), 1u);
    EXPECT_EQ(server->requests(devserver::api::kSaveTimeSaving).size(), 1u);
    const auto finishes = server->requests(devserver::api::kSaveFlavorCompTutorial);
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0].updateFields, (std::vector<std::string>{"0", "0"})) << "the first tank, no tickets";
    EXPECT_TRUE(server->requests(devserver::api::kSaveFlavorComp).empty());
    EXPECT_EQ(server->requests(devserver::api::kSaveFlavorGet).size(), 1u);

    // The ice: saved once, paid (cup, flavour, topping) by the number made, put on sale in the first tile
    // and bought there; the sale saved once.
    const auto creations = server->requests(devserver::api::kSaveIceData);
    ASSERT_EQ(creations.size(), 1u);
    ASSERT_GE(creations[0].updateFields.size(), 4u);
    const std::string name = creations[0].updateFields[0];
    const long made = std::stol(creations[0].updateFields[3]);
    EXPECT_GT(made, 0);
    ASSERT_EQ(payments.size(), 2u + 3u) << "and then the cup, the flavour and the topping";
    for (std::size_t i = 2; i < payments.size(); ++i)
        EXPECT_EQ(payments[i].updateFields.at(4), std::to_string(-made));
    const Ice ice = newPlayer([&name](devserver::Player& player) { return iceNamed(player, name); });
    ASSERT_NE(ice.id, 0) << "the new player's world holds the named ice";
    EXPECT_EQ(ice.state, 1) << "on sale";
    EXPECT_EQ(ice.slot, 0) << "in the first tile";
    EXPECT_EQ(server->requests(devserver::api::kAddIceFromStock).size(), 1u);
    EXPECT_EQ(salesSavesOf(ice.id), 1) << "the first customer bought the ice and the sale was saved once";
    EXPECT_LT(ice.num, made) << "portions of it were sold";

    // The world afterwards: what the game saved last, and the stock of what was bought and made.
    const auto [gold, exp] =
        goldAndExpAsLastSaved(newPlayer([](devserver::Player& player) { return player.rid; }));
    EXPECT_GT(exp, 0) << "making and selling gave experience";
    EXPECT_GT(gold, 3000 - 50 - 400) << "the sale brought gold beyond the purchases";
    EXPECT_EQ(newPlayer([](devserver::Player& player) { return player.itemCount(RECIPE_KIND, VANILLA); }), 1);
    EXPECT_EQ(newPlayer([](devserver::Player& player) { return player.itemCount(CUP_KIND, 1); }), 3 - made);

    for (const char* shotName : {"welcome.png", "recipe_dialog.png", "material_dialog.png", "stir.png",
                                 "complete_now.png", "naming.png", "on_sale.png", "floor.png"}) {
        SCOPED_TRACE(shotName);
        EXPECT_FALSE(shot(shotName).empty());
    }

    ASSERT_NO_FATAL_FAILURE(freshWorld());
    ASSERT_TRUE(playRoad()) << "the second run; see " << folder << "/host.log";
    EXPECT_EQ(requestLines(server->log()), firstRun) << "the same seed sends the same requests";
}

}  // namespace
