// The layout loader on fixture files: built types, bad members, nested files, a custom class with its
// reader, callbacks bound by name through the root, the layout pass, and the file's timeline on the
// virtual clock.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/ParticleSystemQuad.h"
#include "engine/sprite/Sprite.h"
#include "engine/studio/ActionTimeline.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/studio/NodeReader.h"
#include "engine/studio/WidgetCallBackHandlerProtocol.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Node;
using engine::Vec2;
using engine::studio::LayoutLoader;
using engine::ui::Widget;

// A game-style root: a node that hands out callbacks by name.
class TestRoot : public Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    // The root comes back autoreleased: it has to be added to a parent or retained before the next
    // pool drain.
    static TestRoot* create() {
        auto* root = new TestRoot();
        root->init();
        root->autorelease();
        return root;
    }
    // Null for a name it does not know. The returned callback logs only ENDED, so the press and
    // moves of a tap add nothing and one tap gives one entry.
    Widget::ccWidgetTouchCallback onLocateTouchCallback(const std::string& name) override {
        if (name != "onTouchOk") return nullptr;
        return [this](engine::Ref*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::ENDED) calls.push_back("onTouchOk");
        };
    }
    // Answers for every name, and copies it into the callback because the reference need not
    // outlive this call.
    Widget::ccWidgetClickCallback onLocateClickCallback(const std::string& name) override {
        return [this, name](engine::Ref*) { calls.push_back(name); };
    }
    Widget::ccWidgetEventCallback onLocateEventCallback(const std::string&) override { return nullptr; }

    // Callback names in the order they fired, shared by the touch and click callbacks.
    std::vector<std::string> calls;
};

class TestRootReader : public engine::studio::NodeReader {
public:
    // One reader for the whole process, made on the first call; callers get a plain pointer and
    // must not delete it.
    static NodeReader* getInstance() {
        static TestRootReader reader;
        return &reader;
    }
    // Creating the node does not read the record; applyNodeProperties then fills in the name, size
    // and other common properties.
    Node* createNodeWithFlatBuffers(const engine::studio::NodeRecord& record) override {
        Node* node = TestRoot::create();
        applyNodeProperties(node, record);
        return node;
    }
};

class LoaderTest : public qor::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The registered name is the record's customClass with "Reader" added: TestRoot is looked
        // up as TestRootReader. This has to happen before a test loads screen.csb.
        engine::studio::ReaderRegistry::registerType("TestRootReader", &TestRootReader::getInstance);
    }
    void TearDown() override {
        // The registry is static, so an entry left here would carry over into the next test.
        engine::studio::ReaderRegistry::clear();
        UiFixture::TearDown();
    }

    // Null both when no node has the name and when the node is of another type, so one ASSERT_NE
    // on the result checks both.
    template <class T>
    T* child(Node* root, const std::string& name) {
        return dynamic_cast<T*>(qor::test::findNode(root, name));
    }
};

TEST_F(LoaderTest, BuildsTypesCustomClassNestedFilesAndSkipsWhatIsBroken) {
    Node* built = LayoutLoader::createNode("screen.csb");
    ASSERT_NE(built, nullptr) << "the fixture layout should load";
    auto* root = dynamic_cast<TestRoot*>(built);
    // The cast succeeds only if the custom reader ran; the default path would give a node that is
    // no TestRoot.
    ASSERT_NE(root, nullptr) << "a record with customClass TestRoot is built by TestRootReader";
    EXPECT_EQ(root->getName(), "Layer");
    EXPECT_EQ(root->getContentSize(), engine::Size(640, 1136)) << "the reader applies the common properties";

    auto* bg = child<engine::Sprite>(root, "Sprite_bg");
    ASSERT_NE(bg, nullptr);
    EXPECT_TRUE(bg->isFlippedX());
    EXPECT_EQ(bg->getContentSize(), engine::Size(4, 4));
    auto* framed = child<engine::Sprite>(root, "Sprite_frame");
    ASSERT_NE(framed, nullptr);
    EXPECT_NE(framed->getTexture(), nullptr) << "an image with a plist adds the sheet and takes the frame";
    auto* missing = child<engine::Sprite>(root, "Sprite_missing");
    ASSERT_NE(missing, nullptr) << "a sprite whose picture is missing is still built, empty";
    EXPECT_EQ(missing->getTexture(), nullptr);

    auto* ok = child<engine::ui::Button>(root, "Button_ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getTag(), 7);
    EXPECT_EQ(ok->getLocalZOrder(), 3);
    EXPECT_EQ(ok->getTitleText(), "OK");
    // Loading stores the callback's name and type on the button as well, so they can be checked
    // without a touch.
    EXPECT_EQ(ok->getCallbackName(), "onTouchOk");
    EXPECT_EQ(ok->getCallbackType(), "Touch");

    auto* text = child<engine::ui::Text>(root, "Text_msg");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "%d coins") << "a layout's text is kept as written, for use as a format";
    EXPECT_EQ(text->getContentSize(), engine::Size(100, 25)) << "an area of height 0 lets the height follow";
    EXPECT_EQ(text->getOpacity(), 255) << "an opacity of 999 is clamped";
    EXPECT_TRUE(text->isVisible()) << "a \"visible\" of the wrong type is ignored";
    EXPECT_EQ(text->getTag(), INT_MAX) << "a tag beyond the int range is clamped";
    EXPECT_EQ(text->getTextColor(), engine::Color4B(1, 2, 3, 255));

    auto* inner = child<engine::ui::Layout>(root, "ProjectNode_inner");
    ASSERT_NE(inner, nullptr) << "a project node is the nested file's root, with its class";
    // The two lines below show what the outer record may override: position is taken from it, size
    // is not.
    EXPECT_EQ(inner->getPosition(), Vec2(400, 300)) << "the record's position goes over the nested root";
    EXPECT_EQ(inner->getContentSize(), engine::Size(100, 50)) << "its size stays the nested root's";
    EXPECT_EQ(inner->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // Searched from inner and not from root, so the button must really sit below the nested root.
    EXPECT_NE(child<engine::ui::Button>(inner, "Button_inner"), nullptr);

    Node* self = qor::test::findNode(root, "ProjectNode_self");
    ASSERT_NE(self, nullptr);
    // typeid compares the exact class, where a dynamic_cast to Node would also accept any
    // subclass. The ASSERT above is needed because typeid on a null pointer's target throws.
    EXPECT_EQ(typeid(*self), typeid(Node)) << "a file including itself gives an empty Node there";
    EXPECT_EQ(self->getChildrenCount(), 0u);
    Node* gone = qor::test::findNode(root, "ProjectNode_gone");
    ASSERT_NE(gone, nullptr) << "a missing nested file still gives a node the name binds to";
    EXPECT_EQ(gone->getChildrenCount(), 0u);

    EXPECT_NE(child<engine::ParticleSystemQuad>(root, "Particle_burst"), nullptr);
    // The name is looked up as a plain Node first, so a failed cast below means another type and
    // not an absent node.
    Node* noParticle = qor::test::findNode(root, "Particle_none");
    ASSERT_NE(noParticle, nullptr);
    EXPECT_EQ(dynamic_cast<engine::ParticleSystemQuad*>(noParticle), nullptr)
        << "a missing particle file gives a plain Node";
    Node* unknown = qor::test::findNode(root, "Node_unknown");
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(typeid(*unknown), typeid(Node)) << "an unknown type is built as Node";
    auto* list = child<engine::ui::ListView>(root, "ListView_items");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getItems().size(), 2u) << "a list's children are its items";

    // The margins are turned into positions by this pass, so it has to run before the panel's
    // position is read.
    engine::ui::Helper::doLayout(root);
    auto* right = child<engine::ui::Layout>(root, "Panel_right");
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->getPosition(), Vec2(170, 85)) << "right edge 200 − 10 − 20, top edge 100 − 5 − 10";
}

TEST_F(LoaderTest, CallbacksBindByNameThroughTheNearestHandler) {
    auto* root = dynamic_cast<TestRoot*>(LayoutLoader::createNode("screen.csb"));
    ASSERT_NE(root, nullptr);
    engine::Scene* scene = engine::Scene::create();
    // The buttons must be in a running scene before they are tapped, since the taps go to world
    // positions.
    scene->addChild(root);
    runScene(scene);

    tap(qor::test::worldCenter(qor::test::findNode(root, "Button_ok")));
    tap(qor::test::worldCenter(qor::test::findNode(root, "Button_inner")));
    // Three taps but two entries expected. The root's click lookup answers for any name, so this
    // button stays silent only if no callback is bound through it.
    tap(qor::test::worldCenter(qor::test::findNode(root, "Button_unknown")));
    EXPECT_EQ(root->calls, (std::vector<std::string>{"onTouchOk", "onClickInner"}))
        << "the touch and click handlers should come from the root by name, also inside a nested file";
}

TEST_F(LoaderTest, MalformedFilesGiveNullAndNeverCrash) {
    EXPECT_EQ(LayoutLoader::createNode("nothing.csb"), nullptr) << "a missing file gives null";
    // In order: empty, no JSON, cut off in the middle, a foreign format, a root that is an array,
    // and a top level that is an array. The last three are valid JSON and must fail on their
    // content.
    const std::vector<std::string> broken = {
        "",
        "not json",
        R"({"format": "qor-layout", "version": 1, "root": {"type": "Node", "children": [)",
        R"({"format": "other", "root": {}})",
        R"({"format": "qor-layout", "root": []})",
        R"([1, 2, 3])",
    };
    for (const std::string& bytes : broken) {
        EXPECT_EQ(LayoutLoader::createNodeFromData(bytes.data(), bytes.size()), nullptr) << bytes;
    }
    // Deep nesting is cut, not followed to a stack overflow.
    std::string deep = R"({"format": "qor-layout", "root": )";
    // 5000 levels are opened and none closed. Null is the right answer, but the point is that the
    // call returns at all.
    for (int i = 0; i < 5000; ++i)
        deep += R"({"name": "n", "children": [)";
    Node* cut = LayoutLoader::createNodeFromData(deep.data(), deep.size());
    EXPECT_EQ(cut, nullptr) << "an unterminated deep file is not valid JSON";
    std::string closed = R"({"format": "qor-layout", "root": )";
    // 200 nested nodes, each the only child of the one before; the innermost has an empty list.
    // The last brace added below closes the outer object.
    for (int i = 0; i < 200; ++i)
        closed += R"({"name": "n", "children": [)";
    for (int i = 0; i < 200; ++i)
        closed += "]}";
    closed += "}";
    Node* shallow = LayoutLoader::createNodeFromData(closed.data(), closed.size());
    ASSERT_NE(shallow, nullptr) << "a deep but valid file loads what lies within the limits";
    int depth = 0;
    // Follows the first child down and counts steps, not nodes: all 200 nodes kept would give 199.
    for (Node* n = shallow; n->getChildrenCount() > 0; n = n->getChildren().at(0))
        ++depth;
    EXPECT_LE(depth, LayoutLoader::kMaxNodeDepth);
    // Guards against a loader that meets the limit by dropping everything below the root.
    EXPECT_GT(depth, 0);
}

TEST_F(LoaderTest, OneLoadBuildsAtMostItsNodeBudgetNestedFilesIncluded) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The temporary folder comes first so the files written here are found by bare name, while the
    // shared fixtures stay reachable.
    files->setSearchPaths({tempDir() + "/", fixturesDir()});
    const auto layout = [](const std::string& children) {
        return R"({"format": "qor-layout", "version": 1, "root": {"name": "root", "children": [)" + children +
               "]}}";
    };
    const auto repeated = [](const std::string& record, int times) {
        std::string out;
        // The separator goes before each record but the first, as JSON allows no trailing comma;
        // zero times gives an empty list.
        for (int i = 0; i < times; ++i)
            out += (i ? ", " : "") + record;
        return out;
    };
    // A lambda cannot name itself, so it takes itself as an argument; the count includes the node
    // it starts from.
    const auto countNodes = [](const Node* node, const auto& self) -> int {
        int count = 1;
        for (const Node* child : node->getChildren())
            count += self(child, self);
        return count;
    };
    // Four files of about 1 KB, each naming the next 20 times: 1 + 20 + 400 + 8,000 + 160,000 nodes.
    ASSERT_TRUE(files->writeStringToFile(layout(""), tempDir() + "/level4.csb"));
    // Level 3 names level 4, and so on up to level 0, which names level 1. A project node becomes
    // the nested file's root, so it counts once: level 2 gives 1 + 20 + 400 = 421 nodes.
    for (int level = 3; level >= 0; --level) {
        const std::string next =
            R"({"type": "ProjectNode", "file": "level)" + std::to_string(level + 1) + R"(.csb"})";
        ASSERT_TRUE(files->writeStringToFile(layout(repeated(next, 20)),
                                             tempDir() + "/level" + std::to_string(level) + ".csb"));
    }
    const int budget = LayoutLoader::kMaxNodes;
    // The root counts too: budget - 1 sprites fill the budget exactly, and one more sprite goes
    // over it by one.
    const std::string flatFull = layout(repeated(R"({"type": "Sprite"})", budget - 1));
    const std::string flatOver = layout(repeated(R"({"type": "Sprite"})", budget));
    ASSERT_TRUE(files->writeStringToFile(flatFull, tempDir() + "/full.csb"));
    ASSERT_TRUE(files->writeStringToFile(flatOver, tempDir() + "/over.csb"));

    struct Case {
        const char* file;
        int nodes;  // 0: refused
    };
    // One nested tree that fits, the exact limit, one node past it, and a small file whose nested
    // expansion runs to 168,421 nodes.
    const std::vector<Case> cases = {
        {"level2.csb", 1 + 20 + 400},
        {"full.csb", budget},
        {"over.csb", 0},
        {"level0.csb", 0},
    };
    for (const Case& c : cases) {
        Node* root = LayoutLoader::createNode(c.file);
        if (c.nodes == 0) {
            EXPECT_EQ(root, nullptr) << c.file << " needs more than " << budget
                                     << " nodes and must be refused, not built in full";
        } else {
            ASSERT_NE(root, nullptr) << c.file << " fits the budget and must load";
            EXPECT_EQ(countNodes(root, countNodes), c.nodes) << c.file;
        }
        // Each tree is only autoreleased, so draining here frees it before the next one is built;
        // root must not be used after this.
        engine::AutoreleasePool::drain();
    }
}

TEST_F(LoaderTest, TimelinePlaysNamedAnimationsWithEventsAndLastFrameOnTheClock) {
    Node* root = LayoutLoader::createNode("screen.csb");
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(root);
    runScene(scene);

    // Made after the frame above: an autoreleased timeline nobody runs is gone at the next drain.
    engine::studio::ActionTimeline* timeline = LayoutLoader::createTimeline("screen.csb");
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->getDuration(), 120);
    ASSERT_TRUE(timeline->IsAnimationInfoExists("start"));
    EXPECT_EQ(timeline->getAnimationInfo("loop").endIndex, 63);
    EXPECT_EQ(LayoutLoader::createTimeline("inner.csb")->getDuration(), 10);
    EXPECT_EQ(LayoutLoader::createTimeline("missing.csb"), nullptr);

    std::vector<std::string> log;
    // Entries read "what@frame", so a single comparison checks the kind, the order and the time of
    // each call.
    auto stamp = [&](const std::string& what) { log.push_back(what + "@" + std::to_string(framesRun())); };
    // Inside the k-th frame after the play, framesRun() is already started + k.
    timeline->setFrameEventCallFunc([&](engine::studio::Frame* frame) {
        // The callback is handed the base type; the cast relies on event frames being the only
        // ones reported here.
        auto* event = static_cast<engine::studio::EventFrame*>(frame);
        stamp(event->getEvent() + (event->getNode() ? ":" + event->getNode()->getName() : ":null"));
    });
    timeline->setLastFrameCallFunc([&] { stamp("last"); });
    // Running the timeline keeps it alive past the coming drains; play then chooses the range to
    // go through.
    root->runAction(timeline);
    timeline->play("start", false);
    // Taken before the first tick, so that started + k names the k-th frame of this play.
    const std::uint64_t started = framesRun();
    // Ten ticks more than the 60 the animation needs: the exact log below then also shows that
    // nothing fires after the end.
    tickFrames(70);
    auto at = [&](int frame) { return std::to_string(started + std::uint64_t(frame)); };
    EXPECT_EQ(log, (std::vector<std::string>{"half:Layer@" + at(30), "half_again:Layer@" + at(30),
                                             "end:Text_msg@" + at(60), "last@" + at(60)}))
        << "frame k of a play from 0 is entered in the k-th frame after it starts (1/60 s each), events in "
           "file order, the last-frame call after the end frame's events";
    EXPECT_FALSE(timeline->isPlaying()) << "a single play stops at its end";
    EXPECT_EQ(timeline->getCurrentFrame(), 60);

    log.clear();
    // Restarting needs no new runAction, because the timeline is still attached to root after its
    // single play.
    timeline->play("loop", true);
    tickFrames(9);
    // A lap of 61..63 lasts (63 − 61) / 60 s, so 9 frames (0.15 s) run 4.5 laps: frame 62 is entered
    // five times and the end frame four.
    int ticks = 0, lasts = 0;
    // With two ticks to a lap, frame 62 falls on ticks 1, 3, 5, 7 and 9 and the end on 2, 4, 6 and
    // 8. A rfind from position 0 tests for a prefix, and its result adds 0 or 1.
    for (const std::string& entry : log) {
        ticks += entry.rfind("tick", 0) == 0;
        lasts += entry.rfind("last", 0) == 0;
    }
    EXPECT_EQ(ticks, 5) << "frame 62 of a looping 61..63 should fire once per lap";
    EXPECT_EQ(lasts, 4) << "the last-frame call fires at every lap's end";
    EXPECT_TRUE(timeline->isPlaying());

    bool removed = false;
    // This replaces the logging callback. The ninth tick stopped on frame 62, so the next lap end
    // comes with the first of the six ticks and the other five run without root.
    timeline->setLastFrameCallFunc([&] {
        root->removeFromParent();
        removed = true;
    });
    tickFrames(6);
    EXPECT_TRUE(removed);
    // The scene is asked by name and root is not touched, since its removal may have destroyed it.
    EXPECT_EQ(scene->getChildByName("Layer"), nullptr)
        << "a last-frame callback may remove the node it runs on (and nothing runs on it afterwards)";
}

}  // namespace
