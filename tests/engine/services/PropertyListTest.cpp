/*
 * Checks writing and reading of property lists, mostly through FileUtils and once through the
 * parser directly. The fixture makes a temporary folder the resource root, so a test can write by
 * full path and read back by bare file name. Beyond the round trip, the tests fix what a reader
 * gets from odd, broken or very deeply nested input: an empty container or a NONE value.
 */
#include "engine/system/PropertyList.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/system/FileUtils.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

class PropertyListTest : public ::testing::Test {
protected:
    void SetUp() override {
        srand48(3);
        FileUtils::destroyInstance();
        FileUtils::getInstance()->setDefaultResourceRootPath(folder);
    }
    void TearDown() override { FileUtils::destroyInstance(); }

    // Must stay above the string, which is built from its path during initialisation.
    qor::test::TempDir folderDir;
    const std::string folder = folderDir.path() + "/";
};

TEST_F(PropertyListTest, MapRoundTripsWithUtf8AndEscapes) {
    ValueMap nested;
    // Deliberately out of order: an array has to keep its sequence, not come back sorted.
    nested["opened"] = Value(ValueVector{Value(3), Value(1), Value(2)});
    ValueMap map;
    // Multi-byte text together with the characters that XML needs escaped.
    map["title"] = Value(std::string("いらっしゃいませ <&> \"quoted\""));
    map["count"] = Value(-42);
    // 2^40 is 1099511627776, too big for 32 bits, so the value must survive as a 64-bit integer.
    map["big"] = Value(static_cast<long long>(1) << 40);
    map["ratio"] = Value(0.1);
    map["on"] = Value(true);
    map["off"] = Value(false);
    // An empty string has to come back as an entry of its own and not vanish from the map.
    map["empty"] = Value(std::string());
    map["nested"] = Value(nested);

    const std::string path = folder + "round.plist";
    ASSERT_TRUE(FileUtils::getInstance()->writeValueMapToFile(map, path));
    const ValueMap back = FileUtils::getInstance()->getValueMapFromFile("round.plist");
    EXPECT_EQ(Value(back), Value(map)) << "a written map should read back unchanged; file:\n"
                                       << FileUtils::getInstance()->getStringFromFile(path);
    // 0.1 has no exact binary form, so plain equality holds only if the written digits lead back
    // to the same double.
    EXPECT_EQ(back.at("ratio").getType(), Value::Type::DOUBLE);
    EXPECT_EQ(back.at("ratio").asDouble(), 0.1) << "reals are written in shortest round-trip form";
}

TEST_F(PropertyListTest, ReadsTheUsualShapes) {
    // Covers spaces around a number, a key followed directly by another key, and the date and data
    // elements.
    const std::string text =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
        "<key>b</key><integer> 12 </integer>"
        "<key>lost</key>"
        "<key>a</key><array><string>x</string><real>2.5</real><true/><date>2020-01-01</date></array>"
        "<key>d</key><data>AAEC</data>"
        "</dict></plist>";
    const ValueMap map = FileUtils::getInstance()->getValueMapFromData(text.data(), text.size());
    // The keys b, a and d remain. After "lost" the reader must pair "a" with its own array and not
    // shift the values.
    ASSERT_EQ(map.size(), 3u) << "a key without a value is skipped";
    EXPECT_EQ(map.at("b").asInt(), 12);
    const ValueVector& a = map.at("a").asValueVector();
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0].asString(), "x");
    EXPECT_EQ(a[1].asDouble(), 2.5);
    EXPECT_TRUE(a[2].asBool());
    EXPECT_EQ(a[3].asString(), "2020-01-01");
    // Data elements stay as their Base64 text; nothing is decoded. Dates are handed over as text
    // in the same way.
    EXPECT_EQ(map.at("d").asString(), "AAEC");
}

TEST_F(PropertyListTest, MalformedFilesGiveEmptyContainers) {
    // The truncated case holds a readable key and value, yet the result must be empty and not
    // partial. The binary case needs its explicit length, since it begins with a zero byte.
    struct Case {
        const char* name;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"not xml", "hello, world"},
        {"truncated", "<plist><dict><key>a</key><string>x"},
        {"wrong root kind", "<plist><array><string>x</string></array></plist>"},
        {"binary", std::string("\x00\xff\xfe<dict>", 8)},
    };
    for (const Case& c : cases) {
        // Each pass overwrites the same file, so the reader has to look at the disk again and not
        // reuse an earlier result.
        const std::string path = folder + "bad.plist";
        ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(c.content, path));
        EXPECT_TRUE(FileUtils::getInstance()->getValueMapFromFile("bad.plist").empty())
            << c.name << ": a malformed file should read as an empty map";
    }
    EXPECT_TRUE(FileUtils::getInstance()->getValueMapFromFile("missing.plist").empty());
    const std::string arrayText = "<plist><dict/></plist>";
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(arrayText, folder + "map.plist"));
    EXPECT_TRUE(FileUtils::getInstance()->getValueVectorFromFile("map.plist").empty())
        << "a map file read as a vector should give an empty vector";
}

TEST_F(PropertyListTest, DeepNestingIsCut) {
    std::string text = "<plist>";
    // Twenty levels over the limit, with every array closed again, so that depth is the only thing
    // wrong with the text.
    const int depth = engine::kMaxPropertyListDepth + 20;
    for (int i = 0; i < depth; ++i)
        text += "<array>";
    for (int i = 0; i < depth; ++i)
        text += "</array>";
    text += "</plist>";
    Value root = engine::parsePropertyList(text.data(), text.size());
    int levels = 0;
    const Value* node = &root;
    // Goes down through the first element of each array and counts the non-empty ones. Without the
    // cut, the walk would end at the empty innermost array after limit + 19 levels.
    while (node->getType() == Value::Type::VECTOR && !node->asValueVector().empty()) {
        node = &node->asValueVector().front();
        ++levels;
    }
    EXPECT_EQ(levels, engine::kMaxPropertyListDepth)
        << "nesting beyond the limit should become NONE, not recurse further";
    // The walk must have ended on the NONE that replaced the first array past the limit, not on an
    // empty array.
    EXPECT_TRUE(node->isNull());
}

}  // namespace
