// Ownership, the autorelease pool, the value types and the clock.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "engine/base/AffineTransform.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Data.h"
#include "engine/base/Rect.h"
#include "engine/base/Value.h"
#include "engine/base/Vector.h"
#include "engine/scene/Node.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;
using qor::test::EngineFixture;

// Checks the engine's base layer without running a scene: reference counts and the autorelease
// pool, the containers, Value conversions, Data buffers, geometry and the clock. The ownership
// tests drain the pool by hand at chosen points, so a count read before a drain still includes the
// pool's own reference. The clock is shared state that outlives a call, so the steps of its test
// depend on their order.
class BaseTest : public EngineFixture {};

// An object whose destructor autoreleases another, and which records the order of destruction.
class Chained : public Ref {
public:
    // next is neither retained nor autoreleased here. Its creation reference passes to this
    // object, whose destructor hands it on to the pool.
    Chained(std::string name, std::vector<std::string>* log, Ref* next = nullptr)
        : _name(std::move(name)), _log(log), _next(next) {}
    ~Chained() override {
        _log->push_back(_name);
        if (_next) _next->autorelease();
    }

private:
    std::string _name;
    std::vector<std::string>* _log;
    Ref* _next;
};

TEST_F(BaseTest, DrainReleasesInOrderAddedIncludingObjectsAutoreleasedByDestructors) {
    std::vector<std::string> log;
    auto* tail = new Chained("tail", &log);
    auto* a = new Chained("a", &log, tail);
    auto* b = new Chained("b", &log);
    a->autorelease();
    b->autorelease();
    // a dies first and adds tail behind b, which is already waiting, so the order is a, b, tail
    // rather than a, tail, b.
    AutoreleasePool::drain();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "tail"}))
        << "the pool should release in the order added and drain what destructors add in the same call";
    EXPECT_EQ(AutoreleasePool::pendingCount(), 0u);
}

TEST_F(BaseTest, CreateHandsOutAnObjectThatDiesAtTheNextDrainUnlessRetained) {
    const std::size_t before = Ref::liveCount();
    Node* kept = Node::create();
    Node::create();
    // Takes the count from 1 to 2. The drain gives up the pool's reference and leaves the 1
    // checked below.
    kept->retain();
    AutoreleasePool::drain();
    EXPECT_EQ(Ref::liveCount(), before + 1) << "only the retained node should survive the drain";
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(BaseTest, VectorRetainsWhatItHoldsAndReportsMissingIndexAsMinusOne) {
    // No drain happens in this test, so each node keeps its pool reference throughout. The counts
    // below are that 1 plus one for each vector holding the node.
    Node* a = Node::create();
    Node* b = Node::create();
    {
        Vector<Node*> v;
        v.pushBack(a);
        v.pushBack(nullptr);
        v.insert(0, b);
        EXPECT_EQ(v.size(), 2u) << "a null element should not be stored";
        EXPECT_EQ(a->getReferenceCount(), 2u);
        EXPECT_EQ(v.getIndex(a), 1);
        EXPECT_EQ(v.at(0), b);
        EXPECT_EQ(v.at(5), nullptr);
        Vector<Node*> copy = v;
        EXPECT_EQ(a->getReferenceCount(), 3u) << "a copy should retain its elements too";
        v.erase(0);
        EXPECT_FALSE(v.contains(b));
        EXPECT_EQ(v.getIndex(b), -1);
    }
    EXPECT_EQ(a->getReferenceCount(), 1u) << "destroying the vectors should give up their references";
}

struct ValueCase {
    const char* name;
    Value value;
    int asInt;
    double asDouble;
    bool asBool;
    const char* asString;
};

TEST_F(BaseTest, ValueConversionsFollowOneTable) {
    // asInt is the narrow view: INT_MAX + 5 saturates there, while asDouble and asString keep
    // 2147483652. Text counts as true by its wording, not its number, so "abc" is true although it
    // reads as 0, while "0", "false" and the empty text are false. Containers give 0, false and
    // empty text.
    const ValueCase cases[] = {
        {"none", Value(), 0, 0.0, false, ""},
        {"true", Value(true), 1, 1.0, true, "true"},
        {"false", Value(false), 0, 0.0, false, "false"},
        {"int", Value(-42), -42, -42.0, true, "-42"},
        {"int64 above int saturates", Value(static_cast<long long>(INT_MAX) + 5), INT_MAX,
         static_cast<double>(INT_MAX) + 5, true, "2147483652"},
        {"int64 below int saturates", Value(static_cast<long long>(INT_MIN) - 5), INT_MIN,
         static_cast<double>(INT_MIN) - 5, true, "-2147483653"},
        {"double truncates", Value(-2.75), -2, -2.75, true, "-2.75"},
        {"double shortest form", Value(0.1), 0, 0.1, true, "0.1"},
        {"zero double is false", Value(0.0), 0, 0.0, false, "0"},
        {"text digits", Value("123abc"), 123, 123.0, true, "123abc"},
        {"text sign and spaces", Value("  -7"), -7, -7.0, true, "  -7"},
        {"text without digits", Value("abc"), 0, 0.0, true, "abc"},
        {"text overflow saturates", Value("99999999999999999999999"), INT_MAX, 1e23, true,
         "99999999999999999999999"},
        {"text zero is false", Value("0"), 0, 0.0, false, "0"},
        {"text false is false", Value("false"), 0, 0.0, false, "false"},
        {"empty text is false", Value(""), 0, 0.0, false, ""},
        {"vector", Value(ValueVector{Value(1)}), 0, 0.0, false, ""},
        {"map", Value(ValueMap{{"k", Value(1)}}), 0, 0.0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

TEST_F(BaseTest, ValueContainersCopyDeeplyAndWrongTypesGiveEmptyContainers) {
    Value map(ValueMap{{"list", Value(ValueVector{Value(1), Value("two")})}});
    Value copy = map;
    // The change is made two levels down, so a copy of just the outer map would let it show
    // through in the original.
    copy.asValueMap()["list"].asValueVector().push_back(Value(3));
    EXPECT_EQ(map.asValueMap().at("list").asValueVector().size(), 2u)
        << "a copy should not share its contents";
    EXPECT_EQ(copy.asValueMap().at("list").asValueVector().size(), 3u);
    const Value text("x");
    EXPECT_TRUE(text.asValueMap().empty());
    EXPECT_TRUE(text.asValueVector().empty());
    EXPECT_EQ(map.getType(), Value::Type::MAP);
}

TEST_F(BaseTest, DataOwnsACopyAndTakesOverMallocBuffers) {
    const unsigned char bytes[] = {1, 2, 3};
    Data data;
    EXPECT_TRUE(data.isNull());
    data.copy(bytes, sizeof bytes);
    ASSERT_EQ(data.getSize(), 3u);
    EXPECT_NE(data.getBytes(), bytes);
    EXPECT_EQ(std::memcmp(data.getBytes(), bytes, 3), 0);
    // fastSet keeps this very pointer, so the block has to come from malloc and must not be freed
    // here afterwards.
    auto* buffer = static_cast<unsigned char*>(std::malloc(2));
    buffer[0] = 9;
    buffer[1] = 8;
    data.fastSet(buffer, 2);
    EXPECT_EQ(data.getBytes(), buffer);
    Data moved = std::move(data);
    EXPECT_TRUE(data.isNull());
    EXPECT_EQ(moved.getSize(), 2u);
    moved.clear();
    EXPECT_TRUE(moved.isNull());
}

TEST_F(BaseTest, RectEdgesCountAsInsideButTouchingRectsDoNotIntersect) {
    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.containsPoint(Vec2(0, 0)));
    EXPECT_TRUE(r.containsPoint(Vec2(10, 10)));
    EXPECT_FALSE(r.containsPoint(Vec2(10.01f, 5)));
    // A point on the far edge counts as inside, while intersectsRect needs an overlap with some
    // area: at x = 10 the two rects share only a line.
    EXPECT_FALSE(r.intersectsRect(Rect(10, 0, 5, 5))) << "rects sharing an edge should not intersect";
    EXPECT_TRUE(r.intersectsRect(Rect(9, 9, 5, 5)));
    // x runs from -5 to 10 and y from 0 to 21, hence the size 15 by 21.
    EXPECT_EQ(r.unionWithRect(Rect(-5, 20, 1, 1)), Rect(-5, 0, 15, 21));
}

TEST_F(BaseTest, AffineConcatAppliesTheFirstThenTheSecondAndInvertUndoes) {
    const AffineTransform scale = AffineTransform::scale(2, 3);
    const AffineTransform move = AffineTransform::translation(10, 20);
    const Vec2 p(1, 1);
    // Scale then move takes (1, 1) to (2, 3) and on to (12, 23). The other order goes by (11, 21)
    // to (22, 63).
    EXPECT_EQ(AffineTransform::concat(scale, move).applyToPoint(p), Vec2(12, 23));
    EXPECT_EQ(AffineTransform::concat(move, scale).applyToPoint(p), Vec2(22, 63));
    const AffineTransform t = AffineTransform::concat(scale, move);
    const Vec2 back = t.invert().applyToPoint(t.applyToPoint(Vec2(3, -4)));
    EXPECT_NEAR(back.x, 3, 1e-5);
    EXPECT_NEAR(back.y, -4, 1e-5);
    EXPECT_EQ(AffineTransform::scale(0, 0).invert(), AffineTransform::IDENTITY)
        << "a degenerate transform should invert to the identity rather than to infinities";
    EXPECT_EQ(scale.applyToRect(Rect(1, 1, 1, 1)), Rect(2, 3, 2, 3));
}

TEST_F(BaseTest, VirtualClockGivesOneTimeInThreeUnitsAndCanJumpBack) {
    Clock::setMicros(-1);  // just before the epoch
    // Integer division would cut -0.000001 s to 0, so times before the epoch need a true floor.
    EXPECT_EQ(Clock::seconds(), -1) << "seconds should be the floor of the microseconds";
    Clock::setMicros(1'500'000);
    EXPECT_EQ(Clock::seconds(), 1);
    EXPECT_EQ(Clock::nanos(), 1'500'000'000LL);
    Clock::advance(600'000);
    EXPECT_EQ(Clock::micros(), 2'100'000);
    // The float nearest to 0.1 is slightly above it, giving about 100000.0015, which rounds to
    // 100000.
    EXPECT_EQ(secondsToMicros(0.1f), 100000) << "0.1f should round to exactly 100000 µs";
    Clock::setUtcOffset(9 * 3600);
    const std::tm local = Clock::localTime(0);
    // The 9 hour offset turns midnight at time 0 into 9 o'clock. tm_year counts from 1900, so 70
    // is 1970.
    EXPECT_EQ(local.tm_hour, 9);
    EXPECT_EQ(local.tm_year, 70);
    // Comes last, because the values set above hold only while the clock is virtual.
    Clock::useSystem();
    EXPECT_FALSE(Clock::isVirtual());
    EXPECT_GT(Clock::seconds(), 1'700'000'000) << "the system clock should read a recent date";
}

}  // namespace
