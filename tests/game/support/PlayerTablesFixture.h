// A fixture for the player's record tables: the fake game server on loopback with the dev world, the
// dev player logged in, every table fresh, and helpers that send a request and run frames until its
// reply has been routed into the tables.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackWorld.h"
#include "data/DataManager.h"
#include "data/FriendDetailData.h"
#include "data/FriendIceData.h"
#include "data/FriendSearchData.h"
#include "data/IceMakeHelpData.h"
#include "data/PlayerRequest.h"
#include "data/SettingParamData.h"
#include "data/UserCheckItem.h"
#include "data/UserCleaningData.h"
#include "data/UserDailyMissionData.h"
#include "data/UserData.h"
#include "data/UserMissionSaveData.h"
#include "data/UserSalesItem.h"
#include "devserver/GameServer.h"
#include "devserver/LoopbackServer.h"
#include "manager/GameManager.h"
#include "network/GameConnect.h"
#include "network/ReceiveKeyLists.h"
#include "tests/support/EngineFixture.h"

namespace playertables {

constexpr int WORLD_PLAYER = loopbackworld::WORLD_PLAYER;
constexpr auto WAIT_LIMIT = loopbackworld::WAIT_LIMIT;

using Records = std::vector<std::map<std::string, std::string>>;

// A record with every key of the list ("0" or ""), then the given values; erase a key to shift the slots.
inline std::map<std::string, std::string> fullRecord(int list, std::map<std::string, std::string> values) {
    for (const ReceiveKey& key : ReceiveKeyLists::get(list)->keys)
        values.try_emplace(std::string(key.name), key.isText ? "" : "0");
    return values;
}

// What one request of a table should carry, read back from the server's log.
struct RequestCase {
    const char* name;
    std::function<void()> send;
    int api;
    std::string update;
    std::string where;
    int userId = WORLD_PLAYER;
};

class PlayerTablesFixture : public loopbackworld::LoopbackWorld<> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        resetTables();
        GameConnect::purge();
        GameManager::purge();
        GameManager::getInstance()->setRID(WORLD_PLAYER);
        startWorld();
    }

    void TearDown() override {
        GameConnect::purge();
        resetTables();
        GameManager::purge();
        stopWorld();
        EngineFixture::TearDown();
    }

    static void resetTables() {
        DataManager::DestoryData();
        FriendDetailData::purge();
        FriendIceData::purge();
        FriendSearchData::purge();
        IceMakeHelpData::purge();
        UserCheckItem::purge();
        UserCleaningData::purge();
        UserDailyMissionData::purge();
        UserMissionSaveData::purge();
        UserSalesItem::purge();
    }

    // The player's slot counts, also as the game-state manager's defaults (the showcase's array length).
    static void setSlotInfo(const _USER_SLOT_INFO& info) {
        *UserData::getInstance()->getSlotInfo() = info;
        *GameManager::getInstance()->getDefaultSlotInfo() = info;
    }

    // Runs frames until every request has its reply (routed and dispatched) or the limit passes.
    bool settle() {
        if (!runUntil([] { return GameConnect::getInstance()->isConnectFinished(); })) return false;
        tickFrames(1);
        return true;
    }

    // Sends a read and waits for its reply to be loaded.
    void read(int api, const char* where = nullptr) {
        sendPlayerRequest(api, nullptr, where);
        ASSERT_TRUE(settle()) << "the reply of " << api << " should arrive";
    }

    // The next reply of `api` carries these records by key list `list` (keys left out shift the slots).
    void script(int api, int list, Records records);

    // Runs each case's sender and checks the body the server decoded.
    void expectRequests(const std::vector<RequestCase>& cases) {
        for (const RequestCase& c : cases) {
            SCOPED_TRACE(c.name);
            const int before = server->count(c.api);
            c.send();
            ASSERT_TRUE(settle());
            ASSERT_EQ(server->count(c.api), before + 1)
                << c.name << " should send one request of API " << c.api;
            const std::optional<devserver::LogEntry> sent = server->last(c.api);
            ASSERT_TRUE(sent);
            EXPECT_FALSE(sent->rejected) << "the server refused the body: " << sent->reason;
            EXPECT_EQ(sent->update, c.update) << c.name << ": the update text";
            EXPECT_EQ(sent->where, c.where) << c.name << ": the where text";
            EXPECT_EQ(sent->userId, c.userId) << c.name << ": the player id the request names";
        }
    }

    // Runs `send` and checks that no request of `api` went out.
    void expectNothingSent(int api, const std::function<void()>& send, const char* why) {
        const int before = server->count(api);
        send();
        ASSERT_TRUE(settle());
        EXPECT_EQ(server->count(api), before) << why;
    }

    // Loads settings rows {PID, INT_VALUE} through the settings reply.
    void loadSettings(const std::vector<std::pair<int, int>>& rows) {
        Records records;
        for (const auto& [pid, value] : rows)
            records.push_back({{"KEYNAME", "k"},
                               {"INT_VALUE", std::to_string(value)},
                               {"TXT_VALUE", ""},
                               {"PID", std::to_string(pid)}});
        script(1230, 14, records);
        GameConnect::getInstance()->requestMasterSelect(1230);
        ASSERT_TRUE(settle());
    }
};

}  // namespace playertables
