// The item strips' horizontal engine table views: made, filled and re-filled the same way by every list
// that feeds one. Static helpers; the view belongs to the node it is added to.
#pragma once

#include "engine/base/Size.h"
#include "engine/extension/TableView.h"

namespace TableViewUtil {

// A horizontal view of that size filled top-down, anchored at (0, 0) at (0, 0), loaded from `source`
// and added to `parent`; null when it cannot be made.
inline engine::extension::TableView* createHorizontal(engine::Node* parent,
                                                      engine::extension::TableViewDataSource* source,
                                                      engine::extension::TableViewDelegate* delegate,
                                                      const engine::Size& viewSize) {
    engine::extension::TableView* view = engine::extension::TableView::create(source, viewSize);
    if (!view) return nullptr;
    view->setDirection(engine::extension::ScrollView::Direction::HORIZONTAL);
    view->setVerticalFillOrder(engine::extension::TableView::VerticalFillOrder::TOP_DOWN);
    view->setAnchorPoint(engine::Vec2::ZERO);
    view->setPosition(engine::Vec2::ZERO);
    view->setDelegate(delegate);
    view->reloadData();
    parent->addChild(view);
    return view;
}

// Reloads the cells where the list was scrolled to; nothing without a view.
inline void reloadKeepingOffset(engine::extension::TableView* view) {
    if (!view) return;
    const engine::Vec2 offset = view->getContentOffset();
    view->reloadData();
    view->setContentOffset(offset);
}

}  // namespace TableViewUtil
