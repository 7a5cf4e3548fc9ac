#pragma once
// The fake server's world: catalogues, layouts, players, gacha and rankings loaded from a folder of JSON
// files, answering reads and changed by writes in memory. Owns every row; callers hold no pointers across
// requests that may change the world. Rows are generic records checked against their key list: a new
// catalogue is one more file in catalogues/, a new player table one line in the part and read tables.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "devserver/Record.h"
#include "devserver/Reply.h"
#include "devserver/RequestBody.h"
#include "devserver/ValueFormat.h"

namespace devserver {

struct Player {
    int rid = 0;
    std::string uuid;
    std::string inviteCode;
    // Tables by part name ("status", "items", ...), each row holding every key of the part's list.
    std::map<std::string, Rows, std::less<>> parts;
    std::vector<std::int64_t> checkItems;
    std::map<int, int> relations;  // other player -> STATUS as this player sees it

    Rows& part(std::string_view name);
    // The part's single row (status, shop, cleaning, ...), created blank when missing.
    Record& single(std::string_view name);
};

class World {
public:
    struct Answer {
        Reply reply;
        bool unknownId = false;  // neither a read nor a write of the world: acknowledged
        bool badValue = false;   // error id 1
        std::string note;        // why, for the log
    };

    // Loads the world from folder (server.json, catalogues/, layouts/, player.json, ...). On failure
    // returns false and names the file and what is wrong in error.
    bool load(const std::string& folder, std::string& error);

    // Writes the players back into folder (player.json: the player logged in last, or the device's;
    // others.json: every other player) and the next free id into server.json, keeping its other members.
    bool save(const std::string& folder, std::string& error) const;

    // Answers one decoded request: reads from the world, writes change it (unless applyWrites is false).
    Answer answer(const RequestBody& request, const Fields& fields, bool applyWrites = true);

    // The player who last logged in with a UUID (0 before any login).
    int loggedIn() const { return loggedIn_; }
    Player* player(int rid);
    Player* playerByUuid(std::string_view uuid);
    const Rows* catalogue(int api) const;
    Rows& catalogueRows(int api);
    std::deque<Player>& players() { return players_; }

    // The server clock (seconds since the epoch) and its "YYYY-MM-DD hh:mm:ss" text in the world's zone.
    std::int64_t now() const;
    std::string timeText(std::int64_t seconds) const;
    // A test or host that keeps its own clock installs it here; without one the world's clock runs in
    // real time from server.json's start (or follows the system clock).
    void setTimeSource(std::function<std::int64_t()> source) { timeSource_ = std::move(source); }

    // The data server's files by path under its base ("manifest/version.manifest", "pack/05.zip", ...).
    std::optional<std::string> dataFile(std::string_view path) const;
    void publishDataFile(const std::string& path, std::string bytes) { dataFiles_[path] = std::move(bytes); }
    void setDataVersion(int version) { dataVersion_ = version; }

private:
    struct Layout {
        std::map<int, Rows> byApi;  // 3370, 3350, 3400, 3380
    };
    struct Gacha {
        int draws = 1;
        Rows results;
    };

    Answer read(const RequestBody& request, const Fields& fields, Player& target);
    Answer write(const RequestBody& request, const Fields& fields, Player& target, bool apply);
    Answer login(const RequestBody& request, const Fields& fields, bool apply);
    void applyMidnight();
    Record profileOf(Player& player);
    void addItem(Player& player, std::int64_t kind, std::int64_t id, std::int64_t count,
                 std::int64_t subcategory);
    void addPresent(Player& player, std::int64_t category, std::int64_t item, std::int64_t num,
                    std::int64_t gold);
    std::string newInviteCode();
    Reply rows(int api, int cd, int list, const Rows& rows) const;

    std::string folder_;
    int devicePlayer_ = 0;  // the rid of player.json
    std::map<int, Rows> catalogues_;
    std::map<int, int> catalogueLists_;
    std::map<int, Layout> layouts_;
    std::deque<Player> players_;
    Player newPlayer_;
    std::map<int, std::vector<std::int64_t>> outfits_;
    std::map<int, Gacha> gachas_;
    std::map<std::string, std::vector<std::pair<int, std::int64_t>>> rankings_;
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
