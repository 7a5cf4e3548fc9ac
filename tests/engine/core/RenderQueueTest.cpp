// Visit order and the command queue: children below zero, the node, the rest; invisible subtrees skipped;
// commands stably sorted by global z within each render target; custom commands run at step 4.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;
using qor::test::EngineFixture;

// Queues one custom command per draw that appends its label to a shared trace.
class Marker : public Node {
public:
    static Marker* create(const std::string& label, std::string* trace, float globalZ = 0) {
        auto* m = new Marker();
        m->init();
        m->setName(label);
        m->setGlobalZOrder(globalZ);
        m->_trace = trace;
        // The callback holds a bare pointer to the node. That is sound because the command is a
        // member of the same node and cannot outlive it.
        m->_command.func = [m] { *m->_trace += m->getName() + " "; };
        m->autorelease();
        return m;
    }
    // Drawing only queues the command and keeps the transform; the trace is written when the
    // renderer runs the queue. The text therefore shows the order of execution after sorting, not
    // the order of the draw calls.
    void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t) override {
        lastTransform = transform;
        _command.init(_globalZOrder);
        // The queue receives the address of the member, so the node must stay alive until the
        // renderer has run its commands.
        renderer->addCommand(&_command);
    }
    AffineTransform lastTransform;

private:
    std::string* _trace = nullptr;
    CustomCommand _command;
};

// A render-target boundary, as a render texture queues them.
class TargetMark : public RenderCommand {
public:
    TargetMark(Type type, const char* label, std::string* trace, float z)
        : RenderCommand(type), _label(label), _trace(trace) {
        _globalZOrder = z;
    }
    void execute(Renderer&) override { *_trace += std::string(_label) + " "; }

private:
    const char* _label;
    std::string* _trace;
};

class RenderQueueTest : public EngineFixture {};

TEST_F(RenderQueueTest, VisitDrawsNegativeChildrenFirstSkipsHiddenSubtreesAndRunsCommandsByGlobalZ) {
    std::string trace;
    runScene(Scene::create());
    Marker* parent = Marker::create("parent", &trace);
    runningScene()->addChild(parent);
    parent->addChild(Marker::create("below", &trace), -1);
    parent->addChild(Marker::create("above", &trace), 1);
    // By local z it is drawn after the parent and before "above". The global z of 5 sorts its
    // command behind all those at 0.
    parent->addChild(Marker::create("lifted", &trace, 5), 0);
    Marker* hidden = Marker::create("hidden", &trace);
    // The child itself stays visible, so its absence from the trace shows that a hidden node stops
    // the visit for its whole subtree.
    hidden->addChild(Marker::create("hiddenChild", &trace));
    hidden->setVisible(false);
    parent->addChild(hidden, 2);
    parent->setPosition(10, 20);
    tickFrames(1);
    EXPECT_EQ(trace, "below parent above lifted ")
        << "draw order below, node, above; global z 5 last; invisible subtree not drawn";
    EXPECT_EQ(parent->lastTransform.applyToPoint(Vec2(1, 1)), Vec2(11, 21))
        << "draw gets the world transform";
}

TEST_F(RenderQueueTest, EachRenderTargetSortsItsOwnCommands) {
    std::string trace;
    Renderer* renderer = director()->getRenderer();
    // The renderer is handed addresses of these locals, so they have to stay in scope until
    // render() has run.
    CustomCommand late, early, inside1, inside2;
    late.init(3);
    late.func = [&] { trace += "late "; };
    early.init(-1);
    early.func = [&] { trace += "early "; };
    inside1.init(9);
    inside1.func = [&] { trace += "in9 "; };
    inside2.init(0);
    inside2.func = [&] { trace += "in0 "; };
    TargetMark begin(RenderCommand::Type::TARGET_BEGIN, "begin", &trace, 1);
    // The end mark has a lower z than the begin mark, 0 against 1. If the marks were sorted like
    // ordinary commands, the end would come out ahead of its own begin.
    TargetMark end(RenderCommand::Type::TARGET_END, "end", &trace, 0);
    for (RenderCommand* c :
         std::initializer_list<RenderCommand*>{&late, &begin, &inside1, &inside2, &end, &early}) {
        renderer->addCommand(c);
    }
    // Outside the target the order is early at -1, the block at 1, late at 3. Inside it 0 comes
    // before 9, though they were queued the other way round, and neither is compared with the
    // commands outside.
    renderer->render();
    EXPECT_EQ(trace, "early begin in0 in9 end late ")
        << "a target's block sorts as one unit at its begin's z and its inside is sorted on its own";
    EXPECT_EQ(renderer->getQueuedCommandCount(), 0u) << "render empties the queue";
}

}  // namespace
