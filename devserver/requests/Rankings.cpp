/*
 * Builds ranking replies from the world's stored RID and value pairs. All three handlers run
 * ranked, which sorts and numbers the whole list; they then send all of it, the requester's entry
 * alone, or the stretch around the requester.
 */
#include <algorithm>
#include <string>

#include "devserver/World.h"
#include "devserver/requests/Handlers.h"

namespace devserver::requests {
namespace {

constexpr std::size_t kMaxRankingRows = 1000;
constexpr std::size_t kRanksAroundMe = 5;  // ranks shown on each side of the player

// The ranking the where names ("period,kind"), best first with RANK 1..n, and the requester's own
// VALUE and RANK in mine (0, 0 when not ranked).
Rows ranked(World& world, const Request& request, Record& mine) {
    const std::vector<std::string>& where = request.fields.where;
    const Ranking* found = world.ranking(where.size() > 1 ? where[0] + "," + where[1] : "");
    // Sorting and cutting work on a copy, so the stored ranking keeps its order. An unknown
    // ranking is treated as empty.
    Ranking ranking = found ? *found : Ranking{};
    // Equal values keep their stored order and still get different ranks: 90, 90, 70 become 1, 2,
    // 3.
    std::stable_sort(ranking.begin(), ranking.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    // The cut comes before the requester is looked for, so a player beyond place 1000 counts as
    // not ranked.
    if (ranking.size() > kMaxRankingRows) ranking.resize(kMaxRankingRows);
    mine = blankRecord(kMyRankingList);
    Rows rows;
    for (std::size_t i = 0; i < ranking.size(); ++i) {
        Record row;
        row.set("RID", ranking[i].first);
        row.set("VALUE", ranking[i].second);
        row.set("RANK", static_cast<std::int64_t>(i + 1));
        Player* rankedPlayer = world.player(ranking[i].first);
        // An entry whose player isn't in the world keeps its rank and gets an empty name.
        row.set("USER_NAME", rankedPlayer ? rankedPlayer->profile().text("NAME") : std::string());
        if (ranking[i].first == request.player().rid) {
            mine.set("VALUE", ranking[i].second);
            mine.set("RANK", static_cast<std::int64_t>(i + 1));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

Answer readTopRanking(World& world, const Request& request) {
    Record mine;
    return Answer::rows(request, ranked(world, request, mine));
}

Answer readMyRanking(World& world, const Request& request) {
    Record mine;
    // Called only to fill mine; the rows are dropped.
    ranked(world, request, mine);
    return Answer::rows(request, {mine});
}

Answer readRankingAroundMe(World& world, const Request& request) {
    Record mine;
    const Rows rows = ranked(world, request, mine);
    const int rid = request.player().rid;
    const auto me =
        std::find_if(rows.begin(), rows.end(), [rid](const Record& r) { return r.integer("RID") == rid; });
    if (me == rows.end()) return Answer::rows(request, {}, "the player is not ranked");
    const std::size_t at = static_cast<std::size_t>(me - rows.begin());
    // The indexes are unsigned, so the comparison guards against wrapping below zero. With 20
    // rows, at = 2 gives rows 0 to 7 (ranks 1 to 8), and at = 10 gives rows 5 to 15, eleven in
    // all.
    const std::size_t first = at > kRanksAroundMe ? at - kRanksAroundMe : 0;
    const std::size_t end = std::min(rows.size(), at + kRanksAroundMe + 1);
    return Answer::rows(request, Rows(rows.begin() + first, rows.begin() + end));
}

}  // namespace devserver::requests
