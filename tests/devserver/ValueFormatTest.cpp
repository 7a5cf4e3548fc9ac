// Value texts split by the format of their API id: raw texts with commas, URL-encoded texts, lists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "devserver/ValueFormat.h"

namespace devserver {
namespace {

using Texts = std::vector<std::string>;

// These tests call parseFields directly with an API id and two raw texts, so no body encoding,
// server or world takes part in them.
class ServerValueFormatTest : public ::testing::Test {
protected:
    // A fixed seed gives the drand48 family the same sequence on every run.
    void SetUp() override { srand48(1105); }
};

// Each row holds the two texts of one request and the exact fields expected from them, so a
// separator taken for text, or the reverse, shows up as a different list.
TEST_F(ServerValueFormatTest, FieldsAreSplitByTheFormatOfTheId) {
    struct Case {
        const char* name;
        int api;
        std::string update;
        std::string where;
        Texts updateFields;
        Texts whereFields;
    };
    // Whether a comma separates depends on the id. For 2060 the name is what remains between two
    // leading and three trailing numbers, so "4,1,a,b,,c,10,..." yields "a,b,,c". For 2080 eight
    // numbers follow the texts. An empty text gives no fields, yet "1234,,," gives four.
    const Case cases[] = {
        {"status save with an unsigned EXP",
         2030,
         "3,4294967295,0,0,0,0,2,99500,30",
         "",
         {"3", "4294967295", "0", "0", "0", "0", "2", "99500", "30"},
         {}},
        {"names are URL-decoded",
         2020,
         "Kotori+%E3%81%82,My%2CShop,3",
         "",
         {"Kotori \xE3\x81\x82", "My,Shop", "3"},
         {}},
        {"a raw flavour name with commas",
         2060,
         "4,1,a,b,,c,10,1714521600,1714521660",
         "",
         {"4", "1", "a,b,,c", "10", "1714521600", "1714521660"},
         {}},
        {"ice name and sub-name split at the last comma",
         2080,
         "Big, Sweet,Vanilla,-1,5,1,12,0,120,10,0",
         "",
         {"Big, Sweet", "Vanilla", "-1", "5", "1", "12", "0", "120", "10", "0"},
         {}},
        {"receipt token keeps its commas",
         2290,
         "qor.ticket.10,GPA.1,tok,en,",
         "",
         {"qor.ticket.10", "GPA.1", "tok,en,"},
         {}},
        {"placement lists, one empty",
         2090,
         "77,3_5_,0_0_,1_2_,10_20_,30_40_,0_1_",
         "",
         {"77", "3_5_", "0_0_", "1_2_", "10_20_", "30_40_", "0_1_"},
         {}},
        {"sales with no qualifying slot", 2280, "1234,,,", "", {"1234", "", "", ""}, {}},
        {"stock to showcase", 2081, "1,2", "0,77", {"1", "2"}, {"0", "77"}},
        {"ranking words", 3480, "", "weekly,sales,1,1000", {}, {"weekly", "sales", "1", "1000"}},
        {"a checked name is raw", 3360, "", "a,b c", {}, {"a,b c"}},
        {"givers list", 2500, "20001,20002", "", {"20001", "20002"}, {}},
        {"no givers", 2500, "", "", {}, {}},
        {"status read with the UUID", 3030, "0f8fad5b", "", {"0f8fad5b"}, {}},
    };
    // The check on fields is fatal because the lines after it dereference the optional, so the
    // first row that does not parse ends the test.
    for (const Case& c : cases) {
        std::string reason;
        const std::optional<Fields> fields = parseFields(c.api, c.update, c.where, reason);
        ASSERT_TRUE(fields) << c.name << ": should fit the format of " << c.api << ", but: " << reason;
        EXPECT_EQ(fields->update, c.updateFields) << c.name << ": update fields";
        EXPECT_EQ(fields->where, c.whereFields) << c.name << ": where fields";
    }
}

TEST_F(ServerValueFormatTest, ValuesThatDoNotFitAreBadValues) {
    struct Case {
        const char* name;
        int api;
        std::string update;
        std::string where;
    };
    // Several rows are near misses of good ones: 99999999999 is past 4294967295, which 2030
    // accepts as EXP, "%E" has one hex digit instead of two, and "3_5" lacks the closing
    // underscore of "3_5_".
    const Case cases[] = {
        {"too few numbers", 2030, "1,2,3", ""},
        {"too many numbers", 2040, "1,2", ""},
        {"a word for a number", 3050, "", "two"},
        {"a number beyond 32 bits", 3050, "", "99999999999"},
        {"a broken escape", 2020, "Kotori%E,Shop,1", ""},
        {"a list element without its _", 2090, "77,3_5,0_0_,1_2_,10_20_,30_40_,0_1_", ""},
        {"ice texts without the comma between them", 2080, "Name-1,5,1,12,0,120,10,0", ""},
        {"a value where none belongs", 3040, "", "1"},
    };
    // This check is not fatal, so one run reports every row that was wrongly accepted.
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(parseFields(c.api, c.update, c.where, reason)) << c.name << ": should be a bad value";
    }
}

}  // namespace
}  // namespace devserver
