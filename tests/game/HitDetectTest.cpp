// The pixel-exact hit test through the software rasteriser: every point of a small picture against the
// texel under it, at the scales, rotations and mirrorings the pieces are shown with and for a picture
// from a rotated sheet frame; touches that fall through a clear pixel to the piece below; and the
// stand-alone pixel read.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "tests/support/EngineFixture.h"
#include "ui/HitDetectHelper.h"
#include "ui/PixelReadNode.h"

namespace {

using engine::Vec2;
using Rgba = std::array<std::uint8_t, 4>;

constexpr Rgba O{200, 40, 40, 255};  // opaque
constexpr Rgba C{0, 0, 0, 0};        // clear
constexpr Rgba K{90, 0, 0, 0};       // clear but coloured: still drawn into a cleared target
constexpr Rgba F{0, 0, 0, 30};       // faint

// A 5 x 4 picture as seen on screen, the top row first, so that no row or column repeats another.
constexpr int W = 5, H = 4;
const Rgba PICTURE[H][W] = {
    {O, O, C, K, O},
    {O, C, C, C, F},
    {C, O, K, C, O},
    {O, O, O, C, C},
};

// The texel at (x, y) counted from the bottom-left corner, as the sprite shows it.
const Rgba& texelAt(int x, int y) {
    return PICTURE[H - 1 - y][x];
}

bool expectedHit(const Vec2& p) {
    const int x = int(std::floor(p.x)), y = int(std::floor(p.y));
    if (x < 0 || y < 0 || x >= W || y >= H) return false;
    const Rgba& t = texelAt(x, y);
    return t[0] || t[1] || t[2] || t[3];
}

class HitDetectTest : public qor::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        srand48(2117);
    }

    // How the picture is stored: alone, as the top half of a sheet whose bottom half is another opaque
    // picture (as a cup's two halves are), or turned in a sheet of 8 x 8 at (2, 1) with opaque art
    // around it, the way a packer stores a rotated frame (sheet column 2 + j, row 1 + i hold the
    // picture's (i, j)). A read that strays off the sprite's part of the sheet shows as a hit.
    enum class Stored { ALONE, TOP_HALF, ROTATED };

    engine::Sprite* makeSprite(Stored stored) {
        const int sheetW = stored == Stored::ROTATED ? 8 : W;
        const int sheetH = stored == Stored::ROTATED ? 8 : stored == Stored::TOP_HALF ? 2 * H : H;
        std::vector<std::uint8_t> rgba(std::size_t(sheetW) * sheetH * 4, 0);
        auto put = [&](int col, int row, const Rgba& t) {
            for (int c = 0; c < 4; ++c)
                rgba[(std::size_t(row) * sheetW + col) * 4 + c] = t[c];
        };
        if (stored != Stored::ALONE) {
            for (int row = 0; row < sheetH; ++row)
                for (int col = 0; col < sheetW; ++col)
                    put(col, row, O);
        }
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                stored == Stored::ROTATED ? put(2 + y, 1 + x, texelAt(x, y))
                                          : put(x, H - 1 - y, texelAt(x, y));
        auto* texture = new engine::Texture2D;
        EXPECT_TRUE(texture->initWithData(rgba.data(), sheetW, sheetH));
        texture->autorelease();
        if (stored == Stored::ALONE) return engine::Sprite::createWithTexture(texture);
        engine::SpriteFrame* frame =
            stored == Stored::TOP_HALF
                ? engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, W, H))
                : engine::SpriteFrame::createWithTexture(texture, engine::Rect(2, 1, W, H), true, Vec2::ZERO,
                                                         engine::Size(W, H));
        return engine::Sprite::createWithSpriteFrame(frame);
    }
};

TEST_F(HitDetectTest, EveryPointHitsExactlyWhereItsTexelShows) {
    struct Case {
        const char* name;
        Stored stored;
        float scaleX, scaleY, rotation;
    };
    const std::vector<Case> cases = {
        {"as drawn", Stored::ALONE, 1, 1, 0},
        {"doubled", Stored::ALONE, 2, 2, 0},
        {"halved", Stored::ALONE, 0.5f, 0.5f, 0},
        {"stretched unevenly", Stored::ALONE, 1.5f, 0.75f, 0},
        {"mirrored", Stored::ALONE, -1, 1, 0},
        {"turned 37 degrees and flipped upside down", Stored::ALONE, 1, -1.25f, 37},
        {"the top half of a sheet", Stored::TOP_HALF, 1, 1, 0},
        {"the top half of a sheet, doubled", Stored::TOP_HALF, 2, 2, 0},
        {"from a rotated sheet frame", Stored::ROTATED, 1, 1, 0},
        {"from a rotated sheet frame, halved and turned", Stored::ROTATED, 0.5f, 0.5f, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Sprite* sprite = makeSprite(c.stored);
        ASSERT_NE(sprite, nullptr);
        sprite->setScaleX(c.scaleX);
        sprite->setScaleY(c.scaleY);
        sprite->setRotation(c.rotation);
        sprite->setPosition(100, 200);
        int wrong = 0;
        // Quarter-texel steps over the picture and a texel beyond each edge: whole-number points (a
        // texel's lower-left corner), texel centres and the points between all land on the texel they
        // lie in.
        for (float y = -1.0f; y <= H + 1; y += 0.25f) {
            for (float x = -1.0f; x <= W + 1; x += 0.25f) {
                const Vec2 p(x, y);
                if (HitDetectHelper::hitTest(sprite, p) != expectedHit(p) && ++wrong <= 5) {
                    ADD_FAILURE() << "at (" << p.x << ", " << p.y << ") the test said "
                                  << (expectedHit(p) ? "miss over a drawn texel" : "hit over a clear one");
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "points answered wrongly; a piece would be picked off its shape";
        EXPECT_EQ(sprite->getPosition(), Vec2(100, 200)) << "the sprite's position must be put back";
        EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f)) << "and its anchor";
        EXPECT_FLOAT_EQ(sprite->getRotationSkewX(), c.rotation) << "and its rotation";
    }
}

TEST_F(HitDetectTest, ATouchOnAClearPixelFallsThroughToThePieceBelow) {
    // Two pieces in a scaled, turned panel, as an ice's toppings lie on its flavour; the owner tests
    // them from the top down with the touch in each piece's own space.
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* panel = engine::Layer::create();
    panel->setScale(1.5f);
    panel->setRotation(-20);
    panel->setPosition(300, 500);
    scene->addChild(panel);
    engine::Sprite* below = makeSprite(Stored::ALONE);
    engine::Sprite* above = makeSprite(Stored::ROTATED);
    below->setScale(3);
    above->setScale(3);
    above->setPosition(3, 0);  // one texel of the pieces' scale to the right
    panel->addChild(below, 1);
    panel->addChild(above, 2);
    runScene(scene);

    auto pick = [&](const Vec2& world) -> const char* {
        if (HitDetectHelper::hitTest(above, above->convertToNodeSpace(world))) return "above";
        if (HitDetectHelper::hitTest(below, below->convertToNodeSpace(world))) return "below";
        return "none";
    };
    // World points of texel centres of the upper piece; the lower piece's texel there is one to the right.
    auto aboveTexel = [&](int x, int y) { return above->convertToWorldSpace(Vec2(x + 0.5f, y + 0.5f)); };
    struct Case {
        const char* name;
        Vec2 world;
        const char* picked;
    };
    const std::vector<Case> cases = {
        {"opaque on top", aboveTexel(0, 0), "above"},
        {"clear on top, opaque below", aboveTexel(0, 1), "below"},
        {"clear on top, coloured clear below still counts", aboveTexel(2, 3), "below"},
        {"clear on both", aboveTexel(2, 2), "none"},
        {"coloured clear on top is a hit", aboveTexel(2, 1), "above"},
        {"beside the top piece, on the lower one", aboveTexel(-1, 0), "below"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(pick(c.world), c.picked) << c.name;
    }
}

TEST_F(HitDetectTest, APixelReadNodeReadsThePixelItsTargetHoldsAtItsPoint) {
    engine::Sprite* sprite = makeSprite(Stored::ALONE);
    sprite->setAnchorPoint(Vec2::ZERO);
    engine::RenderTexture* target = engine::RenderTexture::create(W, H);
    PixelReadNode* read = PixelReadNode::create(Vec2(4, 2));
    ASSERT_TRUE(target && read);
    target->beginWithClear(0, 0, 0, 0);
    sprite->visit();
    read->visit();
    target->end();
    engine::Director::getInstance()->getRenderer()->render();
    const Rgba& faint = texelAt(4, 2);
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(read->getPixelValue(i), faint[i]) << "byte " << i << " of the faint texel at (4, 2)";
    EXPECT_EQ(read->getPixelValue(4), 0) << "bytes past the pixel read as 0";
}

}  // namespace
