/*
 * Records likes on the receiver's side: giveLike appends a row with the giver's RID to the
 * receiver's goods_received and raises the counters of both players. That table is the only record
 * of who liked whom, so readGivenLike searches the friend's rows for the requester. The clearing
 * handlers work on the requester's own received rows and turn off only their GOOD_NEW mark.
 */
#include <string>
#include <vector>

#include "devserver/World.h"
#include "devserver/requests/Handlers.h"

namespace devserver::requests {
namespace {

constexpr int kLikeIce = 1;
constexpr int kLikeAvatar = 2;

// Any word other than AVATAR, a missing one included, counts as a like for an ice.
int likeKind(const std::string& word) {
    return word == "AVATAR" ? kLikeAvatar : kLikeIce;
}

// The received likes from these givers are no longer new.
Answer clearNew(const Request& request, const std::vector<std::string>& givers) {
    // Every row from a listed giver is cleared, whatever its GOOD_TYPE, since the match is on
    // FRIEND_RID alone.
    for (std::size_t i = 0; i < givers.size(); ++i)
        for (Record& like : request.player().part("goods_received"))
            if (like.integer("FRIEND_RID") == Fields::integer(givers, i)) like.set("GOOD_NEW", 0);
    return Answer::ack(request);
}

}  // namespace

Answer giveLike(World& world, const Request& request) {
    Player& player = request.player();
    Player* other = world.player(static_cast<int>(request.update(0)));
    if (!other) return Answer::refused(request, "no such player");
    const int kind = likeKind(request.updateText(1));
    // A player made here has no stored profile; the first like fixes one from its tables.
    if (!other->parts.count("profile") || other->parts["profile"].empty())
        other->part("profile").push_back(other->profile());
    Record& profile = other->single("profile");
    // The kind's flag is simply set to 1, while its counter grows with each like.
    profile.set(kind == kLikeIce ? "ICE_GOOD" : "AVATAR_GOOD", 1);
    profile.add(kind == kLikeIce ? "ICE_COUNT" : "AVATAR_COUNT", 1);
    profile.add("GOOD_ALL_COUNT", 1);
    // The total is held both in the profile and in good_all, so the two have to be raised
    // together.
    other->single("good_all").add("GOOD_ALL_COUNT", 1);
    Record like = blankRecord(kReceivedGoodList);
    like.set("FRIEND_RID", player.rid);
    // The name is stored as it is at the time of the like.
    like.set("FRIEND_NAME", player.single("status").text("NAME"));
    like.set("GOOD_TYPE", kind);
    like.set("GOOD_FLAG", 1);
    like.set("GOOD_NEW", 1);
    other->part("goods_received").push_back(std::move(like));
    // This last counter belongs to the giver, unlike those above.
    player.single("good_today").add(kind == kLikeIce ? "GOOD_TODAY_ICE" : "GOOD_TODAY_AVATAR", 1);
    return Answer::ack(request);
}

Answer clearNewLike(World&, const Request& request) {
    // The single form sends its giver in the where fields, the plural form its givers in the
    // update fields.
    return clearNew(request, request.fields.where);
}

Answer clearNewLikes(World&, const Request& request) {
    return clearNew(request, request.fields.update);
}

Answer readGivenLike(World& world, const Request& request) {
    // where: the friend, the like's word. Flag 1 once the player has given that friend such a like.
    Player* friendPlayer = world.player(static_cast<int>(request.where(0)));
    const int kind = likeKind(request.whereText(1));
    Record row = blankRecord(request.list);
    row.set("FRIEND_RID", request.where(0));
    row.set("GOOD_TYPE", kind);
    bool given = false;
    // An unknown friend has no rows to search, so the reply says not given instead of refusing.
    if (friendPlayer)
        for (const Record& like : friendPlayer->part("goods_received"))
            given = given ||
                    (like.integer("FRIEND_RID") == request.player().rid && like.integer("GOOD_TYPE") == kind);
    row.set("GOOL_FLAG", given ? 1 : 0);
    return Answer::rows(request, {row});
}

}  // namespace devserver::requests
