// The client and the fake server each keep their own copy of the reply key lists, so that a slip in one
// is not mirrored in the other. This test is where the two copies meet.
#include <gtest/gtest.h>

#include <string>

#include "devserver/KeyLists.h"
#include "network/ReceiveKeyLists.h"

namespace {

std::string describe(const ReceiveKeyList& list) {
    std::string text;
    for (const ReceiveKey& key : list.keys) {
        if (!text.empty()) text += ' ';
        if (key.isText) text += '*';
        text += key.name;
    }
    return text;
}

std::string describe(const std::vector<std::string_view>& keys) {
    std::string text;
    for (std::string_view key : keys) {
        if (!text.empty()) text += ' ';
        text += key;
    }
    return text;
}

TEST(KeyListAgreement, ClientAndServerReadEveryListAlike) {
    ASSERT_EQ(ReceiveKeyLists::FIRST_LIST, devserver::kFirstKeyList);
    ASSERT_EQ(ReceiveKeyLists::LAST_LIST, devserver::kLastKeyList);
    for (int n = ReceiveKeyLists::FIRST_LIST; n <= ReceiveKeyLists::LAST_LIST; ++n) {
        const ReceiveKeyList* client = ReceiveKeyLists::get(n);
        ASSERT_NE(client, nullptr) << "the client has no key list " << n;
        EXPECT_EQ(describe(*client), describe(devserver::keyList(n)))
            << "key list " << n << " differs between the client and the fake server: one side would "
            << "fill the wrong record slots";
    }
    EXPECT_EQ(ReceiveKeyLists::get(ReceiveKeyLists::LAST_LIST + 1), nullptr);
    EXPECT_TRUE(devserver::keyList(devserver::kLastKeyList + 1).empty());
}

}  // namespace
