// Decoding and loading the whole initial data of the dev world, every reply the start-up road receives
// from the fake server, against a floor in the same run: one RapidJSON parse of each reply and a
// table-driven base64 decode of every value into one reused buffer. The replies come in three shapes
// (keys in list order, shuffled, half of them missing), their texts lengthened to what real names and
// captions hold. Besides the warm rounds, the cold first pass that the game makes once per start is
// timed in fresh processes, floor and decoder alike.
//
//   bench_reply_decode [--rounds=N] [--sample-ms=X] [--cold-rounds=N]
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Paired.h"
#include "devserver/Base64.h"
#include "devserver/GameServer.h"
#include "manager/GameManager.h"
#include "network/ReceiveData.h"
#include "network/ReceiveKeyLists.h"
#include "network/ServerAPIRequest.h"
#include "rapidjson/document.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

extern char** environ;

namespace {

constexpr const char* WORLD_UUID = "0f8fad5b-d9cb-469f-a165-70867728950e";  // assets/devworld/player.json
constexpr int WORLD_PLAYER = 12345;
constexpr double WARM_GOAL = 1.3;
constexpr double COLD_GOAL = 1.5;
constexpr const char* COLD_CHILD = "--cold-child=";

// The returning player's road from the login to the main scene, as the game sends it: API id, then the
// update and where texts.
struct Step {
    int api;
    const char* update;
    const char* where;
};

std::vector<Step> roadSteps() {
    std::vector<Step> steps = {
        {2000, nullptr, WORLD_UUID}, {3550, WORLD_UUID, nullptr}, {1000, nullptr, nullptr}};
    // The initial data load: the catalogues, then the player's tables.
    for (int api : {1230, 1000, 1120, 1140, 1160, 1150, 1350, 1300, 1260, 1340, 1060, 1280,
                    1030, 1220, 1180, 1320, 1390, 1400, 1410, 1420, 1440, 1460, 3290})
        steps.push_back({api, nullptr, nullptr});
    for (const char* kind : {"1", "2", "3", "4", "7", "8", "9"})
        steps.push_back({3050, nullptr, kind});
    for (int api : {3040, 3080, 3090, 3100, 3030, 3060, 3230})
        steps.push_back({api, nullptr, nullptr});
    steps.push_back({3400, nullptr, "1"});
    for (int api : {3460, 3470, 3510, 3520, 3540})
        steps.push_back({api, nullptr, nullptr});
    // The first ice check, then entering the main scene.
    steps.push_back({2490, "0", nullptr});
    steps.push_back({3370, nullptr, "1"});
    steps.push_back({3350, nullptr, "1"});
    for (int api : {2350, 3180, 3190, 3540})
        steps.push_back({api, nullptr, nullptr});
    return steps;
}

using Replies = std::vector<std::string>;

// Every reply of the road, as the fake server on the dev world answers it.
Replies captureRoad() {
    std::string error;
    const auto server =
        devserver::GameServer::create(std::string(QOR_SOURCE_DIR) + "/assets/devworld", &error);
    if (!server) {
        std::fprintf(stderr, "the dev world does not load: %s\n", error.c_str());
        std::exit(1);
    }
    GameManager::getInstance()->setRID(WORLD_PLAYER);
    Replies replies;
    for (const Step& step : roadSteps()) {
        char* body = ServerAPIRequest::createParam(step.api, step.update, step.where, 0);
        replies.push_back(server->handle(body).body);
        std::free(body);
    }
    GameManager::getInstance()->setRID(0);
    return replies;
}

// ----- the three shapes, with texts of real lengths

enum class Shape { IN_ORDER, SHUFFLED, HALF_MISSING };

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Names (of ices, items, players, shops) and prose (captions, hints, messages); other texts (dates,
// codes, map and route data, settings) stay as the world has them.
enum class TextKind { KEEP, NAME, PROSE };
TextKind textKind(std::string_view key) {
    if (key == "NAME_TYPE") return TextKind::KEEP;  // a type number sent as text
    if (endsWith(key, "NAME") || key == "NAME_TXT" || key == "RB_NAME_EVO") return TextKind::NAME;
    for (std::string_view prose :
         {"CAPTION", "DESCRIPTION", "HINT", "CLEAR_TEXT", "TITLE", "TASTE", "CLEAR_PROVISION"}) {
        if (key == prose) return TextKind::PROSE;
    }
    return key.rfind("MSG_", 0) == 0 ? TextKind::PROSE : TextKind::KEEP;
}

// Japanese text as the game's catalogues hold it: kana of three UTF-8 bytes each, now and then a digit.
std::string realisticText(TextKind kind) {
    const long characters = kind == TextKind::NAME ? 5 + lrand48() % 8 : 20 + lrand48() % 61;
    std::string text;
    for (long i = 0; i < characters; ++i) {
        if (lrand48() % 12 == 0) {
            text += static_cast<char>('0' + lrand48() % 10);
            continue;
        }
        const unsigned code = 0x3041 + static_cast<unsigned>(lrand48() % 0xB2);  // hiragana and katakana
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return text;
}

void reshapeRecord(rapidjson::Value& record, const ReceiveKeyList& list, Shape shape,
                   rapidjson::Document::AllocatorType& allocator) {
    std::vector<std::pair<rapidjson::Value, rapidjson::Value>> members;
    for (auto& member : record.GetObject()) {
        const std::string_view name(member.name.GetString(), member.name.GetStringLength());
        for (const ReceiveKey& key : list.keys) {
            if (key.name != name || !key.isText) continue;
            const TextKind kind = textKind(name);
            if (kind != TextKind::KEEP)
                member.value.SetString(devserver::base64Encode(realisticText(kind)).c_str(), allocator);
        }
        members.emplace_back(std::move(member.name), std::move(member.value));
    }
    record.RemoveAllMembers();
    if (shape == Shape::SHUFFLED) {
        for (std::size_t i = members.size(); i > 1; --i)
            std::swap(members[i - 1], members[static_cast<std::size_t>(lrand48()) % i]);
    }
    std::vector<bool> dropped(members.size(), false);
    if (shape == Shape::HALF_MISSING) {
        std::vector<std::size_t> order(members.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        for (std::size_t i = order.size(); i > 1; --i)
            std::swap(order[i - 1], order[static_cast<std::size_t>(lrand48()) % i]);
        for (std::size_t i = 0; i < order.size() / 2; ++i)
            dropped[order[i]] = true;
    }
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (!dropped[i]) record.AddMember(members[i].first, members[i].second, allocator);
    }
}

Replies reshape(const Replies& replies, Shape shape) {
    srand48(104 + static_cast<long>(shape));
    Replies out;
    for (const std::string& text : replies) {
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        const ReceiveKeyList* list =
            document.HasMember("res_id") ? ReceiveKeyLists::get(~document["res_id"].GetInt()) : nullptr;
        if (list && document.HasMember("param")) {
            rapidjson::Value& param = document["param"];
            if (param.IsObject()) reshapeRecord(param, *list, shape, document.GetAllocator());
            if (param.IsArray()) {
                for (rapidjson::Value& record : param.GetArray()) {
                    if (record.IsObject()) reshapeRecord(record, *list, shape, document.GetAllocator());
                }
            }
        }
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        out.emplace_back(buffer.GetString(), buffer.GetSize());
    }
    return out;
}

// ----- the floor and the decoder, one pass over the whole road each

// Base64 by a 256-entry table: symbols carry their value, "=" ends the value, everything else is skipped.
class TableBase64 {
public:
    TableBase64() {
        std::memset(m_table, SKIP, sizeof m_table);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            m_table[static_cast<unsigned char>(alphabet[i])] = static_cast<unsigned char>(i);
        m_table[static_cast<unsigned char>('=')] = PAD;
    }

    // Decodes into `out` (room for len * 3 / 4 + 3 bytes) and returns the length.
    std::size_t decode(const char* in, std::size_t len, unsigned char* out) const {
        std::uint32_t bits = 0;
        int pending = 0;
        std::size_t written = 0;
        for (std::size_t i = 0; i < len; ++i) {
            const unsigned char value = m_table[static_cast<unsigned char>(in[i])];
            if (value >= SKIP) {
                if (value == PAD) break;
                continue;
            }
            bits = bits << 6 | value;
            if (++pending == 4) {
                out[written++] = static_cast<unsigned char>(bits >> 16);
                out[written++] = static_cast<unsigned char>(bits >> 8);
                out[written++] = static_cast<unsigned char>(bits);
                pending = 0;
            }
        }
        if (pending >= 2) out[written++] = static_cast<unsigned char>(bits >> (pending == 2 ? 4 : 10));
        if (pending == 3) out[written++] = static_cast<unsigned char>(bits >> 2);
        return written;
    }

private:
    static constexpr unsigned char SKIP = 64;
    static constexpr unsigned char PAD = 65;
    unsigned char m_table[256];
};

class Floor {
public:
    // The decoded bytes of every value, so that nothing can be left out.
    std::size_t pass(const Replies& replies) {
        std::size_t bytes = 0;
        for (const std::string& text : replies) {
            rapidjson::Document document;
            document.Parse(text.data(), text.size());
            if (!document.IsObject()) continue;
            const auto param = document.FindMember("param");
            if (param == document.MemberEnd()) continue;
            if (param->value.IsObject()) bytes += decodeRecord(param->value);
            if (param->value.IsArray()) {
                for (const rapidjson::Value& record : param->value.GetArray()) {
                    if (record.IsObject()) bytes += decodeRecord(record);
                }
            }
        }
        return bytes;
    }

private:
    std::size_t decodeRecord(const rapidjson::Value& record) {
        std::size_t bytes = 0;
        for (const auto& member : record.GetObject()) {
            if (!member.value.IsString()) continue;
            const std::size_t length = member.value.GetStringLength();
            if (m_buffer.size() < length / 4 * 3 + 3) m_buffer.resize(length / 4 * 3 + 3);
            bytes += m_base64.decode(member.value.GetString(), length, m_buffer.data());
            benchmark::DoNotOptimize(m_buffer.data());
        }
        return bytes;
    }

    TableBase64 m_base64;
    std::vector<unsigned char> m_buffer;
};

// What the game does with each reply: decode it, load its records into their table, delete it.
std::size_t decodePass(const Replies& replies) {
    std::size_t records = 0;
    for (const std::string& text : replies) {
        auto* reply = new ReceiveData();
        reply->parseData(text.data(), text.size());
        records += static_cast<std::size_t>(reply->size());
        delete reply;
    }
    return records;
}

std::size_t bytesOf(const Replies& replies) {
    std::size_t bytes = 0;
    for (const std::string& text : replies)
        bytes += text.size();
    return bytes;
}

// ----- the cold pass: the first pass of a fresh process

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// In the fresh process: the inputs are made as the benchmark makes them, which leaves the heap lived
// in, as a game's is by the time it loads its data; then one pass, and "<nanoseconds> <page
// faults>" on standard output.
int coldChild(const std::string& side) {
    const Replies replies = reshape(captureRoad(), Shape::IN_ORDER);
    Floor floor;
    const long faults = minorFaults();
    const double start = bench::nowNs();
    const std::size_t result = side == "floor" ? floor.pass(replies) : decodePass(replies);
    const double elapsed = bench::nowNs() - start;
    benchmark::DoNotOptimize(result);
    std::printf("%.0f %ld\n", elapsed, minorFaults() - faults);
    return 0;
}

struct ColdRun {
    double ns = 0;
    long faults = 0;
};

ColdRun runColdChild(const std::string& side) {
    int out[2];
    if (pipe(out) != 0) std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string argument = COLD_CHILD + side;
    char program[] = "/proc/self/exe";
    char* argv[] = {program, argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program, &actions, nullptr, argv, environ) != 0) std::exit(1);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[128];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ColdRun run;
    if (std::sscanf(text.c_str(), "%lf %ld", &run.ns, &run.faults) != 2) {
        std::fprintf(stderr, "the cold pass of the %s gave no figures\n", side.c_str());
        std::exit(1);
    }
    return run;
}

void printRow(const char* name, const bench::PairedResult& result, double goal) {
    std::printf("%-26s %10.1f %12.1f   %-22s <= %.2f  %s\n", name, result.floorNs.median / 1e3,
                result.subjectNs.median / 1e3, bench::describe(result.ratio).c_str(), goal,
                bench::verdict(result.ratio.median, goal));
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], COLD_CHILD, std::strlen(COLD_CHILD)) == 0)
            return coldChild(argv[i] + std::strlen(COLD_CHILD));
    }
    const bench::Options options(argc, argv);
    int coldRounds = 15;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--cold-rounds=", 14) == 0)
            coldRounds = std::max(1, std::atoi(argv[i] + 14));
    }

    const Replies road = captureRoad();
    const struct {
        const char* name;
        Replies replies;
    } shapes[] = {{"keys in list order", reshape(road, Shape::IN_ORDER)},
                  {"keys shuffled", reshape(road, Shape::SHUFFLED)},
                  {"half the keys missing", reshape(road, Shape::HALF_MISSING)}};

    std::printf("The start-up road of the dev world: %zu replies, %zu records, %.1f KB (list order).\n",
                road.size(), decodePass(shapes[0].replies),
                static_cast<double>(bytesOf(shapes[0].replies)) / 1e3);
    std::printf("Ratio = decode and load / floor, per round; median [quartiles] of %d rounds.\n\n",
                options.rounds);
    std::printf("%-26s %10s %12s   %-22s %s\n", "warm pass", "floor us", "decode us", "ratio", "goal");
    for (const auto& shape : shapes) {
        Floor floor;
        auto floorPass = [&] { benchmark::DoNotOptimize(floor.pass(shape.replies)); };
        auto decode = [&] { benchmark::DoNotOptimize(decodePass(shape.replies)); };
        printRow(shape.name, bench::paired(floorPass, decode, options.rounds, options.sampleNs), WARM_GOAL);
    }

    // The first pass of a process, keys in list order as servers send them.
    std::vector<double> floorTimes, decodeTimes, ratios, floorFaults, decodeFaults;
    for (int round = 0; round < coldRounds; ++round) {
        ColdRun floor, decode;
        if (round % 2 == 0) {
            floor = runColdChild("floor");
            decode = runColdChild("decode");
        } else {
            decode = runColdChild("decode");
            floor = runColdChild("floor");
        }
        floorTimes.push_back(floor.ns);
        decodeTimes.push_back(decode.ns);
        ratios.push_back(decode.ns / floor.ns);
        floorFaults.push_back(static_cast<double>(floor.faults));
        decodeFaults.push_back(static_cast<double>(decode.faults));
    }
    const bench::PairedResult cold{bench::spread(floorTimes), bench::spread(decodeTimes),
                                   bench::spread(ratios)};
    std::printf("\n%-26s %10s %12s   %-22s %s\n", "cold first pass", "floor us", "decode us", "ratio",
                "goal");
    printRow("fresh process, list order", cold, COLD_GOAL);
    std::printf("%-26s %10.0f %12.0f   (page faults in the pass, median of %d processes each)\n", "",
                bench::spread(floorFaults).median, bench::spread(decodeFaults).median, coldRounds);
    return 0;
}
