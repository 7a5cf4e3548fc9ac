// One frame of the busiest shop floor the settings allow, on the largest template: the dev world's
// customers arriving at the shortest interval (every other second), walking in, queueing and buying at
// the register, eating for the dev world's eating time on the chairs, leaving, and passers-by. Timed apart:
// the frame as the game runs it (scheduler, actions, the scene's visit and its render queue, no pixels),
// the rasteriser's full frame of the same scene into a window-size buffer, as a screen capture draws it,
// and what the desktop host's live view does with a frame: the capture drawn and the PNG a page gets.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "LargeShop.h"
#include "data/DecoMasterData.h"
#include "data/IceRecipeTypeData.h"
#include "data/NPCMasterData.h"
#include "data/SettingParamData.h"
#include "data/ShopTemplateMasterData.h"
#include "data/UserData.h"
#include "data/UserIceData.h"
#include "data/UserItemData.h"
#include "data/UserShopRectData.h"
#include "desktop/LiveView.h"
#include "devserver/Base64.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/MainThread.h"
#include "engine/render/RasterRenderer.h"
#include "engine/render/RasterState.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/system/FileUtils.h"
#include "home/CharacterManager.h"
#include "home/CharacterNode.h"
#include "home/HomeLayer.h"
#include "home/MapData.h"
#include "manager/GameManager.h"
#include "manager/LocalSaveData.h"
#include "network/ReceiveData.h"
#include "network/ServerAPI.h"
#include "ui/ItemHelper.h"

namespace {

constexpr engine::Micros START = 1767225600LL * 1000000;
constexpr int FRAMES_PER_SECOND = 60;
constexpr int LAYOUT = 1;
// The decorations the dev world's player starts with: wall, floor, chair, register, object.
constexpr int SHOP[MapData::SHOP_VALUE_COUNT] = {LAYOUT, 101, 201, 301, 401, 501};
// Enough attraction for the shortest arrival interval.
constexpr int POPULARITY = 100;
constexpr int DECO = 4242;
constexpr int SHOWCASE_SLOTS = 8;
constexpr int PORTIONS = 999;
// The dev world's settings: arrival base, eating time, wanted flavours.
constexpr int ARRIVAL_BASE = 10;
constexpr int EAT_SECONDS = 20;
constexpr int WANTED_PERCENT = 30;
constexpr int WANTED_BONUS = 20;
// Long enough for the floor to fill and settle into its busiest round.
constexpr int WARM_UP_SECONDS = 300;

void setSetting(int pid, int value) {
    _SETTING_PARAM_DATA_PARAM* row = SettingParamData::createParam();
    row->PID = pid;
    row->INT_VALUE = value;
    SettingParamData::getInstance()->push(row);
}

void addRect(int tex, int sub, int priority, int x, int y) {
    _USER_SHOP_RECT_DATA_PARAM* rect = UserShopRectData::createParam();
    *rect = {LAYOUT, tex, sub, priority, x, y, 0, 0, 80, 40, 0};
    UserShopRectData::getInstance()->push(rect);
}

// A floor piece under every tile, a wall along the back edges, and the chair-set, counter and object
// pieces the template's codes name.
void addShopPieces(const MapData& map) {
    for (int r = 0; r < map.getHeight(); ++r) {
        for (int c = 0; c < map.getWidth(); ++c) {
            const engine::Vec2 at = map.calcShopTilePos(float(c), float(r));
            addRect(MapData::TEX_FLOOR, 0, 1, int(at.x), int(at.y));
        }
    }
    for (int c = 0; c < map.getWidth(); ++c) {
        const engine::Vec2 at = map.calcShopTilePos(float(c), 0);
        addRect(MapData::TEX_WALL, 0, c, int(at.x), int(at.y) - 40);
    }
    for (int sub = 0; sub <= 40; ++sub) {
        addRect(MapData::TEX_CHAIR, sub, 0, 0, 0);
        addRect(MapData::TEX_OBJECT, sub, 0, 0, 0);
    }
    const engine::Vec2 counter = map.calcShopTilePos(map.getBuyPoint().x - 1, map.getBuyPoint().y);
    addRect(MapData::TEX_COUNTER, 0, 2, int(counter.x), int(counter.y));
}

void stockShowcase() {
    *UserData::getInstance()->getSlotInfo() = {1, SHOWCASE_SLOTS, 2, 2, 3, SHOWCASE_SLOTS, 3, 3};
    *GameManager::getInstance()->getDefaultSlotInfo() = *UserData::getInstance()->getSlotInfo();
    UserIceData::purge();
    for (int slot = 0; slot < SHOWCASE_SLOTS; ++slot) {
        _USER_ICE_DATA_PARAM* ice = UserIceData::getInstance()->getDataFromSlot(slot);
        if (!ice || !allocIcePlacements(*ice, 3, 3)) continue;
        ice->ID = 500 + slot;
        ice->NUM = PORTIONS;
        ice->PRICE = 100 + 10 * slot;
        ice->EXP = 10;
        ice->CUP_ID = slot % 4 + 1;
        ice->flavor[0].FLAVOR_ID = slot + 1;
    }
    for (int flavor = 1; flavor <= SHOWCASE_SLOTS; ++flavor) {
        _ICE_RECIPE_TYPE_DATA_PARAM* type = IceRecipeTypeData::createParam();
        type->ICE_ID = flavor;
        type->SPECIFIC_ID = flavor;
        IceRecipeTypeData::getInstance()->push(type);
    }
}

// The dev world's six customers, through a catalogue reply so that the table counts them.
void loadCustomers() {
    constexpr int NPC_LIST = 10;
    const char* const bodies[] = {"1,0.95,0.5,0.25,1.0", "1,1.00,0.5,0.25,1.0", "1,1.05,0.5,0.25,1.0",
                                  "1,1.10,0.5,0.25,1.0", "1,1.15,0.5,0.25,1.0", "1,1.20,0.5,0.25,1.0"};
    std::string param;
    for (int i = 0; i < 6; ++i) {
        param += std::string(i ? ",{" : "{") + "\"NPC_ID\":\"" +
                 devserver::base64Encode(std::to_string(i + 1)) + "\",\"NAME\":\"" +
                 devserver::base64Encode("Guest") + "\",\"BODY_DATA\":\"" +
                 devserver::base64Encode(bodies[i]) + "\"}";
    }
    const std::string text = "{\"php_id\":" + std::to_string(~API_MASTER_NPC) +
                             ",\"status\":-1,\"err_no\":-1,\"res_id\":" + std::to_string(~NPC_LIST) +
                             ",\"cd\":-4,\"param\":[" + param + "]}";
    ReceiveData reply;
    if (reply.parseData(text.data(), text.size())) NPCMasterData::getInstance()->loadData(&reply);
}

void setPopularity(int points) {
    _DECO_MASTER_DATA_PARAM* row = DecoMasterData::createParam();
    row->DECO_ID = DECO;
    row->SHOP_GUEST_POINT = points;
    DecoMasterData::getInstance()->push(row);
    UserItemData* items = UserItemData::getInstance();
    items->addItem(ITEM_KIND_DECO, DECO, 1);
    items->getDecoData()->getDataFromID(DECO)->SETTING_FLAG = 1;
    items->calcDecoPoint();
}

class BusyFloor {
public:
    static BusyFloor& get() {
        static BusyFloor floor;
        return floor;
    }

    // One frame of 1/60 s on the virtual clock.
    void frame() {
        ++m_frames;
        const engine::Micros at = engine::Micros(m_frames) * 1000000 / FRAMES_PER_SECOND;
        engine::Director::getInstance()->tick(at - m_time);
        m_time = at;
    }

    struct Cast {
        int customers = 0;
        int walking = 0;
        int atRegister = 0;
        int eating = 0;
    };
    Cast cast() const {
        Cast cast;
        for (engine::Node* child : m_view->getFloor()->getChildren()) {
            auto* customer = dynamic_cast<CharacterNode*>(child);
            if (!customer) continue;
            ++cast.customers;
            const int state = customer->getActionType();
            if (state == CharacterNode::STATE_EAT)
                ++cast.eating;
            else if (state == CharacterNode::STATE_WAIT_FOR_BUY || state == CharacterNode::STATE_BUY)
                ++cast.atRegister;
            else
                ++cast.walking;
        }
        return cast;
    }

    engine::Scene* scene() const { return m_scene; }
    int peak() const { return m_peak; }
    bool ready() const { return m_ready; }

private:
    BusyFloor() {
        engine::Clock::useVirtual(START);
        srand48(20260101);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        const std::string writable = std::filesystem::temp_directory_path().string() + "/qor-bench-floor/";
        std::filesystem::create_directories(writable);
        files->setWritablePath(writable);
        files->setDefaultResourceRootPath(std::string(QOR_SOURCE_DIR) + "/assets/game/");
        files->setSearchPaths({files->getDefaultResourceRootPath()});
        LocalSaveData::getInstance()->saveBooleanData(LOCAL_KEY_TUTORIAL, true);

        setSetting(SETTING_CUSTOMER_ARRIVAL_BASE, ARRIVAL_BASE);
        setSetting(SETTING_EAT_SECONDS, EAT_SECONDS);
        setSetting(SETTING_WANTED_FLAVOR_PERCENT, WANTED_PERCENT);
        setSetting(SETTING_WANTED_FLAVOR_BONUS, WANTED_BONUS);
        setPopularity(POPULARITY);
        stockShowcase();
        loadCustomers();

        // Its drawing centred in the map's drawing area.
        const std::string text = bench::largeShopTemplate(14, 10);
        _SHOP_TEMPLATE_MASTER_DATA_PARAM* shop = ShopTemplateMasterData::createParam();
        shop->LAYOUT_ID = LAYOUT;
        shop->BG_ID = 1;
        text.copy(shop->LAYOUT_DATA, sizeof(shop->LAYOUT_DATA) - 1);
        ShopTemplateMasterData::getInstance()->push(shop);
        MapData parsed(MapData::TEXTURE_SET_HOME);
        if (parsed.parseMapData(text.c_str()) != 1) return;
        addShopPieces(parsed);
        _USER_SHOP_DATA_PARAM* own = UserData::getInstance()->getShopData();
        own->LAYOUT_ID = SHOP[0];
        own->WALL = SHOP[1];
        own->FLOOR = SHOP[2];
        own->CHAIR = SHOP[3];
        own->REGISTER = SHOP[4];
        own->OBJECT = SHOP[5];

        m_scene = engine::Scene::create();
        m_view = HomeLayer::create();
        if (!m_view) return;
        m_scene->addChild(m_view);
        engine::Director::getInstance()->runWithScene(m_scene);
        frame();
        // The floor's frame, without the hub's status tick (which would ask for the cleanliness).
        m_view->unschedule(HomeLayer::STATUS_TICK_KEY);
        m_view->initMapData(LAYOUT, MapData::TEXTURE_SET_HOME);
        m_view->setHomeMap(true);
        if (!m_view->getMap() || !m_view->getAvatarNode()) return;

        // The most customers this round brings onto the floor, then a frame where it holds that many.
        for (int f = 0; f < WARM_UP_SECONDS * FRAMES_PER_SECOND; ++f) {
            frame();
            m_peak = std::max(m_peak, cast().customers);
        }
        for (int f = 0; f < WARM_UP_SECONDS * FRAMES_PER_SECOND && cast().customers < m_peak; ++f)
            frame();
        m_ready = cast().customers == m_peak;
    }

    engine::Scene* m_scene = nullptr;
    HomeLayer* m_view = nullptr;
    std::uint64_t m_frames = 0;
    engine::Micros m_time = 0;
    int m_peak = 0;
    bool m_ready = false;
};

void reportCast(benchmark::State& state, const BusyFloor::Cast& sum, std::int64_t frames) {
    const auto mean = [frames](int total) { return frames ? double(total) / double(frames) : 0.0; };
    state.counters["customers"] = mean(sum.customers);
    state.counters["walking"] = mean(sum.walking);
    state.counters["at_register"] = mean(sum.atRegister);
    state.counters["eating"] = mean(sum.eating);
    state.counters["peak"] = BusyFloor::get().peak();
}

// Frames follow one another, so the floor lives on: one virtual minute of its busiest round.
void BM_ShopFloorFrame(benchmark::State& state) {
    BusyFloor& floor = BusyFloor::get();
    if (!floor.ready()) {
        state.SkipWithError("the busy floor could not be set up");
        return;
    }
    constexpr int SAMPLE_EVERY = 30;
    BusyFloor::Cast sum;
    std::int64_t samples = 0;
    for (auto _ : state) {
        floor.frame();
        if (state.iterations() % SAMPLE_EVERY != 0) continue;
        state.PauseTiming();
        const BusyFloor::Cast now = floor.cast();
        sum.customers += now.customers;
        sum.walking += now.walking;
        sum.atRegister += now.atRegister;
        sum.eating += now.eating;
        ++samples;
        state.ResumeTiming();
    }
    reportCast(state, sum, samples);
}
BENCHMARK(BM_ShopFloorFrame)->Iterations(60 * FRAMES_PER_SECOND)->Unit(benchmark::kMicrosecond);

// The same scene, still, drawn into a window-size buffer with every sprite rasterised.
void BM_ShopFloorRasterFrame(benchmark::State& state) {
    BusyFloor& floor = BusyFloor::get();
    if (!floor.ready()) {
        state.SkipWithError("the busy floor could not be set up");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    const engine::Size pixels = director->getWinSizeInPixels();
    const int width = std::max(1, int(pixels.width));
    const int height = std::max(1, int(pixels.height));
    std::vector<std::uint8_t> buffer(std::size_t(width) * height * 4);
    engine::raster::BoundTarget screen;
    screen.target = engine::RasterTarget{buffer.data(), width, height};
    const float scale = director->getContentScaleFactor();
    screen.worldToPixels = engine::AffineTransform::scale(scale, scale);
    for (auto _ : state) {
        screen.target.clear(engine::Color4B(0, 0, 0, 255));
        engine::raster::setScreenTarget(&screen);
        engine::RasterRenderer renderer;
        floor.scene()->visit(&renderer, engine::AffineTransform::IDENTITY, 0);
        renderer.render();
        engine::raster::setScreenTarget(nullptr);
        benchmark::DoNotOptimize(buffer.data());
    }
    engine::AutoreleasePool::drain();
    reportCast(state, floor.cast(), 1);
    state.counters["pixels"] = double(width) * height;
}
BENCHMARK(BM_ShopFloorRasterFrame)->Unit(benchmark::kMicrosecond);

// A frame of the same scene as the live view sends it: the screen capture's picture (drawn on the frame
// loop's thread) and its PNG (made on the view's own thread, in bands at once). The goal is 16 ms for
// both, so that a page keeps up at 30 frames a second or more; goal_ratio is the time over 16 ms.
void BM_ShopFloorLiveViewFrame(benchmark::State& state) {
    BusyFloor& floor = BusyFloor::get();
    if (!floor.ready()) {
        state.SkipWithError("the busy floor could not be set up");
        return;
    }
    using Clock = std::chrono::steady_clock;
    constexpr double GOAL_MS = 16;
    std::vector<std::uint8_t> reuse;
    std::vector<unsigned char> png;
    double drawMs = 0, encodeMs = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        engine::ScreenPixels picture;
        engine::captureScreenPixels([&picture](engine::ScreenPixels&& drawn) { picture = std::move(drawn); },
                                    std::move(reuse));
        // The capture runs with the renderer's queue; the frame it came from has run already.
        engine::Director::getInstance()->getRenderer()->render();
        engine::MainThread::deliver();
        const Clock::time_point drawn = Clock::now();
        png.clear();
        if (!desktop::encodeFrame(picture, png)) {
            state.SkipWithError("the frame could not be encoded");
            return;
        }
        drawMs += std::chrono::duration<double, std::milli>(drawn - start).count();
        encodeMs += std::chrono::duration<double, std::milli>(Clock::now() - drawn).count();
        reuse = std::move(picture.rgba);
    }
    const double frames = double(state.iterations());
    state.counters["draw_ms"] = drawMs / frames;
    state.counters["encode_ms"] = encodeMs / frames;
    state.counters["goal_ratio"] = (drawMs + encodeMs) / frames / GOAL_MS;
    state.counters["png_KiB"] = double(png.size()) / 1024;
    reportCast(state, floor.cast(), 1);
}
BENCHMARK(BM_ShopFloorLiveViewFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
