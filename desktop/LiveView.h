// The host's live view in a browser: one page on 127.0.0.1 behind a random key, with the frames as they
// change, the host's lines, and touches and a few commands going back to the game. The frame loop and
// the pages never wait on each other: the loop hands over what it drew and takes what has come in, and
// only the server's own threads wait. Owns the listener, the frame encoder and the address file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Vec2.h"
#include "engine/event/Touch.h"
#include "engine/render/ScreenCapture.h"

namespace desktop {

class LiveView {
public:
    // What a page sent: a finger in design points, or a line for the host's commands ("tree",
    // "background", "foreground", "enter TEXT").
    struct Input {
        bool isTouch = false;
        engine::TouchPhase phase = engine::TouchPhase::BEGAN;
        int finger = 0;
        engine::Vec2 at;
        std::string command;
    };

    // Serves the page and its script from pageFolder on 127.0.0.1:port (0 takes a free port). Null, with
    // the reason in error, when it cannot.
    static std::unique_ptr<LiveView> start(int port, const std::string& pageFolder, std::string& error);
    ~LiveView();

    // "http://127.0.0.1:<port>/": the address without its key, which may be shown.
    std::string openAddress() const;
    // A page readable only by this user that leads to the whole address; the key is never printed.
    const std::string& addressFile() const;

    // Before each frame: asks for the frame's picture while a page is watching and the last picture has
    // been encoded.
    void beforeFrame();
    // A line the host said, for the pages' log panels.
    void addLine(const std::string& line);
    // What the pages sent since the last call, in order.
    std::vector<Input> takeInput();

    LiveView(const LiveView&) = delete;
    LiveView& operator=(const LiveView&) = delete;

    struct State;

private:
    LiveView() = default;

    std::shared_ptr<State> state_;
};

// The PNG a page gets of a frame: without alpha (the screen is opaque), at zlib's fastest level.
bool encodeFrame(const engine::ScreenPixels& picture, std::vector<unsigned char>& png);

// One line of what a page sends ("down 0 320.5 100", "command tree", "enter Hanako"); false when it is
// none of those.
bool parseInput(const std::string& line, LiveView::Input& input);

}  // namespace desktop
