/*
 * Gives tests control over the engine's global state, its time and its input. SetUp and TearDown
 * clear the queue, pool and director in a fixed order, because what one holds can keep objects of
 * another alive. Time moves only through tickFrames, which takes frame lengths from a running
 * counter and hands them to the director. Node lookups and dumps start at the running scene plus
 * the two scenes of a transition. Touches go to the director at once; drag also runs frames
 * between its moves.
 */
#include "tests/support/EngineFixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <typeinfo>

#include <cxxabi.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThread.h"
#include "engine/base/Ref.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"

namespace qor::test {

using engine::Micros;
using engine::Node;
using engine::Vec2;

namespace {
constexpr Micros kMicrosPerSecond = 1000000;
constexpr int kFramesPerSecond = 60;
// Durations that are a whole number of frames up to rounding do not get an extra frame.
constexpr double kFrameTolerance = 1e-6;

// Gives the node's dynamic type, or the mangled name if demangling fails. The demangled text is
// allocated with malloc, hence the free. `node` must not be null.
std::string typeName(const Node* node) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : typeid(*node).name();
    std::free(name);
    // rfind at position 0 is a prefix test, and 8 is the length of "engine::"; engine::ui::WebView
    // becomes ui::WebView.
    if (out.rfind("engine::", 0) == 0) out.erase(0, 8);
    return out;
}

void dumpInto(const Node* node, int depth, std::string& out) {
    // Only the numbers and flags go through this buffer, and snprintf would cut them off at 255
    // characters. Type and node name can have any length, so they are appended as strings.
    char line[256];
    const Vec2& p = node->getPosition();
    const auto& s = node->getContentSize();
    std::snprintf(line, sizeof line, " tag=%d z=%d pos=(%g,%g) size=(%g,%g)%s%s\n", node->getTag(),
                  node->getLocalZOrder(), p.x, p.y, s.width, s.height, node->isVisible() ? "" : " hidden",
                  node->isRunning() ? "" : " not-running");
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + typeName(node) + " '" + node->getName() +
           "'" + line;
    for (const Node* child : node->getChildren())
        dumpInto(child, depth + 1, out);
}

// The order sets which match find returns: the running scene's tree first, then the incoming
// scene, then the outgoing one. Without a running scene the list is empty.
std::vector<Node*> searchRoots(engine::Scene* running) {
    std::vector<Node*> roots;
    if (!running) return roots;
    roots.push_back(running);
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(running)) {
        if (transition->getInScene()) roots.push_back(transition->getInScene());
        if (transition->getOutScene()) roots.push_back(transition->getOutScene());
    }
    return roots;
}
}  // namespace

// Subtracts rounded-down frame ends, so rounding never adds up: the ends 16666, 33333 and 50000
// give lengths 16666, 16667 and 16667, and 60 frames make exactly 1,000,000 µs. Zero is handled
// apart because k - 1 would wrap around.
Micros frameLength(std::uint64_t k) {
    const auto at = [](std::uint64_t n) {
        return static_cast<Micros>(n) * kMicrosPerSecond / kFramesPerSecond;
    };
    return k == 0 ? 0 : at(k) - at(k - 1);
}

// A match deep in the first child's branch wins over a shallower one in a later branch.
Node* findNode(Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (Node* child : root->getChildren()) {
        if (Node* found = findNode(child, name)) return found;
    }
    return nullptr;
}

Node* findPath(Node* root, const std::string& path) {
    Node* node = root;
    std::size_t start = 0;
    // `start` may equal the size: for "a/" the last part is then empty, is skipped, and the loop
    // ends with the node found for "a".
    while (node && start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string name =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Empty parts keep the current node, so "/a//b" finds the same as "a/b", and an empty path
        // gives the root.
        if (!name.empty()) node = findNode(node, name);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return node;
}

std::string dumpTree(const Node* root) {
    std::string out;
    if (root)
        dumpInto(root, 0, out);
    else
        out = "(no node)\n";
    return out;
}

Vec2 worldCenter(const Node* node) {
    if (!node) return Vec2::ZERO;
    const auto& size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

// The listener keeps a reference to `count`, so the counter must outlive it.
void countTouchesReaching(Node* node, int& count) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&count](engine::Touch*, engine::Event*) {
        ++count;
        return true;
    };
    node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
}

std::string sourceDir() {
    // The environment variable wins over the path compiled in, and the current directory is the
    // last resort. A variable that is set but empty still counts as set.
    if (const char* env = std::getenv("QOR_SOURCE_DIR")) return env;
#ifdef QOR_SOURCE_DIR
    return QOR_SOURCE_DIR;
#else
    return std::filesystem::current_path().string();
#endif
}

// --- TempDir

TempDir::TempDir() {
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "qor-test-XXXXXX").string();
    if (error) pattern = "/tmp/qor-test-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated copy. If
    // it fails, `_path` stays empty and the destructor removes nothing.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) _path = buffer.data();
}

TempDir::~TempDir() {
    if (_path.empty()) return;
    // Passing an error code keeps remove_all from throwing file system errors out of a destructor.
    std::error_code error;
    std::filesystem::remove_all(_path, error);
}

std::string TempDir::file(const std::string& relative) const {
    return _path + "/" + relative;
}

// --- EngineFixture

void EngineFixture::SetUp() {
    // Queued tasks may hold nodes, which need the director's parts to die; so the queue goes first.
    engine::MainThread::clear();
    engine::AutoreleasePool::drain();
    engine::Director::destroyInstance();
    engine::Clock::useVirtual(kVirtualStart);
    engine::Clock::setUtcOffset(0);
    srand48(kDefaultSeed);
    // Counted after the old director is gone and before the new one exists, so the new director's
    // own objects are above the baseline and must be gone again at TearDown.
    _liveBaseline = engine::Ref::liveCount();
    engine::Director::getInstance();
}

void EngineFixture::TearDown() {
    engine::MainThread::clear();
    engine::AutoreleasePool::drain();
    engine::Director::destroyInstance();
    // Drained a second time for objects that reached the pool while the director was being
    // destroyed; they would otherwise count as leaks below.
    engine::AutoreleasePool::drain();
    engine::Clock::useSystem();
    _tempDir.reset();
    if (checkLeaks) {
        EXPECT_EQ(engine::Ref::liveCount(), _liveBaseline)
            << "every engine object should be gone once the director is destroyed, but these are still alive "
               "(a leaked retain or a reference cycle):\n"
            << engine::Ref::liveObjects();
    }
}

engine::Director* EngineFixture::director() const {
    return engine::Director::getInstance();
}

engine::Scene* EngineFixture::runningScene() const {
    return director()->getRunningScene();
}

engine::Scene* EngineFixture::runScene(engine::Scene* scene) {
    director()->runWithScene(scene);
    tickFrames(1);
    return runningScene();
}

void EngineFixture::tick(double seconds) {
    if (seconds <= 0) return;
    // Rounds up to whole frames: 0.06 s is 3.6 frames and runs 4. The tolerance keeps a product a
    // hair above 15 from running 16.
    const int frames = static_cast<int>(std::ceil(seconds * kFramesPerSecond - kFrameTolerance));
    tickFrames(frames);
}

void EngineFixture::tickFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        // The counter goes up first, so the first frame is number 1. It runs on between calls, so
        // two calls of one frame cover the same time as one call of two.
        const Micros dt = frameLength(++_frames);
        _frameTime += dt;
        director()->tick(dt);
    }
}

Node* EngineFixture::find(const std::string& pathOrName) const {
    for (Node* root : searchRoots(runningScene())) {
        if (Node* found = findPath(root, pathOrName)) return found;
    }
    return nullptr;
}

std::string EngineFixture::dumpScene() const {
    std::string out;
    for (Node* root : searchRoots(runningScene()))
        out += dumpTree(root);
    return out.empty() ? "(no running scene)\n" : out;
}

void EngineFixture::press(const Vec2& location, int id) {
    director()->injectTouch(engine::TouchPhase::BEGAN, id, location);
}

void EngineFixture::move(const Vec2& location, int id) {
    director()->injectTouch(engine::TouchPhase::MOVED, id, location);
}

void EngineFixture::release(const Vec2& location, int id) {
    director()->injectTouch(engine::TouchPhase::ENDED, id, location);
}

void EngineFixture::cancel(const Vec2& location, int id) {
    director()->injectTouch(engine::TouchPhase::CANCELLED, id, location);
}

// Both phases use the same id with no frame between them, so anything that needs a frame while the
// finger is down needs press and release instead.
void EngineFixture::tap(const Vec2& location, int id) {
    press(location, id);
    release(location, id);
}

void EngineFixture::tap(const Node* node, int id) {
    // Checked here because worldCenter gives the origin for null, and the tap would land there.
    if (!node) {
        ADD_FAILURE() << "tap: the node to tap was not found; the scene is:\n" << dumpScene();
        return;
    }
    tap(worldCenter(node), id);
}

void EngineFixture::drag(const Vec2& from, const Vec2& to, int steps, int id) {
    press(from, id);
    for (int i = 1; i <= steps; ++i) {
        tickFrames(1);
        // With 5 steps from x = 0 to 100 the moves go to 20, 40, 60, 80 and 100, so the last one
        // is already at the release point. With 0 steps the loop is skipped and nothing is divided
        // by zero.
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        move(from + (to - from) * f, id);
    }
    release(to, id);
}

const std::string& EngineFixture::tempDir() {
    // Made on first use, so tests that need no files create no folder. The returned path is valid
    // until TearDown resets it.
    if (!_tempDir) _tempDir = std::make_unique<TempDir>();
    return _tempDir->path();
}

void EngineFixture::expectLiveCountAt(std::size_t expected, const std::string& what) const {
    EXPECT_EQ(engine::Ref::liveCount(), expected)
        << what << ": expected " << expected << " live engine objects, found " << engine::Ref::liveCount()
        << "; alive now:\n"
        << engine::Ref::liveObjects();
}

}  // namespace qor::test
