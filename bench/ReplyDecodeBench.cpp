// Decoding and routing catalogue-sized replies against the floor: a bare JSON parse of the same bytes
// plus the base64 decode of every value, in paired rounds.
//
//   bench_reply_decode [--rounds=N] [--sample-ms=X]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Paired.h"

#include "engine/base/Base64.h"
#include "manager/GameManager.h"
#include "network/ReceiveData.h"
#include "network/ReceiveKeyLists.h"
#include "rapidjson/document.h"

// Only the transport shows the error popups; these weak stand-ins satisfy the link until the library
// holds its own, which then take their place.
__attribute__((weak)) void GameManager::showConnectError() {}
__attribute__((weak)) void GameManager::showMaintain() {}

namespace {

std::string b64(const std::string& text) {
    char* out = nullptr;
    const int length = engine::base64Encode(reinterpret_cast<const unsigned char*>(text.data()),
                                            static_cast<unsigned>(text.size()), &out);
    std::string encoded(out, static_cast<std::size_t>(length > 0 ? length : 0));
    std::free(out);
    return encoded;
}

// A reply of `count` records of list `listNo` with every key present, as a server sends it.
std::string catalogueReply(int api, int listNo, int count) {
    srand48(api);
    const ReceiveKeyList* list = ReceiveKeyLists::get(listNo);
    std::string param;
    for (int r = 0; r < count; ++r) {
        param += r ? ",{" : "{";
        for (std::size_t k = 0; k < list->keys.size(); ++k) {
            const ReceiveKey& key = list->keys[k];
            const std::string value = key.isText ? "Strawberry milk " + std::to_string(lrand48() % 100000)
                                                 : std::to_string(lrand48() % 100000);
            param += (k ? ",\"" : "\"") + std::string(key.name) + "\":\"" + b64(value) + "\"";
        }
        param += "}";
    }
    return "{\"php_id\":" + std::to_string(~api) +
           ",\"status\":-1,\"err_no\":-1,\"res_id\":" + std::to_string(~listNo) + ",\"cd\":-4,\"param\":[" +
           param + "]}";
}

const struct Sample {
    const char* name;
    int api;
    int listNo;
    int count;
} SAMPLES[] = {
    {"recipes_1300_x300", 1300, 18, 300},
    {"ranking_3480_x1000", 3480, 75, 1000},
    {"settings_1230_x250", 1230, 14, 250},
};

long long bareParseAndBase64(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    long long bytes = 0;
    for (const rapidjson::Value& record : document["param"].GetArray()) {
        for (const auto& member : record.GetObject()) {
            unsigned char* out = nullptr;
            bytes += engine::base64Decode(reinterpret_cast<const unsigned char*>(member.value.GetString()),
                                          member.value.GetStringLength(), &out);
            std::free(out);
        }
    }
    return bytes;
}

// The whole life of a reply: decoded, routed, read by its listener, deleted.
int decodeAndRoute(const std::string& text) {
    auto* reply = new ReceiveData();
    reply->parseData(text.data(), text.size());
    const int first = reply->getParam(reply->size() - 1)->value[0];
    delete reply;
    return first;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::Options options(argc, argv);
    std::printf("Ratio = decode and route / floor, per round; median [quartiles] of %d rounds.\n\n",
                options.rounds);
    std::printf("%-22s %10s %12s   %s\n", "reply", "floor us", "decode us", "ratio");
    for (const Sample& sample : SAMPLES) {
        const std::string text = catalogueReply(sample.api, sample.listNo, sample.count);
        auto floor = [&] { benchmark::DoNotOptimize(bareParseAndBase64(text)); };
        auto decode = [&] { benchmark::DoNotOptimize(decodeAndRoute(text)); };
        const bench::PairedResult result = bench::paired(floor, decode, options.rounds, options.sampleNs);
        std::printf("%-22s %10.1f %12.1f   %s\n", sample.name, result.floorNs.median / 1e3,
                    result.subjectNs.median / 1e3, bench::describe(result.ratio).c_str());
    }
    return 0;
}
