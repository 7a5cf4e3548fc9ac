// The desktop host's scripts and prompt: any line is refused with a message or split into parts whose
// times, turned into the frame loop's deadline as the host does, stay in range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "desktop/ScriptLine.h"
#include "engine/base/Clock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const std::size_t eol = rest.find('\n');
        const std::string line(rest.substr(0, eol));
        rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);

        desktop::ScriptLine parsed;
        std::string error;
        if (!desktop::parseScriptLine(line, parsed, error)) {
            if (error.empty()) std::abort();
            continue;
        }
        if (!(parsed.seconds >= 0 && parsed.seconds <= desktop::kMaxScriptSeconds) ||
            !std::isfinite(parsed.dx) || !std::isfinite(parsed.dy)) {
            std::abort();
        }
        // The host's deadline: now plus the time (UBSan reports an overflow).
        const engine::Micros now = engine::Clock::micros();
        if (now + engine::secondsToMicros(parsed.seconds) < now) std::abort();
    }
    return 0;
}
