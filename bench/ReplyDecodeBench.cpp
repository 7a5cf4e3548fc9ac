// Decoding and routing catalogue-sized replies against the floor: a bare JSON parse of the same bytes
// plus the base64 decode of every value.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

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

void BM_BareParseAndBase64(benchmark::State& state) {
    const Sample& sample = SAMPLES[state.range(0)];
    const std::string text = catalogueReply(sample.api, sample.listNo, sample.count);
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        long long bytes = 0;
        for (const rapidjson::Value& record : document["param"].GetArray()) {
            for (const auto& member : record.GetObject()) {
                unsigned char* out = nullptr;
                bytes +=
                    engine::base64Decode(reinterpret_cast<const unsigned char*>(member.value.GetString()),
                                         member.value.GetStringLength(), &out);
                std::free(out);
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetLabel(sample.name);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

void BM_DecodeAndRoute(benchmark::State& state) {
    const Sample& sample = SAMPLES[state.range(0)];
    const std::string text = catalogueReply(sample.api, sample.listNo, sample.count);
    for (auto _ : state) {
        // The whole life of a reply: decoded, routed, read by its listener, deleted.
        auto* reply = new ReceiveData();
        benchmark::DoNotOptimize(reply->parseData(text.data(), text.size()));
        benchmark::DoNotOptimize(reply->getParam(reply->size() - 1)->value[0]);
        delete reply;
    }
    state.SetLabel(sample.name);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

}  // namespace

// Each sample's two measurements run back to back, so that a change of machine load between them
// does not skew their ratio.
BENCHMARK(BM_BareParseAndBase64)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeAndRoute)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareParseAndBase64)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeAndRoute)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareParseAndBase64)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeAndRoute)->Arg(2)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
