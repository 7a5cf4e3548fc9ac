// The item grids on the real table view: where cells and items sit, which cells are recycled as the
// list scrolls, and what the owner hears for taps, long presses, drags and stray fingers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/extension/TableView.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineFixture.h"
#include "ui/MulColTableView.h"
#include "ui/MultiRowTableView.h"

namespace {

using engine::Node;
using engine::Size;
using engine::Vec2;
using engine::extension::ScrollView;
using engine::extension::TableView;
using engine::extension::TableViewCell;
using Strings = std::vector<std::string>;

// The cell size both grids ask for, and the size of each item node, so the expected positions
// below are all built from 100.
const Size kItem(100, 100);

// The owner of a grid: `entries` items named "entry<k>", entry k shown where the owners' schemes put
// it (row-major across the columns of a MulCol grid, k = cell x rows + row in a MultiRow grid). Logs
// what the grid tells it.
class GridOwner : public MulColTableViewDataSource,
                  public MulColTableViewDelegate,
                  public MultiRowTableViewDataSource,
                  public MultiRowTableViewDelegate {
public:
    int entries = 0;
    int columns = 3;
    int rows = 3;
    Strings log;
    int itemsMade = 0;
    int scrolled = 0;

    Node* makeEntry(int k) {
        // A null item leaves its place empty. With 7 entries in 3 columns the last row asks for 6,
        // 7 and 8 and gets only entry 6.
        if (k >= entries) return nullptr;
        ++itemsMade;
        Node* node = Node::create();
        node->setContentSize(kItem);
        // The name is how entry() finds the node in the scene and how the log tells the items
        // apart.
        node->setName("entry" + std::to_string(k));
        return node;
    }
    // Writes lines such as "touched entry4 1,1". The two numbers keep the order of the callback:
    // cell and column for a MulCol grid, row and cell for a MultiRow grid.
    void note(const char* what, Node* item, int a, int b) {
        log.push_back(std::string(what) + " " + item->getName() + " " + std::to_string(a) + "," +
                      std::to_string(b));
    }

    Size cellSizeForTable(MulColTableView*) override { return kItem; }
    Node* tableCellAt(MulColTableView*, int cell, int column) override {
        return makeEntry(cell * columns + column);
    }
    // Rounds up so that a partial row gets its own cell: 7 entries give (7 + 2) / 3 = 3 rows, and
    // 0 entries give 0.
    int numberOfRowsInTableView(MulColTableView*) override { return (entries + columns - 1) / columns; }
    int numberOfColsInTableView(MulColTableView*) override { return columns; }
    void tableCellTouched(MulColTableView*, Node* item, int cell, int column) override {
        note("touched", item, cell, column);
    }
    void tableCellLongBegin(MulColTableView*, Node* item, int cell, int column) override {
        note("long-begin", item, cell, column);
    }
    void tableCellLongEnd(MulColTableView*, Node* item, int cell, int column) override {
        note("long-end", item, cell, column);
    }
    void tableCellHighlight(MulColTableView*, Node* item, int cell, int column) override {
        note("highlight", item, cell, column);
    }
    void tableCellUnhighlight(MulColTableView*, Node* item, int cell, int column) override {
        note("unhighlight", item, cell, column);
    }

    Size cellSizeForTable(MultiRowTableView*) override { return kItem; }
    // The index arguments come in the opposite order to the MulCol version: row first, then cell.
    // Row 1 of cell 4 is entry 4 x 3 + 1 = 13.
    Node* tableCellAt(MultiRowTableView*, int row, int cell) override { return makeEntry(cell * rows + row); }
    int numberOfRowsInTableView(MultiRowTableView*) override { return rows; }
    // Here the columns are the cells, rounded up in the same way: 20 entries in 3 rows make 22 / 3
    // = 7.
    int numberOfColsInTableView(MultiRowTableView*) override { return (entries + rows - 1) / rows; }
    void tableCellTouched(MultiRowTableView*, Node* item, int row, int cell) override {
        note("touched", item, row, cell);
    }
    void tableCellHighlight(MultiRowTableView*, Node* item, int row, int cell) override {
        note("highlight", item, row, cell);
    }
    void tableCellUnhighlight(MultiRowTableView*, Node* item, int row, int cell) override {
        note("unhighlight", item, row, cell);
    }

    void scrollViewDidScroll(ScrollView*) override { ++scrolled; }
};

// Used in failure messages only. Each entry goes on its own line, and an empty log is spelled out
// so that the message does not simply stop.
std::string join(const Strings& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += "\n  " + line;
    return out.empty() ? " (nothing)" : out;
}

class GridTableViewTest : public qor::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        srand48(2112);
    }

public:
    // A vertical, top-down MulCol grid of 300 x 250 with its lower-left corner at (100, 100).
    MulColTableView* showMulCol(int entries, float offset) {
        // The count is set before the grid is created, since the data source methods work out rows
        // and items from it.
        owner.entries = entries;
        MulColTableView* view = MulColTableView::create(&owner, Size(300, 250), offset);
        view->setDirection(ScrollView::Direction::VERTICAL);
        view->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
        view->setPosition(Vec2(100, 100));
        // Direction, fill order and delegate are all in place before reloadData(), so the first
        // layout is already made with them.
        view->m_delegate = &owner;
        view->reloadData();
        show(view);
        return view;
    }

    // A horizontal MultiRow grid of 330 x 320 with 10-point margins at (100, 100).
    MultiRowTableView* showMultiRow(int entries) {
        owner.entries = entries;
        MultiRowTableView* view = MultiRowTableView::create(&owner, Size(330, 320), Size(10, 10));
        view->setDirection(ScrollView::Direction::HORIZONTAL);
        view->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
        view->setPosition(Vec2(100, 100));
        view->m_delegate = &owner;
        view->reloadData();
        show(view);
        return view;
    }

    // The log is emptied last, after the scene runs, so that it holds only what the touches of the
    // test cause. Each call builds a new scene, which gives every case a grid with no earlier
    // touches or scrolling.
    void show(Node* view) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(view);
        runScene(scene);
        owner.log.clear();
    }

    Node* entry(int k) const { return find("entry" + std::to_string(k)); }
    // A function that returns a value cannot use ASSERT, so a missing entry is reported with
    // EXPECT and the caller gets (-1, -1) instead of a null dereference.
    Vec2 at(int k) const {
        Node* node = entry(k);
        EXPECT_NE(node, nullptr) << "entry " << k << " should be on screen\n" << dumpScene();
        return node ? qor::test::worldCenter(node) : Vec2(-1, -1);
    }

    // The entries that are built, in cell order.
    static std::vector<long> cellsInUse(TableView* view, long cells) {
        std::vector<long> out;
        for (long i = 0; i < cells; ++i) {
            // cellAtIndex() gives null for an index that has no cell built at the moment, which is
            // what makes this list show the recycling.
            if (view->cellAtIndex(i)) out.push_back(i);
        }
        return out;
    }

    // The grids hold plain pointers to this member as data source and delegate. It is public, like
    // the helpers above, because the touch lambdas reach it through a GridTableViewTest reference,
    // and a test class derived from the fixture may not use protected members that way.
    GridOwner owner;
};

// The offset counts at both ends of the content: three rows and an offset of 10 make 3 x 100 + 2 x
// 10 = 320. Without entries the offset is dropped too and the size is zero.
TEST_F(GridTableViewTest, MulColCellsStartAfterTheLeadingOffsetAndHoldTheirColumnsItems) {
    struct Case {
        const char* name;
        int entries;
        float offset;
        float contentHeight;
        int itemsInLastCell;
    };
    const Case cases[] = {
        {"three full rows after an offset of 10", 9, 10, 320, 3},
        {"a partial last row leaves its places empty", 7, 10, 320, 1},
        {"no offset", 6, 0, 200, 3},
        {"no entries: no content at all", 0, 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MulColTableView* view = showMulCol(c.entries, c.offset);
        EXPECT_EQ(view->getContentSize(), c.entries ? Size(300, c.contentHeight) : Size::ZERO);
        const long cells = (c.entries + 2) / 3;
        // Without entries there is no first or last cell to look at.
        if (cells == 0) continue;
        TableViewCell* first = view->cellAtIndex(0);
        ASSERT_NE(first, nullptr);
        // Positions count up from the bottom, so in the 320-high content the first cell lies at
        // 320 - 10 - 100 = 210.
        EXPECT_EQ(first->getPosition(), Vec2(0, c.contentHeight - c.offset - 100))
            << "the first cell should start one offset below the top";
        for (int column = 0; column < 3; ++column) {
            Node* item = first->getChildByTag(MulColTableView::ITEM_TAG + column);
            ASSERT_NE(item, nullptr) << "column " << column << " should carry tag 1180 + column";
            EXPECT_EQ(item->getName(), "entry" + std::to_string(column));
            // Items are placed by their middle: x is 50, 150 and 250 for the three columns.
            EXPECT_EQ(item->getPosition(), Vec2(50 + 100 * column, 50));
            EXPECT_EQ(item->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
        }
        TableViewCell* last = view->cellAtIndex(cells - 1);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(int(last->getChildrenCount()), c.itemsInLastCell);
    }
}

TEST_F(GridTableViewTest, MulColScrollingRecyclesCellsAndAReloadKeepsTheOffset) {
    MulColTableView* view = showMulCol(30, 10);  // 10 rows: content 1020 high
    // The offset is that of the content's lower edge, so the top of the list is the most negative
    // value, 250 - 1020 = -770. The 250-high window then shows 10 points of offset, cells 0 and 1,
    // and 40 points of cell 2.
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 250 - 1020)) << "a vertical grid opens at its top";
    EXPECT_EQ(cellsInUse(view, 10), (std::vector<long>{0, 1, 2}));
    TableViewCell* first = view->cellAtIndex(0);

    owner.scrolled = 0;
    // The window now covers heights 400 to 650 of the content. Cell 0 lies at 910 to 1010, well
    // outside, so it is free for reuse.
    view->setContentOffset(Vec2(0, -400));
    EXPECT_EQ(owner.scrolled, 1) << "the owner's delegate should hear of the scroll";
    const std::vector<long> visible = cellsInUse(view, 10);
    ASSERT_FALSE(visible.empty());
    EXPECT_EQ(view->cellAtIndex(0), nullptr);
    // Reuse is judged by comparing addresses. The old pointer is never dereferenced after the
    // scroll.
    bool reused = false;
    for (long i : visible)
        reused = reused || view->cellAtIndex(i) == first;
    EXPECT_TRUE(reused) << "the cell scrolled out should be reused as the same object";
    for (long i : visible) {
        for (int column = 0; column < 3; ++column) {
            Node* item = view->cellAtIndex(i)->getChildByTag(MulColTableView::ITEM_TAG + column);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->getName(), "entry" + std::to_string(i * 3 + column))
                << "a recycled cell should hold only the items of its new row";
            // The count catches items left over from the cell's former row, which a lookup by tag
            // could miss.
            EXPECT_EQ(int(view->cellAtIndex(i)->getChildrenCount()), 3);
        }
    }

    // 40 entries make 14 rows and 14 x 100 + 20 = 1420 points. The content grows by 400, exactly
    // four cells, so the kept offset cuts the cells at the same places and as many are in view,
    // though with other indexes.
    owner.entries = 40;
    view->reloadData();
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -400)) << "a reload should keep the offset";
    EXPECT_EQ(view->getContentSize(), Size(300, 1420));
    EXPECT_EQ(cellsInUse(view, 14).size(), visible.size());
}

// Each case runs one touch sequence on a fresh grid and compares the whole log, so extra, missing
// or reordered callbacks fail as well. The cases hold for 0.2 s to get a tap and for 0.35 s to get
// a long press.
TEST_F(GridTableViewTest, MulColTapsLongPressesAndStrayTouches) {
    struct Case {
        const char* name;
        std::function<void(GridTableViewTest&, Vec2)> touch;
        Strings expected;
    };
    // Entry 4 is cell 1, column 1.
    const Strings tapped{"highlight entry4 1,1", "unhighlight entry4 1,1", "touched entry4 1,1"};
    const Case cases[] = {
        {"a tap held 0.2 s",
         [](GridTableViewTest& t, Vec2 p) {
             t.press(p);
             t.tick(0.2);
             t.release(p);
         },
         tapped},
        {"a hold of 0.35 s is a long press: begun while held, ended instead of a tap",
         [](GridTableViewTest& t, Vec2 p) {
             t.press(p);
             t.tick(0.35);
             // The marker splits the log at the moment the finger lifts, which proves that
             // long-begin came during the hold and not with the release.
             t.owner.log.push_back("(release)");
             t.release(p);
         },
         {"highlight entry4 1,1", "long-begin entry4 1,1", "(release)", "unhighlight entry4 1,1",
          "long-end entry4 1,1"}},
        {"a sideways slide beyond the slop cancels the long press, the tap still counts",
         [](GridTableViewTest& t, Vec2 p) {
             t.press(p);
             // The slide is across the scrolling direction and 20 points from the middle of a
             // 100-wide item, so the list stays put and the finger remains on entry 4.
             t.move(p + Vec2(20, 0));
             t.tick(0.35);
             t.release(p + Vec2(20, 0));
         },
         tapped},
        {"a second finger drops the item",
         [](GridTableViewTest& t, Vec2 p) {
             t.press(p, 0);
             // The second finger lands on the item one row up, yet no highlight is expected for
             // it. The highlight of entry 4 is withdrawn and no tap follows from either finger.
             t.press(p + Vec2(0, 100), 1);
             t.release(p + Vec2(0, 100), 1);
             t.release(p, 0);
         },
         {"highlight entry4 1,1", "unhighlight entry4 1,1"}},
        {"a drag along the list scrolls and drops the item",
         [](GridTableViewTest& t, Vec2 p) { t.drag(p, p + Vec2(0, -60), 4); },
         {"highlight entry4 1,1", "unhighlight entry4 1,1"}},
        {"a release outside the view reports nothing",
         [](GridTableViewTest& t, Vec2 p) {
             t.press(p);
             // The view begins at x = 100, so 20 is left of it at the same height.
             t.release(Vec2(20, p.y));
         },
         {"highlight entry4 1,1", "unhighlight entry4 1,1"}},
        {"a long press released outside leaves the next tap an ordinary tap",
         [](GridTableViewTest& t, Vec2 p) {
             t.press(p);
             t.tick(0.35);
             t.release(Vec2(20, p.y));
             // Only the tap that follows is of interest, so the lines of the long press are
             // removed. Long-press state left over from the outside release would turn that tap
             // into something else.
             t.owner.log.clear();
             t.tap(p);
         },
         tapped},
        {"a touch held outside the view leaves the next tap an ordinary tap",
         [](GridTableViewTest& t, Vec2 p) {
             t.press(Vec2(20, 20));
             t.tick(0.35);
             t.release(Vec2(20, 20));
             t.press(p);
             t.tick(0.1);
             t.release(p);
         },
         tapped},
        {"a view hidden during a drag reports no tap and takes the next tap as usual",
         [](GridTableViewTest& t, Vec2 p) {
             // Three steps up from the item: its cell, the container that scrolls, and the view
             // itself.
             Node* view = t.find("entry4")->getParent()->getParent()->getParent();
             t.press(p);
             view->setVisible(false);
             t.move(p + Vec2(0, -20));
             t.release(p + Vec2(0, -20));
             // Gives any movement of the list time to settle before the view is shown again.
             t.tick(1.0);
             t.owner.log.push_back("(shown)");
             view->setVisible(true);
             // The position is looked up anew, because the list may have moved since p was taken.
             t.tap(t.at(4));
         },
         {"highlight entry4 1,1", "unhighlight entry4 1,1", "(shown)", "highlight entry4 1,1",
          "unhighlight entry4 1,1", "touched entry4 1,1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showMulCol(30, 10);
        // Has to follow showMulCol(), since the entry is looked up in the scene that is running.
        const Vec2 p = at(4);
        c.touch(*this, p);
        EXPECT_EQ(owner.log, c.expected) << "the owner heard:" << join(owner.log);
    }

    SCOPED_TRACE("the empty places of a partial last row");
    MulColTableView* view = showMulCol(4, 0);  // cell 1 holds entry 3 only
    // One column to the right of entry 3, where entry 4 would be if there were more than four
    // entries.
    const Vec2 empty = at(3) + Vec2(100, 0);
    tap(empty);
    EXPECT_TRUE(owner.log.empty()) << "a tap on an empty place should report nothing:" << join(owner.log);
    // The same place is also held past the long-press time, because a tap and a long press report
    // through different callbacks.
    press(empty);
    tick(0.35);
    release(empty);
    EXPECT_TRUE(owner.log.empty()) << join(owner.log);
    EXPECT_NE(view->getParent(), nullptr);
}

// Each cell is one column, 110 wide: an item of 100 plus the margin of 10. The items are centred
// at x = 55 and step down by 110 from 320 - 55, which gives 265, 155 and 45.
TEST_F(GridTableViewTest, MultiRowColumnsStackEntriesTopDownWithHalfAMarginBelow) {
    MultiRowTableView* view = showMultiRow(20);  // 7 columns of three, the last with two entries
    EXPECT_EQ(view->getContentSize(), Size(7 * 110, 320));
    TableViewCell* cell = view->cellAtIndex(1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getPosition(), Vec2(110, 0));
    const float expectedY[] = {265, 155, 45};
    for (int row = 0; row < 3; ++row) {
        Node* item = cell->getChildByTag(MultiRowTableView::ITEM_TAG + row);
        ASSERT_NE(item, nullptr) << "row " << row << " should carry tag 1190 + row";
        EXPECT_EQ(item->getName(), "entry" + std::to_string(3 + row)) << "entry k x rows + row";
        EXPECT_EQ(item->getPosition(), Vec2(55, expectedY[row]));
    }

    // At the start the 330-wide window shows exactly columns 0 to 2, so only entries 0 to 8 can be
    // tapped. Entry 7 should report row 7 % 3 = 1 and cell 7 / 3 = 2.
    for (const int k : {0, 2, 3, 7, 8}) {
        owner.log.clear();
        tap(at(k));
        const std::string name = "entry" + std::to_string(k);
        const std::string place = std::to_string(k % 3) + "," + std::to_string(k / 3);
        EXPECT_EQ(owner.log, (Strings{"highlight " + name + " " + place, "unhighlight " + name + " " + place,
                                      "touched " + name + " " + place}))
            << join(owner.log);
    }

    owner.log.clear();
    // The second finger goes down on another column and lifts first. Neither it nor the first
    // finger may produce a tap.
    press(at(4), 0);
    press(at(0), 1);
    release(at(0), 1);
    release(at(4), 0);
    EXPECT_EQ(owner.log, (Strings{"highlight entry4 1,1", "unhighlight entry4 1,1"}))
        << "a second finger should drop the item:" << join(owner.log);

    // Four columns of 110 scroll out. This is also the far end, as 770 - 330 = 440, so the last
    // three columns fill the window exactly.
    view->setContentOffset(Vec2(-440, 0));
    EXPECT_EQ(cellsInUse(view, 7), (std::vector<long>{4, 5, 6}));
    TableViewCell* last = view->cellAtIndex(6);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(int(last->getChildrenCount()), 2) << "the partial last column holds entries 18 and 19";
    // Row 2 of column 6 would be entry 20, one past the last, so no node carries that tag.
    EXPECT_EQ(last->getChildByTag(MultiRowTableView::ITEM_TAG + 2), nullptr);

    owner.log.clear();
    // Entry 13 is in column 4, the leftmost one in view after the scroll, at row 1, hence the
    // "1,4" below.
    const Vec2 p = at(13);
    drag(p, p + Vec2(-60, 0), 4);
    EXPECT_EQ(owner.log, (Strings{"highlight entry13 1,4", "unhighlight entry13 1,4"}))
        << "a drag along the list should drop the item:" << join(owner.log);
}

}  // namespace
