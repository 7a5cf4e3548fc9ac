/*
 * Draws panels and runs the layout pass. A visit queues the background, then opens the clipping,
 * visits the children around the panel's own draw, and closes the clipping. The layout pass is
 * separate: it walks the tree from the top down, settling each child's size and position before
 * going into it, since the grandchildren are measured against that new size.
 */
#include "engine/ui/Layout.h"

#include <cmath>
#include <new>

#include "engine/render/Factory.h"
#include "engine/render/QuadCommand.h"

namespace engine::ui {

Layout* Layout::create() {
    return finishCreate(new (std::nothrow) Layout(), [](Layout* l) { return l->init(); });
}

Layout::Layout() {
    _anchorPoint = Vec2::ANCHOR_BOTTOM_LEFT;
}

bool Layout::init() {
    if (!Widget::init()) return false;
    // Applied again after Widget::init, so the panel ends at the bottom left whatever anchor the
    // base leaves.
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    return true;
}

void Layout::requestDoLayout() {
    Helper::doLayout(this);
}
void Layout::forceDoLayout() {
    Helper::doLayout(this);
}

void Layout::visit(Renderer* renderer, const AffineTransform& parentTransform, std::uint32_t flags) {
    if (!_visible || !renderer) return;
    const AffineTransform transform = AffineTransform::concat(getNodeToParentTransform(), parentTransform);
    if (_colorType != BackGroundColorType::NONE) {
        // Multiplies before dividing, because dividing first would give 0 for any value below 255.
        // Opacities of 128 and 128 give 16384 / 255, which is 64.
        const std::uint8_t opacity = std::uint8_t(unsigned(_colorOpacity) * _displayedOpacity / 255);
        const Color4B color(_startColor.r * _displayedColor.r / 255, _startColor.g * _displayedColor.g / 255,
                            _startColor.b * _displayedColor.b / 255, opacity);
        QuadCommand* background = QuadCommand::obtain();
        background->init(_globalZOrder, transform,
                         makeColorQuad(_contentSize, color, BlendFunc::ALPHA_NON_PREMULTIPLIED));
        renderer->addCommand(background);
    }
    if (_clippingEnabled) {
        renderer->addCommand(
            ScissorCommand::obtainPush(_globalZOrder, transform.applyToRect(Rect(Vec2::ZERO, _contentSize))));
    }
    visitChildren(renderer, transform, flags);
    // Has to pair with the push above, so _clippingEnabled must not change while the children are
    // visited.
    if (_clippingEnabled) renderer->addCommand(ScissorCommand::obtainPop(_globalZOrder));
}

void Layout::visitChildren(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) {
    std::size_t i = 0;
    // Children with a negative order go behind the panel's own drawing. The loop stops at the
    // first order of 0 or more, so it relies on _children being sorted: with -2, -1, 0 and 3, two
    // are visited before draw.
    for (; i < _children.size() && _children.at(i)->getLocalZOrder() < 0; ++i) {
        _children.at(i)->visit(renderer, transform, flags);
    }
    draw(renderer, transform, flags);
    for (; i < _children.size(); ++i)
        _children.at(i)->visit(renderer, transform, flags);
}

void Helper::doLayout(Node* node) {
    if (!node) return;
    const Size parent = node->getContentSize();
    for (Node* child : node->getChildren()) {
        auto* widget = dynamic_cast<Widget*>(child);
        const LayoutComponent* c = widget ? widget->getLayoutComponent() : nullptr;
        if (c) {
            Size size = child->getContentSize();
            // A percentage wins over stretching and is a fraction: 0.5 of a 400 wide parent is
            // 200. Stretching with margins 10 and 30 gives 360.
            if (c->usePercentWidth) {
                size.width = parent.width * c->percentWidth;
            } else if (c->stretchWidth) {
                size.width = parent.width - c->leftMargin - c->rightMargin;
            }
            if (c->usePercentHeight) {
                size.height = parent.height * c->percentHeight;
            } else if (c->stretchHeight) {
                size.height = parent.height - c->topMargin - c->bottomMargin;
            }
            if (size != child->getContentSize()) child->setContentSize(size);
            // Read back rather than reused, because a widget may settle on a size other than the
            // one it was given.
            const Size placed = child->getContentSize();
            const Vec2 anchor =
                child->isIgnoreAnchorPointForPosition() ? Vec2::ZERO : child->getAnchorPoint();
            // Edges are placed by the scaled size; the absolute value keeps a mirrored child's
            // extent positive.
            const float w = placed.width * std::fabs(child->getScaleX());
            const float h = placed.height * std::fabs(child->getScaleY());
            Vec2 position = child->getPosition();
            switch (c->horizontalEdge) {
                case LayoutComponent::HorizontalEdge::Left:
                    position.x = c->leftMargin + anchor.x * w;
                    break;
                case LayoutComponent::HorizontalEdge::Right:
                    // For a 400 wide parent, margin 10, anchor 0.5 and width 100, x is 400 - 10 -
                    // 50 = 340, which puts the right edge at 390.
                    position.x = parent.width - c->rightMargin - (1 - anchor.x) * w;
                    break;
                case LayoutComponent::HorizontalEdge::Center:
                    // Margins play no part in centring.
                    position.x = parent.width / 2 + (anchor.x - 0.5f) * w;
                    break;
                case LayoutComponent::HorizontalEdge::None:
                    // A percentage position counts only when no edge is chosen, and it places the
                    // anchor point itself. With neither, the child keeps its x.
                    if (c->usePercentX) position.x = parent.width * c->percentX;
                    break;
            }
            switch (c->verticalEdge) {
                case LayoutComponent::VerticalEdge::Bottom:
                    position.y = c->bottomMargin + anchor.y * h;
                    break;
                case LayoutComponent::VerticalEdge::Top:
                    position.y = parent.height - c->topMargin - (1 - anchor.y) * h;
                    break;
                case LayoutComponent::VerticalEdge::Center:
                    position.y = parent.height / 2 + (anchor.y - 0.5f) * h;
                    break;
                case LayoutComponent::VerticalEdge::None:
                    if (c->usePercentY) position.y = parent.height * c->percentY;
                    break;
            }
            child->setPosition(position);
        }
        // Children without a component are entered too, as widgets that have one may lie below
        // them.
        doLayout(child);
    }
}

}  // namespace engine::ui
