// How a node places and sizes itself inside its parent when ui::Helper::doLayout runs: edges with
// margins, percentages of the parent and stretching. A plain value held by its widget.
#pragma once

namespace engine::ui {

struct LayoutComponent {
    enum class HorizontalEdge { None, Left, Right, Center };
    enum class VerticalEdge { None, Bottom, Top, Center };

    HorizontalEdge horizontalEdge = HorizontalEdge::None;
    VerticalEdge verticalEdge = VerticalEdge::None;
    float leftMargin = 0, topMargin = 0, rightMargin = 0, bottomMargin = 0;
    bool usePercentX = false, usePercentY = false;
    float percentX = 0, percentY = 0;
    bool usePercentWidth = false, usePercentHeight = false;
    float percentWidth = 0, percentHeight = 0;
    bool stretchWidth = false, stretchHeight = false;
};

}  // namespace engine::ui
