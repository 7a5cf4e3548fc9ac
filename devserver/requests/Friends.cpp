/*
 * Keeps a friendship as two status entries, one in each player's relations map under the other's
 * RID, and relate writes both in one request. The reading handlers filter or look up the
 * requester's map and build each row from the other player's current profile, so names and counts
 * are not stored with the relation. Searches go through the players directly and never consult
 * relations, so an existing friend can turn up in the results.
 */
#include "devserver/World.h"
#include "devserver/requests/Handlers.h"

namespace devserver::requests {
namespace {

// STATUS of a relation as one side sees it.
enum Relation : int { kRelationNone = 0, kRelationFriends = 1, kRelationRequested = 2, kRelationWaiting = 3 };

constexpr std::size_t kMaxSearchResults = 10;

// The requester's relation to the player the update names becomes mine, and that player's to the
// requester theirs.
Answer relate(World& world, const Request& request, int mine, int theirs) {
    Player& player = request.player();
    const int rid = static_cast<int>(request.update(0));
    player.relations[rid] = mine;
    if (Player* other = world.player(rid)) other->relations[player.rid] = theirs;
    return Answer::ack(request);
}

// Up to ten other players' profiles (those with the invite code, when one is given); a placeholder of
// RID 0 when none is found.
Answer search(World& world, const Request& request, const std::string* inviteCode) {
    const int rid = request.player().rid;
    Rows found;
    for (Player& candidate : world.players()) {
        // RID 0 is skipped because it marks the placeholder row of an empty result.
        if (candidate.rid == rid || candidate.rid == 0) continue;
        if (inviteCode && candidate.inviteCode != *inviteCode) continue;
        found.push_back(candidate.profile());
        if (found.size() == kMaxSearchResults) break;
    }
    if (found.empty()) found.push_back(blankRecord(kFriendSearchList));
    return Answer::rows(request, found);
}

}  // namespace

Answer requestFriend(World& world, const Request& request) {
    // If player 5 asks player 8, player 5 stores 2 under key 8 and player 8 stores 3 under key 5.
    return relate(world, request, kRelationRequested, kRelationWaiting);
}

Answer addFriend(World& world, const Request& request) {
    return relate(world, request, kRelationFriends, kRelationFriends);
}

Answer cancelFriend(World& world, const Request& request) {
    // Cancelling stores status 0 on both sides and keeps the map entries, so an entry's presence
    // alone doesn't mean a relation.
    return relate(world, request, kRelationNone, kRelationNone);
}

Answer searchRandomFriends(World& world, const Request& request) {
    return search(world, request, nullptr);
}

Answer searchFriendByCode(World& world, const Request& request) {
    // whereText returns a reference to a request field or to a static string, so the pointer
    // outlives the search.
    return search(world, request, &request.whereText(0));
}

Answer readFriends(World& world, const Request& request) {
    const std::int64_t kind = request.where(0);
    Rows friends;
    for (const auto& [rid, status] : request.player().relations) {
        Player* friendPlayer = world.player(rid);
        // A relation whose player the world can't find is left out, as there is no profile to
        // show.
        if (status != kind || !friendPlayer) continue;
        Record row = friendPlayer->profile();
        row.set("STATUS", status);
        friends.push_back(std::move(row));
    }
    return Answer::rows(request, friends);
}

Answer readFriendDetail(World& world, const Request& request) {
    Player* friendPlayer = world.player(static_cast<int>(request.where(0)));
    if (!friendPlayer) return Answer::refused(request, "no such player");
    Record row = friendPlayer->profile();
    const auto& relations = request.player().relations;
    const auto relation = relations.find(friendPlayer->rid);
    // Players who never had a relation have no entry, which reads the same as a cancelled one.
    row.set("STATUS", relation == relations.end() ? kRelationNone : relation->second);
    return Answer::rows(request, {row});
}

}  // namespace devserver::requests
