#pragma once
// The fake server's world: catalogues, layouts, players, gacha and rankings loaded from a folder of JSON
// files (WorldFiles.cpp), and changed in memory by the requests' handlers (requests/). Owns every row;
// callers hold no pointers across requests that may change the world. Rows are generic records checked
// against their key list: a new catalogue is one more file in catalogues/.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "devserver/Player.h"
#include "devserver/Record.h"

namespace devserver {

struct Gacha {
    int draws = 1;
    Rows results;  // weighted by WEIGHT
};

// (RID, VALUE) in the order of the file.
using Ranking = std::vector<std::pair<int, std::int64_t>>;

class World {
public:
    // Loads the world from folder (server.json, catalogues/, layouts/, player.json, ...). On failure
    // returns false and names the file and what is wrong in error.
    bool load(const std::string& folder, std::string& error);

    // Writes the players back into folder (player.json: the player logged in last, or the device's;
    // others.json: every other player) and the next free id into server.json, keeping its other members.
    bool save(const std::string& folder, std::string& error) const;

    // The player who last logged in with a UUID (0 before any login).
    int loggedIn() const { return loggedIn_; }
    void logIn(int rid) { loggedIn_ = rid; }
    Player* player(int rid);
    Player* playerByUuid(std::string_view uuid);
    std::deque<Player>& players() { return players_; }
    // A new player from newplayer.json with the next id and a new invite code; the UUID moves to it.
    Player& addPlayer(const std::string& uuid);

    const Rows* catalogue(int api) const;
    int catalogueList(int api) const;
    Rows& catalogueRows(int api);
    // The rows of layout layoutId for the read api; nothing when the file has none.
    const Rows* layout(int layoutId, int api) const;
    const Gacha* gacha(int id) const;
    // The part ids a starting avatar wears; nothing for an avatar without an outfit.
    const std::vector<std::int64_t>* outfit(int avatar) const;
    // The ranking of "period,kind"; nothing when there is none.
    const Ranking* ranking(const std::string& key) const;
    const std::vector<std::string>& ngWords() const { return ngWords_; }
    bool tokenUsed(const std::string& token) const { return usedTokens_.count(token) != 0; }
    void useToken(const std::string& token) { usedTokens_.insert(token); }

    // The id the next new ice gets, and taking it.
    std::int64_t nextIceId() const { return nextIceId_; }
    std::int64_t takeIceId() { return nextIceId_++; }
    // A present in the player's box, sent now.
    void addPresent(Player& player, std::int64_t category, std::int64_t item, std::int64_t num,
                    std::int64_t gold);
    // The server's seeded generator (gacha draws, invite codes).
    std::mt19937& random() { return random_; }

    // The server clock (seconds since the epoch) and its "YYYY-MM-DD hh:mm:ss" text in the world's zone.
    std::int64_t now() const;
    std::string timeText(std::int64_t seconds) const;
    // A test or host that keeps its own clock installs it here; without one the world's clock runs in
    // real time from server.json's start (or follows the system clock).
    void setTimeSource(std::function<std::int64_t()> source) { timeSource_ = std::move(source); }
    // Where server.json starts the clock.
    std::int64_t clockStart() const { return clockStart_; }
    // Once the clock has passed the world's midnight: today's likes and the daily missions start again;
    // once it has passed into a new month, the month's purchase totals.
    void applyMidnight();

    // The data server's files by path under its base ("manifest/version.manifest", "pack/05.zip", ...).
    std::optional<std::string> dataFile(std::string_view path) const;
    void publishDataFile(const std::string& path, std::string bytes) { dataFiles_[path] = std::move(bytes); }
    void setDataVersion(int version) { dataVersion_ = version; }

private:
    struct Catalogue {
        int list = 0;
        Rows rows;
    };

    std::string newInviteCode();
    // The clock starts running at load; the day and month of a time in the world's zone.
    void startClock();
    std::int64_t dayOf(std::int64_t seconds) const;
    std::int64_t monthOf(std::int64_t seconds) const;

    std::string folder_;
    int devicePlayer_ = 0;  // the rid of player.json
    std::map<int, Catalogue> catalogues_;
    std::map<int, std::map<int, Rows>> layouts_;  // layout id -> read id -> rows
    std::deque<Player> players_;
    Player newPlayer_;
    std::map<int, std::vector<std::int64_t>> outfits_;
    std::map<int, Gacha> gachas_;
    std::map<std::string, Ranking> rankings_;
    std::vector<std::string> ngWords_;
    std::set<std::string> usedTokens_;
    std::map<std::string, std::string> dataFiles_;

    int loggedIn_ = 0;
    int nextRid_ = 1;
    std::int64_t nextIceId_ = 1;
    std::int64_t nextPresentId_ = 1;
    int dataVersion_ = 1;
    std::int64_t utcOffset_ = 0;
    std::int64_t clockStart_ = 0;
    bool followSystemClock_ = false;
    std::int64_t loadedAt_ = 0;  // steady seconds at load
    std::int64_t lastDay_ = 0;
    std::int64_t lastMonth_ = 0;
    std::function<std::int64_t()> timeSource_;
    std::mt19937 random_;
};

}  // namespace devserver
