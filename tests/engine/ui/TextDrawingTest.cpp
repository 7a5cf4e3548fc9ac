// Text drawn through the font into render textures: nothing until a font is chosen, ink only inside
// the cells the metrics give (narrow and wide code points, alignment in a wider box), the text's and
// the node's colours, sizes that never change, and a password box that shows stars.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/label/Label.h"
#include "engine/label/TextDrawing.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Size;
using engine::Vec2;

// What a rectangle of a render texture holds: how many pixels carry ink and the strongest red and green.
struct Ink {
    int pixels = 0;
    int red = 0, green = 0;
};

class TextDrawingTest : public qor::test::UiFixture {
protected:
    void TearDown() override {
        engine::text::dropFont();
        UiFixture::TearDown();
    }

    void useFont() {
        ASSERT_TRUE(engine::text::useFont(engine::text::defaultFontFile()))
            << "the font " << engine::text::defaultFontFile()
            << " should load (scripts/setup.sh installs fonts-ipafont-gothic)";
    }

    // Draws the node, placed by its lower-left corner at the origin, into a fresh clear w x h target.
    engine::RenderTexture* drawAlone(engine::Node* node, int w, int h) {
        node->setAnchorPoint(Vec2::ZERO);
        node->setPosition(Vec2::ZERO);
        engine::RenderTexture* rt = engine::RenderTexture::create(w, h);
        rt->beginWithClear(0, 0, 0, 0);
        node->visit();
        rt->end();
        engine::Director::getInstance()->getRenderer()->render();
        return rt;
    }

    // Pixels [x0, x1) x [y0, y1) from the lower-left corner.
    static Ink inkIn(engine::RenderTexture* rt, int x0, int y0, int x1, int y1) {
        const engine::Texture2D* texture = rt->getTexture();
        Ink ink;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const std::uint8_t* p =
                    texture->getPixels().data() + (std::size_t(y) * texture->getPixelsWide() + x) * 4;
                if (p[3] == 0) continue;
                ++ink.pixels;
                ink.red = std::max(ink.red, int(p[0]));
                ink.green = std::max(ink.green, int(p[1]));
            }
        }
        return ink;
    }
};

TEST_F(TextDrawingTest, CodePointsDrawInsideTheirMeasuredCells) {
    engine::Label* label = engine::Label::createWithSystemFont("Aあ", "", 20);
    label->setTextColor(engine::Color4B(255, 0, 0, 255));
    EXPECT_EQ(inkIn(drawAlone(label, 40, 30), 0, 0, 40, 30).pixels, 0) << "without a font nothing is drawn";

    useFont();
    EXPECT_EQ(label->getContentSize(), Size(30, 25)) << "a font changes no size: 10 + 20 wide, 1.25 lines";
    engine::RenderTexture* rt = drawAlone(label, 40, 30);
    const Ink narrow = inkIn(rt, 0, 0, 10, 25), wide = inkIn(rt, 10, 0, 30, 25);
    EXPECT_GT(narrow.pixels, 10) << "'A' is drawn in its half-width cell";
    EXPECT_GT(wide.pixels, 30) << "'あ' is drawn in its full-width cell";
    EXPECT_EQ(inkIn(rt, 30, 0, 40, 30).pixels + inkIn(rt, 0, 25, 30, 30).pixels, 0)
        << "no ink outside the measured box";
    EXPECT_EQ(narrow.red, 255) << "in the text's colour";
    EXPECT_EQ(narrow.green, 0);

    label->setColor(engine::Color3B(128, 255, 255));
    EXPECT_EQ(inkIn(drawAlone(label, 40, 30), 0, 0, 30, 25).red, 128) << "the node's colour tints the text's";
}

TEST_F(TextDrawingTest, AlignmentPlacesLinesInTheBox) {
    useFont();
    engine::ui::Text* text = engine::ui::Text::create("AB", "", 20);
    text->setTextAreaSize(Size(80, 50));
    text->setTextHorizontalAlignment(engine::TextHAlignment::RIGHT);
    text->setTextVerticalAlignment(engine::TextVAlignment::BOTTOM);
    engine::RenderTexture* rt = drawAlone(text, 80, 50);
    EXPECT_GT(inkIn(rt, 60, 0, 80, 25).pixels, 20)
        << "right and bottom: the last 20 points of the lowest line";
    EXPECT_EQ(inkIn(rt, 0, 0, 60, 50).pixels + inkIn(rt, 60, 25, 80, 50).pixels, 0) << "and nowhere else";
}

TEST_F(TextDrawingTest, PasswordBoxesShowStars) {
    useFont();
    const auto drawBox = [this](const std::string& text, bool password) {
        engine::ui::EditBox* box =
            engine::ui::EditBox::create(Size(120, 40), engine::ui::Scale9Sprite::create());
        if (password) box->setInputFlag(engine::ui::EditBox::InputFlag::PASSWORD);
        box->setText(text);
        return inkIn(drawAlone(box, 120, 40), 0, 0, 120, 40).pixels;
    };
    const int secret = drawBox("hunter2", true);
    EXPECT_GT(secret, 0);
    EXPECT_EQ(secret, drawBox("*******", false)) << "a password draws one star per code point, not its text";
    EXPECT_NE(drawBox("hunter2", false), secret);
}

}  // namespace
