// The extension table view: cell recycling by object, the delegate's highlight/unhighlight/touched
// order, a reload that keeps the offset, and the scroll view's drag underneath.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/extension/TableView.h"
#include "engine/scene/Scene.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Vec2;
using engine::extension::TableView;
using engine::extension::TableViewCell;

// Together these make a content height of 1000, so in a view 200 high the offset runs from -800,
// at the top of the list, to 0.
constexpr long kCells = 20;
constexpr float kCellHeight = 50;

// 20 cells of 100 × 50, reusing recycled cells; logs what the table tells its delegate.
class Source : public engine::extension::TableViewDataSource, public engine::extension::TableViewDelegate {
public:
    engine::Size tableCellSizeForIndex(TableView*, long) override { return engine::Size(100, kCellHeight); }
    // Asks the table for a recycled cell first and makes one only when there is none, counting
    // both outcomes. Size and name are set in either case, because a recycled cell still carries
    // those of its former row.
    TableViewCell* tableCellAtIndex(TableView* table, long idx) override {
        TableViewCell* cell = table->dequeueCell();
        if (cell) {
            ++reused;
        } else {
            cell = TableViewCell::create();
            ++made;
        }
        cell->setContentSize(engine::Size(100, kCellHeight));
        cell->setName("cell" + std::to_string(idx));
        return cell;
    }
    long numberOfCellsInTableView(TableView*) override { return kCells; }
    void tableCellTouched(TableView*, TableViewCell* c) override { log.push_back("touched " + idx(c)); }
    void tableCellHighlight(TableView*, TableViewCell* c) override { log.push_back("highlight " + idx(c)); }
    void tableCellUnhighlight(TableView*, TableViewCell* c) override {
        log.push_back("unhighlight " + idx(c));
    }
    // Keeps the bare pointers without retaining them; they serve to compare identity and order,
    // not to reach cells later.
    void tableCellWillRecycle(TableView*, TableViewCell* c) override {
        recycled.push_back(c);
        log.push_back("recycle " + idx(c));
    }

    static std::string idx(TableViewCell* c) { return std::to_string(c->getIdx()); }

    int made = 0;
    int reused = 0;
    std::vector<TableViewCell*> recycled;
    std::vector<std::string> log;
};

class TableViewTest : public qor::test::UiFixture {
protected:
    // A top-down 100 × 200 table with its lower-left corner at (100, 100).
    void build() {
        // Source is both data source and delegate, so set-up itself can add to the log and the
        // counters. They are cleared at the end, and made is set to the number of cells that
        // exist, so a later rise means a newly created cell.
        engine::Scene* scene = engine::Scene::create();
        table = TableView::create(&source, engine::Size(100, 200));
        table->setDirection(engine::extension::ScrollView::Direction::VERTICAL);
        table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
        table->setDelegate(&source);
        table->setPosition(Vec2(100, 100));
        table->reloadData();
        scene->addChild(table);
        runScene(scene);
        source.log.clear();
        source.recycled.clear();
        source.made = source.reused = 0;
        for (long i = 0; i < kCells; ++i) {
            if (table->cellAtIndex(i)) ++source.made;
        }
    }

    // cellAtIndex gives null for an index that has no cell at the moment, so the result lists the
    // live rows in ascending order.
    std::vector<long> indicesInUse() const {
        std::vector<long> out;
        for (long i = 0; i < kCells; ++i) {
            if (table->cellAtIndex(i)) out.push_back(i);
        }
        return out;
    }

    // World y of the middle of cell i at the current offset.
    float cellMiddle(long i) const {
        // Row 0 is at the top, so a row's middle is measured down from its upper edge at (kCells -
        // i) × 50. At the starting offset of -800, cell 1 gives 100 - 800 + 950 - 25 = 225, inside
        // the view's 100 to 300.
        return 100 + table->getContentOffset().y + (kCells - i) * kCellHeight - kCellHeight / 2;
    }

    Source source;
    TableView* table = nullptr;
};

// Scrolls by exactly two rows and follows the two cells that leave by their addresses, then
// reloads at the new offset.
TEST_F(TableViewTest, ScrollingRecyclesTheSameCellObjects) {
    build();
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 200 - kCells * kCellHeight))
        << "a vertical table starts at its top";
    EXPECT_EQ(indicesInUse(), (std::vector<long>{0, 1, 2, 3})) << "only the cells meeting the view exist";
    EXPECT_EQ(source.made, 4);
    TableViewCell* first = table->cellAtIndex(0);
    TableViewCell* second = table->cellAtIndex(1);

    // The view now shows content from y 700 to 900. Cell 2 covers 850 to 900 and cell 5 covers 700
    // to 750, so rows 0 and 1 leave while 4 and 5 enter.
    table->setContentOffset(Vec2(0, -700));
    EXPECT_EQ(indicesInUse(), (std::vector<long>{2, 3, 4, 5}));
    EXPECT_EQ(source.recycled, (std::vector<TableViewCell*>{first, second}))
        << "cells leaving the view recycle";
    EXPECT_EQ(source.made, 4) << "no new cell should be made while recycled ones wait (4 are in use)";
    EXPECT_EQ(source.reused, 2);
    EXPECT_EQ(table->cellAtIndex(4), first) << "the oldest recycled cell is reused first, as the same object";
    EXPECT_EQ(table->cellAtIndex(5), second);
    EXPECT_EQ(first->getPosition(), Vec2(0, 1000 - 5 * kCellHeight))
        << "top-down: y = height − p[i] − cell height";

    table->reloadData();
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -700)) << "a reload keeps the offset";
    EXPECT_EQ(indicesInUse(), (std::vector<long>{2, 3, 4, 5})) << "and rebuilds the same visible range";
    // The reload, too, is served from recycled cells and creates none.
    EXPECT_EQ(source.made, 4);
}

// Runs a tap, a drag along the axis, a move across it, a release outside the view and a tap
// outside it, clearing the log before each one so that it holds that gesture alone.
TEST_F(TableViewTest, DelegateOrderForTapsAndDrags) {
    build();
    const float y1 = cellMiddle(1);
    tap(Vec2(150, y1));
    EXPECT_EQ(source.log, (std::vector<std::string>{"highlight 1", "unhighlight 1", "touched 1"}));

    source.log.clear();
    drag(Vec2(150, y1), Vec2(150, y1 + 60), 3);
    std::vector<std::string> touches;
    // Scrolling can also recycle rows that leave the view. Those entries depend on the distance
    // scrolled, so all that start with "recycle" are dropped before comparing.
    for (const std::string& entry : source.log) {
        if (entry.rfind("recycle", 0) != 0) touches.push_back(entry);
    }
    EXPECT_EQ(touches, (std::vector<std::string>{"highlight 1", "unhighlight 1"}))
        << "a drag along the axis unhighlights the cell and touches nothing";
    EXPECT_NE(table->getContentOffset().y, 200 - kCells * kCellHeight)
        << "the drag should have scrolled the table";

    tick(2.0);  // let the deceleration settle
    source.log.clear();
    // The cell under the middle of the view (world y 200).
    const long middle =
        long((kCells * kCellHeight - (200 - 100 - table->getContentOffset().y)) / kCellHeight);
    // The row was found by turning world y 200 into a distance from the top of the content and
    // dividing by the row height. With an offset of -740, for example, that is 1000 - 840 = 160,
    // and 160 / 50 cuts down to row 3, whose middle is at world y 185.
    const float y2 = cellMiddle(middle);
    const std::string id = std::to_string(middle);
    // Both x values lie between 100 and 200, so the finger moves across the axis without leaving
    // the table.
    press(Vec2(120, y2));
    move(Vec2(180, y2));
    release(Vec2(180, y2));
    EXPECT_EQ(source.log, (std::vector<std::string>{"highlight " + id, "unhighlight " + id, "touched " + id}))
        << "a move across the axis never counts as scrolling: the cell stays highlighted and is touched";

    source.log.clear();
    // x 400 is beyond the table's right edge at 200, though y is still that of the highlighted
    // row.
    press(Vec2(120, y2));
    move(Vec2(400, y2));
    release(Vec2(400, y2));
    EXPECT_EQ(source.log, (std::vector<std::string>{"highlight " + id, "unhighlight " + id}))
        << "a release outside the view's box unhighlights the cell without touching it";

    source.log.clear();
    tap(Vec2(300, 300));
    EXPECT_TRUE(source.log.empty()) << "a tap outside the view reaches no cell";
}

}  // namespace

namespace {

class ExtensionScrollTest : public qor::test::UiFixture {
protected:
    // A horizontal 200 × 100 view at (100, 100) over a 1000 × 100 container.
    engine::extension::ScrollView* build() {
        // The container is 800 wider than the view, so the offset runs from -800 to 0.
        engine::Scene* scene = engine::Scene::create();
        auto* view = engine::extension::ScrollView::create(engine::Size(200, 100));
        view->setDirection(engine::extension::ScrollView::Direction::HORIZONTAL);
        view->setContentSize(engine::Size(1000, 100));
        view->setPosition(Vec2(100, 100));
        scene->addChild(view);
        runScene(scene);
        return view;
    }
};

TEST_F(ExtensionScrollTest, DragDeceleratesAndSettlesWithinBounds) {
    auto* view = build();
    EXPECT_EQ(view->getContentSize(), engine::Size(1000, 100)) << "the content size is the container's";
    EXPECT_EQ(view->getViewSize(), engine::Size(200, 100));
    EXPECT_EQ(view->minContainerOffset(), Vec2(-800, 0));

    // The first move goes 1 left and 40 up, which must not start a drag; the next two go left
    // along the view's axis and must.
    press(Vec2(250, 150));
    move(Vec2(249, 190));
    EXPECT_FALSE(view->isTouchMoved()) << "a mostly vertical move never counts in a horizontal view";
    move(Vec2(230, 150));
    move(Vec2(200, 150));
    EXPECT_TRUE(view->isTouchMoved());
    const float released = view->getContentOffset().x;
    EXPECT_LT(released, 0) << "dragging left moves the container left";
    EXPECT_EQ(view->getContentOffset().y, 0) << "only the view's direction moves";
    release(Vec2(200, 150));
    tickFrames(1);
    EXPECT_LT(view->getContentOffset().x, released) << "after release the view decelerates on its own";
    tick(3.0);
    const float settled = view->getContentOffset().x;
    EXPECT_GE(settled, -800);
    EXPECT_LE(settled, 0);
    tick(0.5);
    EXPECT_EQ(view->getContentOffset().x, settled) << "the deceleration ends";

    // Dragging right past the start overshoots, then relocates back to 0.
    view->setContentOffset(Vec2(-50, 0));
    // The finger travels 300 to the right. Followed one to one, that would take the offset from
    // -50 to 250, so staying below 240 shows that movement past the start is damped.
    press(Vec2(150, 150));
    EXPECT_TRUE(view->isDragging());
    for (int x = 160; x <= 450; x += 10)
        move(Vec2(float(x), 150));
    EXPECT_GT(view->getContentOffset().x, 0) << "a bounceable view follows the finger past its start";
    EXPECT_LT(view->getContentOffset().x, 240) << "but slowed down beyond its range";
    release(Vec2(450, 150));
    tick(3.0);
    EXPECT_EQ(view->getContentOffset().x, 0) << "a bounceable view comes back within its range";
}

TEST_F(ExtensionScrollTest, AFlingRunsIntoTheInsetBeforeSpringingBack) {
    auto* view = build();
    // Starts 200 short of the end, so that a fling after a drag of 100 has enough speed left to
    // run past it.
    view->setContentOffset(Vec2(-600, 0));
    press(Vec2(250, 150));
    for (int x = 240; x >= 150; x -= 30)
        move(Vec2(float(x), 150));
    release(Vec2(150, 150));
    // The lowest offset is tracked frame by frame, because the view has already sprung back by the
    // time the loop ends and its final offset no longer shows the overshoot.
    float furthest = view->getContentOffset().x;
    for (int frame = 0; frame < 120; ++frame) {
        tickFrames(1);
        furthest = std::min(furthest, view->getContentOffset().x);
    }
    EXPECT_EQ(furthest, -840)
        << "a bounceable fling runs on past the range up to its inset (-800 - 0.2 x 200)";
    EXPECT_EQ(view->getContentOffset().x, -800) << "and then springs back to the end of the range";
}

TEST_F(ExtensionScrollTest, ZoomKeepsTheViewCentreAndClamps) {
    auto* view = build();
    view->setMinScale(0.5f);
    view->setMaxScale(2.0f);
    // An offset of -300 leaves content on both sides of the view, so the zoomed offset of -700 is
    // decided by the centre alone and not by the edge of the range.
    view->setContentOffset(Vec2(-300, 0));
    // The content point under the view centre: x = 300 + 100 = 400.
    view->setZoomScale(2.0f);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 2.0f);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, -700)
        << "content x 400 stays under the centre: 100 − 400 × 2";
    view->setZoomScale(5.0f);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 2.0f) << "the scale is clamped to the maximum";
    EXPECT_TRUE(view->isNodeVisible(view->getContainer()));
}

}  // namespace
