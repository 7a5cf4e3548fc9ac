// The record-table template: bounds, ownership, reloads and the lifetime of the single instance.
#include <gtest/gtest.h>

#include "data/iceBaseData.h"
#include "network/ReceiveData.h"
#include "tests/game/support/ReplyTestSupport.h"

namespace {

struct _SAMPLE_PARAM {
    int ID;
    char NAME[8];
};

// A table as the table classes build one: clear, then one record per reply record.
class SampleTable : public iceBaseData<SampleTable, _SAMPLE_PARAM> {
public:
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
    EXPECT_STREQ(SampleTable::getInstance()->getData(0)->NAME, "a very ")
        << "texts are cut to the field's size";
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
    delete SampleTable::getInstance();
    EXPECT_FALSE(SampleTable::hasInstance()) << "deleting the table directly resets the instance as well";
}

}  // namespace
