/*
 * Shows the program's screen and log in a browser over HTTP on the loopback address and brings
 * touches and commands back. Pictures go from beforeFrame through a screen capture to take, then
 * to the encoder thread, which turns them into PNG and wakes the /frame requests that wait for
 * them. Log lines go from addLine to /log, and what a page posts to /input queues until takeInput
 * fetches it. The frame hand-over, the encoded frame, the log and the input have a mutex each, and
 * no two of these are held at once. start brings up the server and both threads, and the
 * destructor ends them through stop.
 */
#include "desktop/LiveView.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>

#include "engine/render/Image.h"
#include "engine/scene/GLView.h"

namespace desktop {

namespace {

constexpr char kHost[] = "127.0.0.1";
constexpr std::size_t kKeyBytes = 16;
constexpr char kAddressFileName[] = "live-view.html";
// A /frame or /log request that waits holds its thread meanwhile, and httplib keeps a worker on a
// connection while it stays alive, so this bounds the connections served at once.
constexpr int kServerThreads = 16;
// A page asks again after every frame, so a low limit would keep closing and reopening its
// connection.
constexpr std::size_t kKeepAliveRequests = 100000;
constexpr std::size_t kMaxInputBytes = 64 * 1024;
constexpr int kForbidden = 403;
constexpr int kBadRequest = 400;
constexpr int kNoContent = 204;
// A page waits this long for a new frame or line, then asks again.
constexpr auto kFrameWait = std::chrono::seconds(1);
constexpr auto kLogWait = std::chrono::seconds(10);
constexpr auto kListenWait = std::chrono::seconds(10);
// No frames are drawn once no page has asked for one for this long.
constexpr auto kWatchedFor = std::chrono::seconds(3);
constexpr std::size_t kLinesKept = 20000;
// A page further behind than this gets the rest by asking again with the number in X-Next.
constexpr std::size_t kLinesAReply = 2000;
constexpr int kFingers = 10;

using Clock = std::chrono::steady_clock;

std::string originOf(int port) {
    return "http://" + std::string(kHost) + ":" + std::to_string(port) + "/";
}

// Two digits a byte, high half first: 0xa7 gives "a7", so the 16 key bytes make 32 characters.
std::string hexOf(const unsigned char* bytes, std::size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < count; ++i) {
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 0xf];
    }
    return hex;
}

bool sameKey(const std::string& given, const std::string& key) {
    // Every byte is compared whatever the first difference, so the time taken tells nothing.
    if (given.size() != key.size()) return false;
    // Gathers every differing bit by OR, so it stays 0 only if all the bytes agree.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < key.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ key[i]);
    return difference == 0;
}

// "/<key>" or "/<key>/...".
bool carriesKey(const std::string& path, const std::string& key) {
    // With a key of 32 characters the path needs at least 33, and a 34th must be a slash. The
    // sizes are checked first, so that neither index runs past the end, and a key with more
    // characters stuck to it is refused.
    if (path.size() < key.size() + 1 || path[0] != '/') return false;
    if (path.size() > key.size() + 1 && path[key.size() + 1] != '/') return false;
    return sameKey(path.substr(1, key.size()), key);
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// A missing, empty or malformed number such as "12x" counts as 0, which asks for the current frame
// or for the oldest line still kept.
std::uint64_t countParameter(const httplib::Request& request, const char* name) {
    const std::string value = request.get_param_value(name);
    char* end = nullptr;
    const unsigned long long count = std::strtoull(value.c_str(), &end, 10);
    return value.empty() || *end ? 0 : count;
}

}  // namespace

// Held by shared_ptr so that a late capture can test through a weak_ptr whether it is still there.
// The threads and handlers use plain pointers to it, so stop() must have joined the threads before
// it is destroyed.
struct LiveView::State {
    std::string key;
    int port = 0;
    std::string folder;
    std::string file;
    std::string page;
    std::string script;
    httplib::Server http;
    std::thread listener;
    std::thread encoder;
    std::atomic<bool> stopping{false};
    // In ticks of the steady clock. Each /frame request moves it on, and at 0 no page has asked
    // yet.
    std::atomic<Clock::rep> watchedUntil{0};

    // The last frame encoded and how many there have been.
    std::mutex frameMutex;
    std::condition_variable frameShown;
    std::uint64_t frames = 0;
    // Never changed once published: a reply keeps its own pointer and sends from it while the
    // encoder puts a newer frame here.
    std::shared_ptr<const std::vector<unsigned char>> framePng;

    // One picture at a time goes from the frame loop to the encoder.
    std::mutex encodeMutex;
    std::condition_variable pictureTaken;
    // Set from the start of a capture until the encoder is done with its picture, while taken only
    // says that a picture lies ready to be fetched.
    bool busy = false;
    bool taken = false;
    engine::ScreenPixels picture;
    // The pixel buffer the encoder gives back, which the next capture reuses.
    std::vector<std::uint8_t> spare;

    std::mutex logMutex;
    std::condition_variable logGrew;
    std::deque<std::string> lines;
    std::uint64_t firstLine = 0;

    std::mutex inputMutex;
    std::vector<Input> input;

    void installHandlers();
    void encodeFrames();
    void take(engine::ScreenPixels&& drawn);
    void stop();
};

bool encodeFrame(const engine::ScreenPixels& picture, std::vector<unsigned char>& png) {
    // zlib's fastest level, in four bands at once: a busy floor takes a few milliseconds and some 70 KiB.
    constexpr engine::PngLayout kLayout{true, true, 1, 4};
    return engine::encodePng(picture.rgba.data(), picture.width, picture.height, kLayout, png);
}

// Reads one line such as "down 0 120 45.5", "command tree" or "enter some text". On false, input
// is left as it was.
bool parseInput(const std::string& line, LiveView::Input& input) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    static const std::pair<const char*, engine::TouchPhase> phases[] = {
        {"down", engine::TouchPhase::BEGAN},
        {"move", engine::TouchPhase::MOVED},
        {"up", engine::TouchPhase::ENDED},
        {"cancel", engine::TouchPhase::CANCELLED},
    };
    for (const auto& [name, phase] : phases) {
        if (word != name) continue;
        int finger = -1;
        float x = 0, y = 0;
        // The finite check has to come before the clamp, since std::clamp returns a NaN unchanged.
        if (!(in >> finger >> x >> y) || finger < 0 || finger >= kFingers || !std::isfinite(x) ||
            !std::isfinite(y))
            return false;
        // A finger never leaves the screen.
        input = LiveView::Input{};
        input.isTouch = true;
        input.phase = phase;
        input.finger = finger;
        input.at = engine::Vec2(std::clamp(x, 0.0f, engine::GLView::DESIGN_WIDTH),
                                std::clamp(y, 0.0f, engine::GLView::DESIGN_HEIGHT));
        return true;
    }
    if (word == "command") {
        std::string name, rest;
        in >> name;
        // One known name and nothing after it: a second word makes the line invalid.
        if ((name != "tree" && name != "background" && name != "foreground") || (in >> rest)) return false;
        input = LiveView::Input{};
        input.command = name;
        return true;
    }
    if (word == "enter") {
        std::string text;
        // The text keeps its inner spaces and loses only the leading ones. With no text the read
        // fails, and the command is "enter " with nothing behind it.
        std::getline(in >> std::ws, text);
        input = LiveView::Input{};
        input.command = "enter " + text;
        return true;
    }
    return false;
}

// Null means failure, with the reason in error. The handlers must be in place before the server
// listens, and the port must be bound before the address can be written, since port 0 lets the
// system choose it.
std::unique_ptr<LiveView> LiveView::start(int port, const std::string& pageFolder, std::string& error) {
    auto state = std::make_shared<State>();
    if (!readFile(pageFolder + "/live.html", state->page) ||
        !readFile(pageFolder + "/live.js", state->script)) {
        error = "the page is missing from " + pageFolder;
        return nullptr;
    }
    unsigned char random[kKeyBytes];
    if (getrandom(random, sizeof random, 0) != ssize_t(sizeof random)) {
        error = "no random numbers for the key";
        return nullptr;
    }
    state->key = hexOf(random, sizeof random);

    httplib::Server& http = state->http;
    // httplib takes ownership of the pool and deletes it.
    http.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    http.set_keep_alive_max_count(kKeepAliveRequests);
    http.set_payload_max_length(kMaxInputBytes);
    state->installHandlers();
    state->port = port == 0 ? http.bind_to_any_port(kHost) : (http.bind_to_port(kHost, port) ? port : -1);
    if (state->port <= 0) {
        error = port == 0 ? "no free port" : "port " + std::to_string(port) + " cannot be used";
        return nullptr;
    }

    // The address is left in a page only this user can read, which leads the browser on.
    std::error_code ignored;
    std::string folder = (std::filesystem::temp_directory_path(ignored) / "qor-web-XXXXXX").string();
    // mkdtemp writes the name it chose over the six X's in the string itself and creates the
    // folder for this user alone.
    if (!mkdtemp(folder.data())) {
        error = "no folder for the address";
        return nullptr;
    }
    state->folder = folder;
    state->file = folder + "/" + kAddressFileName;
    const std::string address = originOf(state->port) + state->key + "/";
    const std::string lead =
        "<!DOCTYPE html>\n<meta charset=\"utf-8\">\n<meta http-equiv=\"refresh\" content=\"0; url=" +
        address + "\">\n<title>qor live view</title>\n<a href=\"" + address + "\">the live view</a>\n";
    // The page holds the key, hence mode 0600. O_EXCL makes the call fail if the name is already
    // there.
    const int fd = open(state->file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const bool written = fd >= 0 && write(fd, lead.data(), lead.size()) == ssize_t(lead.size());
    if (fd >= 0) close(fd);
    if (!written) {
        // No thread runs yet, so the folder is all there is to undo. Once the threads below have
        // started, a failure has to go through stop(), because destroying a joinable std::thread
        // terminates the program.
        std::filesystem::remove_all(folder, ignored);
        error = "the address could not be written";
        return nullptr;
    }

    state->encoder = std::thread([raw = state.get()] { raw->encodeFrames(); });
    state->listener = std::thread([&http] { http.listen_after_bind(); });
    // A stop() before the listen loop runs is lost and the join would wait for ever.
    const Clock::time_point deadline = Clock::now() + kListenWait;
    while (!http.is_running() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!http.is_running()) {
        state->stop();
        error = "the server did not start listening";
        return nullptr;
    }
    std::unique_ptr<LiveView> view(new LiveView());
    view->state_ = std::move(state);
    return view;
}

LiveView::~LiveView() {
    // Joins both threads while the State they point to still exists.
    state_->stop();
}

std::string LiveView::openAddress() const {
    // Leaves out the key, so a request to this address alone is refused. The full address stands
    // in the address file.
    return originOf(state_->port);
}

const std::string& LiveView::addressFile() const {
    return state_->file;
}

// Starts at most one capture at a time, and only while a page is watching. Frames that come while
// the encoder is busy are skipped, so the caller doesn't wait for a PNG to be made.
void LiveView::beforeFrame() {
    State& state = *state_;
    if (Clock::now().time_since_epoch().count() > state.watchedUntil) return;
    std::vector<std::uint8_t> reuse;
    {
        std::lock_guard<std::mutex> lock(state.encodeMutex);
        if (state.busy) return;
        state.busy = true;
        reuse = std::move(state.spare);
    }
    // The picture may come after the view is gone (a capture still pending when the host ends).
    std::weak_ptr<State> weak = state_;
    engine::captureScreenPixels(
        [weak](engine::ScreenPixels&& drawn) {
            if (auto alive = weak.lock()) alive->take(std::move(drawn));
        },
        std::move(reuse));
}

void LiveView::addLine(const std::string& line) {
    State& state = *state_;
    {
        std::lock_guard<std::mutex> lock(state.logMutex);
        state.lines.push_back(line);
        // One line comes in, so dropping one is enough. firstLine moves with it, which lets every
        // remaining line keep its number.
        if (state.lines.size() > kLinesKept) {
            state.lines.pop_front();
            ++state.firstLine;
        }
    }
    state.logGrew.notify_all();
}

std::vector<LiveView::Input> LiveView::takeInput() {
    std::lock_guard<std::mutex> lock(state_->inputMutex);
    // Hands over the whole queue in order of arrival and leaves an empty one.
    return std::exchange(state_->input, {});
}

void LiveView::State::take(engine::ScreenPixels&& drawn) {
    {
        std::lock_guard<std::mutex> lock(encodeMutex);
        picture = std::move(drawn);
        taken = true;
    }
    pictureTaken.notify_one();
}

// Comparing and encoding run without encodeMutex, which is held only to fetch the picture and to
// give the buffer back.
void LiveView::State::encodeFrames() {
    engine::ScreenPixels shown;
    for (;;) {
        engine::ScreenPixels drawn;
        {
            std::unique_lock<std::mutex> lock(encodeMutex);
            pictureTaken.wait(lock, [this] { return stopping || taken; });
            if (stopping) return;
            drawn = std::move(picture);
            taken = false;
        }
        // Only a frame that differs from the one shown goes to the pages.
        if (drawn.width != shown.width || drawn.height != shown.height || drawn.rgba != shown.rgba) {
            auto png = std::make_shared<std::vector<unsigned char>>();
            if (encodeFrame(drawn, *png)) {
                {
                    std::lock_guard<std::mutex> lock(frameMutex);
                    framePng = std::move(png);
                    ++frames;
                }
                frameShown.notify_all();
                // shown becomes the picture just published, and drawn gets the older buffer, which
                // goes back as spare below. If encoding failed, shown stays, so the same picture
                // is tried again when it comes next.
                std::swap(shown, drawn);
            }
        }
        // The buffer and the flag change under one lock, so a beforeFrame that finds busy cleared
        // also finds the spare buffer.
        std::lock_guard<std::mutex> lock(encodeMutex);
        spare = std::move(drawn.rgba);
        busy = false;
    }
}

// The handlers run on several pool threads at once. They read key, page and script without a lock,
// which holds because start sets these before listening and nothing changes them later.
void LiveView::State::installHandlers() {
    http.set_default_headers({
        {"Cache-Control", "no-store"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"Content-Security-Policy",
         "default-src 'self'; img-src 'self' blob:; style-src 'self' 'unsafe-inline'; frame-ancestors "
         "'none'"},
    });
    // Runs ahead of the routing, so a request without the key gets the same refusal whether or not
    // its path exists.
    http.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        if (carriesKey(request.path, key)) return httplib::Server::HandlerResponse::Unhandled;
        response.status = kForbidden;
        response.set_content("This address does not carry the live view's key.\n", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    });
    // The key is hexadecimal, so it stands for itself in the patterns.
    const std::string root = "/" + key;
    // Without the final slash, a relative "live.js" would resolve to "/live.js", which lacks the
    // key.
    http.Get(root, [root](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(root + "/");
    });
    http.Get(root + "/", [this](const httplib::Request&, httplib::Response& response) {
        response.set_content(page, "text/html; charset=utf-8");
    });
    http.Get(root + "/live.js", [this](const httplib::Request&, httplib::Response& response) {
        response.set_content(script, "text/javascript; charset=utf-8");
    });
    http.Get(root + "/frame", [this](const httplib::Request& request, httplib::Response& response) {
        const std::uint64_t after = countParameter(request, "after");
        // Has to come before the wait: with no page watching, no picture is captured and the wait
        // could only time out. The three seconds outlast the one-second wait, so a page that keeps
        // asking keeps the frames coming.
        watchedUntil = (Clock::now() + kWatchedFor).time_since_epoch().count();
        std::shared_ptr<const std::vector<unsigned char>> png;
        std::uint64_t count = 0;
        {
            std::unique_lock<std::mutex> lock(frameMutex);
            frameShown.wait_for(lock, kFrameWait, [&] { return stopping || frames > after; });
            // Pointer and number are copied under one lock so that X-Frame fits the picture. A
            // page that was at 7 when 9 is current gets 9 and never sees 8.
            if (frames > after) png = framePng, count = frames;
        }
        if (!png) {
            response.status = kNoContent;
            return;
        }
        response.set_header("X-Frame", std::to_string(count));
        response.set_content(reinterpret_cast<const char*>(png->data()), png->size(), "image/png");
    });
    http.Get(root + "/log", [this](const httplib::Request& request, httplib::Response& response) {
        const std::uint64_t after = countParameter(request, "after");
        std::string body;
        std::uint64_t next = 0;
        {
            std::unique_lock<std::mutex> lock(logMutex);
            const auto end = [this] { return firstLine + lines.size(); };
            logGrew.wait_for(lock, kLogWait, [&] { return stopping || end() > after; });
            // Lines dropped from the front are gone; a count past the end starts again at the end.
            const std::uint64_t from = std::min(std::max(after, firstLine), end());
            next = std::min(end(), from + kLinesAReply);
            for (std::uint64_t i = from; i < next; ++i)
                body += lines[std::size_t(i - firstLine)] + "\n";
        }
        response.set_header("X-Next", std::to_string(next));
        response.set_content(body, "text/plain; charset=utf-8");
    });
    http.Post(root + "/input", [this](const httplib::Request& request, httplib::Response& response) {
        // Collected before the lock is taken, so the lines of one request stay together in the
        // queue.
        std::vector<Input> got;
        bool understood = true;
        std::istringstream body(request.body);
        for (std::string line; std::getline(body, line);) {
            if (line.empty()) continue;
            Input one;
            if (parseInput(line, one))
                got.push_back(std::move(one));
            else
                understood = false;
        }
        {
            std::lock_guard<std::mutex> lock(inputMutex);
            input.insert(input.end(), std::make_move_iterator(got.begin()),
                         std::make_move_iterator(got.end()));
        }
        // The lines that were understood are queued even when the reply is kBadRequest, so sending
        // the whole body again would repeat them.
        response.status = understood ? kNoContent : kBadRequest;
    });
}

void LiveView::State::stop() {
    stopping = true;
    // Under each lock, so that no waiter misses the news between its check and its wait.
    for (auto [mutex, condition] : {std::pair{&frameMutex, &frameShown},
                                    std::pair{&encodeMutex, &pictureTaken}, std::pair{&logMutex, &logGrew}}) {
        std::lock_guard<std::mutex> lock(*mutex);
        condition->notify_all();
    }
    // The listener returns only when the handlers in progress are done. They were woken above;
    // otherwise a waiting /log request could hold up the join for as long as kLogWait.
    http.stop();
    if (listener.joinable()) listener.join();
    if (encoder.joinable()) encoder.join();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace desktop
