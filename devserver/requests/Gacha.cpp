/*
 * Draws a gacha's set number of results with replacement, so one result can come up several times,
 * and replies with them in drawing order. Only an applied request adds them to the items.
 */
#include <algorithm>
#include <random>
#include <vector>

#include "devserver/World.h"
#include "devserver/requests/Handlers.h"

namespace devserver::requests {

Answer drawGacha(World& world, const Request& request) {
    // Draws by WEIGHT with the server's seeded generator; the results join the items.
    const Gacha* gacha = world.gacha(static_cast<int>(request.where(0)));
    // The distribution below yields index 0 for an empty weight list, so empty results must be
    // turned away first.
    if (!gacha || gacha->results.empty()) return Answer::refused(request, "no such gacha");
    std::vector<double> weights;
    for (const Record& r : gacha->results)
        weights.push_back(static_cast<double>(std::max<std::int64_t>(r.integer("WEIGHT"), 0)));
    // Weights are relative: 1 and 3 give chances of 25% and 75%.
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    Rows won;
    for (int i = 0; i < gacha->draws; ++i) {
        Record row = gacha->results[pick(world.random())];
        row.set("WIN_FLAG", 1);
        if (request.apply)
            request.player().addItem(row.integer("CATEGORY_ID"), row.integer("ITEM_ID"), row.integer("NUM"),
                                     row.integer("SUBCATEGORY_ID"));
        won.push_back(std::move(row));
    }
    return Answer::rows(request, won);
}

}  // namespace devserver::requests
