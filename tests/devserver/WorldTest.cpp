// The dev world serves the start-up road for a returning and a new player, and later reads see the writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "ServerTestSupport.h"
#include "devserver/KeyLists.h"

namespace devserver {
namespace {

using test::kPlayerRid;
using test::kPlayerUuid;
using test::makeBody;
using test::ReadReply;
using test::readReply;

// initialDataLoad requests these ids in this order with no update or where text, and each must
// answer with at least one row.
constexpr int kCatalogues[] = {1230, 1000, 1120, 1140, 1160, 1150, 1350, 1300, 1260, 1340, 1060,
                               1280, 1030, 1220, 1180, 1320, 1390, 1400, 1410, 1420, 1440, 1460};
// These are the where values for 3050. A kind may come back empty during the load, but it must not
// contain items of another kind.
constexpr int kItemKinds[] = {1, 2, 3, 4, 7, 8, 9};
// Kind 1 is the only one of kItemKinds left out here. A new player must own at least one item of
// each kind in this list.
constexpr int kRegistrationKinds[] = {2, 3, 4, 7, 8, 9};

// Every test gets a fresh server, and all its requests go through send(), so the general reply
// rules are checked on each step as well as the values the test itself asks about. State builds up
// within one test and is never shared between tests.
class ServerWorldTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can use server
    // without checking it for null.
    void SetUp() override {
        srand48(1114);
        server = test::makeServer();
        ASSERT_TRUE(server);
    }

    // Sends one request and checks the rules every reply must keep: its own id, no error, a valid list,
    // every key of the list in every record, canonical base64, no integer written as "".
    ReadReply send(int userId, int api, const std::string& update = "", const std::string& where = "",
                   int expectedError = 0) {
        // The request takes the whole way through the server as an encoded body, and the reply is
        // read by the tests' own reader, so an encoding mistake in the server is not hidden by the
        // same mistake in its decoder.
        const GameServer::Outcome outcome = server->handle(makeBody(userId, api, update, where));
        const ReadReply reply = readReply(outcome.body);
        EXPECT_TRUE(reply.json) << api << ": the reply should be a JSON object: " << outcome.body;
        EXPECT_EQ(reply.phpId, api) << api << ": the reply should echo its API id";
        EXPECT_EQ(reply.errorId, expectedError) << api << ": unexpected error id in " << outcome.body;
        EXPECT_TRUE(reply.problems.empty())
            << api << ": " << (reply.problems.empty() ? "" : reply.problems[0]);
        // An error reply is not held to the record rules, so a test that expects an error, such as
        // 3000 for an unknown player, checks only the id, the error and the base64.
        if (reply.hasParam && expectedError == 0) {
            EXPECT_TRUE(isKnownKeyList(reply.list)) << api << ": list " << reply.list << " is outside 1..88";
            for (const auto& record : reply.rawRecords)
                for (const std::string_view key : keyList(reply.list)) {
                    // The search runs over the records as sent, because the difference between ""
                    // and "MA==" has to be seen before decoding. The find result is tested again
                    // below since EXPECT_NE does not stop at a missing key.
                    const auto it = record.find(std::string(memberName(key)));
                    EXPECT_NE(it, record.end())
                        << api << ": key " << key << " is missing, later slots would shift";
                    // Text keys may be empty, so only the integer keys are held to this rule.
                    if (it != record.end() && !isTextKey(key)) {
                        EXPECT_NE(it->second, "")
                            << api << ": integer " << key << " must not be \"\" (zero is MA==)";
                    }
                }
        }
        // The checks above do not end the function, so the caller gets the reply even when one of
        // them failed. The fatal ASSERT macros could not be used here, as they need a function
        // that returns void.
        return reply;
    }

    // Both checks are not fatal, so a caller that then reads record 0 relies on the reply having
    // one.
    void expectOneRecord(const ReadReply& reply, int api, int list) {
        EXPECT_EQ(reply.list, list) << api << " should answer with list " << list;
        EXPECT_EQ(reply.records.size(), 1u) << api << " should answer with exactly one record";
    }

    // The initial data load, step by step; returns the layout id the shop read named.
    void initialDataLoad(int rid, bool newPlayer) {
        // The player's own reads further down depend on some of these catalogues, for example on
        // the layouts of 1260.
        for (const int api : kCatalogues) {
            const ReadReply reply = send(rid, api);
            EXPECT_FALSE(reply.records.empty()) << "catalogue " << api << " should have rows";
        }
        const ReadReply slots = send(rid, 3290);
        EXPECT_EQ(slots.list, 51);
        // A fatal failure here leaves only this helper, and the test that called it goes on with
        // its next line.
        ASSERT_FALSE(slots.records.empty()) << "3290 needs its placeholder when nothing was bought";
        // An empty reply passes this loop, since a player need not own something of each kind.
        for (const int kind : kItemKinds) {
            const ReadReply items = send(rid, 3050, "", std::to_string(kind));
            for (std::size_t i = 0; i < items.records.size(); ++i)
                EXPECT_EQ(items.integer(i, "CATEGORY_ID"), kind)
                    << "3050 where " << kind << " returned another kind";
        }
        const ReadReply shop = send(rid, 3040);
        expectOneRecord(shop, 3040, 27);
        // The layout id is taken from the reply rather than written down, so the same steps fit
        // both the returning and the new player. It is looked up in 1260 and later sent as the
        // where text of 3400.
        const std::int64_t layout = shop.integer(0, "LAYOUT_ID");
        const ReadReply templates = send(rid, 1260);
        bool known = false;
        // One matching row is enough. The flag starts false, so an empty template list fails the
        // check below as well.
        for (std::size_t i = 0; i < templates.records.size(); ++i)
            known |= templates.integer(i, "LAYOUT_ID") == layout;
        EXPECT_TRUE(known) << "the shop's LAYOUT_ID " << layout << " should be a row of 1260";

        const ReadReply ices = send(rid, 3080);
        const ReadReply flavours = send(rid, 3090);
        const ReadReply toppings = send(rid, 3100);
        // The list holds pointers so that the three replies are not copied for the loop.
        for (const ReadReply* reply : {&ices, &flavours, &toppings})
            EXPECT_FALSE(reply->records.empty())
                << "3080/3090/3100 must never be empty, or the ice check fails";
        // The placeholders carry -1 where a real record has its state or ice id, which is how a
        // reader tells them from an owned ice.
        if (newPlayer) {
            EXPECT_EQ(ices.integer(0, "STATE"), -1) << "a new player's 3080 is the placeholder with STATE -1";
            EXPECT_EQ(flavours.integer(0, "ICE_ID"), -1) << "a new player's 3090 placeholder has ICE_ID -1";
        }
        expectOneRecord(send(rid, 3030), 3030, 26);
        // Nothing is asked of the content here, so an empty 3060 reply is fine as long as it keeps
        // the rules in send().
        send(rid, 3060);
        EXPECT_FALSE(send(rid, 3230).records.empty()) << "3230 needs the empty-box record at least";
        EXPECT_FALSE(send(rid, 3400, "", std::to_string(layout)).records.empty())
            << "3400 of the shop's layout";
        expectOneRecord(send(rid, 3460), 3460, 73);
        expectOneRecord(send(rid, 3470), 3470, 74);
        expectOneRecord(send(rid, 3510), 3510, 80);
        send(rid, 3520);
        expectOneRecord(send(rid, 3540), 3540, 84);
    }

    std::unique_ptr<GameServer> server;
};

TEST_F(ServerWorldTest, ReturningPlayerWalksTheStartUpRoad) {
    // The expression comes to user id 0: before the login there is no player id to send, and the
    // UUID in the where text does the identifying.
    const ReadReply login = send(-1 + 1, 2000, "", kPlayerUuid);
    expectOneRecord(login, 2000, 25);
    EXPECT_EQ(login.integer(0, "RID"), kPlayerRid) << "a known UUID logs in as its player";
    EXPECT_EQ(login.records[0].at("INVITE_CODE").size(), 10u) << "the invite code has 10 digits";

    const ReadReply time = send(kPlayerRid, 3550, kPlayerUuid);
    expectOneRecord(time, 3550, 86);
    // The first eleven characters are the date and the space after it. The time of day is left
    // open, so the test does not depend on how far the clock has moved.
    EXPECT_EQ(time.records[0].at("time").substr(0, 11), "2024-05-01 ")
        << "the dev clock starts on 2024-05-01";
    EXPECT_EQ(time.records[0].at("time").size(), 19u) << "the time text is \"YYYY-MM-DD hh:mm:ss\"";
    EXPECT_FALSE(send(kPlayerRid, 1000).records.empty()) << "the probe returns the avatar catalogue";

    initialDataLoad(kPlayerRid, false);

    const ReadReply settings = send(kPlayerRid, 1230);
    // The ids go into a set, so neither the order of the rows nor a repeated id affects the
    // lookups below.
    std::set<std::int64_t> pids;
    for (std::size_t i = 0; i < settings.records.size(); ++i)
        pids.insert(settings.integer(i, "PID"));
    for (const int required :
         {229, 230, 231, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 247, 248, 250})
        EXPECT_TRUE(pids.count(required))
            << "setting " << required << " is read without a default and must be sent";

    const ReadReply ices = send(kPlayerRid, 3080);
    // The load accepted any list that was not empty, while here the exact count shows that the
    // owner sees the stock ice along with the showcase one.
    ASSERT_EQ(ices.records.size(), 2u) << "the dev player owns a showcase ice and a stock ice";
    // Entering the main scene.
    const ReadReply deco = send(kPlayerRid, 3370, "", "1");
    EXPECT_EQ(deco.list, 62);
    EXPECT_FALSE(deco.records.empty()) << "layout 1 has decoration relations";
    EXPECT_FALSE(send(kPlayerRid, 3350, "", "1").records.empty()) << "layout 1 has placement rectangles";
    EXPECT_EQ(send(kPlayerRid, 2350).list, 56);
    // This comes last so that it covers each request sent above, including those whose records
    // were not looked at.
    EXPECT_TRUE(server->rejections().empty()) << "no body of the road should have been refused";
}

TEST_F(ServerWorldTest, NewPlayerIsMadeAndRegistered) {
    // This UUID is not in the dev world, so it must stay unknown until 2010 registers it.
    const std::string uuid = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
    const ReadReply unknown = send(0, 2000, "", uuid);
    // An unknown UUID is no error: the reply has the usual single record, and only its RID of 0
    // tells the two cases apart.
    expectOneRecord(unknown, 2000, 25);
    EXPECT_EQ(unknown.integer(0, "RID"), 0) << "an unknown UUID answers RID 0";
    EXPECT_EQ(unknown.rawRecords[0].at("RID"), "MA==") << "RID 0 goes out as the base64 of \"0\"";

    const ReadReply made = send(0, 2010, uuid);
    expectOneRecord(made, 2010, 25);
    // The cast is needed because send() takes the user id as an int, while integer() returns 64
    // bits.
    const int rid = static_cast<int>(made.integer(0, "RID"));
    ASSERT_GT(rid, 0) << "2010 makes a player with a new id";
    EXPECT_EQ(made.records[0].at("INVITE_CODE").size(), 10u);
    // Logging in again shows that 2010 stored the UUID with the player and did not just return an
    // id.
    EXPECT_EQ(send(0, 2000, "", uuid).integer(0, "RID"), rid) << "the UUID now logs in as the new player";

    send(rid, 3550, uuid);
    // The new player has bought and made nothing yet, so this pass exercises the placeholder
    // records.
    initialDataLoad(rid, true);

    // Registration: two name checks, the names, then the six kinds.
    EXPECT_EQ(send(rid, 3360, "", "Hana").integer(0, "CHECK"), 0) << "an ordinary name passes";
    // The listed word stands between two others, so comparing the whole name with the list would
    // let it through.
    EXPECT_EQ(send(rid, 3360, "", "my badword shop").integer(0, "CHECK"), 1)
        << "a name with an NG word is refused";
    // The three fields are owner name, shop name and avatar. "Hana%27s+Cones" becomes "Hana's
    // Cones", with %27 as the apostrophe and + as the space.
    const ReadReply named = send(rid, 2020, "Hana,Hana%27s+Cones,3");
    EXPECT_EQ(named.records.size(), 1u) << "the registration needs at least one record in the 2020 reply";
    for (const int kind : kRegistrationKinds) {
        const ReadReply items = send(rid, 3050, "", std::to_string(kind));
        // The check is fatal because record 0 is read right after it.
        ASSERT_FALSE(items.records.empty()) << "a new player must own an item of kind " << kind;
        EXPECT_EQ(items.integer(0, "CATEGORY_ID"), kind);
    }
    const ReadReply status = send(rid, 3030);
    EXPECT_EQ(status.records[0].at("NAME"), "Hana") << "2020 sets the owner name (URL-decoded)";
    EXPECT_EQ(send(rid, 3040).records[0].at("NAME"), "Hana's Cones") << "2020 sets the shop name";
    const ReadReply parts = send(rid, 3050, "", "7");
    // Each comparison adds 0 or 1, so items of kind 7 that are owned but not worn do not count.
    int worn = 0;
    for (std::size_t i = 0; i < parts.records.size(); ++i)
        worn += parts.integer(i, "SETTING_FLAG") == 1;
    EXPECT_EQ(worn, 7) << "avatar 3's seven parts are worn after 2020";
}

TEST_F(ServerWorldTest, LaterReadsSeeTheWrites) {
    send(kPlayerRid, 2000, "", kPlayerUuid);
    // The fields used below are the first, LEVEL 3, the eighth, GOLD 120000, and the last, 45
    // tickets, which 3030 returns as COIN.
    send(kPlayerRid, 2030, "3,400,0,0,0,0,3,120000,45");
    ReadReply status = send(kPlayerRid, 3030);
    EXPECT_EQ(status.integer(0, "LEVEL"), 3) << "2030 sets the status";
    EXPECT_EQ(status.integer(0, "GOLD"), 120000);

    // A purchase of 2 toppings of id 6 for 3 tickets, then using one.
    send(kPlayerRid, 2050, "6,4,0,0,2,-3,0,0");
    // The fifth number changes the count owned and the sixth the tickets. Buying gives +2 and -3,
    // using gives -1 and 0, which leaves 1 topping and 45 - 3 = 42 tickets.
    send(kPlayerRid, 2050, "6,4,0,0,-1,0,0,0");
    const ReadReply toppings = send(kPlayerRid, 3050, "", "4");
    // Starting at -1 keeps "no row for item 6" apart from a row with a count of 0.
    std::int64_t owned = -1;
    for (std::size_t i = 0; i < toppings.records.size(); ++i)
        if (toppings.integer(i, "ITEM_ID") == 6) owned = toppings.integer(i, "NUM");
    EXPECT_EQ(owned, 1) << "bought 2 and used 1";
    EXPECT_EQ(send(kPlayerRid, 3030).integer(0, "COIN"), 42) << "the tickets paid are taken at once";

    // A batch of 8 Vanilla in flavour slot 1 uses up 8 of each of its blend's materials (toppings 101
    // and 102); collecting it credits the 8 flavours.
    const auto ownedOf = [this](int kind, int id) {
        // The items are read anew on each call, so a count taken after a write shows its effect.
        const ReadReply items = send(kPlayerRid, 3050, "", std::to_string(kind));
        for (std::size_t i = 0; i < items.records.size(); ++i)
            if (items.integer(i, "ITEM_ID") == id) return items.integer(i, "NUM");
        // The type is spelled out because both return statements of the lambda must have the same
        // type, and a plain -1 would be an int.
        return std::int64_t{-1};
    };
    // The counts are taken before the batch starts, so the checks compare differences and do not
    // depend on the stock the dev world begins with.
    const std::int64_t milk = ownedOf(4, 101), sugar = ownedOf(4, 102), vanilla = ownedOf(3, 1);
    send(kPlayerRid, 2060, "1,1,Vanilla,8,1714521600,1714521660");
    EXPECT_EQ(ownedOf(4, 101), milk - 8);
    EXPECT_EQ(ownedOf(4, 102), sugar - 8);
    // The two numbers repeat the first two of the 2060 request, which is how the collection finds
    // its batch.
    send(kPlayerRid, 2070, "1,1");
    EXPECT_EQ(ownedOf(3, 1), vanilla + 8) << "the slot's units";

    // A new ice: stock, then into showcase slot 1 with its placements.
    const ReadReply created = send(kPlayerRid, 2080, "Mint Dream,Mint,-1,4,1,20,0,180,12,0");
    EXPECT_EQ(created.list, 50);
    // The server chooses the id, so the ice has to be created before the requests that store its
    // placements and move it can name it.
    const std::int64_t ice = created.integer(0, "ICE_ID");
    EXPECT_GT(ice, 502) << "the new ice id is above every existing one";
    send(kPlayerRid, 2090, std::to_string(ice) + ",6_1_,0_0_,1_2_,0_0_,10_30_,0_1_");
    // The update text holds the new state and slot, and the where text ends with the ice to
    // change.
    send(kPlayerRid, 2081, "1,1", "0," + std::to_string(ice));
    const ReadReply ices = send(kPlayerRid, 3080);
    bool shown = false;
    // All three conditions must hold in the same record, since the player's older showcase ice
    // also has STATE 1.
    for (std::size_t i = 0; i < ices.records.size(); ++i)
        shown |=
            ices.integer(i, "ID") == ice && ices.integer(i, "STATE") == 1 && ices.integer(i, "SLOT_NUM") == 1;
    EXPECT_TRUE(shown) << "2081 moves the stock ice into showcase slot 1";
    const ReadReply placements = send(kPlayerRid, 3090);
    int ofIce = 0;
    // Placements of all the player's ices come back together, so only those of the new ice are
    // counted. "6_1_" has two elements, hence two rows.
    for (std::size_t i = 0; i < placements.records.size(); ++i)
        ofIce += placements.integer(i, "ICE_ID") == ice;
    EXPECT_EQ(ofIce, 2) << "2090 stored two flavour placements";
    // Removing the new ice brings the player back to the two ices of the dev world, and the
    // request with id 0 must leave both in place.
    send(kPlayerRid, 2490, std::to_string(ice));
    send(kPlayerRid, 2490, "0");
    EXPECT_EQ(send(kPlayerRid, 3080).records.size(), 2u) << "2490 removes the ice; id 0 is ignored";

    // A receipt counts once; an unknown product is error 1.
    send(kPlayerRid, 2290, "qor.ticket.50,GPA.1,token-1");
    // The same receipt is sent again and still answers without an error, so a repeated request
    // looks like a success although it adds nothing.
    send(kPlayerRid, 2290, "qor.ticket.50,GPA.1,token-1");
    // The order and token are new, so the refusal can only come from the product name.
    send(kPlayerRid, 2290, "no.such.product,GPA.2,token-2", "", 1);
    // The purchase above left 42 tickets, so one grant makes 42 + 50 = 92. Two would make 142.
    EXPECT_EQ(send(kPlayerRid, 3030).integer(0, "COIN"), 92) << "one grant of 50 for a token sent twice";
    EXPECT_EQ(send(kPlayerRid, 3430).integer(0, "TOTAL"), 480) << "the month's total counts the price once";

    // A claimed mission lands in the present box; taking all presents grants them.
    send(kPlayerRid, 2450, "", "1");
    // The box already held one present, and the claimed reward makes it two.
    const ReadReply presents = send(kPlayerRid, 3230);
    EXPECT_EQ(presents.records.size(), 2u) << "the mission reward joins the present box";
    send(kPlayerRid, 3250);
    const ReadReply empty = send(kPlayerRid, 3230);
    // An empty box still has one record, so the count alone cannot show that it is empty.
    // PRESENT_ID 0 does.
    ASSERT_EQ(empty.records.size(), 1u);
    EXPECT_EQ(empty.integer(0, "PRESENT_ID"), 0) << "an empty box answers its placeholder";
}

// The player's requests are mixed with reads and writes under other ids, because a visit reads the
// friend's tables with the friend's id while the player's own writes must keep the own id.
TEST_F(ServerWorldTest, VisitShowsTheFriendsShowcaseAndFlagsStrayIds) {
    send(kPlayerRid, 2000, "", kPlayerUuid);
    const ReadReply card = send(kPlayerRid, 3300, "", "20001");
    expectOneRecord(card, 3300, 52);
    EXPECT_EQ(card.integer(0, "STATUS"), 1) << "player 20001 is a friend";
    EXPECT_EQ(send(kPlayerRid, 3170, "", "1").records.size(), 1u) << "one friend in the dev world";
    // The user id of the body selects whose ices are returned, so a visit sends the friend's id
    // here.
    const ReadReply showcase = send(20001, 3080);
    ASSERT_EQ(showcase.records.size(), 1u) << "another player's stock is not shown";
    EXPECT_EQ(showcase.integer(0, "STATE"), 1);
    EXPECT_EQ(send(20001, 3090).records.size(), 1u) << "only the showcase ice's placements";
    EXPECT_EQ(send(20002, 3080).integer(0, "STATE"), -1) << "a friend without ices gets the placeholder";

    // A like goes out under the id of the giver, and the friend who receives it is named in the
    // update text.
    send(kPlayerRid, 2390, "20001,ICE");
    // One like was already counted for today, so this one makes two.
    EXPECT_EQ(send(kPlayerRid, 3460).integer(0, "GOOD_TODAY_ICE"), 2) << "the like counts for today";
    EXPECT_EQ(send(kPlayerRid, 3300, "", "20001").integer(0, "GOOD_ALL_COUNT"), 7)
        << "the friend got the like";
    // send() still expects error 0: the request is answered as usual and the stray id shows only
    // in the flag of the recorded request.
    send(20001, 2030, "1,0,0,0,0,0,0,0,0");
    EXPECT_TRUE(server->last(2030)->foreignWrite) << "a save with the visited id is flagged";
    send(20001, 2390, "20001,AVATAR");
    EXPECT_TRUE(server->last(2390)->ownExpected) << "a like must carry the own id";
    // front() is the first 3300 request of this test, the card read made with the player's own id.
    EXPECT_FALSE(server->requests(3300).front().ownExpected) << "the card's read with the own id is fine";

    // Player 20003 gives this like to 12345, so the checks that follow read it from the receiving
    // side, and 3300 then reads the same profile as another player would see it.
    send(20003, 2390, "12345,AVATAR");
    EXPECT_EQ(send(kPlayerRid, 3450).records.size(), 2u) << "the like joins the received likes";
    EXPECT_EQ(send(kPlayerRid, 3470).integer(0, "GOOD_ALL_COUNT"), 13);
    const ReadReply liked = send(20003, 3300, "", "12345");
    EXPECT_EQ(liked.records[0].at("NAME"), "Kotori") << "a profile built from the player's own tables";
    EXPECT_EQ(liked.integer(0, "AVATAR_COUNT"), 1) << "the avatar like counts on that profile";

    // No player has this id, so the read must fail with error 3000 instead of returning a made-up
    // status.
    send(99999, 3030, "", "", 3000);
    // The code is handled as text: 2345678901 is too large for a signed 32-bit integer, and as a
    // number 0000000000 would lose its zeros.
    EXPECT_EQ(send(kPlayerRid, 3280, "", "2345678901").integer(0, "RID"), 20002) << "search by invite code";
    EXPECT_EQ(send(kPlayerRid, 3280, "", "0000000000").integer(0, "RID"), 0)
        << "no match gives the RID 0 record";
}

TEST_F(ServerWorldTest, RankingsAreSortedAndRanked) {
    const ReadReply top = send(kPlayerRid, 3480, "", "weekly,sales,1,1000");
    // The check is fatal because the first record is read after the loop without another look at
    // the size.
    ASSERT_EQ(top.records.size(), 4u);
    // Index 0 must have rank 1 and index 3 rank 4. The cast avoids comparing a signed rank with an
    // unsigned index.
    for (std::size_t i = 0; i < top.records.size(); ++i)
        EXPECT_EQ(top.integer(i, "RANK"), static_cast<std::int64_t>(i + 1)) << "ranks run 1..n";
    EXPECT_EQ(top.integer(0, "VALUE"), 8200) << "the highest value ranks first";
    // The player's own place is asked for without the list, and it must be the rank among all four
    // players, not a 1 for a list of one.
    const ReadReply mine = send(kPlayerRid, 3490, "", "weekly,sales");
    EXPECT_EQ(mine.integer(0, "RANK"), 2);
    // A player who is not in a ranking still gets a record with rank 0, which cannot be mistaken
    // for a place because ranks start at 1.
    EXPECT_EQ(send(kPlayerRid, 3490, "", "event,konekone").integer(0, "RANK"), 0) << "absent: 0, 0";
}

}  // namespace
}  // namespace devserver
