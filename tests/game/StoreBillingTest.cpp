// The store-billing bridge against the desktop Java side's store model: start, inventory query,
// purchases that succeed, are cancelled or fail, consumption, malformed and unasked answers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/TicketItemMasterData.h"
#include "desktop/Win32IAP.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/scene/Director.h"
#include "manager/AndroidIAPBridge.h"
#include "manager/UUIDUtility.h"
#include "platform/BuildSettings.h"
#include "platform/DesktopJavaBridge.h"
#include "platform/Services.h"
#include "rapidjson/document.h"
#include "tests/support/EngineFixture.h"

namespace {

// These three ids become the rows of the ticket catalogue in SetUp, but the store is given
// products for the first two alone. A query therefore asks for three products and is offered two.
const std::string PACK_10 = "jp.example.tickets.001";
const std::string PACK_50 = "jp.example.tickets.004";
const std::string PACK_120 = "jp.example.tickets.007";

// Drives the bridge through its public calls and reads the outcome in three places: the result
// codes collected by listen(), the purchases and products held by iap(), and the call log of the
// store model. The bridge, the catalogue and the services are singletons, so SetUp and TearDown
// clear them both before and after a test; state left by one test would otherwise show up in the
// next.
class StoreBillingTest : public qor::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A fixed seed makes the drand48 family give the same numbers on each run.
        srand48(1111);
        platform::services().reset();
        AndroidIAPBridge::purge();
        TicketItemMasterData::purge();
        for (const std::string& id : {PACK_10, PACK_50, PACK_120}) {
            _TICKET_ITEM_MASTER_DATA_PARAM* row = TicketItemMasterData::createParam();
            // The copy stops one byte short of the field, so a longer id would be cut instead of
            // running past ITEM_CORD, and the last byte stays as createParam left it.
            std::strncpy(row->ITEM_CORD, id.c_str(), sizeof row->ITEM_CORD - 1);
            // The rows go in as 10, 50, 120, and the query test expects the ids to reach the store
            // in this order.
            TicketItemMasterData::getInstance()->push(row);
        }
        // PACK_120 is left out on purpose: it is in the catalogue but the store does not sell it,
        // which lets a test tell the list asked for from the list offered.
        store()->setProducts(
            {{PACK_10, "10 tickets", "120", "Tickets x10"}, {PACK_50, "50 tickets", "480", "Tickets x50"}});
        // Comes after services().reset(), which would otherwise take away the store model that has
        // just been given this key.
        bridge()->initIAB("test-store-key");
    }
    void TearDown() override {
        // The callback added by listen() captures this fixture, so it has to go before the fixture
        // does; an event sent later would write into a destroyed results vector.
        engine::Director::getInstance()->getEventDispatcher()->removeCustomEventListeners(
            EVENT_IAP_REQUEST_COMPLETED);
        AndroidIAPBridge::purge();
        TicketItemMasterData::purge();
        platform::services().reset();
        EngineFixture::TearDown();
    }

    // Looked up anew on each use instead of being kept in a member, so no pointer outlives a reset
    // of the services or a purge of the bridge.
    platform::DesktopJavaBridge* store() { return platform::services().desktopJava(); }
    AndroidIAPBridge* bridge() { return AndroidIAPBridge::getInstance(); }
    AndroidIAP* iap() { return bridge()->getIAP(); }

    // Listens as the billing overlay does: takes each result and frees it.
    void listen() {
        engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            EVENT_IAP_REQUEST_COMPLETED, [this](engine::EventCustom* event) {
                auto* data = static_cast<_IAP_RESULT_DATA*>(event->getUserData());
                // ASSERT_NE returns from the callback and not from the test. After a null result
                // the test runs on, and its own check of results then fails as well, since no code
                // was added.
                ASSERT_NE(data, nullptr) << "every billing event should carry its result";
                results.push_back(data->result);
                // The inner buffer is freed first because its address is stored in the struct
                // freed next. Both are released with free, so whoever fills the event must
                // allocate both with the malloc family.
                std::free(data->data);
                std::free(data);
            });
    }

    int callsNamed(const std::string& name) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const platform::Call& call : platform::services().desktopJava()->calls())
            n += call.name == name;
        return n;
    }
    const platform::Call* lastCall(const std::string& name) const {
        const platform::Call* found = nullptr;
        // Does not stop at the first match: a later one overwrites the pointer, so the latest call
        // wins, and null means that the name was not called. The pointer leads into the store's
        // own log, so read it before more calls are recorded.
        for (const platform::Call& call : platform::services().desktopJava()->calls())
            if (call.name == name) found = &call;
        return found;
    }

    // Result codes in the order of their events. Tests with several cases clear it before each
    // one, so that an equality check covers both the code and the number of events.
    std::vector<int> results;
};

// Checks the request before any frame has run and the answer after two frames, which separates
// what the bridge asks from what it makes of the reply.
TEST_F(StoreBillingTest, StartAndQueryAskForTheCatalogueInOrder) {
    listen();
    EXPECT_EQ(store()->storeKey(), "test-store-key") << "billing should start with the store's key";
    // The fifth text is the purchase token and the second the product, as the checks at the end of
    // this test show. The purchase must be set before the query, whose answer carries it along
    // with the products.
    store()->setUnconsumed({{"GPA.old", PACK_50, "inapp", 0, "token-old", "sig-old"}});

    bridge()->queryInventory();
    const platform::Call* query = lastCall("queryInventory");
    ASSERT_NE(query, nullptr) << "the query should reach the Java side";
    // The list travels as the last argument, in one text with brackets, commas and no spaces, and
    // it still contains PACK_120, which the store does not offer.
    EXPECT_EQ(query->args.back(), "[" + PACK_10 + "," + PACK_50 + "," + PACK_120 + "]")
        << "every ticket product should be asked for, in catalogue order";
    EXPECT_TRUE(results.empty()) << "the answer must come on a later frame, not inside the call";

    tickFrames(2);
    // Products and unconsumed purchases come back together, yet only one event is expected for the
    // pair.
    ASSERT_EQ(results, std::vector<int>{0}) << "one successful query step expected";
    ASSERT_EQ(iap()->getProducts().size(), 2u) << "the store offers two of the three products";
    EXPECT_EQ(iap()->getProducts()[0].productId, PACK_10);
    EXPECT_EQ(iap()->getProducts()[1].price, "480");
    EXPECT_EQ(iap()->getProducts()[1].itemType, "inapp");
    ASSERT_EQ(iap()->getPurchaseCount(), 1) << "the unconsumed purchase should be kept for its check";
    EXPECT_EQ(iap()->getPurchaseResult()->purchaseToken, "token-old");
}

// Runs the success first so that a purchase is already held when the two failing cases start.
// Their null checks then prove that a failed answer clears an older purchase, not merely that it
// adds none.
TEST_F(StoreBillingTest, PurchaseSucceedsIsCancelledOrFails) {
    listen();
    bridge()->purchaseProduct(PACK_10);
    tickFrames(2);
    ASSERT_EQ(results, std::vector<int>{0});
    PurchaseInfo* bought = iap()->getPurchaseResult();
    ASSERT_NE(bought, nullptr) << "a successful purchase should be held for the receipt check";
    EXPECT_EQ(bought->productId, PACK_10);
    // The model numbers its tokens, signatures and orders from 1, so these values hold for the
    // first purchase after the reset in SetUp.
    EXPECT_EQ(bought->purchaseToken, "token-1");
    EXPECT_EQ(bought->signature, "sig-1");
    EXPECT_EQ(bought->orderId, "GPA.0001-1");

    struct Case {
        const char* name;
        int code;
    };
    // One code has a constant of its own and the other, 6, is a plain number. Both must come
    // through unchanged, so the bridge may not fold failures into one general code.
    for (const Case& c : {Case{"cancelled by the player", AndroidIAP::RESULT_CANCELLED}, Case{"failed", 6}}) {
        results.clear();
        // Has to be set before the purchase it applies to, and is set again for each case.
        store()->nextPurchaseResult(c.code);
        bridge()->purchaseProduct(PACK_50);
        tickFrames(2);
        EXPECT_EQ(results, std::vector<int>{c.code})
            << c.name << ": the store's own code should be announced";
        EXPECT_EQ(iap()->getPurchaseResult(), nullptr)
            << c.name << ": nothing may be held for a receipt check, or tickets could be granted";
    }
}

TEST_F(StoreBillingTest, ConsumeHandsBackThePurchaseJson) {
    listen();
    bridge()->purchaseProduct(PACK_50);
    tickFrames(2);
    ASSERT_NE(iap()->getPurchaseResult(), nullptr);
    // A copy by value, because the pointer from getPurchaseResult leads to data that the bridge
    // owns and may replace while it handles the consumption.
    const PurchaseInfo purchase = *iap()->getPurchaseResult();

    bridge()->consumeProduct(&purchase);
    const platform::Call* consume = lastCall("consumePurchasing");
    ASSERT_NE(consume, nullptr);
    // The size is asserted before the indexing below: class and method signature take places 0 and
    // 1, so the three texts stand at 2, 3 and 4.
    ASSERT_EQ(consume->args.size(), 5u) << "class, signature and three texts expected";
    EXPECT_EQ(consume->args[2], "inapp") << "the first argument is the item type";
    // The comparison is on the exact text, so a change in member order, spacing or number format
    // fails here even if the JSON means the same.
    EXPECT_EQ(
        consume->args[3],
        "{\"orderId\":\"GPA.0001-1\",\"productId\":\"" + PACK_50 +
            "\",\"purchaseToken\":\"token-1\",\"purchaseState\":0,\"packageName\":\"\",\"purchaseTime\":0,"
            "\"developerPayload\":\"\"}")
        << "the purchase JSON keeps its members in the store's order";
    EXPECT_EQ(consume->args[4], "sig-1");

    tickFrames(2);
    // The first 0 is the purchase and the second the consumption, as results is not cleared
    // between the two steps.
    EXPECT_EQ(results, (std::vector<int>{0, 0}));
    ASSERT_NE(iap()->getConsumed(), nullptr);
    EXPECT_EQ(iap()->getConsumed()->productId, PACK_50);
    // The store's ledger is checked as well as the bridge's own view, since the bridge could
    // report a consumption that the store never recorded.
    EXPECT_TRUE(store()->ledger().at("token-1").consumed) << "the store should have consumed the purchase";
    EXPECT_TRUE(store()->unconsumed().empty());
}

// Covers three ways to have no product id: an empty text, a PurchaseInfo with nothing filled in,
// and a null pointer.
TEST_F(StoreBillingTest, EmptyProductIdsNeverReachTheStore) {
    listen();
    bridge()->purchaseProduct("");
    PurchaseInfo empty;
    bridge()->consumeProduct(&empty);
    bridge()->consumeProduct(nullptr);
    // No frame is ticked in this test, so the three codes must have been sent from inside the
    // calls, unlike the store's answers, which need a later frame.
    EXPECT_EQ(results, (std::vector<int>{4, 4, 4})) << "an empty product id is answered with 4 at once";
    // Neither count can be negative, so a sum of 0 means that both are 0.
    EXPECT_EQ(callsNamed("requestPurchasing") + callsNamed("consumePurchasing"), 0)
        << "no Java call may be made for an empty product id";
}

// Separates text that cannot be parsed, which is an error, from text that parses but holds
// unexpected content, which is accepted with result 0.
TEST_F(StoreBillingTest, OnlyAnswersThatDoNotParseAreRefused) {
    listen();
    // With a purchase waiting in the store, the count of 0 checked below comes from the broken
    // answer and not from an empty store.
    store()->setUnconsumed({{"GPA.old", PACK_50, "inapp", 0, "token-old", "sig-old"}});
    // The array and the object are never closed, so parsing reaches the end of the text too early.
    store()->nextResultText("{\"skus\": [");
    bridge()->queryInventory();
    tickFrames(2);
    EXPECT_EQ(results, std::vector<int>{AndroidIAP::RESULT_PARSE_ERROR}) << "broken JSON gives -2000";
    EXPECT_TRUE(iap()->getProducts().empty());
    EXPECT_EQ(iap()->getPurchaseCount(), 0) << "a broken query must leave the lists empty";

    // The store's answer is taken as it stands: the receipt check on the server decides what it is worth.
    struct Case {
        const char* name;
        std::string json;
        int result;
        const char* heldProduct;  // null: nothing held
    };
    // In the second case "[1, 2]" is valid JSON but has no members to read, so the result is 0 and
    // nothing is held. The last two cases hold whatever product the text names, even when PACK_10
    // was asked for.
    const Case cases[] = {
        {"not JSON", "purchased!", AndroidIAP::RESULT_PARSE_ERROR, nullptr},
        {"not an object", "[1, 2]", AndroidIAP::RESULT_OK, nullptr},
        {"no purchase token", "{\"orderId\":\"GPA.9\",\"productId\":\"" + PACK_10 + "\"}",
         AndroidIAP::RESULT_OK, PACK_10.c_str()},
        {"another product than asked for",
         "{\"orderId\":\"GPA.9\",\"productId\":\"" + PACK_120 + "\",\"purchaseToken\":\"t\"}",
         AndroidIAP::RESULT_OK, PACK_120.c_str()},
    };
    // In manual mode the test supplies the answer through answerPurchase, so the text can be
    // anything.
    store()->setManual(true);
    for (const Case& c : cases) {
        results.clear();
        bridge()->purchaseProduct(PACK_10);
        // The store's code is 0 in each case, so an error result can come only from the text.
        store()->answerPurchase(0, c.json);
        tickFrames(2);
        EXPECT_EQ(results, std::vector<int>{c.result}) << c.name << ": announced with the wrong result";
        const PurchaseInfo* held = iap()->getPurchaseResult();
        // Null marks a case that must leave nothing held; the product and order checks after it
        // would have nothing to read.
        if (!c.heldProduct) {
            EXPECT_EQ(held, nullptr) << c.name << ": nothing may be held for a receipt check";
            continue;
        }
        ASSERT_NE(held, nullptr) << c.name << ": the parsed purchase should be held for its receipt check";
        EXPECT_EQ(held->productId, c.heldProduct) << c.name;
        EXPECT_EQ(held->orderId, "GPA.9") << c.name;
    }
}

// No purchaseProduct or consumeProduct call is made here, so the bridge has to accept answers
// without a matching request.
TEST_F(StoreBillingTest, EveryAnswerIsTakenAndAnnouncedEvenUnasked) {
    listen();
    store()->setManual(true);
    store()->answerPurchase(0, "{\"orderId\":\"GPA.1\",\"productId\":\"" + PACK_10 +
                                   "\",\"purchaseToken\":\"t1\",\"signature\":\"s1\"}");
    tickFrames(2);
    ASSERT_EQ(results, std::vector<int>{0}) << "a purchase the store reports late must still end its step";
    ASSERT_NE(iap()->getPurchaseResult(), nullptr);

    results.clear();
    // Two answers of different kinds are queued before a frame runs; neither may swallow the other
    // or its event.
    store()->answerPurchase(0, "{\"orderId\":\"GPA.2\",\"productId\":\"" + PACK_50 +
                                   "\",\"purchaseToken\":\"t2\",\"signature\":\"s2\"}");
    store()->answerConsume(0, "{\"productId\":\"" + PACK_10 + "\",\"purchaseState\":0}");
    tickFrames(2);
    EXPECT_EQ(results, (std::vector<int>{0, 0})) << "each answer should be announced once";
    // The first purchase, with token t1, was not consumed, yet it gives way to t2 and the count
    // stays at 1.
    ASSERT_EQ(iap()->getPurchaseCount(), 1) << "a purchase answer replaces the purchases held";
    EXPECT_EQ(iap()->getPurchaseResult()->purchaseToken, "t2");
    // The consumed purchase and the held one are kept apart: the first is now PACK_10 while the
    // second is PACK_50.
    ASSERT_NE(iap()->getConsumed(), nullptr);
    EXPECT_EQ(iap()->getConsumed()->productId, PACK_10);
}

TEST_F(StoreBillingTest, DeeplyNestedAnswersAreParsedWithoutExhaustingTheStack) {
    listen();
    // A parser that calls itself for each level would need a million nested calls here and
    // overflow the stack.
    constexpr std::size_t DEPTH = 1000000;
    const std::string open(DEPTH, '['), close(DEPTH, ']');
    struct Case {
        const char* name;
        std::string json;
        int result;
    };
    // The first text ends with a million arrays still open and is a parse error. The second closes
    // them all, so it parses, and its outermost array has exactly one element.
    const Case cases[] = {
        {"nesting that never closes", open, AndroidIAP::RESULT_PARSE_ERROR},
        {"nesting that closes", "{\"skus\":" + open + close + ",\"purchases\":[]}", AndroidIAP::RESULT_OK},
    };
    for (const Case& c : cases) {
        results.clear();
        // Called directly, without store or frames, so the code is read from the return value.
        EXPECT_EQ(iap()->onQueryInventory(AndroidIAP::RESULT_OK, c.json), c.result) << c.name;
        EXPECT_EQ(iap()->getPurchaseCount(), 0) << c.name;
    }
    // The second case ran last, so the list is from its answer. The single element is itself an
    // array with no members to read, hence the empty product id.
    ASSERT_EQ(iap()->getProducts().size(), 1u) << "the one element of \"skus\" is one (empty) product";
    EXPECT_EQ(iap()->getProducts()[0].productId, "");
}

// The pending count works as an index from 0 into the held purchases, not as a number of purchases
// still to do.
TEST_F(StoreBillingTest, PendingCountPicksThePurchaseToCheck) {
    // A and C are of the same product, so the order id has to tell them apart.
    store()->setUnconsumed({{"A", PACK_10, "inapp", 0, "ta", "sa"},
                            {"B", PACK_50, "inapp", 0, "tb", "sb"},
                            {"C", PACK_10, "inapp", 0, "tc", "sc"}});
    bridge()->queryInventory();
    tickFrames(2);
    ASSERT_EQ(iap()->getPurchaseCount(), 3);
    iap()->setPendingCount(2);
    ASSERT_NE(iap()->getPurchaseResult(), nullptr);
    EXPECT_EQ(iap()->getPurchaseResult()->orderId, "C") << "pending count 2 is the third purchase";
    iap()->setPendingCount(0);
    EXPECT_EQ(iap()->getPurchaseResult()->orderId, "A");
    // With three purchases the valid indexes are 0 to 2, so 3 is the first one outside and gives
    // null.
    iap()->setPendingCount(3);
    EXPECT_EQ(iap()->getPurchaseResult(), nullptr);

    // The new purchase replaces the list with a single entry, so an index left at 1 would point
    // past it and give null. A non-null result proves that the index went back to 0.
    iap()->setPendingCount(1);
    bridge()->purchaseProduct(PACK_120);
    tickFrames(2);
    ASSERT_NE(iap()->getPurchaseResult(), nullptr)
        << "a new purchase is checked from index 0, whatever was left";
    EXPECT_EQ(iap()->getPurchaseResult()->productId, PACK_120);
}

TEST_F(StoreBillingTest, MissingJavaMethodEndsTheStepInsteadOfWaitingForever) {
    listen();
    // The signature stands for one String argument and no return value. It is part of what
    // identifies a Java method, so it has to match for the removal to take effect.
    store()->removeMethod(AndroidIAPBridge::ACTIVITY_CLASS, "requestPurchasing", "(Ljava/lang/String;)V");
    bridge()->purchaseProduct(PACK_10);
    // No frame is ticked: the missing method is noticed during the call and announced at once.
    EXPECT_EQ(results, std::vector<int>{AndroidIAP::RESULT_UNAVAILABLE})
        << "without the Java method the overlay waiting for the purchase would never close";
    EXPECT_EQ(iap()->getPurchaseResult(), nullptr);
}

// Walks the replaced billing object through query, purchase and consumption, then checks that the
// store model's log has not grown.
TEST_F(StoreBillingTest, DesktopVariantAnswersWithCannedDataAndNoJavaSide) {
    Win32IAP::install();
    listen();
    const std::string package = platform::settings::kPackageId;
    const auto storeCalls = [this] {
        return callsNamed("initIAB") + callsNamed("queryInventory") + callsNamed("requestPurchasing") +
               callsNamed("consumePurchasing");
    };
    // SetUp has already started billing on the store, so the log is not empty. The test compares
    // with this number instead of with 0.
    const int callsBefore = storeCalls();

    bridge()->queryInventory();
    EXPECT_TRUE(results.empty()) << "the canned answer must come on a later frame, as the store's does";
    tickFrames(2);
    ASSERT_EQ(results, std::vector<int>{0});
    const std::vector<AndroidIAP::Product>& products = iap()->getProducts();
    ASSERT_EQ(products.size(), 5u) << "five canned ticket packs, whatever the catalogue asks for";
    struct Pack {
        const char* suffix;
        const char* price;
        const char* description;
    };
    // The position in this table must match the position in the product list, and the size check
    // above keeps the index inside the table.
    const Pack packs[] = {{".001", "120", "チケット10枚"},
                          {".004", "480", "チケット50枚"},
                          {".007", "960", "チケット120枚"},
                          {".010", "3000", "チケット340枚"},
                          {".013", "5000", "チケット620枚"}};
    for (std::size_t i = 0; i < products.size(); ++i) {
        EXPECT_EQ(products[i].productId, package + packs[i].suffix) << "pack " << i;
        EXPECT_EQ(products[i].price, packs[i].price) << "pack " << i;
        EXPECT_EQ(products[i].description, packs[i].description) << "pack " << i;
        EXPECT_EQ(products[i].itemType, "")
            << "the canned JSON names the item type \"type\", not \"itemType\"";
    }

    bridge()->purchaseProduct(package + ".004");
    tickFrames(2);
    ASSERT_EQ(results, (std::vector<int>{0, 0})) << "every canned purchase succeeds";
    const PurchaseInfo* bought = iap()->getPurchaseResult();
    ASSERT_NE(bought, nullptr) << "the canned purchase should be held for its receipt check";
    EXPECT_EQ(bought->productId, package + ".004");
    EXPECT_TRUE(UUIDUtility::checkUUID(bought->orderId.c_str())) << "the order id is a new UUID";

    // Passes the held pointer itself, not a copy as in the consumption test above.
    bridge()->consumeProduct(bought);
    tickFrames(2);
    ASSERT_EQ(results, (std::vector<int>{0, 0, 0}));
    ASSERT_NE(iap()->getConsumed(), nullptr);
    EXPECT_EQ(iap()->getConsumed()->productId, package + ".004");
    EXPECT_EQ(iap()->getConsumed()->purchaseState, 0);

    bridge()->purchaseProduct("");
    EXPECT_EQ(results.back(), AndroidIAP::RESULT_EMPTY_PRODUCT) << "an empty product id is still refused";
    EXPECT_EQ(storeCalls(), callsBefore) << "the desktop variant must not reach the Java side's store";
}

// Leaves out listen(), so the event finds no taker. Apart from the held purchase there is nothing
// to assert; a leak would show only in a build with the leak checker.
TEST_F(StoreBillingTest, ResultWithNobodyListeningIsFreedByTheBridge) {
    bridge()->purchaseProduct(PACK_10);
    tickFrames(2);
    EXPECT_NE(iap()->getPurchaseResult(), nullptr) << "the purchase is kept even though nobody listened";
    SUCCEED() << "the leak checker of the sanitizer build sees whether the result data was freed";
}

}  // namespace
