// The fake server's handling of well-formed requests: bodies built here from fuzzed API ids, players
// and value texts, check value included, so that every input reaches the world's answers. Each input
// starts from the same world and clock.
//
// An input is lines, one request each: a byte that picks one of the ids the format table knows, a byte
// that picks the player (odd: the dev world's own; even: that number halved), then the update text, a
// tab and the where text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

#include "devserver/GameServer.h"
#include "devserver/RequestBody.h"
#include "devserver/ValueFormat.h"
#include "devserver/World.h"

namespace {

constexpr int kLastApiId = 9999;
constexpr std::int64_t kWorldTime = 1700000000;  // 2023-11-14, a fixed server clock

// "<~b>@" for each byte, as the game encodes its texts.
std::string byteEncode(std::string_view text) {
    std::string out;
    for (const char c : text)
        out += std::to_string(~static_cast<int>(static_cast<std::int8_t>(c))) + "@";
    return out;
}

std::string makeBody(int userId, int api, std::string_view update, std::string_view where) {
    const std::string uid = std::to_string(~userId);
    const std::string php = std::to_string(~api);
    const std::string version = std::to_string(~devserver::kProtocolVersion);
    const std::string versionNo = byteEncode(devserver::kClientVersion);
    const std::string up = byteEncode(update);
    const std::string wh = byteEncode(where);
    const int cd = devserver::checkValue(uid, php, version, versionNo, up, wh);
    return "user_id=" + uid + "&php_id=" + php + "&version=" + version + "&version_no=" + versionNo +
           "&update=" + up + "&where=" + wh + "&cd=" + std::to_string(cd);
}

struct Setup {
    std::unique_ptr<devserver::GameServer> server;
    devserver::World pristine;
    std::vector<int> apis;
    int player = 0;

    Setup() {
        std::string error;
        server = devserver::GameServer::create(QOR_SOURCE_DIR "/assets/devworld", &error);
        if (!server) std::abort();
        server->withWorld([this](devserver::World& world) {
            world.setTimeSource([] { return kWorldTime; });
            if (world.players().empty()) std::abort();
            player = world.players().front().rid;
            pristine = world;
        });
        for (int api = 0; api <= kLastApiId; ++api)
            if (devserver::hasFormat(api)) apis.push_back(api);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    setup.server->withWorld([](devserver::World& world) { world = setup.pristine; });
    setup.server->clearLog();

    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (rest.size() >= 2) {
        const std::size_t eol = rest.find('\n');
        const std::string_view line = rest.substr(0, eol);
        rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
        if (line.size() < 2) continue;
        const int api = setup.apis[static_cast<std::uint8_t>(line[0]) % setup.apis.size()];
        const std::uint8_t who = static_cast<std::uint8_t>(line[1]);
        const int userId = (who & 1) ? setup.player : who >> 1;
        const std::string_view values = line.substr(2);
        const std::size_t tab = values.find('\t');
        const std::string_view update = values.substr(0, tab);
        const std::string_view where =
            tab == std::string_view::npos ? std::string_view() : values.substr(tab + 1);

        const std::string body = makeBody(userId, api, update, where);
        const devserver::GameServer::Outcome outcome = setup.server->handle(body);
        // Without scripts every well-formed body is answered, and with a JSON object.
        rapidjson::Document reply;
        reply.Parse(outcome.body.data(), outcome.body.size());
        if (body.size() <= devserver::kMaxBodyBytes &&
            (outcome.kind != devserver::GameServer::Outcome::Kind::Answer || reply.HasParseError() ||
             !reply.IsObject())) {
            std::abort();
        }
    }
    return 0;
}
