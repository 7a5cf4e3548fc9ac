// The record-table template: bounds, ownership, reloads and the lifetime of the single instance; loads
// large enough to keep their records in one block.
#include <gtest/gtest.h>

#include <string>

#include "data/RecordMap.h"
#include "data/UserPresentGetData.h"
#include "data/iceBaseData.h"
#include "network/ReceiveData.h"
#include "network/ServerAPI.h"
#include "tests/game/support/ReplyTestSupport.h"

namespace {

// Checks tables built on iceBaseData through a small loader that creates and pushes its records by
// hand, a large one that goes through a static RecordMap, and the game's own present box. Replies
// are built as text and parsed into a ReceiveData; the sample tables are then filled by a direct
// loadData call on their single instance, while the present box is filled during parseData. The
// instances outlive a test, so both fixtures purge them before and after it, which keeps records
// from leaking into the next test.
struct _SAMPLE_PARAM {
    int ID;
    char NAME[8];
};

// A table as the table classes build one: clear, then one record per reply record.
class SampleTable : public iceBaseData<SampleTable, _SAMPLE_PARAM> {
public:
    // Takes the id and the name by position, value[0] and text[0], so it suits replies whose
    // parser puts RID and NAME there. A record that cannot be created is skipped, and the ones
    // after it move up, so an index in the table may then differ from the index in the reply.
    void loadData(ReceiveData* reply) {
        clear();
        for (int i = 0; i < reply->size(); ++i) {
            _SAMPLE_PARAM* record = createParam();
            if (!record) continue;
            record->ID = reply->getParam(i)->value[0];
            copyText(record->NAME, reply->getParam(i)->text[0]);
            push(record);
        }
    }
};

class RecordTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        srand48(1106);
        SampleTable::purge();
    }
    void TearDown() override { SampleTable::purge(); }

    // ASSERT_TRUE leaves just this helper, not the calling test, so after a failed parse the test
    // runs on with the table's old content.
    static void load(const std::string& param) {
        ReceiveData reply;
        const std::string text = replytest::reply(3170, 40, param);
        ASSERT_TRUE(reply.parseData(text.c_str()));
        SampleTable::getInstance()->loadData(&reply);
    }
};

TEST_F(RecordTableTest, LookupsOutsideTheTableGiveNull) {
    SampleTable* table = SampleTable::getInstance();
    EXPECT_EQ(table->getData(0), nullptr) << "a new table is empty";
    table->pop();
    table->push(nullptr);
    EXPECT_EQ(table->size(), 0) << "pop on an empty table and push(null) change nothing";

    // The load fills the instance that table already points to, as nothing has purged it since;
    // the pointer stays good for the checks below.
    load("[{\"RID\":\"" + replytest::b64("4") + "\"},{\"RID\":\"" + replytest::b64("5") + "\"}]");
    ASSERT_EQ(table->size(), 2);
    EXPECT_EQ(table->getData(-1), nullptr);
    EXPECT_EQ(table->getData(2), nullptr) << "getData(size) is past the end";
    EXPECT_EQ(table->getData(1)->ID, 5);
    table->pop();
    EXPECT_EQ(table->size(), 1);
    EXPECT_EQ(table->getData(0)->ID, 4) << "pop releases the last record";
}

TEST_F(RecordTableTest, ReloadReplacesEveryRecordAndCutsTexts) {
    load("[{\"RID\":\"" + replytest::b64("1") + "\",\"NAME\":\"" + replytest::b64("a very long name") +
         "\"}]");
    // NAME has 8 bytes: seven characters, here "a very " with its trailing space, and the
    // terminator.
    EXPECT_STREQ(SampleTable::getInstance()->getData(0)->NAME, "a very ")
        << "texts are cut to the field's size";
    // These records carry no NAME, so a name left over from the first load would show up in record
    // 0.
    load("[{\"RID\":\"" + replytest::b64("7") + "\"},{\"RID\":\"" + replytest::b64("8") + "\"}]");
    SampleTable* table = SampleTable::getInstance();
    ASSERT_EQ(table->size(), 2) << "a second load replaces the first one's records";
    EXPECT_EQ(table->getData(0)->ID, 7);
    EXPECT_STREQ(table->getData(0)->NAME, "") << "new records start zero-filled";
}

TEST_F(RecordTableTest, DeletedTableComesBackEmpty) {
    load("[{\"RID\":\"" + replytest::b64("1") + "\"}]");
    EXPECT_TRUE(SampleTable::hasInstance());
    SampleTable::purge();
    EXPECT_FALSE(SampleTable::hasInstance()) << "deleting a table resets its instance";
    EXPECT_EQ(SampleTable::getInstance()->size(), 0) << "the next getInstance gives a new empty table";
    // The getInstance in the check above has already made a new table, and it is that one which is
    // deleted here.
    delete SampleTable::getInstance();
    EXPECT_FALSE(SampleTable::hasInstance()) << "deleting the table directly resets the instance as well";
}

// Text records, as the large catalogues hold: a load of 100 is large enough for one block, one of 30
// is not (where the system gives huge pages; elsewhere every load makes its records one by one).
struct _LARGE_SAMPLE_PARAM {
    int ID;
    int MARK;  // no key: only the game writes it
    // With ints of four bytes a record takes 4 + 4 + 2048 = 2056 bytes, so 100 records come to
    // 205,600 bytes and 30 to 61,680.
    char NAME[2048];
};

// N is not used in the body. It makes LargeTable<0> and LargeTable<1> separate types, each with
// its own instance and its own static map, over the same record type.
template <int N>
class LargeTable : public iceBaseData<LargeTable<N>, _LARGE_SAMPLE_PARAM> {
public:
    void loadData(ReceiveData* reply) {
        using P = _LARGE_SAMPLE_PARAM;
        using M = RecordMap<P>;
        // Built on the first load of each table type and reused by later ones.
        static const M map(40, {M::field<&P::ID>("RID"), M::field<&P::NAME>("NAME")});
        map.load(*this, reply);
    }
};
using LargeA = LargeTable<0>;
using LargeB = LargeTable<1>;

constexpr int LARGE_COUNT = 100;
constexpr int NO_LOADER_API = 9999;

// `count` records with ids from `firstId`, named when `named`.
std::string largeRecords(int count, int firstId, bool named) {
    // A count of 2 from id 5 gives ids 5 and 6, named "name 5" and "name 6" when names are asked
    // for; a count of 0 gives "[]".
    std::string param = "[";
    for (int i = 0; i < count; ++i) {
        param += i ? ",{" : "{";
        param += "\"RID\":\"" + replytest::b64(std::to_string(firstId + i)) + "\"";
        if (named) param += ",\"NAME\":\"" + replytest::b64("name " + std::to_string(firstId + i)) + "\"";
        param += "}";
    }
    return param + "]";
}

// The table is filled by the explicit loadData, not by the parse. A failed parse returns from here
// alone, so callers check the table's size or records afterwards.
template <class Table>
void loadLarge(int count, int firstId, bool named) {
    ReceiveData reply;
    ASSERT_TRUE(
        reply.parseData(replytest::reply(NO_LOADER_API, 40, largeRecords(count, firstId, named)).c_str()));
    Table::getInstance()->loadData(&reply);
}

// Whether every byte of the record past its id is zero.
bool zeroPastId(const _LARGE_SAMPLE_PARAM& record) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    // Starts behind ID and so covers MARK and the whole of NAME, including bytes behind a
    // terminator that a string comparison would miss.
    for (std::size_t i = sizeof record.ID; i < sizeof record; ++i) {
        if (bytes[i] != 0) return false;
    }
    return true;
}

class LargeLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        srand48(1107);
        LargeA::purge();
        LargeB::purge();
        UserPresentGetData::purge();
    }
    void TearDown() override {
        LargeA::purge();
        LargeB::purge();
        UserPresentGetData::purge();
    }
};

TEST_F(LargeLoadTest, ReloadsReadZeroFilledWhateverTheLastLoadAndTheGameWrote) {
    LargeA* table = LargeA::getInstance();
    // Shrinking to 70 reuses the first load's block over records it filled; 30 go one by one and give
    // the block back; 100 take a new block, which the last load reuses.
    const struct {
        int count;
        bool named;
    } loads[] = {{LARGE_COUNT, true}, {70, false}, {30, false}, {LARGE_COUNT, true}, {LARGE_COUNT, false}};
    for (const auto& load : loads) {
        // Dirties the records of the previous load in a field no reply can write. In the first
        // round the table is empty and nothing is marked.
        for (int i = 0; i < table->size(); ++i)
            table->getData(i)->MARK = 7;
        loadLarge<LargeA>(load.count, 1, load.named);
        ASSERT_EQ(table->size(), load.count);
        for (int i = 0; i < load.count; ++i) {
            const _LARGE_SAMPLE_PARAM& record = *table->getData(i);
            ASSERT_EQ(record.ID, i + 1) << "record " << i << " of a load of " << load.count;
            if (load.named) {
                ASSERT_EQ(std::string(record.NAME), "name " + std::to_string(i + 1));
            } else {
                ASSERT_TRUE(zeroPastId(record))
                    << "record " << i << " of a load of " << load.count
                    << " shows bytes an earlier load or the game wrote: a reload must read zero-filled";
            }
        }
    }
}

TEST_F(LargeLoadTest, PushedAndPoppedRecordsBesideALoadAndTablesThatShareMemory) {
    loadLarge<LargeA>(LARGE_COUNT, 1, true);
    // Ids from 1001 keep the second table's records distinct from the first one's 1 to 100.
    loadLarge<LargeB>(LARGE_COUNT, 1001, true);
    LargeA* a = LargeA::getInstance();
    _LARGE_SAMPLE_PARAM* extra = LargeA::createParam();
    ASSERT_NE(extra, nullptr);
    extra->ID = 500;
    // Until this push the new record is in no table; afterwards the table releases it, as the
    // first pop does.
    a->push(extra);
    a->pop();
    a->pop();
    EXPECT_EQ(a->size(), LARGE_COUNT - 1) << "a pushed record and a loaded one are released alike";
    // 100 loaded and 1 pushed less 2 popped leaves 99, so the last index is 98 and holds id 99.
    EXPECT_EQ(a->getData(LARGE_COUNT - 2)->ID, LARGE_COUNT - 1);

    LargeA::purge();
    LargeB* b = LargeB::getInstance();
    ASSERT_EQ(b->size(), LARGE_COUNT);
    for (int i = 0; i < LARGE_COUNT; ++i) {
        ASSERT_EQ(b->getData(i)->ID, 1001 + i) << "deleting one table must leave another's records intact";
        ASSERT_EQ(std::string(b->getData(i)->NAME), "name " + std::to_string(1001 + i));
    }
}

TEST_F(LargeLoadTest, ALargePresentBoxDropsItsEmptyRecords) {
    // 600 presents of 288 bytes; every third one is the empty-box mark the loader leaves out.
    std::string param = "[";
    for (int i = 0; i < 600; ++i) {
        // 0, 3, 6 and so on up to 597 get id 0, which is 200 of the 600; the first one kept is 1
        // and the last is 599, at index 399.
        const int id = i % 3 == 0 ? 0 : i;
        param += (i ? ",{" : "{") + std::string("\"PRESENT_ID\":\"") + replytest::b64(std::to_string(id)) +
                 "\",\"NAME\":\"" + replytest::b64("from " + std::to_string(i)) + "\"}";
    }
    ReceiveData reply;
    // No loadData call follows: parsing a reply with this API number fills the box by itself.
    ASSERT_TRUE(reply.parseData(replytest::reply(API_GET_PRESENT_LIST, 43, param + "]").c_str()));
    UserPresentGetData* box = UserPresentGetData::getInstance();
    ASSERT_EQ(box->size(), 400) << "the empty records are left out, the presents kept in order";
    EXPECT_EQ(box->getData(0)->PRESENT_ID, 1);
    EXPECT_EQ(box->getData(399)->PRESENT_ID, 599);
    EXPECT_STREQ(box->getData(399)->NAME, "from 599");
}

}  // namespace
