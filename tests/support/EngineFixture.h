// The test driver: a fresh engine on a virtual clock for every test, frames of 1/60 s, node lookup in the
// running scene, touches through the real dispatcher, a scene dump, a temporary folder and a leak check.
//
//   class MyTest : public qor::test::EngineFixture {};
//   TEST_F(MyTest, ...) {
//       runScene(scene);               // applies it (one frame)
//       tick(0.25);                    // 15 frames: 16666, 16667, 16667, ... µs
//       tap(find("Layer/Button_ok"));  // press and release at the node's centre
//   }
//
// SetUp clears the main-thread queue, drains the pool, destroys any previous director, installs the virtual
// clock at kVirtualStart and seeds srand48. TearDown does the same clearing, destroys the director and fails
// the test when live Ref objects remain beyond the count taken at SetUp (set checkLeaks = false to skip).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Node.h"

namespace engine {
class Director;
class Scene;
}  // namespace engine

namespace qor::test {

// 2026-01-01 00:00:00 UTC, where every test's virtual clock starts.
constexpr engine::Micros kVirtualStart = 1767225600LL * 1000000;
constexpr long kDefaultSeed = 20260101;

// Length of frame k (k >= 1) of a run: floor(k·10^6/60) − floor((k−1)·10^6/60) µs.
engine::Micros frameLength(std::uint64_t k);

// The first node named `name` in a depth-first walk below root (root included).
engine::Node* findNode(engine::Node* root, const std::string& name);
// "a/b/c": each name is looked up depth-first below the node the previous one found.
engine::Node* findPath(engine::Node* root, const std::string& path);
// One line per node: type, name, tag, z, position, size, flags; indented by depth.
std::string dumpTree(const engine::Node* root);
// The world position of the centre of the node's content.
engine::Vec2 worldCenter(const engine::Node* node);
// Counts into `count` every touch that gets through to `node` past whatever is laid over it; the node
// claims it, as a screen under a dialog or an overlay would.
void countTouchesReaching(engine::Node* node, int& count);
// The first child of `parent` of type T; null for none or a null parent.
template <class T>
T* childOf(const engine::Node* parent) {
    if (!parent) return nullptr;
    for (engine::Node* child : parent->getChildren())
        if (auto* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
}

// A folder made fresh under the system's temporary directory and removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return _path; }
    // path() + "/" + relative
    std::string file(const std::string& relative) const;

private:
    std::string _path;
};

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // Public so that tables of cases can drive the fixture from lambdas.
    engine::Director* director() const;
    engine::Scene* runningScene() const;
    // Asks for the scene and runs one frame, so it is running when this returns.
    engine::Scene* runScene(engine::Scene* scene);

    // Runs the smallest number of frames that covers `seconds` (0.05 s = 3 frames, 1/60 s = 1 frame).
    void tick(double seconds);
    void tickFrames(int frames);
    // Virtual time the frames of this test have covered.
    engine::Micros frameTime() const { return _frameTime; }
    std::uint64_t framesRun() const { return _frames; }

    // Lookup in the running scene (during a transition also in its in- and out-scene).
    engine::Node* find(const std::string& pathOrName) const;
    std::string dumpScene() const;

    // Touches in design points, dispatched at once through Director::injectTouch.
    void press(const engine::Vec2& location, int id = 0);
    void move(const engine::Vec2& location, int id = 0);
    void release(const engine::Vec2& location, int id = 0);
    void cancel(const engine::Vec2& location, int id = 0);
    void tap(const engine::Vec2& location, int id = 0);
    // Taps the node's centre; a null node fails the test with the scene dump.
    void tap(const engine::Node* node, int id = 0);
    // Press at from, `steps` moves (one frame before each), release at to.
    void drag(const engine::Vec2& from, const engine::Vec2& to, int steps = 5, int id = 0);

    // A temporary folder for this test, made on first use and removed at TearDown.
    const std::string& tempDir();

    // Expects the live Ref count back at the SetUp baseline (the director and its scenes are still alive,
    // so call it after closing what the test opened and draining).
    void expectLiveCountAt(std::size_t expected, const std::string& what) const;
    std::size_t liveBaseline() const { return _liveBaseline; }

    bool checkLeaks = true;

private:
    std::size_t _liveBaseline = 0;
    std::uint64_t _frames = 0;
    engine::Micros _frameTime = 0;
    std::unique_ptr<TempDir> _tempDir;
};

// The repository root (for fixtures under assets/ and tests/).
std::string sourceDir();

}  // namespace qor::test
