/*
 * Runs the in-memory side of the world once load has filled it: looks up players and loaded
 * tables, adds players and presents, and tells the time. The pointers its lookups return lead into
 * the world's own containers and are null when nothing matches. Dates come from now(), which picks
 * one of three clocks, and utcOffset_ is added before seconds are cut into days, months or text.
 * applyMidnight compares the current day and month with the last ones seen, so a reset happens
 * only when it is called.
 */
#include "devserver/World.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "devserver/KeyLists.h"

namespace devserver {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::size_t kInviteCodeDigits = 10;

std::int64_t steadySeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The offset is added first and the sum read as UTC, so the host's own time zone has no say in the
// result.
std::tm localTime(std::int64_t seconds, std::int64_t offset) {
    const std::time_t local = static_cast<std::time_t>(seconds + offset);
    std::tm tm{};
    gmtime_r(&local, &tm);
    return tm;
}

}  // namespace

Player* World::player(int rid) {
    if (rid == 0) return nullptr;
    for (Player& player : players_)
        if (player.rid == rid) return &player;
    return nullptr;
}

Player* World::playerByUuid(std::string_view uuid) {
    // addPlayer blanks the UUID of the player it takes it from, so an empty text would otherwise
    // match such a player.
    if (uuid.empty()) return nullptr;
    for (Player& player : players_)
        if (player.uuid == uuid) return &player;
    return nullptr;
}

Player& World::addPlayer(const std::string& uuid) {
    Player created = newPlayer_;
    created.rid = nextRid_++;
    created.uuid = uuid;
    created.inviteCode = newInviteCode();
    created.part("login").clear();
    for (const PartDef& def : partDefs())
        if (def.single && def.name != "profile") created.single(def.name);
    // Done before the new player joins players_: with no earlier holder, a later search would find
    // the new player and blank its UUID.
    if (Player* previous = playerByUuid(uuid)) previous->uuid.clear();
    players_.push_back(std::move(created));
    return players_.back();
}

std::string World::newInviteCode() {
    std::uniform_int_distribution<int> digit(0, 9);
    for (;;) {
        // The first digit is 1 to 9, so a code keeps its ten digits when read as a number: a draw
        // of 8 gives '9', while 0 and 9 both give '1'.
        std::string code(1, static_cast<char>('1' + digit(random_) % 9));
        while (code.size() < kInviteCodeDigits)
            code += static_cast<char>('0' + digit(random_));
        const bool taken = std::any_of(players_.begin(), players_.end(),
                                       [&code](const Player& p) { return p.inviteCode == code; });
        if (!taken) return code;
    }
}

const Rows* World::catalogue(int api) const {
    const auto it = catalogues_.find(api);
    return it == catalogues_.end() ? nullptr : &it->second.rows;
}

int World::catalogueList(int api) const {
    const auto it = catalogues_.find(api);
    return it == catalogues_.end() ? 0 : it->second.list;
}

Rows& World::catalogueRows(int api) {
    // Unlike catalogue(), creates an empty catalogue with list 0 for an id that has none.
    return catalogues_[api].rows;
}

const Rows* World::layout(int layoutId, int api) const {
    const auto layout = layouts_.find(layoutId);
    if (layout == layouts_.end()) return nullptr;
    const auto rows = layout->second.find(api);
    return rows == layout->second.end() ? nullptr : &rows->second;
}

const Gacha* World::gacha(int id) const {
    const auto it = gachas_.find(id);
    return it == gachas_.end() ? nullptr : &it->second;
}

const std::vector<std::int64_t>* World::outfit(int avatar) const {
    const auto it = outfits_.find(avatar);
    return it == outfits_.end() ? nullptr : &it->second;
}

const Ranking* World::ranking(const std::string& key) const {
    const auto it = rankings_.find(key);
    return it == rankings_.end() ? nullptr : &it->second;
}

void World::addPresent(Player& player, std::int64_t category, std::int64_t item, std::int64_t num,
                       std::int64_t gold) {
    Record present = blankRecord(kPresentList);
    present.set("PRESENT_ID", nextPresentId_++);
    present.set("CATEGORY_ID", category);
    present.set("TYPE_ID", category);
    present.set("ITEM_ID", item);
    present.set("NUM", num);
    present.set("GOLD", gold);
    present.set("SEND_DATE", timeText(now()));
    player.part("presents").push_back(std::move(present));
}

void World::startClock() {
    loadedAt_ = steadySeconds();
}

std::int64_t World::now() const {
    if (timeSource_) return timeSource_();
    if (followSystemClock_)
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    // With a start of 1000, loaded at steady second 50, steady second 65 gives 1015; changes to
    // the system clock don't move it.
    return clockStart_ + (steadySeconds() - loadedAt_);
}

std::string World::timeText(std::int64_t seconds) const {
    const std::tm tm = localTime(seconds, utcOffset_);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

std::int64_t World::dayOf(std::int64_t seconds) const {
    // With an offset of 32400, second 53999 is still day 0 and 54000 is day 1.
    return (seconds + utcOffset_) / kSecondsPerDay;
}

std::int64_t World::monthOf(std::int64_t seconds) const {
    const std::tm tm = localTime(seconds, utcOffset_);
    // Counts months without a break across years: December 2023 is 123 * 12 + 11 = 1487, January
    // 2024 is 1488.
    return tm.tm_year * 12 + tm.tm_mon;
}

void World::applyMidnight() {
    const std::int64_t seconds = now();
    const std::int64_t day = dayOf(seconds);
    const std::int64_t month = monthOf(seconds);
    // Any difference counts, so several days passed give one reset, and a clock set back to an
    // earlier day gives one too.
    if (day != lastDay_) {
        for (Player& player : players_) {
            if (player.parts.count("good_today")) {
                Record& today = player.single("good_today");
                today.set("GOOD_TODAY_ICE", 0);
                today.set("GOOD_TODAY_AVATAR", 0);
            }
            for (Record& mission : player.part("daily_missions")) {
                mission.set("COUNT", 0);
                mission.set("CLEAR_FLAG", 0);
            }
        }
        lastDay_ = day;
    }
    if (month != lastMonth_) {
        for (Player& player : players_)
            if (player.parts.count("age")) player.single("age").set("TOTAL", 0);
        lastMonth_ = month;
    }
}

}  // namespace devserver
